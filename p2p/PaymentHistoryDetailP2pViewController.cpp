/*
 * Builds the receipt of one payment to or from a person and shares it as a JPEG. Loading the view
 * sets the title and the share button, then lays out the blocks from top to bottom: each takes the
 * y at which it starts and returns the y at which the next one starts, so the card's height is
 * known only at the end. The person, the status text and its colour are read while this runs and
 * must be set before the view loads. Sharing captures the scroller into a picture kept in one
 * static slot common to all receipts.
 */
#include "p2p/PaymentHistoryDetailP2pViewController.h"

#include <algorithm>

#include "foundation/Types.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/Dates.h"
#include "model/Look.h"
#include "p2p/PersonPicture.h"
#include "platform/Format.h"
#include "platform/ImageCodec.h"
#include "platform/TextCompare.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

const ui::Color kDetailGrey = ui::Color::rgb(88, 89, 91);
const ui::Color kLine = ui::Color::rgb(198, 198, 198);
const ui::Color kCardTeal = ui::Color::rgb(0, 114, 115);

// The slot is handed out by reference, so the share step assigns through it and the two static
// functions below read and clear the same picture. It starts null.
ui::ImagePtr& capturedPicture() {
    static ui::ImagePtr picture;
    return picture;
}

}  // namespace

ui::ImagePtr PaymentHistoryDetailP2pViewController::capturedScreenshot() { return capturedPicture(); }
// The picture outlives the screen that took it; without this call it stays in memory until another
// share replaces it.
void PaymentHistoryDetailP2pViewController::resetCapturedScreenshot() { capturedPicture().reset(); }

// Groups the number as four, two and the rest: "12345678901" becomes "1234.56.78901". Ten
// characters or fewer, the empty text included, come back unchanged, which also keeps the substr
// calls within range.
std::string PaymentHistoryDetailP2pViewController::accountNumberText(const std::string& account) {
    if (account.size() <= 10) return account;
    return account.substr(0, 4) + "." + account.substr(4, 2) + "." + account.substr(6);
}

// Splits an amount at its first comma or dot; commas become dots first so that one search finds
// either. "250,75" gives "250" and "75", "250" gives "250" and "00", and an empty amount gives ""
// and "00". What follows a second separator is dropped.
std::pair<std::string, std::string> PaymentHistoryDetailP2pViewController::amountParts(const std::string& amount) {
    std::string normal = amount;
    std::replace(normal.begin(), normal.end(), ',', '.');
    const auto dot = normal.find('.');
    if (dot == std::string::npos) return {normal, "00"};
    const auto next = normal.find('.', dot + 1);
    return {normal.substr(0, dot), normal.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1)};
}

// An empty fee gives an empty text, so no brackets appear around nothing. Otherwise the dots of
// the converted amount turn into commas: 2.50 is shown as 2,50 after the localized label and "kr".
std::string PaymentHistoryDetailP2pViewController::feeText(const Text& fee) {
    if (valueOrEmpty(fee).empty()) return "";
    std::string amount = Utils::convertStringToTwoDigit(fee);
    std::replace(amount.begin(), amount.end(), '.', ',');
    return platform::format("(%@ kr %@)", bridge::localized("INITIAL_TRANSACTION_FEE_TEXT"), amount);
}

// The brand is compared in lower case, so "VISA" and "Visa" both match and a literal added here
// must be lower case too. An unknown or empty brand gives null, which the card row accepts.
ui::ImagePtr PaymentHistoryDetailP2pViewController::getCardType(const Text& brand) {
    const std::string upper = platform::TextCompare::lowercased(valueOrEmpty(brand));
    if (upper == "mastercard") return ui::Image::named("logo_mastercard_small");
    if (upper == "visa") return ui::Image::named("logo_visa_small");
    return nullptr;
}

void PaymentHistoryDetailP2pViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The person is dereferenced unchecked and must be present; the payment may be missing, and
    // the title is then the "from" one.
    const auto& item = objSeleteduser_->objP2pTransactionHistory;
    const bool sent = item && valueOrEmpty(item->strCategory) == "Sent";
    showTitleoftheNavigationBarTitle(bridge::localized(sent ? "PAYMENT_TO_TEXT" : "PAYMENT_FROM_TEXT"), false, false);
    customBackButton(bridge::localized("BACK_BUTTON_TITLE"));
    btnShare_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
    btnShare_->setExclusiveTouch(true);
    btnShare_->setAccessibilityLabel("share");
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{5, 5, 30, 30});
    icon->setImage(ui::Image::named("icnShare"));
    btnShare_->addSubview(icon);
    btnShare_->addTarget(sharedAs<PaymentHistoryDetailP2pViewController>(), &PaymentHistoryDetailP2pViewController::shareReceipt,
                         ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(btnShare_));
    designScreen();
}

// The card and scroller have to be created first, since the other blocks add their views to the
// card. All y values count from the card's top, not from the screen's.
void PaymentHistoryDetailP2pViewController::designScreen() {
    const auto& person = *objSeleteduser_;
    // Used when the person carries no payment, so the blocks draw empty texts instead of reading
    // through null. It is a named local because the reference below must stay valid until the last
    // block is done.
    const P2pTransactionHistory empty;
    const P2pTransactionHistory& item = person.objP2pTransactionHistory ? *person.objP2pTransactionHistory : empty;
    const double width = AppDelegate::shared()->windowWidth(view()->frame().width());
    const double cardWidth = designCardAndPicture(width);
    designDateAndId(item, cardWidth);
    double y = designNameBlock(person, cardWidth);
    y = designAmountAndFee(item, cardWidth, y);
    y = designMessage(item, cardWidth, y);
    y = designStatusAndMeans(item, cardWidth, y);
    // The card as high as its blocks, the scroller as high as the card.
    auto frame = card_->frame();
    card_->setFrame(ui::Rect{frame.x(), frame.y(), frame.width(), y + 10});
    // The card's own top is added because y is relative to it, and 70 stays free underneath. With
    // y at 300 the card is 310 high and the content 57 + 310 + 70 = 437.
    scrTransactionDetail_->setContentSize(ui::Size{width, frame.y() + y + 10 + 70});
}

// Creates the scroller and the card and returns the card's width, which is the given width less 15
// on each side: 320 gives 290.
double PaymentHistoryDetailP2pViewController::designCardAndPicture(double width) {
    scrTransactionDetail_ = std::make_shared<ui::ScrollView>(view()->bounds());
    scrTransactionDetail_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    view()->addSubview(scrTransactionDetail_);
    // The card, and the person's picture over its top.
    const double cardWidth = width - 30;
    // The height is zero until designScreen sets it from the finished blocks.
    auto cardImage = std::make_shared<ui::ImageView>(ui::Rect{15, 57, cardWidth, 0});
    cardImage->setImage(ui::Image::named("imgbottomreceipt") ? ui::Image::named("imgbottomreceipt")->resizable({34, 0, 0, 0}) : nullptr);
    cardImage->setBackgroundColor(ui::Color::whiteColor());
    card_ = cardImage;
    scrTransactionDetail_->addSubview(card_);
    // Spans 15 to 99, so its middle lies at 57, exactly on the card's top edge. It is added to the
    // scroller after the card in order to lie over it.
    auto shadow = std::make_shared<ui::ImageView>(ui::Rect{(width - 84) / 2, 15, 84, 84});
    shadow->setImage(ui::Image::named("imageShadow"));
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{3.5, 3.5, 77, 77});
    // Half of 77, which together with the clipping makes the square picture a circle. The clipping
    // is on the picture alone, so the 3.5 rim of the surrounding image stays visible.
    picture->layer().cornerRadius = 38.5;
    picture->setClipsToBounds(true);
    showPersonPicture(picture, objSeleteduser_);
    shadow->addSubview(picture);
    scrTransactionDetail_->addSubview(shadow);
    return cardWidth;
}

// Two columns beside the picture, which hangs between them. On a card 290 wide the date runs from
// 10 to 103 and the id from 187 to 280; the gap of 84 is the picture's width, so the two have to
// change together.
void PaymentHistoryDetailP2pViewController::designDateAndId(const P2pTransactionHistory& item, double cardWidth) {
    const ui::Font helvetica = look::plain(12);
    const std::string day = Utils::relativeDateStringForDate(item.strTransactiondetailtime, "dd.MM.yyyy-HH:mm", "dd.MM.yyyy");
    lblDate_ = Utils::createLable(ui::Rect{10, 10, cardWidth / 2 - 52, 20},
                                  platform::format("%@-%@", day, valueOrEmpty(item.strdateTime)), helvetica, ui::TextAlignment::Left, kDetailGrey);
    lblDate_->setAdjustsFontSizeToFitWidth(true);
    card_->addSubview(lblDate_);
    const std::string id = platform::format("ID: %@", valueOrEmpty(item.strTransactionId));
    const double idWidth = cardWidth / 2 - 52;
    // Measured with wrapping at the column's width. A height under 30 is used as it is and aligned
    // right; from 30 on the label is held at 30 and aligned left.
    const double idHeight = Utils::getSizeOftheString(id, helvetica, ui::Size{idWidth, 10000}).height;
    lblId_ = Utils::createLable(ui::Rect{cardWidth / 2 + 42, 10, idWidth, std::min(idHeight, 30.0)}, id, helvetica,
                                idHeight < 30 ? ui::TextAlignment::Right : ui::TextAlignment::Left, kDetailGrey);
    lblId_->setNumberOfLines(0);
    lblId_->setAdjustsFontSizeToFitWidth(true);
    card_->addSubview(lblId_);
}

double PaymentHistoryDetailP2pViewController::designNameBlock(const P2pUser& person, double cardWidth) {
    // Her name over his number; an unknown name leaves the number alone.
    const ui::Font nameFont = look::medium(18);
    // The picture ends 42 below the card's top, so the name starts 10 beneath it.
    const double y = 52;
    const std::string name = valueOrEmpty(person.strUserName);
    const std::string number = platform::format("+47 %@", valueOrEmpty(person.strMobileNumber));
    // Both cases show one line and return 75, against 105 for name and number. With an empty name
    // the number is grey and carries the name's tag; with "Unknown Contact" it is black and gets
    // no tag.
    if (name == "Unknown Contact" || name.empty()) {
        auto line = Utils::createLable(ui::Rect{10, y, cardWidth - 20, 20}, number, nameFont, ui::TextAlignment::Center,
                                       name.empty() ? kDetailGrey : ui::Color::black());
        if (name.empty()) line->setTag(kNameTag);
        card_->addSubview(line);
        return y + 20 + 3;
    }
    auto nameLine = Utils::createLable(ui::Rect{10, y, cardWidth - 20, 20}, name, nameFont, ui::TextAlignment::Center,
                                       ui::Color::black());
    nameLine->setTag(kNameTag);
    card_->addSubview(nameLine);
    auto numberLine = Utils::createLable(ui::Rect{10, y + 23, cardWidth - 20, 20}, number,
                                         look::light(12), ui::TextAlignment::Center, kDetailGrey);
    numberLine->setTag(kNumberTag);
    card_->addSubview(numberLine);
    return y + 23 + 20 + 10;
}

double PaymentHistoryDetailP2pViewController::designAmountAndFee(const P2pTransactionHistory& item, double cardWidth,
                                                                 double y) {
    const double areaWidth = cardWidth - 20;
    const auto [kroner, decimals] = amountParts(valueOrEmpty(item.strTransactionAmount));
    const ui::Font big = look::light(52);
    // The cap keeps room for "Kr" and the decimals. On a card 290 wide the area is 270 and the
    // number at most 210 wide: it then starts at 40, "Kr" at 15, and the decimals end at 290, the
    // card's edge.
    const double kronerWidth = std::min(ui::TextMeasure::singleLine(kroner, big).width, areaWidth - 60);
    // Only the whole kroner are centred; "Kr" and the decimals hang on either side and do not
    // shift them.
    const double kronerX = 10 + (areaWidth - kronerWidth) / 2;
    card_->addSubview(Utils::createLable(ui::Rect{kronerX - 25, y + 20, 25, 20}, "Kr", look::light(16),
                                         ui::TextAlignment::Right, ui::Color::black()));
    lblKroner_ = Utils::createLable(ui::Rect{kronerX, y, kronerWidth, 50}, kroner, big, ui::TextAlignment::Center, ui::Color::black());
    card_->addSubview(lblKroner_);
    lblDecimals_ = Utils::createLable(ui::Rect{kronerX + kronerWidth, y + 20, 40, 20}, "," + decimals,
                                      look::light(16), ui::TextAlignment::Left, ui::Color::black());
    card_->addSubview(lblDecimals_);
    y += 50;
    lblFee_ = Utils::createLable(ui::Rect{10, y, areaWidth, 18}, feeText(item.strTransactionFee), look::plain(12),
                                 ui::TextAlignment::Center, kDetailGrey);
    // Hiding the label does not close the gap: the returned y counts its 18 and the space of 20
    // below with or without a fee.
    lblFee_->setHidden(valueOrEmpty(item.strTransactionFee).empty());
    card_->addSubview(lblFee_);
    return y + 18 + 20;
}

double PaymentHistoryDetailP2pViewController::designMessage(const P2pTransactionHistory& item, double cardWidth,
                                                            double y) {
    const double areaWidth = cardWidth - 20;
    const ui::Font light = look::light(14);
    // Measured with the same font and width that the text view gets, plus 10 spare; changing one
    // without the other would make the height wrong for the text.
    const double messageHeight = Utils::getSizeOftheString(valueOrEmpty(item.strMessage), light, ui::Size{areaWidth, 10000}).height + 10;
    auto message = std::make_shared<ui::TextView>(ui::Rect{10, y, areaWidth, messageHeight});
    message->setText(valueOrEmpty(item.strMessage));
    message->setEditable(false);
    message->setSelectable(false);
    message->setUserInteractionEnabled(false);
    message->setBackgroundColor(ui::Color::clear());
    message->setTextAlignment(ui::TextAlignment::Center);
    message->setFont(light);
    card_->addSubview(message);
    return y + messageHeight;
}

// Draws a line one high and leaves y alone, so the callers add the 1 themselves.
void PaymentHistoryDetailP2pViewController::addSeparator(double y, double cardWidth) {
    auto line = std::make_shared<ui::View>(ui::Rect{13, y, cardWidth - 26, 1});
    line->setBackgroundColor(kLine);
    card_->addSubview(line);
}

// The icon is centred in a row of 50: 17 above, 16 high, 17 below. The title ends at 156, where
// the value labels of the status and account rows begin.
std::shared_ptr<ui::Label> PaymentHistoryDetailP2pViewController::addRowTitle(const char* iconName,
                                                                              const std::string& title, double y) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{15, y + 17, 16, 16});
    icon->setImage(ui::Image::named(iconName));
    card_->addSubview(icon);
    auto label = Utils::createLable(ui::Rect{36, y, 120, 50}, title, look::book(14), ui::TextAlignment::Left, kDetailGrey);
    card_->addSubview(label);
    return label;
}

double PaymentHistoryDetailP2pViewController::designStatusAndMeans(const P2pTransactionHistory& item,
                                                                   double cardWidth, double y) {
    const ui::Font book = look::book(14);
    // A line, and the status row.
    addSeparator(y, cardWidth);
    y += 1;
    addRowTitle("icnpaymentstatus", bridge::localized("PAYMENT_STATUS_TEXT"), y);
    lblStatus_ = Utils::createLable(ui::Rect{156, y + 5, cardWidth - 166, 40}, strStatus_, book, ui::TextAlignment::Right,
                                    statusColor_.value_or(kDetailGrey));
    lblStatus_->setNumberOfLines(0);
    lblStatus_->setAdjustsFontSizeToFitWidth(true);
    card_->addSubview(lblStatus_);
    y += 50;
    // A line, and the row of the card she paid with or the account credited.
    addSeparator(y, cardWidth);
    y += 1;
    // Only the exact text "Sent" selects the paying card; every other category, an empty one
    // included, shows the credited account.
    const bool sent = valueOrEmpty(item.strCategory) == "Sent";
    lblMeansLabel_ = addRowTitle("icncard", bridge::localized(sent ? "PAYMENT_CARD_TEXT" : "AMOUNT_CREDITED_TO_TEXT"), y);
    if (sent) {
        const std::string cardNumber = valueOrEmpty(item.strCardNumber);
        // The number's width is needed to place the logo to its left. On a card 290 wide a number
        // of 100 starts at 180, and a logo 30 by 20 stands at 145 to 175, 15 below the row's top.
        const double numberWidth = ui::TextMeasure::singleLine(cardNumber, look::book(16)).width;
        lblMeans_ = Utils::createLable(ui::Rect{cardWidth - 10 - numberWidth, y, numberWidth, 50}, cardNumber,
                                       look::book(16), ui::TextAlignment::Right, kCardTeal);
        card_->addSubview(lblMeans_);
        imgBrand_ = std::make_shared<ui::ImageView>(getCardType(item.strCardType));
        const auto logo = imgBrand_->image();
        // An unknown brand has no logo; its image view then gets a size of zero and the number
        // stands alone.
        const ui::Size size = logo ? logo->size() : ui::Size{0, 0};
        imgBrand_->setFrame(ui::Rect{cardWidth - 10 - numberWidth - 5 - size.width, y + (50 - size.height) / 2, size.width, size.height});
        card_->addSubview(imgBrand_);
    } else {
        lblMeans_ = Utils::createLable(ui::Rect{156, y, cardWidth - 166, 50}, accountNumberText(valueOrEmpty(item.strAccountNumber)), book,
                                       ui::TextAlignment::Right, kDetailGrey);
        card_->addSubview(lblMeans_);
    }
    return y + 50;
}

// Goes back one screen, not to the start, and does nothing outside a navigation controller.
void PaymentHistoryDetailP2pViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The loader shown here is hidden on both paths: by shareCapturedScreenshot when there is a
// picture, or directly when the capture gave none. A failed capture also empties the slot, so an
// earlier receipt's picture does not remain there.
void PaymentHistoryDetailP2pViewController::shareReceipt() {
    showLoader();
    capturedPicture() = Utils::captureScreen(*scrTransactionDetail_);
    if (capturedPicture()) {
        shareCapturedScreenshot(capturedPicture());
    } else {
        hideLoader();
    }
}

void PaymentHistoryDetailP2pViewController::shareCapturedScreenshot(const ui::ImagePtr& picture) {
    auto jpeg = picture ? platform::ImageCodec::encodeJpeg(picture->pixelWidth(), picture->pixelHeight(), picture->pixels(), 1.0)
                        : std::nullopt;
    // Comes before the check for a result, so the loader goes away even when encoding fails, and
    // before the share sheet is presented.
    hideLoader();
    // A picture that cannot be encoded has nothing to offer.
    if (!jpeg) return;
    auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<ui::ActivityItem>{{std::move(*jpeg), ""}});
    presentViewController(sheet, true);
}

}  // namespace kesto
