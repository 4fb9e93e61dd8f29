#include "model/Look.h"
#include "onboarding/forms/TextFieldCustomCell.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<TextFieldCustomCell> TextFieldCustomCell::make(ui::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier, double width,
                                                               double height) {
    auto cell = std::make_shared<TextFieldCustomCell>(Made{}, style, reuseIdentifier, width, height);
    cell->addSubview(cell->txtInputFields_);
    cell->addSubview(cell->imgViewCard_);
    return cell;
}

TextFieldCustomCell::TextFieldCustomCell(Made, ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                         double width, double height)
    : ui::TableViewCell(style, reuseIdentifier) {
    // A form row stands on white from the start: the colour ErrorCell gives
    // back after an error, so no row changes colour merely by being edited.
    setBackgroundColor(ui::Color::whiteColor());
    txtInputFields_ = std::make_shared<UITextFieldDiabledCP>(ui::Rect{{15, 0}, {width - 20, height}});
    txtInputFields_->setBackgroundColor(ui::Color::clear());
    txtInputFields_->setTextAlignment(0);
    txtInputFields_->setTextColor(ui::Color::black());
    txtInputFields_->setFont(look::book(15));
    txtInputFields_->setKeyboardType(ui::KeyboardType::EmailAddress);
    txtInputFields_->setAutocorrectionType(1);

    lblterm_ = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {width / 2 - 40, height}});
    lblterm_->setBackgroundColor(ui::Color::clear());
    lblterm_->setTextAlignment(ui::TextAlignment::Left);
    lblterm_->setFont(look::medium(15));
    txtInputFields_->setLeftView(lblterm_);
    txtInputFields_->setLeftViewMode(ui::TextFieldViewMode::Always);

    imgViewCard_ = std::make_shared<ui::ImageView>(ui::Rect{{txtInputFields_->frame().size.width - 25, 15}, {27, 15}});
    // A brand mark keeps its proportions within the 27 x 15 points.
    imgViewCard_->setContentMode(ui::ContentMode::ScaleAspectFit);
}

void TextFieldCustomCell::setCardImage(ui::ImagePtr image) {
    const bool shown = image != nullptr;
    imgViewCard_->setImage(std::move(image));
    if (!shown) {
        txtInputFields_->setRightView(nullptr);
        return;
    }
    // An empty right view as wide as the part of the field from the image's
    // left edge on: the field draws its text only left of it. It takes no
    // touches, so a tap on the logo still lands on the field.
    const ui::Rect field = txtInputFields_->frame();
    const double covered = field.maxX() - imgViewCard_->frame().minX() + kGapBeforeCardImage;
    auto room = std::make_shared<ui::View>(ui::Rect{{0, 0}, {covered, field.size.height}});
    room->setUserInteractionEnabled(false);
    txtInputFields_->setRightView(room);
    txtInputFields_->setRightViewMode(ui::TextFieldViewMode::Always);
}

}  // namespace kesto
