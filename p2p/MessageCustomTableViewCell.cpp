/*
 * Draws one conversation item as a chat bubble with a head line, time, message and, for payments
 * and requests, a status line below it. A caller first measures the message with one of the
 * messageHeight overloads, then hands that height to fill, which derives the bubble's frame and
 * the places below the message from it. Cells are reused, so fill hides the optional views and
 * shows again what the item calls for. The preview variant swaps the message label for a text view
 * and keeps the rest of the layout.
 */
#include "p2p/MessageCustomTableViewCell.h"

#include "model/Look.h"
#include "model/P2pTransactionHistory.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

const ui::Color kDarkGrey = ui::Color::rgb(88, 89, 91);
constexpr double kBubbleWidth = 263;
// The bubble starts this far down the cell, so its lower edge lies at its height plus 2.
constexpr double kBubbleTop = 2;

std::shared_ptr<ui::Label> blackLabel(const ui::Font& font, ui::TextAlignment alignment) {
    return Utils::createLable(ui::Rect{}, "", font, alignment, ui::Color::black());
}

}  // namespace

// Builds the views and nests the bubble's parts, but leaves the content view alone: attachViews
// puts them there at the first fill. Most frames start empty because they depend on the item or
// the table's width.
MessageCustomTableViewCell::MessageCustomTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    lblSendMoney_ = blackLabel(look::book(12), ui::TextAlignment::Left);
    imgBackground_ = std::make_shared<ui::ImageView>(ui::Rect{});
    // The buttons are subviews of this image view, so it must accept touches for them to be
    // reached.
    imgBackground_->setUserInteractionEnabled(true);
    lblMessage_ = blackLabel(look::light(14), ui::TextAlignment::Left);
    lblMessage_->setNumberOfLines(0);
    lblMessage_->setAdjustsFontSizeToFitWidth(true);
    lblLocation_ = blackLabel(look::light(11), ui::TextAlignment::Left);
    imgLocation_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, {18, 18}});
    lblTime_ = blackLabel(look::book(12), ui::TextAlignment::Right);
    // Covers the bubble's head strip, 34 high, and fill never moves it. The message starts at 34,
    // so the two do not overlap.
    btnMessageDetail_ = std::make_shared<MessageDetailButton>(ui::Rect{{0, 0}, {kBubbleWidth, 34}});
    btnMessageDetail_->setExclusiveTouch(true);
    imgArrow_ = std::make_shared<ui::ImageView>(ui::Rect{});
    imgArrow_->setImage(ui::Image::named("chat_send"));
    imgtail_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, {8, 13}});
    imgtail_->setImage(ui::Image::named("chat_chevron"));
    btnBackgroundView_ = std::make_shared<ui::View>(ui::Rect{});
    btnAccept_ = std::make_shared<ui::Button>(ui::Rect{});
    btnAccept_->setImage(ui::Image::named(bridge::localized("CHAT_ACCEPT_IMAGE")), ui::ControlStateNormal);
    btnAccept_->setTitle(bridge::localized("ACCEPT_TEXT"), ui::ControlStateNormal);
    btnReject_ = std::make_shared<ui::Button>(ui::Rect{});
    btnReject_->setImage(ui::Image::named(bridge::localized("CHAT_REJECT_IMAGE")), ui::ControlStateNormal);
    btnReject_->setTitle(bridge::localized("REJECT_TEXT"), ui::ControlStateNormal);
    // The casts give the braced list a single element type, which auto needs here.
    for (const auto& view : {btnBackgroundView_, std::static_pointer_cast<ui::View>(btnAccept_),
                             std::static_pointer_cast<ui::View>(btnReject_)})
        view->setHidden(true);
    // Later subviews lie on top: the detail button comes last so that it takes taps over the head
    // line, the time and the tail.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             lblSendMoney_, lblMessage_, lblTime_, imgtail_, imgArrow_, btnBackgroundView_, btnAccept_, btnReject_,
             btnMessageDetail_})
        imgBackground_->addSubview(view);
    imgUserSend_ = std::make_shared<ui::ImageView>(ui::Rect{});
    imgUserSend_->layer().cornerRadius = 5;
}

void MessageCustomTableViewCell::showMessage(const std::string& text, ui::Rect frame, ui::Color ink) {
    lblMessage_->setFrame(frame);
    lblMessage_->setText(text);
    lblMessage_->setTextColor(ink);
}

// The label is out of the bubble in this cell, so the message has to go to the text view instead.
void PreviewCustomTableViewCell::showMessage(const std::string& text, ui::Rect frame, ui::Color ink) {
    txtMessage_->setFrame(frame);
    txtMessage_->setText(text);
    txtMessage_->setTextColor(ink);
}

// The base constructor has already put the label into the bubble, so it can be replaced here. The
// label's frame is still empty at this point; showMessage sets the real one for each item.
PreviewCustomTableViewCell::PreviewCustomTableViewCell() {
    // The text view takes the message label's place and look.
    const auto& label = lblMessage();
    txtMessage_ =
        createTextView(label->frame(), "", label->font(), label->textAlignment(), label->textColor());
    label->removeFromSuperview();
    imgBackground()->addSubview(txtMessage_);
    lblLocation()->setFont(look::medium(11));
}

std::shared_ptr<ui::TextView> PreviewCustomTableViewCell::createTextView(ui::Rect frame,
                                                                         const std::string& text,
                                                                         const ui::Font& font,
                                                                         ui::TextAlignment alignment,
                                                                         ui::Color color) {
    auto view = std::make_shared<ui::TextView>(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->setText(text);
    view->setFont(font);
    view->setTextAlignment(alignment);
    view->setTextColor(color);
    view->setEditable(false);
    return view;
}

// Called by every fill; the bubble's superview marks that the views are already in place, so later
// calls add nothing.
void MessageCustomTableViewCell::attachViews() {
    // Once the cell is shared: the content view belongs to the cell only from then on.
    if (imgBackground_->superview()) return;
    auto content = contentView();
    content->addSubview(imgBackground_);
    content->addSubview(imgLocation_);
    content->addSubview(lblLocation_);
}

// The wrapping width is the one fill gives the message, so a change to either must be made to
// both. The height of 10000 only leaves room for long texts.
Utils::TextHeights MessageCustomTableViewCell::measuringMessages() {
    return Utils::TextHeights(look::light(17), ui::Size{kMeasureWidth, 10000});
}

namespace {
// Returns a reference, so a missing message needs a string that outlives the call, hence the
// static one.
const std::string& messageText(const P2pTransactionHistory& item) {
    static const std::string none;
    return item.strMessage ? *item.strMessage : none;
}
}  // namespace

double MessageCustomTableViewCell::messageHeight(const P2pTransactionHistory& item) {
    return measuringMessages().of(messageText(item));
}

// Uses the caller's measurer, where the other overload makes a new one for each call; one measurer
// can thus serve many rows.
double MessageCustomTableViewCell::messageHeight(const std::shared_ptr<P2pTransactionHistory>& item,
                                                 Utils::TextHeights& heights) {
    return heights.of(item, messageText);
}

// Expects messageHeight to belong to this same item, since it is not measured again here. The
// bubble's height must be final, button strip included, before any frame is set from it.
void MessageCustomTableViewCell::fill(const P2pTransactionHistory& item, double messageHeight,
                                      const BubblePerson& person, const BubbleCustomer& customer, double tableWidth,
                                      int section, int row) {
    namespace bubble = ConversationBubble;
    attachViews();
    setBackgroundColor(ui::Color::clear());
    const double h = messageHeight;
    // A reused cell still shows what its last item needed, so all of these start hidden.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             imgArrow_, imgtail_, btnMessageDetail_, btnBackgroundView_, btnAccept_, btnReject_})
        view->setHidden(true);
    double height = bubble::bubbleHeight(h);
    const bool payment = item.strType.value_or("") == "200";
    if (bubble::hasTransaction(item)) {
        imgArrow_->setHidden(false);
        btnMessageDetail_->setHidden(!payment);
        imgtail_->setHidden(!payment);
    }
    imgLocation_->setHidden(true);
    lblLocation_->setHidden(true);
    // Packs section and row into one number, which stays unique only while row is below
    // kSectionTagFactor.
    btnMessageDetail_->setTag(row + section * kSectionTagFactor);
    if (bubble::isWaitingForCustomer(item)) {
        btnBackgroundView_->setHidden(false);
        btnAccept_->setHidden(false);
        btnReject_->setHidden(false);
        // Makes room for the accept and reject strip. A bubble of 100 becomes 140, and the strip
        // then runs from 99 to 140.
        height += 40;
    }

    const bool sent = bubble::isSent(item);
    const ui::Color ink = sent ? ui::Color::whiteColor() : kDarkGrey;
    // Sent bubbles stand at the right, received ones at the left. In a table 320 wide a sent
    // bubble runs from 43 to 306, leaving 14 free.
    const double left = sent ? tableWidth - 277 : 10;
    // Stretched below the head strip, so the strip keeps its shape however
    // high the message makes the bubble.
    if (auto bubble = ui::Image::named(sent ? "chat_combined_send" : "chat_combined"))
        imgBackground_->setImage(bubble->resizable({34, 0, 0, 0}));
    else
        imgBackground_->setImage(nullptr);
    imgBackground_->setFrame(ui::Rect{{left, kBubbleTop}, {kBubbleWidth, height}});
    imgtail_->setImage(ui::Image::named(sent ? "chat_chevron" : "icngreychevron"));
    imgArrow_->setFrame(ui::Rect{});
    for (const auto& text : {lblSendMoney_, lblTime_}) text->setTextColor(ink);

    lblSendMoney_->setFrame(ui::Rect{{12, 8}, {190, 20}});
    lblSendMoney_->setText(bubble::headLine(item, person));
    lblTime_->setFrame(ui::Rect{{kBubbleWidth - 72, 8}, {50, 20}});
    lblTime_->setText(item.strdateTime.value_or(""));
    imgtail_->setFrame(ui::Rect{{kBubbleWidth - 18, 12}, {8, 13}});
    // An empty or very short message still gets a box 20 high.
    showMessage(item.strMessage.value_or(""), ui::Rect{{12, 34}, {kMeasureWidth, std::max(h, 20.0)}}, ink);
    btnBackgroundView_->setFrame(ui::Rect{{12, height - 41}, {250, 41}});
    btnAccept_->setFrame(ui::Rect{{12, height - 41}, {125, 39}});
    btnReject_->setFrame(ui::Rect{{137, height - 41}, {125, 39}});

    status_ = bubble::status(item, person, customer);
    const std::string type = item.strType.value_or("");
    // Payments and requests always have their status line, empty where
    // their status tells nothing.
    if (type == "200" || type == "300") {
        lblLocation_->setHidden(false);
        imgLocation_->setHidden(false);
        lblLocation_->setText(status_.text);
        if (status_.color) lblLocation_->setTextColor(*status_.color);
        const double width = ui::TextMeasure::singleLine(status_.text, lblLocation_->font()).width;
        // Shifted right by 10 to offset most of half the 23 that the icon and its gap take on the
        // text's left. For a received item the centre is 10 + 131.5 + 10 = 151.5; a text 60 wide
        // then starts at 121.5 and the icon at 98.5.
        const double centre = left + kBubbleWidth / 2 + 10;
        // The status line lies in the content view, not in the bubble, so this counts from the
        // cell's top: 8 below the bubble's lower edge. The line ends at height + 30.
        const double top = height + 10;
        lblLocation_->setFrame(ui::Rect{{centre - width / 2, top}, {width, 20}});
        imgLocation_->setImage(ui::Image::named(status_.icon));
        imgLocation_->setFrame(ui::Rect{{centre - width / 2 - 5 - 18, top + 1}, {18, 18}});
    }
    // Set for every type, even where no status line shows, so a reused button does not keep the
    // last item's status.
    btnMessageDetail_->statusTransfer = status_.text;
    btnMessageDetail_->statusTransferColor = status_.color;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    contentView()->setBackgroundColor(ui::Color::whiteColor());
}

}  // namespace kesto
