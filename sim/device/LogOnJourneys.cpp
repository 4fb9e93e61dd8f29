// The log-on journeys of a returning customer and the helpers the other
// journeys share to get there: her launch up to the PIN screen, her PIN
// typed, the new-phone question, an alert answered; a wrong PIN, a locked
// profile, changed terms, the service down, the network off, the idle
// period, and a push banner.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "app/AppEnvironment.h"
#include "app/SimulatedNetwork.h"

#include "platform/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The screen's text shows the walkthrough, nothing loading or asking over it.
bool walkthroughDrawn(const std::string& screen) {
    return onTop(screen, "DemoViewController") && screenAtRest(screen);
}

size_t logOnsAnswered(const BackendDouble& backend) {
    size_t count = 0;
    for (const auto& key : backend.endpointKeys()) count += key == "LOGIN_P2P_USER_URL" ? 1 : 0;
    return count;
}

// Nothing loads on the screen: the call under way has its answer.
bool nothingLoading(const std::string& screen) { return !screenShows(screen, R"(label "Loading\.\.\.")"); }

// The log-on PIN screen's line.
std::string logOnLine() { return bridge::localized("ENTER_EXISTING_PIN_TITLE"); }

}  // namespace

bool DeviceRun::launchReturningUser() {
    prepareReturningUser();
    driver_->launch();
    return waitOnPhone("the PIN screen in log-on mode (returning user)",
                       [this] { return pinScreenAsks(lastScreen_, logOnLine()) && screenAtRest(lastScreen_); });
}

bool DeviceRun::typePinWhenAsked(const std::string& asks, const std::string& digits, const std::string& why) {
    // She types on the keyboard the PIN screen raised, once it asks `asks`.
    if (!waitOnPhone("the PIN screen: " + asks, [&] { return pinKeyboardUp(lastScreen_, asks); })) return false;
    return typeOnKeyboard(digits, why);
}

void DeviceRun::typePasscode(const std::string& digits, const std::string& why) {
    if (!typePinWhenAsked(logOnLine(), digits, why)) fault("the PIN screen raised no keyboard to type " + why + " on");
}

bool DeviceRun::returningUser() {
    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "the right PIN");
    return homeAfterLogOn("the home tab bar after the log-on");
}

namespace {

// Whether the bank's answer to the latest log-on told the phone it is new to
// her (one she has not used before).
bool latestLogOnFromNewPhone(const BackendDouble& backend) {
    std::optional<std::string> told;
    for (const auto& record : backend.records()) {
        if (record.endpointKey != "LOGIN_P2P_USER_URL") continue;
        const auto reply = platform::Json::read(record.reply.body);
        const platform::Value* flag = reply.ok() ? reply.value->find("isNewDevice") : nullptr;
        told = flag && flag->asText() ? *flag->asText() : "";
    }
    return told == "true";
}

}  // namespace

bool DeviceRun::answerAlertSaying(const std::string& says, const std::string& button) {
    if (says.empty()) {
        if (!waitOnPhone("an alert or a menu in front",
                         [&] { return screenShows(lastScreen_, R"((^|\n)(alert|action sheet)[ :])"); }))
            return false;
        const std::string told = alertTold(lastScreen_);
        note(told.empty() ? "the app shows a menu" : "the app says: " + told);
    } else {
        if (!waitOnPhone("the alert \"" + says + "\"", [&] { return alertSays(lastScreen_, says); })) return false;
        note("the app says: " + says);
    }
    return tapShown("^alert button \"" + literally(button) + "\"$", button);
}

bool DeviceRun::answerNewPhoneQuestion(bool moveNotifications, bool mustBeAsked) {
    // When the bank tells the phone at her log-on that it is new to her, the
    // app asks whether her notifications should come to it, once the tab
    // bar's own calls are over: she waits for the question and answers it
    // (Cancel keeps them where they are, OK moves them here). Otherwise no
    // question comes.
    const std::string question = bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
    if (!latestLogOnFromNewPhone(*backend_)) {
        printIfChanged();
        if (alertSays(lastScreen_, question)) {
            fault("the app asks where her notifications should go, though the bank knows her phone");
            return false;
        }
        if (mustBeAsked) note("the bank knows her phone: the app does not ask where her notifications should go");
        return !mustBeAsked;
    }
    return answerAlertSaying(question, bridge::localized(moveNotifications ? "OK_BUTTON_TEXT" : "CANCEL_BUTTON_TEXT"));
}

bool DeviceRun::wrongPasscode() {
    if (!launchReturningUser()) return false;
    typePasscode(kWrongPin, "a wrong PIN");
    if (!waitFor("the message under the PIN dots", [&] {
            return logOnsAnswered(*backend_) == 1 && nothingLoading(lastScreen_) && !lineUnderDots(lastScreen_).empty();
        }))
        return false;
    note("the app says: " + lineUnderDots(lastScreen_));
    typePasscode(kHerPin, "the right PIN");
    return homeAfterLogOn("the home tab bar after the second try");
}

bool DeviceRun::lockedProfile() {
    if (!launchReturningUser()) return false;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        typePasscode(kWrongPin, "a wrong PIN, try " + std::to_string(attempt) + " of 3");
        if (!waitFor("the answer to try " + std::to_string(attempt), [&] {
                return logOnsAnswered(*backend_) == static_cast<size_t>(attempt) && nothingLoading(lastScreen_);
            }))
            return false;
        note("the line under the dots reads: " + lineUnderDots(lastScreen_));
    }
    const std::string locked = bridge::localized("PIN_MAX_ATTEMPT_REACHED_TEXT");
    if (!answerAlertSaying(locked, bridge::localized("OK_BUTTON_TEXT"))) return false;
    if (!waitFor("the PIN screen again", [this] { return pinKeyboardUp(lastScreen_, logOnLine()); })) return false;
    note("the line under the dots now reads: " + lineUnderDots(lastScreen_));
    typePasscode(kHerPin, "the right PIN, but the profile is locked");
    return waitFor("the lock still holding", [&] {
        return logOnsAnswered(*backend_) == 4 && nothingLoading(lastScreen_) && alertSays(lastScreen_, locked);
    });
}

bool DeviceRun::changedTerms() {
    backend_->withWorld([](World& world) { world.customerWithMobileNumber(kHerNumber)->termsToAccept = true; });
    note("the bank has changed its terms of service since the last log-on");
    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "the right PIN");
    // The terms screen asks the bank's web site for the page of the terms.
    static const ScreenPattern asking(R"re(screens: [^\n]*> TermConditonDetailViewController\n[^]*\n\s*web page "([^"]+)" \(loading\))re");
    std::string address;
    std::shared_ptr<ui::WebView> page;
    if (!waitFor("the terms page asking for the terms", [&] {
            const auto asked = asking.groupIn(lastScreen_);
            if (!asked) return false;
            address = *asked;
            const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
            page = pages.empty() ? nullptr : pages.back();
            return page != nullptr;
        }))
        return false;
    if (!networkServesPage(*page, address, "the bank's terms of service")) return false;
    if (!waitFor("the terms page", [&] {
            return screenShows(lastScreen_, "\n\\s*web page \"" + literally(address) + "\"\n") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string accept = bridge::localized("I_ACCEPT_TEXT");
    if (!tapShown("^bar button \"" + literally(accept) + "\"$", "\"" + accept + "\"")) return false;
    note("the app logs on again with the same PIN");
    return homeAfterLogOn("the home tab bar after accepting the terms");
}

bool DeviceRun::networkServesPage(ui::WebView& page, const std::string& address, const std::string& what) {
    // The kit's web view has no network of its own: the run plays the phone's
    // network for the page the app asked for. The bank's web site has the
    // pages the bank's configuration names; any other address is not found
    // there. What the app makes of the answer is the app's.
    bool known = false;
    backend_->withWorld([&](World& world) {
        for (const auto& [key, value] : world.configuration.entries())
            known = known || (value.asText() && *value.asText() == address);
    });
    if (!known) {
        note("the phone's network (played by the run: the web view has none here) finds no page at " + address);
        return page.failLoad(ui::WebError{-1100, "NSURLErrorDomain", "The requested URL was not found on this server."});
    }
    note("the phone's network (played by the run: the web view has none here) delivers the page at " + address +
         ", " + what + "; the web view draws no page content");
    return page.finishLoad();
}

bool DeviceRun::serviceDown() {
    BackendDouble::Fault down;
    down.errorCode = platform::Value("4060");
    down.once = true;
    backend_->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", down);
    driver_->launch();
    if (!waitFor("the service-down screen (code 4060)", [this] {
            return onTop(lastScreen_, "KestoDownViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string open = bridge::localized("GO_TO_KESTO_NO_TEXT");
    const size_t openedBefore = ui::Application::shared()->openedURLs().size();
    if (!tapShown("^button " + literally(open) + "$", "\"" + open + "\"")) return false;
    const auto& opened = ui::Application::shared()->openedURLs();
    if (opened.size() != openedBefore + 1) {
        note("the phone opened no page");
        return false;
    }
    note("the phone opens " + opened.back() + " in its browser");
    driver_->enterBackground();
    note("the service is back; she returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the service came back", [this] { return walkthroughDrawn(lastScreen_); });
}

bool DeviceRun::networkOff() {
    environment_->network()->setReachable(false);
    driver_->launch();
    if (!answerAlertSaying(bridge::localized("NETWORK_NOT_AVAILABLE"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    note("she leaves the app; the network comes back");
    driver_->enterBackground();
    printIfChanged();
    environment_->network()->setReachable(true);
    note("she returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the network came back", [this] { return walkthroughDrawn(lastScreen_); });
}

bool DeviceRun::idleTimeout() {
    // How long the bank lets a logged-on phone lie idle (minutes).
    int minutes = 0;
    backend_->withWorld([&](World& world) {
        const platform::Value* period = world.configuration.find("inactiveTimeOutPeriod");
        minutes = period && period->asInteger() ? static_cast<int>(*period->asInteger()) : 0;
    });
    const double period = minutes * 60.0;
    const std::string told = std::to_string(minutes) + " minutes";
    auto logOnShown = [this] { return pinScreenAsks(lastScreen_, logOnLine()) && screenAtRest(lastScreen_); };
    auto conversations = [this] {
        return screenShows(lastScreen_, R"(tab "People" \(selected\))") && screenShows(lastScreen_, R"(label "Anne Larsen")") &&
               screenAtRest(lastScreen_);
    };

    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on") || !waitOnPhone("her conversations", conversations))
        return false;
    if (!tapShown(R"(^tab "People")", "her People tab")) return false;
    note("she puts the phone down with the app open and touches nothing for " + told + " (the bank's idle period)");
    letPhoneLieIdle(period - 1);
    if (logOnShown() || !conversations()) {
        note("a second before the idle period was over, her conversations are gone");
        return false;
    }
    note("a second before the idle period is over, her conversations still show");
    letPhoneLieIdle(1);
    if (!waitOnPhone("the PIN screen once the idle period was over", logOnShown)) return false;
    auto loggedOutAtBank = [this](size_t times) {
        return waitOnPhone("the bank told she is logged out", [this, times] {
            return callsTo(*backend_, "LOGOUT_P2P_URL") == times && screenAtRest(lastScreen_);
        });
    };
    if (!loggedOutAtBank(1)) return false;

    typePasscode(kHerPin, "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on") || !waitOnPhone("her conversations", conversations))
        return false;
    note("she presses the home button: the app goes to the background, and she leaves the phone for " + told);
    driver_->enterBackground();
    printIfChanged();
    letPhoneLieIdle(period + 1);
    note("she opens the app again");
    driver_->enterForeground();
    return waitOnPhone("the PIN screen after her time away", logOnShown) && loggedOutAtBank(2);
}

bool DeviceRun::pushBanner() {
    // The returning customer logs on with her passcode; a push arrives while
    // the tab bar is up.
    if (!returningUser()) return false;
    note("a push arrives while she is on the tab bar");
    if (!options_.pushFile.empty()) return true;  // the run injects the given push
    // In the run's own install folder: a fixed name in the shared temporary
    // folder was shared by two runs at once, and followed a link placed there.
    const std::filesystem::path file = options_.installFolder / "push.json";
    std::ofstream(file) << R"({"aps":{"alert":{"body":"Anna asked you for 50 kr"},"requestId":"R-1"}})";
    const bool ok = injectPush(file, true);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return ok;
}

}  // namespace kesto::sim
