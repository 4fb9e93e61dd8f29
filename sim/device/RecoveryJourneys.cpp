// The journeys of a customer without her passcode, and of one on a new phone:
//   - forgot-passcode-card / forgot-passcode-bankid: on the passcode screen she
//     taps the forgot control, proves who she is by the first six and last
//     four digits of her card (or by BankID), chooses and confirms a new
//     passcode, is reactivated and logged on; after a restart the new passcode
//     logs her on;
//   - locked-reactivate: three wrong passcodes lock the profile; the alert's
//     reactivate button leads to the identity screen's reactivation road, and
//     the card digits and a new passcode make the profile usable again;
//   - new-phone: an empty keychain (a fresh install) while her profile exists
//     at the bank: Existing user on the walkthrough, her mobile number, the SMS
//     code, then her existing passcode logs her on;
//   - payout-account: from her profile's payout account row she types a new
//     account number (a wrong one is refused), sees its bank, and confirms
//     the change on the identity screen with her card's digits.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "shell/ShellBridges.h"

#include "onboarding/DemoViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/recovery/ForGotPinViewController.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "platform/DeviceInfo.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr const char* kCustomer = "98765432";
constexpr const char* kPasscode = "1357";
constexpr const char* kNewPasscode = "3719";
constexpr const char* kCardDigits = "4925001234";  // the first six and the last four of her Visa card
constexpr const char* kNewAccount = "15032748217";

template <class Screen>
std::shared_ptr<Screen> onTop() {
    auto nav = appRootNavigation();
    return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
}

void typeKeys(ui::TextField& field, const std::string& keys) {
    for (char key : keys) field.insertText(std::string(1, key));
}

std::string customerPasscode(BackendDouble& backend) {
    std::string pin;
    backend.withWorld([&](World& world) { pin = world.customerWithMobileNumber(kCustomer)->pin; });
    return pin;
}


}  // namespace

bool DeviceRun::chooseBankIdAndPass(const std::function<void()>& beforeReport) {
    auto sheetShown = [] { return std::dynamic_pointer_cast<ui::ActionSheet>(ui::AlertCenter::shared().frontmost()); };
    if (!waitFor("the choice of BankID", [&] { return sheetShown() != nullptr; })) return false;
    auto sheet = sheetShown();
    note("she chooses " + sheet->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(sheet, 1);
    sheet.reset();
    if (!waitFor("the BankID page", [] { return presentedBankIdPage() != nullptr; })) return false;
    // The web view has no page engine: the BankID service's page is told it has loaded.
    presentedBankIdPage()->webViewBankID()->finishLoad();
    if (!waitFor("the BankID page loaded", loadingOverlayGone)) return false;
    if (beforeReport) beforeReport();
    note("she proves who she is on the BankID page; the page reports success to the app");
    presentedBankIdPage()->webViewBankID()->navigate(
        ui::WebRequest(bankIdPageReport(R"({"functionname":"done","args":["1","ok"]})")));
    return true;
}

bool DeviceRun::typeOnTopPasscode(int mode, const std::string& digits, const std::string& why) {
    auto shown = [mode] {
        auto screen = onTop<PasscodeNewViewController>();
        return screen && screen->selectScreen() == mode && !screen->isWebServiceCalling() && loadingOverlayGone();
    };
    if (!waitFor("the passcode screen in mode " + std::to_string(mode), shown)) return false;
    note("she types " + why);
    typeKeys(*onTop<PasscodeNewViewController>()->dummyTextField(), digits);
    return true;
}

bool DeviceRun::restartAndLogOn(const std::string& passcode, const std::string& why) {
    if (!restartApp()) return false;
    driver_->launch();
    if (!waitFor("the passcode screen in log-on mode", [] {
            auto screen = onTop<PasscodeNewViewController>();
            return screen && screen->selectScreen() == kPasscodeSelectScreenLogOn && loadingOverlayGone();
        }))
        return false;
    return logOnWithPasscode(passcode, why);
}

bool DeviceRun::homeAfterLogOn(const std::string& what) {
    if (!waitFor(what, [] { return onTop<HomeTabBarController>() != nullptr && loadingOverlayGone(); })) return false;
    answerNewPhoneQuestion();
    return true;
}

bool DeviceRun::forgotPasscode(bool byBankId) {
    if (!launchReturningUser()) return false;
    auto logOnScreen = onTop<PasscodeNewViewController>();
    // The log-on screen offers the forgot action as the icon at the right of
    // its navigation bar (its text button is never put on the screen).
    auto forgotIcon = logOnScreen->navigationItem().rightBarButtonItem();
    if (!forgotIcon || !forgotIcon->view()) {
        note("the log-on screen shows no forgot icon");
        return false;
    }
    note("Kari has forgotten her passcode; she taps the forgot icon in the navigation bar");
    tap(forgotIcon->view());
    return recoverWithNewPasscode(byBankId, ForGotPinViewController::forgottenPasscode);
}

bool DeviceRun::lockedReactivation() {
    if (!launchReturningUser()) return false;
    auto logOnScreen = onTop<PasscodeNewViewController>();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        typePasscode("2468", "a wrong passcode, try " + std::to_string(attempt) + " of 3");
        auto answered = [&] {
            size_t logOns = 0;
            for (const auto& record : backend_->records()) logOns += record.endpointKey == "LOGIN_P2P_USER_URL";
            return logOns == static_cast<size_t>(attempt) && !logOnScreen->isWebServiceCalling() && loadingOverlayGone();
        };
        if (!waitFor("the answer to try " + std::to_string(attempt), answered)) return false;
    }
    auto lockedAlert = [] {
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
        return alert && alert->tag() == PasscodeNewViewController::kMaxPinAttemptsAlertTag ? alert : nullptr;
    };
    if (!waitFor("the locked-profile alert", [&] { return lockedAlert() != nullptr; })) return false;
    auto alert = lockedAlert();
    note("the app says: " + alert->message() + "; she taps " + alert->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(alert, 1);
    alert.reset();
    return recoverWithNewPasscode(false, ForGotPinViewController::reactivateProfile);
}

bool DeviceRun::recoverWithNewPasscode(bool byBankId, int road) {
    auto identityShown = [road] {
        auto screen = onTop<ForGotPinViewController>();
        return screen && screen->forgotScreen() == road && screen->cardField() != nullptr && loadingOverlayGone();
    };
    if (!waitFor("the identity screen with her card", identityShown)) return false;
    auto identity = onTop<ForGotPinViewController>();
    note("the screen says: " + identity->headerText(ForGotPinViewController::cardSection));

    if (!byBankId) {
        note("she types the first six and the last four digits of her card");
        typeKeys(*identity->cardField(), kCardDigits);
        printIfChanged();
        note("she taps Next");
        tapBarButton(identity->navigationItem().rightBarButtonItem());
    } else {
        auto row = identity->tblForgotlist()->cellForRowAtIndexPath({ForGotPinViewController::bankIdSection, 0});
        if (!row) return false;
        note("she taps \"" + row->textLabel()->text() + "\"");
        tap(row);
        if (!chooseBankIdAndPass({})) return false;
    }

    if (!typeOnTopPasscode(7, kNewPasscode, "her new passcode")) return false;
    if (!typeOnTopPasscode(8, kNewPasscode, "it again to confirm")) return false;
    if (!homeAfterLogOn("the home tab bar after the reactivation and log-on")) return false;
    const std::string reactivation = byBankId ? "GET_REACTIVE_PROFILE_BY_BANKID_URL" : "GET_REACTIVE_PROFILE_BY_CARD_URL";
    size_t reactivations = 0;
    for (const auto& record : backend_->records()) reactivations += record.endpointKey == reactivation;
    note("reactivations at the bank: " + std::to_string(reactivations) +
         (customerPasscode(*backend_) == kNewPasscode ? "; the bank holds her new passcode"
                                                      : "; the bank does not hold her new passcode"));
    if (reactivations != 1 || customerPasscode(*backend_) != kNewPasscode) return false;
    return restartAndLogOn(kNewPasscode, "her new passcode");
}

bool DeviceRun::newPhone() {
    note("Kari starts the app on a new phone: nothing is kept on it, her profile is at the bank");
    driver_->launch();
    if (!waitFor("the walkthrough", [] { return onTop<DemoViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    auto demo = onTop<DemoViewController>();
    note("she taps " + demo->existingUserButton()->currentTitle());
    tap(demo->existingUserButton());
    if (!waitFor("the reactivation screen",
                 [] { return onTop<ReactivateViewContoller>() != nullptr && loadingOverlayGone(); }))
        return false;
    auto reactivation = onTop<ReactivateViewContoller>();
    note(std::string("she types her mobile number ") + kCustomer + " and taps Next");
    typeKeys(*reactivation->mobileNumTextField(), kCustomer);
    printIfChanged();
    tapBarButton(reactivation->navigationItem().rightBarButtonItem());
    if (!waitFor("the SMS-code screen",
                 [] { return onTop<VeriFyMobileNumberViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(kCustomer); });
    if (code.empty()) {
        note("no SMS code was sent");
        return false;
    }
    note("an SMS arrives with the code " + code + "; she types it and taps Next");
    auto sms = onTop<VeriFyMobileNumberViewController>();
    typeKeys(*sms->otpTxtField(), code);
    printIfChanged();
    tapBarButton(sms->navigationItem().rightBarButtonItem());
    if (!typeOnTopPasscode(kPasscodeSelectScreenLogOn, kPasscode, std::string("her new passcode")))
        return false;
    if (!waitFor("the home tab bar after the log-on",
                 [] { return onTop<HomeTabBarController>() != nullptr && loadingOverlayGone(); }))
        return false;
    // This is her phone now: she has her notifications come here.
    if (!answerNewPhoneQuestion(true, true)) return false;
    auto uploaded = [&] {
        std::string device;
        backend_->withWorld([&](World& world) {
            if (auto* customer = world.customerWithMobileNumber(kCustomer)) device = customer->notificationDevice;
        });
        return !device.empty() && device == platform::DeviceInfo::current().identifierForVendor();
    };
    return waitFor("the bank sending her notifications to this phone", uploaded);
}

bool DeviceRun::payoutAccount() {
    if (!openProfileByTouch()) return false;
    if (!tapShown(R"(^row \d+\.\d+ Account number )", "her payout account")) return false;
    if (!retypePayoutAccount("15032748218", "a number with a wrong last digit")) return false;
    const std::string wrong = bridge::localized("ERROR_ACCOUNTNUMBER_VALID");
    if (!waitFor("the number refused", [&] { return lastScreen_.find("label \"" + wrong + "\"") != std::string::npos; }))
        return false;
    note("the screen says: " + wrong);
    if (!submitPayoutAccount(kNewAccount, "her new account number")) return false;
    if (!screenMatches("the identity screen", R"(screen ForGotPinViewController[^]*field placeholder)")) return false;
    if (!tapShown(R"(^field )", "the card number")) return false;
    if (!typeOnKeyboard(kCardDigits, "the first six and the last four digits of her card")) return false;
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    if (!screenMatches("her profile with the new payout account",
                       R"(screen MyProfileViewController[^]*label "Account number"\n\s*label "1503\.27\.48217")"))
        return false;
    std::string atBank;
    backend_->withWorld([&](World& world) { atBank = world.profile.profileOf(kCustomer)->bankAccountNumber; });
    note("her profile shows the payout account 1503.27.48217; the bank's payout account for Kari: " + atBank);
    return atBank == kNewAccount;
}

}  // namespace kesto::sim
