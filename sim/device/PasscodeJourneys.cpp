// The passcode journeys of a returning customer on the simulated device:
// changing the passcode from the settings and logging on with the new one,
// logging on by fingerprint and switching it off again, and a log-on that
// asks for a BankID check first.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "profile/QEL_Setting_ViewController.h"

#include "onboarding/BankIDValidationViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/TouchIdUnlock.h"
#include "onboarding/VerifyPasscodeViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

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

bool homeShown() {
    auto nav = appRootNavigation();
    return nav && std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) != nullptr && loadingOverlayGone();
}

std::vector<BackendDouble::Record> recordsOf(const BackendDouble& backend, const std::string& key) {
    std::vector<BackendDouble::Record> found;
    for (const auto& record : backend.records())
        if (record.endpointKey == key) found.push_back(record);
    return found;
}

std::string field(const BackendDouble::Record& record, const std::string& key) {
    const auto* value = record.json ? record.json->find(key) : nullptr;
    return value ? value->describe() : "(absent)";
}

std::string problemsOf(const BackendDouble::Record& record) {
    std::string text;
    for (const auto& problem : record.problems) text += (text.empty() ? "" : "; ") + problem;
    return text.empty() ? "none" : text;
}

}  // namespace

bool DeviceRun::logOnWithPasscode(const std::string& digits, const std::string& why) {
    const size_t before = recordsOf(*backend_, "LOGIN_P2P_USER_URL").size();
    typePasscode(digits, why);
    if (!waitFor("the home tab bar after the log-on", homeShown)) return false;
    const auto logOns = recordsOf(*backend_, "LOGIN_P2P_USER_URL");
    if (logOns.size() != before + 1) {
        note("expected one log-on request, the back end saw " + std::to_string(logOns.size() - before));
        return false;
    }
    answerNewPhoneQuestion();
    return true;
}

bool DeviceRun::changePasscode() {
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode("1357", "her passcode")) return false;

    if (!openSettings()) return false;
    const std::shared_ptr<ui::ViewController> settings = topScreenOfKind<QEL_Setting_ViewController>();
    if (!tapListRow("Change PIN", "Change PIN")) return false;
    if (!waitFor("the passcode screen asking for the current passcode", [] {
            auto pin = topScreenOfKind<PasscodeNewViewController>();
            return pin && pin->dummyTextField()->isFirstResponder() && pin->selectScreen() == 3;
        }))
        return false;
    auto screen = topScreenOfKind<PasscodeNewViewController>();
    auto type = [&](const std::string& digits, const std::string& what) {
        note("the customer types " + what);
        for (char digit : digits) screen->dummyTextField()->insertText(std::string(1, digit));
    };
    auto inMode = [screen](int mode) {
        return [screen, mode] { return screen->selectScreen() == mode && !screen->isWebServiceCalling() && loadingOverlayGone(); };
    };

    type("1357", "the old passcode");
    if (!waitFor("the old passcode checked; the screen asks for a new one", inMode(5))) return false;
    type("2468", "the new passcode");
    if (!waitFor("the screen asks to type the new passcode again", inMode(6))) return false;
    type("2468", "the new passcode again");
    auto changed = [&] {
        auto alert = frontAlertView();
        return !recordsOf(*backend_, "UPDATE_PIN_URL").empty() && alert && loadingOverlayGone();
    };
    if (!waitFor("the answer to the change", changed)) return false;
    const auto updates = recordsOf(*backend_, "UPDATE_PIN_URL");
    const auto& update = updates.back();
    const auto oldPin = update.deciphered.find("oldPinNumber");
    const auto newPin = update.deciphered.find("pinNumber");
    const bool asTyped = oldPin != update.deciphered.end() && oldPin->second == "1357" &&
                         newPin != update.deciphered.end() && newPin->second == "2468";
    note(std::string("the back end read ") + (asTyped ? "the old and the new passcode as she typed them" : "other passcodes") +
         "; problems: " + problemsOf(update));
    std::string pinAtBank;
    backend_->withWorld([&](World& world) { pinAtBank = world.customerWithMobileNumber("98765432")->pin; });
    auto alert = frontAlertView();
    note("the app says: " + alert->message() + "; the customer taps " + alert->buttonTitleAtIndex(0).value_or("OK"));
    pressAlertButton(alert, 0);
    if (!waitFor("back at the settings", [&] { return topmostScreen() == settings && loadingOverlayGone(); })) return false;
    if (oldPin == update.deciphered.end() || oldPin->second != "1357" || !update.problems.empty() ||
        pinAtBank != "2468") {
        note("the change did not reach the back end as typed");
        return false;
    }

    note("she closes the settings");
    tapBarButton(settings->navigationItem().leftBarButtonItem());
    if (!waitFor("the home tab bar", [] { return homeShown() && !topScreenOfKind<QEL_Setting_ViewController>(); }))
        return false;
    if (!logOut()) return false;
    if (!logOnWithPasscode("2468", "her new passcode")) return false;
    const auto logOn = recordsOf(*backend_, "LOGIN_P2P_USER_URL").back();
    const auto sent = logOn.deciphered.find("pinNumber");
    const bool newOne = sent != logOn.deciphered.end() && sent->second == "2468";
    note(newOne ? "the log-on carried the new passcode" : "the log-on did not carry the new passcode");
    return newOne;
}

bool DeviceRun::fingerprintLogOn() {
    FingerprintSensor sensor;
    // One finger for switching it on in the settings, one for the log-on.
    (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match,
                      platform::ScriptedLocalAuthentication::Outcome::match});
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode("1357", "her passcode")) return false;

    auto touchRow = [] {
        auto settings = topScreenOfKind<QEL_Setting_ViewController>();
        return settings ? std::dynamic_pointer_cast<SettingCustomTableCell>(settings->settingTVC()->cellForRowAtIndexPath(
                              {QEL_Setting_ViewController::securitySection, 1}))
                        : nullptr;
    };
    auto closeSettings = [&] {
        note("she closes the settings");
        tapBarButton(topScreenOfKind<QEL_Setting_ViewController>()->navigationItem().leftBarButtonItem());
        return waitFor("the home tab bar", [] { return homeShown() && !topScreenOfKind<QEL_Setting_ViewController>(); });
    };
    if (!openSettings() || !touchRow()) return false;
    note("she taps the switch of \"" + touchRow()->lblInfo()->text() + "\" and puts her finger on the sensor");
    tap(touchRow()->touchDisableButton());
    if (!waitFor("the verify-passcode screen", [] {
            auto verify = topScreenOfKind<VerifyPasscodeViewController>();
            return verify && verify->dummyTextField()->isFirstResponder();
        }))
        return false;
    note("she types her passcode");
    auto verify = topScreenOfKind<VerifyPasscodeViewController>();
    for (char digit : std::string("1357")) verify->dummyTextField()->insertText(std::string(1, digit));
    verify.reset();
    if (!waitFor("the settings with fingerprint log-on on", [&] {
            auto row = touchRow();
            return !topScreenOfKind<VerifyPasscodeViewController>() && row && row->switchStaus()->isOn() && loadingOverlayGone();
        }))
        return false;
    if (Utils::getTouchIdTokenFromKeychain().empty()) {
        note("fingerprint log-on could not be switched on");
        return false;
    }
    note("fingerprint log-on is on; the phone keeps the token the back end issued");
    if (!closeSettings()) return false;

    // Back at the passcode screen, the phone asks for the finger at once.
    note("she logs out; on the passcode screen the phone asks for a finger and she puts hers on the sensor");
    const size_t before = recordsOf(*backend_, "LOGIN_P2P_USER_URL").size();
    if (!answerLogOutFromProfile()) return false;
    if (!waitFor("the home tab bar after the fingerprint log-on", [&] {
            return recordsOf(*backend_, "LOGIN_P2P_USER_URL").size() > before && homeShown();
        }))
        return false;
    answerNewPhoneQuestion();
    const auto logOn = recordsOf(*backend_, "LOGIN_P2P_USER_URL").back();
    const bool byFinger = field(logOn, "pinNumber").empty() && !field(logOn, "touchToken").empty() &&
                          field(logOn, "touchToken") != "(absent)" && logOn.problems.empty();
    note(std::string("the log-on carried ") +
         (field(logOn, "pinNumber").empty() ? "no passcode" : "a passcode") + " and " +
         (field(logOn, "touchToken").empty() || field(logOn, "touchToken") == "(absent)" ? "no" : "the") +
         " fingerprint token; problems: " + problemsOf(logOn) + "; fingerprint prompts: " +
         std::to_string((*sensor).promptsShown()));
    if (!byFinger) return false;

    if (!openSettings() || !touchRow()) return false;
    note("she taps the switch of \"" + touchRow()->lblInfo()->text() + "\" to switch fingerprint log-on off");
    tap(touchRow()->touchDisableButton());
    if (!waitFor("the question before switching it off", [] {
            auto alert = frontAlertView();
            return alert && alert->tag() == QEL_Setting_ViewController::kDisableTouchIdAlertTag;
        }))
        return false;
    auto question = frontAlertView();
    note("the app asks: " + question->message() + "; she taps " + question->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(question, 1);
    if (!waitFor("the settings with fingerprint log-on off", [&] {
            auto row = touchRow();
            return row && !row->switchStaus()->isOn() && loadingOverlayGone();
        }))
        return false;
    std::string tokenAtBank;
    backend_->withWorld([&](World& world) { tokenAtBank = world.customerWithMobileNumber("98765432")->touchIdToken; });
    note(tokenAtBank.empty() ? "fingerprint log-on is off; the back end no longer knows a fingerprint token"
                             : "the back end still keeps a fingerprint token");
    return tokenAtBank.empty() && Utils::getTouchIdTokenFromKeychain().empty();
}

bool DeviceRun::bankIdLogOn() {
    backend_->withWorld([](World& world) { world.customerWithMobileNumber("98765432")->bankIdRequired = true; });
    note("the bank wants a BankID check before this customer's next log-on");
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her passcode");
    auto bankIdAlert = [] {
        auto alert = frontAlertView();
        return alert && alert->tag() == AppDelegate::kBankIdFor1026AlertTag && loadingOverlayGone();
    };
    if (!waitFor("the BankID alert", bankIdAlert)) return false;
    auto alert = frontAlertView();
    note("the app says: " + alert->message() + "; the customer taps " + alert->buttonTitleAtIndex(2).value_or("?"));
    pressAlertButton(alert, 2);
    if (!passBankIdPage()) return false;
    if (!waitFor("the home tab bar after the BankID check", homeShown)) return false;

    const auto confirmations = recordsOf(*backend_, "VALIDATE_BANKID_URL");
    const auto logOns = recordsOf(*backend_, "LOGIN_P2P_USER_URL");
    note("confirmations of the check with the back end: " + std::to_string(confirmations.size()) +
         "; log-ons: " + std::to_string(logOns.size()));
    if (confirmations.size() != 1 || logOns.size() != 2) return false;
    const std::string flag = field(logOns.back(), "forcedBankIDAuthenticated");
    note("the second log-on says the BankID check passed: forcedBankIDAuthenticated " + flag);
    return flag == "1";
}

}  // namespace kesto::sim
