// Journeys of what she already has when something new takes its place: her
// first of two presses on people's requests, the hotel's pay screen she is
// looking at when she answers a person's request from away, an alert in front
// when a link and a press come, a failure standing when a merchant app's
// order comes, a bill already paid pushed to her again, and a log-out whose
// answer comes after she logged on again. What is displaced is settled once:
// a merchant app's order answered once, her answer never carried out told to
// her once, a screen gone with the payment it showed, one screen per
// payment; and a late answer ends nothing newer than what it answered. Every
// finger goes through the hit test to what the screen draws; every check
// reads the screen, the answers the hotel's app received or what the bank
// recorded.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "shell/ShellBridges.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/World.h"

#include "platform/MainLoop.h"
#include "platform/Timer.h"
#include "platform/Value.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace kesto::sim {

namespace {

// Hanna Dahl's waiting request of 240 kr to her ("Middag").
constexpr const char* kHannaRequestId = "7101";
const platform::Value& hannaRequestPush() {
    static const platform::Value push = personRequestPush("Hanna Dahl asks you for 240 kr", kHannaRequestId);
    return push;
}

// Kaffebrenneriet Torget's payment request, pushed to her as the bank sends it.
constexpr const char* kCafeRequestPush = KESTO_DEVICE_PUSHES "/kaffebrenneriet-request.json";
constexpr const char* kCafeRequestId = "TX-1003";
constexpr const char* kCafeRequester = "Kaffebrenneriet Torget";

// Where the app has the bank pay a business's request.
constexpr const char* kRequestApprovePath = "/p2bMobileWebService/v1/payment/p2b/approve";

// Where the app has the bank carry out her payment to a person.
constexpr const char* kPersonPaymentPath = "/p2pMobileWebService/payment/makePaymentV02";

// How many times `screen`'s line of screens names `name`.
int screensNamed(const std::string& screen, const std::string& name) {
    const std::string line = readOff(screen, R"((?:^|\n)screens: ([^\n]*))");
    int count = 0;
    for (size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + name.size())) ++count;
    return count;
}

// Holds once `seconds` of the phone's time have passed since it was made.
std::function<bool()> secondsOnPhone(double seconds) {
    auto passed = std::make_shared<bool>(false);
    auto timer = std::make_shared<platform::TimerHandle>(
        platform::MainLoop::main().scheduleTimer(seconds, false, [passed] { *passed = true; }));
    return [passed, timer] { return *passed; };
}

// Follows every screen printed from its making on: the most screens of its
// kind one of them stacked, and each printed screen that drew what it must
// never draw.
class ScreensPrinted : public Narration::Watcher {
public:
    ScreensPrinted(Narration& narration, std::string kind, std::function<bool(const std::string&)> never = {})
        : narration_(narration), kind_(std::move(kind)), never_(std::move(never)) {
        narration_.addWatcher(*this);
    }
    ~ScreensPrinted() { narration_.removeWatcher(*this); }
    ScreensPrinted(const ScreensPrinted&) = delete;
    ScreensPrinted& operator=(const ScreensPrinted&) = delete;

    void noted(const std::string&) override {}
    void printed(int, const std::string& shown) override {
        mostStacked = std::max(mostStacked, screensNamed(shown, kind_));
        if (never_ && never_(shown) && !neverDrawn) neverDrawn = shown;
    }

    int mostStacked = 0;
    // The first screen printed that drew what it must never draw.
    std::optional<std::string> neverDrawn;

private:
    Narration& narration_;
    std::string kind_;
    std::function<bool(const std::string&)> never_;
};

}  // namespace

bool DeviceRun::shownWithin(double seconds, const std::string& what, const std::function<bool()>& shown) {
    const auto over = secondsOnPhone(seconds);
    const bool looked = waitOnPhone(what + " (or " + std::to_string(static_cast<int>(seconds)) + " s without it)",
                                    [&] { return shown() || over(); });
    return looked && shown();
}

bool DeviceRun::untilAnsweringNotes(const std::string& what, const std::function<bool()>& done, int& told) {
    // The app's word that an answer of hers was not carried out: its title
    // "Note" and its text; she reads each that stands and taps its OK.
    const std::string word = "\"" + bridge::localized("ALERT_WORD_TEXT") + "\": \"" +
                             bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT") + "\"";
    const std::string ok = bridge::localized("OK");
    for (;;) {
        bool noteUp = false;
        if (!waitOnPhone(what + ", or a Note on the way", [&] {
                noteUp = alertTold(lastScreen_) == word;
                return noteUp || done();
            }))
            return false;
        if (!noteUp) return true;
        ++told;
        note("the app says " + alertTold(lastScreen_));
        if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
        // An alert goes at once; a Note standing after her OK is one more.
        if (!phoneTimePasses(0.5, "half a second after her OK")) return false;
    }
}

// Behind her payment at a till, her Accept on Live Brekke's request and
// then on Hanna Dahl's. The newer replaces the older (Hanna's is carried out),
// and she is told once that Live's was not.
bool DeviceRun::twoPressesFirstTold() {
    if (!heldTillToPay()) return false;
    const int tillBefore = heldTillPaid();
    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(4000);
    slow.once = true;
    backend_->setFault(kMerchantProcessPath, slow);
    note("the bank will take 4 seconds over her 150 kr at Fjellkaffe Torggata");
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
    if (!waitOnPhone("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; })) return false;
    pressOnPushFromAway(liveRequestPushFor(kLiveRequestId), true, "from Live Brekke");
    printIfChanged();
    pressOnPushFromAway(hannaRequestPush(), true, "from Hanna Dahl");
    printIfChanged();
    note("while the bank still works on her payment, the bank has Live's request as \"" +
         liveRequestStatusOf(*backend_, kLiveRequestId) + "\" and Hanna's as \"" +
         liveRequestStatusOf(*backend_, kHannaRequestId) + "\"");

    int told = 0;
    // Her payment's outcome and receipt first, then the request she pressed last.
    if (!untilAnsweringNotes("the amount entry for Hanna Dahl's request", [&] {
            return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(label "Hanna Dahl")") && screenShows(lastScreen_, R"(label "Fee kr [^"]+")");
        }, told))
        return false;
    // She reads it a second first: a Note that comes with it is answered before she goes on.
    if (!untilAnsweringNotes("a second on the amount entry", secondsOnPhone(1.0), told)) return false;
    if (!acceptedRequestToPreview()) return false;
    const std::string send = bridge::localized("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!untilAnsweringNotes("Hanna's request paid and her conversation", [&] {
            return liveRequestStatusOf(*backend_, kHannaRequestId) == "6" && onTop(lastScreen_, "MessageViewController") &&
                   screenShows(lastScreen_, R"(label "Hanna Dahl")") && screenAtRest(lastScreen_);
        }, told))
        return false;
    // Whatever the app still has to tell her comes within a few seconds.
    if (!untilAnsweringNotes("3 seconds in her conversation with Hanna", secondsOnPhone(3.0), told)) return false;
    const int tillPaid = heldTillPaid() - tillBefore;
    const std::string live = liveRequestStatusOf(*backend_, kLiveRequestId);
    const std::string hanna = liveRequestStatusOf(*backend_, kHannaRequestId);
    note("the bank recorded her 150 kr at Fjellkaffe Torggata " + std::to_string(tillPaid) + " time" +
         (tillPaid == 1 ? "" : "s") + " and " + std::to_string(callsTo(*backend_, kPersonPaymentPath)) +
         " payment to a person; it has Hanna's request as \"" + hanna + "\" and Live's as \"" + live + "\"");
    note("she was told " + std::to_string(told) + " time" + (told == 1 ? "" : "s") +
         " that an answer of hers was not carried out");
    return told == 1 && tillPaid == 1 && hanna == "6" && live == "5" && callsTo(*backend_, kPersonPaymentPath) == 1;
}

// The hotel's pay screen before her, her Reject on Live's request from away:
// the return home drops the hotel's order, answered 999 once, and its screen
// goes with it.
bool DeviceRun::rejectOverOrderScreen() {
    if (!logOnByTouch()) return false;
    const std::string url = hotelOrderUrl("13000", "RJ1");
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!orderPayScreenAtRest("RJ1")) return false;
    note("the hotel's pay screen stands: " + oneLine(onscreen::textOf(onscreen::screen())));
    pressLiveRequestFromAway(false, "back in the app");
    printIfChanged();
    if (!waitOnPhone("Live's request rejected at the bank", [&] { return liveRequestStatus(*backend_) == "7"; }))
        return false;
    if (!waitOnPhone("the answer for RJ1", [] { return !answersFor("RJ1").empty(); })) return false;
    for (const auto& answer : answersFor("RJ1")) note("the hotel's app receives " + answer);
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    const auto orderGone = [&] {
        return screenAtRest(lastScreen_) && !screenShows(lastScreen_, "P2bProcessPaymentViewController") &&
               onscreen::buttonSaying(pay) == nullptr;
    };
    if (!shownWithin(3, "the hotel's pay screen gone", orderGone)) {
        note("the hotel's pay screen still stands for an order its app was answered: " +
             oneLine(onscreen::textOf(onscreen::screen())));
        return false;
    }
    note("the hotel's pay screen is gone: " + oneLine(onscreen::textOf(onscreen::screen())));
    // Whatever follows (the hotel's time limit included), the order is told once.
    movePhoneClock(400);
    printIfChanged();
    const auto told = answersFor("RJ1");
    const auto [paid, amount] = paidForOrder("RJ1");
    note("400 s later the hotel's app has received " + std::to_string(told.size()) + " answer" +
         (told.size() == 1 ? "" : "s") + " for RJ1; the bank recorded " + std::to_string(paid) +
         " payment for it; Live's request is \"" + liveRequestStatus(*backend_) + "\" (rejected)");
    return told.size() == 1 && told[0].starts_with("?status=999&") && paid == 0 && amount == 0 &&
           liveRequestStatus(*backend_) == "7" && orderGone();
}

// The hotel's pay screen before her, her Accept on Live's request from away:
// she pays Live, and as soon as her outcome is told the hotel's order opens
// again; she pays it, each paid once, its app told once.
bool DeviceRun::acceptOverOrderScreen() {
    if (!logOnByTouch()) return false;
    const std::string url = hotelOrderUrl("14300", "AC1");
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!orderPayScreenAtRest("AC1")) return false;
    note("the hotel's pay screen stands: " + oneLine(onscreen::textOf(onscreen::screen())));
    pressLiveRequestFromAway(true, "back in the app");
    printIfChanged();
    if (!acceptedRequestToPreview()) return false;
    const std::string send = bridge::localized("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!waitOnPhone("Live's request paid and her conversation", [&] {
            return liveRequestStatus(*backend_) == "6" && onTop(lastScreen_, "MessageViewController") &&
                   screenShows(lastScreen_, "label \"Live Brekke\"");
        }))
        return false;
    note("her outcome is told: the conversation with Live Brekke; the hotel's app has received " +
         std::to_string(answersFor("AC1").size()) + " answer" + (answersFor("AC1").size() == 1 ? "" : "s"));
    // She stays in the app: the order she was looking at comes back to her.
    if (!shownWithin(10, "the hotel's order AC1 again", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                   screenShows(lastScreen_, "label \"[^\"\\n]*: AC1\"");
        })) {
        note("10 s after her outcome the hotel's order has not opened again: " +
             oneLine(onscreen::textOf(onscreen::screen())));
        return false;
    }
    if (!paysTheHotelsOrderUntilAnswered("AC1")) return false;
    // Whatever follows (the hotel's time limit included), the order is told once.
    movePhoneClock(400);
    printIfChanged();
    const auto told = answersFor("AC1");
    for (const auto& answer : told) note("the hotel's app receives " + answer);
    const auto [paid, amount] = paidForOrder("AC1");
    const size_t toPeople = callsTo(*backend_, kPersonPaymentPath);
    note("the bank recorded " + std::to_string(paid) + " payment for AC1" +
         (paid ? " of " + std::to_string(amount) + " øre" : std::string()) + " and " + std::to_string(toPeople) +
         " payment to a person; Live's request is \"" + liveRequestStatus(*backend_) + "\"");
    return told.size() == 1 && told[0].starts_with("?status=100&transactionId=") && paid == 1 && amount == 14300 &&
           toPeople == 1 && liveRequestStatus(*backend_) == "6";
}

// An alert in front ("This request has already been paid or rejected"), the
// hotel's link, then her Accept on Hanna's request: one amount screen for
// Hanna, paid once; the hotel's order opens after and is answered once.
bool DeviceRun::pressOverAlertOneScreen() {
    if (!logOnByTouch()) return false;
    backend_->withWorld([](World& world) {
        if (auto* item = world.p2p.findItem(kLiveRequestId).second) item->status = "6";
    });
    note("Live Brekke's request was paid meanwhile from elsewhere: the bank has it as \"" +
         liveRequestStatus(*backend_) + "\"");
    ScreensPrinted amountScreens(*this, "InitiatePaymentViewController");
    pressLiveRequestFromAway(true, "back in the app");
    const std::string served = bridge::localized("REQUEST_ALREADY_SERVED");
    if (!waitOnPhone("the app's word on Live's request", [&] { return alertSays(lastScreen_, served); })) return false;
    note("the app says " + alertTold(lastScreen_));
    const std::string url = hotelOrderUrl("21400", "PA1");
    note("before she answers it she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    pressOnPushFromAway(hannaRequestPush(), true, "from Hanna Dahl");
    printIfChanged();
    // She answers what the app asks on the way (the word on Live's request).
    const std::string ok = bridge::localized("OK");
    const auto hannasAmountEntry = [&] {
        return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_) &&
               screenShows(lastScreen_, R"(label "Hanna Dahl")") && screenShows(lastScreen_, R"(label "Fee kr [^"]+")");
    };
    for (int answered = 0; answered < 3; ++answered) {
        if (!shownWithin(15, "the amount entry for Hanna Dahl's request, or an alert",
                         [&] { return hannasAmountEntry() || !alertTold(lastScreen_).empty(); })) {
            note("instead of the amount entry for Hanna's request she sees: " +
                 oneLine(onscreen::textOf(onscreen::screen())));
            return false;
        }
        if (hannasAmountEntry()) break;
        note("the app says " + alertTold(lastScreen_));
        if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
        if (!phoneTimePasses(0.5, "half a second after her OK")) return false;
    }
    const int stacked = screensNamed(lastScreen_, "InitiatePaymentViewController");
    note("the screens hold " + std::to_string(stacked) + " amount screen" + (stacked == 1 ? "" : "s") + " for her");
    if (stacked != 1) return false;
    if (!acceptedRequestToPreview()) return false;
    const std::string send = bridge::localized("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!waitOnPhone("Hanna's request paid and her conversation", [&] {
            return liveRequestStatusOf(*backend_, kHannaRequestId) == "6" &&
                   onTop(lastScreen_, "MessageViewController") && screenShows(lastScreen_, R"(label "Hanna Dahl")") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    const int left = screensNamed(lastScreen_, "InitiatePaymentViewController");
    note("Hanna's request is paid; " + std::to_string(left) + " amount screen" + (left == 1 ? "" : "s") +
         " left under her conversation; at most " + std::to_string(amountScreens.mostStacked) +
         " stood at once");
    if (left != 0 || amountScreens.mostStacked != 1) return false;
    // The hotel's order opens after her payment: at once, or at her next return.
    const auto hotelsOrder = [&] {
        return onTop(lastScreen_, "P2bProcessPaymentViewController") &&
               screenShows(lastScreen_, "label \"[^\"\\n]*: PA1\"");
    };
    if (!shownWithin(5, "the hotel's order PA1", hotelsOrder)) {
        note("she leaves the app and comes back");
        driver_->resignActive();
        driver_->enterBackground();
        driver_->enterForeground();
    }
    if (!paysTheHotelsOrderUntilAnswered("PA1")) return false;
    // Whatever follows (the hotel's time limit included), the order is told once.
    movePhoneClock(400);
    printIfChanged();
    const auto told = answersFor("PA1");
    for (const auto& answer : told) note("the hotel's app receives " + answer);
    const auto [paid, amount] = paidForOrder("PA1");
    const size_t toPeople = callsTo(*backend_, kPersonPaymentPath);
    note("the bank recorded " + std::to_string(paid) + " payment for PA1 and was asked " + std::to_string(toPeople) +
         " time" + (toPeople == 1 ? "" : "s") + " to pay a person; Hanna's request is \"" +
         liveRequestStatusOf(*backend_, kHannaRequestId) + "\"");
    return told.size() == 1 && told[0].starts_with("?status=100&transactionId=") && paid == 1 && amount == 21400 &&
           toPeople == 1 && liveRequestStatusOf(*backend_, kHannaRequestId) == "6";
}

// Kaffebrenneriet Torget's request paid from its push; the same push again,
// her Accept and then her Reject from away: each time she is told the
// request was already paid or rejected, and no pay screen, failure or error
// text comes.
bool DeviceRun::paidRequestPushedAgain() {
    if (!logOnByTouch()) return false;
    const auto push = pushInFile(kCafeRequestPush);
    if (!push) {
        note(std::string("cannot read the push in ") + kCafeRequestPush);
        return false;
    }
    const auto statusOfTheRequest = [&] { return statusAtBank(*backend_, kCafeRequestId); };
    const std::string paidStatus = std::to_string(PaymentStatus::paid);
    pressOnPushFromAway(*push, true, std::string("from ") + kCafeRequester);
    if (!waitOnPhone("the café's request paid at once", [&] { return statusOfTheRequest() == paidStatus; }))
        return false;
    if (!outcomeReceiptAndBack("the café's request paid")) return false;
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarInFront(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    note("the bank has the café's request as " + statusOfTheRequest() + " (paid)");

    const std::string failed = bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    const std::string error = bridge::localized("ERROR_CODE_7004");
    ScreensPrinted payScreens(*this, "P2bProcessPaymentViewController", [&](const std::string& shown) {
        return screenShows(shown, literally(failed)) || screenShows(shown, literally(error)) ||
               screenShows(shown, R"(image "InAppPaymentProgressFailed")");
    });
    const std::string served = bridge::localized("REQUEST_ALREADY_SERVED");
    const std::string ok = bridge::localized("OK");
    for (const bool accept : {true, false}) {
        pressOnPushFromAway(*push, accept, "again");
        printIfChanged();
        if (!waitOnPhone("what the app tells her", [&] {
                return alertSays(lastScreen_, served) || payScreens.mostStacked > 0 || payScreens.neverDrawn;
            }))
            return false;
        if (!alertSays(lastScreen_, served)) {
            if (!waitOnPhone("the pay screen at rest", [&] { return screenAtRest(lastScreen_); })) return false;
            note("instead of being told, she sees: " + oneLine(onscreen::textOf(onscreen::screen())));
            return false;
        }
        note("the app says " + alertTold(lastScreen_));
        if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
        if (!waitOnPhone("the home tab bar again",
                         [this] { return homeTabBarInFront(lastScreen_) && screenAtRest(lastScreen_); }))
            return false;
    }
    // Whatever the app would still open comes within a few seconds.
    if (!phoneTimePasses(3, "3 seconds on the home tab bar")) return false;
    const bool calm = homeTabBarInFront(lastScreen_) && screenAtRest(lastScreen_);
    note(std::string(payScreens.mostStacked ? "a pay screen opened" : "no pay screen opened") +
         (payScreens.neverDrawn ? "; a failure was drawn" : "; no failure or error was drawn") +
         "; the bank has the café's request as " + statusOfTheRequest());
    return calm && payScreens.mostStacked == 0 && !payScreens.neverDrawn && statusOfTheRequest() == paidStatus;
}

// In her settings she presses Accept on Kaffebrenneriet Torget's request
// from away; the bank refuses it and the refusal stands
// ("Tap to go on"). The hotel's app opens an order over it, which she pays:
// one pay screen at a time, and after the order's outcome no failure stands
// in front.
bool DeviceRun::newOrderOverEarlierFailure() {
    if (!logOnByTouch()) return false;
    if (!openSettings()) return false;
    const auto push = pushInFile(kCafeRequestPush);
    if (!push) {
        note(std::string("cannot read the push in ") + kCafeRequestPush);
        return false;
    }
    BackendDouble::Fault refusal;
    refusal.errorCode = platform::Value("6003");
    refusal.refuse = true;
    refusal.once = true;
    backend_->setFault(kRequestApprovePath, refusal);
    note("the bank will refuse her next payment of a business's request");
    ScreensPrinted payScreens(*this, "P2bProcessPaymentViewController");
    pressOnPushFromAway(*push, true, std::string("from ") + kCafeRequester);
    const std::string failed = bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    const std::string proceed = bridge::localized("TAP_TO_PROCEED_TEXT");
    if (!waitOnPhone("the refusal", [&] {
            return onscreen::labelReading(failed) != nullptr && onscreen::labelReading(proceed) != nullptr;
        }))
        return false;
    note("the refusal stands: " + oneLine(onscreen::textOf(onscreen::screen())));
    const std::string url = hotelOrderUrl("13000", "NF1");
    note("before she taps it she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!paysTheHotelsOrder("NF1")) return false;
    if (!waitOnPhone("the answer for NF1", [] { return !answersFor("NF1").empty(); })) return false;
    for (const auto& answer : answersFor("NF1")) note("the hotel's app receives " + answer);
    if (!waitOnPhone("the hotel's pay screen closed", [&] {
            return !screenShows(lastScreen_, "label \"[^\"\\n]*: NF1\"") && screenAtRest(lastScreen_);
        }))
        return false;
    // The order's outcome goes on to the hotel's history with her; she goes home from it.
    const std::string home = bridge::localized("HOME_SCREEN_TITLE");
    if (onTop(lastScreen_, "P2bPurchaseHistoryViewController")) {
        note("the hotel's history shows her payment: " + oneLine(onscreen::textOf(onscreen::screen())));
        if (!tapShown("^button \"" + literally(home) + "\"$", home)) return false;
    }
    // What she sees once the order's screens have had their time to close.
    if (!phoneTimePasses(2, "2 seconds after the hotel's order closed")) return false;
    const bool failureInFront = onscreen::labelReading(failed) != nullptr ||
                                onscreen::labelReading(proceed) != nullptr ||
                                onTop(lastScreen_, "P2bProcessPaymentViewController");
    const auto told = answersFor("NF1");
    const auto [paid, amount] = paidForOrder("NF1");
    const std::string cafe = statusAtBank(*backend_, kCafeRequestId);
    note("the bank recorded " + std::to_string(paid) + " payment for NF1" +
         (paid ? " of " + std::to_string(amount) + " øre" : std::string()) + " and has the café's request as " + cafe);
    note("at most " + std::to_string(payScreens.mostStacked) + " pay screen" +
         (payScreens.mostStacked == 1 ? "" : "s") + " stood at once");
    note(std::string(failureInFront ? "in front stands the earlier refusal: " : "in front: ") +
         oneLine(onscreen::textOf(onscreen::screen())));
    return !failureInFront && payScreens.mostStacked == 1 && told.size() == 1 &&
           told[0].starts_with("?status=100&transactionId=") && paid == 1 && amount == 13000 &&
           cafe != std::to_string(PaymentStatus::paid);
}

// Her idle log-out is sent and the bank answers it late; meanwhile she logs
// on again. The late answer leaves her new session as it is: a merchant's
// push then opens its pay screen, and she pays it.
bool DeviceRun::lateLogoutAnswerAfterLogon() {
    if (!logOnByTouch()) return false;
    int minutes = 0;
    backend_->withWorld([&](World& world) {
        const platform::Value* period = world.configuration.find("inactiveTimeOutPeriod");
        minutes = period && period->asInteger() ? static_cast<int>(*period->asInteger()) : 0;
    });
    constexpr int kLate = 20;
    BackendDouble::Fault late;
    late.delay = std::chrono::seconds(kLate);
    late.once = true;
    backend_->setFault("LOGOUT_P2P_URL", late);
    note("the bank will answer her next log-out " + std::to_string(kLate) + " s late");
    note("she puts the phone down with the app open for " + std::to_string(minutes) + " minutes (the bank's idle period)");
    letPhoneLieIdle(minutes * 60.0 + 1);
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!waitOnPhone("the log-out sent to the bank", [&] { return callsTo(*backend_, "LOGOUT_P2P_URL") == 1; }))
        return false;
    note("the log-out is sent; its answer is held back: " +
         std::string(server_->answersHeldBack() > 0 ? "yes" : "no"));
    // The loader turns over the PIN screen while the log-out is under way;
    // the PIN screen's keyboard stands above it, and she types at once.
    if (!waitOnPhone("the PIN screen with its keyboard up", [&] {
            return pinScreenAsks(lastScreen_, pinTitle) && screenShows(lastScreen_, R"(\n\s*field \(editing\)\n)") &&
                   screenShows(lastScreen_, R"(\n\s*passcode( _)+\n)");
        }))
        return false;
    note(std::string("the PIN screen asks for her PIN") +
         (onscreen::loaderDrawn() ? ", the loader turning over it" : ""));
    if (!typeOnKeyboard(kHerPin, "her PIN")) return false;
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    const bool answeredBefore = server_->answersHeldBack() == 0;
    note(std::string("she is logged on again; the bank's answer to the log-out ") +
         (answeredBefore ? "has already come" : "has not come yet"));
    if (answeredBefore) return false;
    if (!waitOnPhone("the bank's late answer to the log-out", [&] { return server_->answersHeldBack() == 0; }))
        return false;
    if (!phoneTimePasses(1, "a second after the late answer")) return false;
    note("the late answer has come: " + oneLine(onscreen::textOf(onscreen::screen())));
    const auto push = pushInFile(kCafeRequestPush);
    if (!push) {
        note(std::string("cannot read the push in ") + kCafeRequestPush);
        return false;
    }
    deliverPush(*push, "\"" + pushAlertText(*push) + "\"");
    printIfChanged();
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!shownWithin(10, std::string(kCafeRequester) + "'s pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, literally(kCafeRequester)) && onscreen::buttonSaying(pay) != nullptr;
        })) {
        note("the push opened nothing: " + oneLine(onscreen::textOf(onscreen::screen())));
        return false;
    }
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (!outcomeReceiptAndBack("the café's request paid")) return false;
    const std::string status = statusAtBank(*backend_, kCafeRequestId);
    note("the bank has the café's request as " + status + "; it was told of " +
         std::to_string(callsTo(*backend_, "LOGOUT_P2P_URL")) + " log-out");
    return status == std::to_string(PaymentStatus::paid) && callsTo(*backend_, "LOGOUT_P2P_URL") == 1;
}

}  // namespace kesto::sim
