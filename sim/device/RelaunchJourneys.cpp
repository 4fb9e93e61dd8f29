// Journeys across an end of the app and a new launch, played as a person
// plays them: every finger goes through the hit test to what the screen
// draws, every key to what is being edited, and every check reads the screen
// or the bank's own record.
//   businesses-after-relaunch: "+" › Send money lists the businesses near
//   her under "Companies and organisations"; the app is ended and launched
//   again, she logs on, and the same screen lists them again; she picks the
//   café from that list (no search) and pays 150 kr at its till.
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/OnScreen.h"

#include "platform/ui/TableView.h"

#include <string>
#include <vector>

namespace kesto::sim {

namespace {

constexpr const char* kCafe = kCafeName;

// The tills the bank has placed on the map: the businesses near her.
std::vector<std::string> tillsOnTheMap(BackendDouble& backend) {
    std::vector<std::string> names;
    backend.withWorld([&](World& world) {
        for (const auto& unit : world.merchant.saleUnits)
            if (unit.saleUnitType == "1" && !unit.latitude.empty() && !unit.longitude.empty())
                names.push_back(unit.saleUnitName);
    });
    return names;
}

}  // namespace

bool DeviceRun::businessesNearHerListed(const std::string& when) {
    const std::vector<std::string> near = tillsOnTheMap(*backend_);
    const std::string section = bridge::localized("COMPANY_ORGANI");
    const std::string none = bridge::localized("NO_ENTRIES_TEXT");
    // The picker asks the bank for the businesses near her as it opens; she
    // reads the section once its answer is drawn: a business or "No entries".
    if (!waitFor("the businesses near her " + when, [&] {
            const auto list = onscreen::frontList();
            return onTop(lastScreen_, "ContactListViewController") && screenAtRest(lastScreen_) &&
                   onscreen::labelReading(section) &&
                   (onscreen::rowShowing(list, near.front()) || onscreen::labelReading(none));
        }))
        return false;
    if (onscreen::labelReading(none) && !onscreen::rowShowing(onscreen::frontList(), near.front())) {
        note("under \"" + section + "\" the picker says \"" + none + "\" " + when);
        return false;
    }
    // Below her contacts: she drags the list to each business's row.
    for (const auto& name : near) {
        if (!scrollPeopleTo(name)) {
            note(name + " is not listed " + when);
            return false;
        }
        note("under \"" + section + "\" she reads \"" + onscreen::textOf(onscreen::rowShowing(onscreen::frontList(), name)) +
             "\"");
    }
    return true;
}

bool DeviceRun::businessesAfterRelaunch() {
    // No card issuer's page at this till: the payment goes straight to the bank.
    backend_->withWorld([](World& world) { world.merchant.tillSecureAddress.clear(); });
    const std::string send = bridge::localized("SEND_MONEY_TEXT");
    if (!openContactPicker() || !businessesNearHerListed("before the app ends")) return false;

    // The app ends (the phone, her contacts and where she stands stay) and she
    // starts it again.
    if (!restartApp()) return false;
    driver_->launch();
    if (!pinByTouch()) return false;
    if (!waitFor("her profile read and the tab at rest", [&] {
            return screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(screen PeopleViewController\n[^]*label "Kari Nordmann")");
        }))
        return false;
    if (!openPlusMenu() || !tapDrawnRow(send, "she taps \"" + send + "\"")) return false;
    if (!businessesNearHerListed("after the app was started again")) return false;

    // She picks the café from the list, without searching for it.
    if (!scrollPeopleTo(kCafe)) return false;
    note("she taps the café's row");
    tap(onscreen::rowShowing(onscreen::frontList(), kCafe));
    if (!screenMatches("the amount screen for the café",
                       "label \"" + literally(kCafeMerchantLabel) + R"("[^]*field \(editing\))"))
        return false;
    if (!typeOnKeyboard("150", "150")) return false;
    if (!screenMatches("the fee", R"(label "Fee kr)")) return false;
    if (!tapShown(R"(bar button "Next"$)", "Next")) return false;
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!waitFor("the confirm-and-pay screen with Pay", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_) &&
                   onscreen::buttonSaying(pay);
        }))
        return false;
    if (!screenShows(lastScreen_, R"(label "Kr"\n\s*label "150"\n\s*label ",00"\n)")) {
        note("the confirm screen does not show Kr 150,00");
        return false;
    }
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (!waitFor("the outcome", [&] {
            return onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")) ||
                   onTop(lastScreen_, "P2bPaymentDetailViewController");
        }))
        return false;
    std::vector<std::string> recorded;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.saleUnitId == "8001" && payment.status == PaymentStatus::paid)
                recorded.push_back(describeMerchantPayment(world.merchant, payment));
    });
    for (const auto& payment : recorded) note("the bank recorded " + payment);
    return recorded.size() == 1 && recorded.front().starts_with("a payment of 150.00 kr to " + std::string(kCafe));
}

}  // namespace kesto::sim
