// Switching fingerprint log-on on through the verify-passcode screen: a
// returning customer logs on with her passcode and asks for fingerprint
// log-on; the screen asks for her passcode once more. A wrong passcode is
// refused and keeps the feature off; the right one stores the token the bank
// issued. She closes the app, starts it again, and logs on with her finger.
// She asks for it with the fingerprint switch of the settings, which checks
// her finger before the verify-passcode screen.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"

#include "profile/QEL_Setting_ViewController.h"


#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellUtilities.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <optional>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::vector<BackendDouble::Record> logOns(const BackendDouble& backend) {
    std::vector<BackendDouble::Record> found;
    for (const auto& record : backend.records())
        if (record.endpointKey == "LOGIN_P2P_USER_URL") found.push_back(record);
    return found;
}

std::string tokenAtBank(BackendDouble& backend) {
    std::string token;
    backend.withWorld([&](World& world) { token = world.customerWithMobileNumber(kHerNumber)->touchIdToken; });
    return token;
}

}  // namespace

bool DeviceRun::fingerprintOnThroughVerify() {
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode(kHerPin, "her passcode")) return false;

    const std::string asks = bridge::localized("ENTER_PIN_TITLE");
    {
        FingerprintSensor sensor;
        (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match});
        if (!openSettings() ||
            !tapFingerprintSwitch("she wants fingerprint log-on, and puts her finger on the sensor when the phone asks"))
            return false;
        if (!waitFor("the verify-passcode screen", [&] { return pinScreenAsks(lastScreen_, asks); })) return false;
    }
    if (!typePinWhenAsked(asks, kWrongPin, "a wrong passcode")) return false;
    if (!waitFor("the refusal under the dots",
                 [this] { return !lineUnderDots(lastScreen_).empty() && screenAtRest(lastScreen_); }))
        return false;
    note("the screen says: " + lineUnderDots(lastScreen_));
    if (!Utils::getTouchIdTokenFromKeychain().empty() || !tokenAtBank(*backend_).empty()) {
        note("a wrong passcode switched fingerprint log-on on");
        return false;
    }
    note("fingerprint log-on stays off: the phone keeps no token");

    if (!typePinWhenAsked(asks, kHerPin, "her passcode")) return false;
    if (!waitFor("back where the switch was, fingerprint log-on on", [this] { return settingsShowFingerprint(true); }))
        return false;
    const std::string kept = Utils::getTouchIdTokenFromKeychain();
    if (kept.empty() || kept != tokenAtBank(*backend_)) {
        note("the phone does not keep the token the bank issued");
        return false;
    }
    note("fingerprint log-on is on; the phone keeps the token the bank issued");

    if (!restartApp()) return false;
    FingerprintSensor sensor;
    (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match});
    const size_t before = logOns(*backend_).size();
    note("the app starts; on the passcode screen the phone asks for a finger and she puts hers on the sensor");
    driver_->launch();
    if (!waitFor("the log-on by finger", [&] { return logOns(*backend_).size() > before; }) ||
        !homeAfterLogOn("the home tab bar after the fingerprint log-on"))
        return false;
    const auto logOn = logOns(*backend_).back();
    const auto* pin = logOn.json ? logOn.json->find("pinNumber") : nullptr;
    const auto* touch = logOn.json ? logOn.json->find("touchToken") : nullptr;
    const bool byFinger = pin && pin->describe().empty() && touch && !touch->describe().empty() && logOn.problems.empty();
    note(std::string("the log-on carried ") + (byFinger ? "no passcode and the fingerprint token" : "something else") +
         "; fingerprint prompts: " + std::to_string((*sensor).promptsShown()));
    return byFinger;
}

}  // namespace kesto::sim
