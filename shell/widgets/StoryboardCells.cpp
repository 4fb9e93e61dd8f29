#include "shell/widgets/StoryboardCells.h"

#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr const char* kCellFontMedium = "FedraSansStd-Medium";
constexpr const char* kCellFontBook = "FedraSansAltPro-Book";
constexpr const char* kCellFontLight = "FedraSansStd-Light";
}  // namespace

DetailTransatoinTableViewCell::DetailTransatoinTableViewCell(ui::TableViewCellStyle style,
                                                             const std::string& reuseIdentifier, double W,
                                                             double H)
    : TableViewCell(style, reuseIdentifier) {
    lblTile_ = Utils::createLable({15, 0, W / 2 - 24, H}, "", ui::Font::named(kCellFontMedium, 13),
                                  ui::TextAlignment::Left, ui::Color::black());
    lblTileValue_ = Utils::createLable({W / 2, 0, W / 2 - 20, H}, "", ui::Font::named(kCellFontBook, 13),
                                       ui::TextAlignment::Right, ui::Color::rgb(41, 133, 141));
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
    imgUser_->layer().cornerRadius = imgUser_->frame().width() / 2;
    imgUser_->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    imgUser_->setImage(ui::Image::named("user_default_image"));
    imgUser_->setClipsToBounds(true);
    lblUserName_ =
        Utils::createLable({H + 15, 8, W - H - 25, (H - 10) / 2}, "", ui::Font::named(kCellFontBook, 12),
                           ui::TextAlignment::Left, ui::Color::black());
    lblAddress_ =
        Utils::createLable({H + 15, (H - 10) / 2, W - H - 25, H / 2}, "", ui::Font::named(kCellFontLight, 13),
                           ui::TextAlignment::Left, ui::Color::rgb(101, 102, 105));
    contentView()->addSubview(imgUser_);
    contentView()->addSubview(lblUserName_);
    contentView()->addSubview(lblAddress_);
}

SearchListTableViewCell::SearchListTableViewCell(ui::TableViewCellStyle style,
                                                 const std::string& reuseIdentifier, double W, double H)
    : TableViewCell(style, reuseIdentifier) {
    imgLocation_ = std::make_shared<ui::ImageView>(ui::Rect{10, (H - 10) / 2, 10, 10});
    auto label = [W](double y, const char* font) {
        auto made = Utils::createLable({25, y, W - 35, 20}, "", ui::Font::named(font, 13),
                                       ui::TextAlignment::Left, ui::Color::black());
        made->setBackgroundColor(ui::Color::whiteColor());
        return made;
    };
    lblLocationName_ = label(10, kCellFontMedium);
    lblLocationAdress_ = label(30, kCellFontLight);
    contentView()->addSubview(imgLocation_);
    contentView()->addSubview(lblLocationName_);
    contentView()->addSubview(lblLocationAdress_);
}

}  // namespace kesto
