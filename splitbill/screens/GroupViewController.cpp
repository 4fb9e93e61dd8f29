/*
 * Runs a paged list of groups, with a badge on its tab and a notice for when the list is empty.
 * The list object is made on first use, and each request attaches this screen to it as the
 * receiver. Loading starts from the tab controller or from a pull past the end of the table;
 * getGroupListWithModifiedData then brings the badge and the visible view up to date. Opening a
 * group cuts the list back, detaches the receiver and cancels what is running before the message
 * screen is pushed.
 */
#include "splitbill/screens/GroupViewController.h"

#include "model/Look.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellUtilities.h"
#include "shell/TabBarItemBadge.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/GroupTableViewCell.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitBillMessageViewController.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

void GroupViewController::viewDidLoad() {
    BaseTabViewController::viewDidLoad();
    auto root = view();
    const auto bounds = root->frame();
    const double top = 70;
    groupListTable_ = std::make_shared<ui::TableView>(ui::Rect{0, top, bounds.width(), bounds.height() - top});
    groupListTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
    groupListTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
    groupListTable_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    root->addSubview(groupListTable_);
    // The notice has the same frame as the table, and checkGroupListPresentorNot shows one or the
    // other. It starts hidden, so until the first result the table is seen without rows.
    noGroupFound_ = std::make_shared<ui::View>(ui::Rect{0, top, bounds.width(), bounds.height() - top});
    noGroupFoundLable_ = std::make_shared<ui::Label>(ui::Rect{20, 60, bounds.width() - 40, 40});
    noGroupFoundLable_->setText(localized("NO_GROUP_YET_TEXT"));
    noGroupFoundLable_->setFont(look::book(16));
    noGroupFoundLable_->setTextColor(ui::Color::rgb(197, 197, 197));
    noGroupFoundLable_->setTextAlignment(ui::TextAlignment::Center);
    noGroupFoundLable_->setNumberOfLines(0);
    noGroupFound_->addSubview(noGroupFoundLable_);
    noGroupFound_->setHidden(true);
    root->addSubview(noGroupFound_);
}

// The group opened last is dropped from the shared state whenever the list comes back. The badge
// takes the list's own total if that is not zero; otherwise, also when the list exists with a
// total of zero, it takes the count kept by the application object, or no value if there is none.
void GroupViewController::viewWillAppear(bool animated) {
    BaseTabViewController::viewWillAppear(animated);
    GroupBO().removeMessageandSettlement();
    GroupBO().removeShareInstanceBO();
    if (objAllGroup_ && objAllGroup_->intTotalUnreadCount != 0) {
        showUnreadCount(true);
    } else if (auto item = tabBarItem()) {
        auto app = AppDelegate::shared();
        auto bmo = app ? app->applicationBMO() : nullptr;
        badgeBackground::showCustomBadgeCount(*item, bmo ? bmo->groupUnreadCount() : std::nullopt, true);
    }
}

// Redraws the badge in its unselected form, since the tab is about to lose the selection.
void GroupViewController::viewWillDisappear(bool animated) {
    BaseTabViewController::viewWillDisappear(animated);
    showUnreadCount(false);
    dismissPopover();
}

void GroupViewController::viewDidAppear(bool animated) {
    BaseTabViewController::viewDidAppear(animated);
    platform::NotificationCenter::defaultCenter().post(kLoadLoginInfoNotification);
    addNigationBarItemForPeopleGroupAndPurchase();
}

void GroupViewController::dataRefreshInitiatedFromTabController() { callWebseriveForUpdateGroup(); }

// Without a list the count is passed as "0", not as a missing value, which differs from the
// fallback in viewWillAppear.
void GroupViewController::showUnreadCount(bool selected) {
    auto item = tabBarItem();
    if (!item) return;
    const long unread = objAllGroup_ ? objAllGroup_->intTotalUnreadCount : 0;
    badgeBackground::showCustomBadgeCount(*item, std::to_string(unread), selected);
}

// Must run before every request. The receiver is set again each time, not only on creation,
// because cancelAllConnection takes it away; without this, a reload after visiting a group would
// not report back here.
void GroupViewController::checkMemoryforGroupList() {
    if (!objAllGroup_) objAllGroup_ = std::make_shared<AllGroupListBO>();
    objAllGroup_->callBackgroup = sharedAs<AllGroupListBO_Delegate>();
}

void GroupViewController::callWebseriveForUpdateGroup() {
    checkMemoryforGroupList();
    objAllGroup_->retriveAllGroupList();
}

void GroupViewController::callWebserviceGroupPagination() {
    checkMemoryforGroupList();
    objAllGroup_->retriveGroupListByPagination();
}

// A result may arrive while another tab is in front, so the selected look is decided from the tab
// index now. Without a tab controller the badge is drawn unselected.
void GroupViewController::getGroupListWithModifiedData(bool firstPage) {
    auto tabs = tabBarController();
    showUnreadCount(tabs && tabs->selectedIndex() == 1);
    checkGroupListPresentorNot(firstPage);
}

void GroupViewController::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    BaseViewViewController::webServiceError(code, tag, message);
}

// An empty list hides the table and returns without a reload.
void GroupViewController::checkGroupListPresentorNot(bool firstPage) {
    const bool any = objAllGroup_ && !objAllGroup_->arrListOfGroup.empty();
    noGroupFound_->setHidden(any);
    groupListTable_->setHidden(!any);
    if (!any) return;
    groupListTable_->reloadData();
    // Only a first page jumps to the top; a further page keeps the scroll position, so the user
    // can read on from where the list ended.
    if (firstPage) groupListTable_->setContentOffset({0, 0});
}

// The table may ask before any request has made the list, hence the zero. This also keeps
// cellForRowAtIndexPath, which uses the list unchecked, from being asked for a row.
int GroupViewController::numberOfRowsInSection(ui::TableView&, int) {
    return objAllGroup_ ? static_cast<int>(objAllGroup_->arrListOfGroup.size()) : 0;
}

std::optional<double> GroupViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return SplitBillLook::ratio() * kRowHeight;
}

std::shared_ptr<ui::TableViewCell> GroupViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                             ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(table.dequeueReusableCellWithIdentifier("GroupTableViewCell"));
    // The height must be the one heightForRowAtIndexPath returns, because make centres everything
    // in the row on it.
    if (!cell) cell = GroupTableViewCell::make(SplitBillLook::ratio() * kRowHeight);
    cell->updateGroupInfo(*objAllGroup_->arrListOfGroup.at(static_cast<size_t>(path.row)));
    return cell;
}

void GroupViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    if (!objAllGroup_ || static_cast<size_t>(path.row) >= objAllGroup_->arrListOfGroup.size()) return;
    navigateGroupDetailPage(objAllGroup_->arrListOfGroup[static_cast<size_t>(path.row)]);
}

// Asks for the next page once the lower edge of the visible part is kPagingPull beyond the
// contents. With contents 1000 high in a table 600 high, that is an offset of 400 plus
// kPagingPull; merely reaching the end is not enough.
void GroupViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Only a list laid out with its rows can be pulled past its end.
    if (scrollView.contentSize().height > 0 &&
        scrollView.contentOffset().y + scrollView.frame().height() >= scrollView.contentSize().height + kPagingPull)
        callWebserviceGroupPagination();
}

void GroupViewController::navigateGroupDetailPage(std::shared_ptr<GroupInfoBase> entry) {
    // The entry is held here, not read from the list: leaving the list cuts it
    // back to its first page, and the eleventh group onwards goes with it.
    if (!entry) return;
    // Must come before the shared group is created, because it removes the shared group; the other
    // way round, the message screen would open without the one just chosen.
    cancelAllConnection();
    GroupBO::createGroupshareInstance(*entry);
    // Clears the count of this entry only, after the shared group was made from it. The row shows
    // the arrow at its next fill, while the list's total stays as it is.
    entry->totalUnreadMessage = 0;
    auto screen = std::dynamic_pointer_cast<SplitBillMessageViewController>(
        Utils::getViewControllerObjectFromStoryBoard("SplitBillMessageViewController"));
    if (!screen) return;
    screen->setGroupDetailScreenNavigation(1);
    auto tabs = tabBarController();
    // The controller around the tabs is preferred, so the new screen covers the tab bar as well;
    // this screen's own controller serves when there are no tabs.
    auto nav = tabs ? tabs->navigationController() : navigationController();
    if (nav) nav->pushViewController(screen, true);
}

// Leaves the list object in place with at most kRowsKeptWhenLeaving entries, so the rows are there
// at once on return. Any caller that needs an entry afterwards must hold it beforehand.
void GroupViewController::cancelAllConnection() {
    GroupBO().removeMessageandSettlement();
    GroupBO().removeShareInstanceBO();
    // The size check matters for more than speed: resizing a shorter list would lengthen it with
    // null entries, which the rows would then dereference.
    if (objAllGroup_ && objAllGroup_->arrListOfGroup.size() > kRowsKeptWhenLeaving) {
        // Back to one page, which the next appearance reloads.
        objAllGroup_->arrListOfGroup.resize(kRowsKeptWhenLeaving);
        // Paging continues right behind the entries kept. Without new indexes the next request
        // would start after the rows just dropped and leave a gap.
        objAllGroup_->intStartIndex = static_cast<long>(kRowsKeptWhenLeaving);
        objAllGroup_->intEndIndex = objAllGroup_->intStartIndex + AllGroupListBO::kPageSize;
        // The table must learn the smaller row count at once, or it could ask for a row that no
        // longer exists.
        groupListTable_->reloadData();
    }
    if (objAllGroup_) {
        // The receiver is removed before cancelling, so anything the list reports while it stops
        // no longer reaches this screen.
        objAllGroup_->callBackgroup.reset();
        objAllGroup_->cancelAllOperation();
    }
}

}  // namespace kesto
