// The passcode journeys of a returning customer on the simulated device:
// changing the passcode from the settings and logging on with the new one,
// logging on by fingerprint and switching it off again, and a log-on that
// asks for a BankID check first.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "onboarding/BankIDValidationViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/TouchIdUnlock.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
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
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::NavigationController> rootNavigation() {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

std::shared_ptr<PasscodeNewViewController> passcodeScreenAtRoot() {
    auto nav = rootNavigation();
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<PasscodeNewViewController>(nav->viewControllers().front());
}

bool quiet() { return Utils::loadingOverlayViews().dimming == nullptr; }

bool homeShown() {
    auto nav = rootNavigation();
    return nav && std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) != nullptr && quiet();
}

// The passcode screen asks for the passcode to log on, nobody logged on.
bool askingForPasscode() {
    auto screen = passcodeScreenAtRoot();
    auto nav = rootNavigation();
    return screen && nav->topViewController() == screen && screen->selectScreen() == kPasscodeSelectScreenLogOn &&
           !AppDelegate::shared()->isUserLogin() && quiet();
}

std::shared_ptr<ui::AlertView> frontAlert() {
    return std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
}

std::vector<BackendDouble::Record> callsTo(const BackendDouble& backend, const std::string& key) {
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
    const size_t before = callsTo(*backend_, "LOGIN_P2P_USER_URL").size();
    typePasscode(digits, why);
    if (!waitFor("the home tab bar after the log-on", homeShown)) return false;
    const auto logOns = callsTo(*backend_, "LOGIN_P2P_USER_URL");
    if (logOns.size() != before + 1) {
        note("expected one log-on request, the back end saw " + std::to_string(logOns.size() - before));
        return false;
    }
    answerNewPhoneQuestion();
    return true;
}

bool DeviceRun::logOut() {
    note("the customer logs out");
    AppDelegateExtension::sharedManager()->logoutApplication();
    return waitFor("the passcode screen after the logout", askingForPasscode);
}

bool DeviceRun::changePasscode() {
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode("1357", "the passcode 1357")) return false;

    note("the customer opens Settings and taps Change passcode");
    auto screen = std::make_shared<PasscodeNewViewController>();
    screen->setSelectScreen(3);
    const auto settings = rootNavigation()->topViewController();
    rootNavigation()->pushViewController(screen, true);
    if (!waitFor("the passcode screen asking for the current passcode",
                 [screen] { return screen->dummyTextField()->isFirstResponder() && screen->selectScreen() == 3; }))
        return false;
    auto type = [&](const std::string& digits, const std::string& what) {
        note("the customer types " + what + " " + digits);
        for (char digit : digits) screen->dummyTextField()->insertText(std::string(1, digit));
    };
    auto inMode = [screen](int mode) {
        return [screen, mode] { return screen->selectScreen() == mode && !screen->isWebServiceCalling() && quiet(); };
    };

    type("1357", "the old passcode");
    if (!waitFor("the old passcode checked; the screen asks for a new one", inMode(5))) return false;
    type("2468", "the new passcode");
    if (!waitFor("the screen asks to type the new passcode again", inMode(6))) return false;
    type("2468", "the new passcode again");
    auto changed = [&] {
        auto alert = frontAlert();
        return !callsTo(*backend_, "UPDATE_PIN_URL").empty() && alert && quiet();
    };
    if (!waitFor("the answer to the change", changed)) return false;
    const auto updates = callsTo(*backend_, "UPDATE_PIN_URL");
    const auto& update = updates.back();
    const auto oldPin = update.deciphered.find("oldPinNumber");
    const auto newPin = update.deciphered.find("pinNumber");
    note(std::string("the back end read the old passcode ") + (oldPin != update.deciphered.end() ? oldPin->second : "?") +
         " and the new one " + (newPin != update.deciphered.end() ? newPin->second : "?") + "; problems: " +
         problemsOf(update));
    std::string pinAtBank;
    backend_->withWorld([&](World& world) { pinAtBank = world.customerWithMobileNumber("98765432")->pin; });
    auto alert = frontAlert();
    note("the app says: " + alert->message() + "; the customer taps " + alert->buttonTitleAtIndex(0).value_or("OK"));
    pressAlertButton(alert, 0);
    if (!waitFor("back at the screen the change was opened from", [&] {
            return rootNavigation()->topViewController() == settings && quiet();
        }))
        return false;
    if (oldPin == update.deciphered.end() || oldPin->second != "1357" || !update.problems.empty() ||
        pinAtBank != "2468") {
        note("the change did not reach the back end as typed");
        return false;
    }

    if (!logOut()) return false;
    if (!logOnWithPasscode("2468", "the new passcode 2468")) return false;
    const auto logOn = callsTo(*backend_, "LOGIN_P2P_USER_URL").back();
    const auto sent = logOn.deciphered.find("pinNumber");
    const bool newOne = sent != logOn.deciphered.end() && sent->second == "2468";
    note(newOne ? "the log-on carried the new passcode" : "the log-on did not carry the new passcode");
    return newOne;
}

bool DeviceRun::fingerprintLogOn() {
    FingerprintSensor sensor;
    (*sensor).script({platform::ScriptedLocalAuthentication::Outcome::match});
    if (!launchReturningUser()) return false;
    if (!logOnWithPasscode("1357", "the passcode 1357")) return false;

    note("the customer switches fingerprint log-on on in the settings and confirms it with the passcode 1357");
    std::shared_ptr<Response> answer;
    TouchIdUnlock::authenticateTouchIdWithPIN("1357", [&](const std::shared_ptr<Response>& r) { answer = r; });
    if (!waitFor("the back end's answer to switching fingerprint log-on on", [&] { return answer != nullptr; }))
        return false;
    auto reply = answer->isSuccess() ? std::dynamic_pointer_cast<TouchId>(answer->result()) : nullptr;
    if (!reply || !reply->touchIdToken() ||
        !Utils::setTouchIdTokenInKeychain(Utils::decryptData(reply->touchIdToken()))) {
        note("fingerprint log-on could not be switched on");
        return false;
    }
    note("fingerprint log-on is on; the phone keeps the token the back end issued");

    // Back at the passcode screen, the phone asks for the finger at once.
    note("the customer logs out; on the passcode screen the phone asks for a finger and she puts hers on the sensor");
    const size_t before = callsTo(*backend_, "LOGIN_P2P_USER_URL").size();
    AppDelegateExtension::sharedManager()->logoutApplication();
    if (!waitFor("the home tab bar after the fingerprint log-on", [&] {
            return callsTo(*backend_, "LOGIN_P2P_USER_URL").size() > before && homeShown();
        }))
        return false;
    const auto logOn = callsTo(*backend_, "LOGIN_P2P_USER_URL").back();
    const bool byFinger = field(logOn, "pinNumber").empty() && !field(logOn, "touchToken").empty() &&
                          field(logOn, "touchToken") != "(absent)" && logOn.problems.empty();
    note(std::string("the log-on carried ") +
         (field(logOn, "pinNumber").empty() ? "no passcode" : "a passcode") + " and " +
         (field(logOn, "touchToken").empty() || field(logOn, "touchToken") == "(absent)" ? "no" : "the") +
         " fingerprint token; problems: " + problemsOf(logOn) + "; fingerprint prompts: " +
         std::to_string((*sensor).promptsShown()));
    if (!byFinger) return false;

    note("the customer switches fingerprint log-on off in the settings");
    answer.reset();
    TouchIdUnlock::shareInstance()->disableTouchIdWithCompletionHandler(
        [&](const std::shared_ptr<Response>& r) { answer = r; });
    if (!waitFor("the back end's answer to switching fingerprint log-on off", [&] { return answer != nullptr; }))
        return false;
    if (!answer->isSuccess()) {
        note("the back end refused to switch fingerprint log-on off");
        return false;
    }
    Utils::resetTouchIdTokenInKeyChain();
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
    typePasscode("1357", "the passcode 1357");
    auto bankIdAlert = [] {
        auto alert = frontAlert();
        return alert && alert->tag() == AppDelegate::kBankIdFor1026AlertTag && quiet();
    };
    if (!waitFor("the BankID alert", bankIdAlert)) return false;
    auto alert = frontAlert();
    note("the app says: " + alert->message() + "; the customer taps " + alert->buttonTitleAtIndex(2).value_or("?"));
    pressAlertButton(alert, 2);
    if (!waitFor("the BankID page", [] { return presentedBankIdPage() != nullptr; })) return false;
    auto page = presentedBankIdPage();
    note("the BankID page opens " + page->bankIdUrl());
    // The web view has no page engine: the BankID service's page is told it has loaded.
    page->webViewBankID()->finishLoad();
    if (!waitFor("the BankID page loaded", quiet)) return false;
    note("the customer proves who she is on the BankID page; the page reports success to the app");
    page->webViewBankID()->navigate(ui::WebRequest(bankIdPageReport(R"({"functionname":"done","args":["1","ok"]})")));
    page.reset();
    if (!waitFor("the home tab bar after the BankID check", homeShown)) return false;

    const auto confirmations = callsTo(*backend_, "VALIDATE_BANKID_URL");
    const auto logOns = callsTo(*backend_, "LOGIN_P2P_USER_URL");
    note("confirmations of the check with the back end: " + std::to_string(confirmations.size()) +
         "; log-ons: " + std::to_string(logOns.size()));
    if (confirmations.size() != 1 || logOns.size() != 2) return false;
    const std::string flag = field(logOns.back(), "forcedBankIDAuthenticated");
    note("the second log-on says the BankID check passed: forcedBankIDAuthenticated " + flag);
    return flag == "1";
}

}  // namespace kesto::sim
