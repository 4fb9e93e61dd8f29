#include "sim/explore/Explorer.h"
#include "shell/ShellBridges.h"

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/ScreenPattern.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/merchant/MerchantWorld.h"

#include "backend/road/WebServiceHandler.h"
#include "app/AppEnvironment.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "shell/PushPayload.h"

#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/SqliteDatabase.h"
#include "platform/WatchSession.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TextDump.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <system_error>

namespace kesto::sim {

namespace ui = platform::ui;
using platform::Value;

uint64_t SeededRandom::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<uint64_t>(n)); }

namespace {

// A merchant's app that opens this app's payment URL.
struct Merchant {
    const char* name;
    const char* saleUnitId;
    const char* serialNumber;
    const char* appId;
    const char* appIdentifier;
    const char* fallback;
    const char* orderPrefix;
};

constexpr const char* kRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";
constexpr const char* kProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";
constexpr const char* kValidatePath = "/p2bMobileWebService/validate/v01/inApp";

// The hotel of the in-app journeys, and a café whose app the explorer adds to the bank's world.
const Merchant* merchants();

std::string kroner(int64_t ore) {
    const std::string part = std::to_string(ore % 100);
    return std::to_string(ore / 100) + "." + (part.size() < 2 ? "0" : "") + part + " kr";
}

// The items of the answer's query ("?status=100&orderID=A1"): the value of `name`, "" without it.
std::string queryValue(const std::string& query, const std::string& name) {
    std::size_t at = query.find('?');
    at = at == std::string::npos ? 0 : at + 1;
    while (at < query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string item = query.substr(at, end - at);
        if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

// The amount the confirm screen draws ("Kr", "150", ",00"), in øre.
std::optional<int64_t> amountShown(const std::string& dump) {
    static const std::regex amount(R"re(label "Kr"\n\s*label "([^"\n]+)"\n\s*label ",([0-9]{2})")re");
    std::smatch found;
    if (!std::regex_search(dump, found, amount)) return std::nullopt;
    std::string digits;
    for (char c : found[1].str())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty() || digits.size() > 12) return std::nullopt;
    return std::stoll(digits) * 100 + std::stoll(found[2].str());
}

// What the frontmost confirm screen draws: the dump from its last
// "screen P2bProcessPaymentViewController" on (a screen beneath, such as a
// payment's detail with its own amount, comes before it); the whole dump
// when none is named.
std::string confirmScreenPart(const std::string& dump) {
    const auto at = dump.rfind("screen P2bProcessPaymentViewController");
    return at == std::string::npos ? dump : dump.substr(at);
}

// The order the confirm screen names (its line "...: A1").
std::string orderShown(const std::string& dump) {
    static const std::regex order(R"re(label "[^"\n]*: ([A-Z][0-9]+)")re");
    std::smatch found;
    return std::regex_search(dump, found, order) ? found[1].str() : "";
}

// The session token a request carries: its "Authorization: Token <t>" header or its body's "tokenID".
std::string tokenOf(const RequestRecord& record) {
    for (const auto& [name, value] : record.headers)
        if ((name == "Authorization" || name == "authorization") && value.rfind("Token ", 0) == 0) return value.substr(6);
    if (record.json)
        if (const Value* token = record.json->find("tokenID"); token && token->asText()) return *token->asText();
    return "";
}

bool isKey(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() && what->asText()->rfind("key ", 0) == 0;
}

std::string controlLine(const Value& control) {
    const Value* what = control.find("what");
    return what && what->asText() ? *what->asText() : "";
}

ui::Point middleOf(const Value& control) {
    auto number = [&](const char* key) {
        const Value* v = control.find(key);
        if (!v) return 0.0;
        if (auto whole = v->asInteger()) return static_cast<double>(*whole);
        return v->asDouble().value_or(0.0);
    };
    return {number("x") + number("width") / 2, number("y") + number("height") / 2};
}

const Merchant kMerchants[] = {
    {"the hotel's app", "SU-4001", "400101", "bryggen-app-1", "test.kesto.bryggen", "bryggen://payment-done", "A"},
    {"the café's app", "SU-4002", "400202", "fjordkafe-app-2", "test.kesto.fjordkafe", "fjordkafe://paid", "F"},
};

const Merchant* merchants() { return kMerchants; }

}  // namespace

Explorer::Explorer(Options options) : options_(options), random_(options.seed) {
    sink_ = options_.transcript ? options_.transcript : std::fopen("/dev/null", "w");
}

Explorer::~Explorer() {
    run_.reset();
    if (!options_.transcript && sink_) std::fclose(sink_);
}

void Explorer::log(const std::string& line) {
    // The explorer's own words are not the app's output: a delay of 2468 ms
    // is no PIN.
    outcome_.events.push_back(line);
}

bool Explorer::appRunning() const { return running_ && run_->driver_ != nullptr; }

std::string Explorer::screen() const {
    return appRunning() ? secretsHidden(ui::TextDump::ofApplication()) : std::string();
}

bool Explorer::start() {
    DeviceOptions device;
    device.scenario = "explore";
    device.answersOnPhoneTime = true;
    // A wait that is not met at once is not met: everything runs on the phone's clock.
    device.patience = 5;
    run_ = std::make_unique<DeviceRun>(device, sink_);
    if (!run_->setUp()) return false;
    auto& backend = *run_->backend_;
    backend.setRecordLimit(1000000);
    // The café's app beside the hotel's: a second merchant app with its own orders.
    backend.withWorld([](World& world) {
        SaleUnit cafe;
        cafe.saleUnitId = kMerchants[1].saleUnitId;
        cafe.serialNumber = kMerchants[1].serialNumber;
        cafe.saleUnitName = "Fjordkafeen";
        cafe.saleUnitType = "2";
        cafe.companyName = "Fjordkafeen AS";
        cafe.orgNumber = "956789012";
        cafe.website = "https://fjordkafe.kesto.test";
        cafe.appId = kMerchants[1].appId;
        cafe.appIdentifier = kMerchants[1].appIdentifier;
        cafe.address1 = "Kaien 2";
        cafe.postalCode = "5004";
        cafe.city = "Bergen";
        world.merchant.saleUnits.push_back(cafe);
    });
    // What the bank had paid before the play is not the play's.
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.status == PaymentStatus::paid) paidSeen_.push_back(payment.kestoTransactionId);
    });
    history_.herNumber = kReturningCustomer;
    run_->prepareReturningUser();
    run_->pairWatch();
    history_.life = 1;
    running_ = true;
    active_ = true;
    run_->driver_->launch();
    log("step 0: the app starts on Kari Nordmann's phone; her watch is paired");
    pass(1);
    observe();
    return true;
}

void Explorer::pass(double seconds) {
    // Short waits in tenths of a second, so the app's own short delays come
    // in order with what the watch's link thread hands over; long ones in
    // steps of 15 s (the app's timers fire at their moments either way). The
    // analytics library's threads are not waited for: what they send does
    // not change what the app does, and waiting for them at each of their
    // moments made a long wait cost seconds of real time.
    auto& loop = platform::MainLoop::main();
    const double tick = seconds > 5 ? 15.0 : 0.1;
    for (double passed = 0; passed < seconds - 1e-9; passed += tick) {
        if (appRunning()) {
            loop.advance(std::min(tick, seconds - passed));
            loop.runUntilIdle();
            if (run_->watch_) run_->watch_->drain();
        }
    }
    if (appRunning()) loop.runUntilIdle();
}

bool Explorer::tapControl(const std::string& pattern, const std::string& what) {
    if (!appRunning()) return false;
    const ScreenPattern wanted(pattern);
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements()) {
        if (isKey(control) || !wanted.foundIn(controlLine(control))) continue;
        log("  she taps " + what);
        ui::Application::shared()->tapAt(middleOf(control));
        platform::MainLoop::main().runUntilIdle();
        return true;
    }
    log("  no " + what + " is drawn");
    return false;
}

void Explorer::launch(const std::string& url, const std::string& source) {
    if (appRunning()) return;
    if (!run_->startApp()) {
        log("  the app could not start again");
        outcome_.broken = true;
        return;
    }
    checkStores();
    ++history_.life;
    running_ = true;
    active_ = true;
    ui::LifecycleDriver::LaunchOptions options;
    if (!url.empty()) {
        options.url = url;
        options.sourceApplication = source;
    }
    run_->driver_->launch(options);
    platform::MainLoop::main().runUntilIdle();
}

void Explorer::links() {
    const int count = random_.chance(60) ? 1 : random_.chance(85) ? 2 : 3;
    const Merchant& first = merchants()[random_.chance(75) ? 0 : 1];
    static const int64_t kAmounts[] = {15000, 30000, 40000, 11100, 22200, 9900};
    std::vector<std::pair<const Merchant*, std::string>> urls;
    std::string told;
    for (int i = 0; i < count; ++i) {
        const Merchant& merchant = i > 0 && random_.chance(30) ? merchants()[random_.below(2)] : first;
        const int64_t amount = kAmounts[random_.below(6)];
        const std::string order = merchant.orderPrefix + std::to_string(++ordersMade_);
        const std::string url = std::string("kesto://inapp?version=1&action=inAppPayment&appID=") + merchant.appId +
                                "&amount=" + std::to_string(amount) + "&orderID=" + order +
                                "&merchantSerialNumber=" + merchant.serialNumber + "&fallbackURL=" +
                                InAppPaymentProcessManager::escape(merchant.fallback) + "&message=Order%20" + order +
                                "&data=xyz";
        urls.push_back({&merchant, url});
        told += (i ? ", " : "") + std::string(merchant.name) + " asks " + kroner(amount) + " for " + order;
        history_.orders.push_back({merchant.fallback, merchant.saleUnitId, order, amount, step_, 0});
    }
    const bool staysAway = random_.chance(15);
    const bool pauses = random_.chance(30);
    log("step " + std::to_string(step_) + ": links: " + told + (pauses ? " (a pause between)" : "") +
        (staysAway ? "; she stays in the merchant's app" : ""));
    for (std::size_t i = 0; i < urls.size(); ++i) {
        const auto& [merchant, url] = urls[i];
        if (!appRunning()) {
            launch(url, merchant->appIdentifier);
            history_.orders[history_.orders.size() - urls.size() + i].life = history_.life;
            if (pauses) pass(random_.between(1, 20) / 10.0);
            continue;
        }
        history_.orders[history_.orders.size() - urls.size() + i].life = history_.life;
        if (active_) {
            run_->driver_->resignActive();
            run_->driver_->enterBackground();
            active_ = false;
        }
        run_->driver_->openURL(url, std::string(merchant->appIdentifier));
        platform::MainLoop::main().runUntilIdle();
        if (pauses) pass(random_.between(1, 20) / 10.0);
    }
    if (appRunning() && !active_ && !staysAway) toForeground();
}

void Explorer::typePin() {
    log("step " + std::to_string(step_) + ": she types her PIN");
    run_->typeOnKeyboard("1357");
}

void Explorer::tapPay() {
    log("step " + std::to_string(step_) + ": she taps Pay");
    const std::string dump = screen();
    const std::string shown = confirmScreenPart(dump);
    ExploredPayTap tap{amountShown(shown), orderShown(shown), step_};
    if (tapControl("^button \"" + literally(bridge::localized("PAY_BUTTON_TEXT")) + "\"$", "Pay"))
        history_.payTaps.push_back(tap);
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
    if (line == "button \"" + bridge::localized("PAY_BUTTON_TEXT") + "\"") {
        const std::string dump = screen();
        const std::string shown = confirmScreenPart(dump);
        history_.payTaps.push_back({amountShown(shown), orderShown(shown), step_});
    } else if (line == "button \"" + bridge::localized("PAY_NOW_BUTTON_TEXT") + "\"") {
        history_.otherPaymentStarts.push_back(step_);
    }
    ui::Application::shared()->tapAt(middleOf(chosen));
    platform::MainLoop::main().runUntilIdle();
}

bool Explorer::answerAlert() {
    const Value controls = controlsOnScreen();
    for (const auto& control : controls.elements()) {
        if (controlLine(control).rfind("alert button ", 0) != 0) continue;
        log("  she taps " + controlLine(control));
        ui::Application::shared()->tapAt(middleOf(control));
        platform::MainLoop::main().runUntilIdle();
        observe();
        return true;
    }
    return false;
}

void Explorer::toBackground() {
    log("step " + std::to_string(step_) + ": she leaves the app (background)");
    run_->driver_->resignActive();
    run_->driver_->enterBackground();
    active_ = false;
}

void Explorer::toForeground() {
    if (!appRunning()) {
        log("  she opens the app from the home screen");
        launch("", "");
        return;
    }
    log("  she returns to the app (foreground)");
    run_->driver_->enterForeground();
    run_->driver_->becomeActive();
    active_ = true;
}

void Explorer::endAndLaunch(bool kill) {
    log("step " + std::to_string(step_) + (kill ? ": the phone kills the app" : ": she ends the app"));
    if (kill) {
        // Ended as a killed process ends: nothing of the app runs at its end.
        run_->driver_.reset();
        run_->environment_.reset();
        run_->lastScreen_.clear();
    } else {
        run_->endApp();
    }
    running_ = false;
    active_ = false;
    if (random_.chance(60)) toForeground();
}

void Explorer::push() {
    static const char* const kPushes[] = {
        R"({"aps":{"alert":{"body":"Anna asked you for 50 kr"},"requestId":"R-1"}})",
        R"({"aps":{"action":"INVOICE","alert":"Your invoice from Oslo Energi is ready","transactionId":"TX-3001","kestoInvoiceId":"INV-3001"}})",
        R"({"aps":{"alert":{"body":"Ola Hansen sent you 120 kr"},"requestId":"R-2"}})",
    };
    const int which = random_.below(3);
    log("step " + std::to_string(step_) + ": a push arrives (" + std::to_string(which + 1) + " of the three kinds)");
    const auto read = platform::Json::read(kPushes[which]);
    if (read.ok()) run_->driver_->remotePush(*read.value, true);
}

void Explorer::notificationAction() {
    auto& application = *ui::Application::shared();
    const auto& shown = application.scheduledLocalNotifications();
    if (shown.empty()) return;
    const ui::LocalNotification notification = shown[static_cast<std::size_t>(random_.below(static_cast<int>(shown.size())))];
    const bool accept = random_.chance(60);
    log("step " + std::to_string(step_) + ": she presses " + (accept ? "Accept" : "Reject") + " on the notification \"" +
        notification.alertBody + "\"");
    if (active_) {
        run_->driver_->resignActive();
        run_->driver_->enterBackground();
    }
    if (accept) history_.otherPaymentStarts.push_back(step_);
    run_->driver_->localAction(accept ? kAcceptAction : kRejectAction, notification);
    run_->driver_->enterForeground();
    run_->driver_->becomeActive();
    active_ = true;
}

void Explorer::watchRequest() {
    auto& watch = *run_->watch_;
    const int which = random_.below(6);
    const std::string at = "step " + std::to_string(step_) + ": ";
    switch (which) {
        case 0:
            log(at + "the watch asks the phone for the session values");
            watch.sendToPhone(Value::object({{"dataType", "NOMOBILENUMBERPRESENT"}}), true);
            break;
        case 1:
            log(at + "the watch asks her to log on (a message)");
            watch.sendToPhone(Value::object({{"dataType", "loginFromiWatch"}}), false);
            break;
        case 2:
            log(at + "the watch asks her to log on (a transfer)");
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
    const int where = random_.below(10);
    const char* path = where < 4 ? kRegisterPath : where < 8 ? kProcessPath : kValidatePath;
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
        static const char* const kCodes[] = {"6003", "8107", "4060", "9136"};
        const char* code = kCodes[random_.below(4)];
        fault.errorCode = Value(code);
        fault.refuse = true;
        told = std::string("refuses with code ") + code;
    } else if (kind < 8 && path == std::string(kRegisterPath)) {
        static const int64_t kOther[] = {1000, 99999999, 15000, 100};
        const int64_t amount = kOther[random_.below(4)];
        fault.setFields = {{"result/transactionInfo/amount", Value(amount)}};
        told = "registers the payment but gives its amount as " + std::to_string(amount) + " øre";
    } else {
        fault.dropConnection = true;
        told = "acts, then its answer is lost";
    }
    log("step " + std::to_string(step_) + ": the bank's next answer at " + path + " " + told);
    run_->backend_->setFault(path, fault);
}

void Explorer::moveClock() {
    const int kind = random_.below(10);
    const int seconds = kind < 4 ? random_.between(1, 10) : kind < 7 ? random_.between(20, 70)
                                                      : kind < 9 ? random_.between(295, 330)
                                                                 : random_.between(600, 900);
    log("step " + std::to_string(step_) + ": the phone lies untouched for " + std::to_string(seconds) + " s");
    pass(seconds);
}

namespace {

constexpr const char* kHeaderPhoto = R"(^(image "kesto_homepage_default_image"|picture \d+ x \d+)$)";

}  // namespace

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
    tapControl("^alert button \"" + literally(bridge::localized("OK")) + "\"$", "OK");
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
    run_->swipe(row, 0);
    pass(1);
    tapControl("^alert button \"" + literally(bridge::localized("DELETE_BUTTON_TEXT")) + "\"$", "Delete");
}

void Explorer::step() {
    const std::string dump = screen();
    const bool running = appRunning();
    const bool alertUp = running && ui::AlertCenter::shared().frontmost() != nullptr;
    const bool pinUp = running && !alertUp && ui::Keyboard::view() && typingASecret();
    const auto pay = running ? onscreen::buttonSaying(bridge::localized("PAY_BUTTON_TEXT")) : nullptr;
    const bool payShown = pay && takesAFingerNow(pay);
    const bool homeInFront = running && homeTabBarInFront(dump);
    const bool notifications = running && !ui::Application::shared()->scheduledLocalNotifications().empty();
    struct Choice {
        int weight;
        void (Explorer::*act)();
    };
    const Choice choices[] = {
        {14, &Explorer::links},
        {pinUp ? 30 : 0, &Explorer::typePin},
        {payShown ? 25 : 0, &Explorer::tapPay},
        {running ? (alertUp ? 25 : 10) : 0, &Explorer::tapSomething},
        {running && active_ ? 5 : 0, &Explorer::toBackground},
        {!running || !active_ ? 15 : 0, &Explorer::toForeground},
        {running ? 2 : 0, nullptr},  // an orderly end
        {running ? 2 : 0, nullptr},  // a kill
        {running ? 4 : 0, &Explorer::push},
        {notifications ? 5 : 0, &Explorer::notificationAction},
        {running ? 9 : 0, &Explorer::watchRequest},
        {10, &Explorer::bankFault},
        {running ? 7 : 0, &Explorer::moveClock},
        {homeInFront ? 4 : 0, &Explorer::logOut},
        {homeInFront ? 4 : 0, &Explorer::deleteProfile},
    };
    int total = 0;
    for (const auto& choice : choices) total += choice.weight;
    int pick = random_.below(total);
    std::size_t chosen = 0;
    for (; chosen < std::size(choices); ++chosen) {
        if (pick < choices[chosen].weight) break;
        pick -= choices[chosen].weight;
    }
    if (chosen == 6 || chosen == 7) {
        endAndLaunch(chosen == 7);
    } else if (const auto act = choices[chosen].act; act == &Explorer::toForeground) {
        log("step " + std::to_string(step_) + ": she comes back to the app");
        toForeground();
    } else {
        // Called through a copy read out of the table first: the sanitizer
        // build's bounds check of a member-function call made straight from
        // the array reads its index again after the call.
        (this->*act)();
    }
    // She reads the screen for a moment before the next event.
    pass(random_.between(2, 30) / 10.0);
}

void Explorer::observe() {
    auto& backend = *run_->backend_;
    // What the bank did: payments paid, answers lost, requests after the deletion.
    const auto records = backend.records();
    for (; recordsRead_ < records.size(); ++recordsRead_) {
        const auto& record = records[recordsRead_];
        const std::string token = tokenOf(record);
        if (bankDeleted_) {
            const auto number = record.deciphered.find("mobileNumber");
            history_.afterDeletion.push_back(
                {"bank",
                 Value::object({{"number", number == record.deciphered.end() ? std::string() : number->second},
                                {"sentToken", token},
                                {"body", record.body}}),
                 step_});
        } else if (!token.empty() &&
                   std::find(history_.herTokens.begin(), history_.herTokens.end(), token) == history_.herTokens.end()) {
            history_.herTokens.push_back(token);
        }
        if (record.endpointKey == "DELETE_P2P_PROFILE_URL" && !bankDeleted_) {
            bankDeleted_ = true;
            if (!history_.deletedAt) history_.deletedAt = step_;
        }
        if (record.path == kRegisterPath || record.path == kProcessPath || record.path == kValidatePath)
            log("  the bank answers " + record.path.substr(record.path.rfind('/') + 1) + " of the merchant app's payment: " +
                (record.reply.dropConnection ? std::string("nothing, the answer lost")
                                             : "status " + std::to_string(record.reply.status) +
                                                   (record.reply.delay.count() ? " after " + std::to_string(record.reply.delay.count()) + " ms" : "")));
        // An answer later than the phone waits is lost to it as well.
        const bool lost = record.reply.dropConnection ||
                          record.reply.delay >= std::chrono::seconds(WebServiceHandler::kDefaultTimeOut);
        if (record.path == kProcessPath && lost && record.json) {
            const Value* info = record.json->find("transactionInfo");
            const Value* id = info ? info->find("kestoTransactionId") : nullptr;
            if (id && id->asText()) history_.lostTransactions.push_back({*id->asText(), step_});
        }
    }
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments) {
            if (payment.action.empty() || payment.status != PaymentStatus::paid) continue;
            if (std::find(paidSeen_.begin(), paidSeen_.end(), payment.kestoTransactionId) != paidSeen_.end()) continue;
            paidSeen_.push_back(payment.kestoTransactionId);
            history_.paid.push_back({payment.saleUnitId, payment.orderId, payment.kestoTransactionId, payment.amount, step_});
            log("  the bank paid " + kroner(payment.amount) + " for order " + payment.orderId);
        }
    });
    if (!appRunning()) return;
    // What the merchant apps were told.
    auto application = ui::Application::shared();
    if (application != application_.lock()) {
        application_ = application;
        urlsRead_ = 0;
    }
    const auto& opened = application->openedURLs();
    for (; urlsRead_ < opened.size(); ++urlsRead_) {
        history_.outputs.push_back({opened[urlsRead_], step_});
        for (std::size_t m = 0; m < std::size(kMerchants); ++m) {
            const auto answer = merchantAnswer(opened[urlsRead_], kMerchants[m].fallback);
            if (!answer) continue;
            history_.answers.push_back({kMerchants[m].fallback, queryValue(*answer, "orderID"),
                                        queryValue(*answer, "status"), queryValue(*answer, "transactionId"), step_});
            log(std::string("  ") + kMerchants[m].name + " receives ?status=" + history_.answers.back().status +
                " for order " + history_.answers.back().orderId);
        }
    }
    // What reached the watch: after the deletion's clearAllData, nothing of hers.
    if (auto& watch = run_->watch_) {
        watch->deliverQueuedTransfers();
        watch->drain();
        const auto received = watch->received();
        for (; watchRead_ < received.size(); ++watchRead_) {
            const auto& message = received[watchRead_].message;
            const std::string kind = platform::watchMessageKind(message);
            if (watchWiped_) history_.afterDeletion.push_back({"watch", message, step_});
            else rememberHerKey(message);
            if (kind == "clearAllData" && !watchWiped_) {
                watchWiped_ = true;
                if (!history_.deletedAt) history_.deletedAt = step_;
            }
            history_.outputs.push_back({describeWatchMessage(message), step_});
        }
        const auto replies = watch->phoneReplies();
        for (; repliesRead_ < replies.size(); ++repliesRead_) {
            if (history_.deletedAt && *history_.deletedAt < step_)
                history_.afterDeletion.push_back({"watch", replies[repliesRead_], step_});
            else
                rememberHerKey(replies[repliesRead_]);
        }
    }
    if (auto& collector = run_->collector_) {
        const auto events = collector->received();
        for (; collectorRead_ < events.size(); ++collectorRead_) {
            history_.outputs.push_back({events[collectorRead_].body, step_});
            if (history_.deletedAt)
                history_.afterDeletion.push_back({"collector", Value(events[collectorRead_].body), step_});
        }
    }
    // What the screen draws of a merchant payment's outcome.
    if (onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")))
        history_.outcomesDrawn.push_back({true, step_});
    const std::string dump = screen();
    if (dump.find("\"" + bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) != std::string::npos)
        history_.outcomesDrawn.push_back({false, step_});
    history_.outputs.push_back({dump, step_});
    log("  screens: " + ui::TextDump::describeChain());
}

void Explorer::rememberHerKey(const Value& message) {
    // The channel key the phone gave the watch while her profile was there is hers.
    const Value* key = message.find("DHKey");
    const std::string* text = key ? key->asText() : nullptr;
    if (text && !text->empty() &&
        std::find(history_.herTokens.begin(), history_.herTokens.end(), *text) == history_.herTokens.end())
        history_.herTokens.push_back(*text);
}

void Explorer::checkStores() {
    // What the killed or ended app left opens whole at the next start.
    const auto folder = run_->environment_->installFolder();
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const auto& path = it->path();
        if (path.filename() == "resources" && it->is_directory()) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        const std::string extension = path.extension().string();
        const std::string name = std::filesystem::relative(path, folder).string();
        std::string broken;
        if (extension == ".json" || extension == ".plist" || extension == ".png") {
            std::ifstream in(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (extension == ".json" && !platform::Json::read(bytes).ok()) broken = "not whole JSON";
            if (extension == ".plist" && !platform::PropertyList::read(bytes).ok()) broken = "not a whole property list";
            if (extension == ".png" &&
                !platform::ImageCodec::decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
                broken = "not a whole picture";
        } else if (extension == ".sqlite") {
            platform::SqliteDatabase database;
            const auto rows = database.open(path) ? database.query("PRAGMA integrity_check") : std::nullopt;
            if (!rows || rows->empty() || platform::SqliteDatabase::text(rows->front().front()) != "ok")
                broken = "not a whole database";
        }
        if (!broken.empty()) history_.brokenStores.push_back({name + ": " + broken, step_});
    }
}

void Explorer::check() {
    for (auto& found : checkInvariants(history_)) {
        const bool told = std::any_of(outcome_.violations.begin(), outcome_.violations.end(), [&](const Violation& v) {
            return v.invariant == found.invariant && v.what == found.what;
        });
        if (!told) {
            outcome_.violations.push_back(found);
            outcome_.events.push_back("  VIOLATION (" + found.invariant + "): " + found.what);
        }
    }
    // Each output is read once.
    history_.outputs.clear();
}

Explorer::Outcome Explorer::play() {
    if (!start()) {
        outcome_.broken = true;
        return std::move(outcome_);
    }
    check();
    for (step_ = 1; step_ <= options_.steps && !outcome_.broken; ++step_) {
        step();
        observe();
        check();
    }
    // The end: she comes back to the app, if it runs, answers what it asks
    // and leaves it past the merchant's time limit, again while that still
    // answers an order (one may wait for another's answer, which the idle
    // log-out can bring); every order of this start is answered by then.
    if (!outcome_.broken) {
        if (appRunning()) {
            log("end: she comes back to the app, answers its alerts and leaves it 400 s at a time");
            if (!active_) toForeground();
            answerAlert();
            for (int round = 0; round < kSettleRounds && appRunning(); ++round) {
                const std::size_t told = history_.answers.size();
                pass(400);
                observe();
                // An alert that came meanwhile waits for her; her tap may answer an order.
                if (!answerAlert() && history_.answers.size() == told) break;
            }
        } else {
            log("end: the app stays ended");
            // No start of the app is current: the ended one cannot answer.
            ++history_.life;
        }
        observe();
        history_.settled = true;
        check();
    }
    run_.reset();
    return std::move(outcome_);
}

}  // namespace kesto::sim
