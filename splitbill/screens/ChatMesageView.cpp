/*
 * Shows the current group's chat as a table with one section per day, above a message bar that
 * rises with the keyboard and grows with its text. The table reads its rows straight from the
 * group's day buckets, so new messages appear once they are in the group and the table reloads.
 * Sending, loading history and hiding the keyboard are passed to callBackChart, which is held
 * weakly. designSelfView must run first, because the other methods work on the subviews it
 * creates. Bar height and keyBoardHeight_ together determine the table's height.
 */
#include "splitbill/screens/ChatMesageView.h"

#include <algorithm>

#include "foundation/Utils/Dates.h"
#include "platform/TextCompare.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"
#include "splitbill/screens/MessageCellTableViewCell.h"
#include "splitbill/screens/SplitBillLook.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

const ui::Color kActiveSend = ui::Color::rgb(71, 72, 73);

// Also true for the empty text.
bool blankOnly(const std::string& text) {
    std::string flat;
    for (char c : text)
        if (c != '\n' && c != '\r') flat += c;
    return platform::TextCompare::trimWhitespaceAndNewlines(flat).empty();
}

}  // namespace

// Returns a reference into the current group's own list, so use it at once and do not keep it: it
// is good only as long as the group keeps that list. The static empty list gives callers something
// to refer to when there is no group or no list.
const ChatDayBuckets& ChatMesageView::buckets() const {
    static const ChatDayBuckets none;
    auto group = GroupBO::groupShardInstance();
    return group && group->arrChatMessageList ? *group->arrChatMessageList : none;
}

void ChatMesageView::designSelfView() {
    isPaginationStart_ = false;
    objgroupBO_ = GroupBO::groupShardInstance();
    setBackgroundColor(ui::Color::rgb(249, 249, 249));
    const double width = frame().width();
    const double height = frame().height();
    tblChatMesage_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, height - kBarHeight});
    tblChatMesage_->setBackgroundColor(ui::Color::whiteColor());
    tblChatMesage_->setSeparatorStyle(ui::TableViewCellSeparatorStyleNone);
    tblChatMesage_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    // shared_from_this needs a shared_ptr that already owns this view, so designSelfView cannot be
    // called from a constructor.
    tblChatMesage_->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    tblChatMesage_->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    // The view owns the table and the button, and these own the handlers. A strong pointer in a
    // handler would close that circle and keep the view alive for good.
    std::weak_ptr<ChatMesageView> weak = std::static_pointer_cast<ChatMesageView>(shared_from_this());
    tblChatMesage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto panel = weak.lock()) panel->tapGestureClcik();
    }));
    addSubview(tblChatMesage_);

    viewMessage_ = std::make_shared<ui::View>(ui::Rect{0, height - kBarHeight, width, kBarHeight});
    viewMessage_->setBackgroundColor(ui::Color::rgb(242, 242, 242));
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0.5, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb(186, 186, 186));
    viewMessage_->addSubview(line);
    auto app = AppDelegate::shared();
    const double windowWidth = app ? app->windowWidth(width) : width;
    textViwMessage_ = SZTextView::make(ui::Rect{10, 7.5, windowWidth - 70, kBarHeight - 15});
    textViwMessage_->setBackgroundColor(ui::Color::whiteColor());
    textViwMessage_->layer().cornerRadius = 3;
    textViwMessage_->layer().borderWidth = 1;
    textViwMessage_->layer().borderColor = ui::Color::rgb(200, 200, 200);
    textViwMessage_->setFont(SplitBillLook::light(15));
    textViwMessage_->setPlaceholder(localized("ADD_MESSAGE_TEXT"));
    textViwMessage_->setPlaceholderTextColor(ui::Color::rgb(101, 102, 105));
    textViwMessage_->setTextAlignment(ui::TextAlignment::Center);
    textViwMessage_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
    viewMessage_->addSubview(textViwMessage_);
    btnSendMessage_ = std::make_shared<ui::Button>(ui::Rect{width - 60, 0, 60, kBarHeight});
    btnSendMessage_->setTitle(localized("SEND_TEXT"), ui::ControlStateNormal);
    btnSendMessage_->titleLabel()->setFont(SplitBillLook::medium(15));
    btnSendMessage_->setBackgroundColor(ui::Color::clear());
    btnSendMessage_->setExclusiveTouch(true);
    btnSendMessage_->addTarget(
        [weak](ui::Control&) {
            if (auto panel = weak.lock()) panel->btnMessageClick();
        },
        ui::ControlEventTouchUpInside);
    viewMessage_->addSubview(btnSendMessage_);
    // The box starts empty, so there is nothing to send until textViewDidChange reports text.
    setSendEnabled(false);
    addSubview(viewMessage_);
}

void ChatMesageView::setSendEnabled(bool enabled) {
    btnSendMessage_->setEnabled(enabled);
    btnSendMessage_->setTitleColor(enabled ? kActiveSend : ui::Color::gray(), ui::ControlStateNormal);
}

// The target is the last row of the last day: with three days, the last holding four messages,
// section 2 and row 3. An empty list or an empty last day has no such row, so nothing happens.
void ChatMesageView::scrollToNewest(bool animated) {
    const auto& days = buckets();
    if (days.empty() || days.back().messages.empty()) return;
    // The table must know the current row counts before it is sent to an index path taken from the
    // buckets.
    tblChatMesage_->reloadData();
    tblChatMesage_->scrollToRowAtIndexPath(
        {static_cast<int>(days.size() - 1), static_cast<int>(days.back().messages.size() - 1)},
        ui::TableViewScrollPosition::Top, animated);
}

void ChatMesageView::getAllMessageChatHistory() {
    tblChatMesage_->reloadData();
    // Once the reader has pulled for older messages, the table stays where it is; a jump to the
    // newest would take them away from the history just loaded.
    if (!isPaginationStart_) scrollToNewest(false);
}

void ChatMesageView::addMessageTogroupChat() {
    tblChatMesage_->reloadData();
    scrollToNewest(true);
}

void ChatMesageView::showLengthAlert() {
    if (auto app = AppDelegate::shared())
        app->customAlert("", localized("MAX_LENGTH_OF_MESSAGE"), localized("OK_BUTTON_TEXT"));
}

// The limit counts UTF-16 units, so an emoji outside the basic plane counts as two.
bool ChatMesageView::isValidMessageLength(const std::string& text) {
    if (platform::TextCompare::utf16Length(text) <= kMaxMessageLength) return true;
    showLengthAlert();
    return false;
}

// A text that is too long stays in the box after the alert, so it can be shortened. A blank text
// stays too, with the button disabled until the next change.
void ChatMesageView::btnMessageClick() {
    const std::string text = textViwMessage_->text();
    if (!isValidMessageLength(text)) return;
    setSendEnabled(false);
    if (blankOnly(text)) return;
    auto message = GroupChatBO::sentMessage(text);
    textViwMessage_->setText("");
    // Measured after the box is emptied, so a bar that had grown for a long message shrinks again.
    updateFrameOfMessage(*textViwMessage_);
    setSendEnabled(false);
    if (auto owner = callBackChart.lock()) owner->sendMessage(message);
}

void ChatMesageView::tapGestureClcik() {
    if (auto owner = callBackChart.lock()) {
        owner->hideKeyBoard(true);
        textViwMessage_->resignFirstResponder();
    }
}

// The height is kept because updateFrameOfMessage and changeframeForTableView need it while the
// keyboard is up. In a view 600 high with a keyboard of 250 and a bar of 50, the bar moves to y
// 300 and the table gets the 300 above it.
void ChatMesageView::changeSpiltbillchatView(double keyboardHeight) {
    keyBoardHeight_ = keyboardHeight;
    auto bar = viewMessage_->frame();
    bar.origin.y = frame().height() - keyboardHeight - bar.height();
    viewMessage_->setFrame(bar);
    changeframeForTableView();
}

// Expects the bar to have its new frame already. The height stops at zero when bar and keyboard
// together are taller than the view. Scrolling afterwards keeps the newest message in sight above
// the bar.
void ChatMesageView::changeframeForTableView() {
    tblChatMesage_->setFrame(
        {0, 0, tblChatMesage_->frame().width(),
         std::max(0.0, frame().height() - viewMessage_->frame().height() - keyBoardHeight_)});
    scrollToNewest(false);
}

// Puts the bar back at the bottom edge at the height it has reached, and gives the table the rest.
// The table is tested because removeMemory may have released it.
void ChatMesageView::gobackOriginalFrame() {
    keyBoardHeight_ = 0;
    setBackgroundColor(ui::Color::clear());
    auto bar = viewMessage_->frame();
    bar.origin.y = frame().height() - bar.height();
    viewMessage_->setFrame(bar);
    if (tblChatMesage_) tblChatMesage_->setFrame({0, 0, frame().width(), frame().height() - bar.height()});
    if (textViwMessage_->isFirstResponder()) {
        textViwMessage_->resignFirstResponder();
        // Beginning to edit cleared the placeholder, so it is set again here.
        textViwMessage_->setPlaceholder(localized("ADD_MESSAGE_TEXT"));
    }
}

double ChatMesageView::contentHeightOf(const ui::TextView& box) { return Utils::contentHeightOfTextView(box); }

void ChatMesageView::updateFrameOfMessage(ui::TextView& box) {
    const double content = contentHeightOf(box);
    // From 80 points on the bar keeps the height it reached and the box scrolls.
    if (content >= kMaxBoxContent) return;
    // The bar is 10 points taller than the content and the box 15 less than the bar, which leaves
    // 7.5 points above and below the box. A content height of 40 gives a bar of 50 and a box of
    // 35. The bar's lower edge stays on the keyboard, so it grows upwards.
    const double barHeight = content + 10;
    viewMessage_->setFrame({viewMessage_->frame().x(), frame().height() - keyBoardHeight_ - barHeight,
                            viewMessage_->frame().width(), barHeight});
    box.setFrame({box.frame().x(), 7.5, box.frame().width(), barHeight - 15});
    changeframeForTableView();
}

// The table is cut off from its data source and delegate before it is released, so it cannot call
// back into this view if something else still holds it. A second call finds no table and returns.
// Methods that reload or resize the table need it to exist, so they must not follow this one.
void ChatMesageView::removeMemory() {
    if (!tblChatMesage_) return;
    tblChatMesage_->setDataSource({});
    tblChatMesage_->setDelegate({});
    tblChatMesage_->removeFromSuperview();
    tblChatMesage_.reset();
}

int ChatMesageView::numberOfSectionsInTableView(ui::TableView&) { return static_cast<int>(buckets().size()); }

int ChatMesageView::numberOfRowsInSection(ui::TableView&, int section) {
    const auto& days = buckets();
    return section < static_cast<int>(days.size()) ? static_cast<int>(days[section].messages.size()) : 0;
}

// The 60 points leave room around the message text: a text height of 40 gives a row of 100. Below
// 15 the row takes 85, the height a new cell is made with. The path must lie within the buckets,
// as at() throws otherwise.
std::optional<double> ChatMesageView::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    const auto& message = buckets().at(static_cast<size_t>(path.section)).messages.at(static_cast<size_t>(path.row));
    static const std::string none;
    const double h = messageHeights_.of(message.get(), message->strMessagedetail ? *message->strMessagedetail : none);
    return h < 15 ? 85 : h + 60;
}

// A reused cell still carries the contents of an earlier row, so all three labels are set each
// time, with empty text for missing values, and the layout is fitted again to this message.
std::shared_ptr<ui::TableViewCell> ChatMesageView::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    const auto& message = buckets().at(static_cast<size_t>(path.section)).messages.at(static_cast<size_t>(path.row));
    auto cell = std::dynamic_pointer_cast<MessageCellTableViewCell>(table.dequeueReusableCellWithIdentifier("tableCellIndifier"));
    if (!cell) cell = MessageCellTableViewCell::make(table.frame().width(), 85);
    cell->lblSender->setText(message->strName.value_or(""));
    cell->lblMessage->setText(message->strMessagedetail.value_or(""));
    cell->lblTime->setText(message->messageDate ? BaseBO::convertDateToSting(*message->messageDate, "HH:mm").value_or("")
                                                : std::string());
    cell->changeFrameOfEachCellToFitWithMessage(*message, table.frame().width());
    return cell;
}

std::shared_ptr<ui::View> ChatMesageView::viewForHeaderInSection(ui::TableView& table, int section) {
    const std::string day = buckets().at(static_cast<size_t>(section)).day;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.frame().width(), 35});
    header->setBackgroundColor(ui::Color::whiteColor().withAlpha(0.8));
    const std::string text = day.empty() ? std::string() : Utils::relativeDateStringForDate(day, "yyyy-MM-dd", "dd.MM.yyyy");
    const double width = table.frame().width();
    // A thin line across the middle, and over it a white pill holding the day.
    auto line = std::make_shared<ui::View>(ui::Rect{0, 17, width, 1});
    line->setBackgroundColor(ui::Color::rgb(178, 179, 183));
    header->addSubview(line);
    // The pill and its label are both 30 points wider than the text, so the centred day has 15
    // points of white on either side. The pill is added after the line and covers it behind the
    // text.
    const double textWidth = Utils::getSizeOftheString(text, SplitBillLook::light(12), {width, 20}).width;
    auto pill = std::make_shared<ui::View>(ui::Rect{(width - (textWidth + 20)) / 2, 7.5, textWidth + 30, 20});
    pill->setBackgroundColor(ui::Color::whiteColor());
    pill->layer().cornerRadius = 10;
    header->addSubview(pill);
    auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, textWidth + 30, 20});
    label->setText(text);
    label->setFont(SplitBillLook::light(12));
    label->setTextColor(ui::Color::rgb(101, 102, 105));
    label->setTextAlignment(ui::TextAlignment::Center);
    pill->addSubview(label);
    return header;
}

void ChatMesageView::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    // Rows have no action of their own, so the selection is removed at once.
    table.deselectRowAtIndexPath(path, false);
}

// The offset turns negative when the table is pulled down beyond its top, and a pull must exceed
// kPagingPull to count. The flag is set even if no call follows, so getAllMessageChatHistory stops
// scrolling to the newest from then on. History is requested only while the group's
// serviceParserMessageStart is 1.
void ChatMesageView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (scrollView.contentOffset().y >= -kPagingPull) return;
    isPaginationStart_ = true;
    auto group = GroupBO::groupShardInstance();
    if (group && group->serviceParserMessageStart == 1)
        if (auto owner = callBackChart.lock()) owner->callWebservicefroMessageHistory();
}

// The centred placeholder gives way to left-aligned typing. textViewDidEndEditing centres the box
// again only if it was left empty.
bool ChatMesageView::textViewShouldBeginEditing(ui::TextView& textView) {
    if (auto owner = callBackChart.lock()) owner->hideKeyBoard(false);
    textView.setTextAlignment(ui::TextAlignment::Left);
    textViwMessage_->setPlaceholder(std::string());
    return true;
}

// Blanks alone also enable the button; btnMessageClick sorts them out with blankOnly.
void ChatMesageView::textViewDidChange(ui::TextView& textView) {
    setSendEnabled(!textView.text().empty());
    if (!textView.text().empty()) updateFrameOfMessage(textView);
}

void ChatMesageView::textViewDidEndEditing(ui::TextView& textView) {
    if (textView.text().empty()) textView.setTextAlignment(ui::TextAlignment::Center);
}

// Returning false leaves the text as it was. A deletion has an empty replacement, so it passes
// whenever the current text is within the limit.
bool ChatMesageView::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange, const std::string& replacement) {
    // Judged on the current length plus what is put in, as typed or pasted.
    if (platform::TextCompare::utf16Length(textView.text()) + platform::TextCompare::utf16Length(replacement) <=
        kMaxMessageLength)
        return true;
    showLengthAlert();
    return false;
}

}  // namespace kesto
