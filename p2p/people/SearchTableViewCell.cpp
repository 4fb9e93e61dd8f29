/*
 * Lays out a static picture of a search field from plain views: a white rounded box holding a
 * centred hint with a magnifier beside it. The constructor sets only the row's own frame; build()
 * then creates the box, hint and icon, sizing each from the width and height given to make().
 */
#include "p2p/people/SearchTableViewCell.h"

#include "model/Look.h"
#include "p2p/CodeBuiltCell.h"

#include "platform/ui/Image.h"
#include "platform/ui/TextMeasure.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<SearchTableViewCell> SearchTableViewCell::make(const std::string& reuseIdentifier,
                                                               double width, double height) {
    return makeCodeBuiltCell<SearchTableViewCell>(reuseIdentifier, width, height);
}

SearchTableViewCell::SearchTableViewCell(const std::string& reuseIdentifier, double width, double height)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({0, 0, width, height});
}

void SearchTableViewCell::build(double width, double height) {
    contentView()->setFrame({0, 0, width, height});
    setSeparatorInset({0, 0, 0, 0});
    setLayoutMargins({0, 0, 0, 0});
    setBackgroundColor(ui::Color::rgb(235, 235, 235));

    const double boxWidth = width - 16;
    // The box keeps 8 points free on both sides and is centred vertically: a 320 x 50 row gives a
    // 304 x 30 box at (8, 10).
    box_ = std::make_shared<ui::View>(ui::Rect{8, (height - kBoxHeight) / 2, boxWidth, kBoxHeight});
    box_->setBackgroundColor(ui::Color::whiteColor());
    box_->layer().cornerRadius = 5;
    box_->layer().borderWidth = 0.8;
    box_->layer().borderColor = ui::Color::lightGray();
    contentView()->addSubview(box_);

    const std::string text = bridge::localized("SEARCH_NAME_MOBILE_NUMBER_TEXT");
    const auto font = look::book(14);
    hint_ = CreatAlableWithFrame({0, 0, boxWidth, kBoxHeight}, text, ui::TextAlignment::Center,
                                 ui::Color::gray(), font);
    box_->addSubview(hint_);

    // The magnifier sits 20 points left of where the centred hint begins.
    const double textWidth = ui::TextMeasure::boundingSize(text, font, {boxWidth, kBoxHeight}).width;
    // With a 304-point box and a 200-point hint, the text begins at 52 and the icon at 32, which
    // leaves 7 points between them.
    icon_ =
        createImage({(boxWidth - textWidth) / 2 - 20, (kBoxHeight - kIconSide) / 2, kIconSide, kIconSide});
    icon_->setImage(ui::Image::named("searchPeople"));
    box_->addSubview(icon_);
}

}  // namespace kesto
