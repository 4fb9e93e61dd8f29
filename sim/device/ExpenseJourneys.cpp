// Expenses of a split-bill group as a member adds them: one split by
// percentage on the split screen, and one split equally while another
// member's expense changes the group burden in between, so that the app
// shows the change, sends nothing, and saves on the new burden list.
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/ExpensesViewController.h"
#include "splitbill/screens/SplitAmountViewController.h"
#include "splitbill/screens/SplitBillMessageViewController.h"

namespace kesto::sim {

namespace ui = platform::ui;
using bridge::localized;

namespace {

bool frontAlertShown() { return ui::AlertCenter::shared().frontmost() != nullptr; }

template <class Screen>
std::shared_ptr<Screen> onTopOfAll() {
    return std::dynamic_pointer_cast<Screen>(topmostScreen());
}

constexpr int64_t kTripGroup = 160;
constexpr int64_t kKari = 1601;
constexpr int64_t kOla = 1602;
constexpr int64_t kIngrid = 1603;

// The bodies the double got at the add expense endpoint, oldest first.
std::vector<platform::Value> addedExpenses(const BackendDouble& backend) {
    std::vector<platform::Value> bodies;
    for (const auto& record : backend.records())
        if (record.path.ends_with("SplitBillExpense/addExpense") && record.json) bodies.push_back(*record.json);
    return bodies;
}

std::string rowsOf(const platform::Value& body) {
    std::string rows;
    if (const auto* list = body.find("splitBillExpenseUserMappingViewDTOLst"))
        for (const auto& row : list->elements())
            rows += (rows.empty() ? "" : ", ") + row.find("splitBillParticipantId")->describe() + ": " +
                    row.find("amount")->describe();
    return rows;
}

}  // namespace

namespace {

// She taps the field and types.
void typeIn(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    if (!field) return;
    field->becomeFirstResponder();
    typeInto(*field, text);
}

}  // namespace

bool DeviceRun::addExpenseFromGroup(const std::string& amount, const std::string& description) {
    auto group = std::dynamic_pointer_cast<SplitBillMessageViewController>(appRootNavigation()->topViewController());
    if (!group) return false;
    auto plus = group->navigationItem().rightBarButtonItem();
    if (!plus) {
        note("the group screen offers no plus button");
        return false;
    }
    note("she taps the plus button to add an expense");
    group->rightButtonClick();
    if (!waitFor("the expense entry with the group burden fetched", [] {
            auto entry = onTopOfAll<ExpensesViewController>();
            return entry && entry->firstFetchDone() && loadingOverlayGone();
        }))
        return false;
    auto entry = onTopOfAll<ExpensesViewController>();
    note("the screen reads \"" + entry->lblInfo()->text() + "\"; she types " + amount + " kr and \"" + description +
         "\"");
    typeIn(entry->amountField(), amount);
    typeIn(entry->descriptionField(), description);
    printIfChanged();
    return entry->isNextEnabled();
}

bool DeviceRun::expenseSplit() {
    backend_->withWorld([](World& world) {
        SplitBillGroup trip;
        trip.groupId = kTripGroup;
        trip.name = "Påsketur";
        trip.createdDate = "2017-04-10 09:00:00.000";
        trip.lastRefreshDate = "2017-04-10 09:00:00.000";
        trip.members.push_back({kKari, "98765432", "5001", true, false});
        trip.members.push_back({kOla, "91234501", "5002", false, false});
        trip.members.push_back({kIngrid, "91234502", "5003", false, false});
        world.splitBill.groups.push_back(trip);
    });
    if (!openGroupsTab("")) return false;
    if (!openGroup("Påsketur")) return false;

    // ---- 300 kr by percentage
    if (!addExpenseFromGroup("300", "Middag")) {
        note("Save is not offered");
        return false;
    }
    auto entry = onTopOfAll<ExpensesViewController>();
    note("she taps " + entry->splitButton()->currentTitle());
    tap(entry->splitButton());
    if (!waitFor("the split screen", [] { return onTopOfAll<SplitAmountViewController>() != nullptr; })) return false;
    auto split = onTopOfAll<SplitAmountViewController>();
    note("the bar reads \"" + split->amountInfoLabel()->text() + "\"; she chooses " +
         split->splitEquallySgmntCntrl()->titleForSegmentAtIndex(2));
    split->splitEquallySgmntCntrl()->setSelectedSegmentIndex(2);
    split->splitEquallySgmntCntrl()->sendActionsForControlEvents(ui::ControlEventValueChanged);
    split->splitEquallyTableView()->layoutIfNeeded();
    const char* percents[] = {"50", "30", "20"};
    for (int row = 0; row < 3; ++row) {
        auto field = split->fieldOfRow(row);
        typeIn(field, percents[row]);
        note("she types " + std::string(percents[row]) + " %; the bar reads \"" + split->amountInfoLabel()->text() +
             "\"");
    }
    printIfChanged();
    if (!split->isDoneEnabled()) {
        note("Done is not offered");
        return false;
    }
    note("she taps " + split->navigationItem().rightBarButtonItem()->title());
    split->navigationItem().rightBarButtonItem()->fire();
    if (!waitFor("the expense entry again", [] { return onTopOfAll<ExpensesViewController>() != nullptr; }))
        return false;
    note("the split button now reads " + entry->splitButton()->currentTitle() + "; she taps " +
         entry->navigationItem().rightBarButtonItem()->title());
    backend_->clearRecords();
    entry->navigationItem().rightBarButtonItem()->fire();
    if (!waitFor("her expenses, where the new one is listed", [] {
            auto page = onTopOfAll<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && !page->member()->arrExpenses.empty();
        }))
        return false;
    auto bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) {
        for (const auto& record : backend_->records()) note("asked: " + record.path);
        return false;
    }
    const auto& sent = bodies.front();
    note("the app sent rows " + rowsOf(sent) + ", distribution mode " + sent.find("distributionMode")->describe() +
         ", burden " + sent.find("burden")->describe());
    if (rowsOf(sent) != "1601: 150.00, 1602: 90.00, 1603: 60.00" || sent.find("distributionMode")->describe() != "300" ||
        sent.find("burden")->describe() != "-1")
        return false;
    auto page = onTopOfAll<ExpencesDetailViewController>();
    note("she goes back to the group");
    page->BackButtonClickForHome();
    if (!waitFor("the group screen", [] {
            auto nav = appRootNavigation();
            auto group = nav ? std::dynamic_pointer_cast<SplitBillMessageViewController>(nav->topViewController()) : nullptr;
            return group && !group->presentedViewController() && loadingOverlayGone();
        }))
        return false;

    // ---- 100 kr equally while Ola saves an expense in between
    if (!addExpenseFromGroup("100", "Taxi")) return false;
    entry = onTopOfAll<ExpensesViewController>();
    auto burdenNow = [] {
        std::string list;
        auto group = GroupBO::groupShardInstance();
        if (group && group->arrBurdenOnGroup)
            for (const auto& entry : *group->arrBurdenOnGroup)
                list += entry->participantID + ":" + entry->amount.toString() + " ";
        return list;
    };
    const std::string burdenBefore = burdenNow();
    note("the bank's check of the group burden fails once; she taps " +
         entry->navigationItem().rightBarButtonItem()->title());
    BackendDouble::Fault down;
    down.status = 500;
    down.once = true;
    backend_->setFault("/p2pMobileWebService/SplitBillExpense/fetchGroupBurden", down);
    backend_->clearRecords();
    entry->navigationItem().rightBarButtonItem()->fire();
    if (!answerAlert("SERVER_PROCESSING_ERROR", 0)) return false;
    platform::MainLoop::main().runUntil([] { return false; }, 0.2);
    if (frontAlertShown()) {
        note("a second alert followed");
        return false;
    }
    note(std::string(addedExpenses(*backend_).empty() ? "nothing was sent" : "the expense was sent") +
         ", the group burden list is " + (burdenNow() == burdenBefore ? "as it was" : "changed") +
         ", Save is " + (entry->isNextEnabled() ? "offered" : "not offered") + " and the loader is " +
         (loadingOverlayGone() ? "gone" : "still up"));
    if (!addedExpenses(*backend_).empty() || burdenNow() != burdenBefore || !entry->isNextEnabled() ||
        !loadingOverlayGone())
        return false;
    note("meanwhile Ola saves 100 kr for the three of them; its leftover øre fell to Kari");
    backend_->withWorld([](World& world) {
        auto* group = world.splitBill.group(kTripGroup);
        GroupExpense lunch;
        lunch.expenseId = world.splitBill.nextExpenseId++;
        lunch.name = "Lunsj";
        lunch.amount = platform::Decimal::fromString("100.00");
        lunch.payerParticipantId = kOla;
        lunch.distributionMode = "100";
        lunch.burden = std::to_string(kKari) + "#0.01";
        lunch.shares = {{kKari, platform::Decimal::fromString("33.34")},
                        {kOla, platform::Decimal::fromString("33.33")},
                        {kIngrid, platform::Decimal::fromString("33.33")}};
        group->expenses.push_back(lunch);
        group->burden[kKari] += platform::Decimal::fromString("0.01");
    });
    backend_->clearRecords();
    note("she taps " + entry->navigationItem().rightBarButtonItem()->title());
    entry->navigationItem().rightBarButtonItem()->fire();
    if (!answerAlert("CONFIRMATION_MESSAGE_DISTRIBUTION_INVALID", 0)) return false;
    if (!addedExpenses(*backend_).empty()) {
        note("the app sent the expense all the same");
        return false;
    }
    note("nothing was sent; Save is " + std::string(entry->isNextEnabled() ? "offered" : "not offered") +
         " again and she taps it");
    if (!entry->isNextEnabled()) return false;
    entry->navigationItem().rightBarButtonItem()->fire();
    if (!waitFor("her expenses after the second Save", [] {
            auto page = onTopOfAll<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && !page->member()->arrExpenses.empty();
        }))
        return false;
    bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) return false;
    note("the app sent rows " + rowsOf(bodies.front()) + ", burden " + bodies.front().find("burden")->describe() +
         ": the leftover øre goes to the member who has absorbed the fewest now");
    bool stored = false;
    backend_->withWorld([&](World& world) { stored = world.splitBill.group(kTripGroup)->expenses.size() == 3; });
    note(stored ? "the bank has the three expenses" : "the bank does not have the three expenses");
    return stored && rowsOf(bodies.front()) == "1601: 33.33, 1602: 33.34, 1603: 33.33" &&
           bodies.front().find("burden")->describe() == "1602#0.01";
}

}  // namespace kesto::sim
