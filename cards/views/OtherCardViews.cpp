/*
 * Builds a card picker with its rows, and a separate text entry row for card details.
 * designTableView fills the picker: it takes the card list, sizes the box by the number of cards
 * and makes the picker the table's data source and delegate; the row methods then read the stored
 * list. Taps are passed on through callBackSelectCard_, and closing the picker is left to that
 * receiver. The picker's frame must be set before designTableView runs, because the dimming, the
 * dismiss area and the box are measured from it.
 */
#include "cards/views/OtherCardViews.h"

#include <algorithm>

#include "model/Look.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/HeaderViewCustomView.h"

#include "model/CustomerProfile.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace kesto {

namespace ui = platform::ui;

// ---------------------------------------------------------------- card row of the picker

CardInfoTablCell::CardInfoTablCell(const std::string& reuseIdentifier, double width, double height)
    : BaseTableViewCell(reuseIdentifier), height_(height) {
    setFrame({{0, 0}, {width, height}});
    // Only a placeholder without size; updateCardInfo sets the real frame once the brand picture
    // is known.
    imgCard_ = createImage({{8, height / 2}, {0, 0}});
    contentView()->addSubview(imgCard_);
    lblCardNumber_ = CreatAlableWithFrame({{8, 0}, {width - 50, height}}, "", ui::TextAlignment::Left,
                                          ui::Color::black(), look::book(15));
    contentView()->addSubview(lblCardNumber_);
    auto tick = ui::Image::named("icn_tick");
    const ui::Size tickSize = tick ? tick->size() : ui::Size{20, 20};
    imgCheckMark_ = createImage({{width - tickSize.width - 10, (height - tickSize.height) / 2}, tickSize});
    imgCheckMark_->setImage(tick);
    // Hidden until updateCardInfo finds that this row's card is the selected one.
    imgCheckMark_->setHidden(true);
    contentView()->addSubview(imgCheckMark_);
}

void CardInfoTablCell::updateCardInfo(const std::shared_ptr<CardInfoBO>& card,
                                      const std::shared_ptr<CardInfoBO>& seletedCard) {
    // Without a card the row stays as it was; a new one has no text and no tick.
    if (!card) return;
    auto brand = card->getCardSmallTypeImage(card->strCardType);
    const ui::Size size = brand ? brand->size() : ui::Size{0, 0};
    imgCard_->setImage(brand);
    imgCard_->setFrame({{8, (height_ - size.height) / 2}, size});
    auto frame = lblCardNumber_->frame();
    // The logo's width depends on the brand, so the text start is worked out anew: a logo 30 wide
    // ends at 38 and the text begins at 43, and with no logo it begins at 13.
    frame.origin.x = imgCard_->frame().maxX() + 5;
    lblCardNumber_->setFrame(frame);
    lblCardNumber_->setText(card->strCardType.value_or("") + " " + card->strLast4CardNumber.value_or(""));
    // Two missing ids would compare equal, so the card's own id is checked first; otherwise a card
    // without an id would be ticked whenever the selected card has none either.
    imgCheckMark_->setHidden(!(seletedCard && card->strCardId && card->strCardId == seletedCard->strCardId));
}

// ---------------------------------------------------------------- picker

void SelectPaymentSourceCard_Popover::designTableView(const std::shared_ptr<CardInfoBO>& seletedCard) {
    objSeletedCardUser_ = seletedCard;
    // Fetched before the layout, since the height of the box depends on the number of cards.
    arrCardList_ = CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray();
    const ui::Rect whole{{0, 0}, frame().size};
    auto dimming = std::make_shared<ui::View>(whole);
    dimming->setBackgroundColor(ui::Color::black());
    dimming->setAlpha(0.6);
    addSubview(dimming);
    // Added after the dimming and before the box, so it lies over the first and under the second:
    // taps beside the box dismiss, taps on it do not.
    dismissArea_ = std::make_shared<ui::Button>(whole);
    dismissArea_->setBackgroundColor(ui::Color::clear());
    // The picker must already be owned by a shared_ptr here, so this method cannot be called from
    // its constructor.
    auto self = std::static_pointer_cast<SelectPaymentSourceCard_Popover>(shared_from_this());
    dismissArea_->addTarget(self, &SelectPaymentSourceCard_Popover::dismissButton, ui::ControlEventTouchUpInside);
    addSubview(dismissArea_);

    const double boxHeight = kRowHeight * static_cast<double>(arrCardList_.size()) + 40;
    // The box rests 15 above the bottom unless that would put its top above 30. In a view 600 high
    // a box of 240 starts at 345, while one of 580 would start at 5 and is held at 30.
    const double top = std::max(30.0, whole.size.height - 15 - boxHeight);
    box_ = std::make_shared<ui::View>(ui::Rect{{15, top}, {whole.size.width - 30, boxHeight}});
    box_->setBackgroundColor(ui::Color::whiteColor());
    box_->layer().cornerRadius = 5;
    box_->setClipsToBounds(true);
    box_->addSubview(kesto::CreatAlableWithFrame({{0, 0}, {box_->frame().size.width, 40}},
                                                 bridge::localized("SELECTPAYMENTCARD_TEXT"),
                                                 ui::TextAlignment::Center, ui::Color::black(),
                                                 look::altLight(15)));
    tblCardList_ = std::make_shared<ui::TableView>(
        ui::Rect{{0, 40}, {box_->frame().size.width, box_->frame().size.height - 40}});
    tblCardList_->setBackgroundColor(ui::Color::clear());
    tblCardList_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblCardList_->setDataSource(self);
    tblCardList_->setDelegate(self);
    box_->addSubview(tblCardList_);
    addSubview(box_);
}

void SelectPaymentSourceCard_Popover::dismissButton() {
    // The receiver is held weakly, so the picker does not keep it alive; once it is gone, a tap
    // does nothing.
    if (auto delegate = callBackSelectCard_.lock()) delegate->disMissCardInfoView();
}

std::shared_ptr<ui::TableViewCell> SelectPaymentSourceCard_Popover::cellForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::IndexPath indexPath) {
    // A new cell is made on each call and none is reused, so no picture or tick is left over from
    // another card.
    auto cell = std::make_shared<CardInfoTablCell>("tableCellIndifier", table.frame().size.width, kRowHeight);
    cell->setBackgroundColor(ui::Color::clear());
    // An index outside the list makes at() throw, a negative one too because the cast turns it
    // into a huge value. The selection method below returns quietly instead.
    cell->updateCardInfo(arrCardList_.at(static_cast<size_t>(indexPath.row)), objSeletedCardUser_);
    return cell;
}

void SelectPaymentSourceCard_Popover::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    // Comes before the checks, so the highlight is cleared even when the tap leads to nothing.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(arrCardList_.size())) return;
    if (auto delegate = callBackSelectCard_.lock()) delegate->selectCardDetail(arrCardList_[indexPath.row]);
}

// ---------------------------------------------------------------- number entry row

CardDetailsTableViewCell::CardDetailsTableViewCell(const std::string& reuseIdentifier, ui::Rect frame,
                                                   const std::string& fieldName, const std::string& /*cardType*/)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    setFrame(frame);
    // Only the exact text "Number" counts; any other field name gets the CVC picture and tag 2 in
    // place of tag 1.
    const bool isNumber = fieldName == "Number";
    const double height = frame.size.height;
    lblFieldName_ = kesto::CreatAlableWithFrame({{frame.origin.x + 20, 0}, {80, height}}, fieldName,
                                                ui::TextAlignment::Left, ui::Color::black(),
                                                look::book(14));
    contentView()->addSubview(lblFieldName_);
    auto picture = ui::Image::named(isNumber ? "CardTypeImage_VISA.png" : "CVC_Image.png");
    const ui::Size size = picture ? picture->size() : ui::Size{30, 20};
    imageView_ = std::make_shared<ui::ImageView>(
        ui::Rect{{frame.size.width - size.width - 10, (height - size.height) / 2}, size});
    imageView_->setImage(picture);
    contentView()->addSubview(imageView_);
    const double fieldX = lblFieldName_->frame().maxX() + 5;
    // Fills the space between label and picture with 5 free on either side. In a row at x 0 and
    // 320 wide with the fallback size of 30, the label ends at 100 and the picture starts at 280,
    // so the field spans 105 to 275.
    txtFieldNumber_ = std::make_shared<ui::TextField>(
        ui::Rect{{fieldX, 0}, {imageView_->frame().origin.x - 5 - fieldX, height}});
    txtFieldNumber_->setTextAlignment(static_cast<int>(ui::TextAlignment::Right));
    txtFieldNumber_->setFont(look::altLight(14));
    txtFieldNumber_->setPlaceholder("Enter Number");
    txtFieldNumber_->setAutocorrectionType(1);  // off
    txtFieldNumber_->setTextContentType(ui::TextContentType::CardNumber);
    txtFieldNumber_->setTag(isNumber ? 1 : 2);
    contentView()->addSubview(txtFieldNumber_);
}

}  // namespace kesto
