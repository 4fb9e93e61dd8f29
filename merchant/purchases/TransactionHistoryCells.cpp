/*
 * Builds the views of a receipt card, a month header and a spinner row in their constructors, then
 * refills the first two for each payment or month. The constructors place what doesn't depend on
 * content; the update methods measure the text and set the remaining frames, so the amount and
 * month labels have empty frames until the first update. A card's amount passes through
 * splitAmount and is laid out from the middle outwards. Because cards are reused, an update must
 * overwrite whatever the previous payment left behind.
 */
#include "merchant/purchases/TransactionHistoryCells.h"

#include <algorithm>

#include "model/Look.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMeasure.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/HeaderViewCustomView.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// Colour of the patch behind the month text. It has to be opaque, or the header's line would show
// through the text.
ui::Color cellBackground() { return ui::Color::rgb(248, 248, 248); }

}  // namespace

// ---- the card

TransactionHistoryCollectionViewCell::TransactionHistoryCollectionViewCell(ui::Rect frame)
    : CollectionViewCell(kReuseIdentifier) {
    setFrame(frame);
    const double width = frame.width();
    const double height = frame.height();
    contentView()->setFrame({0, 0, width, height});
    const ui::Rect card{15, 21, width - 30, height - 21};
    imgbackgroud_ = std::make_shared<ui::ImageView>(card);
    imgbackgroud_->setImage(ui::Image::named("imgbottomreceiptsmall"));
    contentView()->addSubview(imgbackgroud_);
    lblTransactionDate_ = CreatAlableWithFrame({card.minX(), card.minY() + 25, card.width(), 16}, "", ui::TextAlignment::Center,
                                               ui::Color::rgb(88, 89, 91), look::plain(12));
    contentView()->addSubview(lblTransactionDate_);
    // Placed before the amount area, whose height is worked out from this frame. For a cell 200
    // high the picture spans 158 to 180 and the amount area 66 to 153. Updates move the picture
    // later, but the amount area keeps this first size.
    imgCard_ = std::make_shared<ui::ImageView>(ui::Rect{(width - 35) / 2, card.maxY() - 20 - 22, 35, 22});
    contentView()->addSubview(imgCard_);
    const double amountTop = card.minY() + 45;
    viewTransactionAmount_ =
        std::make_shared<ui::View>(ui::Rect{card.minX() + 5, amountTop, card.width() - 10, imgCard_->frame().minY() - 5 - amountTop});
    contentView()->addSubview(viewTransactionAmount_);
    // The three amount labels start with empty frames, as their positions depend on the width of
    // the integer part. They are children of the amount area, so their frames are relative to it,
    // not to the cell.
    lblTransactionAmount_ = CreatAlableWithFrame({}, "", ui::TextAlignment::Center, ui::Color::black(),
                                                 look::light(30));
    lblkr_ = CreatAlableWithFrame({}, "Kr", ui::TextAlignment::Right, ui::Color::black(), look::light(16));
    lblSpiltAmount_ = CreatAlableWithFrame({}, "", ui::TextAlignment::Left, ui::Color::black(),
                                           look::light(16));
    lblTransactionAmount_->setAdjustsFontSizeToFitWidth(true);
    for (const auto& label : {lblTransactionAmount_, lblkr_, lblSpiltAmount_}) viewTransactionAmount_->addSubview(label);
    // Starts where the amount area ends and is 25 high, so in a cell 200 high it spans 153 to 178.
    imgPendingRequest_ = std::make_shared<ui::View>(ui::Rect{15, viewTransactionAmount_->frame().maxY(), width - 30, 25});
    imgPendingRequest_->layer().cornerRadius = 12.5;
    imgPendingRequest_->setHidden(true);
    lblPendingRequest_ = CreatAlableWithFrame({10, 0, width - 50, 25}, "Pending Request ...", ui::TextAlignment::Center,
                                              ui::Color::whiteColor(), look::light(12));
    lblPendingRequest_->setAdjustsFontSizeToFitWidth(true);
    imgPendingRequest_->addSubview(lblPendingRequest_);
    contentView()->addSubview(imgPendingRequest_);
    // Spans 5 to 37 from the top while the card begins at 21, so the circle straddles the card's
    // upper edge and ends above the date at 46.
    imgBackgroundInfo_ = std::make_shared<ui::View>(ui::Rect{(width - 32) / 2, 5, 32, 32});
    imgBackgroundInfo_->setBackgroundColor(ui::Color::whiteColor());
    imgBackgroundInfo_->layer().cornerRadius = 16;
    imgBackgroundInfo_->layer().borderWidth = 0.5;
    imgBackgroundInfo_->layer().borderColor = ui::Color::rgb(213, 213, 213);
    contentView()->addSubview(imgBackgroundInfo_);
    imgTransactionResultStatus_ = std::make_shared<ui::ImageView>(ui::Rect{8, 8, 16, 16});
    imgBackgroundInfo_->addSubview(imgTransactionResultStatus_);
}

std::pair<std::string, std::string> TransactionHistoryCollectionViewCell::splitAmount(const std::string& amount) {
    std::string text = amount;
    // With commas turned into dots, one search finds either separator: "250,00" and "250.00" both
    // give "250" and "00".
    std::replace(text.begin(), text.end(), ',', '.');
    const auto dot = text.find('.');
    // Text without a separator, empty text included, is returned whole as the integer part.
    if (dot == std::string::npos) return {text, "00"};
    const auto next = text.find('.', dot + 1);
    return {text.substr(0, dot), text.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1)};
}

void TransactionHistoryCollectionViewCell::updateTransactionDetail(const P2BTransactionInfo& t) {
    // This local doesn't hide the `look` namespace: a name before `::` is never resolved to a
    // variable, so `look::light` below still works.
    const auto look = P2BTransactionInfo::getTransactionStatus(t.kestoTransactionStatus);
    const auto [integer, decimals] = splitAmount(t.amount);
    const auto area = viewTransactionAmount_->frame();
    // The cap of 55 keeps at least 27.5 points on each side of the centred integer, enough for the
    // 25-point "Kr" label. In an area 260 wide, a text measuring 300 is cut to 205, "Kr" starts at
    // 2.5, and the label shrinks its font to fit.
    const double integerWidth =
        std::min(ui::TextMeasure::singleLine(integer, look::light(30)).width, area.width() - 55);
    const double left = (area.width() - integerWidth) / 2;
    const double top = (area.height() - 40) / 2;
    lblTransactionAmount_->setFrame({left, top, integerWidth, 40});
    lblTransactionAmount_->setText(integer);
    lblkr_->setFrame({left - 25, top + 13, 25, 20});
    const std::string decimalText = "," + decimals;
    // Measured at 17 although the label draws at 16, which leaves a little slack on the right.
    const double decimalWidth = ui::TextMeasure::singleLine(decimalText, look::light(17)).width;
    lblSpiltAmount_->setFrame({left + integerWidth, top + 13, decimalWidth, 20});
    lblSpiltAmount_->setText(decimalText);
    for (const auto& label : {lblTransactionAmount_, lblkr_, lblSpiltAmount_}) label->setTextColor(look.transactionColor);
    auto status = ui::Image::named(look.transactionImage);
    // Without a picture the size falls back to 16 by 16, giving the same centred frame as the
    // constructor's.
    const ui::Size size = status ? status->size() : ui::Size{16, 16};
    imgTransactionResultStatus_->setFrame({(32 - size.width) / 2, (32 - size.height) / 2, size.width, size.height});
    imgTransactionResultStatus_->setImage(status);

    const bool showCard = look.showCard != "0" && !look.showCard.empty();
    const ui::Color statusColor = look.transactionSatusColor.value_or(ui::Color::black());
    // The picture needs both a status that allows it and a known card type. Both branches set both
    // hidden flags, since a reused card may come from the other case.
    if (showCard && !t.cardType.empty()) {
        auto card = ui::Image::named(t.getCardType());
        const ui::Size cardSize = card ? card->size() : ui::Size{35, 22};
        // The picture is anchored by its bottom edge, so pictures of different heights end on the
        // same line, which is also where the pill ends.
        const double bottom = imgbackgroud_->frame().maxY() - 22;
        imgCard_->setFrame({(frame().width() - cardSize.width) / 2, bottom - cardSize.height, cardSize.width, cardSize.height});
        imgCard_->setImage(card);
        imgCard_->setHidden(false);
        imgPendingRequest_->setHidden(true);
    } else {
        imgCard_->setHidden(true);
        imgPendingRequest_->setHidden(false);
        // Orange is only for a pending payment whose status shows no card. A pending one that
        // lacks just its card type falls through to the plain status text.
        if (!showCard && t.kestoTransactionStatus == MerchantTransactionStatus::pending) {
            imgPendingRequest_->setBackgroundColor(ui::Color::rgb(232, 106, 10));
            lblPendingRequest_->setText(bridge::localized("PENDING_REQUEST_TEXT"));
            lblPendingRequest_->setTextColor(ui::Color::whiteColor());
        } else {
            imgPendingRequest_->setBackgroundColor(ui::Color::clear());
            lblPendingRequest_->setText(t.statusText);
            lblPendingRequest_->setTextColor(statusColor);
        }
    }
    lblTransactionDate_->setText(t.transactionTimeStamp);
}

// ---- the month header

TransactionHistoryCollectionReusableView::TransactionHistoryCollectionReusableView(ui::Rect frame) {
    setFrame(frame);
    imgLine_ = std::make_shared<ui::View>(ui::Rect{0, frame.height() / 2, frame.width(), 1});
    imgLine_->setBackgroundColor(ui::Color::rgb(225, 225, 225));
    addSubview(imgLine_);
    imgHeaderInfo_ = std::make_shared<ui::View>(ui::Rect{});
    imgHeaderInfo_->setBackgroundColor(cellBackground());
    addSubview(imgHeaderInfo_);
    lblheaderInfo_ = CreatAlableWithFrame({}, "", ui::TextAlignment::Center, ui::Color::rgb(109, 109, 114),
                                          look::light(13));
    addSubview(lblheaderInfo_);
}

void TransactionHistoryCollectionReusableView::updateHeaderView(const std::string& month) {
    // The extra 20 points widen the patch beyond the measured text, so the line breaks off before
    // reaching the month.
    const double width = ui::TextMeasure::singleLine(month, look::light(12)).width + 20;
    // `this->` is required: the new local `frame` is already in scope in its own initialiser and
    // hides the method.
    const ui::Rect frame{(this->frame().width() - width) / 2, 0, width, 30};
    lblheaderInfo_->setFrame(frame);
    imgHeaderInfo_->setFrame(frame);
    lblheaderInfo_->setText(month);
}

LoaderP2bTableCell::LoaderP2bTableCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                       double /*width*/, double height)
    : ui::TableViewCell(style, reuseIdentifier) {
    const double windowWidth = AppDelegate::shared()->windowWidth(frame().width());
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, windowWidth, height});
    holder->setBackgroundColor(ui::Color::clear());
    activityController = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    // The indicator's own size is kept and only its origin changes: a 20-point spinner in a row 44
    // high sits 12 from the top.
    const ui::Size spinner = activityController->frame().size;
    activityController->setFrame(
        ui::Rect{(windowWidth - spinner.width) / 2, (height - spinner.height) / 2, spinner.width, spinner.height});
    activityController->startAnimating();
    holder->addSubview(activityController);
    contentView()->addSubview(holder);
}

}  // namespace kesto
