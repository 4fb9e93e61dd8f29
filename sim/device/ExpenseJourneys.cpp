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
#include "platform/ui/Control.h"
#include "platform/ui/TextDump.h"
#include "shell/ShellBridges.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/PhotoLibrary.h"
#include "platform/Sandbox.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"


namespace kesto::sim {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// What the screen draws now, as its text tells it.
std::string drawnNow() { return ui::TextDump::ofApplication(); }

// Whether the top screen's bar offers its right button (Save, Done, Create)
// to her finger: drawn, and not greyed out.
bool rightButtonOffered() {
    const auto button = onscreen::barButton(true);
    // True selects the right side of the bar here, as it does in tapBarSide. A bar without a right
    // button counts as not offered, so callers need no null check of their own.
    return button && button->isEnabled();
}

std::string rightButtonTitle() { return onscreen::barCaption(true); }

// Whether the bank was asked at a path ending in `path` since its records were last cleared.
bool asked(const BackendDouble& backend, const std::string& path) {
    // The match is on the end of the path, so a caller may give a short tail such as
    // "fetchSettlementExpense" or a longer one with the service name in front. Clear the records
    // before the action under test, or an older request answers yes.
    for (const auto& record : backend.records())
        if (record.path.ends_with(path)) return true;
    return false;
}

// The group screen of `name` in front: its name over the pivots, no member's expenses over it.
bool groupScreenShown(const std::string& name) {
    // The group's name alone would not tell this screen from her expenses, so the text about being
    // done adding expenses must be absent. The loader must be gone too, since a caller taps right
    // after this turns true.
    return !onscreen::loaderDrawn() && onscreen::labelReading(name) && onscreen::frontSegments() &&
           !onscreen::labelReading(localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT"));
}

// Her expenses listing `name`, the page settled.
bool expensesListing(const std::string& name) {
    // The reverse of groupScreenShown: the same text must be present here. The row is looked for
    // in the front list, so the name of the expense appearing elsewhere on the screen does not
    // satisfy it.
    return !onscreen::loaderDrawn() && onscreen::labelReading(localized("I_M_DONE_ADDING_MY_EXPENSES_TEXT")) &&
           onscreen::rowShowing(onscreen::frontList(), name);
}

// These ids also stand as plain text in the bodies expenseSplit expects, such as "1601: 150.00"
// and "1602#0.01". Change them here and there together.
constexpr int64_t kTripGroup = 160;
constexpr int64_t kKari = 1601;
constexpr int64_t kOla = 1602;
constexpr int64_t kIngrid = 1603;

// The bodies the double got at the add expense endpoint, oldest first.
std::vector<platform::Value> addedExpenses(const BackendDouble& backend) {
    std::vector<platform::Value> bodies;
    // A request to the endpoint that carried no JSON is left out, so the count callers compare
    // with 1 is a count of bodies, not of requests.
    for (const auto& record : backend.records())
        if (record.path.ends_with("SplitBillExpense/addExpense") && record.json) bodies.push_back(*record.json);
    return bodies;
}

// Another member saves an equal expense of the trip at the bank while she
// is busy: its one leftover øre fell to `absorbedBy`, whose group burden grows.
void savedMeanwhile(BackendDouble& backend, const std::string& name, const std::string& amount, int64_t payer,
                    int64_t absorbedBy, const std::string& share) {
    // The change goes straight into the double's world, past the app, so a burden list her screen
    // has already fetched is out of date from here on.
    backend.withWorld([&](World& world) {
        auto* group = world.splitBill.group(kTripGroup);
        GroupExpense expense;
        expense.expenseId = world.splitBill.nextExpenseId++;
        expense.name = name;
        expense.amount = platform::Decimal::fromString(amount);
        expense.payerParticipantId = payer;
        expense.distributionMode = "100";
        // A burden is written as member id, "#" and amount, here "1601#0.01" when Kari absorbs the
        // øre. Several are joined with "$", as the last check of expenseSplit shows.
        expense.burden = std::to_string(absorbedBy) + "#0.01";
        // The share must be the amount divided by three and rounded down, with one øre left: 3 x
        // 33.33 + 0.01 = 100.00, and 3 x 3.33 + 0.01 = 10.00. Other sums would store shares that
        // do not add up to the expense.
        const platform::Decimal plain = platform::Decimal::fromString(share);
        const platform::Decimal ore = platform::Decimal::fromString("0.01");
        for (int64_t member : {kKari, kOla, kIngrid})
            expense.shares.push_back({member, member == absorbedBy ? plain + ore : plain});
        group->expenses.push_back(expense);
        // The group's running total grows by the same øre the expense records, so the two agree.
        // Later steps count on this total to decide who takes the next leftover.
        group->burden[absorbedBy] += ore;
    });
}

// Gives the shares as one line, for example "1601: 150.00, 1602: 90.00, 1603: 60.00", in the order
// the app sent them. Comparing that line therefore checks members, amounts and order at once. A
// body without the list gives an empty line, which matches no expected one.
std::string rowsOf(const platform::Value& body) {
    std::string rows;
    if (const auto* list = body.find("splitBillExpenseUserMappingViewDTOLst"))
        for (const auto& row : list->elements())
            rows += (rows.empty() ? "" : ", ") + row.find("splitBillParticipantId")->describe() + ": " +
                    row.find("amount")->describe();
    return rows;
}

}  // namespace

// Opens the expense entry from the group screen and fills it in, leaving it unsaved. The result is
// whether Save is offered at the end, so false can mean a failed step or a form the app does not
// accept.
bool DeviceRun::addExpenseFromGroup(const std::string& amount, const std::string& description) {
    // Without this, the burden fetch of an earlier expense would satisfy the wait below before the
    // new entry has made its own.
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps the plus button to add an expense")) return false;
    const std::string what = localized("ADD_DESCRIPTION_TEXT");
    if (!waitFor("the expense entry with the group burden fetched", [this] {
            return asked(*backend_, "SplitBillExpense/fetchGroupBurden") && !onscreen::loaderDrawn() &&
                   onscreen::fieldsOf(onscreen::frontList()).size() == 2;
        }))
        return false;
    auto fields = onscreen::fieldsOf(onscreen::frontList());
    note("the screen reads \"" + onscreen::textOf(onscreen::screen()) + "\"; she types " + amount +
         " kr and \"" + description + "\"");
    // The first field drawn takes the amount and the second the description. The wait above made
    // sure there are exactly two, so both indexes hold.
    if (!typeIntoDrawnField(fields[0], amount) || !typeIntoDrawnField(fields[1], description)) return false;
    printIfChanged();
    return rightButtonOffered();
}

// Chooses a way to split by its segment index, 1 for kr and 2 for percent, and types one value per
// member in row order. It starts and ends on the expense entry, and the new title of the split
// button there proves that the choice was taken over.
bool DeviceRun::splitOnSplitScreen(int mode, const std::vector<std::string>& values) {
    const std::string split = localized("SPLIT_TYPE_TEXT");
    std::shared_ptr<ui::Button> button;
    // The button's title goes on after the split text with the current way of splitting, so the
    // start of the title is compared and not the whole.
    for (const auto& candidate : onscreen::drawn<ui::Button>(onscreen::frontList()))
        if (candidate->currentTitle().starts_with(split)) button = candidate;
    if (!button) {
        note("no split button on the expense");
        return false;
    }
    note("she taps " + button->currentTitle());
    tap(button);
    // Three rows stand for the three members of the trip; a group of another size would never pass
    // this wait.
    if (!waitFor("the split screen", [] {
            return onscreen::frontSegments() && onscreen::rowsOf(onscreen::frontList()).size() == 3;
        }))
        return false;
    note("the split screen reads \"" + onscreen::textOf(onscreen::screen()) + "\"; she chooses " +
         onscreen::frontSegments()->titleForSegmentAtIndex(mode));
    tapSegment(onscreen::frontSegments(), mode);
    printIfChanged();
    // The fields are collected after the segment is tapped, so they are those of the chosen way of
    // splitting. The count must match the values, since the loop below indexes both with the same
    // row.
    auto fields = onscreen::fieldsOf(onscreen::frontList());
    if (fields.size() != values.size()) {
        note("the split screen draws " + std::to_string(fields.size()) + " fields");
        return false;
    }
    for (size_t row = 0; row < values.size(); ++row)
        if (!typeIntoDrawnField(fields[row], values[row])) return false;
    printIfChanged();
    note("she types " + std::to_string(values.size()) + " values; the screen reads \"" +
         onscreen::textOf(onscreen::screen()) + "\"");
    if (!rightButtonOffered()) {
        note("Done is not offered");
        return false;
    }
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return false;
    // Any mode but 1 is taken for percent, so a further way of splitting needs its own name here,
    // or the wait looks for the wrong title.
    const std::string modeName = mode == 1 ? "kr" : "%";
    return waitFor("the expense entry again, split by " + modeName, [split, modeName] {
        return onscreen::buttonSaying(split + " " + modeName) != nullptr;
    });
}

bool DeviceRun::backToGroup(const std::string& name) {
    if (!tapBarSide(false, "she goes back to the group")) return false;
    return waitFor("the group screen", [name] { return groupScreenShown(name); });
}

// Saves four expenses in one group, where each step builds on the burden left by the ones before.
// In øre for Kari, Ola and Ingrid it runs 0, 0, 0; then 1, 0, 0 after Lunsj; 1, 1, 0 after Taxi;
// 1, 1, 1 after Kaffe; 2, 1, 1 after Bensin; and the last split gives Ola and Ingrid one more
// each. Moving, adding or dropping a step changes the bodies expected later.
bool DeviceRun::expenseSplit() {
    backend_->withWorld([](World& world) {
        SplitBillGroup trip;
        trip.groupId = kTripGroup;
        trip.name = "Påsketur";
        trip.createdDate = "2017-04-10 09:00:00.000";
        trip.lastRefreshDate = "2017-04-10 09:00:00.000";
        // Kari carries the customer's own number, so she is the member the journey plays. The
        // order of the three members is also the row order in which the split screen gets its
        // values.
        trip.members.push_back({kKari, kHerNumber, "5001", true, false});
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
    if (!splitOnSplitScreen(2, {"50", "30", "20"})) return false;
    // Clears what opening and filling in the entry asked for, so that the one body counted below
    // comes from this Save.
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return false;
    if (!waitFor("her expenses, where the new one is listed", [] { return expensesListing("Middag"); })) return false;
    note("her expenses: " + onscreen::rowsTold(onscreen::frontList()));
    auto bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) {
        for (const auto& record : backend_->records()) note("asked: " + record.path);
        return false;
    }
    const auto& sent = bodies.front();
    note("the app sent rows " + rowsOf(sent) + ", distribution mode " + sent.find("distributionMode")->describe() +
         ", burden " + sent.find("burden")->describe());
    // Percentages of 300 come out even: 50, 30 and 20 give 150, 90 and 60. No øre is left to hand
    // out, and the expected burden is "-1". Distribution mode 300 is the split by percentage,
    // against 100 for equal and 200 for amounts.
    if (rowsOf(sent) != "1601: 150.00, 1602: 90.00, 1603: 60.00" || sent.find("distributionMode")->describe() != "300" ||
        sent.find("burden")->describe() != "-1")
        return false;
    if (!backToGroup("Påsketur")) return false;

    // ---- 100 kr equally while Ola saves an expense in between
    if (!addExpenseFromGroup("100", "Taxi")) return false;
    // The fault is set after the entry is open. Opening it fetches the group burden as well, and
    // would use up a fault meant to strike once, leaving the check at Save untouched.
    BackendDouble::Fault down;
    down.status = 500;
    down.once = true;
    backend_->setFault("/p2pMobileWebService/SplitBillExpense/fetchGroupBurden", down);
    backend_->clearRecords();
    if (!tapBarSide(true, "the bank's check of the group burden fails once; she taps " + rightButtonTitle()))
        return false;
    if (!answerAlertSaying(bridge::localized("SERVER_PROCESSING_ERROR"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    // Lets queued work finish first, so that a second alert still on its way would be drawn before
    // the next line looks for one.
    platform::MainLoop::main().runUntilIdle();
    if (!alertTold(drawnNow()).empty()) {
        note("a second alert followed");
        return false;
    }
    note(std::string(addedExpenses(*backend_).empty() ? "nothing was sent" : "the expense was sent") + ", Save is " +
         (rightButtonOffered() ? "offered" : "not offered") + " and the loader is " +
         (onscreen::loaderDrawn() ? "still up" : "gone"));
    // After the failed check she must be able to try again: no body has gone out, Save is offered,
    // and no loader lies over the screen. The steps below tap the same Save again without
    // refilling the form.
    if (!addedExpenses(*backend_).empty() || !rightButtonOffered() || onscreen::loaderDrawn()) return false;
    note("meanwhile Ola saves 100 kr for the three of them; its leftover øre fell to Kari");
    // This falls between the burden fetch at opening the entry and the one at Save, which is what
    // makes her list stale. Kari now stands at one øre, and the other two at none.
    savedMeanwhile(*backend_, "Lunsj", "100.00", kOla, kKari, "33.33");
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return false;
    if (!answerAlertSaying(bridge::localized("CONFIRMATION_MESSAGE_DISTRIBUTION_INVALID"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    // The records were cleared just before the tap, so any body here would come from the Save that
    // raised the alert.
    if (!addedExpenses(*backend_).empty()) {
        note("the app sent the expense all the same");
        return false;
    }
    note("nothing was sent; Save is " + std::string(rightButtonOffered() ? "offered" : "not offered") +
         " again and she taps it");
    if (!rightButtonOffered()) return false;
    // The same entry is saved again with nothing retyped; this time it goes through, on the burden
    // list that includes Lunsj.
    if (!tapBarSide(true, "")) return false;
    if (!waitFor("her expenses after the second Save", [] { return expensesListing("Taxi"); })) return false;
    bodies = addedExpenses(*backend_);
    // The records have not been cleared since the first of these two taps, so exactly one body
    // also shows that the refused Save sent nothing late.
    if (bodies.size() != 1) return false;
    note("the app sent rows " + rowsOf(bodies.front()) + ", burden " + bodies.front().find("burden")->describe() +
         ": the leftover øre goes to the member who has absorbed the fewest now");
    // 100 divided by three is 33.33 and leaves one øre. Kari already absorbed one with Lunsj, so
    // it goes to Ola, the first of the two who have none. On the old list, with all three at none,
    // Kari would have been first.
    if (rowsOf(bodies.front()) != "1601: 33.33, 1602: 33.34, 1603: 33.33" ||
        bodies.front().find("burden")->describe() != "1602#0.01")
        return false;

    // ---- 90 kr by amount while the burden changes again: sent as she made it
    if (!backToGroup("Påsketur")) return false;
    if (!addExpenseFromGroup("90", "Ved")) return false;
    if (!splitOnSplitScreen(1, {"30", "30", "30"})) return false;
    note("meanwhile Ingrid saves 10 kr for the three of them; its leftover øre fell to Ingrid");
    // Again the burden changes while her entry is open, as with Lunsj. The amounts are hers this
    // time and leave no øre to place, so the journey goes on to the saved list without answering
    // an alert.
    savedMeanwhile(*backend_, "Kaffe", "10.00", kIngrid, kIngrid, "3.33");
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return false;
    if (!waitFor("her expenses after saving the split by amount", [] { return expensesListing("Ved"); }))
        return false;
    note("her expenses: " + onscreen::rowsTold(onscreen::frontList()));
    bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) return false;
    note("no alert: the app sent rows " + rowsOf(bodies.front()) + ", distribution mode " +
         bodies.front().find("distributionMode")->describe() + ", burden " + bodies.front().find("burden")->describe());
    bool stored = false;
    // The five are Middag, Lunsj, Taxi, Kaffe and Ved: three she saved through the app and two put
    // in by savedMeanwhile.
    backend_->withWorld([&](World& world) { stored = world.splitBill.group(kTripGroup)->expenses.size() == 5; });
    note(stored ? "the bank has the five expenses" : "the bank does not have the five expenses");
    if (!stored || rowsOf(bodies.front()) != "1601: 30.00, 1602: 30.00, 1603: 30.00" ||
        bodies.front().find("distributionMode")->describe() != "200" ||
        bodies.front().find("burden")->describe() != "-1")
        return false;

    // ---- 101 kr equally, nothing changing in between: the two leftover øre
    // go to the members the fetched burden list puts first, those who have
    // absorbed the fewest (Kari has absorbed two øre, Ola and Ingrid one each).
    if (!backToGroup("Påsketur")) return false;
    note("meanwhile Ola saves 10 kr for the three of them; its leftover øre fell to Kari, first of three alike");
    // Unlike the two before, this one is stored before she opens the entry. The burden she fetches
    // already counts it, so Save meets no change and no alert is answered.
    savedMeanwhile(*backend_, "Bensin", "10.00", kOla, kKari, "3.33");
    // 101 divided by three is 33.66, which makes 100.98 and leaves two øre. With Kari at two and
    // the others at one each, Ola and Ingrid pay 33.67.
    if (!addExpenseFromGroup("101", "Buss")) return false;
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return false;
    if (!waitFor("her expenses after saving the bus", [] { return expensesListing("Buss"); })) return false;
    bodies = addedExpenses(*backend_);
    if (bodies.size() != 1) return false;
    note("the app sent rows " + rowsOf(bodies.front()) + ", burden " + bodies.front().find("burden")->describe());
    // The burden kept by the bank goes to the notes; the result below rests on the body the app
    // sent.
    std::string burdenKept;
    backend_->withWorld([&](World& world) {
        for (const auto& [member, amount] : world.splitBill.group(kTripGroup)->burden)
            burdenKept += (burdenKept.empty() ? "" : ", ") + std::to_string(member) + ": " + amount.toString();
    });
    note("the bank's group burden is now " + burdenKept);
    // Ola and Ingrid, first in the burden order the bank gave, take an øre each.
    return rowsOf(bodies.front()) == "1601: 33.66, 1602: 33.67, 1603: 33.67" &&
           bodies.front().find("burden")->describe() == "1602#0.01$1603#0.01" &&
           bodies.front().find("distributionMode")->describe() == "100";
}

// Adds one person through the contact picker and returns to the form it came from. Success is
// judged by the list having grown by one row, not by the name.
bool DeviceRun::pickGroupMember(const std::string& name) {
    const std::string addMember = localized("ADD_PARTICIPANT_TEXT");
    // Counted before the picker opens, because the front list is then the picker's own and its
    // rows would say nothing about the members.
    const size_t before = onscreen::rowsOf(onscreen::frontList()).size();
    if (!scrollListTo(addMember) || !tapDrawnRow(addMember, "she taps " + addMember + " and looks for " + name))
        return false;
    // The picker is known by what it lacks and what it has: the row for adding a member is gone, a
    // list is in front, and there is a field to type in. That field is sought in the whole topmost
    // view, not just in the list.
    if (!waitFor("the contact picker", [addMember] {
            return !onscreen::loaderDrawn() && !onscreen::labelReading(addMember) && onscreen::frontList() &&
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
        return !onscreen::loaderDrawn() && onscreen::labelReading(addMember) &&
               onscreen::rowsOf(onscreen::frontList()).size() == before + 1;
    });
}

// Runs the steps in the order they depend on each other: people and photo first, then the form,
// the saved group, and its settings. The id from groupCreated is carried on because the name
// changes in between.
bool DeviceRun::groupCreate() {
    if (!groupCreatePrepares() || !groupCreateFormFilled()) return false;
    const int64_t groupId = groupCreated();
    if (groupId == 0) return false;
    const std::string name = "Hytta på Geilo";
    return groupRenamedWithoutPer(name) && groupSettingsSavedOnRetry(groupId, name);
}

bool DeviceRun::groupCreatePrepares() {
    seedAddressBook();
    backend_->withWorld([](World& world) {
        // Ola of her address book is a customer the split bill knows by his profile.
        world.splitBill.people.push_back({"502", kOlaNumber, kOlaFirstName, kOlaLastName, "0"});
    });
    // A photo of 200 x 300 points in her library.
    const auto photo = platform::Sandbox::current()->documents() / "cabin.png";
    {
        // Four bytes a pixel, so 200 x 300 makes 240000 bytes, all of the same value. The picture
        // needs to be a valid one, not an interesting one.
        std::vector<uint8_t> rgba(200 * 300 * 4, 200);
        auto png = platform::ImageCodec::encodePng(200, 300, rgba);
        if (!png || !platform::FileSystem::writeAtomically(photo, *png)) return false;
    }
    auto library = platform::PhotoLibrary::shared();
    library->addPhoto(photo);
    // The choice is set in advance, so it is ready when the app asks for a photo after she answers
    // the sheet in groupCreateFormFilled.
    library->setNextChoice(platform::PhotoLibrary::Choice::choose(0));
    return true;
}

bool DeviceRun::groupCreateFormFilled() {
    if (!openGroupsTab("")) return false;
    if (!openCreateGroup()) return false;
    note("she names the group \"Hytta\"");
    if (!typeIntoDrawnField(onscreen::fieldsOf(onscreen::frontList()).front(), "Hytta") || !pressReturnKey())
        return false;
    note(std::string("Create is ") + (rightButtonOffered() ? "offered" : "not offered") + " without members");
    // A name without members must not be enough, so here an offered button is the failure.
    if (rightButtonOffered()) return false;
    if (!pickGroupMember("Ola") || !pickGroupMember("Per")) return false;
    note("the members: " + onscreen::rowsTold(onscreen::frontList()));
    // The group picture is the button of the first row, at its left.
    auto titleRow = onscreen::rowsOf(onscreen::frontList()).front();
    auto pictureButtons = onscreen::drawn<ui::Button>(titleRow);
    if (pictureButtons.empty()) return false;
    note("she taps the group picture");
    tap(pictureButtons.front());
    if (!answerAlertSaying("", bridge::localized("CHOOSE_PHOTO"))) return false;
    const auto placeholderShown = [] {
        auto rows = onscreen::rowsOf(onscreen::frontList());
        // A list without rows counts as still showing the placeholder, so the wait below does not
        // end while the form is away or being rebuilt.
        if (rows.empty()) return true;
        for (const auto& image : onscreen::drawn<ui::ImageView>(rows.front()))
            if (image->image() && image->image()->name() == "kesto_myprofile_default_image") return true;
        return false;
    };
    return waitFor("the picture on the group", [placeholderShown] {
        return !onscreen::loaderDrawn() && onscreen::labelReading(localized("ADD_PARTICIPANT_TEXT")) &&
               !placeholderShown();
    });
}

// Saves the form and compares what the app sent with what the bank stored. Returns the new group's
// id, or 0 when any step or check fails.
int64_t DeviceRun::groupCreated() {
    backend_->clearRecords();
    if (!tapBarSide(true, "she taps " + rightButtonTitle())) return 0;
    if (!waitFor("the new group's screen with its members, chat and settlement", [this] {
            return asked(*backend_, "fetchSettlementExpense") && groupScreenShown("Hytta");
        }))
        return 0;
    std::optional<platform::Value> created;
    for (const auto& record : backend_->records())
        if (record.path.ends_with("SplitBillGroup/createGroup") && record.json) created = record.json;
    if (!created) return 0;
    const auto* registeredList = created->find("registeredUsersList");
    std::string registered;
    if (registeredList)
        for (const auto& id : registeredList->elements()) registered += (registered.empty() ? "" : ", ") + id.describe();
    const auto* unregistered = created->find("unregisteredUsersList");
    // Anything but exactly one unregistered number leaves this empty, and the check below then
    // fails.
    const std::string sentNumber =
        unregistered && unregistered->count() == 1 ? unregistered->elementAt(0)->describe() : "";
    const auto* picture = created->find("groupImg");
    note("the app sent the registered profile " + registered + ", one unregistered number " +
         (sentNumber.find(kPerNumber) == std::string::npos && !sentNumber.empty() ? "enciphered" : "in the clear") +
         " and a picture of " + std::to_string(picture ? picture->describe().size() : 0) + " Base64 characters");
    // Per's number must not appear in the body as it stands, neither alone nor inside a longer
    // text. The picture is checked for length only; ten characters tell it from a missing or empty
    // one.
    if (registered != "502" || sentNumber.empty() ||
        sentNumber.find(kPerNumber) != std::string::npos || !picture || picture->describe().size() < 10)
        return 0;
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
    // The three are the customer herself, Ola and Per. A photo id of "0" means the bank holds no
    // picture for the group.
    if (members != 3 || photoId == "0") return 0;
    return groupId;
}

// In the group's settings she gives it the name `name` and removes Per.
bool DeviceRun::groupRenamedWithoutPer(const std::string& name) {
    if (!tapDrawnButton("group settings", "she taps the group settings")) return false;
    if (!waitFor("the group settings", [] {
            // Per is looked for by number, since a member without a profile is listed that way.
            return !onscreen::loaderDrawn() && onscreen::fieldHolding("Hytta") && onscreen::rowShowing(onscreen::frontList(), kPerNumber);
        }))
        return false;
    note("the settings: " + onscreen::rowsTold(onscreen::frontList()));
    note("she renames the group \"" + name + "\"");
    auto field = onscreen::fieldHolding("Hytta");
    if (!field) return false;
    tap(field);
    // The screen's text must show the field being edited before any key is pressed; otherwise the
    // deletes and letters below would not reach the name.
    if (!screenShows(drawnNow(), R"(\n\s*field "Hytta" \(editing\)\n)")) {
        note("the name does not take her typing");
        return false;
    }
    // The old name is taken away key by key, as many presses as typing it takes, so the new one
    // does not end up behind it.
    for (size_t key = keyPresses("Hytta").size(); key > 0; --key)
        if (!pressDeleteKey()) return false;
    if (!typeOnKeyboard(name) || !pressReturnKey()) return false;
    auto perRow = onscreen::rowShowing(onscreen::frontList(), kPerNumber);
    auto perButtons = perRow ? onscreen::drawn<ui::Button>(perRow) : std::vector<std::shared_ptr<ui::Button>>{};
    if (perButtons.empty()) {
        note("Per has no remove button");
        return false;
    }
    note("she removes " + onscreen::textOf(perRow));
    tap(perButtons.back());
    printIfChanged();
    // The row is gone from her screen, but nothing has been saved yet. The removal goes to the
    // bank with the Save in groupSettingsSavedOnRetry.
    return !onscreen::rowShowing(onscreen::frontList(), kPerNumber);
}

// The bank fails the first try to save the settings; the second is saved.
bool DeviceRun::groupSettingsSavedOnRetry(int64_t groupId, const std::string& name) {
    BackendDouble::Fault down;
    down.status = 500;
    down.once = true;
    down.refuse = true;
    backend_->setFault("/p2pMobileWebService/SplitBillGroup/editGroup", down);
    if (!tapBarSide(true, "the bank fails the first try; she taps " + rightButtonTitle())) return false;
    if (!answerAlertSaying(bridge::localized("SERVER_PROCESSING_ERROR"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    note("the settings stay as she left them: " + onscreen::rowsTold(onscreen::frontList()) + "; she taps " +
         rightButtonTitle() + " again");
    // A failed save must keep both edits, the new name in its field and Per off the list, because
    // the second try sends them without her doing anything over.
    if (!onscreen::fieldHolding(name) || onscreen::rowShowing(onscreen::frontList(), kPerNumber)) return false;
    // Drops the failed request, so the removal read further down is that of the retry.
    backend_->clearRecords();
    if (!tapBarSide(true, "")) return false;
    if (!waitFor("the group screen with the new name, reloaded", [this, name] {
            return asked(*backend_, "fetchSettlementExpense") && groupScreenShown(name);
        })) {
        // When the wait runs out, the requests and what the double found wrong with them go to the
        // notes, which tells a refused retry from one that was never sent.
        for (const auto& record : backend_->records()) {
            std::string problems;
            for (const auto& problem : record.problems) problems += problem + "; ";
            note("asked: " + record.path + " " + problems);
        }
        return false;
    }
    std::string removedSent;
    // Without a deletion list in the request this text stays empty, and the comparison at the end
    // fails.
    for (const auto& record : backend_->records())
        if (record.path.ends_with("SplitBillGroup/editGroup") && record.json)
            if (const auto* list = record.json->find("deleteParticipantList"))
                removedSent = std::to_string(list->count()) + (list->count() == 1 ? " member" : " members");
    std::string storedName;
    bool perGone = false;
    backend_->withWorld([&](World& world) {
        // Looked up by id, as the name is the very thing that may or may not have changed. If the
        // group is missing, the name stays empty and Per does not count as gone.
        const auto* stored = world.splitBill.group(groupId);
        storedName = stored ? stored->name : "";
        perGone = stored && std::none_of(stored->members.begin(), stored->members.end(),
                                         [](const GroupMember& m) { return m.mobileNumber == kPerNumber; });
    });
    note("the retry sent the removal of " + removedSent + "; the bank has \"" + storedName + "\"" +
         (perGone ? " without Per" : " with Per still in it"));
    return storedName == name && perGone && removedSent == "1 member";
}

}  // namespace kesto::sim
