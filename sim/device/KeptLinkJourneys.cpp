// Journeys of her press on a person's request's push while a hotel's link
// waits behind her own payment. What waits for her is handed on in the order
// it came: the hotel's order first (it waits for her), then her Accept, which
// is carried out first; the hotel's order opens at her next return or is
// answered by its time limit, once. Every finger goes through the hit test to
// what the screen draws; every check reads the screen, the answers the
// hotel's app received or what the bank recorded.
#include "sim/device/DeviceRun.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellBridges.h"
#include "p2p/conversation/RemoteNotificationP2p.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "sim/server/World.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/Timer.h"
#include "platform/WatchSession.h"
#include "platform/ui/Application.h"

#include <chrono>
#include <string>
#include <vector>

namespace kesto::sim {

namespace {

// Another request of Live Brekke's, for the second round: the first is paid by then.
constexpr const char* kLiveSecondRequestId = "7013";

// A second open request of Live's, as the bank would have it after she asked again.
void liveAsksAgain(BackendDouble& backend) {
    backend.withWorld([](World& world) {
        auto [conversation, item] = world.p2p.findItem(kLiveRequestId);
        if (!conversation || !item) return;
        P2pItem again = *item;
        again.transactionId = kLiveSecondRequestId;
        again.status = "5";
        conversation->items.push_back(again);
    });
}

}  // namespace

platform::Value personRequestPush(const std::string& alert, const std::string& requestId) {
    return platform::Value::object({{"aps", platform::Value::object({{"alert", alert},
                                                                     {"category", "REQUEST_PAYMENT_FLOW"},
                                                                     {"requestId", requestId}})}});
}

platform::Value liveRequestPushFor(const std::string& requestId) {
    return personRequestPush("Live Brekke asks you for 120 kr", requestId);
}

std::string liveRequestStatusOf(BackendDouble& backend, const std::string& requestId) {
    std::string status;
    backend.withWorld([&](World& world) {
        if (const auto* item = world.p2p.findItem(requestId).second) status = item->status;
    });
    return status;
}

bool DeviceRun::phoneTimePasses(double seconds, const std::string& what) {
    bool passed = false;
    platform::TimerHandle timer = platform::MainLoop::main().scheduleTimer(seconds, false, [&passed] { passed = true; });
    return waitOnPhone(what, [&passed] { return passed; });
}

// Every order of `orders` answered once, after her return, the idle log-out
// and her next log-on; the newest with status 202 (she cancelled it), the
// older ones 999 (the newer order took their place).
bool DeviceRun::keptOrdersAnsweredOnce(const std::vector<std::string>& orders) {
    note("400 s pass; the app logs her out");
    movePhoneClock(400);
    driver_->resignActive();
    driver_->enterBackground();
    driver_->enterForeground();
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    bool once = true;
    for (const auto& order : orders) {
        const auto told = answersFor(order);
        const auto [count, amount] = paidForOrder(order);
        std::string answers;
        for (const auto& answer : told) answers += (answers.empty() ? "" : ", ") + answer;
        note("the hotel's app received " + std::to_string(told.size()) + " answer" + (told.size() == 1 ? "" : "s") +
             " for " + order + (answers.empty() ? "" : ": " + answers) + "; the bank recorded " + std::to_string(count) +
             " payment" + (count == 1 ? "" : "s") + " for it");
        const std::string expected = order == orders.back() ? "?status=202" : "?status=999";
        once = once && told.size() == 1 && told[0].starts_with(expected) && count == 0 && amount == 0;
    }
    return once;
}

bool DeviceRun::acceptWithinDelayBesideKeptLink() {
    note("first at the café's till, with one order of the hotel's kept behind her payment");
    if (!heldTillToPay()) return false;
    const std::vector<std::string> tillOrders = {"KA1"};
    if (!keptLinkAcceptRound(PaymentRoad::till, tillOrders, kLiveRequestId)) return false;
    if (!keptOrdersAnsweredOnce(tillOrders)) return false;
    note("then to a person, with two orders of the hotel's kept behind her payment; Live Brekke asks again");
    liveAsksAgain(*backend_);
    if (!personPreviewFromTabBar()) return false;
    const std::vector<std::string> personOrders = {"KB1", "KB2"};
    if (!keptLinkAcceptRound(PaymentRoad::person, personOrders, kLiveSecondRequestId)) return false;
    return keptOrdersAnsweredOnce(personOrders);
}

}  // namespace kesto::sim

namespace kesto::sim {

// Seed 900465's order of events: the bank works long on her payment of the
// hotel's A6, the hotel's A8 comes meanwhile, her watch asks her to log on,
// and on the PIN screen she presses Accept on Live's request. A8 came before
// her Accept: when A6 is answered, A8 is read and her Accept waits beside it;
// her log-on carries her Accept out first, and A8 opens at her next return.
bool DeviceRun::acceptOnPinBehindKeptLink() {
    pairWatch();
    if (!logOnByTouch()) return false;
    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(17000);
    slow.once = true;
    backend_->setFault(kOrderProcessPath, slow);
    const std::string first = hotelOrderUrl("33100", "A6");
    note("she leaves the app; the hotel's app opens " + first);
    hotelAppOpens({first});
    printIfChanged();
    if (!orderPayScreenAtRest("A6")) return false;
    note("the bank will take 17 seconds over her payment of A6");
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
    if (!waitOnPhone("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; })) return false;
    const std::string second = hotelOrderUrl("14300", "A8");
    note("while the bank works she leaves the app; the hotel's app opens " + second + "; she is back");
    hotelAppOpens({second});
    printIfChanged();
    if (!hotelAnswers().empty()) {
        note("the hotel's app was answered while the bank works on A6");
        return false;
    }
    note("the watch asks her to log on");
    watch_->sendToPhone(platform::Value::object({{"dataType", "loginFromiWatch"}}), false);
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!waitOnPhone("the PIN screen in log-on mode", [&] { return pinKeyboardUp(lastScreen_, pinTitle); })) return false;
    pressLiveRequestFromAway(true, "back on the PIN screen");
    printIfChanged();
    if (!waitOnPhone("the bank's outcome for A6", [&] { return paidForOrder("A6").first == 1; })) return false;
    if (!waitOnPhone("the answer for A6", [] { return !answersFor("A6").empty(); })) return false;
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    note("still on the PIN screen, the bank has Live's request as \"" + liveRequestStatus(*backend_) + "\"");
    if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
    // Her Accept came last: it is carried out first after her log-on.
    if (!acceptedRequestToPreview()) return false;
    const std::string send = bridge::localized("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!waitOnPhone("Live's request paid at the bank", [&] { return liveRequestStatus(*backend_) == "6"; })) return false;
    note("the bank has Live's request as \"" + liveRequestStatus(*backend_) + "\" (paid)");
    if (!waitOnPhone("the conversation with Live Brekke", [&] {
            return onTop(lastScreen_, "MessageViewController") && screenShows(lastScreen_, "label \"Live Brekke\"") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    note("she leaves the app and comes back");
    driver_->resignActive();
    driver_->enterBackground();
    driver_->enterForeground();
    if (!orderPayScreenAtRest("A8")) return false;
    note("the hotel's order A8 opens; she pays it");
    if (!paysTheHotelsOrderUntilAnswered("A8")) return false;
    // Whatever follows (the hotel's time limits included), each order is told once.
    movePhoneClock(400);
    printIfChanged();
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    const auto a6 = answersFor("A6");
    const auto a8 = answersFor("A8");
    const auto [paidA6, amountA6] = paidForOrder("A6");
    const auto [paidA8, amountA8] = paidForOrder("A8");
    note("the bank recorded " + std::to_string(paidA6) + " payment for A6 and " + std::to_string(paidA8) +
         " for A8; Live's request is \"" + liveRequestStatus(*backend_) + "\"");
    return a6.size() == 1 && a6[0].starts_with("?status=100&transactionId=") && paidA6 == 1 && amountA6 == 33100 &&
           a8.size() == 1 && a8[0].starts_with("?status=100&transactionId=") && paidA8 == 1 && amountA8 == 14300 &&
           liveRequestStatus(*backend_) == "6";
}

}  // namespace kesto::sim
