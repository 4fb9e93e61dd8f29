/*
 * Lays out and fills one reusable row of the due payments: a white front with name, amount, time
 * and calendar badge over a drawer of buttons. What a row shows is first worked out as plain data
 * from the merchant type and the status, by static functions that touch no view, and then applied
 * to the views. The front's position is kept in a constraint's constant, which the code reads back
 * to move the front and to show or hide the drawer. A row has to be built before it is filled, and
 * a fill closes the drawer, so opening comes after it.
 */
#include "merchant/purchases/P2PDuePaymentTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/Utils/Dates.h"
#include "model/Look.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasure.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// Used both to read the stamps and to write them back. It yields 18 characters, and the cuts in
// transactionDateTimeFromTimeStamp count on those positions.
constexpr const char* kRowDateFormat = "dd.MM.yyyy - HH:mm";

ui::Color rejectColor() { return ui::Color::rgb(223, 18, 118); }
ui::Color acceptColor() { return ui::Color::rgb(0, 122, 122); }
ui::Color removeColor() { return ui::Color::rgb(197, 197, 197); }
ui::Color overdueColor() { return ui::Color::rgb(224, 0, 118); }
ui::Color secondaryColor() { return ui::Color::rgb(88, 89, 91); }

// Characters, not bytes: the badge texts are ASCII digits, blanks and the
// unit, but a translated unit may not be.
size_t characterCount(const std::string& text) {
    size_t count = 0;
    // In UTF-8 every byte after a character's first has the form 10xxxxxx, so skipping those
    // counts characters: "dní" is four bytes but counts as 3.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

// The constructor makes only the frame and the two constraints; the labels and buttons are null
// until build has run. Rows should therefore come from here, not from the constructor.
std::shared_ptr<P2PDuePaymentTableViewCell> P2PDuePaymentTableViewCell::make(double width, double height) {
    auto cell = std::make_shared<P2PDuePaymentTableViewCell>(width, height);
    cell->build();
    return cell;
}

P2PDuePaymentTableViewCell::P2PDuePaymentTableViewCell(double width, double height)
    : BaseTableViewCell(kReuseIdentifier), width_(width), height_(height) {
    setFrame({0, 0, width, height});
    cellMainViewCentreConstraint_ = std::make_shared<ui::LayoutConstraint>(0, "cellMainViewCentreConstraint");
    dueStatusCentreConstraint_ = std::make_shared<ui::LayoutConstraint>(-10, "dueStatusCentreConstraint");
}

void P2PDuePaymentTableViewCell::build() {
    const double width = width_;
    const double height = height_;
    contentView()->setFrame({0, 0, width, height});
    drawer_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    contentView()->addSubview(drawer_);
    // On a row 320 wide the first button starts at 250 and the second at 180, just where the
    // front's right edge comes to lie when it moves by -140.
    rightFirstButton_ = std::make_shared<ui::Button>(ui::Rect{width - kButtonWidth, 0, kButtonWidth, height});
    rightSecondButton_ = std::make_shared<ui::Button>(ui::Rect{width - 2 * kButtonWidth, 0, kButtonWidth, height});
    for (const auto& button : {rightFirstButton_, rightSecondButton_}) {
        button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        drawer_->addSubview(button);
    }
    // The buttons belong to the row, so the row outlives their actions.
    rightFirstButton_->addTarget([this](ui::Control& b) { rightFirstButtonTapped(dynamic_cast<ui::Button&>(b)); },
                                 ui::ControlEventTouchUpInside);
    rightSecondButton_->addTarget([this](ui::Control& b) { rightSecondButtonTapped(dynamic_cast<ui::Button&>(b)); },
                                  ui::ControlEventTouchUpInside);

    // Added after the drawer, so it lies on top and covers the buttons until it is moved aside.
    mainView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    mainView_->setBackgroundColor(ui::Color::whiteColor());
    contentView()->addSubview(mainView_);
    // The calendar on the left: picture, badge text over it, status under it.
    calenderImageView_ = createImage({10, (height - 50) / 2, 50, 50});
    mainView_->addSubview(calenderImageView_);
    // As high as the picture it stands on and centred on it alike, so the
    // day count's two lines are not clipped ("days" lost its tail).
    paymentDueDateLabel_ = CreatAlableWithFrame({10, (height - 50) / 2, 50, 50}, "", ui::TextAlignment::Center,
                                                ui::Color::black(), look::medium(15));
    paymentDueDateLabel_->setNumberOfLines(2);
    mainView_->addSubview(paymentDueDateLabel_);
    paymentStatusLabel_ = CreatAlableWithFrame({5, height - 16, 60, 14}, "", ui::TextAlignment::Center,
                                               secondaryColor(), look::plain(9));
    mainView_->addSubview(paymentStatusLabel_);
    // The width here is provisional, ending where the amount's frame starts; each fill with an
    // item works it out again from the amount's actual text.
    paymentNameLabel_ = CreatAlableWithFrame({75, height / 2 - 22, width - 175, 22}, "", ui::TextAlignment::Left,
                                             ui::Color::black(), look::medium(kNameFontSize));
    mainView_->addSubview(paymentNameLabel_);
    transactionTimeStampLabel_ = CreatAlableWithFrame({75, height / 2 + 2, width - 175, 18}, "", ui::TextAlignment::Left,
                                                      secondaryColor(), look::book(12));
    mainView_->addSubview(transactionTimeStampLabel_);
    paymentAmountLabel_ = CreatAlableWithFrame({width - 100, (height - 22) / 2, 90, 22}, "", ui::TextAlignment::Right,
                                               ui::Color::black(), look::light(16));
    mainView_->addSubview(paymentAmountLabel_);
    // Has to come last, since it moves the calendar, the labels and the front, which must exist by
    // then.
    awakeFromNib();
}

void P2PDuePaymentTableViewCell::awakeFromNib() {
    // Scales the constant in place, so a second call would scale it again; build calls it once per
    // row. With a height ratio of 1, -10 becomes -7.196.
    dueStatusCentreConstraint_->setConstant(dueStatusCentreConstraint_->constant() * 0.7196 * heightRatio());
    placeCalendar();
    paymentDueDateLabel_->setClipsToBounds(true);
    cellMainViewCentreConstraint_->setConstant(0);
    placeMainView();
}

// ---- what a row of a kind shows

DueDrawer P2PDuePaymentTableViewCell::drawerFor(MerchantType type, int status) {
    const DueDrawerButton reject{"REJECT_TEXT", "icnrejectX", rejectColor()};
    const DueDrawerButton accept{"ACCEPT_TEXT", "icnAcceptCheck", acceptColor()};
    const DueDrawerButton remove{"REMOVE_TEXT", "icnrejectX", removeColor()};
    // Tills and web shops are decided by type alone, before any status is looked at. The widths
    // are negative because they are used as the front's x offset: -140 uncovers two buttons of 70,
    // -70 only the one at the right edge.
    if (type == MerchantType::till || type == MerchantType::webShop) return {-140, reject, accept};
    if (type == MerchantType::invoice && status == MerchantTransactionStatus::pending) return {-140, remove, accept};
    if (type == MerchantType::invoice && status == MerchantTransactionStatus::expiredInvoice) return {-70, remove, {}};
    // Archived invoices, invoices in other statuses and payment requests: no drawer.
    return {};
}

std::string P2PDuePaymentTableViewCell::transactionPendingDays(const std::string& dueIn) {
    // The sign is dropped because expired invoices use this text too: "-3" gives 3 and "days",
    // while 1, -1 and 0 take "day".
    const long days = std::labs(static_cast<long>(platform::Value::intValueOfText(dueIn)));
    return platform::format("%d \n %@", static_cast<int>(days), bridge::localized(days < 2 ? "day" : "days"));
}

CalendarBadge P2PDuePaymentTableViewCell::calendarBadgeFor(const P2BTransactionBMO& item, bool smallPhone) {
    CalendarBadge badge;
    const auto& transaction = *item.transaction;
    const MerchantType type = item.merchant->enumTypeOfMerchant;
    const auto dayCount = [&] {
        badge.badgeText = transactionPendingDays(transaction.dueIn);
        // The large part is as long as dueIn itself: "12" makes the two digits of "12 \n days"
        // large. For "-3" it is 2, the digit and the blank after it, as the minus sign is not
        // shown. The minimum keeps the range inside the badge text.
        badge.largeLength = std::min(characterCount(transaction.dueIn), characterCount(badge.badgeText));
        badge.largeFontSize = smallPhone ? 15 : 20;
    };
    switch (transaction.kestoTransactionStatus) {
        case MerchantTransactionStatus::pending:
            // A pending till or web shop payment is due now whatever its dueIn says; other types
            // only when the number of days is zero or below. An invoice with dueIn "5" takes the
            // other branch and shows the day count.
            if (type == MerchantType::till || type == MerchantType::webShop || transaction.dueIn == "0" ||
                platform::Value::intValueOfText(transaction.dueIn) <= 0) {
                badge.imageName = "icnDue";
                badge.statusKey = "DUE";
                badge.badgeText = bridge::localized("NOW");
                // The whole word is large, so no small part remains to be styled.
                badge.largeLength = characterCount(badge.badgeText);
                badge.largeFontSize = 15;
                badge.amountColor = overdueColor();
            } else {
                badge.imageName = "icnDuein";
                badge.statusKey = "DUE_IN";
                dayCount();
                badge.amountColor = secondaryColor();
            }
            break;
        case MerchantTransactionStatus::archived: {
            badge.imageName = "icnArchived";
            badge.statusKey = "REMOVE_TEXT";
            if (const auto date = Utils::dateFromString(transaction.dueDate, kRowDateFormat))
                badge.badgeText = Utils::relativeDateStringForDate(*date, "dd \n MMM").value_or("");
            // The two large characters are the day in "dd \n MMM". When the due date cannot be
            // read the badge text is empty and the length becomes 0, so the range stays valid.
            badge.largeLength = std::min<size_t>(2, characterCount(badge.badgeText));
            badge.largeFontSize = 20;
            badge.amountColor = secondaryColor();
            break;
        }
        case MerchantTransactionStatus::expiredInvoice:
            badge.imageName = "icnExpired";
            badge.statusKey = "EXPIRED_BY";
            dayCount();
            badge.nameColor = secondaryColor();
            badge.amountColor = secondaryColor();
            break;
        // Leaves the status key empty, which updateCalenderViewForTransactionBMO takes as the sign
        // that there is no badge to draw.
        default:
            break;
    }
    return badge;
}

std::string P2PDuePaymentTableViewCell::transactionDateTimeFromTimeStamp(const std::string& timeStamp) {
    const auto date = Utils::dateFromString(timeStamp, kRowDateFormat);
    // A stamp that does not match the row format shows as empty text instead of raw input.
    if (!date) return "";
    const auto day = [](double seconds) { return Utils::relativeDateStringForDate(seconds, "dd.MM.yyyy").value_or(""); };
    const std::string stamped = Utils::relativeDateStringForDate(*date, kRowDateFormat).value_or("");
    // The date fills positions 0 to 9 and " - " positions 10 to 12, so six characters from 12 are
    // the blank and "HH:mm". The length check matters because substr throws when its start lies
    // past the end; a shorter text is shown whole.
    if (day(*date) == day(platform::Clock::current()->now()))
        return stamped.size() >= 18 ? stamped.substr(12, 6) : stamped;
    return stamped.substr(0, 10);
}

// ---- filling

void P2PDuePaymentTableViewCell::updateTableCellvalue(const std::shared_ptr<P2BTransactionBMO>& item,
                                                      ui::IndexPath indexPath) {
    // Kept for the button taps, which report this index path to the delegate. It is set before the
    // null check, so a row filled without an item also reports its own place.
    cellIndexPath_ = indexPath;
    rightFirstButton_->setTag(1);
    rightSecondButton_->setTag(2);
    if (!item) return;
    paymentNameLabel_->setText(item->merchant->saleUnitName);
    paymentAmountLabel_->setText(item->transaction->amount.empty() ? "" : "Kr " + item->transaction->amount);
    // Needs both texts in place, as it measures the amount to find the room and the name to choose
    // its size.
    fitNameUpToTheAmount();
    resetCellWithCellForTransaction(*item);
    updateCalenderViewForTransactionBMO(*item);
    transactionTimeStampLabel_->setText(transactionDateTimeFromTimeStamp(item->transaction->transactionTimeStamp));
}

void P2PDuePaymentTableViewCell::fitNameUpToTheAmount() {
    // The name takes the room up to where the amount's text starts (8 points
    // apart) and shrinks to fit it, so a long merchant name is not cut.
    const auto amount = paymentAmountLabel_->frame();
    // Capped at the label's own width, so an amount too long for its frame does not push the name
    // further left than that frame's start.
    const double amountText =
        std::min(amount.width(), ui::TextMeasure::singleLine(paymentAmountLabel_->text(), paymentAmountLabel_->font()).width);
    const auto name = paymentNameLabel_->frame();
    // On a row 320 wide the amount ends at 310 and the name starts at 75: an amount text of 50
    // leaves 310 - 50 - 8 - 75 = 177. Neither edge is moved here, so refilling a reused row does
    // not add up earlier changes.
    const double width = std::max(0.0, amount.maxX() - amountText - 8 - name.x());
    paymentNameLabel_->setFrame(ui::Rect{name.x(), name.y(), width, name.height()});
    // The size is chosen here, to whole tenths of a point and a little under
    // the exact fit, so that the drawn text never comes out a hair too wide.
    const ui::Font full = look::medium(kNameFontSize);
    // Measured at full size, not in the label's current font, which an earlier fill may have
    // shrunk. A name 200 wide with room for 177 gives 16 * 177 / 200 * 0.98 = 13.87, cut to 13.8.
    // The size stops at 9.6, so a very long name can still be wider than its room.
    const double textWidth = ui::TextMeasure::singleLine(paymentNameLabel_->text(), full).width;
    double size = kNameFontSize;
    if (textWidth > width && textWidth > 0)
        size = std::max(kNameFontSize * 0.6, std::floor(kNameFontSize * width / textWidth * 0.98 * 10) / 10);
    paymentNameLabel_->setFont(full.withSize(size));
}

void P2PDuePaymentTableViewCell::resetCellWithCellForTransaction(const P2BTransactionBMO& item) {
    const DueDrawer drawer = drawerFor(item.merchant->enumTypeOfMerchant, item.transaction->kestoTransactionStatus);
    cellRightDrawerWidth_ = drawer.width;
    const std::pair<const std::shared_ptr<ui::Button>*, const std::optional<DueDrawerButton>*> buttons[] = {
        {&rightFirstButton_, &drawer.first}, {&rightSecondButton_, &drawer.second}};
    for (const auto& [button, look] : buttons) {
        (*button)->setHidden(!look->has_value());
        if (look->has_value())
            makeButtonImageAndTextCenterAllign(**button, **look);
        else
            (*button)->setTitle("", ui::ControlStateNormal);
    }
    // Closes the drawer at once, without animation, so a reused row does not appear half open. A
    // row whose drawer should stay open needs showDrawerOpen after the fill.
    cellMainViewCentreConstraint_->setConstant(0);
    placeMainView();
}

void P2PDuePaymentTableViewCell::makeButtonImageAndTextCenterAllign(ui::Button& button, const DueDrawerButton& look) {
    const std::string title = bridge::localized(look.titleKey);
    auto image = ui::Image::named(look.imageName);
    button.setTitle(title, ui::ControlStateNormal);
    button.setImage(image, ui::ControlStateNormal);
    button.setBackgroundColor(look.color);
    // The title stands above the picture, each centred in the button, so a
    // title as long as "Remove" has the button's whole width.
    const ui::Size imageSize = image ? image->size() : ui::Size{};
    // Measured in the button's own title font, since the insets below must cancel the title's real
    // width. With a picture 20 by 20 and a title 40 by 14, the title is shifted by -24 and -20,
    // the picture by 20 and -40, and the content inset is 3.
    const ui::Size titleSize = ui::TextMeasure::singleLine(title, button.titleLabel()->font());
    button.setTitleEdgeInsets({-(imageSize.height + 4), -imageSize.width, 0, 0});
    button.setImageEdgeInsets({titleSize.height + 6, 0, 0, -titleSize.width});
    const double offset = std::abs(titleSize.height - imageSize.height) / 2;
    button.setContentEdgeInsets({offset, 0, offset, 0});
}

void P2PDuePaymentTableViewCell::updateCalenderViewForTransactionBMO(const P2BTransactionBMO& item) {
    const CalendarBadge badge = calendarBadgeFor(item, Utils::isIphone4or4s());
    if (badge.statusKey.empty()) {
        // A status without a badge keeps the colours it had and shows no calendar.
        calenderImageView_->setImage(nullptr);
        paymentStatusLabel_->setText("");
        paymentDueDateLabel_->setText("");
        paymentDueDateLabel_->setAttributedText(std::nullopt);
        return;
    }
    calenderImageView_->setImage(ui::Image::named(badge.imageName));
    paymentStatusLabel_->setText(bridge::localized(badge.statusKey));
    ui::AttributedString text(badge.badgeText);
    const bool namedNow = badge.statusKey == "DUE";
    ui::TextAttributes large;
    large.font = look::medium(badge.largeFontSize);
    text.addAttributes({0, badge.largeLength}, large);
    if (!namedNow) {
        ui::TextAttributes small;
        small.font = look::plainBold(10);
        // In "12 \n days", nine characters with two large, the small part starts at 2 and is 7
        // long. The subtraction cannot wrap around, because calendarBadgeFor keeps the large
        // length within the text.
        text.addAttributes({badge.largeLength, characterCount(badge.badgeText) - badge.largeLength}, small);
    }
    paymentDueDateLabel_->setText(badge.badgeText);
    paymentDueDateLabel_->setAttributedText(text);
    // Set for each badge, black included, so a row reused after an expired invoice loses its grey
    // name.
    paymentNameLabel_->setTextColor(badge.nameColor);
    paymentAmountLabel_->setTextColor(badge.amountColor);
}

// ---- drawer

void P2PDuePaymentTableViewCell::animateCellMainViewForArchiveButtonVisibility(bool open) {
    // The width comes from the last fill; a row without a drawer has 0 and stays closed even when
    // asked to open.
    slideMainView(open ? cellRightDrawerWidth_ : 0, kSlideDuration);
}

void P2PDuePaymentTableViewCell::hideArchiveButton() { slideMainView(0, kHideDuration); }

void P2PDuePaymentTableViewCell::slideMainView(double offset, double duration) {
    // Must be set before the animation, because placeMainView reads the target position from it.
    cellMainViewCentreConstraint_->setConstant(offset);
    ui::View::animateWithDuration(duration, [this] { placeMainView(); });
}

void P2PDuePaymentTableViewCell::showDrawerOpen() {
    cellMainViewCentreConstraint_->setConstant(cellRightDrawerWidth_);
    placeMainView();
}

void P2PDuePaymentTableViewCell::placeCalendar() {
    // The calendar stands above the row's middle by the due status's
    // constraint and its status word right under it, so that on the lower
    // rows of the 3.5-inch phone the word does not run into the picture.
    const double top = height_ / 2 + dueStatusCentreConstraint_->constant() - kCalendarSide / 2;
    calenderImageView_->setFrame({10, top, kCalendarSide, kCalendarSide});
    paymentDueDateLabel_->setFrame(calenderImageView_->frame());
    auto status = paymentStatusLabel_->frame();
    status.origin.y = calenderImageView_->frame().maxY();
    paymentStatusLabel_->setFrame(status);
}

void P2PDuePaymentTableViewCell::placeMainView() {
    auto frame = mainView_->frame();
    frame.origin.x = cellMainViewCentreConstraint_->constant();
    mainView_->setFrame(frame);
    // Comparing with exactly 0 works because a closed row gets a literal 0, not a computed value.
    drawer_->setHidden(cellMainViewCentreConstraint_->constant() == 0);
}

void P2PDuePaymentTableViewCell::rightFirstButtonTapped(ui::Button& button) {
    // The delegate is held weakly: once the list is gone, a tap does nothing. The index path is
    // that of the latest fill, so a row that changes place must be filled again to report
    // correctly.
    if (auto d = delegate_.lock()) d->cellRightFirstButtonTapped(button, cellIndexPath_);
}

void P2PDuePaymentTableViewCell::rightSecondButtonTapped(ui::Button& button) {
    if (auto d = delegate_.lock()) d->cellRightSecondButtonTapped(button, cellIndexPath_);
}

}  // namespace kesto
