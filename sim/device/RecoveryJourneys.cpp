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
//   - payout-account: the identity screen's payout-account road. The profile
//     screen and its payout-account screen are not built yet: a test opener
//     stands in for the payout-account screen, and the transcript says so.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "onboarding/DemoViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/recovery/ForGotPinViewController.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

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

void fire(const std::shared_ptr<ui::BarButtonItem>& item) {
    if (item && item->isEnabled()) item->fire();
}

void typeKeys(ui::TextField& field, const std::string& keys) {
    for (char key : keys) field.insertText(std::string(1, key));
}

std::string customerPasscode(BackendDouble& backend) {
    std::string pin;
    backend.withWorld([&](World& world) { pin = world.customerWithMobileNumber(kCustomer)->pin; });
    return pin;
}

// Stands in for the payout-account screen of the profile, which is not built
// yet: it holds the new account number the customer typed there and opens the
// identity screen as that screen does.
class PayoutAccountTestOpener : public ui::ViewController, public PayoutAccountChangeScreen {
public:
    std::string strChangedAccountNumber() const override { return kNewAccount; }
    void viewDidLoad() override {
        ui::ViewController::viewDidLoad();
        navigationItem().setTitle("Test opener: payout account");
        auto line = std::make_shared<ui::Label>(ui::Rect{{20, 100}, {view()->frame().size.width - 40, 40}});
        line->setText(std::string("Test opener for the payout-account screen: new account ") + kNewAccount);
        view()->addSubview(line);
    }
};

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
        fire(identity->navigationItem().rightBarButtonItem());
    } else {
        auto row = identity->tblForgotlist()->cellForRowAtIndexPath({ForGotPinViewController::bankIdSection, 0});
        if (!row) return false;
        note("she taps \"" + row->textLabel()->text() + "\"");
        tap(row);
        if (!chooseBankIdAndPass({})) return false;
    }

    const std::string why = std::string("a new passcode, ") + kNewPasscode;
    if (!typeOnTopPasscode(7, kNewPasscode, why)) return false;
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
    fire(reactivation->navigationItem().rightBarButtonItem());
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
    fire(sms->navigationItem().rightBarButtonItem());
    if (!typeOnTopPasscode(kPasscodeSelectScreenLogOn, kPasscode, std::string("her passcode ") + kPasscode))
        return false;
    return homeAfterLogOn("the home tab bar after the log-on");
}

bool DeviceRun::payoutAccount() {
    if (!logOnForPayments()) return false;
    auto card = CustomerProfile::customerProfileShareInsatnce()->getDefaultCard();
    if (!card) {
        note("her profile has no default card");
        return false;
    }
    note("the profile screen and its payout-account screen are not built yet: the profile stand-in is opened, and a "
         "test opener plays the payout-account screen, where Kari typed the new account number");
    auto nav = appRootNavigation();
    auto profile = Utils::getViewControllerObjectFromStoryBoard(kMyProfileVC);
    nav->pushViewController(profile, false);
    auto opener = std::make_shared<PayoutAccountTestOpener>();
    nav->pushViewController(opener, false);
    printIfChanged();
    note("the test opener opens the identity screen to confirm the change, with her default card");
    auto identity =
        std::dynamic_pointer_cast<ForGotPinViewController>(Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController));
    identity->setForgotScreen(ForGotPinViewController::changePayoutAccount);
    identity->setObjCard(card);
    identity->setObjCustProfileMyProfileAccount(CustomerProfile::customerProfileShareInsatnce());
    identity->setObjMyProfileAccountScreen(opener);
    nav->pushViewController(identity, true);
    if (!waitFor("the identity screen", [identity] { return identity->cardField() != nullptr && loadingOverlayGone(); }))
        return false;
    note("the screen says: " + identity->headerText(ForGotPinViewController::cardSection));
    note("she types the first six and the last four digits of her card");
    typeKeys(*identity->cardField(), kCardDigits);
    printIfChanged();
    note("she taps Next");
    fire(identity->navigationItem().rightBarButtonItem());
    if (!waitFor("the profile again", [profile] {
            return appRootNavigation()->topViewController() == profile && loadingOverlayGone();
        }))
        return false;
    std::string account;
    backend_->withWorld([&](World& world) { account = world.profile.profileOf(kCustomer)->bankAccountNumber; });
    note("the bank's payout account for Kari: " + account);
    return account == kNewAccount;
}

}  // namespace kesto::sim
