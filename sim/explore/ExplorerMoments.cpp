// The events the explorer plays only at moments of their own, each drawn
// from a stream of its own so that a seed that never meets its moment plays
// as before: what she does beside an order or a link kept unopened, at a
// till's failure or Pay, and the odd links, rejects and log-ons.
#include "sim/explore/Explorer.h"
#include "sim/explore/ExplorerWorld.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/ScreenPattern.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"

#include "app/AppEnvironment.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "shell/OutcomeHold.h"

#include "platform/Json.h"
#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

namespace kesto::sim {

// The world's names, with `ui` for the platform's screens and `Value`.
using namespace explore;

namespace {

// The till she pays at, found by search.
constexpr const char* kTillName = "Fjellkaffe Torggata";

// A control character as a link may carry it: the character itself, or its
// percent code.
struct ControlCharacter {
    char byte;
    const char* code;
    const char* told;
};

constexpr ControlCharacter kControlCharacters[] = {
    {'\0', "%00", "NUL"}, {'\x1b', "%1B", "ESC"}, {'\x7f', "%7F", "DEL"}};

// The identifiers of a merchant app's link, as the link names them.
constexpr const char* kLinkIdentifiers[] = {"appID", "orderID", "merchantSerialNumber", "fallbackURL"};

}  // namespace

bool Explorer::orderWaits() const {
    const auto answersTo = [&](const std::string& fallback, const std::string& order) {
        return std::count_if(history_.answers.begin(), history_.answers.end(),
                             [&](const auto& a) { return a.fallback == fallback && a.orderId == order; });
    };
    const bool orderOpen = std::any_of(history_.orders.begin(), history_.orders.end(), [&](const auto& order) {
        return order.life == history_.life && order.amount > 0 && answersTo(order.fallback, order.orderId) == 0;
    });
    return orderOpen || std::any_of(history_.reopenings.begin(), history_.reopenings.end(), [&](const auto& again) {
               return again.life == history_.life && answersTo(again.fallback, again.orderId) <= again.answersBefore;
           });
}

bool Explorer::answerBesideWaitingOrder() {
    if (!appRunning() || noProfile() || ui::AlertCenter::shared().frontmost()) return false;
    const bool onPinScreen = ui::TextDump::describeChain().ends_with("> PasscodeNewViewController");
    const auto requestOpen = [&] {
        std::string status = "5";
        for (const auto& change : history_.requestStatuses)
            if (change.requestId == kLiveRequestId) status = change.status;
        return status == "5";
    };
    if (!onPinScreen || !orderWaits() || !requestOpen()) return false;
    if (!aside_.chance(kAnswerBesideOrderPercent)) return false;
    answerRequestPush(aside_.chance(50));
    log("  she leaves the phone until the order's time limit has passed");
    pass(orderLimit_ + 5);
    return true;
}

void Explorer::tillFailureAimed(int delayMs) {
    // Her Pay on the till's confirm screen: now and then the bank refuses it, or its answer is lost.
    if (confirmScreenPart(screen()).find(kTillName) == std::string::npos || !moments_.chance(kTillFailurePercent)) return;
    tillFails(moments_, delayMs);
}

void Explorer::tillFails(SeededRandom& from, int delayMs, bool refusal) {
    BackendDouble::Fault fault;
    fault.once = true;
    fault.delay = std::chrono::milliseconds(delayMs);
    const int kind = refusal ? from.below(3) : 1 + from.below(2);
    if (kind == 0) {
        fault.refuse = true;
        fault.errorCode = Value("6003");
    } else if (kind == 1) {
        fault.refuse = true;
        fault.status = 500;
    } else {
        fault.dropConnection = true;
    }
    static const char* const kTold[] = {"refuses with code 6003", "refuses with 500, doing nothing",
                                        "acts, then its answer is lost"};
    log(std::string("  (aimed) the bank's answer to the till's payment ") + kTold[kind]);
    outcome_.played.push_back("the till's payment refused or its answer lost");
    run_->backend().setFault(kMerchantProcessPath, fault);
}

bool Explorer::tillConfirmShown() const {
    return appRunning() && confirmScreenPart(screen()).find(kTillName) != std::string::npos && payShown();
}

bool Explorer::tillConfirmInFront() const {
    return active_ && !ui::AlertCenter::shared().frontmost() && tillConfirmShown();
}

bool Explorer::tillFailureLookedAt() {
    if (!std::exchange(tillLookArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) + ": (aimed) she taps the payment's button at the till");
    outcome_.played.push_back("her look at the till's failure or lost answer");
    // The outcome unknown: the screen draws it with "Tap to go on", as a failure.
    tillFails(looks_, 0, false);
    if (!tapToPay("it")) return true;
    log("  she looks at what the screen tells her, touching nothing");
    pass(looks_.between(25, 40) / 10.0);
    return true;
}

bool Explorer::acceptAtTillBesideKeptLink() {
    if (!std::exchange(tillAcceptArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the till, a link kept behind it and her Accept within its outcome's delay, carried "
        "through; the play's last act");
    outcome_.played.push_back("her Accept within her outcome's delay at the till, a link kept behind it");
    const int ms = lasts_.between(2000, 4000);
    slowOverPaying(ms);
    if (!tapToPay("the payment's button")) {
        run_->backend().clearFaults();
        lastActPlayed_ = true;
        return true;
    }
    // At once she leaves for the hotel's app, which opens one order and brings her back.
    toBackground();
    oneLink_ = true;
    links();
    pressInDelayAt_ = lasts_.between(3, 15) / 10.0;
    acceptInDelay_ = true;
    pass(ms / 1000.0 + 3);
    run_->backend().clearFaults();
    lastActStage_ = 1;
    return true;
}

bool Explorer::lastActGoesOn() {
    if (!lastActStage_) return false;
    if (lastActStage_ == 1) {
        lastActStage_ = 2;
        log("step " + std::to_string(step_) + ": (aimed) she sends Live Brekke's request she accepted");
        // Her Accept opened Live's request with its amount locked: Next leads
        // to its preview, where she sends it.
        if (appRunning() && ui::TextDump::describeChain().ends_with("> InitiatePaymentViewController")) {
            tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next");
            pass(1);
        }
        if (appRunning() && ui::TextDump::describeChain().ends_with("> PreviewViewController") && payShown())
            tapToPay("Send");
        pass(3);
        return true;
    }
    lastActStage_ = 0;
    lastActPlayed_ = true;
    if (!appRunning()) return true;
    if (active_) toBackground();
    pass(1);
    comeBack();
    pass(4);
    return true;
}

bool Explorer::linkKept() const {
    // Of this start, and of the last few steps: what waits longer was dropped or is at the bank.
    const int since = std::max(history_.appEnds.empty() ? 0 : history_.appEnds.back(), step_ - kRecentSteps);
    for (const auto& arrival : history_.arrivals) {
        if (!arrival.link || arrival.step < since) continue;
        const bool named = std::any_of(history_.namings.begin(), history_.namings.end(), [&](const auto& naming) {
            return naming.call >= arrival.callsBefore && naming.name == arrival.names.front();
        });
        const bool answered = std::any_of(history_.answers.begin(), history_.answers.end(), [&](const auto& answer) {
            return answer.step >= arrival.step && answer.orderId == arrival.names.front();
        });
        if (!named && !answered) return true;
    }
    return false;
}

bool Explorer::arrivalWaits() const {
    const int since = std::max(history_.appEnds.empty() ? 0 : history_.appEnds.back(), step_ - kRecentSteps);
    return std::any_of(history_.arrivals.begin(), history_.arrivals.end(), [&](const ExploredArrival& arrival) {
        if (arrival.link || arrival.step < since) return false;
        return std::none_of(history_.namings.begin(), history_.namings.end(), [&](const auto& naming) {
            return naming.call >= arrival.callsBefore &&
                   std::find(arrival.names.begin(), arrival.names.end(), naming.name) != arrival.names.end();
        });
    });
}

void Explorer::pressWithinTheDelay() {
    if (!pressInDelayAt_ || !outcomeInFrontSince_ || !appRunning() || playedFor_ - *outcomeInFrontSince_ < *pressInDelayAt_)
        return;
    pressInDelayAt_.reset();
    log("  (aimed) within her outcome's delay, a link kept behind it, she presses a button from away");
    outcome_.played.push_back("her press within her outcome's delay, a link kept behind it");
    answerRequestPush(std::exchange(acceptInDelay_, false) || moments_.chance(60));
}

bool Explorer::aimedAtWhatWaits() {
    if (!appRunning() || noProfile()) return false;
    const bool alertUp = ui::AlertCenter::shared().frontmost() != nullptr;
    const bool pinUp = !alertUp && ui::TextDump::describeChain().ends_with("> PasscodeNewViewController");
    const bool kept = linkKept();
    // Her Pay awaits its outcome and a link is kept behind it: now and then
    // (a stream of its own) a log-out she leaves within its pause, and a push.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && pushAwayAfterLogOut()) return true;
    // Her Pay awaits its outcome and a link is kept behind it: now and then
    // she presses a button within the outcome's delay, once it stands in front.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && moments_.chance(kPressWithinDelayPercent))
        pressInDelayAt_ = moments_.between(1, 17) / 10.0;
    // Her Accept or Reject beside a kept link (more often), or on the PIN screen.
    if ((kept || pinUp) && moments_.chance(kept ? kPressBesideKeptPercent : kPressOnPinPercent)) {
        log("step " + std::to_string(step_) + ": (aimed) " +
            (kept ? "a merchant app's link is kept" : "the PIN screen is up") + ", and she presses a button from away");
        outcome_.played.push_back(kept ? "her press beside a kept link" : "her press on the PIN screen");
        const bool notifications = !ui::Application::shared()->scheduledLocalNotifications().empty();
        if (notifications && moments_.chance(30)) notificationAction();
        else answerRequestPush(moments_.chance(60));
        return true;
    }
    // Her Pay at the bank with a link kept behind it: she leaves the phone
    // past its idle time-out (the log-out lets what was kept wait for her
    // return), and a merchant's push comes while she is away.
    if (kept && outcomeAwaited() && !pressInDelayAt_ && moments_.chance(kPushAfterLogOutPercent)) {
        log("step " + std::to_string(step_) +
            ": (aimed) her Pay at the bank, a link kept behind it: she leaves the phone past its idle time-out");
        history_.logoutsByDesign.push_back(step_);
        if (active_) toBackground();
        pass(idlePeriod_ + moments_.between(5, 30));
        merchantPushFromAway(moments_);
        return true;
    }
    if (kept && moments_.chance(pinUp || !active_ ? kPushBehindKeptLoggedOffPercent : kPushBehindKeptPercent)) {
        merchantPushFromAway(moments_);
        return true;
    }
    if ((kept || arrivalWaits()) && sessionEndArmed_.empty() && moments_.chance(kSessionEndWhileWaitingPercent)) {
        endSessionAtNextCall();
        return true;
    }
    return false;
}

bool Explorer::pushAwayAfterLogOut() {
    if (!pauses_.chance(kPushAwayAfterLogOutPercent)) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the bank, a link kept behind it: she leaves the phone past its idle time-out, comes back "
        "to the log-on screen and leaves again at once");
    outcome_.played.push_back("her leaving again after a log-out, a link kept, and a merchant's push from away");
    history_.logoutsByDesign.push_back(step_);
    if (active_) toBackground();
    pass(idlePeriod_ + pauses_.between(5, 30));
    if (!appRunning()) return true;
    toForeground();
    // Within the pause after the log-out, before what was kept goes on.
    pass(pauses_.between(1, 10) / 10.0);
    if (appRunning() && active_) toBackground();
    pass(pauses_.between(1, 30) / 10.0);
    merchantPushFromAway(pauses_);
    return true;
}

void Explorer::merchantPushFromAway(SeededRandom& from) {
    // The merchant's request, the web shop's order and the invoice of the pushes.
    static const std::size_t kMerchantPushes[] = {3, 4, 1};
    const Push& push = kPushes[kMerchantPushes[from.below(3)]];
    log("step " + std::to_string(step_) + ": (aimed) a merchant app's link is kept; away from the app, a push arrives: " +
        push.told);
    outcome_.played.push_back("a merchant's push behind a kept link");
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return;
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        active_ = false;
        leftApp();
    }
    if (const Value* aps = read.value->find("aps")) noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
    platform::MainLoop::main().runUntilIdle();
    pass(from.between(1, 20) / 10.0);
    if (appRunning()) toForeground();
}

void Explorer::endSessionAtNextCall() {
    static const char* const kCodes[] = {"1003", "1031", "4060"};
    const char* code = kCodes[moments_.below(3)];
    log("step " + std::to_string(step_) + ": (aimed) something waits unopened; the bank is to end her session with code " +
        code + " at the app's next call");
    // Her log-on and the session's own calls are left as they are, so she can log on again.
    static const char* const kLeft[] = {"LOGIN_P2P_USER_URL", "OPEN_CHANNEL_FOR_DHA_URL", "FINALIZE_CHANNEL_FOR_DHA_URL",
                                        "REQUEST_UNAUTHORIZED_TOKEN_URL", "LOGOUT_P2P_URL", kDeletionEndpoint};
    BackendDouble::Fault fault;
    fault.once = true;
    fault.refuse = true;
    fault.errorCode = Value(code);
    std::set<std::string> endpoints = endpointsCalled_;
    endpoints.insert({kValidatePath, kRegisterPath, kProcessPath});
    for (const auto& endpoint : endpoints)
        if (std::find(std::begin(kLeft), std::end(kLeft), endpoint) == std::end(kLeft))
            run_->backend().setFault(endpoint, fault);
    sessionEndArmed_ = code;
    outcome_.played.push_back(std::string("the bank ending her session (") + code + ") while something waits unopened");
    // She comes back to the app, which hands on what waits.
    if (!active_) toForeground();
}

bool Explorer::unsafeLinkComes() {
    if (noProfile() || oddLinks_.below(1000) >= kUnsafeLinkPerThousand) return false;
    const Merchant& merchant = kMerchants[static_cast<std::size_t>(oddLinks_.below(2))];
    const auto field =
        static_cast<std::size_t>(oddLinks_.below(static_cast<int>(std::size(kLinkIdentifiers))));
    const ControlCharacter& control = kControlCharacters[static_cast<std::size_t>(oddLinks_.below(3))];
    const bool raw = oddLinks_.chance(50);
    const std::string put = raw ? std::string(1, control.byte) : std::string(control.code);
    const std::string order = "U" + std::to_string(++unsafeLinksMade_);
    // The character inside the identifier drawn; the serial number keeps its six places.
    const std::string appId = merchant.appId, serial = merchant.serialNumber, fallback = merchant.fallback;
    const std::size_t path = fallback.find("://") + 6;
    const std::string url =
        "kesto://inapp?version=1&action=inAppPayment&appID=" +
        (field == 0 ? appId.substr(0, 4) + put + appId.substr(4) : appId) +
        "&amount=15000&orderID=" + (field == 1 ? order + put + "X" : order) +
        "&merchantSerialNumber=" + (field == 2 ? serial.substr(0, 2) + put + serial.substr(3) : serial) +
        "&fallbackURL=" +
        (field == 3 ? InAppPaymentProcessManager::escape(fallback.substr(0, path)) + put +
                          InAppPaymentProcessManager::escape(fallback.substr(path))
                    : InAppPaymentProcessManager::escape(fallback)) +
        "&message=Order%20" + order + "&data=xyz";
    log("step " + std::to_string(step_) + ": (aimed) " + merchant.name + " sends a link for " + order +
        " with " + control.told + (raw ? "" : " percent-encoded") + " in its " + kLinkIdentifiers[field]);
    outcome_.played.push_back("a merchant app's link with a control character in an identifier");
    history_.unsafeLinks.push_back({fallback, order, kLinkIdentifiers[field], field == 3, step_, 0});
    openLinkFromAway(url, merchant.appIdentifier);
    history_.unsafeLinks.back().life = history_.life;
    pass(oddLinks_.between(2, 30) / 10.0);
    return true;
}

bool Explorer::rejectOnPayScreen() {
    if (!appRunning() || !active_ || ui::AlertCenter::shared().frontmost() ||
        !ui::TextDump::describeChain().ends_with("> P2bProcessPaymentViewController") || !payShown())
        return false;
    // A merchant app's order names its order, and its Cancel cancels it; a
    // request's and a web shop's Cancel rejects it.
    if (!orderShown(confirmScreenPart(screen())).empty()) return false;
    const std::string cancel = "^bar button \"" + literally(bridge::localized("CANCEL_BUTTON_TEXT")) + "\"$";
    const ScreenPattern cancelPattern(cancel);
    const Value controls = controlsOnScreen();
    if (std::none_of(controls.elements().begin(), controls.elements().end(),
                     [&](const Value& control) { return cancelPattern.foundIn(controlLine(control)); }))
        return false;
    if (!rejects_.chance(kRejectOnPayScreenPercent)) return false;
    log("step " + std::to_string(step_) + ": (aimed) she rejects the payment on its screen");
    outcome_.played.push_back("her Reject on the pay screen with its confirm");
    if (!tapControl(cancel, "Cancel")) return true;
    pass(rejects_.between(3, 10) / 10.0);
    tapControl("^alert button \"" + literally(bridge::localized("OK")) + " ", "its confirm");
    pass(rejects_.between(15, 40) / 10.0);
    return true;
}

bool Explorer::pushAfterLogOnWithoutDetails() {
    if (!appRunning() || !active_ || noProfile() || ui::AlertCenter::shared().frontmost() ||
        !ui::Keyboard::view() || !typingASecret() ||
        !ui::TextDump::describeChain().ends_with("> PasscodeNewViewController"))
        return false;
    if (!logOns_.chance(kPushAfterNoDetailsPercent)) return false;
    // Her log-on goes through, but the bank's answer to its reading of her
    // details is lost: she is logged on, and the session names no card of hers.
    BackendDouble::Fault fault;
    fault.once = true;
    fault.dropConnection = true;
    run_->backend().setFault("GET_PROFILE_URL_KEY", fault);
    log("step " + std::to_string(step_) +
        ": (aimed) the bank's answer to her log-on's reading of her details is lost; "
        "she types her PIN");
    outcome_.played.push_back("a merchant's push after her log-on read no details of hers");
    readBank();
    const std::size_t callsBefore = recordsRead_;
    run_->typeOnKeyboard(pin_);
    pass(logOns_.between(5, 20) / 10.0);
    if (!appRunning()) return true;
    // No log-on read her details (her PIN opened no session): the lost answer is for no later call.
    const auto calls = run_->backend().recordsFrom(callsBefore);
    if (std::none_of(calls.begin(), calls.end(),
                     [](const RequestRecord& call) { return call.endpointKey == "GET_PROFILE_URL_KEY"; })) {
        log("  no log-on read her details");
        run_->backend().clearFaults();
        return true;
    }
    static const std::size_t kMerchantPushes[] = {3, 4, 1};
    const Push& push = kPushes[kMerchantPushes[logOns_.below(3)]];
    log(std::string("  a push arrives: ") + push.told);
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return true;
    if (const Value* aps = read.value->find("aps"))
        noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
    pass(logOns_.between(10, 30) / 10.0);
    if (!appRunning()) return true;
    // Where its payment's screen came up, her Pay; where it was made a
    // notification, her Accept on it, which pays as its screen opens.
    const auto& notifications = ui::Application::shared()->scheduledLocalNotifications();
    const auto made =
        std::find_if(notifications.rbegin(), notifications.rend(), [&](const ui::LocalNotification& shown) {
            const Value* aps = apsOf(shown.userInfo);
            const Value* pushed = read.value->find("aps");
            return aps && pushed && namesIn(*aps) == namesIn(*pushed);
        });
    if (active_ && !ui::AlertCenter::shared().frontmost() && payShown()) {
        tapToPay("the payment's button");
    } else if (made != notifications.rend()) {
        const ui::LocalNotification notification = *made;
        log("  she presses Accept on the notification \"" + notification.alertBody + "\"");
        pressOnNotification(notification, true);
    } else {
        return true;
    }
    pass(logOns_.between(20, 40) / 10.0);
    return true;
}

bool Explorer::endAtTillWhileBankWorks() {
    if (!std::exchange(tillEndArmed_, false) || !tillConfirmInFront()) return false;
    log("step " + std::to_string(step_) +
        ": (aimed) her Pay at the till, her card issuer's page passed, the bank slow over the payment");
    if (!tapToPay("the payment's button")) return true;
    pass(1);
    const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
    if (pages.empty()) {
        log("  no card issuer's page is drawn");
        return true;
    }
    const int ms = tillEnds_.between(2000, 20000);
    slowOverPaying(ms);
    log("  she answers her card issuer; its page ends with \"OK\"; the bank takes " + std::to_string(ms) +
        " ms over the payment");
    if (!playCardPage(*pages.back(), run_->backend(), "OK")) log("  the page is no card issuer's");
    platform::MainLoop::main().runUntilIdle();
    pass(tillEnds_.between(1, 20) / 10.0);
    run_->backend().clearFaults();
    if (lastPayingPath_.empty() || !appRunning()) return true;
    const bool kill = tillEnds_.chance(50);
    log("  the bank works on her payment on " + roadOfCall(lastPayingPath_) + "; " +
        (kill ? "the phone kills the app" : "she ends the app"));
    outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
    endApp(kill);
    if (tillEnds_.chance(60)) toForeground();
    return true;
}

bool Explorer::diskFullAt(const char* what) {
    if (!moments_.chance(std::string(what) == "her Delete" ? kFullDiskAtDeletePercent : kFullDiskAtPayPercent))
        return false;
    log(std::string("  the phone's disk is full at ") + what + ": it takes no write");
    outcome_.played.push_back(std::string("a full disk at ") + what);
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    diskFull_ = true;
    return true;
}

void Explorer::diskFreed() {
    if (!diskFull_) return;
    // What reached the bank while it was full is read as such.
    readBank();
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    diskFull_ = false;
    log("  the disk has room again");
}

}  // namespace kesto::sim
