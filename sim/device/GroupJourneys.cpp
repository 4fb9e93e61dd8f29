// The split-bill groups as a returning customer uses them: the groups tab
// paging through her groups, a group opened (members, then chat, then the
// settlement), a message sent, a member's expenses listed and one deleted;
// every member done and a settlement line paid through the amount screen;
// the administrator starting settlement early on a line not started; and a
// member removed from the group before she sends a message.
#include "cards/D3SecureVerifyViewController.h"
#include "model/P2pUser.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/MessageViewController.h"
#include "p2p/PreviewViewController.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellBridges.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScriptedWebPage.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/GroupViewController.h"
#include "splitbill/screens/SplitBillMessageViewController.h"

namespace kesto::sim {

namespace ui = platform::ui;
using bridge::localized;

namespace {

std::shared_ptr<GroupViewController> groupsTab() {
    auto tabs = homeTabBar();
    return tabs ? std::dynamic_pointer_cast<GroupViewController>(tabs->selectedViewController()) : nullptr;
}

template <class Screen>
std::shared_ptr<Screen> topScreen() {
    auto nav = appRootNavigation();
    return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
}

template <class Screen>
std::shared_ptr<Screen> presentedScreen() {
    auto nav = appRootNavigation();
    auto top = nav ? nav->topViewController() : nullptr;
    auto presented = top ? std::dynamic_pointer_cast<ui::NavigationController>(top->presentedViewController()) : nullptr;
    return presented ? std::dynamic_pointer_cast<Screen>(presented->topViewController()) : nullptr;
}

size_t groupsListed() {
    auto tab = groupsTab();
    return tab && tab->objAllGroup() ? tab->objAllGroup()->arrListOfGroup.size() : 0;
}

std::vector<std::string> splitBillCalls(const BackendDouble& backend) {
    std::vector<std::string> calls;
    for (const auto& record : backend.records()) {
        const auto at = record.path.find("/p2pMobileWebService/SplitBill");
        const std::string name = record.path.substr(record.path.rfind('/') + 1);
        // Member pictures load beside the chain; they are not part of it.
        if (at != std::string::npos && name.find("Image") == std::string::npos) calls.push_back(name);
    }
    return calls;
}

// A group of the customer (98765432) with Ola, changed before the fixture's.
SplitBillGroup extraGroup(int index) {
    SplitBillGroup group;
    group.groupId = 300 + index;
    group.name = "Gruppe " + std::to_string(index + 1);
    group.createdDate = "2017-03-0" + std::to_string(1 + index % 9) + " 10:00:00.000";
    group.lastRefreshDate = group.createdDate;
    group.members.push_back({3000 + index * 10, "98765432", "5001", true, false});
    group.members.push_back({3001 + index * 10, "91234501", "5002", false, false});
    return group;
}

}  // namespace

bool DeviceRun::openGroupsTab(const std::string& why) {
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on")) return false;
    auto tabs = homeTabBar();
    if (!tabs) return false;
    note("Kari taps the Groups tab " + why);
    tabs->userSelectedIndex(1);
    return waitFor("her groups", [] { return groupsListed() > 0 && loadingOverlayGone(); });
}

bool DeviceRun::openGroup(const std::string& name) {
    auto tab = groupsTab();
    if (!tab) return false;
    const auto& list = tab->objAllGroup()->arrListOfGroup;
    for (size_t row = 0; row < list.size(); ++row) {
        if (list[row]->strGroupName.value_or("") != name) continue;
        backend_->clearRecords();
        note("she opens \"" + name + "\"");
        tab->groupListTable()->userSelectRow({0, static_cast<int>(row)});
        return waitFor("the group screen with its members, chat and settlement", [] {
            auto screen = topScreen<SplitBillMessageViewController>();
            // designAllUI shows the empty list once; the fetched lines come after.
            return screen && loadingOverlayGone() && screen->settlementSpliteView()->updates() > 1;
        });
    }
    note("\"" + name + "\" is not in her list");
    return false;
}

bool DeviceRun::groups() {
    backend_->withWorld([](World& world) {
        for (int i = 0; i < 11; ++i) world.splitBill.groups.push_back(extraGroup(i));
    });
    if (!openGroupsTab("to see her split-bill groups")) return false;
    note("the tab lists " + std::to_string(groupsListed()) + " groups, most recently changed first");
    if (groupsListed() != 10) return false;
    auto tab = groupsTab();
    auto table = tab->groupListTable();
    note("she pulls the list past its end");
    table->drag({0, table->contentSize().height + GroupViewController::kPagingPull + 5 - table->frame().height()});
    if (!waitFor("the next page of groups", [] { return groupsListed() == 12; })) {
        for (const auto& record : backend_->records())
            if (record.path.find("fetchAllGroups") != std::string::npos) note("asked: " + record.body);
        note("listed " + std::to_string(groupsListed()) + " offset " + std::to_string(table->contentOffset().y) +
             " content " + std::to_string(table->contentSize().height) + " frame " + std::to_string(table->frame().height()) +
             " state " + std::to_string(tab->objAllGroup()->groupOpertion) + " start " + std::to_string(tab->objAllGroup()->intStartIndex) +
             " delegate " + std::to_string(table->delegate() != nullptr));
        return false;
    }
    table->setContentOffset({0, 0});

    if (!openGroup("Hyttetur Hemsedal")) return false;
    const auto calls = splitBillCalls(*backend_);
    std::string order;
    for (const auto& call : calls) order += (order.empty() ? "" : " -> ") + call;
    note("the app asked, one after the other: " + order);
    if (calls != std::vector<std::string>{"fetchAllParticipants", "fetchAllGroupChat", "fetchSettlementExpense"})
        return false;

    auto screen = topScreen<SplitBillMessageViewController>();
    auto chat = screen->chatMesageSlite();
    const std::string text = "Hei alle! Hvem tar med kaffe i morgen?";
    note("she types \"" + text + "\" and taps Send");
    chat->textViwMessage()->becomeFirstResponder();
    chat->textViwMessage()->insertText(text);
    tap(chat->btnSendMessage());
    if (!waitFor("her message at the bottom of the chat", [text] {
            auto group = GroupBO::groupShardInstance();
            return group && group->arrChatMessageList && !group->arrChatMessageList->empty() &&
                   group->arrChatMessageList->back().messages.back()->strMessagedetail == std::optional<std::string>(text);
        }))
        return false;
    bool stored = false;
    backend_->withWorld([&](World& world) {
        const auto* group = world.splitBill.group(101);
        stored = group && !group->chat.empty() && group->chat.back().text == text;
        if (!stored && group) note("the bank's last message: " + (group->chat.empty() ? "none" : group->chat.back().text));
    });
    note(stored ? "the bank has the message in the group's chat" : "the bank has not got the message");
    if (!stored) return false;

    note("she taps " + localized("PIVOT_EXPENSES_PAGE_HEADING_TEXT"));
    screen->segmentContol()->setSelectedSegmentIndex(1);
    screen->selectSplitOption(1);
    printIfChanged();
    note("she opens her own expenses");
    screen->expencesSlite()->tblExpences()->userSelectRow({0, 0});
    if (!waitFor("her expenses with her total", [] {
            auto page = topScreen<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && !page->member()->arrExpenses.empty();
        }))
        return false;
    auto page = topScreen<ExpencesDetailViewController>();
    note("the page shows \"" + page->lblTotalPrice()->text() + "\"");
    // The switch section comes first; her own expenses after it.
    const ui::IndexPath food{1, 0};
    note("she swipes \"" + page->member()->arrExpenses[0].expenses[0]->strExpenseName + "\" and taps Delete");
    page->tblExpencesList()->userDeleteRow(food);
    if (!answerAlert("DELETE_EXPENSE_CONFIRMATION_HEADING_TEXT", 1)) return false;
    if (!waitFor("her expenses without it", [] {
            auto page = topScreen<ExpencesDetailViewController>();
            if (!page || !loadingOverlayGone()) return false;
            for (const auto& section : page->member()->arrExpenses)
                for (const auto& expense : section.expenses)
                    if (expense->strExpenseID == "5001") return false;
            return true;
        }))
        return false;
    bool gone = false;
    backend_->withWorld([&](World& world) {
        const auto* group = world.splitBill.group(101);
        gone = group && group->expenses.size() == 1;
    });
    note(gone ? "the bank keeps one expense in the group" : "the bank still has the expense");
    return gone;
}

bool DeviceRun::groupEarlySettle() {
    if (!openGroupsTab("")) return false;
    if (!openGroup("Hyttetur Hemsedal")) return false;
    auto screen = topScreen<SplitBillMessageViewController>();
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"));
    screen->segmentContol()->setSelectedSegmentIndex(2);
    screen->selectSplitOption(2);
    printIfChanged();
    auto table = screen->settlementSpliteView()->tblSettlement();
    std::shared_ptr<SettlementTableViewCell> row;
    for (int index = 0; index < table->numberOfRowsInSection(0) && !row; ++index) {
        auto candidate = std::dynamic_pointer_cast<SettlementTableViewCell>(table->cellForRowAtIndexPath({0, index}));
        if (candidate && candidate->lblOwe->text().find("Ingrid") != std::string::npos) row = candidate;
    }
    if (!row) return false;
    note("no member has said they are done; she swipes \"" + row->lblOwe->text() + " " + row->lblPrice->text() +
         "\" to the left and taps " + row->btnRequest->currentTitle());
    swipe(row->viewFrontView, -80);
    platform::MainLoop::main().runUntil([&] { return screen->settlementSpliteView()->openCell(); }, 2);
    tap(row->btnRequest);
    if (!answerAlert("", 1)) return false;
    if (!waitFor("the request on the amount screen", [] {
            return presentedScreen<InitiatePaymentViewController>() != nullptr && loadingOverlayGone();
        }))
        return false;
    auto amount = presentedScreen<InitiatePaymentViewController>();
    const auto& item = amount->objSeletedUser()->objP2pTransactionHistory;
    note("the amount screen asks " + amount->objSeletedUser()->strUserName.value_or("") + " for " +
         item->strTransactionAmount.value_or("") + " kr, settlement " + item->strRequestId.value_or(""));
    bool allDone = false;
    backend_->withWorld([&](World& world) { allDone = world.splitBill.group(101)->settlementStarted(); });
    note(allDone ? "the bank has every member marked done: settlement has started"
                 : "the bank has not started the settlement");
    return allDone && item->strRequestId.value_or("0") != "0" && item->strTransactionAmount == std::optional<std::string>("450.00") &&
           amount->objSeletedUser()->paymentType == 4;
}

bool DeviceRun::groupChatRemoved() {
    if (!openGroupsTab("")) return false;
    if (!openGroup("Hyttetur Hemsedal")) return false;
    note("meanwhile the administrator's change takes Kari out of the group");
    backend_->withWorld([](World& world) {
        auto& members = world.splitBill.group(101)->members;
        std::erase_if(members, [](const GroupMember& m) { return m.mobileNumber == "98765432"; });
    });
    auto chat = topScreen<SplitBillMessageViewController>()->chatMesageSlite();
    note("she types \"Er alle klare?\" and taps Send");
    chat->textViwMessage()->becomeFirstResponder();
    chat->textViwMessage()->insertText("Er alle klare?");
    tap(chat->btnSendMessage());
    if (!answerAlert("DELETE_FROM_THIS_GROUP", 0)) return false;
    return waitFor("the groups tab again", [] { return topScreen<HomeTabBarController>() != nullptr && groupsTab(); });
}

bool DeviceRun::groupSettle() {
    // A boat trip: Ola paid 262 144,02 kr, split with Kari; Ola has said he is done.
    backend_->withWorld([](World& world) {
        SplitBillGroup trip;
        trip.groupId = 150;
        trip.name = "Båttur";
        trip.createdDate = "2017-05-20 10:00:00.000";
        trip.lastRefreshDate = "2017-05-20 10:00:00.000";
        trip.members.push_back({1501, "98765432", "5001", false, false});
        trip.members.push_back({1502, "91234501", "5002", true, true});
        GroupExpense boat;
        boat.expenseId = 9150;
        boat.name = "Båtleie";
        boat.amount = platform::Decimal::fromString("262144.02");
        boat.payerParticipantId = 1502;
        boat.distributionMode = "100";
        boat.shares = {{1501, platform::Decimal::fromString("131072.01")}, {1502, platform::Decimal::fromString("131072.01")}};
        trip.expenses.push_back(boat);
        world.splitBill.groups.push_back(trip);
        world.p2p.surchargeFee = "0.00";
        // Kari has confirmed who she is with BankID and has limits that hold the boat.
        auto* profile = world.profile.profileOf("98765432");
        profile->isBankIdAuthenticated = true;
        profile->limits.set("weeklySentAmountLimit", platform::Value("500000"));
        profile->limits.set("senderBankIdAmountLimit", platform::Value("500000.00"));
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Båttur")) return false;
    auto screen = topScreen<SplitBillMessageViewController>();
    note("she taps " + localized("PIVOT_EXPENSES_PAGE_HEADING_TEXT") + " and opens her own expenses");
    screen->segmentContol()->setSelectedSegmentIndex(1);
    screen->selectSplitOption(1);
    screen->expencesSlite()->tblExpences()->userSelectRow({0, 0});
    if (!waitFor("her expenses", [] {
            auto page = topScreen<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && page->switchDone();
        }))
        return false;
    auto page = topScreen<ExpencesDetailViewController>();
    note("she is the last one not done; she turns on \"" + localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT") + "\"");
    tap(page->switchDone());
    if (!answerAlert("ARE_YOU_SURE_TO_PERFORM_THIS_ACTION", 1)) return false;
    if (!waitFor("her done mark at the bank", [this] {
            bool started = false;
            backend_->withWorld([&](World& world) { started = world.splitBill.group(150)->settlementStarted(); });
            return started && loadingOverlayGone();
        }))
        return false;
    note("every member is done: settlement has started; she goes back to the group");
    const int shownBefore = screen->settlementSpliteView()->updates();
    page->BackButtonClickForHome();
    if (!waitFor("the group screen again, reloaded", [shownBefore] {
            auto screen = topScreen<SplitBillMessageViewController>();
            return screen && loadingOverlayGone() && screen->settlementSpliteView()->updates() > shownBefore;
        }))
        return false;
    screen = topScreen<SplitBillMessageViewController>();
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"));
    screen->segmentContol()->setSelectedSegmentIndex(2);
    screen->selectSplitOption(2);
    printIfChanged();
    auto table = screen->settlementSpliteView()->tblSettlement();
    auto row = std::dynamic_pointer_cast<SettlementTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
    if (!row) return false;
    note("she swipes \"" + row->lblOwe->text() + " " + row->lblPrice->text() + "\" to the right and taps " +
         row->btnSend->currentTitle());
    swipe(row->viewFrontView, 80);
    platform::MainLoop::main().runUntil([&] { return screen->settlementSpliteView()->openCell(); }, 2);
    tap(row->btnSend);
    if (!waitFor("the payment on the amount screen", [] {
            return presentedScreen<InitiatePaymentViewController>() != nullptr && loadingOverlayGone();
        }))
        return false;
    auto amount = presentedScreen<InitiatePaymentViewController>();
    const auto& item = amount->objSeletedUser()->objP2pTransactionHistory;
    note("the amount screen pays " + amount->objSeletedUser()->strUserName.value_or("") + " exactly \"" +
         item->strTransactionAmount.value_or("") + "\", settlement " + item->strRequestId.value_or(""));
    if (item->strTransactionAmount != std::optional<std::string>("131072.01") || item->strRequestId != std::optional<std::string>("15001"))
        return false;
    auto next = amount->navigationItem().rightBarButtonItem();
    if (!next) return false;
    note("she taps " + next->title());
    tapBarButton(next);
    auto flow = std::dynamic_pointer_cast<ui::NavigationController>(amount->navigationController());
    if (!waitFor("the preview", [flow] {
            return flow && std::dynamic_pointer_cast<PreviewViewController>(flow->topViewController()) && loadingOverlayGone();
        }))
        return false;
    auto preview = std::dynamic_pointer_cast<PreviewViewController>(flow->topViewController());
    note("she taps " + preview->btnMakePayment()->currentTitle());
    tap(preview->btnMakePayment());
    if (!waitFor("the card issuer's 3-D Secure page", [flow] {
            return std::dynamic_pointer_cast<D3SecureVerifyViewController>(flow->topViewController()) != nullptr;
        }))
        return false;
    auto issuer = std::dynamic_pointer_cast<D3SecureVerifyViewController>(flow->topViewController());
    note("an amount this large needs her card issuer's 3-D Secure check; she answers it");
    if (!playIssuerPage(*issuer->webView3DSecure(), *backend_)) {
        note("the issuer page did not send the browser on");
        return false;
    }
    if (!waitFor("the payment at the bank", [this] {
            bool settled = false;
            backend_->withWorld([&](World& world) {
                auto found = world.splitBill.settlementRecords.find("15001");
                settled = found != world.splitBill.settlementRecords.end() && found->second.status == "3";
            });
            return settled && loadingOverlayGone();
        }))
        return false;
    note("the bank has the settlement paid; the conversation with Ola shows it");
    auto back = std::dynamic_pointer_cast<MessageViewController>(flow->topViewController());
    if (!back) return false;
    const int settlementShown = screen->settlementSpliteView()->updates();
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT") + " to go back to the group");
    back->BackButtonClickForHome();
    const std::string settled = localized("SETTLED_TEXT");
    if (!waitFor("the line marked " + settled, [settlementShown, settled] {
            auto screen = topScreen<SplitBillMessageViewController>();
            if (!screen || !loadingOverlayGone() || screen->presentedViewController() ||
                screen->settlementSpliteView()->updates() <= settlementShown)
                return false;
            auto table = screen->settlementSpliteView()->tblSettlement();
            auto row = std::dynamic_pointer_cast<SettlementTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
            return row && row->lblSwipetosettle->text() == settled;
        }))
        return false;
    auto settledRow = std::dynamic_pointer_cast<SettlementTableViewCell>(
        topScreen<SplitBillMessageViewController>()->settlementSpliteView()->tblSettlement()->cellForRowAtIndexPath({0, 0}));
    note("the group's settlement reads \"" + settledRow->lblOwe->text() + " " + settledRow->lblPrice->text() + " " +
         settledRow->lblSwipetosettle->text() + "\"");
    return true;
}

}  // namespace kesto::sim
