/*
 * Draws the preview's speech bubble and works out how high its row must be. The height and the
 * layout are two separate calculations that have to agree: rowHeight measures the message in a
 * given font and width, and setTransactionInfo later gives the label that same font and width. A
 * change to an inset, a font or a gap on one side must be made on the other, or long messages are
 * cut off.
 */
#include "p2p/PreviewTableViewCell.h"

#include "foundation/Utils/Amounts.h"
#include "model/Look.h"
#include "model/P2pUser.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The bubble stands 15 points in from each side; its texts 14 points in from
// the bubble's, so the message gets the width it was measured in (width - 58).
constexpr double kBubbleInset = 15;
// Both insets, on both sides, make up the 58 that rowHeight takes off: 2 * 15 + 2 * 14.
constexpr double kTextInset = 14;
constexpr double kHeaderTop = 8;
constexpr double kMessageTop = 30;
// Room the row keeps below the bubble.
constexpr double kGapBelow = 25;
const ui::Color kHeaderInk = look::kBrand;
const ui::Color kBubbleInk = ui::Color::rgb(88, 89, 91);

ui::Font messageFont() { return look::light(14); }
ui::Font lineFont() { return look::book(12); }

// The person must have a current transaction. A payment type that is neither paying nor requesting
// gives an empty header.
std::string headerText(const P2pUser& person) {
    const auto& item = *person.objP2pTransactionHistory;
    if (isPayingKind(person.paymentType))
        return platform::format(bridge::localized("READY_TO_SEND %@ kr"), previewAmountText(item.strTransactionAmount));
    if (isRequestingKind(person.paymentType))
        return platform::format(bridge::localized("READY_TO_REQUEST %@ kr"), previewAmountText(item.strTransactionAmount));
    return "";
}

}  // namespace

std::string previewAmountText(const Text& amount) {
    const auto number = platform::Decimal::fromString(amount.value_or(""));
    return number.isNaN() ? "" : Utils::convertCurrencyToLocale(number);
}

PreviewTableViewCell::PreviewTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    transactionBackgroundImage_ = std::make_shared<ui::ImageView>(ui::Rect{});
    if (auto bubble = ui::Image::named("background_chat_cell_right"))
        transactionBackgroundImage_->setImage(bubble->resizable({34, 0, 0, 0}));
    transactionHeaderlable_ = Utils::createLable(ui::Rect{}, "", lineFont(), ui::TextAlignment::Left, kHeaderInk);
    transactionMessageLable_ = Utils::createLable(ui::Rect{}, "", messageFont(), ui::TextAlignment::Left, kBubbleInk);
    transactionMessageLable_->setNumberOfLines(0);
    transactionDateTimeLable_ = Utils::createLable(ui::Rect{}, "", lineFont(), ui::TextAlignment::Right, kBubbleInk);
    auto content = contentView();
    content->addSubview(transactionBackgroundImage_);
    // The texts are children of the bubble image, so their frames count from the bubble's corner
    // and not from the cell's.
    for (const auto& text : {transactionHeaderlable_, transactionMessageLable_, transactionDateTimeLable_})
        transactionBackgroundImage_->addSubview(text);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    content->setBackgroundColor(ui::Color::clear());
}

double PreviewTableViewCell::rowHeight(const P2pUser& person, double screenWidth) {
    const Text& message = person.objP2pTransactionHistory->strMessage;
    // A message measured 34 high gives a row of 107: the bubble is 82 high, and its message label
    // gets 82 - 30 - 10 = 42, which is 8 more than measured.
    return Utils::getSizeOftheString(message, messageFont(), ui::Size{screenWidth - 58, 10000}).height + 48 + kGapBelow;
}

void PreviewTableViewCell::setTransactionInfo(const P2pUser& person, double width, double rowHeight) {
    const auto& item = *person.objP2pTransactionHistory;
    const double bubbleWidth = width - 2 * kBubbleInset;
    const double bubbleHeight = rowHeight - kGapBelow;
    // In a table 375 wide the bubble is 345 and the text 317. The header then runs from 14 to 271,
    // where the 60-point time field begins and ends at 331.
    const double textWidth = bubbleWidth - 2 * kTextInset;
    transactionBackgroundImage_->setFrame(ui::Rect{{kBubbleInset, 0}, {bubbleWidth, bubbleHeight}});
    transactionHeaderlable_->setFrame(ui::Rect{{kTextInset, kHeaderTop}, {textWidth - 60, 20}});
    transactionHeaderlable_->setText(headerText(person));
    transactionDateTimeLable_->setFrame(ui::Rect{{bubbleWidth - kTextInset - 60, kHeaderTop}, {60, 20}});
    const std::string time = item.strdateTime.value_or("");
    transactionDateTimeLable_->setText(time.empty() ? "00:00 AM" : time);
    // The floor of 0 keeps the label from a negative height when the row is less than 65 high.
    transactionMessageLable_->setFrame(
        ui::Rect{{kTextInset, kMessageTop}, {textWidth, std::max(bubbleHeight - kMessageTop - 10, 0.0)}});
    transactionMessageLable_->setText(item.strMessage.value_or(""));
}

}  // namespace kesto
