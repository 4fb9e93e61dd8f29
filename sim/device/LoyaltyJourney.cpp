// The loyalty journey: a customer who is a member of one programme opens her
// loyalty memberships (no screen of the app opens them: a test opener pushes
// the list and the transcript says so), joins a second programme with her
// member id, changes the id of the first, and deletes both in one request.
// The bank's records show each change and the next list shows the result.
#include "sim/device/CardJourneys.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "profile/loyalty/LoyaltyViewController.h"

#include "shell/ShellUtilities.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The list as she reads it: its headings and rows, in the order drawn.
std::string listSays() {
    const std::string text = onscreen::textOf(onscreen::frontList());
    return text.empty() ? "(nothing)" : text;
}

std::string membershipsAtBank(BackendDouble& backend) {
    std::string out;
    backend.withWorld([&](World& world) {
        for (const auto& m : world.loyalty.memberships)
            if (m.mobileNumber == kHerNumber) out += (out.empty() ? "" : ", ") + m.programId + "=" + m.memberId;
    });
    return out.empty() ? "(none)" : out;
}

// No logo of a drawn row is still loading: each is drawn or known missing
// (its spinner has stopped).
bool logosSettled() {
    for (const auto& spinner : onscreen::drawn<ui::ActivityIndicatorView>(onscreen::frontList()))
        if (spinner->isAnimating()) return false;
    return true;
}

}  // namespace

bool DeviceRun::loyalty() {
    if (!logOnForPayments()) return false;
    note("no screen of the app opens the loyalty memberships: a test opener pushes the list");
    appRootNavigation()->pushViewController(Utils::getViewControllerObjectFromStoryBoard(kLoyaltyViewController), true);
    const std::string title = bridge::localized("LOYALTY_PROGRAM_TEXT");
    // The list drawn at rest: her programmes under their headings, no member
    // ID screen over it, every logo drawn or known missing.
    auto listed = [&] {
        return onscreen::labelReading(title) && !onscreen::loaderDrawn() && !onscreen::rowsOf(onscreen::frontList()).empty() &&
               logosSettled();
    };
    if (!waitFor("her loyalty memberships and the programmes she can join", listed)) return false;
    note("the list says: " + listSays());

    auto editEntry = [&](const std::string& programme, const std::string& typed, const std::string& action,
                         const char* screenTitle) {
        if (!tapDrawnRow(programme, "she taps " + programme)) return false;
        const std::string heading = bridge::localized(screenTitle);
        auto field = [] {
            auto fields = onscreen::fieldsOf(onscreen::screen());
            return fields.size() == 1 ? fields.front() : nullptr;
        };
        if (!waitFor("the member ID screen", [&] {
                return onscreen::labelReading(heading) && onscreen::labelReading(programme) && field();
            }))
            return false;
        note("she types " + typed + " after \"" + field()->text() + "\"");
        if (!typeIntoDrawnField(field(), typed)) return false;
        printIfChanged();
        const size_t before = backend_->records().size();
        if (!tapShown("^bar button \"" + bridge::localized("DONE_BUTTON_TEXT") + "\"$", "Done")) return false;
        if (!waitFor("the list read again", [&] {
                return listed() && !onscreen::labelReading(heading) && backend_->records().size() > before + 1;
            }))
            return false;
        bool sent = false;
        for (const auto& record : backend_->records())
            if (record.path.ends_with("enrollLoyaltyDetails") && record.body.find("\"" + action + "\"") != std::string::npos)
                sent = true;
        note("the bank received " + action + "; its memberships: " + membershipsAtBank(*backend_));
        note("the list says: " + listSays());
        return sent;
    };
    // She joins Kesto Bakeri Bonus, one she has not joined, and changes her
    // member ID of Fjellkaffe Venner, one she has.
    if (!editEntry("Kesto Bakeri Bonus", "1234", "ADD", "ADD_LOYALTY_PROGRAM")) return false;
    if (!editEntry("Fjellkaffe Venner", "9", "EDIT", "EDIT_LOYALTY_PGOGRAM")) return false;

    if (!tapShown("^bar button \"" + bridge::localized("EDIT_BUTTON_TEXT") + "\"$", "Edit")) return false;
    note("she deletes both memberships");
    for (const std::string programme : {"Fjellkaffe Venner", "Kesto Bakeri Bonus"})
        if (!deleteDrawnRow(onscreen::frontList(), programme, programme + "'s row")) return false;
    printIfChanged();
    if (!tapShown("^bar button \"" + bridge::localized("DONE_BUTTON_TEXT") + "\"$", "Done")) return false;
    const size_t before = backend_->records().size();
    if (!answerAlertSaying(bridge::localized("DELETE_LOYALTY_MESSAGE_POPOVER"), bridge::localized("Ok"))) return false;
    if (!waitFor("the list read again", [&] { return listed() && backend_->records().size() > before + 1; }))
        return false;
    size_t deletes = 0;
    for (const auto& record : backend_->records())
        if (record.path.ends_with("enrollLoyaltyDetails") && record.json)
            if (const auto* items = record.json->find("enrolledLoyalty"))
                for (const auto& item : items->elements()) deletes += item.find("action")->describe() == "DELETE";
    note("the bank received " + std::to_string(deletes) + " deletions in one request; its memberships: " +
         membershipsAtBank(*backend_));
    note("the list says: " + listSays());
    // No heading of her own memberships is drawn any more.
    return deletes == 2 && membershipsAtBank(*backend_) == "(none)" &&
           onscreen::labelReading(bridge::localized("MY_LOYALTY_PROGRAMS")) == nullptr;
}

}  // namespace kesto::sim
