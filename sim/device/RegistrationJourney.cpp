// The registration journeys of a new customer on a fresh install: from the
// walkthrough's sign-up through the identity check, the SMS code, the payout
// account, the first card, the passcode and the terms to the tab bar, then a
// restart of the app and a log-on with the new passcode; the SMS code frozen
// after too many wrong codes; and a set-up abandoned on the SMS screen, which
// deletes the half-made profile at the bank.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/CardDetailsViewController.h"
#include "cards/PaymentSourceViewController.h"

#include "onboarding/DemoViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/registration/AccountNumberViewController.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/TermsAndConditionViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include <algorithm>
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The new customer.
constexpr const char* kIdentityNumber = "15058510170";
constexpr const char* kFirstName = "Nora";
constexpr const char* kLastName = "Ødegård";
constexpr const char* kMobileNumber = "41234567";
constexpr const char* kAccountNumber = "15032748217";
constexpr const char* kEmail = "nora.odegard@epost.no";
constexpr const char* kPasscode = "2580";

template <class Screen>
std::function<bool()> shownAndQuiet() {
    return [] { return rootStackTop<Screen>() != nullptr && loadingOverlayGone(); };
}



}  // namespace

bool DeviceRun::answerAlert(const std::string& expectedTitleKey, int button, double phoneWaits) {
    platform::MainLoop::main().runUntil([] { return frontAlert() != nullptr; }, phoneWaits + options_.patience);
    auto alert = frontAlert();
    if (!alert) {
        note("no alert was shown");
        return false;
    }
    printIfChanged();
    const bool expected = expectedTitleKey.empty() || alert->title() == bridge::localized(expectedTitleKey) ||
                          alert->message() == bridge::localized(expectedTitleKey);
    note("the app says: " + alert->title() + (alert->title().empty() ? "" : " / ") + alert->message() +
         "; the customer taps " + alert->buttonTitleAtIndex(button).value_or("?"));
    pressAlertButton(alert, button);
    printIfChanged();
    if (!expected) note("expected the alert " + expectedTitleKey);
    return expected;
}

bool DeviceRun::registerUpToSmsCode() {
    driver_->launch();
    if (!waitFor("the walkthrough (fresh install)", shownAndQuiet<DemoViewController>())) return false;
    auto demo = rootStackTop<DemoViewController>();
    if (!demo) return false;
    note("the new customer taps " + demo->signUpButton()->currentTitle());
    tap(demo->signUpButton());
    if (!waitFor("the customer identification", shownAndQuiet<CustomerIdentificationViewController>())) return false;

    auto form = rootStackTop<CustomerIdentificationViewController>();
    using Row = CustomerIdentificationViewController::Row;
    auto fill = [&](Row row, const std::string& text, const std::string& what) {
        auto field = form->field(row);
        note("she taps the " + what + " field and types " + text);
        if (!field->isEnabled()) {
            note("the " + what + " field is not enabled");
            return false;
        }
        tap(field);
        typeInto(*field, text);
        printIfChanged();
        return true;
    };
    if (!fill(Row::identityRow, kIdentityNumber, "identity number") ||
        !fill(Row::firstNameRow, kFirstName, "first name") || !fill(Row::lastNameRow, kLastName, "last name") ||
        !fill(Row::mobileRow, kMobileNumber, "mobile number"))
        return false;
    auto next = form->navigationItem().rightBarButtonItem();
    if (!next || !next->isEnabled()) {
        note("Next stays disabled on the filled form");
        return false;
    }
    note("she taps Next");
    tapBarButton(next);
    if (!waitFor("the SMS-code screen", shownAndQuiet<VeriFyMobileNumberViewController>())) return false;
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(kMobileNumber); });
    note("an SMS arrives on " + std::string(kMobileNumber) + " with the code " + code);
    return !code.empty();
}

bool DeviceRun::typeSmsCode(const std::string& code) {
    auto screen = rootStackTop<VeriFyMobileNumberViewController>();
    if (!screen) return false;
    note("she types the code " + code + " and taps Next");
    typeInto(*screen->otpTxtField(), code);
    printIfChanged();
    tapBarButton(screen->navigationItem().rightBarButtonItem());
    return true;
}

bool DeviceRun::registration() {
    if (!registerUpToSmsCode()) return false;
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(kMobileNumber); });
    if (!typeSmsCode(code)) return false;
    if (!waitFor("the payout-account screen", shownAndQuiet<AccountNumberViewController>())) return false;

    auto account = rootStackTop<AccountNumberViewController>();
    note(std::string("she types her account number ") + kAccountNumber);
    typeInto(*account->txtAccountNumber(), kAccountNumber);
    if (!waitFor("the bank's name beside the account number", [account] {
            return loadingOverlayGone() && account->isReceivedBankName() && !account->lblBankName()->isHidden();
        }))
        return false;
    note("she taps Next");
    tapBarButton(account->navigationItem().rightBarButtonItem());

    auto processorPage = [] { return rootStackTop<CardDetailsViewController>(); };
    if (!waitFor("the card processor's page", [&] { return processorPage() != nullptr; })) return false;
    note("she types her card on the processor's page and confirms");
    if (!playTerminalPage(*processorPage()->webViewPayment(), *backend_)) return false;
    if (!waitFor("her first card in the payment-source list", shownAndQuiet<PaymentSourceViewController>())) return false;
    note("she taps Next");
    tapBarButton(rootStackTop<PaymentSourceViewController>()->navigationItem().rightBarButtonItem());

    if (!typePinWhenAsked(appText("ENTER_PIN_REGISTRATION_TITLE"), kPasscode, "her new passcode")) return false;
    if (!typePinWhenAsked(appText("CONFIRM_PIN"), kPasscode, "it again")) return false;
    if (!waitFor("the terms of service", shownAndQuiet<TermsAndConditionViewController>())) return false;

    auto terms = rootStackTop<TermsAndConditionViewController>();
    for (int row = 0; row < 2; ++row) {
        auto field = terms->emailRow(row)->txtInputFields();
        note(std::string("she types her e-mail address ") + kEmail + (row == 0 ? "" : " again"));
        tap(field);
        typeInto(*field, kEmail);
    }
    note("she ticks the acceptance box and taps " + bridge::localized("CREATE_PROFILE_BUTTON_TITLE"));
    tap(terms->checkbox());
    if (!terms->createProfileBtn()->isEnabled()) {
        note("the create-profile button stays disabled");
        return false;
    }
    tap(terms->createProfileBtn());
    if (!waitFor("the tab bar", shownAndQuiet<HomeTabBarController>())) return false;
    if (!answerAlert("PROFILE_CREATION_MESSAGE_HEADING", 0)) return false;

    return restartAndLogOn(kPasscode, "her new passcode");
}

bool DeviceRun::smsFrozen() {
    if (!registerUpToSmsCode()) return false;
    int limit = 0;
    std::string right;
    backend_->withWorld([&](World& world) {
        limit = world.registration.wrongCodeLimit;
        right = world.registration.lastCodeSentTo(kMobileNumber);
    });
    const std::string wrong = right == "9999" ? "9998" : "9999";
    for (int attempt = 1; attempt <= limit; ++attempt) {
        if (!typeSmsCode(wrong)) return false;
        const bool last = attempt == limit;
        if (!waitFor(last ? "the answer to the last wrong code" : "the answer to a wrong code",
                     [] { return loadingOverlayGone() && frontAlert() != nullptr; }))
            return false;
        if (!answerAlert(last ? "ERROR_CODE_2006" : "", 0)) return false;
    }
    auto screen = rootStackTop<VeriFyMobileNumberViewController>();
    if (!screen || !screen->isFrozen()) {
        note("the screen did not freeze");
        return false;
    }
    const int freeze = Utils::getOtpFreezeTime();
    note("the screen is covered: nothing can be typed or tapped for " + std::to_string(freeze) + " seconds");
    auto& loop = platform::MainLoop::main();
    loop.advance(freeze - 1);
    loop.runUntilIdle();
    if (!screen->isFrozen() || screen->otpTxtField()->userInteractionEnabled()) {
        note("the freeze ended early");
        return false;
    }
    note("one second before the end the screen is still frozen");
    loop.advance(1);
    loop.runUntilIdle();
    printIfChanged();
    if (screen->isFrozen() || !screen->otpTxtField()->isFirstResponder()) {
        note("the freeze did not end at the configured time");
        return false;
    }
    note("the freeze is over and the code field has the keyboard again");
    note("she types the right code from the SMS she has, " + right);
    if (!typeSmsCode(right)) return false;
    return waitFor("the payout-account screen", shownAndQuiet<AccountNumberViewController>());
}

bool DeviceRun::registrationCancel() {
    if (!registerUpToSmsCode()) return false;
    auto screen = rootStackTop<VeriFyMobileNumberViewController>();
    note("she taps Cancel");
    tapBarButton(screen->navigationItem().leftBarButtonItem());
    if (!answerAlert("CANCEL_SET_UP_HEADING", 1)) return false;
    if (!waitFor("the walkthrough again", [] { return rootStackTop<DemoViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    bool deleted = false;
    bool profileGone = false;
    backend_->withWorld([&](World& world) {
        const auto& gone = world.registration.deletedProfiles;
        deleted = std::find(gone.begin(), gone.end(), kMobileNumber) != gone.end();
        profileGone = world.profile.profileOf(kMobileNumber) == nullptr && world.registration.pending.empty();
    });
    note(deleted && profileGone ? "the bank deleted the half-made profile"
                                : "the half-made profile is still at the bank");
    return deleted && profileGone;
}

}  // namespace kesto::sim
