/*
 * Builds three kinds of table cell, each laid out once in its constructor from the row width W and
 * height H. Labels start empty, to be filled through the cell's members, and all of them come from
 * Utils::createLable. Since the frames are fixed numbers or fractions of W and H, a row shown at
 * another size needs a cell built for that size.
 */
#include "shell/widgets/StoryboardCells.h"

#include "model/Look.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

DetailTransatoinTableViewCell::DetailTransatoinTableViewCell(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier, double W,
                                                             double H)
    : TableViewCell(style, reuseIdentifier) {
    // At W 320 the title spans x 15 to 151 and the value 160 to 300, so the two columns cannot
    // touch.
    lblTile_ = Utils::createLable({15, 0, W / 2 - 24, H}, "", look::medium(13),
                                  ui::TextAlignment::Left, ui::Color::black());
    lblTileValue_ = Utils::createLable({W / 2, 0, W / 2 - 20, H}, "", look::book(13),
                                       ui::TextAlignment::Right, ui::Color::rgb(41, 133, 141));
    // Long text may wrap to ten lines, but the frame stays H high, so the row height must allow
    // for them.
    lblTile_->setNumberOfLines(10);
    lblTileValue_->setNumberOfLines(10);
    contentView()->addSubview(lblTile_);
    contentView()->addSubview(lblTileValue_);
    setSeparatorInset({});
    setLayoutMargins({});
}

UserInfoTableViewCell::UserInfoTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                             double W, double H)
    : TableViewCell(style, reuseIdentifier) {
    imgUser_ = std::make_shared<ui::ImageView>(ui::Rect{15, 5, H - 10, H - 10});
    // Half the width of a square makes a circle: H 60 gives a picture 50 wide with radius 25. The
    // clipping set below is what cuts the image to that shape.
    imgUser_->layer().cornerRadius = imgUser_->frame().width() / 2;
    imgUser_->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    imgUser_->setImage(ui::Image::named("user_default_image"));
    imgUser_->setClipsToBounds(true);
    lblUserName_ =
        Utils::createLable({H + 15, 8, W - H - 25, (H - 10) / 2}, "", look::book(12),
                           ui::TextAlignment::Left, ui::Color::black());
    lblAddress_ =
        Utils::createLable({H + 15, (H - 10) / 2, W - H - 25, H / 2}, "", look::light(13),
                           ui::TextAlignment::Left, ui::Color::rgb(101, 102, 105));
    contentView()->addSubview(imgUser_);
    contentView()->addSubview(lblUserName_);
    contentView()->addSubview(lblAddress_);
}

SearchListTableViewCell::SearchListTableViewCell(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier, double W, double H)
    : TableViewCell(style, reuseIdentifier) {
    // The icon is centred on H while the labels below have fixed positions, so the two line up
    // best at H 60, where both centre on y 30.
    imgLocation_ = std::make_shared<ui::ImageView>(ui::Rect{10, (H - 10) / 2, 10, 10});
    auto label = [W](double y, const char* font) {
        auto made = Utils::createLable({25, y, W - 35, 20}, "", ui::Font::named(font, 13),
                                       ui::TextAlignment::Left, ui::Color::black());
        made->setBackgroundColor(ui::Color::whiteColor());
        return made;
    };
    // The lines are stacked without a gap, y 10 to 30 and 30 to 50, so a row needs a height of at
    // least 50.
    lblLocationName_ = label(10, look::kMedium);
    lblLocationAdress_ = label(30, look::kLight);
    contentView()->addSubview(imgLocation_);
    contentView()->addSubview(lblLocationName_);
    contentView()->addSubview(lblLocationAdress_);
}

}  // namespace kesto
