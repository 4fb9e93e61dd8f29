// Expenses of a split-bill group as a member adds them: one split by
// percentage on the split screen, and one split equally while another
// member's expense changes the group burden in between, so that the app
// shows the change, sends nothing, and saves on the new burden list. And a
// group made from the plus menu with two contacts and a picture, then
// renamed and relieved of a member, the bank failing the first try.
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/SplitBillViewController.h"
#include "p2p/ContactListViewController.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/PhotoLibrary.h"
#include "platform/Sandbox.h"
#include "platform/Unicode.h"
#include "shell/BaseTabViewController.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"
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
    tapSegment(split->splitEquallySgmntCntrl(), 2);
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
    tapBarButton(split->navigationItem().rightBarButtonItem());
    if (!waitFor("the expense entry again", [] { return onTopOfAll<ExpensesViewController>() != nullptr; }))
        return false;
    note("the split button now reads " + entry->splitButton()->currentTitle() + "; she taps " +
         entry->navigationItem().rightBarButtonItem()->title());
    backend_->clearRecords();
    tapBarButton(entry->navigationItem().rightBarButtonItem());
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
    tapBarButton(entry->navigationItem().rightBarButtonItem());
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
    tapBarButton(entry->navigationItem().rightBarButtonItem());
    if (!answerAlert("CONFIRMATION_MESSAGE_DISTRIBUTION_INVALID", 0)) return false;
    if (!addedExpenses(*backend_).empty()) {
        note("the app sent the expense all the same");
        return false;
    }
    note("nothing was sent; Save is " + std::string(entry->isNextEnabled() ? "offered" : "not offered") +
         " again and she taps it");
    if (!entry->isNextEnabled()) return false;
    tapBarButton(entry->navigationItem().rightBarButtonItem());
    if (!waitFor("her expenses after the second Save", [] {
            auto page = onTopOfAll<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && !page->member()->arrExpenses.empty();
        }))
        return false;
    bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) return false;
    note("the app sent rows " + rowsOf(bodies.front()) + ", burden " + bodies.front().find("burden")->describe() +
         ": the leftover øre goes to the member who has absorbed the fewest now");
    if (rowsOf(bodies.front()) != "1601: 33.33, 1602: 33.34, 1603: 33.33" ||
        bodies.front().find("burden")->describe() != "1602#0.01")
        return false;

    // ---- 90 kr by amount while the burden changes again: sent as she made it
    note("she goes back to the group");
    onTopOfAll<ExpencesDetailViewController>()->BackButtonClickForHome();
    if (!waitFor("the group screen", [] {
            auto nav = appRootNavigation();
            auto group = nav ? std::dynamic_pointer_cast<SplitBillMessageViewController>(nav->topViewController()) : nullptr;
            return group && !group->presentedViewController() && loadingOverlayGone();
        }))
        return false;
    if (!addExpenseFromGroup("90", "Ved")) return false;
    entry = onTopOfAll<ExpensesViewController>();
    tap(entry->splitButton());
    if (!waitFor("the split screen", [] { return onTopOfAll<SplitAmountViewController>() != nullptr; })) return false;
    split = onTopOfAll<SplitAmountViewController>();
    note("she chooses " + split->splitEquallySgmntCntrl()->titleForSegmentAtIndex(1) + " and types 30 kr for each");
    tapSegment(split->splitEquallySgmntCntrl(), 1);
    for (int row = 0; row < 3; ++row) typeIn(split->fieldOfRow(row), "30");
    note("the bar reads \"" + split->amountInfoLabel()->text() + "\"; she taps " +
         split->navigationItem().rightBarButtonItem()->title());
    if (!tapBarButton(split->navigationItem().rightBarButtonItem())) return false;
    if (!waitFor("the expense entry again", [] { return onTopOfAll<ExpensesViewController>() != nullptr; }))
        return false;
    note("meanwhile Ingrid saves 10 kr for the three of them; its leftover øre fell to Ingrid");
    backend_->withWorld([](World& world) {
        auto* group = world.splitBill.group(kTripGroup);
        GroupExpense coffee;
        coffee.expenseId = world.splitBill.nextExpenseId++;
        coffee.name = "Kaffe";
        coffee.amount = platform::Decimal::fromString("10.00");
        coffee.payerParticipantId = kIngrid;
        coffee.distributionMode = "100";
        coffee.burden = std::to_string(kIngrid) + "#0.01";
        coffee.shares = {{kKari, platform::Decimal::fromString("3.33")},
                         {kOla, platform::Decimal::fromString("3.33")},
                         {kIngrid, platform::Decimal::fromString("3.34")}};
        group->expenses.push_back(coffee);
        group->burden[kIngrid] += platform::Decimal::fromString("0.01");
    });
    backend_->clearRecords();
    note("she taps " + entry->navigationItem().rightBarButtonItem()->title());
    tapBarButton(entry->navigationItem().rightBarButtonItem());
    if (!waitFor("her expenses after saving the split by amount", [] {
            auto page = onTopOfAll<ExpencesDetailViewController>();
            return page && loadingOverlayGone() && !page->member()->arrExpenses.empty();
        }))
        return false;
    bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) return false;
    note("no alert: the app sent rows " + rowsOf(bodies.front()) + ", distribution mode " +
         bodies.front().find("distributionMode")->describe() + ", burden " + bodies.front().find("burden")->describe());
    bool stored = false;
    backend_->withWorld([&](World& world) { stored = world.splitBill.group(kTripGroup)->expenses.size() == 5; });
    note(stored ? "the bank has the five expenses" : "the bank does not have the five expenses");
    return stored && rowsOf(bodies.front()) == "1601: 30.00, 1602: 30.00, 1603: 30.00" &&
           bodies.front().find("distributionMode")->describe() == "200" &&
           bodies.front().find("burden")->describe() == "-1";
}

bool DeviceRun::pickGroupMember(const std::string& name) {
    const std::string addMember = localized("ADD_PARTICIPANT_TEXT");
    const size_t before = onscreen::rowsOf(onscreen::frontList()).size();
    if (!scrollListTo(addMember) || !tapDrawnRow(addMember, "she taps " + addMember + " and looks for " + name))
        return false;
    if (!waitFor("the contact picker", [addMember] {
            return loadingOverlayGone() && !onscreen::labelReading(addMember) && onscreen::frontList() &&
                   !onscreen::fieldsOf(topmostScreen()->view()).empty();
        }))
        return false;
    if (!typeIntoDrawnField(onscreen::fieldsOf(topmostScreen()->view()).front(), name)) return false;
    if (!waitFor("the people called " + name, [name] { return onscreen::rowShowing(onscreen::frontList(), name) != nullptr; }))
        return false;
    note("the picker shows: " + onscreen::rowsTold(onscreen::frontList()));
    if (!tapDrawnRow(name, "she taps " + name)) return false;
    // A member without a profile is shown by the number she picked.
    return waitFor("one more member", [addMember, before] {
        return loadingOverlayGone() && onscreen::labelReading(addMember) &&
               onscreen::rowsOf(onscreen::frontList()).size() == before + 1;
    });
}

bool DeviceRun::groupCreate() {
    seedAddressBook();
    backend_->withWorld([](World& world) {
        // Ola of her address book is a customer the split bill knows by his profile.
        world.splitBill.people.push_back({"502", "48123456", "Ola", "Hansen", "0"});
    });
    // A photo of 200 x 300 points in her library.
    const auto photo = platform::Sandbox::current()->documents() / "cabin.png";
    {
        std::vector<uint8_t> rgba(200 * 300 * 4, 200);
        auto png = platform::ImageCodec::encodePng(200, 300, rgba);
        if (!png || !platform::FileSystem::writeAtomically(photo, *png)) return false;
    }
    auto library = platform::PhotoLibrary::shared();
    library->addPhoto(photo);
    library->setNextChoice(platform::PhotoLibrary::Choice::choose(0));

    if (!openGroupsTab("")) return false;
    auto tabs = homeTabBar();
    auto tab = tabs ? std::dynamic_pointer_cast<BaseTabViewController>(tabs->selectedViewController()) : nullptr;
    if (!tab) return false;
    note("she taps the plus button and chooses " + localized("CREATE_GROUP"));
    tab->rightButtonClick();
    if (!settle("the plus menu, with her contacts allowed", [tab] { return tab->isContactAccessPermissionGranted(); }))
        return false;
    tab->tableViewDidselectIndexpath(2);
    if (!waitFor("the new group's screen", [] { return onTopOfAll<SplitBillViewController>() != nullptr; }))
        return false;
    auto screen = onTopOfAll<SplitBillViewController>();
    note("she names the group \"Hytta\"");
    typeIn(screen->titleRow()->titleTxt, "Hytta");
    screen->hidekeyBoard();
    note(std::string("Create is ") + (screen->isNextEnabled() ? "offered" : "not offered") + " without members");
    if (screen->isNextEnabled()) return false;
    if (!pickGroupMember("Ola") || !pickGroupMember("Per")) return false;
    note("she taps the group picture");
    tap(screen->titleRow()->btnUploadImage);
    if (!answerAlert("", 1)) return false;
    if (!waitFor("the picture on the group", [screen] {
            return screen->iMageChange() && screen->presentedViewController() == nullptr;
        }))
        return false;
    printIfChanged();
    backend_->clearRecords();
    note("she taps " + screen->navigationItem().rightBarButtonItem()->title());
    tapBarButton(screen->navigationItem().rightBarButtonItem());
    if (!waitFor("the new group's screen with its members, chat and settlement", [] {
            auto group = onTopOfAll<SplitBillMessageViewController>();
            return group && loadingOverlayGone() && group->settlementSpliteView()->updates() > 1;
        }))
        return false;
    std::optional<platform::Value> created;
    for (const auto& record : backend_->records())
        if (record.path.ends_with("SplitBillGroup/createGroup") && record.json) created = record.json;
    if (!created) return false;
    const auto* registeredList = created->find("registeredUsersList");
    std::string registered;
    if (registeredList)
        for (const auto& id : registeredList->elements()) registered += (registered.empty() ? "" : ", ") + id.describe();
    const auto* unregistered = created->find("unregisteredUsersList");
    const std::string sentNumber =
        unregistered && unregistered->count() == 1 ? unregistered->elementAt(0)->describe() : "";
    const auto* picture = created->find("groupImg");
    note("the app sent the registered profile " + registered + ", one unregistered number " +
         (sentNumber.find("92345678") == std::string::npos && !sentNumber.empty() ? "enciphered" : "in the clear") +
         " and a picture of " + std::to_string(picture ? picture->describe().size() : 0) + " Base64 characters");
    if (registered != "502" || sentNumber.empty() ||
        sentNumber.find("92345678") != std::string::npos || !picture || picture->describe().size() < 10)
        return false;
    int64_t groupId = 0;
    size_t members = 0;
    std::string photoId;
    backend_->withWorld([&](World& world) {
        for (const auto& group : world.splitBill.groups)
            if (group.name == "Hytta") {
                groupId = group.groupId;
                members = group.members.size();
                photoId = group.photoId;
            }
    });
    note("the bank has \"Hytta\" with " + std::to_string(members) + " members and picture " + photoId);
    if (groupId == 0 || members != 3 || photoId == "0") return false;

    // ---- settings: a new name and Per removed, the first try failing
    auto group = onTopOfAll<SplitBillMessageViewController>();
    note("she taps the group settings");
    group->btnGroupSettingClickTouchupInsight();
    if (!waitFor("the group settings", [] {
            auto settings = onTopOfAll<SplitBillViewController>();
            return settings && !settings->arrListOfParticipant().empty();
        }))
        return false;
    screen = onTopOfAll<SplitBillViewController>();
    const std::string name = "Hytta på Geilo";
    note("she renames the group \"" + name + "\"");
    auto field = screen->titleRow()->titleTxt;
    field->becomeFirstResponder();
    field->replaceText({0, platform::Unicode::utf16Length(field->text())}, name);
    screen->hidekeyBoard();
    int perRow = -1;
    for (size_t row = 0; row < screen->arrListOfParticipant().size(); ++row)
        if (screen->arrListOfParticipant()[row]->strMobileNumber == std::optional<std::string>("92345678"))
            perRow = static_cast<int>(row);
    auto perCell = perRow < 0 ? nullptr
                              : std::dynamic_pointer_cast<SplitBillAddParticipantTableViewCell>(
                                    screen->splitBillInfoTableView()->cellForRowAtIndexPath({2, perRow}));
    if (!perCell || perCell->btnCross->isHidden()) {
        note("Per has no remove button");
        return false;
    }
    note("she removes " + perCell->lblTitle->text());
    tap(perCell->btnCross);
    printIfChanged();
    BackendDouble::Fault down;
    down.status = 500;
    down.once = true;
    down.refuse = true;
    backend_->setFault("/p2pMobileWebService/SplitBillGroup/editGroup", down);
    note("the bank fails the first try; she taps " + screen->navigationItem().rightBarButtonItem()->title());
    tapBarButton(screen->navigationItem().rightBarButtonItem());
    if (!answerAlert("SERVER_PROCESSING_ERROR", 0)) return false;
    note("the screen stays with " + std::to_string(screen->arrRemoveUser()->size()) +
         " removal pending; she taps " + screen->navigationItem().rightBarButtonItem()->title() + " again");
    if (screen->arrRemoveUser()->size() != 1) return false;
    backend_->clearRecords();
    const int shownBefore = group->settlementSpliteView()->updates();
    tapBarButton(screen->navigationItem().rightBarButtonItem());
    if (!waitFor("the group screen with the new name, reloaded", [shownBefore] {
            auto top = onTopOfAll<SplitBillMessageViewController>();
            return top && loadingOverlayGone() && top->settlementSpliteView()->updates() > shownBefore;
        })) {
        for (const auto& record : backend_->records()) {
            std::string problems;
            for (const auto& problem : record.problems) problems += problem + "; ";
            note("asked: " + record.path + " " + problems);
        }
        return false;
    }
    std::string removedSent;
    for (const auto& record : backend_->records())
        if (record.path.ends_with("SplitBillGroup/editGroup") && record.json)
            if (const auto* list = record.json->find("deleteParticipantList"))
                removedSent = std::to_string(list->count()) + (list->count() == 1 ? " member" : " members");
    std::string storedName;
    bool perGone = false;
    backend_->withWorld([&](World& world) {
        const auto* stored = world.splitBill.group(groupId);
        storedName = stored ? stored->name : "";
        perGone = stored && std::none_of(stored->members.begin(), stored->members.end(),
                                         [](const GroupMember& m) { return m.mobileNumber == "92345678"; });
    });
    note("the retry sent the removal of " + removedSent + "; the bank has \"" + storedName + "\"" +
         (perGone ? " without Per" : " with Per still in it"));
    return storedName == name && perGone && removedSent == "1 member";
}

}  // namespace kesto::sim
