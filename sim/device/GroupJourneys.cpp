// The split-bill groups as a returning customer uses them: the groups tab
// paging through her groups, a group opened (members, then chat, then the
// settlement), a message sent, a member's expenses listed and one deleted;
// every member done and a settlement line paid through the amount screen;
// the administrator starting settlement early on a line not started; and a
// member removed from the group before she sends a message.
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "sim/device/ScriptedWebPage.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace kesto::sim {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// How far past the end of a list her finger pulls it for the next page: a
// firm pull, as a person gives it.
constexpr double kPullPastTheEnd = 60;

// Reduces the backend's records to the last path segment of the split-bill calls, in the order
// they were recorded, so that groups() can compare the result with an expected chain of names.
std::vector<std::string> splitBillCalls(const BackendDouble& backend) {
    std::vector<std::string> calls;
    for (const auto& record : backend.records()) {
        const auto at = record.path.find("/p2pMobileWebService/SplitBill");
        // For a path without a slash, rfind gives npos and adding one wraps to zero, so the whole
        // path is taken and substr stays in range.
        const std::string name = record.path.substr(record.path.rfind('/') + 1);
        // Member pictures load beside the chain; they are not part of it.
        if (at != std::string::npos && name.find("Image") == std::string::npos) calls.push_back(name);
    }
    return calls;
}

// A group of hers with Ola, changed before the fixture's.
SplitBillGroup extraGroup(int index) {
    SplitBillGroup group;
    group.groupId = 300 + index;
    group.name = "Gruppe " + std::to_string(index + 1);
    // The remainder keeps the day to one digit behind the literal zero: index 8 gives 09, index 9
    // starts over at 01. Without it, index 9 would give the day 010.
    group.createdDate = "2017-03-0" + std::to_string(1 + index % 9) + " 10:00:00.000";
    group.lastRefreshDate = group.createdDate;
    group.members.push_back({3000 + index * 10, kHerNumber, "5001", true, false});
    group.members.push_back({3001 + index * 10, "91234501", "5002", false, false});
    return group;
}

}  // namespace

// Starts a journey from the launch, so a caller that needs other data at the bank changes the
// world before calling this. The reason in why is only added to the note, and may be empty.
bool DeviceRun::openGroupsTab(const std::string& why) {
    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on")) return false;
    if (!tapTab("Groups", "Kari taps the Groups tab " + why)) return false;
    // A selected tab alone is not enough, since the list may still be loading. The wait therefore
    // also needs the loader gone and at least one row, which means that a customer without groups
    // fails here.
    if (!waitFor("her groups", [] {
            return onscreen::selectedTab() == "Groups" && !onscreen::loaderDrawn() &&
                   !onscreen::rowsOf(onscreen::frontList()).empty();
        }))
        return false;
    note("the tab shows: " + onscreen::rowsTold(onscreen::frontList()));
    return true;
}

// Expects the groups list in front. It returns once the group screen has asked for its settlement
// and stands drawn, and leaves in the records what was asked since the tap; groups() reads the
// chain of calls from there.
bool DeviceRun::openGroup(const std::string& name) {
    if (!scrollListTo(name)) {
        note("\"" + name + "\" is not in her list");
        return false;
    }
    // The records are emptied before the tap, because the wait below looks for a settlement
    // request. One left over from an earlier screen would end the wait before this group had
    // loaded.
    backend_->clearRecords();
    if (!tapDrawnRow(name, "she opens \"" + name + "\"")) return false;
    return waitFor("the group screen with its members, chat and settlement", [this, name] {
        // The members, then the chat, then the settlement lines, one after the other.
        bool asked = false;
        // The settlement request is the last of the chain, so seeing it means that the members and
        // the chat have been asked for already. The loader, the name and the segments then show
        // that the screen itself is ready.
        for (const auto& record : backend_->records()) asked |= record.path.ends_with("fetchSettlementExpense");
        return asked && !onscreen::loaderDrawn() && onscreen::labelReading(name) && onscreen::frontSegments();
    });
}

// Needs the group screen in front with its segments within reach, so a keyboard over them has to
// be put away first. It goes by way of the members' list and ends on her own expenses, where the
// switch for being done is.
bool DeviceRun::openOwnExpenses() {
    auto segments = onscreen::frontSegments();
    if (!segments) return false;
    note("she taps " + localized("PIVOT_EXPENSES_PAGE_HEADING_TEXT"));
    // Segments count from zero: 1 is the expenses and 2, used by the settlement journeys, is the
    // settlement.
    tapSegment(segments, 1);
    const std::string you = localized("YOU_TEXT");
    if (!waitFor("the members with their expenses", [you] {
            return onscreen::rowShowing(onscreen::frontList(), you) != nullptr;
        }))
        return false;
    note("the members: " + onscreen::rowsTold(onscreen::frontList()));
    if (!tapDrawnRow(you, "she opens her own expenses")) return false;
    return waitFor("her expenses", [] {
        return !onscreen::loaderDrawn() && onscreen::labelReading(localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT"));
    });
}

// Goes from the plus button through its menu to the screen of a new group. It ends only when that
// screen shows the row for adding participants and a text field in its list, so a caller can type
// at once.
bool DeviceRun::openCreateGroup() {
    if (!tapBarSide(true, "she taps the plus button")) return false;
    const std::string splitBill = localized("SPLIT_BILL_TITLE");
    if (!settle("the plus menu", [splitBill] { return onscreen::rowShowing(onscreen::frontList(), splitBill) != nullptr; }))
        return false;
    // The menu's slide and the phone's answers (her contacts allowed) are over
    // before her next finger comes down.
    platform::MainLoop::main().runUntilIdle();
    note("the menu shows: " + onscreen::rowsTold(onscreen::frontList()));
    if (!tapDrawnRow(splitBill, "she taps " + splitBill)) return false;
    return waitFor("the new group's screen", [] {
        return !onscreen::loaderDrawn() && onscreen::labelReading(localized("ADD_PARTICIPANT_TEXT")) &&
               !onscreen::fieldsOf(onscreen::frontList()).empty();
    });
}

// Collects the first label of each row from the top of the list to its end, scrolling as a finger
// would. Names come out in list order and once each, so two rows with the same name count as one.
// False means no list, a drag that failed or an end not reached; names may then hold part of the
// list.
bool DeviceRun::readDrawnList(std::vector<std::string>& names) {
    names.clear();
    auto table = onscreen::frontList();
    if (!table) return false;
    // The list may stand anywhere when this is called, for example at its end after an earlier
    // reading. A negative distance takes it back: from an offset of 300 the drag is -300.
    if (table->contentOffset().y > 0 && !dragList(table, -table->contentOffset().y)) return false;
    // The bound keeps a list that does not reach its end from holding the run for good. With at
    // most half a list height between readings, forty of them cover somewhat over twenty heights.
    for (int turn = 0; turn < 40; ++turn) {
        printIfChanged();
        const ui::Rect list = onscreen::windowRect(*table);
        for (const auto& row : onscreen::rowsOf(table)) {
            // A row cut by the list's edge is read once it shows whole.
            const ui::Rect whole = onscreen::windowRect(*row);
            // Half a point of tolerance keeps a row that ends exactly on the edge from being
            // skipped through rounding.
            if (whole.minY() < list.minY() - 0.5 || whole.maxY() > list.maxY() + 0.5) continue;
            auto labels = onscreen::drawn<ui::Label>(row);
            if (labels.empty() || labels.front()->text().empty()) continue;
            const auto& name = labels.front()->text();
            // Readings overlap, so a row seen on one turn is often still there on the next and
            // must not be added again.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
        // The furthest offset the list can rest at. Content shorter than the list would give a
        // negative number; held at zero, it lets the first turn finish.
        const double most = std::max(0.0, table->contentSize().height - table->bounds().height());
        if (table->contentOffset().y >= most - 0.5) return true;
        // Half a height at a time lets a row cut by the edge show whole on a later turn. With a
        // list 600 high and content of 1000, the furthest offset is 400: the first drag is 300,
        // the second the remaining 100, and the next turn returns true.
        if (!dragList(table, std::min(table->bounds().height() / 2, most - table->contentOffset().y))) return false;
    }
    return false;
}

// Takes one customer through paging, opening a group, chatting and deleting an expense. What
// happens on the phone is checked on the screen, and the message and the deletion are checked at
// the bank as well.
bool DeviceRun::groups() {
    backend_->withWorld([](World& world) {
        // Eleven groups beside the fixture's one make twelve, which is more than one page of ten.
        // They have to be at the bank before the launch, since the tab loads its first page when
        // it is opened.
        for (int i = 0; i < 11; ++i) world.splitBill.groups.push_back(extraGroup(i));
    });
    if (!openGroupsTab("to see her split-bill groups")) return false;
    std::vector<std::string> names;
    note("she scrolls through the list");
    if (!readDrawnList(names)) return false;
    note("the tab lists " + std::to_string(names.size()) + " groups, most recently changed first, from \"" +
         names.front() + "\" to \"" + names.back() + "\"");
    // Ten names mean that only the first page is in. The fixture's group stands first because the
    // added ones carry older dates.
    if (names.size() != 10 || names.front() != kFirstGroupName) return false;
    auto table = onscreen::frontList();
    note("she pulls the list well past its end");
    const double most = std::max(0.0, table->contentSize().height - table->bounds().height());
    // The reading has just left the list at or near its end, so the first part of the sum is close
    // to zero and the drag is roughly the extra pull alone. Dragging only to the end would not
    // pull past it.
    if (!dragList(table, most - table->contentOffset().y + kPullPastTheEnd)) return false;
    // The first page was asked for at the same address, so the address alone proves nothing. A
    // start index of 10 marks the request for what follows the first ten.
    if (!waitFor("the app asking the bank for the groups after the first ten", [this] {
            for (const auto& record : backend_->records())
                if (record.path.ends_with("fetchAllGroups") && record.json && record.json->find("startIndex") &&
                    record.json->find("startIndex")->describe() == "10")
                    return true;
            return false;
        }))
        return false;
    // The next page is in once her scroll through the list passes more groups.
    if (!waitFor("the next page of groups", [this, &names] {
            return !onscreen::loaderDrawn() && readDrawnList(names) && names.size() > 10;
        }))
        return false;
    note("she scrolls through the list again: " + std::to_string(names.size()) + " groups, to \"" + names.back() + "\"");
    // Twelve is the whole set, eleven added and one from the fixture. A group lost or a page cut
    // short would give another number; a group drawn twice would not, since names are collected
    // once each.
    if (names.size() != 12) return false;

    if (!openGroup(kFirstGroupName)) return false;
    const auto calls = splitBillCalls(*backend_);
    std::string order;
    for (const auto& call : calls) order += (order.empty() ? "" : " -> ") + call;
    note("the app asked, one after the other: " + order);
    // The comparison is exact, so a call missing, repeated or out of order fails the journey. It
    // relies on openGroup() having emptied the records just before the tap.
    if (calls != std::vector<std::string>{"fetchAllParticipants", "fetchAllGroupChat", "fetchSettlementExpense"})
        return false;

    const std::string text = "Hei alle! Hvem tar med kaffe i morgen?";
    if (!sendChatMessage(text)) return false;
    // Sending only taps the button, so the text has to be seen on the screen before the bank is
    // asked about it.
    if (!waitFor("her message at the bottom of the chat", [text] { return onscreen::labelReading(text) != nullptr; }))
        return false;
    bool stored = false;
    backend_->withWorld([&](World& world) {
        const auto* group = world.splitBill.group(101);
        // Only the last message of the chat is compared. An empty chat or a group not found leaves
        // stored false, and the note then tells what the bank has instead where there is a group.
        stored = group && !group->chat.empty() && group->chat.back().text == text;
        if (!stored && group) note("the bank's last message: " + (group->chat.empty() ? "none" : group->chat.back().text));
    });
    note(stored ? "the bank has the message in the group's chat" : "the bank has not got the message");
    if (!stored) return false;

    // While she types, the chat covers the pivots; she puts the keyboard away to reach them.
    if (!putChatKeyboardAway() || !openOwnExpenses()) return false;
    const std::string food = "Matinnkjøp";
    if (!waitFor("her expenses with her total", [food] {
            return !onscreen::loaderDrawn() && onscreen::rowShowing(onscreen::frontList(), food);
        }))
        return false;
    note("her expenses: " + onscreen::rowsTold(onscreen::frontList()));
    if (!tapDrawnRow(food, "she opens \"" + food + "\"")) return false;
    const std::string deleteRow = localized("DELETE_EXPENSE_TEXT");
    // The name is in the list as well, but there it is a row's text. Finding it in a field tells
    // the expense's own screen from the list she came from.
    if (!waitFor("the expense with its delete row", [deleteRow, food] {
            return !onscreen::loaderDrawn() && onscreen::fieldHolding(food) &&
                   onscreen::rowShowing(onscreen::frontList(), deleteRow);
        }))
        return false;
    if (!tapDrawnRow(deleteRow, "she taps " + deleteRow)) return false;
    if (!answerAlertSaying(bridge::localized("DELETE_EXPENSE_CONFIRMATION_HEADING_TEXT"), bridge::localized("DELETE_BUTTON_TEXT"))) return false;
    // Missing food alone would also be true of a list still empty. The other expense, Bensin, has
    // to be drawn to show that the list is back with its contents.
    if (!waitFor("her expenses without it", [food] {
            auto list = onscreen::frontList();
            return !onscreen::loaderDrawn() && !onscreen::fieldHolding(food) && onscreen::rowShowing(list, "Bensin") &&
                   !onscreen::rowShowing(list, food);
        }))
        return false;
    note("her expenses: " + onscreen::rowsTold(onscreen::frontList()));
    bool gone = false;
    backend_->withWorld([&](World& world) {
        const auto* group = world.splitBill.group(101);
        // One expense must remain, so a deletion that took both would fail just as one that took
        // none.
        gone = group && group->expenses.size() == 1;
    });
    note(gone ? "the bank keeps one expense in the group" : "the bank still has the expense");
    return gone;
}

// Gets Send within reach after typing. If the button already takes a finger, the keyboard stays
// up; otherwise the answer is whether the keyboard went away, and Send is not looked at again
// here.
bool DeviceRun::reachChatSend() {
    // Where the keyboard covers Send, she puts it away first.
    if (takesAFingerNow(onscreen::buttonSaying(localized("SEND_TEXT")))) return true;
    return putChatKeyboardAway();
}

// Succeeds at once when no keyboard is up, so callers need not ask first. Otherwise it needs some
// part of the list still open to a finger, and reports failure if there is none.
bool DeviceRun::putChatKeyboardAway() {
    // She puts the keyboard away as the group screen lets her: a finger on
    // the conversation above it.
    if (!ui::Keyboard::isVisible()) return true;
    const auto list = onscreen::frontList();
    // With no list in front the rectangle is empty and its height zero, which takes the same way
    // out as a list wholly covered.
    const ui::Rect shown = list ? onscreen::openPartOf(*list) : ui::Rect{};
    if (shown.size.height <= 0) {
        note("the keyboard is up and nothing above it puts it away");
        return false;
    }
    note("she taps the conversation to put the keyboard away");
    // The point is the middle of the open part, not of the whole list, whose middle could lie
    // under the keyboard. An open part from 100 to 300 is tapped at 200.
    ui::Application::shared()->tapAt({shown.midX(), shown.midY()});
    return settle("the keyboard put away", [] { return !ui::Keyboard::isVisible(); });
}

// Returns true once Send has been tapped, which says nothing yet about the message arriving. The
// callers wait for that themselves: groups() for the text in the chat, groupChatRemoved() for the
// alert.
bool DeviceRun::sendChatMessage(const std::string& text) {
    auto box = onscreen::frontTextBox();
    if (!box) {
        note("no message box on the screen");
        return false;
    }
    note("she types \"" + text + "\" and taps " + localized("SEND_TEXT"));
    tap(box);
    // The order matters: the tap on the box above gives the typing its target, and Send is looked
    // for only after the typing, when the keyboard may cover it. The first step to fail stops the
    // rest.
    return typeOnKeyboard(text) && reachChatSend() && tapDrawnButton(localized("SEND_TEXT"), "");
}

// Checks the amount screen against the message the app should have filled in: the localized text,
// then a space, a hash sign and the group's name, ending for instance in "#Båttur".
bool DeviceRun::settlementMessageEdited(const char* messageKey, const std::string& group) {
    // The loader stands over the amount screen until the member is found;
    // then her message box, holding the line's message, has the keyboard.
    return screenMatches("the settlement's message on the amount screen, being edited over the keyboard",
                         R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*text ")" +
                             literally(localized(messageKey) + " #" + group) + R"(" \(editing\)\n[^]*\nkeyboard letters)");
}

// Makes sure the amount screen is complete before anything is read or tapped on it. The caption on
// the right of the bar must not be empty, because groupSettle() taps that button next.
bool DeviceRun::settlementPaymentShown(const std::string& what) {
    // The member's lookup and the fee are asked for together and answer in
    // either order; the loader goes with the lookup's answer, the fee line
    // comes with the fee's.
    const std::string sendMoney = localized("SEND_MONEY_TEXT");
    const std::string fee = localized("INITIAL_TRANSACTION_FEE_TEXT") + " kr ";
    // The fee is matched by its beginning only, up to "kr" and a space, so the wait holds whatever
    // the amount of the fee is.
    return waitFor(what + ", its fee drawn", [sendMoney, fee] {
        return !onscreen::loaderDrawn() && onscreen::screenTitle() == sendMoney && onscreen::barCaption(true) != "" &&
               onscreen::labelStarting(fee) != nullptr;
    });
}

// Begins where earlySettlementRequest() leaves the amount screen, then checks the sum, the person
// asked and the bank. The last check is that settlement has started there although no member had
// said they were done.
bool DeviceRun::groupEarlySettle() {
    if (!earlySettlementRequest()) return false;
    const std::string shown = onscreen::textOf(onscreen::screen());
    note("the amount screen reads \"" + shown + "\"");
    // The sum is looked for as the screen writes it, with a decimal comma and two decimals.
    if (shown.find("450,00") == std::string::npos) {
        note("the amount screen does not show Ingrid's 450,00");
        return false;
    }
    if (!amountScreenFor("Ingrid Berg")) {
        note("the amount screen shows neither Ingrid Berg nor the message she types above the keyboard");
        return false;
    }
    bool allDone = false;
    backend_->withWorld([&](World& world) { allDone = world.splitBill.group(101)->settlementStarted(); });
    note(allDone ? "the bank has every member marked done: settlement has started"
                 : "the bank has not started the settlement");
    return allDone;
}

// Brings the customer from the launch to the amount screen with a request to Ingrid, and stops
// before anything is sent. It ends on the check of the message, so a caller may take the screen as
// ready.
bool DeviceRun::earlySettlementRequest() {
    if (!openGroupsTab("")) return false;
    if (!openGroup(kFirstGroupName)) return false;
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"));
    tapSegment(onscreen::frontSegments(), 2);
    if (!waitFor("the settlement lines", [] { return onscreen::rowShowing(onscreen::frontList(), "Ingrid") != nullptr; }))
        return false;
    note("the settlement: " + onscreen::rowsTold(onscreen::frontList()));
    auto row = onscreen::rowShowing(onscreen::frontList(), "Ingrid");
    const std::string request = localized("REQUEST_TEXT");
    note("no member has said they are done; she swipes \"" + onscreen::textOf(row) + "\" to the left");
    // A negative distance swipes to the left and opens the line on the request; groupSettle()
    // swipes by a positive 80 to open its line on Send.
    swipe(row, -80);
    if (!settle("the line open on " + request, [request] { return onscreen::buttonSaying(request) != nullptr; }))
        return false;
    if (!tapDrawnButton(request, "she taps " + request)) return false;
    if (!answerAlertSaying(bridge::localized("ALERT_TITLE_TEXT"), bridge::localized("YES_TEXT"))) return false;
    const std::string requestMoney = localized("REQUEST_MONEY_TEXT");
    if (!waitFor("the request on the amount screen", [requestMoney] {
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == requestMoney;
        }))
        return false;
    return settlementMessageEdited("SETTLEMENT_REQUEST_MESSAGE_TEXT", kFirstGroupName);
}

// The group is opened first and the member removed afterwards, so the phone still shows a chat she
// no longer belongs to. The refusal can then only come when she sends, and the alert's OK must
// lead back to the groups.
bool DeviceRun::groupChatRemoved() {
    if (!openGroupsTab("")) return false;
    if (!openGroup(kFirstGroupName)) return false;
    note("meanwhile the administrator's change takes Kari out of the group");
    backend_->withWorld([](World& world) {
        auto& members = world.splitBill.group(101)->members;
        // Only her own entry goes, found by her number. The group and its other members remain, so
        // this is a removal from a group and not a deleted group.
        std::erase_if(members, [](const GroupMember& m) { return m.mobileNumber == kHerNumber; });
    });
    if (!sendChatMessage("Er alle klare?")) return false;
    if (!answerAlertSaying(bridge::localized("DELETE_FROM_THIS_GROUP"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    return waitFor("the groups tab again", [] {
        return onscreen::selectedTab() == "Groups" && !onscreen::loaderDrawn() &&
               !onscreen::rowsOf(onscreen::frontList()).empty();
    });
}

// Follows a debt from the last member's done mark to a paid line. The world is set up before the
// launch, and each stage waits for the phone, the bank or both, since the next tap depends on what
// has loaded.
bool DeviceRun::groupSettle() {
    // A boat trip: Ola paid 262 144,02 kr, split with Kari; Ola has said he is done.
    backend_->withWorld([](World& world) {
        SplitBillGroup trip;
        trip.groupId = 150;
        trip.name = "Båttur";
        trip.createdDate = "2017-05-20 10:00:00.000";
        trip.lastRefreshDate = "2017-05-20 10:00:00.000";
        trip.members.push_back({1501, kHerNumber, "5001", false, false});
        // Ola's done mark is set and Kari's is not, so her switch alone decides when settlement
        // starts.
        trip.members.push_back({1502, "91234501", "5002", true, true});
        GroupExpense boat;
        boat.expenseId = 9150;
        boat.name = "Båtleie";
        boat.amount = platform::Decimal::fromString("262144.02");
        boat.payerParticipantId = 1502;
        boat.distributionMode = "100";
        // Two equal shares of 262144.02 are 131072.01 each, and as Ola paid, Kari owes him that.
        // The sum shows rounding: a single-precision number of this size moves in steps of 1/64,
        // so it would hold 131072.015625 and read as 131072,02.
        boat.shares = {{1501, platform::Decimal::fromString("131072.01")}, {1502, platform::Decimal::fromString("131072.01")}};
        trip.expenses.push_back(boat);
        world.splitBill.groups.push_back(trip);
        world.p2p.surchargeFee = "0.00";
        // Kari has confirmed who she is with BankID and has limits that hold the boat.
        auto* profile = world.profile.profileOf(kHerNumber);
        profile->isBankIdAuthenticated = true;
        // Both limits lie well above the 131072.01 she is about to send, so the payment is not
        // held up by them.
        profile->limits.set("weeklySentAmountLimit", platform::Value("500000"));
        profile->limits.set("senderBankIdAmountLimit", platform::Value("500000.00"));
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Båttur")) return false;
    if (!openOwnExpenses()) return false;
    auto switches = onscreen::drawn<ui::Switch>(onscreen::screen());
    if (switches.empty()) return false;
    note("she is the last one not done; she turns on \"" + localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT") + "\"");
    // The switch wanted is the last one drawn on the screen; a switch drawn after it would take
    // the tap instead.
    tap(switches.back());
    if (!answerAlertSaying(bridge::localized("ARE_YOU_SURE_TO_PERFORM_THIS_ACTION"), bridge::localized("YES_TEXT"))) return false;
    // Waits for the bank's state and the loader together. Going back earlier could show the group
    // before her mark had counted.
    if (!waitFor("her done mark at the bank", [this] {
            bool started = false;
            backend_->withWorld([&](World& world) { started = world.splitBill.group(150)->settlementStarted(); });
            return started && !onscreen::loaderDrawn();
        }))
        return false;
    note("every member is done: settlement has started; she goes back to the group");
    // Emptied before she goes back, so that the settlement request seen below belongs to the
    // reload. Emptying after the tap could throw away the very request the wait looks for.
    backend_->clearRecords();
    if (!tapBarSide(false, "")) return false;
    if (!waitFor("the group screen again, reloaded", [this] {
            bool asked = false;
            for (const auto& record : backend_->records()) asked |= record.path.ends_with("fetchSettlementExpense");
            return asked && !onscreen::loaderDrawn() && onscreen::frontSegments() && onscreen::labelReading("Båttur");
        }))
        return false;
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"));
    tapSegment(onscreen::frontSegments(), 2);
    // The line drawn before she left reads "not settled"; the reloaded one asks her to pay.
    const std::string payable = localized("SWIPE_RIGHT_TO_SETTLE_TEXT");
    if (!waitFor("her line to Ola, ready to pay", [payable] {
            return onscreen::rowShowing(onscreen::frontList(), payable) != nullptr;
        }))
        return false;
    auto row = onscreen::rowShowing(onscreen::frontList(), payable);
    const std::string send = localized("SEND_TEXT");
    note("she swipes \"" + onscreen::textOf(row) + "\" to the right");
    swipe(row, 80);
    if (!settle("the line open on " + send, [send] { return onscreen::buttonSaying(send) != nullptr; })) return false;
    if (!tapDrawnButton(send, "she taps " + send)) return false;
    if (!settlementPaymentShown("the payment on the amount screen")) return false;
    if (!settlementMessageEdited("SETTLEMENT_SEND_MESSAGE_TEXT", "Båttur")) return false;
    // The amount is looked for in two pieces, "131" and "072,01", so the check does not depend on
    // which character separates the thousands.
    const std::string shown = onscreen::textOf(onscreen::screen());
    note("the amount screen reads \"" + shown + "\"");
    // The amount exactly, to the øre, in the phone's grouping.
    if (shown.find("131") == std::string::npos || shown.find("072,01") == std::string::npos) return false;
    if (!tapBarSide(true, "she taps " + onscreen::barCaption(true))) return false;
    const std::string pay = localized("KESTO_IT_BUTTON_TEXT");
    if (!waitFor("the preview", [pay] { return !onscreen::loaderDrawn() && onscreen::buttonSaying(pay); })) return false;
    note("the preview reads \"" + onscreen::textOf(onscreen::screen()) + "\"");
    if (!tapDrawnButton(pay, "she taps " + pay)) return false;
    // The issuer's page is drawn over the preview: a web page, its address the issuer's.
    std::shared_ptr<ui::WebView> issuerPage;
    // The page is kept outside the condition because it is played after the wait. Each try looks
    // again and takes the last web view drawn, or none, so an earlier page does not linger in the
    // variable.
    if (!waitFor("the card issuer's 3-D Secure page", [&issuerPage] {
            auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
            issuerPage = pages.empty() ? nullptr : pages.back();
            return issuerPage && issuerPage->dumpLine().find("3ds.") != std::string::npos;
        }))
        return false;
    note("an amount this large needs her card issuer's 3-D Secure check; she answers it");
    if (!playCardPage(*issuerPage, *backend_, "OK")) {
        note("the issuer page did not send the browser on");
        return false;
    }
    // The bank's record and the phone's screen must agree in the same try: the payment settled,
    // the loader gone and the conversation with Ola in front. The record is looked up with find,
    // so asking does not create it.
    if (!waitFor("the payment at the bank", [this] {
            bool settled = false;
            backend_->withWorld([&](World& world) {
                auto found = world.splitBill.settlementRecords.find("15001");
                settled = found != world.splitBill.settlementRecords.end() && found->second.status == "3";
            });
            return settled && !onscreen::loaderDrawn() && onscreen::screenTitle() == localized("TRANSACTION_HISTORY_TITLE_TEXT") &&
                   onscreen::labelReading(kOlaName);
        }))
        return false;
    note("the bank has the settlement paid; the conversation with Ola shows it");
    if (!tapBarSide(false, "she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT") + " to go back to the group"))
        return false;
    const std::string settled = localized("SETTLED_TEXT");
    if (!waitFor("the line marked " + settled + " on the group's screen", [settled] {
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == "Båttur" &&
                   onscreen::rowShowing(onscreen::frontList(), settled);
        }))
        return false;
    note("the group's settlement reads \"" + onscreen::rowsTold(onscreen::frontList()) + "\"");
    // One line for the boat, settled, and nothing left that invites her to pay.
    const auto list = onscreen::frontList();
    const size_t boatLines = onscreen::rowsShowing(list, "072,01");
    // Counts both wordings of an unpaid line, the one that invites a swipe and the one that reads
    // not settled. An old line left beside the settled one would show up here.
    const size_t payableLines = onscreen::rowsShowing(list, payable) + onscreen::rowsShowing(list, localized("NOT_SETTLED_STATUS_TEXT"));
    note("lines for 131 072,01 kr: " + std::to_string(boatLines) + ", settled: " +
         std::to_string(onscreen::rowsShowing(list, settled)) + ", payable: " + std::to_string(payableLines));
    // The three counts work together: one line with the amount, one marked settled and none
    // unpaid. Checking the settled mark alone would let a second, unpaid line for the same debt
    // pass.
    return boatLines == 1 && onscreen::rowsShowing(list, settled) == 1 && payableLines == 0;
}

}  // namespace kesto::sim
