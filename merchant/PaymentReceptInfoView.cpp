/*
 * Builds the payment card in three layouts: the details shown before paying, the receipt of a
 * transaction, and an archived invoice. Each layout method calls startCard, which stores the
 * payment and makes the scroller and the white card; the builders then work downwards, taking a y
 * and passing on the next free one, and the card gets its height last. The pay layout holds two
 * panels in the same place and shows one at a time while a payment runs. Taps open the status log
 * or the invoice document, and other events go to a weakly held delegate.
 */
#include "merchant/PaymentReceptInfoView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "backend/merchant/P2BInvoiceSecureURLInfo.h"
#include "backend/road/ErrorHandler.h"
#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMeasure.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

const ui::Color kGrey = ui::Color::rgb(88, 89, 91);
const ui::Color kTitleGrey = ui::Color::rgb(89, 90, 91);
const ui::Color kLineGrey = ui::Color::rgb(198, 198, 198);
const ui::Color kTeal = ui::Color::rgb(0, 114, 115);
const ui::Color kSuccess = look::kBrand;
const ui::Color kAlert = ui::Color::rgb(224, 0, 118);

// The leading number of a text as written ("5,00" reads 5; "0.50" reads 0.50).
platform::Decimal leadingNumber(const std::string& text) {
    // Collects characters until the first one that cannot continue a number: a second dot, a minus
    // after the start, or anything else such as a space or a comma. "12.50 kr" gives 12.50 and
    // "1.234.50" gives 1.234.
    std::string number;
    for (char c : text) {
        // isdigit is undefined for a negative char, which the bytes of non-ASCII text can be, so
        // the byte is made unsigned first.
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && number.find('.') == std::string::npos) ||
            (c == '-' && number.empty()))
            number += c;
        else
            break;
    }
    const auto value = platform::Decimal::fromString(number);
    return value.isNaN() ? platform::Decimal::fromString("0") : value;
}

bool aboveZero(const platform::Decimal& value) { return value.compare(platform::Decimal::fromString("0")) > 0; }

}  // namespace

// ---------------------------------------------------------------- rules

PaymentReceptInfoView::DueDateLine PaymentReceptInfoView::dueDateLine(const std::string& dueIn,
                                                                      const std::string& dueDate, int status) {
    // dueIn counts the days left and is negative once the date has passed; 0 is therefore not
    // overdue and gets the plain date. The result holds the text, its colour and, for the two
    // overdue cases, a pill colour that designTransactionInfoView uses as the background.
    const int days = platform::Value::intValueOfText(dueIn);
    // Keeps the first ten characters, the length of a yyyy-MM-dd date, and drops a time after it;
    // the min lets a shorter or empty text through whole.
    const std::string date = dueDate.substr(0, std::min<size_t>(10, dueDate.size()));
    // Has to come before the general overdue test, which would also match an expired invoice.
    if (days < 0 && status == MerchantTransactionStatus::expiredInvoice)
        return {platform::format("%@ %@", localized("EXPIRED"), date), ui::Color::whiteColor(), kGrey};
    if (days < 0) {
        const int overdue = std::abs(days);
        return {" " + std::to_string(overdue) + " " + localized(overdue > 1 ? "days" : "day") + " " + localized("OVER_DUE"),
                ui::Color::whiteColor(), kAlert};
    }
    return {date, kTeal, std::nullopt};
}

bool PaymentReceptInfoView::payLayoutShowsFee(const std::string& fee) {
    // Read with "," as the decimal sign, as the receipt reads it: every fee
    // above zero is shown before she pays, not only those of a krone or more.
    std::string dotted = fee;
    // "0,50" becomes "0.50" and is above zero, so the fee shows; left with its comma it would be
    // read as 0 and hidden.
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    return !fee.empty() && aboveZero(leadingNumber(dotted));
}

bool PaymentReceptInfoView::receiptShowsFee(const std::string& fee, int status) {
    // These statuses show no fee on the receipt, however large it is. For the rest the pay
    // layout's rule decides, so a fee is judged the same way before and after paying.
    static const int withoutFee[] = {2, 7, 13, 14, 16, 17};
    if (std::find(std::begin(withoutFee), std::end(withoutFee), status) != std::end(withoutFee)) return false;
    return payLayoutShowsFee(fee);
}

std::string PaymentReceptInfoView::feeLine(const std::string& fee) {
    std::string shown = fee;
    std::replace(shown.begin(), shown.end(), '.', ',');
    return platform::format("(%@ kr %@)", localized("INITIAL_TRANSACTION_FEE_TEXT"), shown);
}

// Chooses the row that says which card or account the money concerns. An empty titleKey means no
// row, and designReceiptLowerSection tests for that. The third field is passed on as cardBrand, so
// it decides whether the brand picture is drawn beside the value.
PaymentReceptInfoView::MoneyRow PaymentReceptInfoView::moneyRow(const P2BTransactionInfo& t) {
    switch (t.kestoTransactionStatus) {
        case 7:
        case 16:
            return {};
        case 2:
        case 13:
        case 17:
            // An account number of at least 11 characters wins over a card; a shorter or empty one
            // leaves it to the card test, and with no card type either there is no row.
            if (t.receiverAccountNumber.size() >= 11)
                return {"AMOUNT_CREDITED_TO_TEXT",
                        PaymentHistoryDetailP2pViewController::accountNumberText(t.receiverAccountNumber), false};
            if (!t.cardType.empty()) return {"AMOUNT_CREDITED_TO_TEXT", t.senderCardNumber, true};
            return {};
        default:
            if (!t.senderCardNumber.empty()) return {"PAYMENT_CARD_TEXT", t.senderCardNumber, true};
            return {};
    }
}

// Titles come in the order the rows were built, since designReceptTrip appends each new row to
// rows_.
std::vector<std::string> PaymentReceptInfoView::rowTitles() const {
    std::vector<std::string> titles;
    for (const auto& row : rows_)
        if (auto title = std::dynamic_pointer_cast<ui::Label>(row->viewWithTag(kRowTitleTag))) titles.push_back(title->text());
    return titles;
}

// The delegate is held weakly, so locking it keeps it alive for the length of the call; if it has
// gone, the event is dropped without a word.
void PaymentReceptInfoView::tell(void (PaymentReceptInfoView_delegate::*callback)()) {
    if (auto delegate = callBackPaymentFlow_.lock()) ((*delegate).*callback)();
}

// ---------------------------------------------------------------- builders

void PaymentReceptInfoView::startScroller() {
    scrView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, frame().width(), frame().height()});
    scrView_->setBackgroundColor(ui::Color::clear());
    scrView_->layer().cornerRadius = 10;
    scrView_->setClipsToBounds(true);
    addSubview(scrView_);
}

// Has to be the first step of a layout: the builders read transactionBMO_, scrView_ and
// imgViewbackGround_ without testing them. The height taken from shorter is provisional, because
// each layout resizes the card once it knows how far its content reaches.
void PaymentReceptInfoView::startCard(const std::shared_ptr<P2BTransactionBMO>& payment, double top, double shorter) {
    transactionBMO_ = payment;
    startScroller();
    imgViewbackGround_ = std::make_shared<ui::ImageView>(ui::Rect{0, top, frame().width(), frame().height() - shorter});
    imgViewbackGround_->setBackgroundColor(ui::Color::whiteColor());
    imgViewbackGround_->setUserInteractionEnabled(true);
    scrView_->addSubview(imgViewbackGround_);
}

// Builds one row; the caller gives y and moves it on by kRowHeight itself. valueColour applies to
// plain values, while a card value is drawn in kTeal. Only a plain value gets kRowValueTag, so a
// caller that wants to change the value afterwards has to build the row with cardBrand false.
std::shared_ptr<ui::View> PaymentReceptInfoView::designReceptTrip(const std::string& title,
                                                                 const std::string& leftImage,
                                                                 const std::string& value,
                                                                 const ui::Color& valueColour, bool cardBrand,
                                                                 bool more, double y,
                                                                 const std::shared_ptr<ui::View>& into, bool line) {
    const double width = into->frame().width();
    auto row = std::make_shared<ui::View>(ui::Rect{0, y, width, kRowHeight});
    double x = 15;
    if (auto picture = ui::Image::named(leftImage)) {
        auto icon = std::make_shared<ui::ImageView>(picture);
        icon->setFrame(ui::Rect{15, (kRowHeight - picture->size().height) / 2, picture->size().width, picture->size().height});
        icon->setTag(kRowPictureTag);
        row->addSubview(icon);
        x = picture->size().width + 20;
    }
    auto titleLabel = Utils::createLable(ui::Rect{x, 15.5, (width - (x + 5)) / 2, 20}, title,
                                         look::book(15), ui::TextAlignment::Left, kTitleGrey);
    titleLabel->setAdjustsFontSizeToFitWidth(true);
    titleLabel->setTag(kRowTitleTag);
    row->addSubview(titleLabel);
    if (cardBrand) {
        const ui::Font valueFont = look::book(16);
        // The value is measured so that the brand picture can stand right before it: in a row of
        // 300 with a value of 80 and a picture of 30, the value starts at 205 and the picture at
        // 170, which leaves 5 points between them.
        const double w = ui::TextMeasure::singleLine(value, valueFont).width;
        auto valueLabel = Utils::createLable(ui::Rect{width - 15 - w, 15.5, w, 20}, value, valueFont,
                                             ui::TextAlignment::Right, kTeal);
        row->addSubview(valueLabel);
        if (auto brand = CustomerProfile::customerProfileShareInsatnce()
                             ? CustomerProfile::customerProfileShareInsatnce()->getCardType()
                             : nullptr) {
            auto icon = std::make_shared<ui::ImageView>(brand);
            icon->setFrame(ui::Rect{width - (brand->size().width + w + 5 + 15), (kRowHeight - brand->size().height) / 2,
                                    brand->size().width, brand->size().height});
            row->addSubview(icon);
        }
    } else {
        // Takes what the title leaves: with the title ending at 167.5 in a row of 300, the value
        // starts at 177.5 and is 107.5 wide, or 87.5 when more keeps 20 points free for the log
        // arrow.
        const double left = titleLabel->frame().maxX() + 10;
        auto valueLabel = Utils::createLable(ui::Rect{left, 15.5, width - left - 15 - (more ? 20 : 0), 20}, value,
                                             look::book(14), ui::TextAlignment::Right, valueColour);
        valueLabel->setAdjustsFontSizeToFitWidth(true);
        valueLabel->setTag(kRowValueTag);
        row->addSubview(valueLabel);
    }
    if (line) {
        auto separator = std::make_shared<ui::View>(ui::Rect{10, 50, width - 20, 1});
        separator->setBackgroundColor(kLineGrey);
        row->addSubview(separator);
    }
    into->addSubview(row);
    rows_.push_back(row);
    return row;
}

// Puts the logo in the scroller and not in the card, and after it, so that the round picture lies
// over the card's top edge. In the pay layout the card starts at 57 and the logo ends at 99, which
// is 42 points into the card and above the name at 52.
double PaymentReceptInfoView::designReceptBusinessInfo(bool receipt) {
    const double width = frame().width();
    const auto& merchant = *transactionBMO_->merchant;
    auto frameView = std::make_shared<ui::ImageView>(ui::Rect{(width - 84) / 2, 15, 84, 84});
    frameView->setImage(ui::Image::named("imageShadow"));
    auto logo = std::make_shared<AsyncImageView>(ui::Rect{3.5, 3.5, 77, 77});
    logo->layer().cornerRadius = 38.5;
    logo->setClipsToBounds(true);
    logo->setBackgroundColor(ui::Color::whiteColor());
    if (merchant.merchantImage.logoId != 0)
        logo->getImagefromCache(merchant.merchantImage.logoUrl, 2, nullptr);
    else
        logo->setImage(ui::Image::named("icnbusinessmain"));
    frameView->addSubview(logo);
    scrView_->addSubview(frameView);

    // The name's row is 20 points under the logo, but its 18-point line is
    // taller: the label is the line's height, centred on the row, so the
    // letters below the line are not cut off at the row's edge.
    const ui::Font nameFont = look::medium(18);
    const double nameHeight = std::max(20.0, std::ceil(ui::TextMeasure::lineHeight(nameFont)));
    auto name = Utils::createLable(
        ui::Rect{10, 52 + (20 - nameHeight) / 2, imgViewbackGround_->frame().width() - 20, nameHeight},
        merchant.saleUnitName, nameFont, ui::TextAlignment::Center, ui::Color::black());
    name->setTag(kNameTag);
    imgViewbackGround_->addSubview(name);
    std::string serial;
    // A receipt always carries the numbered name; before paying it appears only if there is a
    // serial number, and the label stays empty otherwise.
    if (receipt || !merchant.serialNumber.empty())
        serial = merchant.numberedName();
    auto serialLine = Utils::createLable(ui::Rect{10, 72, imgViewbackGround_->frame().width() - 20, 20}, serial,
                                         look::light(12), ui::TextAlignment::Center, kGrey);
    serialLine->setTag(kSerialTag);
    imgViewbackGround_->addSubview(serialLine);
    // The first free y in the card, 10 points below the serial line's end at 92. The layouts write
    // 102 themselves instead of using this result, so a change here has to be made there too.
    return 102;
}

// Draws the amount as three labels, Kr, the large whole part and the small decimals. It returns y
// + 60 in both cases, so what follows keeps its place when there is no amount.
double PaymentReceptInfoView::designAmount(double y, const ui::Color& colour, const std::shared_ptr<ui::View>& into) {
    // No amount that reads: no amount line, never "Kr ,00".
    if (transactionBMO_->transaction->amount.empty()) return y + 60;
    const auto [whole, decimals] = PaymentHistoryDetailP2pViewController::amountParts(transactionBMO_->transaction->amount);
    const double blockWidth = into->frame().width() - 20;
    auto block = std::make_shared<ui::View>(ui::Rect{10, y, blockWidth, 50});
    // The whole part is measured two points larger than it is drawn, which gives it some slack,
    // and is held to the block width less 60 so that both side labels fit. In a block of 280 the
    // limit is 220: left is then 30, Kr starts at 5 and the decimals at 250.
    const double wholeWidth =
        std::min(ui::TextMeasure::singleLine(whole, look::book(52)).width, blockWidth - 60);
    const double left = (blockWidth - wholeWidth) / 2;
    block->addSubview(Utils::createLable(ui::Rect{left - 25, 20, 25, 20}, "Kr", look::light(20),
                                         ui::TextAlignment::Left, colour));
    auto wholeLabel = Utils::createLable(ui::Rect{left, 0, wholeWidth, 50}, whole, look::light(50),
                                         ui::TextAlignment::Center, colour);
    wholeLabel->setAdjustsFontSizeToFitWidth(true);
    block->addSubview(wholeLabel);
    const std::string fraction = "," + decimals;
    const double fractionWidth = ui::TextMeasure::singleLine(fraction, look::light(21)).width;
    block->addSubview(Utils::createLable(ui::Rect{left + wholeWidth, 20, fractionWidth, 20}, fraction,
                                         look::light(20), ui::TextAlignment::Center, colour));
    into->addSubview(block);
    return y + 60;
}

// Returns the next free y; a missing text takes no space at all. withOrder is false for the
// archived invoice, which leaves the order number out.
double PaymentReceptInfoView::designMessageAndOrder(double y, const std::shared_ptr<ui::View>& into, bool withOrder) {
    const auto& t = *transactionBMO_->transaction;
    const double width = into->frame().width() - 20;
    if (!t.transactionText.empty()) {
        const ui::Font light = look::light(14);
        const double height = Utils::getSizeOftheString(t.transactionText, light, ui::Size{width, 10000}).height + 10;
        auto message = Utils::createLable(ui::Rect{10, y, width, height}, t.transactionText, light,
                                          ui::TextAlignment::Center, ui::Color::black());
        message->setNumberOfLines(0);
        into->addSubview(message);
        y += height;
    }
    if (withOrder && !t.orderId.empty()) {
        auto order = Utils::createLable(ui::Rect{10, y, width, 20},
                                        platform::format("%@: %@", localized("ORDER_ID_TEXT"), t.orderId),
                                        look::light(14), ui::TextAlignment::Center, ui::Color::black());
        order->setAdjustsFontSizeToFitWidth(true);
        into->addSubview(order);
        y += 30;
    }
    return y;
}

// The tap is taken by the whole row, not just the value label. The recogniser belongs to a row
// that this view keeps, so it holds the view weakly; a strong pointer would close a cycle and
// neither would be freed. shared_from_this needs the view to be owned by a shared_ptr already, so
// a constructor cannot build this row.
std::shared_ptr<ui::View> PaymentReceptInfoView::designInvoiceRow(double y, const std::shared_ptr<ui::View>& into,
                                                                 bool line) {
    auto row = designReceptTrip(localized("ORIGINAL_INVOICE_TEXT"), "icnInvoice", localized("TAP_TO_VIEW_TEXT"), kTeal,
                                false, false, y, into, line);
    std::weak_ptr<PaymentReceptInfoView> weak = std::static_pointer_cast<PaymentReceptInfoView>(shared_from_this());
    row->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->loadInvoice();
    }));
    return row;
}

// ---------------------------------------------------------------- pay layout

void PaymentReceptInfoView::designTransactionView(const std::shared_ptr<P2BTransactionBMO>& payment) {
    startCard(payment, 57, 42);
    designReceptBusinessInfo(false);
    const double panelWidth = imgViewbackGround_->frame().width() - 10;
    // Both panels take the same place, 102 points down the card, and only one is visible at a
    // time. They start with height 0 because the builders need just the width; the real heights
    // follow once the content is known.
    viewTransactionInfoDetail_ = std::make_shared<ui::View>(ui::Rect{5, 102, panelWidth, 0});
    viewProgressView_ = std::make_shared<ui::View>(ui::Rect{5, 102, panelWidth, 0});
    imgViewbackGround_->addSubview(viewTransactionInfoDetail_);
    imgViewbackGround_->addSubview(viewProgressView_);
    detailsHeight_ = designTransactionInfoView();
    const double progressHeight = designProgressView();
    viewTransactionInfoDetail_->setFrame(ui::Rect{5, 102, panelWidth, detailsHeight_});
    viewProgressView_->setFrame(ui::Rect{5, 102, panelWidth, progressHeight});
    viewProgressView_->setHidden(true);
    viewTransactionInfoDetail_->setHidden(false);
    const auto card = imgViewbackGround_->frame();
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), 102 + detailsHeight_ + 10});
    scrView_->setContentSize(ui::Size{frame().width(), 102 + detailsHeight_ + 40});
}

// Fills the details panel from the top and returns the height used. For saleUnitType4 the fee,
// message and order number are left out, so the separator follows the amount directly.
double PaymentReceptInfoView::designTransactionInfoView() {
    const auto& payment = *transactionBMO_;
    const auto& t = *payment.transaction;
    const auto& panel = viewTransactionInfoDetail_;
    const double width = panel->frame().width() - 20;
    double y = designAmount(0, ui::Color::black(), panel);
    if (payment.merchant->enumTypeOfMerchant != MerchantType::saleUnitType4) {
        if (payLayoutShowsFee(payment.surchrgeFee)) {
            lblTransactionFee_ = Utils::createLable(ui::Rect{10, y, width, 18}, feeLine(payment.surchrgeFee),
                                                    look::plain(12), ui::TextAlignment::Center, ui::Color::black());
            panel->addSubview(lblTransactionFee_);
            y += 28;
        }
        y = designMessageAndOrder(y, panel);
    }
    auto separator = std::make_shared<ui::View>(ui::Rect{10, y, width, 1});
    separator->setBackgroundColor(kLineGrey);
    panel->addSubview(separator);
    y += 1;
    // For an expired invoice the card row is dropped, and with it the line between card and
    // invoice rows, since the separator above already borders the invoice row.
    const bool expired = t.kestoTransactionStatus == MerchantTransactionStatus::expiredInvoice;
    if (!expired) {
        const auto profile = CustomerProfile::customerProfileShareInsatnce();
        designReceptTrip(localized("PAYMENT_CARD_TEXT"), "icncard", profile ? profile->strCardNumber().value_or("") : "",
                         kTeal, true, false, y, panel, false);
        y += kRowHeight;
    }
    if (payment.merchant->enumTypeOfMerchant == MerchantType::invoice) {
        if (!expired) {
            auto line = std::make_shared<ui::View>(ui::Rect{10, y, width, 1});
            line->setBackgroundColor(kLineGrey);
            panel->addSubview(line);
            y += 1;
        }
        const bool hasDueIn = !t.dueIn.empty();
        designInvoiceRow(y, panel, hasDueIn);
        y += kRowHeight;
        if (hasDueIn) {
            // The row is built with an empty value and filled in afterwards, because
            // designReceptTrip can set a text and a colour but not a pill. The label can be found
            // by its tag since cardBrand is false.
            auto row = designReceptTrip(localized("DUE_DATE_TEXT"), "icnDuedate", "", kTeal, false, false, y, panel, false);
            if (auto value = std::dynamic_pointer_cast<ui::Label>(row->viewWithTag(kRowValueTag))) {
                const DueDateLine due = dueDateLine(t.dueIn, t.dueDate, t.kestoTransactionStatus);
                value->setText(due.text);
                value->setTextColor(due.colour);
                if (due.pill) {
                    value->setBackgroundColor(*due.pill);
                    value->setTextAlignment(ui::TextAlignment::Center);
                    value->layer().cornerRadius = value->frame().height() / 2;
                    value->setClipsToBounds(true);
                }
            }
            y += kRowHeight;
        }
    }
    return y;
}

// Stacks the progress panel: the indicator and the outcome picture share the top, with status,
// message and countdown below. With the fallback picture size of 60, indicator is 72, so the
// status starts at 77, the message at 102 and the countdown at 142, and the panel is 177 high.
double PaymentReceptInfoView::designProgressView() {
    const auto& panel = viewProgressView_;
    auto picture = ui::Image::named("InAppPaymentProgressSuccess");
    const ui::Size size = picture ? picture->size() : ui::Size{60, 60};
    paymentProgressImageView_ = std::make_shared<ui::ImageView>(picture);
    paymentProgressImageView_->setFrame(ui::Rect{(scrView_->frame().width() - size.width) / 2, 0, size.width, size.height});
    paymentProgressImageView_->setHidden(true);
    panel->addSubview(paymentProgressImageView_);
    const double indicator = size.height + 12;
    paymentProgressView_ = std::make_shared<PaymentProgressView>(
        ui::Rect{(imgViewbackGround_->frame().width() - size.width - 12) / 2, 0, size.width + 12, indicator});
    paymentProgressView_->setHidden(true);
    paymentProgressView_->setClipsToBounds(true);
    paymentProgressView_->initialize();
    panel->addSubview(paymentProgressView_);
    const double width = panel->frame().width();
    paymentStatusLabel_ = Utils::createLable(ui::Rect{0, indicator + 5, width, 20}, "", look::light(16),
                                             ui::TextAlignment::Center, ui::Color::black());
    panel->addSubview(paymentStatusLabel_);
    lblErrorWhilemakePayment_ = Utils::createLable(ui::Rect{0, indicator + 30, width, kOutcomeMessageHeight}, "",
                                                   look::light(12), ui::TextAlignment::Center,
                                                   ui::Color::black());
    lblErrorWhilemakePayment_->setNumberOfLines(0);
    panel->addSubview(lblErrorWhilemakePayment_);
    countDownLabel_ = Utils::createLable(ui::Rect{0, indicator + 70, width, 20}, "", look::light(12),
                                         ui::TextAlignment::Center, kGrey);
    panel->addSubview(countDownLabel_);
    // Remembered as the height with a message of the least size; fitOutcomeMessage adds to this
    // and not to the current frame.
    progressHeight_ = indicator + 105;
    return progressHeight_;
}

// Swaps the details for the progress panel and starts the dots. The receipt and archive layouts
// make no progress panel, so there the call does nothing.
void PaymentReceptInfoView::showStartPayment(const std::string& status) {
    if (!viewProgressView_) return;
    viewTransactionInfoDetail_->setHidden(true);
    viewProgressView_->setHidden(false);
    // A new attempt starts clean: no picture or message of an earlier result.
    paymentProgressImageView_->setHidden(true);
    lblErrorWhilemakePayment_->setText("");
    // With the text emptied, this takes a panel stretched by a long earlier message back to
    // progressHeight_, before its height is read for the card below.
    fitOutcomeMessage();
    const auto card = imgViewbackGround_->frame();
    const double height = viewProgressView_->frame().y() + 10 + viewProgressView_->frame().height();
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), height});
    scrView_->setContentSize(ui::Size{frame().width(), height + 10});
    paymentProgressView_->startAnimation();
    paymentProgressView_->setHidden(false);
    paymentStatusLabel_->setText(status);
    // An earlier outcome may have left the label in kSuccess or kAlert.
    paymentStatusLabel_->setTextColor(ui::Color::black());
}

// Goes back from the progress panel to the payment details, with the card's height worked out
// again from the stored detailsHeight_; it builds nothing new.
void PaymentReceptInfoView::showRecept() {
    if (!viewProgressView_) return;
    stopPaymentProcessAnimation();
    viewTransactionInfoDetail_->setHidden(false);
    viewProgressView_->setHidden(true);
    const auto card = imgViewbackGround_->frame();
    const double height = viewProgressView_->frame().y() + 10 + detailsHeight_;
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), height});
    scrView_->setContentSize(ui::Size{frame().width(), height + 40});
}

void PaymentReceptInfoView::stopPaymentProcessAnimation() {
    if (!paymentProgressView_) return;
    paymentProgressView_->stopAnimation();
    paymentProgressView_->setHidden(true);
}

// Ends the animation and shows the result as a picture, a status line and a message. The success
// and rejected branches do not use the message text; they count on showStartPayment having emptied
// that label. notFailedYet is shown exactly like paid.
void PaymentReceptInfoView::paymentCompletedWithStatus(bool /*shown*/, const std::string& message,
                                                       PaymentOutcome outcome) {
    if (!viewProgressView_) return;
    stopPaymentProcessAnimation();
    const char* picture = "InAppPaymentProgressFailed";
    switch (outcome) {
        case PaymentOutcome::notFailedYet:
        case PaymentOutcome::paid:
            paymentStatusLabel_->setText(localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT"));
            paymentStatusLabel_->setTextColor(kSuccess);
            picture = "InAppPaymentProgressSuccess";
            break;
        case PaymentOutcome::rejected:
            paymentStatusLabel_->setText(localized("PAYMENT_REQUEST_REJECTED_TEXT"));
            paymentStatusLabel_->setTextColor(kAlert);
            lblErrorWhilemakePayment_->setTextColor(kAlert);
            break;
        case PaymentOutcome::clientError:
            paymentStatusLabel_->setText("");
            lblErrorWhilemakePayment_->setText(message);
            lblErrorWhilemakePayment_->setTextColor(kAlert);
            break;
        case PaymentOutcome::unknown:
            // Neither the tick nor the cross: the bank may have paid.
            paymentStatusLabel_->setText("");
            lblErrorWhilemakePayment_->setText(message);
            lblErrorWhilemakePayment_->setTextColor(kGrey);
            picture = "InAppPaymentProgressUnknown";
            break;
        case PaymentOutcome::refused:
        case PaymentOutcome::rejectFailed:
            paymentStatusLabel_->setText(localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT"));
            paymentStatusLabel_->setTextColor(kAlert);
            lblErrorWhilemakePayment_->setText(message);
            lblErrorWhilemakePayment_->setTextColor(kAlert);
            break;
    }
    paymentProgressImageView_->setImage(ui::Image::named(picture));
    paymentProgressImageView_->setHidden(false);
    fitOutcomeMessage();
    // Told last, when the panel already shows the result, so the delegate finds this view in its
    // final state.
    if (isFailure(outcome)) updateCallerControllerOnUnsuccessfulPayment();
}

// Gives the message label the height its text needs, but at least kOutcomeMessageHeight, and moves
// what depends on it. A text 12 points taller than that minimum makes the panel and the card 12
// points higher. The sizes start from the text and progressHeight_, not from the current heights,
// so repeated calls do not add up.
void PaymentReceptInfoView::fitOutcomeMessage() {
    const auto message = lblErrorWhilemakePayment_->frame();
    const double height =
        std::max(kOutcomeMessageHeight,
                 std::ceil(Utils::getSizeOftheString(lblErrorWhilemakePayment_->text(), lblErrorWhilemakePayment_->font(),
                                                     ui::Size{message.width(), 10000})
                               .height));
    lblErrorWhilemakePayment_->setFrame(ui::Rect{message.x(), message.y(), message.width(), height});
    const double below = height - kOutcomeMessageHeight;
    const auto count = countDownLabel_->frame();
    countDownLabel_->setFrame(ui::Rect{count.x(), message.y() + height + 10, count.width(), count.height()});
    const auto panel = viewProgressView_->frame();
    viewProgressView_->setFrame(ui::Rect{panel.x(), panel.y(), panel.width(), progressHeight_ + below});
    const auto card = imgViewbackGround_->frame();
    const double cardHeight = viewProgressView_->frame().y() + 10 + viewProgressView_->frame().height();
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), cardHeight});
    scrView_->setContentSize(ui::Size{frame().width(), card.y() + cardHeight + 10});
}

// ---------------------------------------------------------------- receipt layouts

void PaymentReceptInfoView::designTransactionDetail(const std::shared_ptr<P2BTransactionBMO>& payment, bool isCheckOut) {
    // Builds the receipt from top to bottom. The amount starts at 102 and takes 60 points with or
    // without a text, which is where the fixed 162 comes from. layOutLowerSection has to come
    // last, as it sets the final place of the lower section and the card's height.
    const auto& t = *payment->transaction;
    const auto colours = P2BTransactionInfo::getTransactionStatus(t.kestoTransactionStatus);
    startCard(payment, 45, 30);
    designReceiptStampAndId(t);
    designReceptBusinessInfo(true);
    designAmount(102, colours.transactionColor, imgViewbackGround_);
    const double y = designReceiptFeeAndMessage(*payment, 162);
    const double below = designReceiptStatus(t, y);
    designReceiptLowerSection(*payment, isCheckOut, below);
    layOutLowerSection();
}

// Time and ID stand on either side of the logo. With a card of 300 each column is 98 wide: the
// time runs from 10 to 108, the ID from 192 to 290, and the 84 points between are the width of the
// logo frame.
void PaymentReceptInfoView::designReceiptStampAndId(const P2BTransactionInfo& t) {
    const double cardWidth = imgViewbackGround_->frame().width();
    auto stamp = Utils::createLable(ui::Rect{10, 10, cardWidth / 2 - 52, 20}, t.transactionTimeStamp, look::plain(12),
                                    ui::TextAlignment::Left, kGrey);
    stamp->setAdjustsFontSizeToFitWidth(true);
    imgViewbackGround_->addSubview(stamp);
    const std::string id = platform::format("ID: %@", t.kestoTransactionId);
    const double idWidth = cardWidth / 2 - 52;
    // A wrapped ID is held to 30 points and shrunk to fit. Reaching that limit switches the text
    // to left alignment, while a shorter ID is set against the right edge.
    const double idHeight =
        std::min(Utils::getSizeOftheString(id, look::light(13), ui::Size{idWidth, 10000}).height, 30.0);
    auto idLabel = Utils::createLable(ui::Rect{cardWidth / 2 + 42, 10, idWidth, idHeight}, id, look::plain(12),
                                      idHeight < 30 ? ui::TextAlignment::Right : ui::TextAlignment::Left, kGrey);
    idLabel->setNumberOfLines(0);
    idLabel->setAdjustsFontSizeToFitWidth(true);
    imgViewbackGround_->addSubview(idLabel);
}

double PaymentReceptInfoView::designReceiptFeeAndMessage(const P2BTransactionBMO& payment, double y) {
    const double cardWidth = imgViewbackGround_->frame().width();
    if (receiptShowsFee(payment.surchrgeFee, payment.transaction->kestoTransactionStatus)) {
        lblTransactionFee_ = Utils::createLable(ui::Rect{10, y, cardWidth - 20, 18}, feeLine(payment.surchrgeFee),
                                                look::plain(12), ui::TextAlignment::Center, ui::Color::black());
        imgViewbackGround_->addSubview(lblTransactionFee_);
        y += 28;
    }
    y = designMessageAndOrder(y, imgViewbackGround_);
    auto separator = std::make_shared<ui::View>(ui::Rect{10, y, cardWidth - 20, 1});
    separator->setBackgroundColor(kLineGrey);
    imgViewbackGround_->addSubview(separator);
    return y + 1;
}

// Adds the status row and, when there is a log, the arrow and the closed list under it. The row
// then goes without its own line, because designReceiptLowerSection draws one at the top of its
// section, where it moves down as the list opens.
double PaymentReceptInfoView::designReceiptStatus(const P2BTransactionInfo& t, double y) {
    const auto colours = P2BTransactionInfo::getTransactionStatus(t.kestoTransactionStatus);
    const bool hasLog = !t.transactionLogHistory.empty();
    statusRow_ = designReceptTrip(localized("PAYMENT_STATUS_TEXT"), "icnpaymentstatus", t.statusText,
                                  colours.transactionSatusColor.value_or(ui::Color::black()), false, hasLog, y,
                                  imgViewbackGround_, !hasLog);
    const double below = statusRow_->frame().maxY();
    if (!hasLog) return below;
    btnCapture_ = std::make_shared<ui::Button>(ui::Rect{statusRow_->frame().width() - 30, 0, 25, kRowHeight});
    btnCapture_->setImage(ui::Image::named("arrow_Down_chat_cell"), ui::ControlStateNormal);
    btnCapture_->setImage(ui::Image::named("arrow_Up_chat_cell"), ui::ControlStateSelected);
    btnCapture_->setTag(kLogArrowTag);
    btnCapture_->setExclusiveTouch(true);
    statusRow_->addSubview(btnCapture_);
    // Covers the whole row and is added after the arrow, so a tap anywhere in the row toggles the
    // list; the arrow itself just shows the state.
    auto cover = std::make_shared<ui::Button>(ui::Rect{0, 0, statusRow_->frame().width(), kRowHeight});
    cover->setExclusiveTouch(true);
    cover->addTarget(std::static_pointer_cast<PaymentReceptInfoView>(shared_from_this()),
                     &PaymentReceptInfoView::btnCaptureClick, ui::ControlEventTouchUpInside);
    statusRow_->addSubview(cover);
    designReceiptLog(t, below);
    // Just a first place: layOutLowerSection puts the section right at below while the list is
    // closed.
    return below + 5;
}

// Builds all log lines at once inside a view of height 0. Clipping hides them until
// btnCaptureClick gives the view the height stored in heightOfCell_. The entries are dereferenced
// without a test, so the history must not hold null pointers.
void PaymentReceptInfoView::designReceiptLog(const P2BTransactionInfo& t, double below) {
    const double cardWidth = imgViewbackGround_->frame().width();
    auto statusPicture = ui::Image::named("icnpaymentstatus");
    // The same sum as in designReceptTrip, so the log lines begin under the status row's title; 16
    // is the width assumed when the picture is missing.
    const double x = (statusPicture ? statusPicture->size().width : 16) + 20;
    viewExpandCaptureAmount_ = std::make_shared<ui::View>(ui::Rect{x, below - 10, cardWidth - x - 13, 0});
    viewExpandCaptureAmount_->setClipsToBounds(true);
    const double listWidth = viewExpandCaptureAmount_->frame().width();
    for (size_t i = 0; i < t.transactionLogHistory.size(); ++i) {
        const auto& entry = *t.transactionLogHistory[i];
        const double top = kLogLineHeight * static_cast<double>(i);
        auto what = Utils::createLable(
            ui::Rect{0, top, listWidth * 2 / 3, kLogLineHeight},
            platform::format("%@ - %@: %@", entry.dateTime, localized("ID_TEXT"), entry.kestoTransactionId),
            look::plain(12), ui::TextAlignment::Left, kGrey);
        const auto entryColours = P2BTransactionInfo::getTransactionStatus(entry.enumTransactionStatus);
        auto amount = Utils::createLable(ui::Rect{listWidth * 2 / 3, top, listWidth / 3, kLogLineHeight},
                                         platform::format("%@ %@", localized("kr"), entry.amount), look::plain(12),
                                         ui::TextAlignment::Right,
                                         entryColours.transactionSatusColor.value_or(ui::Color::black()));
        for (const auto& label : {what, amount}) {
            label->setAdjustsFontSizeToFitWidth(true);
            viewExpandCaptureAmount_->addSubview(label);
        }
    }
    heightOfCell_ = kLogLineHeight * static_cast<double>(t.transactionLogHistory.size());
    imgViewbackGround_->addSubview(viewExpandCaptureAmount_);
}

// Collects everything below the log in one view, so that opening the log has to move only this
// view. inner counts downwards inside it, and the height of 100 is replaced once the footer has
// returned where it ends.
void PaymentReceptInfoView::designReceiptLowerSection(const P2BTransactionBMO& payment, bool isCheckOut, double below) {
    const auto& t = *payment.transaction;
    const double cardWidth = imgViewbackGround_->frame().width();
    viewOtherAmountInfo_ = std::make_shared<ui::View>(ui::Rect{0, below, cardWidth, 100});
    double inner = 0;
    if (!t.transactionLogHistory.empty()) {
        auto top = std::make_shared<ui::View>(ui::Rect{10, 0, cardWidth - 20, 1});
        top->setBackgroundColor(kLineGrey);
        viewOtherAmountInfo_->addSubview(top);
        inner = 1;
    }
    const MoneyRow money = moneyRow(t);
    if (!money.titleKey.empty()) {
        designReceptTrip(localized(money.titleKey), "icncard", money.value, kSuccess, money.cardBrand, false, inner,
                         viewOtherAmountInfo_, true);
        inner += kRowHeight;
    }
    // A time row appears only for a checked-out order that has a time. checkOutStatus_ takes any
    // other status as it is, but checkedOut just when that row was added and isCheckOut is true;
    // in the remaining cases it keeps its value.
    if (t.checkOutStatus != CheckOutStatus::checkedOut) {
        checkOutStatus_ = t.checkOutStatus;
    } else if (!t.checkOutTime.empty()) {
        designReceptTrip(localized("ORDER_CHECKED_OUT_TEXT"), "shoppingcartgrey", t.checkOutTime, kTitleGrey, false, false,
                         inner, viewOtherAmountInfo_, true);
        inner += kRowHeight;
        if (isCheckOut) checkOutStatus_ = t.checkOutStatus;
    }
    if (payment.merchant->enumTypeOfMerchant == MerchantType::invoice) {
        designInvoiceRow(inner, viewOtherAmountInfo_, !t.dueIn.empty());
        inner += kRowHeight;
    }
    const double footer = designReceiptFooter(*payment.merchant, inner);
    viewOtherAmountInfo_->setFrame(ui::Rect{0, below, cardWidth, footer + 5});
    imgViewbackGround_->addSubview(viewOtherAmountInfo_);
}

double PaymentReceptInfoView::designReceiptFooter(const P2BMerchantInfo& merchant, double inner) {
    // Organisation, address and the web-site link, the whole footer one button.
    const double cardWidth = imgViewbackGround_->frame().width();
    const double footerWidth = cardWidth - 30;
    double footer = inner + 10;
    // Added before the texts so that it lies behind them, with height 0 until the footer's end is
    // known. It gets a target only if the merchant has a web site; otherwise a tap on it does
    // nothing.
    auto footerButton = std::make_shared<ui::Button>(ui::Rect{10, footer, cardWidth - 20, 0});
    footerButton->setExclusiveTouch(true);
    viewOtherAmountInfo_->addSubview(footerButton);
    viewOtherAmountInfo_->addSubview(Utils::createLable(
        ui::Rect{15, footer + 10, footerWidth, 15},
        platform::format("%@: %@", localized("ORG_ID_TEXT"), merchant.merchantOrganisationNumber), look::plain(11),
        ui::TextAlignment::Center, kGrey));
    footer += 10 + 15 + 5;
    const double addressHeight =
        Utils::getSizeOftheString(merchant.merchantAddress, look::book(12), ui::Size{footerWidth, 10000}).height;
    auto address = Utils::createLable(ui::Rect{15, footer, footerWidth, addressHeight}, merchant.merchantAddress,
                                      look::plain(11), ui::TextAlignment::Center, kGrey);
    address->setNumberOfLines(0);
    viewOtherAmountInfo_->addSubview(address);
    footer += addressHeight + 2;
    if (!merchant.merchantWebsite.empty()) {
        footerButton->addTarget(std::static_pointer_cast<PaymentReceptInfoView>(shared_from_this()),
                                &PaymentReceptInfoView::btnGotoMerchantWebsite, ui::ControlEventTouchUpInside);
        const std::string link = localized("HOME_URL_TEXT");
        const double linkWidth = std::min(ui::TextMeasure::singleLine(link, look::book(11)).width, footerWidth) + 4;
        auto linkBox = Utils::createLable(ui::Rect{(cardWidth - linkWidth) / 2, footer, linkWidth, 20}, link,
                                          look::book(11), ui::TextAlignment::Center, ui::Color::black());
        // The link's underline: black, 0.5 high, its top 3 above the box's bottom.
        auto underline = std::make_shared<ui::View>(ui::Rect{0, 20 - 3, linkWidth, 0.5});
        underline->setBackgroundColor(ui::Color::black());
        linkBox->addSubview(underline);
        viewOtherAmountInfo_->addSubview(linkBox);
        footer += 20;
    }
    // With inner at 0 and an address 28 high, footer goes 10, 40, 70 and, with the link, 90; the
    // button then covers 10 to 95, a height of 90 + 5 - 10 = 85.
    footerButton->setFrame(ui::Rect{10, inner + 10, cardWidth - 20, footer + 5 - (inner + 10)});
    return footer;
}

// Places the lower section under the log list, then fits card and scroller to its end. The list
// starts 10 points above the status row's bottom edge, so those 10 are added back. The position
// comes from the list's frame alone, so opening and closing it repeatedly does not shift the
// section.
void PaymentReceptInfoView::layOutLowerSection() {
    if (!viewOtherAmountInfo_) return;
    const auto lower = viewOtherAmountInfo_->frame();
    if (viewExpandCaptureAmount_) {
        const auto list = viewExpandCaptureAmount_->frame();
        viewOtherAmountInfo_->setFrame(ui::Rect{lower.x(), list.y() + 10 + list.height(), lower.width(), lower.height()});
    }
    const auto card = imgViewbackGround_->frame();
    const double height = viewOtherAmountInfo_->frame().maxY() + 15;
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), height});
    scrView_->setContentSize(ui::Size{frame().width(), height + 60});
}

// The arrow's selected state is the record of whether the list is open. With three log entries the
// height switches between 0 and 3 * kLogLineHeight, and layOutLowerSection moves the rest by the
// same amount. A receipt without a log has neither button nor list.
void PaymentReceptInfoView::btnCaptureClick() {
    if (!btnCapture_ || !viewExpandCaptureAmount_) return;
    const auto list = viewExpandCaptureAmount_->frame();
    const bool open = !btnCapture_->isSelected();
    btnCapture_->setSelected(open);
    viewExpandCaptureAmount_->setFrame(ui::Rect{list.x(), list.y(), list.width(), open ? heightOfCell_ : 0});
    layOutLowerSection();
}

void PaymentReceptInfoView::btnGotoMerchantWebsite() { tell(&PaymentReceptInfoView_delegate::gotoMerchantWebsite); }

void PaymentReceptInfoView::btnCardInfoclickTouchUpInsight() { tell(&PaymentReceptInfoView_delegate::clickCardDetail); }

void PaymentReceptInfoView::btnLocationClick() { tell(&PaymentReceptInfoView_delegate::clikOnLocationButton); }

void PaymentReceptInfoView::btnLoyaltyClick() { tell(&PaymentReceptInfoView_delegate::clickOnLoyaltyProgram); }

void PaymentReceptInfoView::updateCallerControllerOnUnsuccessfulPayment() {
    tell(&PaymentReceptInfoView_delegate::updateViewAfterPaymentFailure);
}

void PaymentReceptInfoView::designArchivedInvoiceScreenForTransaction(const std::shared_ptr<P2BTransactionBMO>& payment) {
    // A shorter receipt without time stamp, fee, status, log or footer. It makes no lower section,
    // so the card is sized here directly and not by layOutLowerSection.
    const auto& t = *payment->transaction;
    const auto colours = P2BTransactionInfo::getTransactionStatus(t.kestoTransactionStatus);
    startCard(payment, 45, 30);
    designReceptBusinessInfo(true);
    double y = designAmount(102, colours.transactionColor, imgViewbackGround_) - 10;
    y = designMessageAndOrder(y, imgViewbackGround_, false);
    auto separator = std::make_shared<ui::View>(ui::Rect{10, y, imgViewbackGround_->frame().width() - 20, 1});
    separator->setBackgroundColor(kLineGrey);
    imgViewbackGround_->addSubview(separator);
    y += 1;
    if (payment->merchant->enumTypeOfMerchant == MerchantType::invoice) {
        designInvoiceRow(y, imgViewbackGround_, !t.dueIn.empty());
        y += kRowHeight;
        const std::string date = t.dueDate.substr(0, std::min<size_t>(10, t.dueDate.size()));
        if (!t.dueDate.empty()) {
            designReceptTrip(localized("DUE_DATE_TEXT"), "icnDuedate", date, kTeal, false, false, y, imgViewbackGround_, false);
            y += kRowHeight;
        }
        designReceptTrip(localized("ARCHIVED_ON"), "icnArchiveReceipt", date, kTeal, false, false, y, imgViewbackGround_,
                         false);
        y += kRowHeight;
    }
    const auto card = imgViewbackGround_->frame();
    imgViewbackGround_->setFrame(ui::Rect{card.x(), card.y(), card.width(), y + 10});
    scrView_->setContentSize(ui::Size{frame().width(), y + 60});
}

// ---------------------------------------------------------------- invoice document

void PaymentReceptInfoView::loadInvoice() {
    // One fetch at a time: taps made while an answer is pending are ignored, as are taps for a
    // payment without an invoice URL. That URL is only tested here; the address to open comes from
    // the answer.
    if (invoiceSecureURLLoadingInAction_ || !transactionBMO_ || transactionBMO_->transaction->invoiceURL.empty()) return;
    invoiceSecureURLLoadingInAction_ = true;
    std::weak_ptr<PaymentReceptInfoView> weak = std::static_pointer_cast<PaymentReceptInfoView>(shared_from_this());
    // The answer may come after this view has gone, hence the weak pointer. The flag is cleared
    // before any of the early returns, so a missing or failed answer does not block the next tap.
    transactionBMO_->fetchInvoiceSecureURLWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        if (self) self->invoiceSecureURLLoadingInAction_ = false;
        if (!response) return;
        if (!response->isSuccess()) {
            ErrorHandler::instance().handleError(response->responseInfo(), false, [](bool) {});
            return;
        }
        auto info = std::dynamic_pointer_cast<P2BInvoiceSecureURLInfo>(response->result());
        const std::string address = info ? info->invoiceSecureURL().value_or("") : "";
        if (address.empty()) return;
        if (auto app = ui::Application::shared(); app && app->canOpenURL(address)) app->openURL(address);
    });
}

}  // namespace kesto
