/*
 * Builds the table rows of the expense screens entirely in their constructors: each makes its
 * controls, places them and leaves them in public shared pointers for the screen to fill. The
 * split rows share one helper for the picture and the two text lines and differ in the accessory
 * view they put at the right edge. Picture sizes scale with SplitBillLook::ratio(), while most
 * gaps and label heights are fixed. Only the rows with an input box take part in later layout,
 * because the space left for the name depends on where the box ends up.
 */
#include "splitbill/screens/SplitEntryRows.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextMeasure.h"
#include "shell/ShellBridges.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// The platform's default width of a new cell: the member rows' name label is
// half of it on every screen size.
constexpr double kDefaultCellWidth = 320;

// Creates the three controls, adds them to the cell and hands them back through the reference
// parameters, replacing whatever those held. At a ratio of 1 the picture spans 15 to 65 across, so
// both labels start at 85; the name sits at 15.39 and the second line directly below it at 40.39.
void memberPictureAndName(ui::TableViewCell& cell, std::shared_ptr<AsyncImageView>& picture,
                          std::shared_ptr<ui::Label>& name, std::shared_ptr<ui::Label>& line) {
    const double r = SplitBillLook::ratio();
    cell.setSeparatorInset({});
    auto content = cell.contentView();
    picture = std::make_shared<AsyncImageView>(ui::Rect{15, 5.39 * r, 50 * r, 50 * r});
    // Half of the side length, which turns the square into a circle at any ratio. The clipping on
    // the next line is needed too, or the image would still be drawn into the corners.
    picture->layer().cornerRadius = 25 * r;
    picture->setClipsToBounds(true);
    picture->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(picture);
    const double x = picture->frame().maxX() + 20;
    const double y = picture->frame().minY() + 10;
    name = std::make_shared<ui::Label>(ui::Rect{x, y, kDefaultCellWidth / 2, 25});
    name->setFont(SplitBillLook::medium(18));
    name->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(name);
    line = std::make_shared<ui::Label>(ui::Rect{x, y + 25, kDefaultCellWidth / 2, 25});
    line->setFont(SplitBillLook::book(14));
    line->setTextColor(ui::Color::rgb(109, 109, 114));
    line->setNumberOfLines(0);
    line->setAdjustsFontSizeToFitWidth(true);
    content->addSubview(line);
}

}  // namespace

// The two texts are tested independently: leftText decides on the prefix, rightText between the
// split button and the description layout. btnSpiltEqually stays null when rightText is empty, so
// a caller has to check it before wiring it.
TableCellAddExpences::TableCellAddExpences(const std::string& identifier, double width, double height,
                                           const std::string& leftText, const std::string& rightText)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
    txtFiledPrice = std::make_shared<UITextFieldDiabledCP>(ui::Rect{0, 0, width, height});
    txtFiledPrice->setTextColor(ui::Color::black());
    contentView()->addSubview(txtFiledPrice);
    if (!leftText.empty()) {
        txtFiledPrice->setKeyboardType(ui::KeyboardType::NumberPad);
        txtFiledPrice->setFont(SplitBillLook::book(30));
        // The holder is 2 points wider than the right-aligned prefix, which keeps a small gap
        // between the prefix and the typed amount.
        auto holder = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 32, height});
        auto prefix = std::make_shared<ui::Label>(ui::Rect{0, 0, 30, height});
        prefix->setText(leftText);
        prefix->setTextAlignment(ui::TextAlignment::Right);
        prefix->setFont(SplitBillLook::medium(17));
        holder->addSubview(prefix);
        txtFiledPrice->setLeftView(holder);
        txtFiledPrice->setLeftViewMode(ui::TextFieldViewMode::Always);
    }
    if (!rightText.empty()) {
        // Measured on the equal-split words whatever the mode is.
        const double measured =
            ui::TextMeasure::boundingSize(localized("Spilt") + " " + localized("EQUALLY_SMALL_TEXT"), SplitBillLook::book(15),
                                  {width / 2 - 45, height})
                .width;
        auto outer = std::make_shared<ui::ImageView>(ui::Rect{width - (measured + 30), 0, measured + 40, height});
        // Image views ignore touches by default, and a view that does so also cuts off its
        // subviews. Both holders must therefore have interaction enabled, or the button inside
        // would never be tapped.
        outer->setUserInteractionEnabled(true);
        auto inner = std::make_shared<ui::ImageView>(ui::Rect{0, 0, measured + 25, height});
        inner->setUserInteractionEnabled(true);
        btnSpiltEqually = std::make_shared<ui::Button>(ui::Rect{0, 0, measured + 10, height});
        // Keeps the button from being pressed together with another control.
        btnSpiltEqually->setExclusiveTouch(true);
        btnSpiltEqually->setTitle(localized("SPLIT_TYPE_TEXT") + " " + rightText, ui::ControlStateNormal);
        btnSpiltEqually->setTitleColor(ui::Color::rgb(12, 96, 95), ui::ControlStateNormal);
        inner->addSubview(btnSpiltEqually);
        outer->addSubview(inner);
        txtFiledPrice->setRightView(outer);
        txtFiledPrice->setRightViewMode(ui::TextFieldViewMode::Always);
    } else {
        // Runs after the prefix block, so for a row with a prefix but no split text the keyboard
        // and font set here replace the number pad and the large font, while the prefix view
        // stays.
        txtFiledPrice->setFrame({14, 0, width - 20, height});
        txtFiledPrice->setKeyboardType(ui::KeyboardType::Default);
        txtFiledPrice->setFont(SplitBillLook::book(17));
        txtFiledPrice->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
        txtFiledPrice->setPlaceholder(localized("ADD_DESCRIPTION_TEXT"));
        // Added to the content view and not to the field, so the hairline spans the full row
        // although the field is inset by 14.
        auto line = std::make_shared<ui::View>(ui::Rect{0, height - 0.5, width, 0.5});
        line->setBackgroundColor(ui::Color::rgb(205, 205, 205));
        contentView()->addSubview(line);
    }
    setSeparatorInset({});
}

// The switch goes in as the accessory view, so the cell positions it at the right edge and the
// zero origin of its frame does not matter.
ExpencesEquallyTableViewCell::ExpencesEquallyTableViewCell(const std::string& identifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
    memberPictureAndName(*this, imgUser, titleLbl, amountLabel);
    switchViewSplitEqually = std::make_shared<ui::Switch>(ui::Rect{0, 0, 51, 31});
    switchViewSplitEqually->setOnTintColor(ui::Color::rgb(0, 114, 114));
    setAccessoryView(switchViewSplitEqually);
}

// The box is split between the field and a fixed 20 points for the unit. At a ratio of 1 and a row
// height of 60 it measures 60 by 24, which leaves 40 for the digits. The unit text is used exactly
// as passed, including any leading space.
ExpensesManuallyTableViewCell::ExpensesManuallyTableViewCell(const std::string& identifier, double height,
                                                             const std::string& unit)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
    memberPictureAndName(*this, imgUser, titleLbl, amountLabel);
    const double r = SplitBillLook::ratio();
    amountView = std::make_shared<ui::View>(ui::Rect{0, 0, 60 * r, 0.4 * height});
    amountView->layer().cornerRadius = 5;
    const double boxWidth = amountView->frame().width();
    const double boxHeight = amountView->frame().height();
    KrLabel = std::make_shared<ui::Label>(ui::Rect{boxWidth - 20, 0, 20, boxHeight});
    KrLabel->setText(unit);
    KrLabel->setTextAlignment(ui::TextAlignment::Center);
    KrLabel->setTextColor(ui::Color::rgb(0, 114, 114));
    KrLabel->setBackgroundColor(ui::Color::whiteColor());
    amountTxtField = std::make_shared<ui::TextField>(ui::Rect{0, 0, boxWidth - 20, boxHeight});
    amountTxtField->setFont(SplitBillLook::book(14));
    amountTxtField->setBackgroundColor(ui::Color::rgb(225, 237, 238));
    amountTxtField->setTextColor(ui::Color::rgb(0, 114, 114));
    amountTxtField->setTextAlignment(static_cast<int>(ui::TextAlignment::Right));
    amountTxtField->setKeyboardType(ui::KeyboardType::NumberPad);
    amountView->addSubview(KrLabel);
    amountView->addSubview(amountTxtField);
    setAccessoryView(amountView);
}

// The base class has to lay out first, since it places the accessory view and would otherwise undo
// the position set here. For a cell 320 wide with a box of 60, the box moves to 250, and a name
// starting at 85 becomes 165 wide. The second line keeps its original width.
void ExpensesManuallyTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The name ends where the amount box begins.
    const double x = frame().width() - amountView->frame().width() - 10;
    auto box = amountView->frame();
    amountView->setFrame({x, box.minY(), box.width(), box.height()});
    auto name = titleLbl->frame();
    // The clamp keeps the width from going negative when the cell is too narrow to leave room for
    // a name.
    titleLbl->setFrame({name.minX(), name.minY(), std::max(0.0, x - name.minX()), name.height()});
}

// percentLabel is a second pointer to the same label as KrLabel, so a change through either shows
// in both. The base is constructed before the member, so KrLabel is already set when it is copied.
ExpensesPercentageTableViewCell::ExpensesPercentageTableViewCell(const std::string& identifier, double height)
    : ExpensesManuallyTableViewCell(identifier, height, " %"), percentLabel(KrLabel) {}

// The name fills the space between the picture and the mark. With a width of 320, a height of 60
// and a ratio of 1, the picture spans 15 to 65, the name 75 to 250 and the mark 270 to 310. The
// clamp to zero covers rows too narrow for a name.
GroupStausPayMentListTableViewCell::GroupStausPayMentListTableViewCell(double width, double height)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, "tableCellIndifier") {
    const double r = SplitBillLook::ratio();
    auto content = contentView();
    setSeparatorInset({});
    setLayoutMargins({});
    userImage = std::make_shared<AsyncImageView>(ui::Rect{15, (height - 50 * r) / 2, 50 * r, 50 * r});
    userImage->layer().cornerRadius = 25 * r;
    userImage->setClipsToBounds(true);
    userImage->setBackgroundColor(ui::Color::rgb(219, 219, 219));
    content->addSubview(userImage);
    lblUserName = std::make_shared<ui::Label>(ui::Rect{50 * r + 25, 0, std::max(0.0, width - 70 - (50 * r + 25)), height});
    lblUserName->setFont(SplitBillLook::medium(20));
    lblUserName->setTextColor(ui::Color::rgb(88, 89, 91));
    lblUserName->setTextAlignment(ui::TextAlignment::Left);
    lblUserName->setNumberOfLines(0);
    // A starting text that stands until the list sets a member's name.
    lblUserName->setText(localized("YOU_TEXT"));
    content->addSubview(lblUserName);
    btnStatus = std::make_shared<ui::Button>(ui::Rect{width - 50, (height - 40) / 2, 40, 40});
    // Each image is bound to a control state, so marking the payer takes no more than changing the
    // button's selected state.
    btnStatus->setImage(ui::Image::named("unchecked"), ui::ControlStateNormal);
    btnStatus->setImage(ui::Image::named("checked_orange"), ui::ControlStateSelected);
    // The list chooses the payer: the mark itself takes no touch.
    btnStatus->setUserInteractionEnabled(false);
    content->addSubview(btnStatus);
    setBackgroundColor(ui::Color::whiteColor());
}

}  // namespace kesto
