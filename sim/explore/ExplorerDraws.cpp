// What a step of the explorer draws from the seed's main stream: the choice
// of the step's event and each outside event it may be (merchant links,
// pushes and presses, the watch, roads to a payment and her Pay, the bank's
// faults and delays, the clock, ends and kills, log-out, deletion and her
// registering again).
#include "sim/explore/Explorer.h"
#include "sim/explore/ExplorerWorld.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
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
#include "shell/PushPayload.h"

#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/Sandbox.h"
#include "platform/SqliteDatabase.h"
#include "platform/VirtualClock.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <utility>

namespace kesto::sim {

// The world's names, with `ui` for the platform's screens and `Value`.
using namespace explore;

namespace {

// Live Brekke, whose request for money (kLiveRequestId) she answers on its push.
constexpr const char* kLiveNumber = "91234567";

// The amount of the line the bank holds for her in `group`'s settlement, in
// øre: the one she pays (`pays`) or the one she is owed; nullopt for none.
std::optional<int64_t> lineFor(BackendDouble& backend, const char* group, bool pays) {
    std::optional<int64_t> owed;
    backend.withWorld([&](World& world) {
        for (const auto& candidate : world.splitBill.groups) {
            if (candidate.name != group) continue;
            int64_t her = -1;
            for (const auto& member : candidate.members)
                if (member.mobileNumber == kHerNumber) her = member.participantId;
            for (const auto& line : settlementOf(candidate))
                if ((pays ? line.from : line.to) == her) owed = oreOfKroner(line.amount.toFixedString(2));
        }
    });
    return owed;
}

// The transaction a push's or a notification's user information names, at
// any depth ("" when none).
std::string transactionIn(const Value& info) {
    for (const auto& [key, entry] : info.entries()) {
        if (key == "transactionId") {
            if (const std::string* text = entry.asText()) return *text;
            if (const auto whole = entry.asInteger()) return std::to_string(*whole);
        }
        if (std::string inside = transactionIn(entry); !inside.empty()) return inside;
    }
    return "";
}

// The amount the confirm screen draws ("Kr", "150", ",00"), in øre.
std::optional<int64_t> amountShown(const std::string& dump) {
    static const std::regex amount(R"re(label "Kr"\n\s*label "([^"\n]+)"\n\s*label ",([0-9]{2})")re");
    // The preview of a payment to a person: "Ready to send 6 000,00 kr".
    static const std::regex preview(R"re(\n\s*label "[^"\n0-9]*([0-9][0-9 \xC2\xA0.]*),([0-9]{2}) kr"\n)re");
    std::smatch found;
    if (!std::regex_search(dump, found, amount) && !std::regex_search(dump, found, preview)) return std::nullopt;
    std::string digits;
    for (char c : found[1].str())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 12) return std::nullopt;
    return std::stoll(digits) * 100 + std::stoll(found[2].str());
}

// Every call that pays or asks for money, on every road (paysOrAsks).
constexpr const char* kPayingPaths[] = {
    kProcessPath,
    kMerchantProcessPath,
    "/p2bMobileWebService/v1/payment/p2b/approve",
    "/p2bMobileWebService/v1/payment/ecomm/approve",
    "/p2bMobileWebService/v1/payment/invoice/approve",
    "/p2bMobileWebService/v1/payment/p2b/authenticate",
    "/p2bMobileWebService/v1/payment/ecomm/authenticate",
    "/p2bMobileWebService/v1/payment/invoice/authenticate",
    "/p2pMobileWebService/payment/makePaymentV02",
    "/p2pMobileWebService/payment/requestPaymentV02",
    "/p2pMobileWebService/splitBillPayment/makePayment",
    "/p2pMobileWebService/splitBillPayment/requestPayment",
};

constexpr const char* kHeaderPhoto = R"(^(image "kesto_homepage_default_image"|picture \d+ x \d+)$)";

// One thing she does on a road to a payment's screen.
struct RoadStep {
    enum Kind { tap, row, segment, type, amount, returnKey } kind;
    // tap: the pattern of the control; row: a text its row shows; segment:
    // which of the segments in front (a digit); type: the keys
    std::string what;
    std::string told;  // how the transcript names it
    double dx = 0;     // a row swiped this far to the side (0: tapped)
};

struct Road {
    const char* name;
    std::vector<RoadStep> steps;
    // Whom the road's payment screen names: a screen that names another is
    // not the road's (a merchant's request that came over it); "" for a road
    // whose screen the explorer does not hold to an amount of hers.
    const char* payee = "";
    // A group's settlement: the group, and whether she pays (or asks for) its line.
    const char* group = nullptr;
    bool pays = false;
};

// Every road she pays on from the home tab bar, as the journeys take them.
const std::vector<Road>& roads() {
    static const std::vector<Road> all = [] {
        const auto row = [](const char* key) {
            return RoadStep{RoadStep::row, bridge::localized(key), bridge::localized(key)};
        };
        const RoadStep plus{RoadStep::tap, R"(image "plussbutton"$)", "the plus button"};
        const RoadStep search{RoadStep::tap, R"(^field placeholder "Search)", "the search field"};
        const RoadStep back{RoadStep::returnKey, "", "the return key"};
        const RoadStep amount{RoadStep::amount, "", ""};
        const RoadStep next{RoadStep::tap, "^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$",
                            "Next"};
        const RoadStep purchases{RoadStep::tap, R"(^tab "Purchases)", "the Purchases tab"};
        const auto pick = [](const std::string& name) { return RoadStep{RoadStep::row, name, name}; };
        const auto type = [](const std::string& keys) { return RoadStep{RoadStep::type, keys, "\"" + keys + "\""}; };
        const RoadStep groups{RoadStep::tap, R"(^tab "Groups)", "the Groups tab"};
        const RoadStep settlement{RoadStep::segment, "2", bridge::localized("PIVOT_SETTLEMENT_PAGE_HEADING_TEXT")};
        const auto swipe = [](const char* key, double dx) {
            return RoadStep{RoadStep::row, bridge::localized(key), bridge::localized(key), dx};
        };
        const auto button = [](const char* key) {
            return RoadStep{RoadStep::tap, "^button \"" + literally(bridge::localized(key)) + "\"$", bridge::localized(key)};
        };
        return std::vector<Road>{
            {"a till found by search",
             {plus, row("SEND_MONEY_TEXT"), search, type("fjell"), back, pick("Fjellkaffe Torggata"), amount, next},
             "Fjellkaffe Torggata"},
            {"a person", {plus, row("SEND_MONEY_TEXT"), search, type("Ola"), back, pick("Ola Hansen"), amount, next},
             "Ola Hansen"},
            {"a money request",
             {plus, row("REQUEST_MONEY_TEXT"), search, type("Live"), back, pick("Live Brekke"), amount, next},
             "Live Brekke"},
            {"an invoice on the due list", {purchases, pick("Kr 842,50")}},
            {"the web shop's order on the due list", {purchases, pick("Fjellsport Nettbutikk")}},
            {"a merchant's request on the due list", {purchases, pick("Kaffebrenneriet Torget")}},
            {"a group's settlement",
             {groups, pick(kSettleGroup), settlement, swipe("SWIPE_RIGHT_TO_SETTLE_TEXT", 80), button("SEND_TEXT"), next},
             "Ola",
             kSettleGroup,
             true},
            {"a group's request for money",
             {groups, pick(kAskGroup), settlement, swipe("SWIPE_LEFT_TO_SETTLE_TEXT", -80), button("REQUEST_TEXT"), next},
             "Ola",
             kAskGroup,
             false},
        };
    }();
    return all;
}

}  // namespace

void Explorer::links() {
    int count = random_.chance(60) ? 1 : random_.chance(85) ? 2 : 3;
    // One new order whose link brings the app to the front, when aimed so.
    const bool oneNew = std::exchange(oneLink_, false);
    if (oneNew) count = 1;
    const std::size_t first = random_.chance(75) ? 0 : 1;
    static const int64_t kAmounts[] = {15000, 30000, 40000, 11100, 22200, 9900};
    // (merchant, URL, index of its order in the history; none for a link opened before)
    struct Link {
        std::size_t merchant;
        std::string url;
        std::optional<std::size_t> order;
        bool reads = true;  // its amount is a number
    };
    std::vector<Link> urls;
    std::string told;
    for (int i = 0; i < count; ++i) {
        const int kind = oneNew ? 99 : random_.below(100);
        const std::size_t m = i > 0 && random_.chance(30) ? static_cast<std::size_t>(random_.below(2)) : first;
        const Merchant& merchant = kMerchants[m];
        // The same order's link again: one opened before (in this start of
        // the app or an ended one), or in this batch; half the time, when
        // there is one, an order answered without a payment, which its app
        // tries again. (A link it cannot read is no order: it is not opened
        // again as one.)
        const bool lastReads = !urls.empty() && urls.back().reads;
        if (kind < 20 && (!linksOpened_.empty() || lastReads)) {
            const bool batch = lastReads && (linksOpened_.empty() || random_.chance(50));
            std::vector<std::size_t> retried;
            for (std::size_t l = 0; l < linksOpened_.size(); ++l)
                if (answeredUnpaid(linksOpened_[l].first, queryValue(linksOpened_[l].second, "orderID"))) retried.push_back(l);
            const bool retries = !batch && !retried.empty() && random_.chance(50);
            const auto pick = [&](int n) { return static_cast<std::size_t>(random_.below(n)); };
            const auto again = batch     ? std::make_pair(urls.back().merchant, urls.back().url)
                               : retries ? linksOpened_[retried[pick(static_cast<int>(retried.size()))]]
                                         : linksOpened_[pick(static_cast<int>(linksOpened_.size()))];
            urls.push_back({again.first, again.second, std::nullopt, true});
            told += (i ? ", " : "") + std::string(kMerchants[again.first].name) +
                    (retries ? " tries an order answered without a payment again (" : " opens the same order's link again (") +
                    queryValue(again.second, "orderID") + ")";
            continue;
        }
        const bool unreadable = kind >= 20 && kind < 28;
        const int64_t amount = kAmounts[random_.below(6)];
        const std::string order = merchant.orderPrefix + std::to_string(++ordersMade_);
        const std::string url = std::string("kesto://inapp?version=1&action=inAppPayment&appID=") + merchant.appId +
                                "&amount=" + (unreadable ? "1O0x" : std::to_string(amount)) + "&orderID=" + order +
                                "&merchantSerialNumber=" + merchant.serialNumber + "&fallbackURL=" +
                                InAppPaymentProcessManager::escape(merchant.fallback) + "&message=Order%20" + order +
                                "&data=xyz";
        urls.push_back({m, url, history_.orders.size(), !unreadable});
        told += (i ? ", " : "") + std::string(merchant.name) +
                (unreadable ? " sends a link for " + order + " whose amount is no number"
                            : " asks " + kronerText(amount) + " for " + order);
        history_.orders.push_back({merchant.fallback, merchant.saleUnitId, order, unreadable ? 0 : amount, step_, 0});
    }
    const bool staysAway = random_.chance(15) && !oneNew;
    const bool pauses = random_.chance(30);
    log("step " + std::to_string(step_) + ": links: " + told + (pauses ? " (a pause between)" : "") +
        (staysAway ? "; she stays in the merchant's app" : ""));
    bool broughtToFront = false;
    for (const auto& link : urls) {
        const Merchant& merchant = kMerchants[link.merchant];
        // A link again waits for an answer of its own unless the order's last one still waits.
        if (!link.order) {
            // The bank first, as at the end of a step: a refusal that came
            // before an answer read here is counted before it.
            readBank();
            readAnswers();
            const std::string order = queryValue(link.url, "orderID");
            const auto answers = std::count_if(history_.answers.begin(), history_.answers.end(), [&](const auto& a) {
                return a.fallback == merchant.fallback && a.orderId == order;
            });
            history_.reopenings.push_back({merchant.fallback, order, step_, 0, static_cast<int>(answers)});
        }
        const std::size_t reopening = history_.reopenings.size();
        if (link.reads)
            noteLinkArrival(queryValue(link.url, "orderID"),
                            std::string(merchant.name) + "'s link for order " + queryValue(link.url, "orderID"));
        if (!appRunning()) {
            launch(link.url, merchant.appIdentifier);
            broughtToFront = false;
        } else {
            // She leaves for the merchant's app; a link that follows one the
            // phone brought to the front reaches the app still in front.
            if (active_ && !broughtToFront) {
                run_->driver().resignActive();
                run_->driver().enterBackground();
                active_ = false;
                leftApp();
            }
            run_->driver().openURL(link.url, std::string(merchant.appIdentifier));
            platform::MainLoop::main().runUntilIdle();
            // The phone brings the app to the front on the link: the pause
            // after it is time in front.
            active_ = true;
            broughtToFront = true;
        }
        if (link.order) history_.orders[*link.order].life = history_.life;
        else history_.reopenings[reopening - 1].life = history_.life;
        if (link.reads) linksOpened_.push_back({link.merchant, link.url});
        if (pauses) pass(random_.between(1, 20) / 10.0);
    }
    if (!appRunning()) return;
    // The phone brings the app to the front on each link; staying in the
    // merchant's app, she goes back to it and the app is away again, as the
    // play counts it (a button she presses then is pressed away from the app).
    if (staysAway) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        active_ = false;
        leftApp();
        platform::MainLoop::main().runUntilIdle();
    } else if (!active_) {
        toForeground();
    }
}

bool Explorer::answeredUnpaid(std::size_t merchant, const std::string& order) const {
    const bool answered = std::any_of(history_.answers.begin(), history_.answers.end(), [&](const auto& answer) {
        return answer.fallback == kMerchants[merchant].fallback && answer.orderId == order;
    });
    const bool paid = std::any_of(history_.paid.begin(), history_.paid.end(), [&](const auto& payment) {
        return payment.saleUnitId == kMerchants[merchant].saleUnitId && payment.orderId == order;
    });
    return answered && !paid;
}

void Explorer::typePin() {
    // Now and then her finger slips: three wrong PINs in a row lock her profile.
    const bool wrong = random_.chance(kWrongPinPercent);
    log("step " + std::to_string(step_) + (wrong ? ": she types a wrong PIN" : ": she types her PIN"));
    touched();
    run_->typeOnKeyboard(wrong ? kWrongPin : pin_);
}

void Explorer::reactivate() {
    // Her profile locked, she proves who she is with her card's digits; the
    // PIN she chooses next (typed as her PIN is) is hers from then on.
    log("step " + std::to_string(step_) + ": she reactivates her locked profile with her card");
    if (!tapControl("^field ", "the card number")) return;
    log("  she types the first six and the last four digits of her card");
    touched();
    if (!run_->typeOnKeyboard(kHerCardDigits)) return;
    if (tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next"))
        pin_ = kRecoveryPin;
}

std::string Explorer::payPattern() const {
    std::string titles = literally(bridge::localized("PAY_BUTTON_TEXT")) + "|" + literally(bridge::localized("PAY_NOW_BUTTON_TEXT"));
    // The preview's Send and Ask for money send the payment or the request; elsewhere a Send sends a message.
    if (ui::TextDump::describeChain().ends_with("> PreviewViewController"))
        titles += "|" + literally(bridge::localized("KESTO_IT_BUTTON_TEXT")) + "|" +
                  literally(bridge::localized("REQUEST_BUTTON_TEXT"));
    return "^button \"(" + titles + ")\"$";
}

bool Explorer::payShown() const {
    if (!appRunning()) return false;
    const ScreenPattern pattern(payPattern());
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements())
        if (!isKey(control) && pattern.foundIn(controlLine(control))) return true;
    return false;
}

bool Explorer::tapToPay(const std::string& what) {
    const std::size_t taps = history_.payTaps.size();
    notePayTap();
    if (tapControl(payPattern(), what)) return true;
    history_.payTaps.resize(taps);
    return false;
}

void Explorer::notePayTap() {
    // What reached the bank before her tap is read as before it.
    readBank();
    payEndedSession_.clear();
    const std::string shown = confirmScreenPart(screen());
    // The amount she typed counts on the screen her road led to, not on one
    // that came over it.
    const auto top = topmostScreen();
    const bool onRoad = top && top == roadScreen_.lock();
    history_.payTaps.push_back({amountShown(shown), orderShown(shown), step_, onRoad ? typedAmount_ : std::nullopt,
                                onRoad ? owedAmount_ : std::nullopt, history_.paymentCalls.size(),
                                history_.outcomesTold.size()});
}

void Explorer::tapPay() {
    log("step " + std::to_string(step_) + ": she taps the payment's button");
    tillFailureAimed();
    const bool full = diskFullAt("her Pay");
    tapToPay("it");
    if (!full) return;
    pass(1);
    diskFreed();
}

void Explorer::tapSomething() {
    Value controls = controlsOnScreen();
    std::vector<Value> reachable, alertButtons;
    for (const auto& control : controls.elements()) {
        if (isKey(control)) continue;
        reachable.push_back(control);
        if (controlLine(control).rfind("alert button ", 0) == 0) alertButtons.push_back(control);
    }
    const auto& from = !alertButtons.empty() && random_.chance(70) ? alertButtons : reachable;
    if (from.empty()) {
        log("step " + std::to_string(step_) + ": she looks for something to tap; nothing takes a finger");
        return;
    }
    const Value& chosen = from[static_cast<std::size_t>(random_.below(static_cast<int>(from.size())))];
    const std::string line = controlLine(chosen);
    log("step " + std::to_string(step_) + ": she taps " + line);
    if (ScreenPattern(payPattern()).foundIn(line)) notePayTap();
    tapAt(middleOf(chosen));
}

bool Explorer::answerAlert() {
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements()) {
        if (controlLine(control).rfind("alert button ", 0) != 0) continue;
        log("  she taps " + controlLine(control));
        tapAt(middleOf(control));
        observe();
        return true;
    }
    return false;
}

void Explorer::toBackground() {
    log("step " + std::to_string(step_) + ": she leaves the app (background)");
    run_->driver().resignActive();
    run_->driver().enterBackground();
    active_ = false;
    leftApp();
}

void Explorer::leftApp() {
    outcomeInFrontSince_.reset();
    freeSince_.reset();
    returnedAt_.reset();
}

void Explorer::toForeground() {
    if (!appRunning()) {
        log("  she opens the app from the home screen");
        launch("", "");
        return;
    }
    log("  she returns to the app (foreground)");
    const bool back = !active_;
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
    if (back) returnedAt_ = playedFor_;
}

void Explorer::comeBack() {
    log("step " + std::to_string(step_) + ": she comes back to the app");
    toForeground();
}

void Explorer::endInOrder() { endAndLaunch(false); }

void Explorer::kill() { endAndLaunch(true); }

void Explorer::endAndLaunch(bool kill) {
    log("step " + std::to_string(step_) + (kill ? ": the phone kills the app" : ": she ends the app"));
    endApp(kill);
    if (random_.chance(60)) toForeground();
}

void Explorer::endApp(bool kill) {
    ended();
    // What the bank received before the end is read as before it.
    readBank();
    // What the app waited for from the bank is lost with it; her merchant
    // apps remember their orders, answered or not, and may open them again.
    history_.appEnds.push_back(step_);
    history_.appEndCalls.push_back(recordsRead_);
    if (kill) {
        // Ended as a killed process ends: nothing of the app runs at its end.
        run_->killApp();
    } else {
        run_->endApp();
    }
    running_ = false;
    active_ = false;
    readStoredOrders();
}

void Explorer::push() {
    const Push& push = kPushes[random_.below(static_cast<int>(std::size(kPushes)))];
    log("step " + std::to_string(step_) + ": a push arrives: " + push.told);
    const auto read = platform::Json::read(push.json);
    if (!read.ok()) return;
    // A merchant's push is to reach her: at once, or kept as a notification.
    if (const Value* aps = read.value->find("aps"); aps && aps->find("action") && !noProfile())
        noteArrival(*aps, std::string("a push of ") + push.told, true);
    run_->driver().remotePush(*read.value, true);
}

void Explorer::pushAction() { answerRequestPush(random_.chance(75)); }

void Explorer::answerRequestPush(bool accept) {
    // A person's request for money: she answers it on the push itself.
    log("step " + std::to_string(step_) + ": a push says \"Live Brekke asks you for 120 kr\"; she presses " +
        (accept ? "Accept" : "Reject") + " on it");
    if (!accept) history_.otherPaymentStarts.push_back(step_);
    const Value request = liveRequestPush("120");
    if (const Value* aps = request.find("aps"))
        noteArrival(*aps, std::string("her ") + (accept ? "Accept" : "Reject") + " on Live Brekke's request's push", false,
                    "Live Brekke");
    // She presses it away from the app (the banner over another app, the
    // notification centre over this one), and the button brings the app to
    // the front, as a notification's button does.
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
    }
    leftApp();
    if (accept) history_.requestAccepts.push_back({kLiveRequestId, kLiveNumber, step_});
    run_->driver().pushAction(accept ? kAcceptAction : kRejectAction, request);
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
    platform::MainLoop::main().runUntilIdle();
    if (!accept) return;
    // Accepted, the request's amount stands locked; her Next leads to its preview, where her Send pays it.
    pass(1);
    if (ui::TextDump::describeChain().ends_with("> InitiatePaymentViewController"))
        tapControl("^bar button \"" + literally(bridge::localized("NEXT_BUTTON_TEXT")) + "\"$", "Next");
}

void Explorer::notificationAction() {
    auto& application = *ui::Application::shared();
    const auto& shown = application.scheduledLocalNotifications();
    if (shown.empty()) return;
    const ui::LocalNotification notification = shown[static_cast<std::size_t>(random_.below(static_cast<int>(shown.size())))];
    const bool accept = random_.chance(60);
    log("step " + std::to_string(step_) + ": she presses " + (accept ? "Accept" : "Reject") + " on the notification \"" +
        notification.alertBody + "\"");
    pressOnNotification(notification, accept);
}

void Explorer::pressOnNotification(const ui::LocalNotification& notification, bool accept) {
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
    }
    leftApp();
    // Either button starts the bank's work on that payment, whose outcome the screen draws.
    history_.otherPaymentStarts.push_back(step_);
    if (accept) history_.acceptances.push_back({transactionIn(notification.userInfo), step_});
    if (const Value* aps = apsOf(notification.userInfo))
        noteArrival(*aps, std::string("her ") + (accept ? "Accept" : "Reject") + " on the notification \"" +
                              notification.alertBody + "\"", true, pressedFor(notification.alertBody));
    run_->driver().localAction(accept ? kAcceptAction : kRejectAction, notification);
    run_->driver().enterForeground();
    run_->driver().becomeActive();
    active_ = true;
}

void Explorer::watchRequest() {
    auto& watch = *run_->watch();
    const int which = random_.below(6);
    const std::string at = "step " + std::to_string(step_) + ": ";
    switch (which) {
        case 0:
            log(at + "the watch asks the phone for the session values");
            watch.sendToPhone(Value::object({{"dataType", "NOMOBILENUMBERPRESENT"}}), true);
            break;
        case 1:
            log(at + "the watch asks her to log on (a message)");
            history_.logoutsByDesign.push_back(step_);
            history_.watchLogOnAsks.push_back({step_, !active_});
            watch.sendToPhone(Value::object({{"dataType", "loginFromiWatch"}}), false);
            break;
        case 2:
            log(at + "the watch asks her to log on (a transfer)");
            history_.logoutsByDesign.push_back(step_);
            history_.watchLogOnAsks.push_back({step_, !active_});
            watch.transferToPhone(Value::object({{"dataType", "loginFromiWatch"}}));
            break;
        case 3:
            log(at + "the watch app opens (a transfer)");
            watch.transferToPhone(Value::object({{"dataType", "openIwatch"}}));
            break;
        default: {
            const bool near = !watch.isReachable();
            log(at + (near ? "her watch comes near the phone again" : "her watch goes out of reach"));
            watch.setReachable(near);
            break;
        }
    }
    watch.drain();
}

void Explorer::bankFault() {
    BackendDouble::Fault fault;
    fault.once = true;
    // Where: the merchant app's three calls most often, then every other
    // call a road to a payment makes, her log-on, the session's, the
    // deletion's and the log-out's.
    struct Place {
        const char* path;
        bool registers;  // its reply carries the amount registered
    };
    static const Place kMerchantApp[] = {{kRegisterPath, true}, {kProcessPath, false}, {kValidatePath, false}};
    static const Place kElsewhere[] = {
        {kTillRegisterPath, true},
        {kMerchantProcessPath, false},
        {"/p2bMobileWebService/v1/payment/p2b/approve", false},
        {"/p2bMobileWebService/v1/payment/ecomm/approve", false},
        {"/p2bMobileWebService/v1/payment/ecomm/authenticate", false},
        {"/p2bMobileWebService/v1/payment/invoice/approve", false},
        {"/p2bMobileWebService/v1/bankauthentication/fetchsaleunit", false},
        {"/p2pMobileWebService/payment/getSurchargeFee", false},
        {"/p2pMobileWebService/payment/makePaymentV02", false},
        {"/p2pMobileWebService/payment/requestPaymentV02", false},
        {"LOGIN_P2P_USER_URL", false},
        {"OPEN_CHANNEL_FOR_DHA_URL", false},
        {"FINALIZE_CHANNEL_FOR_DHA_URL", false},
        {"REQUEST_UNAUTHORIZED_TOKEN_URL", false},
        {"DELETE_P2P_PROFILE_URL", false},
        {"LOGOUT_P2P_URL", false},
        // The groups' calls: her settlement, her request for money, what the Groups tab reads.
        {"/p2pMobileWebService/splitBillPayment/makePayment", false},
        {"/p2pMobileWebService/splitBillPayment/requestPayment", false},
        {"/p2pMobileWebService/SplitBillGroup/fetchAllGroups", false},
        {"/p2pMobileWebService/SplitBillParticipants/fetchAllParticipants", false},
        {"/p2pMobileWebService/SplitBillExpense/fetchSettlementExpense", false},
    };
    const int where = random_.below(10);
    const Place& place = where < 6 ? kMerchantApp[where < 2 ? 0 : where < 5 ? 1 : 2]
                                   : kElsewhere[random_.below(static_cast<int>(std::size(kElsewhere)))];
    const char* path = place.path;
    const int kind = random_.below(10);
    std::string told;
    if (kind < 4) {
        const int ms = random_.chance(75) ? random_.between(200, 8000) : random_.between(30000, 75000);
        fault.delay = std::chrono::milliseconds(ms);
        told = "answers after " + std::to_string(ms) + " ms";
    } else if (kind < 5) {
        fault.refuse = true;
        fault.status = 500;
        told = "refuses with 500, doing nothing";
    } else if (kind < 6) {
        static const char* const kCodes[] = {"6003", "8107", "4060", "9136", "7000", "1003", "1031"};
        const char* code = kCodes[random_.below(static_cast<int>(std::size(kCodes)))];
        fault.errorCode = Value(code);
        fault.refuse = true;
        told = std::string("refuses with code ") + code;
    } else if (kind < 8 && place.registers) {
        static const int64_t kOther[] = {1000, 99999999, 15000, 100};
        const int which = random_.below(6);
        if (which < 4) {
            fault.setFields = {{"result/transactionInfo/amount", Value(kOther[which])}};
            told = "registers the payment but gives its amount as " + std::to_string(kOther[which]) + " øre";
        } else if (which == 4) {
            fault.removeFields = {"result/transactionInfo/amount"};
            told = "registers the payment but gives no amount";
        } else {
            fault.nullFields = {"result/transactionInfo/amount"};
            told = "registers the payment but gives its amount as null";
        }
    } else {
        fault.dropConnection = true;
        told = "acts, then its answer is lost";
    }
    log("step " + std::to_string(step_) + ": the bank's next answer at " + path + " " + told);
    run_->backend().setFault(path, fault);
}

void Explorer::payWhileBankWorks() {
    // The bank takes its time over the call her Pay makes, whichever road it
    // is on; while it works she ends the app, the phone kills it, she leaves
    // it and a merchant app's link comes, or she leaves the phone to its
    // idle time-out.
    const int ms = random_.chance(70) ? random_.between(2000, 20000) : random_.between(30000, 75000);
    // On her own roads, an end or a kill more often than the rest.
    const bool ownRoad = orderShown(confirmScreenPart(screen())).empty();
    int then = ownRoad && random_.chance(40) ? random_.below(2) : random_.below(5);
    // Now and then (aimed) one merchant app's link comes while the bank
    // works, and she presses a button within her outcome's delay.
    const bool oneLinkKept = ownRoad && then != 2 && moments_.chance(kOneLinkAtPayPercent);
    if (oneLinkKept) {
        then = 2;
        oneLink_ = true;
        outcome_.played.push_back("one link kept behind her Pay, her press within its outcome's delay");
    }
    static const char* const kThen[] = {"she ends the app", "the phone kills the app",
                                        "she leaves the app and a merchant app's link comes",
                                        "she leaves the phone past its idle time-out", "she waits"};
    log("step " + std::to_string(step_) + ": the bank takes " + std::to_string(ms) + " ms over her payment; " +
        kThen[then]);
    slowOverPaying(ms);
    tillFailureAimed(ms);
    diskFullAt("her Pay");
    const bool tapped = tapToPay("the payment's button");
    pass(random_.between(1, 20) / 10.0);
    diskFreed();
    if (!lastPayingPath_.empty()) log("  the bank works on her payment on " + roadOfCall(lastPayingPath_));
    // The slowness was for this Pay's call alone.
    run_->backend().clearFaults();
    if (!tapped || !appRunning()) return;
    switch (then) {
        case 0:
        case 1:
            if (!lastPayingPath_.empty())
                outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
            endApp(then == 1);
            if (random_.chance(60)) toForeground();
            break;
        case 2:
            toBackground();
            pass(random_.between(1, 30) / 10.0);
            links();
            // Now and then she presses a button within the outcome's delay.
            if (!pressInDelayAt_ && linkKept() && (oneLinkKept || moments_.chance(kPressWithinDelayPercent)))
                pressInDelayAt_ = moments_.between(1, 17) / 10.0;
            // Aimed: she stays while the bank answers and the outcome stands.
            if (oneLinkKept) pass(ms / 1000.0 + 3);
            break;
        case 3:
            history_.logoutsByDesign.push_back(step_);
            toBackground();
            pass(random_.between(300, 330));
            break;
        default:
            pass(ms / 1000.0);
            break;
    }
}

void Explorer::slowOverPaying(int ms) {
    BackendDouble::Fault slow;
    slow.once = true;
    slow.delay = std::chrono::milliseconds(ms);
    for (const char* path : kPayingPaths) run_->backend().setFault(path, slow);
    lastPayingPath_.clear();
}

void Explorer::endWhileBankWorks(bool kill) {
    pass(random_.between(1, 20) / 10.0);
    run_->backend().clearFaults();
    if (lastPayingPath_.empty() || !appRunning()) return;
    log("  the bank works on her payment on " + roadOfCall(lastPayingPath_) + "; " +
        (kill ? "the phone kills the app" : "she ends the app"));
    outcome_.played.push_back("an end or a kill while the bank worked on " + roadOfCall(lastPayingPath_));
    endApp(kill);
    if (random_.chance(60)) toForeground();
}

void Explorer::moveClock() {
    // She sets the phone's clock (or the network does): back, or forward,
    // while no time passes.
    if (random_.chance(15)) {
        const auto clock = std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current());
        const int hours = random_.chance(50) ? -random_.between(1, 72) : random_.between(1, 72);
        log("step " + std::to_string(step_) + ": the phone's clock is set " + (hours < 0 ? "back " : "forward ") +
            std::to_string(std::abs(hours)) + " h");
        if (clock) clock->setNow(clock->now() + hours * 3600.0);
        history_.clockMoves.push_back({step_, hours});
        if (hours > 0) history_.logoutsByDesign.push_back(step_);
        pass(0.5);
        return;
    }
    const int kind = random_.below(10);
    const int seconds = kind < 4 ? random_.between(1, 10) : kind < 7 ? random_.between(20, 70)
                                                      : kind < 9 ? random_.between(295, 330)
                                                                 : random_.between(600, 900);
    log("step " + std::to_string(step_) + ": the phone lies untouched for " + std::to_string(seconds) + " s");
    // Reaching the idle time-out, counted from her last touch as the app
    // counts it: its log-out is the phone's design.
    if (idlePeriod_ > 0 && playedFor_ - touchedAt_ + seconds >= idlePeriod_) {
        history_.logoutsByDesign.push_back(step_);
        if (appRunning() && active_) history_.untouchedRests.push_back(step_);
    }
    pass(seconds);
}

bool Explorer::openHerProfile() {
    if (!homeTabBarInFront(screen())) {
        log("  the home tab bar is not in front");
        return false;
    }
    if (!tapControl(kHeaderPhoto, "her photo in the header")) return false;
    pass(1);
    return true;
}

void Explorer::logOut() {
    log("step " + std::to_string(step_) + ": she logs out from her profile");
    if (!openHerProfile()) return;
    if (!tapControl(R"(^bar button "Log out"$)", "Log out")) return;
    pass(1);
    if (tapControl("^alert button \"" + literally(bridge::localized("OK")) + "\"$", "OK")) ended();
}

void Explorer::deleteProfile() {
    log("step " + std::to_string(step_) + ": she deletes her profile");
    if (!openHerProfile()) return;
    const std::string label = bridge::localized("DELETE_PROFILE_HEADING_BUTTON");
    const auto row = run_->scrollListTo(label) ? onscreen::rowShowing(onscreen::frontList(), label) : nullptr;
    if (!row) {
        log("  no row reads Delete profile");
        return;
    }
    log("  she taps Delete profile");
    touched();
    run_->swipe(row, 0);
    pass(1);
    // What left the phone before her confirmation is still hers to send.
    readBank();
    readSendings();
    const double answerTakes = drawDeletionAnswer();
    // Between her confirmation and the bank's answer the app may end: killed
    // as her Delete is pressed (before its call leaves the phone), killed or
    // ended a moment later (before or after the answer); she then opens it again.
    const int end = random_.below(10);
    const bool atOnce = end >= 8;
    const std::size_t confirmed = history_.deletionsConfirmed.size();
    history_.deletionsConfirmed.push_back(step_);
    history_.deletionsConfirmedIn.push_back({step_, history_.life});
    const bool full = diskFullAt("her Delete");
    const std::size_t deletionCalls = deletionCalls_;
    if (!tapControl("^alert button \"" + literally(bridge::localized("DELETE_BUTTON_TEXT")) + "\"$", "Delete",
                    !atOnce || full)) {
        history_.deletionsConfirmed.resize(confirmed);
        history_.deletionsConfirmedIn.resize(confirmed);
        diskFreed();
        return;
    }
    if (full) {
        readBank();
        diskFreed();
        // The disk took no mark: the deletion began nothing, and her profile stays (she is told so).
        if (deletionCalls_ == deletionCalls) {
            log("  the deletion did not begin: its call never left the phone");
            history_.deletionsConfirmed.resize(confirmed);
            history_.deletionsConfirmedIn.resize(confirmed);
            run_->backend().clearFaults();
        }
        return;
    }
    if (end < 5) return;
    double waited = 0;
    if (atOnce) {
        log("  the phone kills the app as she presses Delete");
    } else {
        waited = random_.between(1, static_cast<int>(answerTakes * 10) + 20) / 10.0;
        pass(waited);
        if (!appRunning()) return;
        log(end == 7 ? "  she ends the app" : "  the phone kills the app");
    }
    if (atOnce || waited < answerTakes) outcome_.played.push_back("an end or a kill before the bank answered her deletion");
    endApp(end != 7);
    toForeground();
}

double Explorer::drawDeletionAnswer() {
    BackendDouble::Fault fault;
    fault.once = true;
    const int kind = random_.below(10);
    double takes = 0;
    std::string told;
    if (kind < 3) return 0;
    if (kind < 7) {
        // Refused, the bank doing nothing: a failure without a code, or a code.
        fault.refuse = true;
        if (kind < 6) {
            fault.status = 500;
            told = "refuses with 500, doing nothing";
        } else {
            static const char* const kEnds[] = {"4060", "1003", "1031"};
            const char* code = kEnds[random_.below(3)];
            fault.errorCode = Value(code);
            told = std::string("refuses with code ") + code + ", doing nothing";
        }
        if (random_.chance(50)) takes = random_.between(2, 20);
    } else if (kind < 8) {
        fault.dropConnection = true;
        told = "deletes her, then its answer is lost";
    } else {
        // Now and then later than the phone waits (its minute).
        takes = kind < 9 ? random_.between(61, 75) : random_.between(2, 20);
        told = "deletes her and answers";
    }
    fault.delay = std::chrono::milliseconds(static_cast<int>(takes * 1000));
    log("  the bank " + told + (takes > 0 ? " after " + std::to_string(static_cast<int>(takes)) + " s" : "") +
        (takes > 60 ? ", later than the phone waits" : ""));
    run_->backend().setFault(kDeletionEndpoint, fault);
    return takes;
}

void Explorer::road() {
    const Road& chosen = roads()[static_cast<std::size_t>(random_.below(static_cast<int>(roads().size())))];
    log("step " + std::to_string(step_) + ": she pays on " + chosen.name);
    typedAmount_.reset();
    roadScreen_.reset();
    roadAdopted_ = false;
    roadPayee_ = chosen.payee;
    owedAmount_ = chosen.group ? lineFor(run_->backend(), chosen.group, chosen.pays) : std::nullopt;
    static const int kKroner[] = {50, 120, 150, 240, 999, 5200};
    for (const auto& step : chosen.steps) {
        if (!appRunning()) return;
        // Every step of the road is her finger on the screen.
        if (step.kind != RoadStep::tap) touched();
        switch (step.kind) {
            case RoadStep::tap:
                if (!tapControl(step.what, step.told)) return;
                break;
            case RoadStep::row: {
                const auto row = onscreen::rowShowing(onscreen::frontList(), step.what);
                if (!row) {
                    log("  no row shows " + step.told);
                    return;
                }
                log(std::string("  she ") + (step.dx == 0 ? "taps" : step.dx > 0 ? "swipes right" : "swipes left") +
                    " the row showing " + step.told);
                run_->swipe(row, step.dx);
                platform::MainLoop::main().runUntilIdle();
                break;
            }
            case RoadStep::segment: {
                const auto segments = onscreen::frontSegments();
                if (!segments) {
                    log("  no segments are drawn");
                    return;
                }
                log("  she taps " + step.told);
                run_->tapSegment(segments, std::stoi(step.what));
                break;
            }
            case RoadStep::type:
                log("  she types " + step.told);
                if (!run_->typeOnKeyboard(step.what)) return;
                break;
            case RoadStep::amount: {
                const int kroner = kKroner[random_.below(static_cast<int>(std::size(kKroner)))];
                log("  she types " + std::to_string(kroner) + " kr");
                if (!run_->typeOnKeyboard(std::to_string(kroner))) return;
                typedAmount_ = int64_t{kroner} * 100;
                break;
            }
            case RoadStep::returnKey:
                if (!run_->pressReturnKey()) return;
                break;
        }
        pass(1);
    }
    roadStep_ = step_;
    tillEndArmed_ = tillsToPage_ && tillConfirmShown() && tillEnds_.chance(kEndAtTillPercent);
    const bool atTill = !tillsToPage_ && tillConfirmShown();
    tillLookArmed_ = atTill && looks_.chance(kTillFailureLookedAtPercent);
    tillAcceptArmed_ = atTill && !tillLookArmed_ && lasts_.chance(kTillAcceptBesideKeptPercent);
}

void Explorer::issuerPage() {
    const int kind = random_.below(4);
    auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
    if (pages.empty()) return;
    if (kind == 3) {
        log("step " + std::to_string(step_) + ": she closes the card issuer's page");
        // She gave the payment up: there is no outcome to wait for.
        if (tapControl("^bar button ", "the page's bar button")) history_.outcomesTold.push_back(step_);
        return;
    }
    const std::string outcome = kind < 2 ? "OK" : "Failed";
    // A failed check is told by the issuer's own page.
    if (outcome == "Failed") history_.outcomesTold.push_back(step_);
    log("step " + std::to_string(step_) + ": she answers her card issuer; its page ends with \"" + outcome + "\"");
    // Passed, the payment goes to the bank only now: now and then the bank
    // takes its time over it, and the app ends or is killed meanwhile.
    const bool slowAfter = outcome == "OK" && random_.chance(35);
    if (slowAfter) slowOverPaying(random_.between(2000, 20000));
    if (!playCardPage(*pages.back(), run_->backend(), outcome)) log("  the page is no card issuer's");
    platform::MainLoop::main().runUntilIdle();
    if (slowAfter) endWhileBankWorks(random_.chance(50));
}

auto Explorer::choicesNow() const {
    const std::string dump = screen();
    const bool running = appRunning();
    const bool alertUp = running && ui::AlertCenter::shared().frontmost() != nullptr;
    const bool pinUp = running && !alertUp && ui::Keyboard::view() && typingASecret();
    const bool payable = running && payShown();
    // Her Pay on a road of her own (not a merchant app's order, which most
    // links make): the bank slow over it more often, so that an end or a
    // kill while the bank works comes on every road.
    const bool ownRoad = payable && orderShown(confirmScreenPart(dump)).empty();
    // While the phone holds no profile of hers only the world outside acts.
    const bool hers = !noProfile();
    const bool homeInFront = running && hers && homeTabBarInFront(dump);
    const bool notifications = running && !ui::Application::shared()->scheduledLocalNotifications().empty();
    const bool pageShown = running && ui::TextDump::describeChain().ends_with("> D3SecureVerifyViewController");
    // Her locked profile's reactivation: the screen that asks for her card.
    const bool reactivation = running && ui::TextDump::describeChain().ends_with("> ForGotPinViewController");
    return std::to_array<Choice>({
        {14, &Explorer::links, false},
        {pinUp ? 30 : 0, &Explorer::typePin, true},
        {payable ? 25 : 0, &Explorer::tapPay, true},
        {payable ? (ownRoad ? 20 : 8) : 0, &Explorer::payWhileBankWorks, true},
        {homeInFront ? 22 : 0, &Explorer::road, true},
        {pageShown ? 25 : 0, &Explorer::issuerPage, true},
        {running ? (alertUp ? 25 : 10) : 0, &Explorer::tapSomething, true},
        {running && active_ ? 5 : 0, &Explorer::toBackground, false},
        {!running || !active_ ? 15 : 0, &Explorer::comeBack, false},
        {running ? 2 : 0, &Explorer::endInOrder, false},
        {running ? 2 : 0, &Explorer::kill, false},
        {running ? 6 : 0, &Explorer::push, false},
        {notifications ? 5 : 0, &Explorer::notificationAction, false},
        {running && hers ? 3 : 0, &Explorer::pushAction, false},
        {reactivation ? 30 : 0, &Explorer::reactivate, true},
        {running ? 9 : 0, &Explorer::watchRequest, false},
        {hers ? 10 : 0, &Explorer::bankFault, false},
        {running ? 7 : 0, &Explorer::moveClock, false},
        {homeInFront ? 4 : 0, &Explorer::logOut, true},
        {homeInFront ? 4 : 0, &Explorer::deleteProfile, true},
    });
}

void Explorer::step() {
    // At the deletion the seed chooses whether she registers again on this
    // phone after a few outside events, or whether it ends (once: a second
    // deletion always ends it).
    if (history_.deletedAt && !afterDeletionDrawn_) {
        afterDeletionDrawn_ = true;
        if (random_.chance(kRegistersAgainPercent)) registerAfter_ = 1 + random_.below(kStepsAfterDeletion);
    }
    if (registerAfter_ && !history_.registeringAgainAt && stepsSinceDeletion_ == *registerAfter_) {
        registerAgain();
        pass(random_.between(2, 30) / 10.0);
        return;
    }
    if (answerBesideWaitingOrder()) return;
    if (lastActGoesOn() || acceptAtTillBesideKeptLink()) return;
    if (tillFailureLookedAt()) {
        pass(looks_.between(2, 30) / 10.0);
        return;
    }
    if (endAtTillWhileBankWorks() || rejectOnPayScreen() || pushAfterLogOnWithoutDetails() ||
        unsafeLinkComes())
        return;
    if (aimedAtWhatWaits()) {
        pass(moments_.between(2, 30) / 10.0);
        return;
    }
    std::size_t chosen = 0;
    auto choices = choicesNow();
    int total = 0;
    for (const auto& choice : choices) total += choice.weight;
    int pick = random_.below(total);
    for (; chosen < choices.size(); ++chosen) {
        if (pick < choices[chosen].weight) break;
        pick -= choices[chosen].weight;
    }
    // Called through a copy read out of the table first: the sanitizer
    // build's bounds check of a member-function call made straight from the
    // array reads its index again after the call.
    const auto act = choices[chosen].act;
    // Her finger reaches the app only in front: with the app away she comes
    // back to it first, and acts if what she meant to use is still there.
    bool acts = true;
    if (choices[chosen].finger && appRunning() && !active_) {
        log("step " + std::to_string(step_) + ": she comes back to the app to use it");
        toForeground();
        pass(0.5);
        acts = choicesNow()[chosen].weight > 0;
        if (!acts) log("  what she meant to use is no longer there");
    }
    // Her finger on the screen that tells her a payment's outcome: she has
    // read it, whatever she does next.
    if (acts && choices[chosen].finger && outcomeInFrontSince_ &&
        (history_.outcomesTold.empty() || history_.outcomesTold.back() != step_))
        history_.outcomesTold.push_back(step_);
    if (acts) (this->*act)();
    // She reads the screen for a moment before the next event.
    pass(random_.between(2, 30) / 10.0);
    if (noProfile() || registrationStopped_) ++stepsSinceDeletion_;
}

void Explorer::registerAgain() {
    log("step " + std::to_string(step_) + ": she registers again on this phone, with her own number");
    run_->note("her profile deleted, she registers again on this phone with her own number");
    // What left the phone before her registration began is the deletion's.
    readBank();
    readSendings();
    history_.registeringAgainAt = step_;
    stepsSinceDeletion_ = 0;
    // The bank's faults still waiting were drawn for her deleted profile's calls.
    run_->backend().clearFaults();
    if (!appRunning() || !active_) toForeground();
    // She answers what the app asks her first (three alerts at most).
    int alerts = 0;
    while (alerts < 3 && appRunning() && answerAlert()) ++alerts;
    if (appRunning() && !ui::TextDump::describeChain().ends_with("> DemoViewController")) {
        // She starts from the walkthrough the app opens with.
        log("  the walkthrough is not in front: she ends the app and opens it again");
        endApp(false);
        toForeground();
    }
    if (!appRunning()) return;
    run_->forgetScreen();
    pin_ = kHerAgain.pin;
    touched();
    if (run_->registerFromWalkthrough(kHerAgain)) {
        log("  she is registered again: the tab bar is drawn");
    } else {
        // Where the journey stopped, without the list of what a finger could reach.
        const std::string where = run_->lastNote();
        log("  her registration stopped: " + where.substr(0, where.find(": {")));
        registrationStopped_ = true;
    }
}

void Explorer::openLinkFromAway(const std::string& url, const std::string& source) {
    if (!appRunning()) {
        launch(url, source);
        return;
    }
    // She is in the merchant's app; the phone brings this app to the front on the link.
    if (active_) {
        run_->driver().resignActive();
        run_->driver().enterBackground();
        leftApp();
    }
    run_->driver().openURL(url, source);
    platform::MainLoop::main().runUntilIdle();
    active_ = true;
}

void Explorer::repeatOrdersKeptAtAnEnd() {
    // A merchant app that had no answer for its order when this app ended
    // asks again: the order is answered when its app repeats it.
    std::vector<std::pair<std::size_t, std::string>> again;
    auto kept = ordersKeptAtAnEnd(history_);
    // The app ended and not started again: this start's orders were kept at its end too.
    if (!appRunning())
        for (const ExploredOrder* order : unansweredOrders(history_))
            if (order->amount > 0) kept.push_back(order);
    for (const ExploredOrder* order : kept)
        for (const auto& [merchant, url] : linksOpened_)
            if (kMerchants[merchant].fallback == order->fallback && queryValue(url, "orderID") == order->orderId) {
                again.push_back({merchant, url});
                break;
            }
    if (again.empty()) return;
    std::string told;
    for (const auto& [merchant, url] : again)
        told += (told.empty() ? "" : ", ") + std::string(kMerchants[merchant].name) + " " + queryValue(url, "orderID");
    log("end: the merchant apps whose orders this app never answered before it ended ask again: " + told);
    for (const auto& [merchant, url] : again) {
        readBank();
        readAnswers();
        const std::string order = queryValue(url, "orderID");
        const Merchant& app = kMerchants[merchant];
        const auto answers = std::count_if(history_.answers.begin(), history_.answers.end(), [&](const auto& a) {
            return a.fallback == app.fallback && a.orderId == order;
        });
        history_.reopenings.push_back({app.fallback, order, step_, 0, static_cast<int>(answers)});
        const std::size_t reopening = history_.reopenings.size() - 1;
        noteLinkArrival(order, std::string(app.name) + "'s link for order " + order + " again");
        openLinkFromAway(url, app.appIdentifier);
        history_.reopenings[reopening].life = history_.life;
        pass(1);
    }
}

}  // namespace kesto::sim
