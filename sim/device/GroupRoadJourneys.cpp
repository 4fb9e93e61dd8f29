// The split-bill roads a customer takes beyond the first page: the groups tab
// scrolled to its second page and its fifteenth group opened; a group deleted
// from the list and again right after creating one; a stored expense split by
// amounts instead of equally; a settlement payment the bank refused, paid
// again; and a message sent while an older chat page loads. She acts with her
// finger through the hit test and the journeys read what the screen draws.
#include <algorithm>
#include <set>

#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace kesto::sim {

namespace ui = platform::ui;
using bridge::localized;
using onscreen::frontList;
using onscreen::frontSegments;
using onscreen::labelReading;
using onscreen::rowShowing;
using onscreen::rowsOf;

namespace {

// A group of hers, made before the journey starts.
SplitBillGroup groupOf(int64_t id, const std::string& name, const std::string& refreshed,
                       std::vector<GroupMember> members) {
    // One date serves as both the creation and the last refresh. Expenses, chat and burden are
    // left as they start; a journey that needs them fills them in on the returned group before
    // putting it into the bank's world.
    SplitBillGroup group;
    group.groupId = id;
    group.name = name;
    group.createdDate = refreshed;
    group.lastRefreshDate = refreshed;
    group.members = std::move(members);
    return group;
}

}  // namespace

// ---------------------------------------------------------------- her finger

bool DeviceRun::tapTab(const std::string& title, const std::string& why) {
    // The tab is looked up before anything is told, so a missing tab leaves a note of its absence
    // and no claim that she tapped it. The reason is noted even when it is empty, unlike in the
    // taps below.
    auto button = onscreen::tabTitled(title);
    if (!button) {
        note("no tab \"" + title + "\" on the screen");
        return false;
    }
    note(why);
    tap(button);
    return true;
}

// Searches the front list as it is drawn now and does not scroll, so a caller whose row may lie
// further down calls scrollListTo first. An empty reason taps without a line in the transcript; a
// row that is not found gives a note and false, with no tap made.
bool DeviceRun::tapDrawnRow(const std::string& text, const std::string& why) {
    auto row = rowShowing(frontList(), text);
    if (!row) {
        note("no row on the screen reads \"" + text + "\"");
        return false;
    }
    if (!why.empty()) note(why);
    tap(row);
    return true;
}

// Finds the button by what it says, which need not be a drawn caption: deleteOpenGroup reaches the
// group's picture as "group settings". Like tapDrawnRow it taps nothing when the lookup fails, so
// false means the screen was left as it was.
bool DeviceRun::tapDrawnButton(const std::string& title, const std::string& why) {
    auto button = onscreen::buttonSaying(title);
    if (!button) {
        note("no button \"" + title + "\" on the screen");
        return false;
    }
    if (!why.empty()) note(why);
    tap(button);
    return true;
}

// Picks the control by its side of the bar and not by its title, so it presses whatever stands
// there at the moment. Callers therefore wait for the right screen first; true says that a control
// was tapped, not that the expected screen followed.
bool DeviceRun::tapBarSide(bool right, const std::string& why) {
    const auto control = onscreen::barSideControl(right);
    if (!control) {
        note(std::string("the bar draws no ") + (right ? "right" : "left") + " button");
        return false;
    }
    if (!why.empty()) note(why);
    tap(control);
    return true;
}

// Gives the field the focus if it lacks it, then types through the keyboard. Text already in the
// field is not cleared here, and a null field is refused with a note, so callers may pass a
// lookup's result unchecked.
bool DeviceRun::typeIntoDrawnField(const std::shared_ptr<ui::View>& field, const std::string& text) {
    if (!field) {
        note("no field to type in");
        return false;
    }
    if (!field->isFirstResponder()) tap(field);
    // Asked again after the tap, because the tap goes through the hit test and something else may
    // have taken it. Without this check her text would go to whatever holds the focus, or nowhere.
    if (!field->isFirstResponder()) {
        note("the field does not take her typing");
        return false;
    }
    return typeOnKeyboard(text);
}

// Leaves the list standing where the row was found, so the caller can tap it at once. False means
// that no list is in front, that a drag failed, or that the row did not show on the way down nor
// on the second pass from the top.
bool DeviceRun::scrollListTo(const std::string& text) {
    // She scrolls down half a screen at a time until the row shows; at the
    // end of the list she goes back to its top and looks once more.
    bool fromTop = false;
    // The turns are bounded so that a list which keeps growing or never reaches its end cannot
    // hold the run forever. The list is fetched anew each turn, since the screen may have replaced
    // it after the last drag.
    for (int turn = 0; turn < 60; ++turn) {
        auto table = frontList();
        if (!table) return false;
        if (rowShowing(table, text)) return true;
        // The furthest offset the list can rest at. With 1000 points of content in a view of 400
        // it is 600, reached from the top in three drags of 200; content shorter than the view
        // would give a negative number, hence the floor of zero.
        const double most = std::max(0.0, table->contentSize().height - table->bounds().height());
        const double offset = table->contentOffset().y;
        // Half a point of tolerance keeps a rounded offset from counting as short of the end. If
        // the end is also the top, the whole list is already in sight and there is nothing to go
        // back for; after one return to the top the search gives up.
        if (offset >= most - 0.5) {
            if (fromTop || offset <= 0.5) return false;
            fromTop = true;
            if (!dragList(table, -offset)) return false;
        } else if (!dragList(table, std::min(table->bounds().height() / 2, most - offset))) {
            return false;
        }
        printIfChanged();
    }
    return false;
}

// ---------------------------------------------------------------- group-page-two

bool DeviceRun::groupPageTwo() {
    // Twenty groups changed after the fixture's, newest first: "Gruppe 1" to "Gruppe 20".
    backend_->withWorld([](World& world) {
        // The loop counts down the days: "Gruppe 1" has id 400 and 30 May, "Gruppe 20" has id 419
        // and 11 May. "Gruppe 15" is thus id 414 of 16 May with members 4140 to 4142, and the
        // checks below rely on these numbers.
        for (int i = 0; i < 20; ++i) {
            char day[40];
            std::snprintf(day, sizeof day, "2017-05-%02d 10:00:00.000", 30 - i);
            auto group = groupOf(400 + i, "Gruppe " + std::to_string(i + 1), day,
                                 {{4000 + i * 10, kHerNumber, "5001", true, false},
                                  {4001 + i * 10, "91234501", "5002", false, false},
                                  {4002 + i * 10, "91234502", "5003", false, false}});
            // The greeting carries the group's own number, so the chat drawn later tells which
            // group was really opened. It has to be added before the group is pushed, because the
            // world gets a copy.
            group.chat.push_back({4001 + i * 10, "Hei fra gruppe " + std::to_string(i + 1), day});
            world.splitBill.groups.push_back(group);
        }
    });
    if (!openGroupsTab("to see her split-bill groups")) return false;
    note("she scrolls to the end of the list");
    if (!scrollListTo("Gruppe 10")) return false;
    auto table = frontList();
    note("the list ends with \"" + onscreen::textOf(rowsOf(table).back()) + "\"");
    // The first page must stop at the tenth group. Were the eleventh already there, finding the
    // fifteenth later would prove nothing about a second page being fetched.
    if (rowShowing(table, "Gruppe 11")) return false;
    note("she pulls the list past its end");
    const double most = std::max(0.0, table->contentSize().height - table->bounds().height());
    // The distance is what is left to the end plus 35 points beyond it. With the end at 600 and
    // the list at 580 she drags 55: 20 to reach the end and 35 of pull past it.
    if (!dragList(table, most - table->contentOffset().y + 35)) return false;
    if (!settle("the second page of groups", [] { return !onscreen::loaderDrawn() && frontList(); })) return false;
    note("she scrolls down to the fifteenth group");
    // The condition itself scrolls, so each try walks through the list again. That way rows which
    // arrive after the loader is gone are still found.
    if (!waitFor("\"Gruppe 15\" in the list", [this] { return scrollListTo("Gruppe 15"); })) return false;
    note("the list shows: " + onscreen::rowsTold(frontList()));
    // Earlier requests are dropped here, so that the member check below judges what the app asked
    // for after her tap on the fifteenth group.
    backend_->clearRecords();
    if (!tapDrawnRow("Gruppe 15", "she taps \"Gruppe 15\"")) return false;
    // The name and the greeting are both required: a screen with the right title over another
    // group's chat would fail here.
    if (!waitFor("the group's name over its chat", [] {
            return !onscreen::loaderDrawn() && labelReading("Hei fra gruppe 15") && labelReading("Gruppe 15");
        }))
        return false;
    note("the group screen reads \"Gruppe 15\" and its chat \"Hei fra gruppe 15\"");
    // Looks for a member request that names another group than 414, which is 400 + 14 for the
    // fifteenth. Requests without a body or a groupId are passed over, and so is the case of no
    // such request at all; the member rows below then have to decide.
    for (const auto& record : backend_->records())
        if (record.path.ends_with("fetchAllParticipants") && record.json && record.json->find("groupId") &&
            record.json->find("groupId")->describe() != "414") {
            note("the app asked for the members of group " + record.json->find("groupId")->describe());
            return false;
        }
    auto segments = frontSegments();
    if (!segments) return false;
    note("she taps " + localized("PIVOT_EXPENSES_PAGE_HEADING_TEXT"));
    tapSegment(segments, 1);
    const std::string you = localized("YOU_TEXT");
    // The exact count matters beside the three names: a fourth row, left from another group or
    // drawn twice, would otherwise go unnoticed. She stands in the list under the localized word
    // for "you" and not under her name.
    if (!waitFor("the group's three members", [you] {
            auto members = frontList();
            return members && rowShowing(members, you) && rowShowing(members, "Ola") &&
                   rowShowing(members, "Ingrid") && rowsOf(members).size() == 3;
        }))
        return false;
    note("the members: " + onscreen::rowsTold(frontList()));
    return true;
}

// ---------------------------------------------------------------- group-delete

bool DeviceRun::deleteOpenGroup(const std::string& name) {
    // Needs the group's own screen in front, whichever way she came there, since the first tap is
    // on the picture in that screen. It ends on the groups tab, from where the next step of the
    // journey can start.
    if (!tapDrawnButton("group settings", "she taps the group's picture for its settings")) return false;
    const std::string deleteGroup = localized("DELETE_GROUP_TEXT");
    // The name inside a field marks the settings apart from the group's screen, where it is drawn
    // as a label. Her own row shows that the members have come in as well, so the list should not
    // grow under her finger while she scrolls.
    if (!waitFor("the group settings", [name] {
            return !onscreen::loaderDrawn() && onscreen::fieldHolding(name) && rowShowing(frontList(), localized("YOU_TEXT"));
        }))
        return false;
    // The button is the settings' last row: her finger scrolls it into sight.
    if (!waitFor("the settings scrolled to their end", [this, deleteGroup] {
            // A row that reads the text is not enough, because the next step taps the button
            // itself; both have to be found before the wait ends.
            return scrollListTo(deleteGroup) && onscreen::buttonSaying(deleteGroup);
        }))
        return false;
    if (!tapDrawnButton(deleteGroup, "she taps " + deleteGroup)) return false;
    if (!answerAlertSaying(bridge::localized("DELETE_GROUP_TEXT"), bridge::localized("DELETE_GROUP_ALERT_OK_TEXT"))) return false;
    // The first group's row must be there along with the absence of the deleted one. A list that
    // is still empty also lacks the name, and would pass as a deletion if the absence alone were
    // asked for.
    if (!waitFor("the groups tab without \"" + name + "\"", [name] {
            auto list = frontList();
            return onscreen::selectedTab() == "Groups" && !onscreen::loaderDrawn() && list &&
                   rowShowing(list, kFirstGroupName) && !rowShowing(list, name);
        }))
        return false;
    // The bank is asked separately, since a row can vanish from the tab while the group lives on.
    // The search goes by name, so a group to be deleted needs a name that no other group in the
    // world bears.
    bool gone = true;
    backend_->withWorld([&](World& world) {
        for (const auto& group : world.splitBill.groups)
            if (group.name == name) gone = false;
    });
    note("the tab shows: " + onscreen::rowsTold(frontList()) + "; the bank " + (gone ? "has no" : "still has the") +
         " group \"" + name + "\"");
    return gone;
}

bool DeviceRun::groupDelete() {
    seedAddressBook();
    backend_->withWorld([](World& world) {
        world.splitBill.groups.push_back(groupOf(190, "Julebord", "2017-05-31 10:00:00.000",
                                                 {{1901, kHerNumber, "5001", true, false},
                                                  {1902, "91234501", "5002", false, false}}));
        world.splitBill.people.push_back({"502", kOlaNumber, kOlaFirstName, kOlaLastName, "0"});
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Julebord")) return false;
    if (!deleteOpenGroup("Julebord")) return false;

    // Again, right after creating a group from the plus menu.
    if (!openCreateGroup()) return false;
    note("she names the group \"Dugnad\"");
    // The name field is the first one drawn in the list. Return is pressed only once the typing
    // succeeded, and a failure of either ends the journey.
    if (!typeIntoDrawnField(onscreen::fieldsOf(frontList()).front(), "Dugnad") || !pressReturnKey()) return false;
    if (!pickGroupMember("Ola")) return false;
    if (!tapBarSide(true, "she taps " + localized("CREATE_BTN_GROUP"))) return false;
    // The picture button is waited for because deleteOpenGroup taps it first. The segments and the
    // absent loader show that the group's screen has finished opening and that she is no longer on
    // the form where she typed the name.
    if (!waitFor("the new group's screen with its chat", [] {
            return labelReading("Dugnad") && onscreen::buttonSaying("group settings") && !onscreen::loaderDrawn() &&
                   frontSegments();
        }))
        return false;
    // This time the group's screen was reached from the create form and not from the list, yet the
    // same end is demanded: the groups tab in front, without "Dugnad".
    return deleteOpenGroup("Dugnad");
}

// ---------------------------------------------------------------- expense-edit

bool DeviceRun::expenseEdit() {
    // Kari paid 100 kr for the car, split equally; Ola took the leftover øre.
    backend_->withWorld([](World& world) {
        auto trip = groupOf(170, "Sykkeltur", "2017-05-31 10:00:00.000",
                            {{1701, kHerNumber, "5001", true, false},
                             {1702, "91234501", "5002", false, false},
                             {1703, "91234502", "5003", false, false}});
        GroupExpense car;
        car.expenseId = 9170;
        car.name = "Leiebil";
        car.amount = platform::Decimal::fromString("100.00");
        car.payerParticipantId = 1701;
        car.distributionMode = "100";
        // The leftover øre is written as member, "#" and amount. It matches the shares below,
        // where 33.33 + 33.34 + 33.33 make 100.00 and member 1702 has the larger one; the group's
        // own burden must carry the same 0.01 for the stored data to agree.
        car.burden = "1702#0.01";
        car.shares = {{1701, platform::Decimal::fromString("33.33")},
                      {1702, platform::Decimal::fromString("33.34")},
                      {1703, platform::Decimal::fromString("33.33")}};
        trip.expenses.push_back(car);
        trip.burden[1702] = platform::Decimal::fromString("0.01");
        world.splitBill.groups.push_back(trip);
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Sykkeltur")) return false;
    if (!openOwnExpenses()) return false;
    if (!waitFor("her expenses", [] { return rowShowing(frontList(), "Leiebil") && !onscreen::loaderDrawn(); }))
        return false;
    if (!tapDrawnRow("Leiebil", "she opens \"Leiebil\"")) return false;
    const std::string equally = localized("SPLIT_TYPE_TEXT") + " " + localized("EQUALLY_SMALL_TEXT");
    // The name has to stand in a field, because the list she came from also reads "Leiebil", but
    // in a row. The split button's caption is put together from two texts and tells that the
    // stored equal split was read.
    if (!waitFor("the stored expense with its split", [equally] {
            return !onscreen::loaderDrawn() && onscreen::fieldHolding("Leiebil") && onscreen::buttonSaying(equally);
        }))
        return false;
    auto amount = onscreen::fieldsOf(frontList()).front();
    note("the expense reads \"" + onscreen::textOf(frontList()) + "\"");
    // Stored as "100.00", the amount must come into the field as "100". Any other form ends the
    // journey before she touches the split.
    if (amount->text() != "100") return false;
    if (!tapDrawnButton(equally, "she taps " + equally)) return false;
    if (!waitFor("the split screen", [] { return frontSegments() && rowsOf(frontList()).size() == 3; }))
        return false;
    note("the split reads: " + onscreen::rowsTold(frontList()) + "; she chooses " + frontSegments()->titleForSegmentAtIndex(1));
    tapSegment(frontSegments(), 1);
    printIfChanged();
    // The three amounts add up to the 100 kr of the expense, so nothing is left over. They also
    // differ from one another, so that amounts saved under the wrong member would show in the
    // final check.
    const char* amounts[] = {"50", "30", "20"};
    // The fields are collected after the change of segment, since it is the split by amount that
    // draws them. The count is checked before the loop takes them by index.
    auto fields = onscreen::fieldsOf(frontList());
    if (fields.size() != 3) {
        note("the split screen draws " + std::to_string(fields.size()) + " amount fields");
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        if (!typeIntoDrawnField(fields[i], amounts[i])) return false;
        note("she types " + std::string(amounts[i]) + " kr in row " + std::to_string(i + 1));
    }
    printIfChanged();
    note("the split reads: " + onscreen::rowsTold(frontList()));
    if (!tapBarSide(true, "she taps Done")) return false;
    const std::string byAmount = localized("SPLIT_TYPE_TEXT") + " kr";
    // The button now ending in "kr" shows that Done carried the new split back into the expense,
    // before anything is saved. Saving earlier could send the old split.
    if (!waitFor("the expense again", [byAmount] { return onscreen::buttonSaying(byAmount) != nullptr; }))
        return false;
    // Clearing the records just before the save keeps refusals of earlier requests out of the
    // problems gathered below.
    backend_->clearRecords();
    if (!tapBarSide(true, "she saves the expense")) return false;
    if (!waitFor("her expenses again", [] {
            return rowShowing(frontList(), "Leiebil") && !onscreen::loaderDrawn() && !onscreen::fieldHolding("Leiebil");
        }))
        return false;
    note("her expenses: " + onscreen::rowsTold(frontList()));
    std::string shares;
    std::string mode;
    std::string token;
    std::string burden;
    backend_->withWorld([&](World& world) {
        const auto* trip = world.splitBill.group(170);
        // The expense is looked up by its old id. Had the app stored the change as a new expense,
        // 9170 would still show the equal split, or be missing and leave the texts empty; the
        // final check fails in both cases.
        for (const auto& expense : trip->expenses) {
            if (expense.expenseId != 9170) continue;
            mode = expense.distributionMode;
            token = expense.burden;
            for (const auto& share : expense.shares)
                shares += (shares.empty() ? "" : ", ") + std::to_string(share.participantId) + ": " + share.amount.toString();
        }
        for (const auto& [member, amount] : trip->burden)
            burden += (burden.empty() ? "" : ", ") + std::to_string(member) + ": " + amount.toString();
    });
    std::string problems;
    for (const auto& record : backend_->records())
        for (const auto& problem : record.problems) problems += problem + "; ";
    note("the bank has \"Leiebil\" split by amount (mode " + mode + "): " + shares + "; token " + token +
         "; the group burden " + burden + (problems.empty() ? "" : "; refused: " + problems));
    // The shares are compared as one text, so the bank must keep them in member order and give 50
    // and not 50.00. The group's burden must have lost the 0.01 of member 1702 too, or she would
    // see a leftover from a split that no longer exists.
    return problems.empty() && mode == "200" && token == "-1" && shares == "1701: 50, 1702: 30, 1703: 20" &&
           burden.find("1702: 0.01") == std::string::npos;
}

// ---------------------------------------------------------------- settle-rejected

bool DeviceRun::settleRejected() {
    // A concert: Ola paid 500 kr, split with Kari; both are done. Her payment
    // of the line was refused by her bank.
    backend_->withWorld([](World& world) {
        // Ola is the payer and she has one of two shares of 250.00, so she owes him 250 kr. That
        // is the number the amount screen has to show further down.
        auto concert = groupOf(180, "Konsert", "2017-05-31 10:00:00.000",
                               {{1801, kHerNumber, "5001", false, true}, {1802, "91234501", "5002", true, true}});
        GroupExpense tickets;
        tickets.expenseId = 9180;
        tickets.name = "Billetter";
        tickets.amount = platform::Decimal::fromString("500.00");
        tickets.payerParticipantId = 1802;
        tickets.distributionMode = "100";
        tickets.shares = {{1801, platform::Decimal::fromString("250.00")}, {1802, platform::Decimal::fromString("250.00")}};
        concert.expenses.push_back(tickets);
        world.splitBill.groups.push_back(concert);
        // Status "4" is what the group's screen draws as refused; the journey later waits for the
        // same record to turn to "3", which it takes as paid.
        world.splitBill.settlementRecords["18001"] = {"", "770000", "4"};
        world.p2p.surchargeFee = "0.00";
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Konsert")) return false;
    note("she taps " + localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"));
    tapSegment(frontSegments(), 2);
    const std::string rejected = localized("REJECTED_TEXT");
    if (!waitFor("her line, its payment refused", [rejected] { return rowShowing(frontList(), rejected) != nullptr; }))
        return false;
    // The row is looked up again after the wait, because the swipe needs the row as it is drawn
    // now. The swipe uncovers the send button, which the next wait asks for before she taps.
    auto row = rowShowing(frontList(), rejected);
    note("the line reads \"" + onscreen::textOf(row) + "\"; she swipes it to the right");
    swipe(row, 80);
    const std::string send = localized("SEND_TEXT");
    if (!settle("the line open on " + send, [send] { return onscreen::buttonSaying(send) != nullptr; })) return false;
    if (!tapDrawnButton(send, "she taps " + send)) return false;
    if (!settlementPaymentShown("the amount screen")) return false;
    const std::string amountShown = onscreen::textOf(onscreen::screen());
    note("the amount screen reads \"" + amountShown + "\"");
    if (amountShown.find("250") == std::string::npos) return false;
    if (!tapBarSide(true, "she taps " + onscreen::barCaption(true))) return false;
    const std::string pay = localized("KESTO_IT_BUTTON_TEXT");
    if (!waitFor("the preview", [pay] { return !onscreen::loaderDrawn() && onscreen::buttonSaying(pay); })) return false;
    note("the preview reads \"" + onscreen::textOf(onscreen::screen()) + "\"");
    if (!tapDrawnButton(pay, "she taps " + pay)) return false;
    // Polls the bank's record and the loader together. Going back while the loader is still drawn
    // would be a tap on a screen that has not finished with the payment.
    if (!waitFor("the payment at the bank", [this] {
            bool settled = false;
            backend_->withWorld([&](World& world) { settled = world.splitBill.settlementRecords["18001"].status == "3"; });
            return settled && !onscreen::loaderDrawn();
        }))
        return false;
    note("the bank has the line paid; she goes back to the group");
    if (!tapBarSide(false, "")) return false;
    const std::string settled = localized("SETTLED_TEXT");
    if (!waitFor("the line marked " + settled + " on the group's screen", [settled] {
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == "Konsert" && rowShowing(frontList(), settled);
        }))
        return false;
    note("the settlement reads: " + onscreen::rowsTold(frontList()));
    // The settled mark alone would not do: a second row could still read as refused beside it, so
    // the refused text must be gone from the list.
    return !rowShowing(frontList(), localized("REJECTED_TEXT"));
}

// ---------------------------------------------------------------- chat-overlap

bool DeviceRun::chatOverlap() {
    // A busy group: 60 messages, so that an older page follows the first.
    backend_->withWorld([](World& world) {
        auto choir = groupOf(195, "Koret", "2017-05-31 10:00:00.000",
                             {{1951, kHerNumber, "5001", true, false}, {1952, "91234501", "5002", false, false}});
        for (int i = 0; i < 60; ++i) {
            char stamp[40];
            // The stamps rise with the number, which keeps the messages in order: the first is 20
            // May 00:00, the 31st is 21 May 06:30 and the 60th is 22 May 11:59.
            std::snprintf(stamp, sizeof stamp, "2017-05-%02d %02d:%02d:00.000", 20 + i / 24, i % 24, i % 60);
            choir.chat.push_back({1952, "Melding " + std::to_string(i + 1), stamp});
        }
        world.splitBill.groups.push_back(choir);
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Koret")) return false;
    if (!waitFor("the group's newest messages", [] { return labelReading("Melding 60") && !onscreen::loaderDrawn(); }))
        return false;
    // The bank is slow with the older page.
    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(1500);
    // The delay holds for a single answer. It is set after the newest messages are in, so that it
    // falls on the older page, and fetches after that one are answered without it.
    slow.once = true;
    backend_->setFault("SplitBillGroupChat/fetchAllGroupChat", slow);
    auto chat = frontList();
    if (!chat) return false;
    note("she pulls the chat down past its top for older messages");
    // The drag covers the way to the top and 60 points more: from an offset of 900 it is 960
    // upward. Stopping at the top would not be a pull past it.
    if (!dragList(chat, -(chat->contentOffset().y + 60))) return false;
    auto box = onscreen::frontTextBox();
    if (!box) return false;
    note("while they load she types \"Kommer alle?\" and taps " + localized("SEND_TEXT"));
    tap(box);
    if (!typeOnKeyboard("Kommer alle?") || !reachChatSend()) return false;
    if (!tapDrawnButton(localized("SEND_TEXT"), "")) return false;
    bool stored = false;
    // The bank having her message is not the phone having its answer: the
    // older page's answer may take the loading overlay down while the send's
    // is still on its way. She waits for her message under the newest ones.
    if (!waitFor("her message at the bank and at the chat's bottom", [this, &stored] {
            // The flag is set anew on each poll and asks for her text as the last message of the
            // chat. It outlives the wait because the journey's result uses it again.
            backend_->withWorld([&](World& world) {
                const auto* group = world.splitBill.group(195);
                stored = group && !group->chat.empty() && group->chat.back().text == "Kommer alle?";
            });
            if (!stored || !!onscreen::loaderDrawn()) return false;
            if (labelReading("Kommer alle?")) return true;
            // An older page coming in moves the chat's bottom out of sight.
            auto chat = frontList();
            const double most = chat ? std::max(0.0, chat->contentSize().height - chat->bounds().height()) : 0;
            // After the drag the condition still answers false, so the next poll looks at the chat
            // as it is drawn then and not as it was before the move.
            if (chat && chat->contentOffset().y < most - 0.5) dragList(chat, most - chat->contentOffset().y);
            return false;
        }))
        return false;
    if (!waitFor("the oldest message at the chat's top", [this] {
            if (!!onscreen::loaderDrawn()) return false;
            // She looks at the top of the chat, where the older page comes.
            auto chat = frontList();
            // The older page can come in above her and push the offset away from zero, so she
            // returns to the top on each try. A drag that fails counts as not there yet, and the
            // wait goes on.
            if (chat && chat->contentOffset().y > 0 && !dragList(chat, -chat->contentOffset().y)) return false;
            return labelReading("Melding 1") != nullptr;
        }))
        return false;
    // She reads the whole chat, from its oldest message to its newest. Each
    // of Ola's messages has its own text. Hers she counts as she sees it:
    // two bubbles in one look, or a bubble that comes into sight again after
    // she had scrolled past it, are two. (Counting bubbles by where they
    // stood on the way down counted one twice when a row was measured again
    // while she scrolled.)
    size_t hers = 0, sightings = 0;
    bool hersInSight = false;
    std::set<std::string> seen;
    chat = frontList();
    // The cap stops a chat that never comes to its end. Each turn reads the screen before asking
    // whether it is the last, so the bottom screenful is counted too.
    for (int turn = 0; turn < 200; ++turn) {
        printIfChanged();
        size_t hersNow = 0;
        for (const auto& label : onscreen::drawn<ui::Label>(chat)) {
            const auto& text = label->text();
            // Steps of half a screen show many messages twice; the set keeps each text once, so
            // its size is the number of different messages.
            if (text.starts_with("Melding ")) seen.insert(text);
            hersNow += text == "Kommer alle?";
        }
        // A sighting begins when her bubble appears after a look without it. Looks of 0, 1, 1, 0
        // give one sighting; 1, 0, 1 give two; and two bubbles in a single look give two through
        // hersNow, since the greatest of the counts is kept.
        if (hersNow > 0 && !hersInSight) ++sightings;
        hersInSight = hersNow > 0;
        hers = std::max({hers, hersNow, sightings});
        const double most = std::max(0.0, chat->contentSize().height - chat->bounds().height());
        if (chat->contentOffset().y >= most) break;
        if (!dragList(chat, std::min(chat->bounds().height() / 2, most - chat->contentOffset().y))) return false;
    }
    const size_t messages = seen.size();
    note("from the top down she reads " + std::to_string(messages) + " messages of Ola's and hers " +
         std::to_string(hers) + " time(s)");
    // A doubled send shows as more than one of hers, and an older page that was lost or cut short
    // shows as fewer than 60 of Ola's.
    return stored && hers == 1 && messages == 60;
}

}  // namespace kesto::sim
