// The loyalty journey: a customer who is a member of one programme opens her
// loyalty memberships (no screen of the app opens them: a test opener pushes
// the list and the transcript says so), joins a second programme with her
// member id, changes the id of the first, and deletes both in one request.
// The bank's records show each change and the next list shows the result.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "profile/loyalty/EditAddLoyaltyViewController.h"
#include "profile/loyalty/LoyaltyViewController.h"

#include "shell/ShellUtilities.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include <functional>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::shared_ptr<EditAddLoyaltyViewController> editorOver(const std::shared_ptr<ui::ViewController>& list) {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
    return nav ? std::dynamic_pointer_cast<EditAddLoyaltyViewController>(nav->topViewController()) : nullptr;
}

// The list as she reads it: its headings and rows, in the order drawn.
std::string listSays(LoyaltyViewController& list) {
    const std::string text = onscreen::textOf(list.tblLoyalty());
    return text.empty() ? "(nothing)" : text;
}

std::string membershipsAtBank(BackendDouble& backend) {
    std::string out;
    backend.withWorld([&](World& world) {
        for (const auto& m : world.loyalty.memberships)
            if (m.mobileNumber == "98765432") out += (out.empty() ? "" : ", ") + m.programId + "=" + m.memberId;
    });
    return out.empty() ? "(none)" : out;
}

}  // namespace

namespace {
// No logo of a row on screen is still loading: each is drawn or known missing
// (its spinner has stopped).
bool logosSettled(LoyaltyViewController& list) {
    std::function<bool(const ui::View&)> loading = [&](const ui::View& view) {
        if (const auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view); spinner && spinner->isAnimating())
            return true;
        for (const auto& child : view.subviews())
            if (loading(*child)) return true;
        return false;
    };
    for (const auto& cell : list.tblLoyalty()->visibleCells())
        if (loading(*cell)) return false;
    return true;
}
}  // namespace

bool DeviceRun::loyalty() {
    if (!logOnForPayments()) return false;
    note("no screen of the app opens the loyalty memberships: a test opener pushes the list");
    auto list = std::dynamic_pointer_cast<LoyaltyViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kLoyaltyViewController));
    appRootNavigation()->pushViewController(list, true);
    auto listed = [&list] {
        return list->isViewLoaded() && loadingOverlayGone() && !onscreen::rowsOf(list->tblLoyalty()).empty() &&
               list->presentedViewController() == nullptr && logosSettled(*list);
    };
    if (!waitFor("her loyalty memberships and the programmes she can join", listed)) return false;
    note("the list says: " + listSays(*list));

    auto editEntry = [&](const std::string& programme, const std::string& typed, const std::string& action) {
        if (!tapDrawnRow(programme, "she taps " + programme)) return false;
        if (!waitFor("the member ID screen", [&] { return editorOver(list) != nullptr; })) return false;
        auto editor = editorOver(list);
        note("she types " + typed + " after \"" + editor->txtLoyaltyValue()->text() + "\" and taps Done");
        if (!typeIntoDrawnField(editor->txtLoyaltyValue(), typed)) return false;
        printIfChanged();
        const size_t before = backend_->records().size();
        tapBarButton(editor->navigationItem().rightBarButtonItem());
        if (!waitFor("the list read again", [&] { return listed() && backend_->records().size() > before + 1; }))
            return false;
        bool sent = false;
        for (const auto& record : backend_->records())
            if (record.path.ends_with("enrollLoyaltyDetails") && record.body.find("\"" + action + "\"") != std::string::npos)
                sent = true;
        note("the bank received " + action + "; its memberships: " + membershipsAtBank(*backend_));
        note("the list says: " + listSays(*list));
        return sent;
    };
    // She joins Kesto Bakeri Bonus, one she has not joined, and changes her
    // member ID of Fjellkaffe Venner, one she has.
    if (!editEntry("Kesto Bakeri Bonus", "1234", "ADD")) return false;
    if (!editEntry("Fjellkaffe Venner", "9", "EDIT")) return false;

    note("she taps " + list->navigationItem().rightBarButtonItem()->title() + " and deletes both memberships");
    tapBarButton(list->navigationItem().rightBarButtonItem());
    for (const std::string programme : {"Fjellkaffe Venner", "Kesto Bakeri Bonus"})
        if (!deleteDrawnRow(list->tblLoyalty(), programme, programme + "'s row")) return false;
    printIfChanged();
    note("she taps " + list->navigationItem().rightBarButtonItem()->title());
    tapBarButton(list->navigationItem().rightBarButtonItem());
    const size_t before = backend_->records().size();
    if (!answerAlert("DELETE_LOYALTY_MESSAGE_POPOVER", 1)) return false;
    if (!waitFor("the list read again", [&] { return listed() && backend_->records().size() > before + 1; }))
        return false;
    size_t deletes = 0;
    for (const auto& record : backend_->records())
        if (record.path.ends_with("enrollLoyaltyDetails") && record.json)
            if (const auto* items = record.json->find("enrolledLoyalty"))
                for (const auto& item : items->elements()) deletes += item.find("action")->describe() == "DELETE";
    note("the bank received " + std::to_string(deletes) + " deletions in one request; its memberships: " +
         membershipsAtBank(*backend_));
    note("the list says: " + listSays(*list));
    // No heading of her own memberships is drawn any more.
    return deletes == 2 && membershipsAtBank(*backend_) == "(none)" &&
           onscreen::labelReading(LoyaltyBL::enrolledTitle()) == nullptr;
}

}  // namespace kesto::sim
