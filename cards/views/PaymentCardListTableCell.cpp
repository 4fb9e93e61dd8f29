/*
 * Builds two kinds of table row: a payment card that switches between a resting and an editing
 * layout, and an empty card inviting the user to add one. The card row creates its views in the
 * constructor, and updateCard later fills them from a card model, so one row can show different
 * cards in turn. editTableCell and resetframeofTableCell are opposite moves through the shared
 * helpers placeCard and setOverlayShown, while changeCardName and resetCardName swap the name
 * label and the name field. updateCard leaves both states alone, so a reused row stays in editing
 * until the matching reset method runs.
 */
#include "cards/views/PaymentCardListTableCell.h"

#include "cards/views/CardNumberMask.h"

#include "model/Look.h"
#include "shell/ShellBridges.h"

#include "model/CustomerProfile.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr double kCardX = 25;
constexpr double kEditingCardX = 50;
// The delete button is 40 wide: at -50 its right edge lies at -10, outside the row, and at 10 it
// spans 10 to 50, ending exactly where the card begins in editing.
constexpr double kDeleteHiddenX = -50;
constexpr double kDeleteShownX = 10;
constexpr double kAnimation = 0.3;

// The button starts transparent and stays so until setOverlayShown raises its alpha; the second
// picture appears once the button is marked selected.
std::shared_ptr<ui::Button> defaultButton(ui::Rect frame, const char* normal, const char* selected) {
    auto button = std::make_shared<ui::Button>(frame);
    button->setExclusiveTouch(true);
    button->setImage(ui::Image::named(normal), ui::ControlStateNormal);
    button->setImage(ui::Image::named(selected), ui::ControlStateSelected);
    button->setAlpha(0);
    return button;
}
}  // namespace

PaymentCardListTableCell::PaymentCardListTableCell(const std::string& reuseIdentifier, double tableWidth,
                                                   double cellHeight, bool isLastRow)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({{0, 0}, {tableWidth, cellHeight}});
    // Picture, blur and overlay all start from this one rectangle, which lets placeCard move them
    // by x alone. A 320 by 200 row gives a card of 270 by 180 at (25, 10).
    const ui::Rect cardFrame{{kCardX, 10}, {tableWidth - 50, cellHeight - 20}};
    imgCardBg_ = createImage(cardFrame);
    if (auto picture = ui::Image::named("AddedCardBG")) imgCardBg_->setImage(picture->resizable({34, 0, 0, 0}));
    contentView()->addSubview(imgCardBg_);

    // Logo, name, number and expiry are children of the card picture, so their coordinates are
    // relative to it and they travel along when placeCard shifts it.
    imgCardType_ = createImage({{13, 13}, {30, 30}});
    imgCardBg_->addSubview(imgCardType_);
    lblCardName_ = CreatAlableWithFrame({{50, 13}, {cardFrame.size.width - 60, 30}}, "", ui::TextAlignment::Left,
                                        ui::Color::black(), look::altMedium(15));
    imgCardBg_->addSubview(lblCardName_);
    txtCardName_ = std::make_shared<UITextFieldDiabledCP>(lblCardName_->frame());
    txtCardName_->setBackgroundColor(ui::Color::whiteColor());
    txtCardName_->layer().cornerRadius = 3;
    txtCardName_->setHidden(true);
    imgCardBg_->addSubview(txtCardName_);
    // The card picture carries its chip just below the middle at the left:
    // the number runs under the chip, the expiry under the number at the right.
    lblCardNumber_ = CreatAlableWithFrame({{13, cardFrame.size.height * 0.65}, {cardFrame.size.width - 26, 25}}, "",
                                          ui::TextAlignment::Left, ui::Color::black(),
                                          look::book(17));
    imgCardBg_->addSubview(lblCardNumber_);
    lblCardExpireDate_ = CreatAlableWithFrame(
        {{13, cardFrame.size.height - 28}, {cardFrame.size.width - 26, 20}}, "", ui::TextAlignment::Right,
        ui::Color::black(), look::book(14));
    imgCardBg_->addSubview(lblCardExpireDate_);

    // The order of adding matters: the blur comes after the card picture and before
    // imgSetDefault_, so it covers the card but not the caption and the buttons.
    visualEffectView_ = std::make_shared<ui::VisualEffectView>(ui::BlurEffectStyle::Light, cardFrame);
    visualEffectView_->layer().cornerRadius = 10;
    visualEffectView_->setClipsToBounds(true);
    visualEffectView_->setHidden(true);
    contentView()->addSubview(visualEffectView_);

    imgSetDefault_ = std::make_shared<ui::View>(cardFrame);
    imgSetDefault_->setHidden(true);
    lblSetDefault_ = CreatAlableWithFrame({{0, 15}, {cardFrame.size.width, 20}}, bridge::localized("Set as default"),
                                          ui::TextAlignment::Center, ui::Color::black(),
                                          look::book(14));
    lblSetDefault_->setAlpha(0);
    imgSetDefault_->addSubview(lblSetDefault_);
    const double row = 45;
    // Centres three buttons of 45 with two gaps of 30, together 195 wide. On a card 270 wide they
    // start at 37.5, 112.5 and 187.5.
    const double left = (cardFrame.size.width - (3 * row + 2 * 30)) / 2;
    const double y = lblSetDefault_->frame().maxY() + 15;
    btnP2PUserDefault_ = defaultButton({{left, y}, {row, row}}, "p2pDefault_normal", "p2pDefault_seleted");
    btnP2BUserDefault_ = defaultButton({{left + row + 30, y}, {row, row}}, "P2bDefault_Normal", "P2bDefault_Seleted");
    btnInstoreUserDefault_ = defaultButton({{left + 2 * (row + 30), y}, {row, row}}, "Instore_default_Normal",
                                           "Instore_default_Seleted");
    imgSetDefault_->addSubview(btnP2PUserDefault_);
    imgSetDefault_->addSubview(btnP2BUserDefault_);
    imgSetDefault_->addSubview(btnInstoreUserDefault_);
    contentView()->addSubview(imgSetDefault_);

    // The button belongs to contentView and not to the card, so it can slide in while the card
    // moves aside.
    btnDelete_ = std::make_shared<ui::Button>(ui::Rect{{kDeleteHiddenX, (cellHeight - 40) / 2}, {40, 40}});
    btnDelete_->setExclusiveTouch(true);
    btnDelete_->setImage(ui::Image::named("icondelete"), ui::ControlStateNormal);
    contentView()->addSubview(btnDelete_);

    if (isLastRow) {
        separator_ = createImage({{0, cellHeight - 1}, {tableWidth, 1}});
        separator_->setImage(ui::Image::named("Separator"));
        contentView()->addSubview(separator_);
    }
}

namespace {
constexpr double kNameGap = 12;
}  // namespace

// Without a card the row keeps what it showed before. Otherwise the logo has to be placed first,
// because the position of the name is worked out from its frame.
void PaymentCardListTableCell::updateCard(const std::shared_ptr<CardInfoBO>& card) {
    if (!card) return;
    // Masked like the payment-source rows, whatever its length.
    const std::string number = card->strCardNumber.value_or("");
    lblCardNumber_->setText(number.empty() ? "" : cards::maskedCardNumberForRow(number));
    // A missing month or year counts as empty but the slash stays: 12 and 2030 read "12/2030", 12
    // alone reads "12/".
    lblCardExpireDate_->setText(card->strExpMonth.value_or("") + "/" + card->strExpYear.value_or(""));
    auto logo = card->getCardTypeImage(card->strCardType);
    imgCardType_->setImage(logo);
    // Without a logo the frame keeps its earlier size, and the name is placed beside that.
    if (logo) imgCardType_->setFrame({{13, 13}, logo->size()});
    // The name stands clear of the logo and level with its middle, so the
    // brand's picture and its name read as two things side by side.
    const double nameX = imgCardType_->frame().maxX() + kNameGap;
    const auto nameFrame = lblCardName_->frame();
    const double nameY = imgCardType_->frame().midY() - nameFrame.size.height / 2;
    // With a logo of 40 by 24 at (13, 13) the name starts at x 65; its height of 30 around the
    // middle at 25 gives y 10, and on a card 270 wide it gets a width of 195.
    lblCardName_->setFrame({{nameX, nameY}, {imgCardBg_->frame().size.width - nameX - 10, nameFrame.size.height}});
    txtCardName_->setFrame(lblCardName_->frame());
    lblCardName_->setText(card->strCardType.value_or(""));
    txtCardName_->setText(card->strCardType.value_or(""));
    btnP2PUserDefault_->setSelected(card->isDefaultCard);
    // The colour is set for valid cards too, otherwise a row that showed an expired card would
    // keep its colour for the next one.
    const ui::Color color = card->isCardExpired ? expiredColor() : ui::Color::black();
    lblCardNumber_->setTextColor(color);
    lblCardExpireDate_->setTextColor(color);
}

// The three views are siblings in contentView, so each must be moved or the overlay would no
// longer lie on the card.
void PaymentCardListTableCell::placeCard(double x) {
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{imgCardBg_, imgSetDefault_, visualEffectView_}) {
        auto frame = view->frame();
        frame.origin.x = x;
        view->setFrame(frame);
    }
}

// Hidden flags and alphas must change together: caption and buttons start with alpha 0 inside a
// hidden container, so changing only one of the two would leave them invisible.
void PaymentCardListTableCell::setOverlayShown(bool shown) {
    visualEffectView_->setHidden(!shown);
    imgSetDefault_->setHidden(!shown);
    const double alpha = shown ? 1 : 0;
    btnP2PUserDefault_->setAlpha(alpha);
    btnP2BUserDefault_->setAlpha(alpha);
    btnInstoreUserDefault_->setAlpha(alpha);
    lblSetDefault_->setAlpha(alpha);
}

// The number of cards is read from the shared profile at the moment of the call. With fewer than
// two cards, card and delete button stay in place and only the overlay appears.
void PaymentCardListTableCell::editTableCell() {
    const bool canDelete = CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray().size() >= 2;
    // The block captures the local canDelete by reference, so it has to run before this method
    // returns.
    ui::View::animateWithDuration(kAnimation, [&] {
        if (canDelete) {
            auto frame = btnDelete_->frame();
            frame.origin.x = kDeleteShownX;
            btnDelete_->setFrame(frame);
            placeCard(kEditingCardX);
        }
        setOverlayShown(true);
    });
}

// Puts everything back without asking whether the delete button was shown, so it suits both forms
// of editing and a row at rest.
void PaymentCardListTableCell::resetframeofTableCell() {
    ui::View::animateWithDuration(kAnimation, [&] {
        auto frame = btnDelete_->frame();
        frame.origin.x = kDeleteHiddenX;
        btnDelete_->setFrame(frame);
        placeCard(kCardX);
        setOverlayShown(false);
    });
}

// updateCard gave the field the same frame and text as the label, so the name stays in place when
// the two are swapped.
void PaymentCardListTableCell::changeCardName() {
    ui::View::animateWithDuration(kAnimation, [&] {
        txtCardName_->setHidden(false);
        lblCardName_->setHidden(true);
    });
}

// The label shows the name last set through updateCard; text typed into the field is not carried
// over here.
void PaymentCardListTableCell::resetCardName() {
    ui::View::animateWithDuration(kAnimation, [&] {
        txtCardName_->setHidden(true);
        lblCardName_->setHidden(false);
    });
}

AddNewCardTableCell::AddNewCardTableCell(const std::string& reuseIdentifier, double tableWidth, double cellHeight,
                                         bool /*isLastRow*/)
    : BaseTableViewCell(reuseIdentifier) {
    setFrame({{0, 0}, {tableWidth, cellHeight}});
    imgCardBg_ = createImage({{25, 10}, {tableWidth - 50, cellHeight - 20}});
    imgCardBg_->setImage(ui::Image::named("addCard"));
    contentView()->addSubview(imgCardBg_);
    auto plus = ui::Image::named("plussbuttoncard");
    // The fallback size keeps the layout when the picture is missing: the plus then ends at y 70
    // and the text begins at 80.
    const ui::Size plusSize = plus ? plus->size() : ui::Size{40, 40};
    const double cardWidth = imgCardBg_->frame().size.width;
    auto plusView = createImage({{(cardWidth - plusSize.width) / 2, 30}, plusSize});
    plusView->setImage(plus);
    imgCardBg_->addSubview(plusView);
    imgCardBg_->addSubview(CreatAlableWithFrame({{0, plusView->frame().maxY() + 10}, {cardWidth, 20}},
                                                bridge::localized("add card"), ui::TextAlignment::Center,
                                                ui::Color::rgb(0, 150, 136),
                                                look::altLight(16)));
    auto separator = createImage({{0, cellHeight - 1}, {tableWidth, 1}});
    separator->setImage(ui::Image::named("Separator"));
    contentView()->addSubview(separator);
}

}  // namespace kesto
