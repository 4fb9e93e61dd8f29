/*
 * Runs a conversation with one person: a header, the list of bubbles, an input bar and, in most
 * flows, a plus menu for starting a payment. The history comes in pages through
 * blTransactionHistory_, while sending, rejecting and opening a receipt go through
 * objSelectedUserBo_, which must be set before the view loads and is given this screen as its
 * callback just before each of those calls. What a tap was about is kept in selectedIndex_,
 * btnMessageDetail_ or messageInFlight_ until its answer arrives. The input bar follows the
 * keyboard and the length of the text, and the list is resized to end where the bar begins.
 */
#include "p2p/MessageViewController.h"

#include <algorithm>
#include <numbers>

#include "backend/p2p/P2pPaymentType.h"

#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "p2p/PersonPicture.h"
#include "p2p/PreviewViewController.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/Unicode.h"
#include "platform/WeakCallback.h"
#include "platform/Format.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

const ui::Color kGrey = ui::Color::rgb(88, 89, 91);
const ui::Color kDark = ui::Color::rgb(51, 51, 51);
const ui::Color kDisabledGrey = ui::Color::rgb(170, 170, 170);
// The 50-point picture with 10 points above and below it; the list starts at this height.
constexpr double kHeaderHeight = 70;
// What the bar has beyond its text box: a 44-point bar holds a 30-point box with 7 points above
// and below. updateFrameOfMessage adds it to the text's height.
constexpr double kInputMinHeight = 14;
// The box grows with its text while the text's height is below this.
constexpr double kMaxMessageContent = 80;
// How far the person's name starts in from its label's left edge.
constexpr double kNameIndent = 2;

// White space and line breaks count as nothing to send.
bool isBlank(const std::string& text) {
    // Empty text is blank too, since all_of holds for an empty range. Only these four characters
    // count, so a no-break space is treated as text.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

}  // namespace

// Takes down what outlives the screen: the history loader if it is still up, and the history's
// callback to this screen.
MessageViewController::~MessageViewController() {
    // She left the conversation before its messages came: their answer no
    // longer reaches the screen, so the loader it put up goes with it, or it
    // would stay over the screen she went back to.
    if (historyLoaderUp_) Utils::showActivityIndicator(false, bridge::localized("Loading..."));
    if (blTransactionHistory_) {
        blTransactionHistory_->removeAll();
        blTransactionHistory_->callBack.reset();
    }
}

// ---------------------------------------------------------------- lifecycle

void MessageViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    designScreen();
}

// Builds all the views in code from the size the root view has at load time. The order matters in
// places: setSendEnabled needs btnSendMessage_ to exist, and the status checks come last because
// they switch off controls made before them.
void MessageViewController::designScreen() {
    auto root = view();
    root->setBackgroundColor(ui::Color::whiteColor());
    const double width = root->frame().width();
    const double height = root->frame().height();
    const auto& person = *objSelectedUserBo_;

    // Title, back and plus buttons by where the flow started: a settlement
    // returns to its group, a payment begun right after the log-on to home,
    // and neither starts another payment from here.
    navigationItem().setTitle(bridge::localized("TRANSACTION_HISTORY_TITLE_TEXT"));
    const int origin = person.enumAplicationNavigation;
    customBackButton(bridge::localized(
        origin == P2pNavigation::settlement ? "PIVOT_SETTLEMENT_PAGE_HEADING_TEXT" : "HOME_SCREEN_TITLE"));
    // In the two excluded flows btnPlus_ stays null, which is why the status check below,
    // rotateBarButtonItem and disableButtons test it before use.
    if (origin != P2pNavigation::resumedAfterLogOn && origin != P2pNavigation::settlement) {
        auto container = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 40});
        btnPlus_ = std::make_shared<ui::Button>(ui::Rect{5, 5, 30, 30});
        btnPlus_->setExclusiveTouch(true);
        btnPlus_->setImage(ui::Image::named("plussbutton"), ui::ControlStateNormal);
        btnPlus_->setAccessibilityLabel("plus");
        btnPlus_->addTarget(sharedAs<BaseViewViewController>(), &BaseViewViewController::rightButtonClick,
                            ui::ControlEventTouchUpInside);
        container->addSubview(btnPlus_);
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(container));
    }

    // Header: picture, name, number.
    imgUser_ = std::make_shared<ui::ImageView>(ui::Rect{10, 10, 50, 50});
    // Half of the 50-point side: together with the clipping it turns the square picture into a
    // circle.
    imgUser_->layer().cornerRadius = 25;
    imgUser_->setClipsToBounds(true);
    showPersonPicture(imgUser_, objSelectedUserBo_);
    root->addSubview(imgUser_);
    const std::string name = person.strUserName.value_or("");
    // A person without a name gets a label of no height, and the number below moves up and takes
    // over the name's larger face. With a name the label spans 12 to 34 and the number starts at
    // 36; without one the number starts at 2.
    lblUserName_ = Utils::createLable(ui::Rect{70, 12, width - 80, name.empty() ? 0.0 : 22.0}, name,
                                      look::medium(18), ui::TextAlignment::Left, ui::Color::black());
    // The name starts a hair in, so that a first letter whose hook reaches
    // back (the J of "Jan") stays inside its label.
    ui::ParagraphStyle nameStart;
    nameStart.alignment = ui::TextAlignment::Left;
    nameStart.firstLineHeadIndent = kNameIndent;
    ui::TextAttributes nameAttributes;
    nameAttributes.paragraphStyle = nameStart;
    lblUserName_->setAttributedText(ui::AttributedString(name, nameAttributes));
    root->addSubview(lblUserName_);
    // The +47 is put in front of the stored number here, so a person without a number shows the
    // prefix alone.
    lblMobileNumber_ = Utils::createLable(
        ui::Rect{70, name.empty() ? 2.0 : 36.0, width - 80, 20}, platform::format("+47 %@", person.strMobileNumber.value_or("")),
        name.empty() ? look::medium(18) : look::light(14),
        ui::TextAlignment::Left, kGrey);
    root->addSubview(lblMobileNumber_);

    // Input bar.
    const double barHeight = 44;
    viewSendMessage_ = std::make_shared<ui::View>(ui::Rect{0, height - barHeight, width, barHeight});
    // The box and the button share the width with 8-point gaps. At a width of 320 the box runs
    // from 8 to 242 and the button from 250 to 312.
    textViwMessage_ = SZTextView::make(ui::Rect{8, 7, width - 86, 30});
    textViwMessage_->setPlaceholder(bridge::localized("ADD_MESSAGE_TEXT"));
    textViwMessage_->setTextAlignment(ui::TextAlignment::Center);
    textViwMessage_->setDelegate(sharedAs<ui::TextViewDelegate>());
    // The box grows and shrinks with the bar; the button keeps to its middle.
    textViwMessage_->setAutoresizingMask(ui::AutoresizingFlexibleHeight);
    btnSendMessage_ = std::make_shared<ui::Button>(ui::Rect{width - 70, 7, 62, 30});
    btnSendMessage_->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    btnSendMessage_->setTitle(bridge::localized("Send"), ui::ControlStateNormal);
    btnSendMessage_->addTarget(self(), &MessageViewController::btnMessageClick, ui::ControlEventTouchUpInside);
    // The box starts empty, so there is nothing to send yet; textViewDidChange switches the button
    // on with the first character.
    setSendEnabled(false);
    viewSendMessage_->addSubview(textViwMessage_);
    viewSendMessage_->addSubview(btnSendMessage_);
    root->addSubview(viewSendMessage_);

    // Bubbles.
    tblSendMesage_ = std::make_shared<ui::TableView>(ui::Rect{0, kHeaderHeight, width, height - kHeaderHeight - barHeight});
    tblSendMesage_->setBackgroundColor(ui::Color::whiteColor());
    tblSendMesage_->setSeparatorStyle(ui::TableViewCellSeparatorStyleNone);
    tblSendMesage_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblSendMesage_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblSendMesage_->setDelegate(sharedAs<ui::TableViewDelegate>());
    // The table keeps the recognizer and the screen keeps the table, so a strong pointer in the
    // tap handler would keep the screen alive for good.
    std::weak_ptr<MessageViewController> weak = self();
    tblSendMesage_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideKeyBoard();
    }));
    root->addSubview(tblSendMesage_);

    // A person who is blocked or deleted cannot be messaged; a deleted one can still be paid or asked.
    const std::string account = person.accountStatus.value_or("");
    const std::string profile = person.profileStatus.value_or("");
    // The plus button stays usable only with profile status "300"; an account status of "200" with
    // another profile status turns it off as well. Touches are cut for the whole bar and not just
    // the button, since text typed into the box would switch the button on again through
    // textViewDidChange.
    if (account == "200" || profile == "300") {
        if (btnPlus_) btnPlus_->setEnabled(profile == "300");
        setSendEnabled(false);
        viewSendMessage_->setUserInteractionEnabled(false);
    }
    // This case locks the bar alone and leaves the plus button as it was. A missing profile status
    // counts as different from "100" and so locks the bar, while a missing profile id does not
    // match "0" and passes.
    if (person.strProfileId.value_or("") == "0" && profile != "100") {
        viewSendMessage_->setUserInteractionEnabled(false);
        setSendEnabled(false);
    }
}

// Subscribes at each appearance, because viewDidDisappear, initiatePayment and
// navigateToMessageDetailScreen all drop the keyboard observer.
void MessageViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    observeKeyboard();
}

// Loads the history from its first window at each appearance, except the one after a receipt was
// asked for, where the bubbles and the scroll position are kept. The flag isFromTransactionInfo_
// is used up here, so the appearance after that loads again.
void MessageViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    if (!isFromTransactionInfo_) {
        showLoader();
        historyLoaderUp_ = true;
        checkMemoryForBL();
        blTransactionHistory_->setIntEndIndex(PeopleTransactionHistoryBL::kWindow);
        blTransactionHistory_->setIntStartIndex(0);
        getTransactionHistory();
        // Makes the next reloadTableView jump to the newest bubble instead of keeping the old
        // scroll position.
        isMessageLoadFirstTime_ = true;
    }
    isFromTransactionInfo_ = false;
}

void MessageViewController::viewDidDisappear(bool animated) {
    BaseViewViewController::viewDidDisappear(animated);
    removeKeyBoardNotification();
    // A menu open or sliding away when the conversation goes out of sight
    // (a payment begun from it covers it) goes at once: the conversation
    // comes back with the menu closed and its buttons taking touches.
    if (viewPopOver_) {
        // Once the menu is dropped, the end of its closing animation finds another viewPopOver_
        // and returns early, so the buttons it had locked must be given back here.
        removePopOver();
        disableButtons(false);
    }
}

void MessageViewController::observeKeyboard() {
    // Keeps a single observer if the screen is told twice that it will appear. Resetting the
    // observer also reopens this check for the next subscription.
    if (keyboardObserver_) return;
    keyboardObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardWillChangeFrameNotification,
        platform::whileAlive(self(), &MessageViewController::changekeyBoardforMessage));
}

void MessageViewController::removeKeyBoardNotification() { keyboardObserver_.reset(); }

// Moves the bar to sit on the keyboard, or on the bottom edge when no keyboard is visible or the
// note carries no frame. With a view 568 high, a 44-point bar and a 216-point keyboard, the bar
// goes to 308 and the list below the header becomes 238 high.
void MessageViewController::changekeyBoardforMessage(const platform::Notification& note) {
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    const double keyboard = end && ui::Keyboard::isVisible() ? end->height() : 0;
    auto bar = viewSendMessage_;
    const double height = view()->frame().height();
    std::weak_ptr<MessageViewController> weak = self();
    ui::View::animateWithDuration(0.3, 0, ui::AnimationOptionCurveLinear,
                                  [bar, keyboard, height, weak] {
                                      auto frame = bar->frame();
                                      bar->setFrame(ui::Rect{frame.x(), height - keyboard - frame.height(), frame.width(), frame.height()});
                                      if (auto self = weak.lock()) self->standTableOnInputBar();
                                  },
                                  nullptr);
    // The list has changed height, so its end is brought back into view above the bar.
    reloadScrollToBottomPositon(true);
}

// Lets go of the history and empties the table. Several methods check blTransactionHistory_ for
// null because of this, and checkMemoryForBL makes a new one when a request or a sent message
// needs it.
void MessageViewController::removeMemory() {
    BaseViewViewController::removeMemory();
    if (blTransactionHistory_) {
        blTransactionHistory_->removeAll();
        blTransactionHistory_->callBack.reset();
        blTransactionHistory_.reset();
    }
    if (tblSendMesage_) {
        tblSendMesage_->setDelegate({});
        tblSendMesage_->setDataSource({});
        // A removal changes the table's own list of subviews: walk a copy.
        const auto rows = tblSendMesage_->subviews();
        for (const auto& subview : rows) subview->removeFromSuperview();
    }
}

// ---------------------------------------------------------------- history

void MessageViewController::checkMemoryForBL() {
    // An existing history is kept with its loaded bubbles and window, so this can be called before
    // any use. The callback is set only when the history is made.
    if (blTransactionHistory_) return;
    blTransactionHistory_ = std::make_shared<PeopleTransactionHistoryBL>();
    blTransactionHistory_->callBack = sharedAs<PeopleTransactionHistoryBL_delegete>();
}

// Asks for the next page, both for the first load and when the customer pulls for older bubbles.
// The loader covers the screen only while there is nothing to show; with bubbles present the older
// ones arrive without it.
void MessageViewController::getTransactionHistory() {
    checkMemoryForBL();
    if (blTransactionHistory_->arrAllTransactionHistory().empty()) {
        showLoader();
        historyLoaderUp_ = true;
    }
    std::weak_ptr<MessageViewController> weak = self();
    blTransactionHistory_->callPaginationForTransactionHistory(
        *objSelectedUserBo_, [weak](const Answer& answer, int32_t code, int32_t tag) {
            if (auto screen = weak.lock()) {
                // Cleared before the answer is handled, so that the destructor does not later take
                // down a loader that belongs to another call. If the screen is already gone the
                // answer is dropped, and the destructor has hidden the loader.
                screen->historyLoaderUp_ = false;
                screen->checkWebservicewithResponce(answer, code, tag);
            }
        });
}

// Receives the answers that carry a service tag: a page of history redraws the list, and details
// open the receipt. The details tag is handled in sucessfulWebService too, which serves the calls
// made on the person object.
void MessageViewController::webserviceResponce(const Answer&, int32_t tag) {
    hideLoader();
    if (tag == ServiceTag::messagesByUser) reloadTableView();
    if (tag == ServiceTag::transactionDetails) navigateToMessageDetailScreen();
}

void MessageViewController::reloadTableView() {
    // Older bubbles arrive above: keep the bubbles that were shown where they were.
    const double before = tblSendMesage_->contentSize().height;
    const double offset = tblSendMesage_->contentOffset().y;
    tblSendMesage_->reloadData();
    // The new content's height is read at once: the reloaded rows are measured now.
    tblSendMesage_->layoutIfNeeded();
    // Only the first load that brings bubbles jumps to the newest one. An empty answer leaves the
    // flag set, so the jump is still made when a later load has something to show.
    if (blTransactionHistory_ && !blTransactionHistory_->arrAllTransactionHistory().empty() && isMessageLoadFirstTime_) {
        reloadScrollToBottomPositon(false);
        isMessageLoadFirstTime_ = false;
        return;
    }
    const double grown = tblSendMesage_->contentSize().height - before;
    // Content that grew from 1000 to 1600 points moves an offset of -40 to 560, so the same
    // bubbles stay under the finger. The lower bound of 0 covers content that has become shorter.
    tblSendMesage_->setContentOffset(ui::Point{0, std::max(0.0, offset + grown)});
}

// Puts the last bubble at the lower edge: content of 1200 in a list 454 high gives an offset of
// 746. Content shorter than the list would give a negative offset, and the bound of 0 keeps it at
// the top.
void MessageViewController::reloadScrollToBottomPositon(bool animated) {
    // The content's height and the list's frame are read at once: both are laid out now.
    tblSendMesage_->layoutIfNeeded();
    const double y = std::max(0.0, tblSendMesage_->contentSize().height - tblSendMesage_->frame().height());
    tblSendMesage_->setContentOffset(ui::Point{0, y}, animated);
}

void MessageViewController::reloadTransactionHistoryTable() {}

// Pulling the list down beyond kPullOffset asks for older bubbles. The first check is needed
// because the screen is also the delegate of the text box, which can scroll as well.
void MessageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != tblSendMesage_.get() || scrollView.contentOffset().y >= kPullOffset) return;
    // The pulled bubbles are added above, so reloadTableView has to keep the position and not jump
    // to the newest one, even if the first load never cleared the flag.
    isMessageLoadFirstTime_ = false;
    getTransactionHistory();
}

// ---------------------------------------------------------------- table

int MessageViewController::numberOfSectionsInTableView(ui::TableView&) {
    // Each group of the history is a section and its items are the rows, so a section and row pair
    // finds an item through itemAt. Without a history the table is empty.
    return blTransactionHistory_ ? static_cast<int>(blTransactionHistory_->arrAllTransactionHistory().size()) : 0;
}

int MessageViewController::numberOfRowsInSection(ui::TableView&, int section) {
    if (!blTransactionHistory_) return 0;
    const auto& groups = blTransactionHistory_->arrAllTransactionHistory();
    return section < static_cast<int>(groups.size()) ? static_cast<int>(groups[static_cast<size_t>(section)].items.size()) : 0;
}

BubblePerson MessageViewController::bubblePerson() const {
    // Filled by position, so the order must match the fields of BubblePerson.
    return {objSelectedUserBo_->strUserName, objSelectedUserBo_->strProfileId, objSelectedUserBo_->isQELAccount};
}

// Fills a reused or new cell for one item. The cell's buttons are connected once and find their
// row when tapped, by tag for the detail control and by position in the table for accept and
// reject, so a reused cell acts on the row it shows now.
std::shared_ptr<ui::TableViewCell> MessageViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<MessageCustomTableViewCell>(
        table.dequeueReusableCellWithIdentifier(MessageCustomTableViewCell::kReuseIdentifier));
    const bool fresh = !cell;
    if (fresh) cell = std::make_shared<MessageCustomTableViewCell>();
    auto item = blTransactionHistory_ ? blTransactionHistory_->itemAt(indexPath.section, indexPath.row) : nullptr;
    if (!item) return cell;
    // Without a customer profile the bubble is filled with the default values of BubbleCustomer.
    BubbleCustomer customer;
    if (auto profile = CustomerProfile::customerProfileShareInsatnce()) {
        customer.isBankIDAuthenticated = profile->isBankIDAuthenticated();
        customer.yearlyReceiveAmount = profile->yearlyReceiveAmount();
        customer.receiverbankIDAmountLimit = profile->receiverbankIDAmountLimit();
    }
    // Takes the message height from the same messageHeights_ as heightForRowAtIndexPath, so each
    // text is measured once and the bubble agrees with its row's height.
    cell->fill(*item, MessageCustomTableViewCell::messageHeight(item, messageHeights_), bubblePerson(), customer,
               table.frame().width(), indexPath.section, indexPath.row);
    // A reused cell still has its targets; adding them again would run the handlers several times
    // for one tap.
    if (fresh) {
        std::weak_ptr<MessageViewController> weak = self();
        // The button holds this handler, so a strong pointer to the button inside it would form a
        // cycle and neither would be freed.
        std::weak_ptr<MessageDetailButton> detail = cell->btnMessageDetail();
        cell->btnMessageDetail()->addTarget([weak, detail](ui::Control&) {
            auto screen = weak.lock();
            auto button = detail.lock();
            if (screen && button) screen->messageDetailClickTouchUpinsight(button);
        }, ui::ControlEventTouchUpInside);
        cell->btnAccept()->addTarget([weak](ui::Control& button) {
            if (auto screen = weak.lock()) screen->acceptButtonClicked(button);
        }, ui::ControlEventTouchUpInside);
        cell->btnReject()->addTarget([weak](ui::Control& button) {
            if (auto screen = weak.lock()) screen->rejectButtonClicked(button);
        }, ui::ControlEventTouchUpInside);
    }
    return cell;
}

// Adds the bubble's other parts to the measured message height; a place without an item takes no
// height.
std::optional<double> MessageViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    auto item = blTransactionHistory_ ? blTransactionHistory_->itemAt(indexPath.section, indexPath.row) : nullptr;
    if (!item) return 0.0;
    return ConversationBubble::rowHeight(*item, MessageCustomTableViewCell::messageHeight(item, messageHeights_));
}

// Draws the group's label in the middle of a thin line. The label's box is solid white and added
// after the line, so it hides the part behind the text: at a width of 320 the line runs from 10 to
// 310 and the box covers 110 to 210.
std::shared_ptr<ui::View> MessageViewController::viewForHeaderInSection(ui::TableView& table, int section) {
    const double width = table.frame().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 35});
    header->setBackgroundColor(ui::Color::white(1.0, 0.8));
    auto line = std::make_shared<ui::View>(ui::Rect{10, 17, width - 20, 1});
    line->setBackgroundColor(ui::Color::rgb(198, 198, 198));
    header->addSubview(line);
    const auto& groups = blTransactionHistory_->arrAllTransactionHistory();
    const std::string label = section < static_cast<int>(groups.size()) ? groups[static_cast<size_t>(section)].label : "";
    auto box = Utils::createLable(ui::Rect{(width - 100) / 2, 8, 100, 20}, label, look::light(12),
                                  ui::TextAlignment::Center, kGrey);
    box->setBackgroundColor(ui::Color::whiteColor());
    header->addSubview(box);
    return header;
}

// Brings a row into view and returns its bubble. The scroll is not animated, because the table has
// cells only for rows on view and the cell is wanted right away; the result is null when the table
// has no such cell there.
std::shared_ptr<MessageCustomTableViewCell> MessageViewController::bubbleAt(int section, int row) {
    const ui::IndexPath indexPath{section, row};
    tblSendMesage_->scrollToRowAtIndexPath(indexPath, ui::TableViewScrollPosition::Middle, false);
    // The bubble is read at once: the rows scrolled into view are laid out now.
    tblSendMesage_->layoutIfNeeded();
    return std::dynamic_pointer_cast<MessageCustomTableViewCell>(tblSendMesage_->cellForRowAtIndexPath(indexPath));
}

// ---------------------------------------------------------------- message

void MessageViewController::setSendEnabled(bool enabled) {
    // The colour is changed together with the state, because the title colour is set for the
    // normal state only.
    btnSendMessage_->setEnabled(enabled);
    btnSendMessage_->setTitleColor(enabled ? kDark : kDisabledGrey, ui::ControlStateNormal);
}

// Counts UTF-16 units, so an emoji can take two or more. The longest text that passes is one unit
// shorter than kMessageLimit.
bool MessageViewController::isValidMessageLengthWithTextView(const ui::TextView& textView) {
    if (platform::Unicode::utf16Length(textView.text()) < kMessageLimit) return true;
    AppDelegate::shared()->customAlert("", bridge::localized("MAX_LENGTH_OF_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"));
    return false;
}

// Sends the typed text to the person. The text stays in the box until sucessfulWebService reports
// that it went, so a failed send loses nothing.
void MessageViewController::btnMessageClick() {
    if (!isValidMessageLengthWithTextView(*textViwMessage_)) return;
    // Switched off before the blank check, so a second tap does not send the same text again and
    // blank text leaves the button off. The next character typed switches it on again.
    setSendEnabled(false);
    const std::string text = textViwMessage_->text();
    if (text.empty() || isBlank(text)) return;
    // The text and the callback are both set before the call, so that the answer finds them
    // whenever it comes.
    messageInFlight_ = text;
    becomeCallback();
    objSelectedUserBo_->sendMessageToUser(text);
    trackWebTrendEventsWithEventDescription("send_logg page", "New message", 11);
}

bool MessageViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range, const std::string& text) {
    (void)range;
    // Runs before the text changes and adds the length of the incoming text to what is there. A
    // paste that is too long is refused as a whole with an alert and is not cut to fit.
    if (platform::Unicode::utf16Length(textView.text()) + platform::Unicode::utf16Length(text) < kMessageLimit) return true;
    AppDelegate::shared()->customAlert("", bridge::localized("MAX_LENGTH_OF_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"));
    return false;
}

// White space alone switches the button on as well; btnMessageClick turns such text away. The bar
// is measured again after each change that leaves text in the box.
void MessageViewController::textViewDidChange(ui::TextView& textView) {
    const bool hasText = !textView.text().empty();
    setSendEnabled(hasText);
    if (hasText) updateFrameOfMessage(&textView);
}

// The centred layout is for the placeholder; typed text starts at the left. The placeholder comes
// back in hideKeyBoard and the centring in textViewDidEndEditing, the latter only if the box is
// empty.
bool MessageViewController::textViewShouldBeginEditing(ui::TextView&) {
    hideKeyBoard_ = false;
    textViwMessage_->setTextAlignment(ui::TextAlignment::Left);
    textViwMessage_->setPlaceholder(std::string());
    return true;
}

void MessageViewController::textViewDidEndEditing(ui::TextView& textView) {
    if (textView.text().empty()) textViwMessage_->setTextAlignment(ui::TextAlignment::Center);
}

void MessageViewController::updateFrameOfMessage(const ui::TextView* textView) {
    // The box's content counts one line at least (the measure the amount
    // screen and the group chat use), so an emptied box keeps a line's height;
    // from 80 points on the box keeps its height and its text scrolls.
    double height = kInputMinHeight;
    // Text 36 points high gives a bar of 50; text 120 points high is capped at 80 and gives 94.
    // Called without a text view, the bar is just the 14 points of margin.
    if (textView) height = std::min(Utils::contentHeightOfTextView(*textView), kMaxMessageContent) + kInputMinHeight;
    auto frame = viewSendMessage_->frame();
    // The lower edge is held, so the bar grows upwards and stays on the keyboard or on the bottom
    // of the screen, wherever it stands.
    const double bottom = frame.y() + frame.height();
    viewSendMessage_->setFrame(ui::Rect{frame.x(), bottom - height, frame.width(), height});
    standTableOnInputBar();
    if (textView) Utils::scrollToCaretLine(*textViwMessage_);
}

void MessageViewController::standTableOnInputBar() {
    // The bubbles end where the input bar begins, wherever the keyboard and
    // the message's lines put the bar: the bar never slides under the list.
    if (!tblSendMesage_ || !viewSendMessage_) return;
    auto table = tblSendMesage_->frame();
    tblSendMesage_->setFrame(
        ui::Rect{table.x(), table.y(), table.width(), std::max(0.0, viewSendMessage_->frame().y() - table.y())});
}

// Ends editing and puts the bar back on the bottom edge at once. It does not wait for the
// keyboard's note, because callers such as acceptButtonClicked go on to initiatePayment, which
// drops the keyboard observer.
void MessageViewController::hideKeyBoard() {
    hideKeyBoard_ = true;
    if (textViwMessage_ && textViwMessage_->isFirstResponder()) {
        textViwMessage_->resignFirstResponder();
        textViwMessage_->setPlaceholder(bridge::localized("ADD_MESSAGE_TEXT"));
    }
    if (viewSendMessage_) {
        auto frame = viewSendMessage_->frame();
        viewSendMessage_->setFrame(ui::Rect{frame.x(), view()->frame().height() - frame.height(), frame.width(), frame.height()});
        standTableOnInputBar();
    }
}

// ---------------------------------------------------------------- person answers

void MessageViewController::becomeCallback() {
    // The cast goes through SucessfulWebService to name the path to P2pUser_Delegate; a direct
    // cast would not compile if the class reached that base by more than one path.
    objSelectedUserBo_->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::SucessfulWebService>(self()));
}

// The person object is also handed to the amount and receipt screens, so this screen holds the
// callback only from a call to its successful answer.
void MessageViewController::clearCallback() { objSelectedUserBo_->callBackP2pUser.reset(); }

// Handles successful calls on the person object. A sent message is added to the list as a local
// item built from the text kept in messageInFlight_, without loading the history again.
void MessageViewController::sucessfulWebService(int32_t tag) {
    if (tag == ServiceTag::sendMessageToUser) {
        clearCallback();
        const std::string sent = messageInFlight_.value_or("");
        messageInFlight_.reset();
        auto item = std::make_shared<P2pTransactionHistory>();
        item->insertMessageForChatList(sent);
        // removeMemory may have dropped the history while the message was on its way.
        checkMemoryForBL();
        blTransactionHistory_->insertInputMessageToExistingArray(item);
        tblSendMesage_->reloadData();
        // What was typed while the message went stays in the box.
        if (textViwMessage_->text() == sent) {
            textViwMessage_->setText("");
            setSendEnabled(false);
            updateFrameOfMessage(textViwMessage_.get());
        } else {
            setSendEnabled(!textViwMessage_->text().empty());
        }
        reloadScrollToBottomPositon(true);
    } else if (tag == ServiceTag::transactionDetails) {
        clearCallback();
        hideLoader();
        navigateToMessageDetailScreen();
    }
}

void MessageViewController::rejectP2pTransactionSucessful() {
    clearCallback();
    hideLoader();
    // Draws the tapped row again from the history in hand; nothing is loaded anew.
    if (selectedIndex_) tblSendMesage_->reloadRowsAtIndexPaths({*selectedIndex_});
}

// Undoes what the failed call had set before the base class handles the error. No receipt opens
// after a failed details call, so the next appearance must load the history as usual.
void MessageViewController::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    if (tag == ServiceTag::sendMessageToUser) messageInFlight_.reset();
    if (tag == ServiceTag::transactionDetails) isFromTransactionInfo_ = false;
    BaseViewViewController::webServiceError(code, tag, message);
}

// ---------------------------------------------------------------- accept, reject, receipt

std::optional<ui::IndexPath> MessageViewController::rowUnder(const ui::View& control) {
    // Climbs from the button to the first cell around it and asks the table where that cell is
    // now, so the answer holds even after rows were added above. There is no result when the
    // button is in no cell.
    for (auto view = control.superview(); view; view = view->superview())
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view)) return tblSendMesage_->indexPathForCell(*cell);
    return std::nullopt;
}

// Starts paying a request. The payment type and the request itself travel to the amount screen on
// the person object, so both are set before initiatePayment, and a blocked profile stops with an
// alert before that screen opens.
void MessageViewController::acceptButtonClicked(const ui::View& button) {
    hideKeyBoard();
    selectedIndex_ = rowUnder(button);
    if (!selectedIndex_) return;
    auto item = blTransactionHistory_->itemAt(selectedIndex_->section, selectedIndex_->row);
    if (!item) return;
    objSelectedUserBo_->paymentType = P2pPaymentType::payRequest;
    objSelectedUserBo_->objP2pTransactionHistory = item;
    if (objSelectedUserBo_->checkProfileStatusBlock()) {
        AppDelegate::shared()->customAlert("", bridge::localized("FRAUD_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"));
        return;
    }
    initiatePayment();
    trackWebTrendEventsWithEventDescription("Homescreen", "Start payment", 11);
}

// Opens the amount screen over the conversation, in a navigation controller of its own. Callers
// must first set paymentType and set or clear objP2pTransactionHistory on the person.
void MessageViewController::initiatePayment() {
    removeKeyBoardNotification();
    auto amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    if (!amount) return;
    amount->setObjSeletedUser(objSelectedUserBo_);
    amount->setIsFromTransactionHistory(true);
    auto nav = ui::NavigationController::withRoot(amount);
    removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

void MessageViewController::rejectButtonClicked(const ui::View& button) {
    // Kept until the alert is answered: clickedButtonAtIndex goes to rejectMoneyRequest, which
    // reads the row from here.
    selectedIndex_ = rowUnder(button);
    if (!selectedIndex_) return;
    showAlert(bridge::localized("REJECT_MESSAGE_SCREEN_PAYMENT_REQUEST_TITLE"),
              bridge::localized("REJECT_MESSAGE_SCREEN_PAYMENT_REQUEST_SUBTITLE"), bridge::localized("YES_TEXT"),
              bridge::localized("NO_TEXT"), kRejectAlertTag);
}

void MessageViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Button 0 is the yes. Any other button on this alert ends here without a call, and alerts
    // with other tags go to the base class.
    if (alert.tag() == kRejectAlertTag) {
        if (buttonIndex == 0) rejectMoneyRequest();
        return;
    }
    BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
}

void MessageViewController::rejectMoneyRequest() {
    if (!selectedIndex_ || !blTransactionHistory_) return;
    // Looked up again rather than kept from the tap, since the history may have been dropped while
    // the alert was open. The loader shown next is taken down by rejectP2pTransactionSucessful.
    auto item = blTransactionHistory_->itemAt(selectedIndex_->section, selectedIndex_->row);
    if (!item) return;
    showLoader();
    objSelectedUserBo_->objP2pTransactionHistory = item;
    becomeCallback();
    objSelectedUserBo_->rejectP2pTransactionRquest();
}

void MessageViewController::messageDetailClickTouchUpinsight(const std::shared_ptr<MessageDetailButton>& button) {
    // The tag packs section and row into one number: 2000005 divided by 1000000 gives section 2,
    // with row 5 left over. This holds as long as a section has fewer than 1000000 rows.
    const int tag = button->tag();
    auto item = blTransactionHistory_
                    ? blTransactionHistory_->itemAt(tag / MessageCustomTableViewCell::kSectionTagFactor,
                                                    tag % MessageCustomTableViewCell::kSectionTagFactor)
                    : nullptr;
    if (!item) return;
    showLoader();
    hideKeyBoard();
    // Tells the next viewDidAppear that the customer is back from the receipt, so the list is not
    // loaded again. webServiceError clears it if the details do not come.
    isFromTransactionInfo_ = true;
    // Held until the details arrive, because navigateToMessageDetailScreen takes the status text
    // and colour from this button.
    btnMessageDetail_ = button;
    objSelectedUserBo_->objP2pTransactionHistory = item;
    becomeCallback();
    objSelectedUserBo_->getTransactionDetail();
}

// Opens the receipt once the details have come. The status line is taken from the tapped button,
// so the receipt shows the one its bubble carried; without a button it gets empty text and no
// colour.
void MessageViewController::navigateToMessageDetailScreen() {
    removeKeyBoardNotification();
    auto receipt = ui::Storyboard::storyboardWithName(kMainStoryboard)
                       ->instantiate<PaymentHistoryDetailP2pViewController>(kPaymentHistoryDetailP2pViewController);
    if (!receipt) return;
    receipt->setObjSeleteduser(objSelectedUserBo_);
    receipt->setStrStatus(btnMessageDetail_ ? btnMessageDetail_->statusTransfer : "");
    receipt->setStatusColor(btnMessageDetail_ ? btnMessageDetail_->statusTransferColor : std::nullopt);
    if (auto nav = navigationController()) nav->pushViewController(receipt, true);
}

// ---------------------------------------------------------------- plus menu

void MessageViewController::rotateBarButtonItem(bool open) {
    // An eighth of a turn makes the plus look like a cross while the menu is open. The animation
    // holds the button itself, so it does not depend on the screen staying alive.
    auto button = btnPlus_;
    if (!button) return;
    ui::View::animateWithDuration(0.4, 0, ui::AnimationOptionCurveLinear,
                                  [button, open] {
                                      button->setTransform(open ? ui::Transform::rotation(std::numbers::pi / 4)
                                                                : ui::Transform::identity());
                                  },
                                  nullptr);
}

// Opens the plus menu, or closes it when it is open. The menu is laid out at full size, moved up
// by its own height and slid down: in a view 568 high it travels from -568 to 0.
void MessageViewController::rightButtonClick() {
    hideKeyBoard();
    if (isSelectPopOver_) {
        isSelectPopOver_ = false;
        dismissPopover();
        return;
    }
    rotateBarButtonItem(true);
    // A menu still sliding away is removed first, so that two never lie over each other.
    removePopOver();
    const ui::Rect open = view()->bounds();
    viewPopOver_ = std::make_shared<QEL_MoneyTransferPopOver>(ui::Rect{0, 0, open.width(), open.height()});
    viewPopOver_->designPopOverScreen({bridge::localized("SEND_MONEY_TEXT"), bridge::localized("REQUEST_MONEY_TEXT")},
                                      {"sendarrow", "requestarrow"}, 110);
    viewPopOver_->setCallBackPopover(sharedAs<QEL_MoneyTransferPopOver_delegate>());
    viewPopOver_->setFrame(ui::Rect{0, -open.height(), open.width(), open.height()});
    view()->addSubview(viewPopOver_);
    // No touches on the list or the bar buttons until the menu has landed, so a second tap cannot
    // close it halfway.
    disableButtons(true);
    auto menu = viewPopOver_;
    std::weak_ptr<MessageViewController> weak = self();
    ui::View::animateWithDuration(0.3, [menu, open] { menu->setFrame(ui::Rect{0, 0, open.width(), open.height()}); },
                                  [weak, menu](bool) {
                                      if (auto screen = weak.lock()) screen->disableButtons(false);
                                      // The dark backdrop is set only after the slide, so it does
                                      // not travel down with the menu.
                                      menu->imgBackground()->setBackgroundColor(ui::Color::black());
                                      menu->imgBackground()->setAlpha(menu->lessIos8() ? 0.2 : 0.7);
                                  });
    isSelectPopOver_ = true;
}

void MessageViewController::tableViewDidselectIndexpath(int row) {
    // The rows follow the order of the titles given in rightButtonClick: 0 sends money, the other
    // asks for it.
    if (row == 0) {
        objSelectedUserBo_->paymentType = P2pPaymentType::sendMoney;
        trackWebTrendEventsWithEventDescription("MessageScreen", "Start payment", 11);
    } else {
        objSelectedUserBo_->paymentType = P2pPaymentType::requestMoney;
        // A person who cannot be asked leaves the menu open and starts nothing.
        if (!objSelectedUserBo_->checkUserStatus()) return;
    }
    // Drops a request left from an earlier accept, reject or receipt, so the new payment is not
    // tied to it. This has to come before initiatePayment hands the person on.
    objSelectedUserBo_->objP2pTransactionHistory.reset();
    initiatePayment();
    dismissPopover();
}

// Slides the menu up and out, and removes it when the animation ends. The list and the bar buttons
// stay locked until then.
void MessageViewController::dismissPopover() {
    rotateBarButtonItem(false);
    // Closed from the moment it starts to slide away; its rows take no more
    // touches on their way out.
    isSelectPopOver_ = false;
    auto menu = viewPopOver_;
    if (!menu) return;
    menu->setUserInteractionEnabled(false);
    menu->imgBackground()->setBackgroundColor(ui::Color::clear());
    const ui::Rect bounds = view()->bounds();
    disableButtons(true);
    std::weak_ptr<MessageViewController> weak = self();
    ui::View::animateWithDuration(0.3, [menu, bounds] { menu->setFrame(ui::Rect{0, -bounds.height(), bounds.width(), bounds.height()}); },
                                  [weak, menu](bool) {
                                      // Only the menu that was closing; a screen that dropped
                                      // it already has its buttons back.
                                      auto screen = weak.lock();
                                      if (!screen || screen->viewPopOver_ != menu) return;
                                      screen->removePopOver();
                                      screen->disableButtons(false);
                                  });
}

// Takes the menu away without animation and cuts its callback, so a late choice no longer reaches
// the screen. It can be called when there is no menu.
void MessageViewController::removePopOver() {
    if (viewPopOver_) {
        viewPopOver_->setCallBackPopover({});
        viewPopOver_->removeFromSuperview();
        viewPopOver_.reset();
    }
    isSelectPopOver_ = false;
}

// Locks or frees the plus button, the back button and the list together; the input bar is left
// alone. Calls are not counted, so one call with false undoes several with true.
void MessageViewController::disableButtons(bool disable) {
    if (btnPlus_) btnPlus_->setUserInteractionEnabled(!disable);
    if (auto left = navigationItem().leftBarButtonItem()) left->setEnabled(!disable);
    if (tblSendMesage_) tblSendMesage_->setUserInteractionEnabled(!disable);
}

void MessageViewController::BackButtonClickForHome() {
    // Leaves by the same origin value that chose the back button's title in designScreen, so the
    // title and the destination depend on one setting.
    dismissTransactionProcess(objSelectedUserBo_->enumAplicationNavigation, true);
}

}  // namespace kesto
