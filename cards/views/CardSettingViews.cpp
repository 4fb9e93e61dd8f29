/*
 * Builds two parts of the card settings screen in code, placed by the width and height handed in.
 * The secure row is complete when its constructor returns. The payment-kind header takes two
 * steps: make creates the shared object and then calls build, which fills the three buttons and
 * the info label. Until build has run, those members are null.
 */
#include "cards/views/CardSettingViews.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "platform/ui/Image.h"

namespace kesto {

namespace ui = platform::ui;

CardSecureTableViewCell::CardSecureTableViewCell(const std::string& reuseIdentifier, double tableWidth,
                                                 double cellHeight, bool /*isLastRow*/)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({{0, 0}, {tableWidth, cellHeight}});
    auto padlock = ui::Image::named("Unsecure");
    // A missing picture counts as size 0, and the text then starts at 25 (15 + 0 + 10).
    const ui::Size size = padlock ? padlock->size() : ui::Size{0, 0};
    imgSecure_ = createImage({{15, (cellHeight - size.height) / 2}, size});
    imgSecure_->setImage(padlock);
    contentView()->addSubview(imgSecure_);
    const double x = imgSecure_->frame().maxX() + 10;
    lblText_ = CreatAlableWithFrame({{x, 0}, {tableWidth - x - 10, cellHeight}}, bridge::localized("Secure your card"),
                                    ui::TextAlignment::Left, ui::Color::black(),
                                    look::altMedium(15));
    contentView()->addSubview(lblText_);
    auto separator = createImage({{0, cellHeight - 1}, {tableWidth, 1}});
    separator->setImage(ui::Image::named("Separator"));
    contentView()->addSubview(separator);
}

// This is the only caller of build, so a header constructed directly stays empty.
std::shared_ptr<HeaderCardSetting> HeaderCardSetting::make(const std::string& reuseIdentifier, double width,
                                                           double height) {
    auto header = std::make_shared<HeaderCardSetting>(reuseIdentifier);
    header->build(width, height);
    return header;
}

void HeaderCardSetting::build(double width, double height) {
    setFrame({{0, 0}, {width, height}});
    // Centred by height: in a header 200 high the panel starts at 8. A height below 184 gives a
    // negative start, and the panel then sticks out equally above and below.
    auto panel = std::make_shared<ui::View>(ui::Rect{{0, (height - kPanelHeight) / 2}, {width, kPanelHeight}});
    panel->setBackgroundColor(ui::Color::clear());
    const double column = width / 3;
    // Only the column titles scale with this ratio; the info text keeps its size of 12.
    const double titleSize = 12 * AppDelegate::shared()->ratioWidth();
    struct Column {
        const char* title;
        // Points at the member that receives the button made in the loop, so each table entry
        // fills its own member.
        std::shared_ptr<ui::Button>* button;
        const char* normal;
        const char* selected;
    };
    const Column columns[] = {
        {"Kesto a friend", &btnKestoFriend_, "kestoFriendsInactive", "kestoFriendsActive"},
        {"Online shopping", &btnOnlineShopping_, "onlineShoppingInactive", "onlineShoppingActive"},
        {"Tap to pay", &btnTapTopay_, "tapToPayInactive", "tapToPayActive"},
    };
    double buttonsBottom = 0;
    for (int i = 0; i < 3; ++i) {
        const double left = column * i;
        auto title = CreatAlableWithFrame({{left, 10}, {column, 20}}, bridge::localized(columns[i].title),
                                          ui::TextAlignment::Center, ui::Color::black(),
                                          look::altMedium(titleSize));
        panel->addSubview(title);
        // With a width of 330 each column is 110 and leaves 14 beside the button, so the second
        // button spans 124 to 206. Downwards it spans 45 to 127, and the info text below takes 142
        // to 182 of the panel's 184.
        auto button = std::make_shared<ui::Button>(
            ui::Rect{{left + (column - kButtonSide) / 2, title->frame().maxY() + 15}, {kButtonSide, kButtonSide}});
        button->setExclusiveTouch(true);
        button->setImage(ui::Image::named(columns[i].normal), ui::ControlStateNormal);
        button->setImage(ui::Image::named(columns[i].selected), ui::ControlStateSelected);
        panel->addSubview(button);
        // Must be read before the move below, which leaves the local pointer empty.
        buttonsBottom = button->frame().maxY();
        *columns[i].button = std::move(button);
    }
    lblInfo_ = CreatAlableWithFrame(
        {{10, buttonsBottom + 15}, {width - 20, 40}},
        bridge::localized(
            "This card is used as default payment source for the seleted types of paymnet.Tap for info."),
        ui::TextAlignment::Left, ui::Color::black(), look::altLight(12));
    lblInfo_->setNumberOfLines(0);
    panel->addSubview(lblInfo_);
    addSubview(panel);
    // Attached to the header and not to the panel, because the panel's lower edge need not be the
    // header's.
    auto line = std::make_shared<ui::View>(ui::Rect{{0, height - 0.5}, {width, 0.5}});
    line->setBackgroundColor(ui::Color::rgb(178, 179, 183));
    addSubview(line);
}

}  // namespace kesto
