/*
 * Lists the participants of the shared group and turns a tap into a new payer. Row count, row
 * contents and the mark are read from the shared group at every call, so the screen keeps no copy
 * that could grow stale; only the administrator is looked up once, on loading. A permitted tap
 * moves the mark within the shared participants, reloads the table, posts the chosen participant
 * and then leaves the screen.
 */
#include "splitbill/screens/GroupMemberStatuslistViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillNotifications.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitEntryRows.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Falls back to a static empty list when there is no group or it has no participants, so callers
// can take the size or loop without a null check. The result refers to the group's own list and is
// therefore used at once, not stored.
const GroupParticipantList& groupMembers() {
    static const GroupParticipantList none;
    auto group = GroupBO::groupShardInstance();
    return group && group->arrGroupParticipant ? *group->arrGroupParticipant : none;
}

}  // namespace

// The table can outlive this screen if something else still holds it, so its links back are cut.
// It is null if the view was never loaded.
GroupMemberStatuslistViewController::~GroupMemberStatuslistViewController() {
    if (tblListOfMember_) {
        tblListOfMember_->setDelegate({});
        tblListOfMember_->setDataSource({});
    }
}

void GroupMemberStatuslistViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    showTitleoftheNavigationBarTitle(localized("WHO_PAID_TEXT"), false, false);
    auto group = GroupBO::groupShardInstance();
    // Stays null without a group, and then didSelectRowAtIndexPath ignores every tap.
    objAdmingroup_ = group ? group->getAdminUser() : nullptr;
    customBackButton(localized("BACK_BUTTON_TITLE"));
    auto root = view();
    tblListOfMember_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, root->frame().width(), root->frame().height()});
    tblListOfMember_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    tblListOfMember_->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    tblListOfMember_->setDataSource(sharedAs<ui::TableViewDataSource>());
    tblListOfMember_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(tblListOfMember_);
    callWebserviceForGetGroupStaus();
}

// Sends no request: it shows what the shared group already holds. The table must exist by now,
// which is why viewDidLoad calls this last.
void GroupMemberStatuslistViewController::callWebserviceForGetGroupStaus() { tblListOfMember_->reloadData(); }

void GroupMemberStatuslistViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

int GroupMemberStatuslistViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(groupMembers().size());
}

std::optional<double> GroupMemberStatuslistViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return SplitBillLook::ratio() * 71.96;
}

std::shared_ptr<ui::TableViewCell> GroupMemberStatuslistViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                              ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<GroupStausPayMentListTableViewCell>(
        table.dequeueReusableCellWithIdentifier("tableCellIndifier"));
    // A new row is built with the same height that heightForRowAtIndexPath reports; change both
    // together, or the contents no longer fit the row.
    if (!cell) cell = std::make_shared<GroupStausPayMentListTableViewCell>(table.frame().width(), SplitBillLook::ratio() * 71.96);
    const auto& member = groupMembers().at(static_cast<size_t>(path.row));
    const std::string key = member->strImageId.value_or("");
    // An image id of "42" becomes "42/Userimage". An empty id is passed on empty, so that no path
    // made of the suffix alone is asked for.
    SplitBillLook::showPicture(*cell->userImage, key.empty() ? key : key + "/Userimage", 1, "kesto_contact");
    cell->lblUserName->setText(member->strGroupUserDisplayName.value_or(""));
    cell->lblUserName->setFont(SplitBillLook::medium(11 * SplitBillLook::ratio()));
    cell->btnStatus->setSelected(member->isSeleted);
    return cell;
}

void GroupMemberStatuslistViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, false);
    // Only an administrator who is also the logged-in user may choose. The row was deselected
    // before this check, so a refused tap leaves no highlight behind.
    if (!objAdmingroup_ || !objAdmingroup_->isAdmin || !objAdmingroup_->isLoginUser) return;
    if (path.row < 0 || static_cast<size_t>(path.row) >= groupMembers().size()) return;
    auto chosen = groupMembers()[static_cast<size_t>(path.row)];
    // A settled member is refused before any mark is touched, so the earlier payer stays marked
    // and the screen stays open.
    if (chosen->isSettled) {
        AppDelegate::shared()->customAlert(localized("ALERT_WORD_TEXT"),
                                           chosen->strGroupUserName.value_or("") + " " +
                                               localized("ALREADY_MARKED_AS_IAM_DONE_TEXT"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    // All marks are cleared before one is set, so exactly one remains: with the second of three
    // members marked, a tap on the third leaves false, false, true. The participants are shared
    // objects, so the change is also seen outside this screen.
    for (const auto& member : groupMembers()) member->isSeleted = false;
    chosen->isSeleted = true;
    tblListOfMember_->reloadData();
    // The participant object itself travels under the key "selectParticipant", which a receiver
    // must use to find it. It is posted before the pop, while this screen is still in place.
    platform::NotificationCenter::defaultCenter().post(kWhopaidThisKeyNotification, nullptr, nullptr,
                                                       {{"selectParticipant", chosen}});
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
