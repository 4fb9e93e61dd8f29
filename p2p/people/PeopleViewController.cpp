/*
 * Runs a scrolling list of people with a search mode, swipe drawers on the rows and two ways out,
 * a payment entry and a conversation. viewDidLoad builds the views hidden; the people list is
 * created on first need, and its three callbacks end in showHideTableView, which picks between
 * table and empty view. Positions live in three constraint constants that reach the screen through
 * layoutList, so a changed constant needs that call after it. isSearchStart_ is the shared switch:
 * it sets the height of row 0, the text of the empty view, and whether scrolling may page or snap.
 * Both ways out close the drawer, drop the keyboard observer and finish in resetOperation, and
 * viewDidAppear subscribes again on return.
 */
#include "p2p/people/PeopleViewController.h"

#include "foundation/ValidationClass.h"
#include "p2p/ConversationScreen.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/PreviewViewController.h"
#include "p2p/people/SearchTableViewCell.h"
#include "p2p/people/TransactionListCustomCell.h"
#include "platform/Format.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/TextCompare.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/TabBarItemBadge.h"

namespace kesto {

namespace ui = platform::ui;
using platform::TextCompare::trimWhitespaceAndNewlines;
using platform::TextCompare::utf16Length;

namespace {

// Together with the top of 20 this places the table at 64 during a search: 44 for the bar plus 20
// above it.
constexpr double kSearchViewHeight = 44;
constexpr double kSearchViewTop = 20;
constexpr double kSearchAnimation = 0.3;
constexpr double kKeyboardAnimation = 0.4;
// Taken off the keyboard height when the table's bottom gap is set, so a keyboard of 260 leaves a
// gap of 196.
constexpr double kKeyboardBarAllowance = 64;

// The text is lowercased before the check, so upper and lower case letters are judged alike.
bool isNameText(const std::string& text) {
    return ValidationClass::validateName(platform::TextCompare::lowercased(text));
}

// Looks at single bytes and counts ASCII digits only. The bytes of a multi-byte UTF-8 character
// lie outside '0' to '9', so they cannot match by accident.
bool hasDigit(const std::string& text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

}  // namespace

PeopleViewController::~PeopleViewController() = default;

// ---- lifecycle

void PeopleViewController::viewDidLoad() {
    // The wiring below hands out shared and weak pointers to this controller, so it has to run
    // here, when a shared_ptr already owns it, and not in the constructor. The order matters too:
    // layoutList at the end touches both the table and the search view, so both must exist by
    // then.
    auto& presence = *ShellServices::shared().sessionPresence;
    presence.setLoggedOn(true);
    presence.armIdleLogout();
    BaseTabViewController::viewDidLoad();
    removeNavigationBarItem();
    addNigationBarItemForPeopleGroupAndPurchase();
    designScreen();

    auto root = view();
    const double width = root->frame().width();
    tblTransaction_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, root->frame().height()});
    tblTransaction_->setBackgroundColor(ui::Color::rgb(235, 235, 235));
    tblTransaction_->setTableFooterView(std::make_shared<ui::View>());
    tblTransaction_->setDataSource(sharedAs<PeopleViewController>());
    tblTransaction_->setDelegate(sharedAs<PeopleViewController>());
    // The table belongs to this controller and keeps the factories. A strong pointer captured in
    // them would close a ring of ownership, and neither side would be released.
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    tblTransaction_->registerCellFactory(
        SearchTableViewCell::kReuseIdentifier, [width](const std::string& identifier) {
            return SearchTableViewCell::make(identifier, width, kSearchRowHeight);
        });
    tblTransaction_->registerCellFactory(
        TransactionListCustomCell::kReuseIdentifier, [weakSelf, width](const std::string&) {
            // The cell height uses the same product as heightForRowAtIndexPath; change both
            // together, or the cell's contents no longer match the row.
            auto cell = TransactionListCustomCell::make(
                width, kPersonRowHeight * TransactionListCustomCell::heightRatio());
            if (auto self = weakSelf.lock()) {
                // Targets are attached once, when the cell is made, and stay while the cell is
                // reused for other people. That is why no person is captured here and the actions
                // look theirs up from the button's tag.
                cell->sendMoneybtn()->addTarget(self, &PeopleViewController::sendMoneyTouser,
                                                ui::ControlEventTouchUpInside);
                cell->requestMoneybtn()->addTarget(self, &PeopleViewController::requestMoney,
                                                   ui::ControlEventTouchUpInside);
                cell->acceptMoneyRequest()->addTarget(self, &PeopleViewController::acceptMoneyRequest,
                                                      ui::ControlEventTouchUpInside);
                cell->rejectMoneyRequest()->addTarget(self, &PeopleViewController::rejectMoneyRequest,
                                                      ui::ControlEventTouchUpInside);
                cell->addSwipeRecognizers(
                    [weakSelf](ui::GestureRecognizer& g) {
                        if (auto screen = weakSelf.lock()) screen->swipeLeft(g);
                    },
                    [weakSelf](ui::GestureRecognizer& g) {
                        if (auto screen = weakSelf.lock()) screen->swipeRight(g);
                    },
                    self->sharedAs<ui::GestureRecognizerDelegate>());
            }
            return cell;
        });
    root->addSubview(tblTransaction_);

    // The empty list: the icon and a two-line grey text.
    viewNorecordFound_ = std::make_shared<ui::View>(ui::Rect{0, kHeaderHeight, width, 160});
    noSearchIcon_ = std::make_shared<ui::ImageView>(ui::Rect{(width - 60) / 2, 20, 60, 60});
    noSearchIcon_->setImage(ui::Image::named("noPeopleIcon"));
    viewNorecordFound_->addSubview(noSearchIcon_);
    noSearchRecordFoundLable_ = std::make_shared<ui::Label>(ui::Rect{20, 90, width - 40, 50});
    noSearchRecordFoundLable_->setNumberOfLines(2);
    noSearchRecordFoundLable_->setTextAlignment(ui::TextAlignment::Center);
    noSearchRecordFoundLable_->setTextColor(ui::Color::gray());
    viewNorecordFound_->addSubview(noSearchRecordFoundLable_);
    root->addSubview(viewNorecordFound_);

    // The search view with its bar and Cancel button.
    viewSearchPeople_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kSearchViewHeight});
    viewSearchPeople_->setBackgroundColor(barTintColor());
    // Cancel takes 70 points, room enough for its title; the bar has the rest,
    // so the placeholder "Search name or mobile number" is drawn whole.
    constexpr double kCancelWidth = 70;
    userSearchBar_ = std::make_shared<UISearchBarDisabledCP>(ui::Rect{0, 0, width - kCancelWidth, kSearchViewHeight});
    userSearchBar_->setPlaceholder(bridge::localized("SEARCH_NAME_MOBILE_NUMBER_TEXT"));
    userSearchBar_->setDelegate(sharedAs<ui::SearchBarDelegate>());
    viewSearchPeople_->addSubview(userSearchBar_);
    btnCancel_ = std::make_shared<ui::Button>(ui::Rect{width - kCancelWidth, 0, kCancelWidth, kSearchViewHeight});
    btnCancel_->addTarget(sharedAs<PeopleViewController>(), &PeopleViewController::cancelSearchClick,
                          ui::ControlEventTouchUpInside);
    root->addSubview(viewSearchPeople_);

    // designSelfView: the texts of the empty list and of Cancel.
    noSearchRecordFoundLable_->setText(bridge::localized("SEND_SOMEONE_MONEY_TEXT_MAKE_THEM_HAPPY"));
    btnCancel_->setTitle(bridge::localized("CANCEL_BUTTON_TEXT"), ui::ControlStateNormal);
    btnCancel_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    viewSearchPeople_->addSubview(btnCancel_);

    // Starting state: no drawer open, and table, empty view and search view hidden. Neither the
    // table nor the empty text shows until showHideTableView has run, so the customer does not see
    // "no people" before an answer is there.
    isCellOpen_ = false;
    pathSelectRow_.reset();
    showUnreadCount(true);
    viewNorecordFound_->setHidden(true);
    viewSearchPeople_->setHidden(true);
    tblTransaction_->setHidden(true);
    layoutList();
}

// Clearing the search flag here lets viewDidAppear put the table back under the header.
void PeopleViewController::viewWillAppear(bool animated) {
    BaseTabViewController::viewWillAppear(animated);
    showUnreadCount(true);
    isSearchStart_ = false;
}

// Marks the session as logged on and arms the idle logout on each appearance, not just at load,
// then restores what leaving took away: the keyboard observer and the table's place below the
// header.
void PeopleViewController::viewDidAppear(bool animated) {
    BaseTabViewController::viewDidAppear(animated);
    auto& presence = *ShellServices::shared().sessionPresence;
    presence.setLoggedOn(true);
    presence.armIdleLogout();
    auto& center = platform::NotificationCenter::defaultCenter();
    // The tab bar answers by reloading the profile when it changed and then
    // asking this screen for the first page again.
    center.post(kLoadLoginInfoNotification);
    addKeyBoardNotifcation();
    tableViewBottom_->setConstant(0);
    userInfoViewInitialHeight_ = kHeaderHeight;
    // A search opened before this point has already set its own top of 64, which must not be
    // overwritten with the header's 133.
    if (!isSearchStart_) tableViewTop_->setConstant(userInfoViewInitialHeight_);
    layoutList();
}

void PeopleViewController::viewWillDisappear(bool animated) {
    BaseTabViewController::viewWillDisappear(animated);
    // Ends a running search before the screen goes, so its hidden navigation bar and pending
    // server call do not outlive the visit.
    checkTransactionSearchisProcessOrNot();
    showUnreadCount(false);
    dismissPopover();
    tableViewBottom_->setConstant(0);
    layoutList();
}

// Turns the three constants into frames. With a view 667 high, a top of 133 and a bottom gap of 0,
// the table gets 667 - 133 - 0 = 534; a gap larger than the room left gives height 0 instead of a
// negative one. Before viewDidLoad there is no table and the call does nothing.
void PeopleViewController::layoutList() {
    if (!tblTransaction_) return;
    const auto bounds = view()->frame();
    const double top = tableViewTop_->constant();
    tblTransaction_->setFrame(
        {0, top, bounds.width(), std::max(0.0, bounds.height() - top - tableViewBottom_->constant())});
    auto search = viewSearchPeople_->frame();
    search.origin.y = viewSeachPeopleTopConstraint_->constant();
    viewSearchPeople_->setFrame(search);
}

// Presenting from the tab bar controller lets the new screen cover the tabs as well; without a tab
// bar this screen presents by itself.
std::shared_ptr<ui::ViewController> PeopleViewController::presenter() {
    if (auto tabs = tabBarController()) return tabs;
    return shared_from_this();
}

// ---- list

void PeopleViewController::checkMemoryForPeopleBl() {
    if (objPeoplebl_) return;
    objPeoplebl_ = std::make_shared<PeopleListBL>();
    objPeoplebl_->callBackPeople = sharedAs<PeopleListBL_Delegate>();
}

void PeopleViewController::cancelAllwebservice() {
    if (!objPeoplebl_) return;
    // The callback block goes first, so nothing the cancelling sets off can come back through it.
    objPeoplebl_->setBlockWebserviceCallback(nullptr);
    objPeoplebl_->cancelAllOperation();
}

void PeopleViewController::dataRefreshInitiatedFromTabController() {
    // A payment started outside the app is on its way: the list stays as it is.
    if (*ShellServices::shared().waitingAnswer || *ShellServices::shared().waitingPayment) return;
    callWebserviceForLatestTransaction();
}

void PeopleViewController::callWebserviceForLatestTransaction() {
    checkMemoryForPeopleBl();
    objPeoplebl_->fetchLatestP2PTransaction();
}

void PeopleViewController::paginationLatestTransaction() {
    checkMemoryForPeopleBl();
    objPeoplebl_->fetchLatestTransactionByPagination();
}

// The first two callbacks pass false because filtered rows or hits are not a new first page: they
// must not move the scroll position or touch the badge.
void PeopleViewController::peopleSearchReload() { showHideTableView(false); }
void PeopleViewController::getTransactionSearchItem() { showHideTableView(false); }
void PeopleViewController::reloadLatestTransaction(bool isFirstPage) { showHideTableView(isFirstPage); }

// The one place that swaps table and empty view, so exactly one of them is visible afterwards. A
// missing list counts as empty. Only a first page is measured, scrolled past the search row and
// counted in the badge; later pages just reload, which leaves the customer where they were
// scrolling.
void PeopleViewController::showHideTableView(bool isFirstPage) {
    const bool hasPeople = objPeoplebl_ && !objPeoplebl_->arrAllRecentTransaction().empty();
    if (hasPeople) {
        tblTransaction_->reloadData();
        if (isFirstPage) {
            addContentSizeTotableView();
            auto tabs = tabBarController();
            // The badge is drawn as selected only while the first tab is the open one, since an
            // answer can arrive when the customer is on another tab.
            showUnreadCount(tabs && tabs->selectedIndex() == 0);
        }
        tblTransaction_->setHidden(false);
        viewNorecordFound_->setHidden(true);
        return;
    }
    tblTransaction_->setHidden(true);
    viewNorecordFound_->setHidden(false);
    // The same view serves two cases: a search without hits shows text alone, an empty list shows
    // the icon and the invitation to send money.
    noSearchIcon_->setHidden(isSearchStart_);
    noSearchRecordFoundLable_->setText(bridge::localized(
        isSearchStart_ ? "NO_RECORD_FOUND_TEXT" : "SEND_SOMEONE_MONEY_TEXT_MAKE_THEM_HAPPY"));
}

void PeopleViewController::addContentSizeTotableView() {
    // The content's height is read at once: the reloaded rows are measured now.
    tblTransaction_->layoutIfNeeded();
    const double height = tblTransaction_->frame().height();
    // A short list could not scroll far enough to hide the search row. With a table 534 high and
    // content of 300, the content is stretched to 574, which leaves exactly the 40 points of
    // scrolling that the search row needs.
    if (tblTransaction_->contentSize().height < height)
        tblTransaction_->setContentSize({tblTransaction_->contentSize().width, height + kSearchRowHeight});
    // Outside a search the search row starts hidden under the header.
    if (!isSearchStart_) hidePeopleSearchbar();
}

void PeopleViewController::hidePeopleSearchbar() {
    tblTransaction_->setContentOffset({0, kSearchRowHeight}, false);
}

// Does nothing without a tab bar item, and counts 0 before the people list exists. The argument
// picks the selected or unselected look of the badge, not whether it is shown.
void PeopleViewController::showUnreadCount(bool selected) {
    auto item = tabBarItem();
    if (!item) return;
    const long unread = objPeoplebl_ ? objPeoplebl_->intTotalUnreadCount() : 0;
    badgeBackground::showCustomBadgeCount(*item, platform::format("%ld", unread), selected);
}

void PeopleViewController::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    BaseViewViewController::webServiceError(code, tag, message);
}

// ---- search

void PeopleViewController::seachBtnClick() {
    // Must be set before row 0 is reloaded, because the row's height and hidden state are read
    // from it during the reload. Call this only outside a search: a second call would save the
    // search position of 20 as the value to return to.
    isSearchStart_ = true;
    tblTransaction_->reloadRowsAtIndexPaths({{0, 0}});
    // Kept for searchCancelClick, so it has to be read before the constant is overwritten below.
    viewSeachPeopleTopConstraintInitialValue_ = viewSeachPeopleTopConstraint_->constant();
    if (auto tabs = tabBarController())
        if (auto nav = tabs->navigationController()) nav->setNavigationBarHidden(true);
    viewSearchPeople_->setHidden(false);
    viewSeachPeopleTopConstraint_->setConstant(kSearchViewTop);
    tableViewTop_->setConstant(viewSearchPeople_->frame().height() + kSearchViewTop);
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    ui::View::animateWithDuration(
        kSearchAnimation, 0, 0,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->layoutList();
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (self->userImageBtn()) self->userImageBtn()->setHidden(true);
            self->isSearchStart_ = true;
            // The keyboard is asked for once the bar has arrived, so its own layout animation does
            // not run against this one.
            self->userSearchBar_->becomeFirstResponder();
        });
}

void PeopleViewController::cancelSearchClick() {
    // Cleared first because the reload at the end of the cancel reads it to give row 0 its height
    // back. It also makes a second checkTransactionSearchisProcessOrNot do nothing.
    isSearchStart_ = false;
    searchCancelClick();
}

// A search can be waiting in two places: in the timer, not yet sent, or at the back end, already
// sent. Both have to be stopped.
void PeopleViewController::stopPendingSearch() {
    timerSearchPeople_.reset();
    if (objPeoplebl_) objPeoplebl_->cancelServerSearch();
}

void PeopleViewController::searchCancelClick() {
    // Hits of a search the customer gave up must not land in the full list.
    stopPendingSearch();
    if (userImageBtn()) userImageBtn()->setHidden(false);
    viewSeachPeopleTopConstraint_->setConstant(viewSeachPeopleTopConstraintInitialValue_);
    if (auto tabs = tabBarController())
        if (auto nav = tabs->navigationController()) nav->setNavigationBarHidden(false);
    tableViewTop_->setConstant(userInfoViewInitialHeight_);
    tableViewBottom_->setConstant(0);
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    ui::View::animateWithDuration(
        kSearchAnimation, 0, 0,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->layoutList();
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            // The search view is hidden only after it has slid back, otherwise it would vanish at
            // the start of the animation. The empty filter text then brings the full list back.
            self->viewSearchPeople_->setHidden(true);
            self->userSearchBar_->resignFirstResponder();
            self->userSearchBar_->setText("");
            self->tblTransaction_->reloadData();
            if (self->objPeoplebl_) self->objPeoplebl_->locallySearchPeople("");
        });
}

void PeopleViewController::checkTransactionSearchisProcessOrNot() {
    if (isSearchStart_) cancelSearchClick();
}

bool PeopleViewController::acceptsSearchText(const std::string& candidate) {
    // Refuses a space as the first character only; spaces after other text go on to the checks
    // below.
    if (candidate == " ") return false;
    // Lengths are UTF-16 units, so an emoji counts as two. A name may have 30 units; other text
    // with a digit in it stops at 8, so a ninth character is refused. Name is tested first, and
    // text that is neither has no limit here.
    if (isNameText(candidate)) return utf16Length(candidate) <= kMaxNameLength;
    if (hasDigit(candidate)) return utf16Length(candidate) <= kMaxNumberLength;
    return true;
}

bool PeopleViewController::startsServerSearch(const std::string& text) {
    // Nothing but spaces leaves nothing to search for.
    if (trimWhitespaceAndNewlines(text).empty()) return false;
    // A name needs two units, a number exactly eight, so a half-typed number is filtered locally
    // but not sent. Lengths are taken from the text as typed; only the emptiness test above trims
    // it.
    if (isNameText(text)) return utf16Length(text) >= 2;
    return ValidationClass::validateMobileNumber(text) && utf16Length(text) == kMobileNumberLength;
}

bool PeopleViewController::shouldChangeTextInRange(ui::SearchBar& bar, ui::TextRange,
                                                   const std::string& text) {
    return acceptsSearchText(bar.text() + text);
}

void PeopleViewController::textDidChange(ui::SearchBar&, const std::string& text) {
    checkMemoryForPeopleBl();
    // The loaded people are filtered before the empty check, so clearing the field also brings the
    // full list back.
    objPeoplebl_->locallySearchPeople(trimWhitespaceAndNewlines(text));
    if (text.empty()) {
        stopPendingSearch();
        return;
    }
    if (startsServerSearch(text)) addtimerForSearchTransaction(text);
}

void PeopleViewController::addtimerForSearchTransaction(const std::string& text) {
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    // Storing the new timer in the handle replaces the one before it, which makes the pause start
    // again. Qualifying changes at 0 s and 0.6 s give one search at 2.1 s, with the second text,
    // because the text is captured by value.
    timerSearchPeople_ = platform::MainLoop::main().scheduleTimer(kSearchDelay, false, [weakSelf, text] {
        if (auto self = weakSelf.lock()) self->searchTranction(text);
    });
}

void PeopleViewController::searchTranction(const std::string& text) {
    timerSearchPeople_.reset();
    checkMemoryForPeopleBl();
    objPeoplebl_->searchTransacton(trimWhitespaceAndNewlines(text));
}

// ---- table

int PeopleViewController::numberOfRowsInSection(ui::TableView&, int) {
    // One more than the people shown, for the search row: three people make four rows, and no list
    // at all still makes one.
    return static_cast<int>(objPeoplebl_ ? objPeoplebl_->arrAllRecentTransaction().size() : 0) + 1;
}

std::shared_ptr<ui::TableViewCell> PeopleViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
    if (indexPath.row == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier(SearchTableViewCell::kReuseIdentifier, indexPath);
        cell->setHidden(isSearchStart_);
        return cell;
    }
    auto cell = std::static_pointer_cast<TransactionListCustomCell>(
        table.dequeueReusableCellWithIdentifier(TransactionListCustomCell::kReuseIdentifier, indexPath));
    const auto& shown = objPeoplebl_->arrAllRecentTransaction();
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    // The table may still ask for a row the list has just lost, for instance after it was cut to
    // ten. The cell then gets a null person instead of a read past the end.
    cell->updateTableCellvalue(index < shown.size() ? shown[index] : nullptr, indexPath);
    return cell;
}

std::optional<double> PeopleViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // During a search row 0 shrinks to nothing but is not removed, so person rows keep their
    // numbers and the row minus one rule holds in both modes.
    if (indexPath.row == 0) return isSearchStart_ ? 0 : kSearchRowHeight;
    return kPersonRowHeight * TransactionListCustomCell::heightRatio();
}

void PeopleViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    if (indexPath.row == 0) {
        if (!isSearchStart_) seachBtnClick();
        return;
    }
    if (!objPeoplebl_) return;
    const auto& shown = objPeoplebl_->arrAllRecentTransaction();
    const auto index = static_cast<std::size_t>(indexPath.row - 1);
    // The index is checked again because the list may have shrunk since the row was drawn.
    if (index < shown.size()) navigateTransactionHistory(shown[index]);
}

// Null when the table has no cell for that row.
std::shared_ptr<TransactionListCustomCell> PeopleViewController::personRow(std::size_t index) {
    return std::dynamic_pointer_cast<TransactionListCustomCell>(
        tblTransaction_->cellForRowAtIndexPath({0, static_cast<int>(index) + 1}));
}

void PeopleViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scrolling with an open drawer only closes it; paging and the flag below wait for the next
    // scroll event.
    if (isCellOpen_ && pathSelectRow_) {
        checkCellOpen();
        return;
    }
    if (isSearchStart_) return;
    const double offset = scrollView.contentOffset().y;
    // True once the search row is fully scrolled away, at 40 points. scrollViewDidEndDragging uses
    // it to leave such a list alone.
    isScrollMorethan21_ = offset >= kSearchRowHeight;
    // 40 is the resting position with the search row just hidden, so it must not count as a pull
    // for more.
    if (offset == kSearchRowHeight) return;
    // With content 900 high in a table of 534, the next page is asked for from offset 436 on,
    // since 436 + 534 = 900 + 70. Nothing is asked for once the list holds as many entries as the
    // total count.
    if (offset + scrollView.frame().height() < scrollView.contentSize().height + kPagingPull) return;
    if (!objPeoplebl_) return;
    if (static_cast<int>(objPeoplebl_->arrAllRecentTransaction().size()) < objPeoplebl_->totalMessageCount())
        paginationLatestTransaction();
}

void PeopleViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (isSearchStart_ || isScrollMorethan21_) return;
    const double offset = scrollView.contentOffset().y;
    // Never leaves the search row half visible: let go at 25 it slides away to 40, at 15 it comes
    // back to 0.
    scrollView.setContentOffset({0, offset >= kSnapThreshold ? kSearchRowHeight : 0}, true);
}

// ---- drawer

std::optional<ui::IndexPath> PeopleViewController::getIndexpathFromGesture(ui::GestureRecognizer& gesture) {
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(gesture.view());
    if (!cell || !objPeoplebl_) return std::nullopt;
    const auto indexPath = tblTransaction_->indexPathForCell(*cell);
    if (!indexPath || indexPath->row < 1) return std::nullopt;
    if (static_cast<std::size_t>(indexPath->row - 1) >= objPeoplebl_->arrAllRecentTransaction().size())
        return std::nullopt;
    return indexPath;
}

void PeopleViewController::swipeLeft(ui::GestureRecognizer& gesture) {
    // Only one drawer is open at a time. A swipe in either direction while one is open closes it
    // and opens nothing; the customer swipes again for the next.
    if (isCellOpen_) return checkCellOpen();
    const auto indexPath = getIndexpathFromGesture(gesture);
    if (!indexPath) return;
    const auto& person =
        objPeoplebl_->arrAllRecentTransaction()[static_cast<std::size_t>(indexPath->row - 1)];
    // A received request still waiting needs two steps of room, for accept and reject; other rows
    // need one, for the request button. Negative offsets move the row left, positive ones right.
    const bool waiting = TransactionListCustomCell::isWaitingReceivedRequest(*person);
    openDrawer(*indexPath, waiting ? -2 * TransactionListCustomCell::kDrawerStep
                                   : -TransactionListCustomCell::kDrawerStep);
}

void PeopleViewController::swipeRight(ui::GestureRecognizer& gesture) {
    if (isCellOpen_) return checkCellOpen();
    const auto indexPath = getIndexpathFromGesture(gesture);
    if (!indexPath) return;
    openDrawer(*indexPath, TransactionListCustomCell::kDrawerStep);
}

void PeopleViewController::openDrawer(ui::IndexPath indexPath, double offset) {
    // The path and the flag are set together here and cleared together in checkCellOpen; code that
    // changes one must change the other.
    pathSelectRow_ = indexPath;
    isCellOpen_ = true;
    if (auto cell = std::dynamic_pointer_cast<TransactionListCustomCell>(
            tblTransaction_->cellForRowAtIndexPath(indexPath)))
        cell->swipeCell(offset);
}

// Does nothing when no drawer is open, so the actions call it without asking first. The state is
// cleared even if the row has no cell any more, otherwise the next swipe would be spent on closing
// a drawer nobody sees.
void PeopleViewController::checkCellOpen() {
    if (!pathSelectRow_ || !isCellOpen_) return;
    if (auto cell = std::dynamic_pointer_cast<TransactionListCustomCell>(
            tblTransaction_->cellForRowAtIndexPath(*pathSelectRow_)))
        cell->swipeCell(0);
    isCellOpen_ = false;
    pathSelectRow_.reset();
}

std::shared_ptr<P2pUser> PeopleViewController::personForButton(const ui::Button& sender, int offset) const {
    if (!objPeoplebl_) return nullptr;
    // The tag is the row plus the offset; row 0 is the search row.
    const long index = static_cast<long>(sender.tag()) - offset - 1;
    const auto& shown = objPeoplebl_->arrAllRecentTransaction();
    if (index < 0 || static_cast<std::size_t>(index) >= shown.size()) return nullptr;
    return shown[static_cast<std::size_t>(index)];
}

void PeopleViewController::startPaymentFromDrawer(const ui::Button& sender, int tagOffset, int paymentType) {
    auto person = personForButton(sender, tagOffset);
    if (!person) return;
    // Has to be set before intiateProcessPayment, which reads it to decide whether the start of a
    // payment is tracked.
    person->paymentType = paymentType;
    intiateProcessPayment(person);
}

void PeopleViewController::sendMoneyTouser(ui::Button& sender) {
    startPaymentFromDrawer(sender, TransactionListCustomCell::kSendTagOffset, P2pPaymentType::sendMoney);
}

void PeopleViewController::requestMoney(ui::Button& sender) {
    auto person = personForButton(sender, TransactionListCustomCell::kRequestTagOffset);
    if (!person) return;
    // A request also depends on the other person's status, which is why this action does not use
    // startPaymentFromDrawer. If the check fails, the drawer closes and no screen opens.
    if (!person->checkUserStatus()) return checkCellOpen();
    person->paymentType = P2pPaymentType::requestMoney;
    intiateProcessPayment(person);
}

void PeopleViewController::acceptMoneyRequest(ui::Button& sender) {
    startPaymentFromDrawer(sender, TransactionListCustomCell::kAcceptTagOffset, P2pPaymentType::payRequest);
}

void PeopleViewController::rejectMoneyRequest(ui::Button& sender) {
    auto person = personForButton(sender, TransactionListCustomCell::kRejectTagOffset);
    if (!person) return;
    // The person is held while the question is open, because rejectTransaction gets no argument
    // and finds them here. Holding the pointer also keeps the person alive if the list is reloaded
    // in between.
    objRejectRequest_ = person;
    ShowAlertWithTitle(bridge::localized("REJECT_PAYMENT_REQUEST_TITLE"),
                       bridge::localized("REJECT_PAYMENT_REQUEST_SUBTITLE"), bridge::localized("YES_TEXT"),
                       bridge::localized("NO_TEXT"), true, kRejectAlertTag);
}

void PeopleViewController::rejectTransaction() { callWebserviceForRejectTransactionRequest(); }

void PeopleViewController::callWebserviceForRejectTransactionRequest() {
    if (!objRejectRequest_) return;
    showLoader();
    // The callback is set before the call, so the answer finds its way to
    // rejectP2pTransactionSucessful.
    objRejectRequest_->callBackP2pUser = sharedAs<P2pUser_Delegate>();
    objRejectRequest_->rejectP2pTransactionRquest();
}

void PeopleViewController::rejectP2pTransactionSucessful() {
    // The person marked the request rejected ("7"): the drawer now offers the
    // request button; the list is shown again without asking the back end.
    checkCellOpen();
    objRejectRequest_.reset();
    showHideTableView(false);
    hideLoader();
}

// ---- leaving for another screen

void PeopleViewController::intiateProcessPayment(const std::shared_ptr<P2pUser>& person) {
    // Closes the drawer before the profile check, so the row is back in place on both outcomes. A
    // blocked profile ends in a message, with nothing tracked and no screen opened.
    checkCellOpen();
    if (person->checkProfileStatusBlock()) {
        AppDelegate::shared()->customAlert("", bridge::localized("FRAUD_MESSAGE"),
                                           bridge::localized("OK_BUTTON_TEXT"));
        return;
    }
    if (isPayingKind(person->paymentType))
        trackWebTrendEventsWithEventDescription("Homescreen", "Start payment", 11);
    person->enumAplicationNavigation = P2pNavigation::peopleTab;
    auto amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    // Returning here leaves the keyboard observer in place, as the customer stays on this screen.
    if (!amount) return;
    amount->setObjSeletedUser(person);
    removeKeyBoardNotification();
    auto flow = ui::NavigationController::withRoot(amount);
    removeNavigationBarDefaultLine(flow);
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    presenter()->presentViewController(flow, true, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        // A search may have hidden the navigation bar. It is shown again, and the list cut, only
        // once the payment entry has been presented, so the customer does not watch the list
        // change.
        if (auto tabs = self->tabBarController())
            if (auto nav = tabs->navigationController()) nav->setNavigationBarHidden(false);
        self->resetOperation();
    });
}

void PeopleViewController::navigateTransactionHistory(const std::shared_ptr<P2pUser>& person) {
    checkCellOpen();
    person->enumAplicationNavigation = P2pNavigation::conversation;
    // Marks the conversation as read on this side at once, without waiting for a reload of the
    // list.
    person->intUnreadCount = 0;
    auto conversation = ui::Storyboard::storyboardWithName(kMainStoryboard)
                            ->instantiateViewControllerWithIdentifier(kMessageViewController);
    if (!conversation) return;
    if (auto screen = std::dynamic_pointer_cast<ConversationScreen>(conversation))
        screen->setObjSelectedUserBo(person);
    removeKeyBoardNotification();
    auto tabs = tabBarController();
    // Inside the tabs the conversation goes on the navigation controller around the tab bar;
    // without tabs the screen's own one is used.
    auto nav = tabs ? tabs->navigationController() : navigationController();
    if (nav) nav->pushViewController(conversation, true);
    // Kept last: the person passed in may be a reference to an entry of the list, which this call
    // can cut, so it must not be read afterwards.
    resetOperation();
}

// Brings the tab to a quiet state: loader off, running calls cancelled, list cut to ten, observer
// gone. Of 35 people the first ten stay; a list of ten or fewer is neither cut nor redrawn.
void PeopleViewController::resetOperation() {
    hideLoader();
    if (userImageBtn()) userImageBtn()->setHidden(false);
    cancelAllwebservice();
    if (objPeoplebl_ && objPeoplebl_->arrAllRecentTransaction().size() > kRowsKeptWhenLeaving) {
        // The page window moves back with the cut, so a page loaded before
        // the next full reload continues right after the rows kept.
        objPeoplebl_->keepFirstPeople(kRowsKeptWhenLeaving);
        showHideTableView(false);
    }
    removeKeyBoardNotification();
}

// ---- keyboard

void PeopleViewController::addKeyBoardNotifcation() {
    // One subscription at most. viewDidAppear runs on each return, and a second observer would
    // handle a keyboard change twice.
    if (keyboardObserver_) return;
    keyboardObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardWillChangeFrameNotification,
        platform::whileAlive(sharedAs<PeopleViewController>(), &PeopleViewController::keyboardDidChangeFrameNotification));
}

void PeopleViewController::removeKeyBoardNotification() { keyboardObserver_.reset(); }

void PeopleViewController::keyboardDidChangeFrameNotification(const platform::Notification& note) {
    const auto end = ui::Keyboard::frameFromUserInfo(note.userInfo.get(), ui::kKeyboardFrameEndUserInfoKey);
    const double screenBottom = ui::Screen::mainBounds().height();
    // A keyboard that is leaving reports an end frame starting at the screen's bottom edge. On a
    // screen 667 high, a start at 407 counts as shown and 667 as hidden, which sets the gap back
    // to 0. A missing frame also counts as hidden.
    const bool onScreen = end && end->y() < screenBottom;
    tableViewBottom_->setConstant(onScreen ? end->height() - kKeyboardBarAllowance : 0);
    std::weak_ptr<PeopleViewController> weakSelf = sharedAs<PeopleViewController>();
    ui::View::animateWithDuration(kKeyboardAnimation, [weakSelf] {
        if (auto self = weakSelf.lock()) self->layoutList();
    });
}

}  // namespace kesto
