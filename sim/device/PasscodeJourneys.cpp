// The passcode journeys of a returning customer on the simulated device:
// changing the passcode from the settings and logging on with the new one,
// logging on by fingerprint and switching it off again, and a log-on that
// asks for a BankID check first.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"

#include "profile/QEL_Setting_ViewController.h"

#include "onboarding/BankIDValidationViewController.h"

#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"

#include "backend/application/TouchId.h"
#include "backend/road/Response.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"

#include "platform/LocalAuthentication.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The settings on top, nothing loading or asking over them.
bool settingsDrawn(const std::string& screen) { return onTop(screen, "QEL_Setting_ViewController") && screenAtRest(screen); }

// Copies the matching records out in the back end's own order, so back() of the result is the
// latest request. The result is a snapshot: a request that arrives later shows only after another
// call.
std::vector<BackendDouble::Record> recordsOf(const BackendDouble& backend, const std::string& key) {
    std::vector<BackendDouble::Record> found;
    for (const auto& record : backend.records())
        if (record.endpointKey == key) found.push_back(record);
    return found;
}

// "(absent)" stands for a request without JSON or without the key, so a caller can tell a missing
// field from one sent empty. A check that a field carries something has to rule out both, as
// fingerprintLogOn does for the token.
std::string field(const BackendDouble::Record& record, const std::string& key) {
    const auto* value = record.json ? record.json->find(key) : nullptr;
    return value ? value->describe() : "(absent)";
}

// Joins the problems with "; ", so "a" and "b" read "a; b", and gives "none" for a record without
// problems. The text is for notes; verdicts test the record's problems list itself.
std::string problemsOf(const BackendDouble::Record& record) {
    std::string text;
    for (const auto& problem : record.problems) text += (text.empty() ? "" : "; ") + problem;
    return text.empty() ? "none" : text;
}

}  // namespace

// Succeeds when the home tab bar is reached and exactly one log-on request was added. The count is
// compared with the one taken before typing, because a journey may log on more than once: with one
// request already recorded, the total has to be 2 afterwards.
bool DeviceRun::logOnWithPasscode(const std::string& digits, const std::string& why) {
    const size_t before = recordsOf(*backend_, "LOGIN_P2P_USER_URL").size();
    typePasscode(digits, why);
    if (!homeAfterLogOn("the home tab bar after the log-on")) return false;
    const auto logOns = recordsOf(*backend_, "LOGIN_P2P_USER_URL");
    if (logOns.size() != before + 1) {
        note("expected one log-on request, the back end saw " + std::to_string(logOns.size() - before));
        return false;
    }
    return true;
}

bool DeviceRun::closeSettings() {
    // The settings' left bar button closes them.
    if (!tapShown("^bar button \"" + literally(bridge::localized("CANCEL_BUTTON_TEXT")) + "\"$", "the settings' Cancel")) return false;
    // The tap alone proves nothing. Callers go on to log out, so the tab bar has to be drawn and
    // at rest first.
    return waitFor("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); });
}

// Judges the screen text in lastScreen_, so it serves as a condition to wait on. The switch line
// has to follow the label line directly; otherwise the switch of another row could answer for this
// one.
bool DeviceRun::settingsShowFingerprint(bool on) const {
    return screenShows(lastScreen_, R"(screens: [^\n]*> QEL_Setting_ViewController\n)") &&
           screenShows(lastScreen_, "\n\\s*label \"" + literally(bridge::localized("LOG_ON_WITH_TOUCH_ID_TEXT")) + "\"\n\\s*switch " +
                                        (on ? "on" : "off") + "\n") &&
           screenAtRest(lastScreen_);
}

// The pattern accepts either state, so the same tap turns the log-on on or off. True means only
// that the finger landed; the caller waits for what the switch brings about.
bool DeviceRun::tapFingerprintSwitch(const std::string& why) {
    // The row's switch lies under a button of the row, which takes her finger.
    if (!fingerOnDrawn(R"(^switch (on|off)$)", "the switch of \"" + bridge::localized("LOG_ON_WITH_TOUCH_ID_TEXT") + "\"", 0))
        return false;
    note(why);
    return true;
}

// In this journey kWrongPin is the new passcode. The change is checked in three places: the
// request as the back end deciphered it, the passcode the bank keeps, and a second log-on that
// uses it.
bool DeviceRun::changePasscode() {
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode(kHerPin, "her passcode")) return false;

    if (!openSettings()) return false;
    if (!tapListRow("Change PIN", "Change PIN")) return false;
    if (!typePinWhenAsked(bridge::localized("CURRENT_PIN_TITLE"), kHerPin, "the old passcode")) return false;
    if (!typePinWhenAsked(bridge::localized("ENTER_NEW_PIN_TITLE"), kWrongPin, "the new passcode")) return false;
    if (!typePinWhenAsked(bridge::localized("RE-ENTER_NEW_PIN_TITLE"), kWrongPin, "the new passcode again")) return false;
    if (!answerAlertSaying(bridge::localized("UPDATE_PIN_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    const auto updates = recordsOf(*backend_, "UPDATE_PIN_URL");
    // Counted over the whole run, with no earlier count to subtract, since this journey changes
    // the passcode just once.
    if (updates.size() != 1) {
        note("the bank saw " + std::to_string(updates.size()) + " changes of her passcode");
        return false;
    }
    const auto& update = updates.back();
    const auto oldPin = update.deciphered.find("oldPinNumber");
    const auto newPin = update.deciphered.find("pinNumber");
    const bool asTyped = oldPin != update.deciphered.end() && oldPin->second == kHerPin &&
                         newPin != update.deciphered.end() && newPin->second == kWrongPin;
    note(std::string("the back end read ") + (asTyped ? "the old and the new passcode as she typed them" : "other passcodes") +
         "; problems: " + problemsOf(update));
    // Read from the bank's world as well, because a request with the right digits does not show
    // that the bank stored them.
    std::string pinAtBank;
    backend_->withWorld([&](World& world) { pinAtBank = world.customerWithMobileNumber(kHerNumber)->pin; });
    if (!waitFor("back at the settings", [this] { return settingsDrawn(lastScreen_); })) return false;
    // Judged only after the settings are back, so that the notes tell what the back end read and
    // where the app ended up before the journey fails.
    if (!asTyped || !update.problems.empty() || pinAtBank != kWrongPin) {
        note("the change did not reach the back end as typed");
        return false;
    }

    if (!closeSettings()) return false;
    if (!logOut()) return false;
    if (!logOnWithPasscode(kWrongPin, "her new passcode")) return false;
    // Held by value, since the vector it comes from is a temporary. There is at least one record
    // here, as logOnWithPasscode has just counted one.
    const auto logOn = recordsOf(*backend_, "LOGIN_P2P_USER_URL").back();
    const auto sent = logOn.deciphered.find("pinNumber");
    const bool newOne = sent != logOn.deciphered.end() && sent->second == kWrongPin;
    note(newOne ? "the log-on carried the new passcode" : "the log-on did not carry the new passcode");
    return newOne;
}

bool DeviceRun::fingerprintLogOn() {
    // Stays in scope for the whole journey, so both prompts draw on one script and promptsShown
    // can be read after the log-on.
    FingerprintSensor sensor;
    // One finger for switching it on in the settings, one for the log-on.
    (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match,
                      platform::ScriptedLocalAuthentication::Outcome::match});
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode(kHerPin, "her passcode")) return false;

    if (!openSettings() ||
        !tapFingerprintSwitch("she wants fingerprint log-on, and puts her finger on the sensor when the phone asks"))
        return false;
    if (!typePinWhenAsked(bridge::localized("ENTER_PIN_TITLE"), kHerPin, "her passcode")) return false;
    if (!waitFor("the settings with fingerprint log-on on", [this] { return settingsShowFingerprint(true); })) return false;
    // A switch drawn as on is not enough: the log-on by finger needs the token in the keychain.
    if (Utils::getTouchIdTokenFromKeychain().empty()) {
        note("fingerprint log-on could not be switched on");
        return false;
    }
    note("fingerprint log-on is on; the phone keeps the token the back end issued");
    if (!closeSettings()) return false;

    // Back at the passcode screen, the phone asks for the finger at once.
    note("she logs out; on the passcode screen the phone asks for a finger and she puts hers on the sensor");
    // Counted before she logs out, because the phone asks for the finger as soon as the passcode
    // screen is back. A count taken later could already include the request waited for below.
    const size_t before = recordsOf(*backend_, "LOGIN_P2P_USER_URL").size();
    if (!answerLogOutFromProfile()) return false;
    if (!waitFor("the log-on by finger", [&] { return recordsOf(*backend_, "LOGIN_P2P_USER_URL").size() > before; }) ||
        !homeAfterLogOn("the home tab bar after the fingerprint log-on"))
        return false;
    const auto logOn = recordsOf(*backend_, "LOGIN_P2P_USER_URL").back();
    // The passcode field has to be sent and empty: a request without it reads "(absent)", which is
    // not empty, and fails. The token has to be present and filled, and the back end must have
    // found no problems.
    const bool byFinger = field(logOn, "pinNumber").empty() && !field(logOn, "touchToken").empty() &&
                          field(logOn, "touchToken") != "(absent)" && logOn.problems.empty();
    note(std::string("the log-on carried ") +
         (field(logOn, "pinNumber").empty() ? "no passcode" : "a passcode") + " and " +
         (field(logOn, "touchToken").empty() || field(logOn, "touchToken") == "(absent)" ? "no" : "the") +
         " fingerprint token; problems: " + problemsOf(logOn) + "; fingerprint prompts: " +
         std::to_string((*sensor).promptsShown()));
    if (!byFinger) return false;

    // Switching off asks for a confirmation in an alert, where switching on asked for a finger and
    // the passcode.
    if (!openSettings() || !tapFingerprintSwitch("she wants fingerprint log-on off")) return false;
    if (!answerAlertSaying(bridge::localized("TOUCHID_DISABLE_MESSAGE_TEXT"), bridge::localized("OK"))) return false;
    if (!waitFor("the settings with fingerprint log-on off", [this] { return settingsShowFingerprint(false); }))
        return false;
    std::string tokenAtBank;
    backend_->withWorld([&](World& world) { tokenAtBank = world.customerWithMobileNumber(kHerNumber)->touchIdToken; });
    note(tokenAtBank.empty() ? "fingerprint log-on is off; the back end no longer knows a fingerprint token"
                             : "the back end still keeps a fingerprint token");
    // The token has to be gone on both sides, at the bank and in the phone's keychain.
    return tokenAtBank.empty() && Utils::getTouchIdTokenFromKeychain().empty();
}

bool DeviceRun::bankIdLogOn() {
    // Set before the launch, so that the first log-on already meets the demand for a check.
    backend_->withWorld([](World& world) { world.customerWithMobileNumber(kHerNumber)->bankIdRequired = true; });
    note("the bank wants a BankID check before this customer's next log-on");
    if (!launchReturningUser()) return false;
    // logOnWithPasscode would not do here: it expects the home tab bar after a single request,
    // while this passcode is answered by an alert and the journey needs two log-ons.
    typePasscode(kHerPin, "her passcode");
    if (!answerAlertSaying(bridge::localized("ERROR_CODE_1026"), bridge::localized("BANKID_SCREEN_TITLE"))) return false;
    if (!passBankIdPage()) return false;
    if (!homeAfterLogOn("the home tab bar after the BankID check")) return false;

    const auto confirmations = recordsOf(*backend_, "VALIDATE_BANKID_URL");
    const auto logOns = recordsOf(*backend_, "LOGIN_P2P_USER_URL");
    note("confirmations of the check with the back end: " + std::to_string(confirmations.size()) +
         "; log-ons: " + std::to_string(logOns.size()));
    // One confirmation and two log-ons: the one that led to the alert and the one after the check.
    // With exactly two, back() below is the second.
    if (confirmations.size() != 1 || logOns.size() != 2) return false;
    // A request that lacks the field gives "(absent)", so the journey fails then just as it does
    // for any value other than "1".
    const std::string flag = field(logOns.back(), "forcedBankIDAuthenticated");
    note("the second log-on says the BankID check passed: forcedBankIDAuthenticated " + flag);
    return flag == "1";
}

}  // namespace kesto::sim
