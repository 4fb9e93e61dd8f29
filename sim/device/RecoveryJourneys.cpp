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
//     account number (a wrong one is refused and cleared with the field's
//     clear button), sees its bank, and confirms
//     the change on the identity screen with her card's digits.
// She acts through the hit test and the keyboard and the journeys read what
// the screen draws; the run plays the BankID service's side of the page
// drawn (its load and its report).
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "shell/ShellBridges.h"


#include "shell/FeatureScreens.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "platform/DeviceInfo.h"
#include "platform/ui/Alert.h"
#include "platform/ui/WebView.h"


namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::string customerPasscode(BackendDouble& backend) {
    std::string pin;
    backend.withWorld([&](World& world) { pin = world.customerWithMobileNumber(kHerNumber)->pin; });
    return pin;
}


}  // namespace

bool DeviceRun::chooseBankIdAndPass(const std::function<void()>& beforeReport) {
    if (!screenMatches("the choice of BankID", R"((^|\n)action sheet \[0 [^\n]*\[1 "BankID"\])")) return false;
    if (!tapShown(R"(^alert button "BankID"$)", "BankID")) return false;
    return passBankIdPage(beforeReport);
}

bool DeviceRun::passBankIdPage(const std::function<void()>& beforeReport) {
    // The web view has no page engine: the run plays the BankID service's
    // side of the page the screen draws.
    std::shared_ptr<ui::WebView> page;
    if (!waitFor("the BankID page", [&] {
            const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
            page = pages.empty() ? nullptr : pages.back();
            return page && screenShows(lastScreen_, R"(> BankIDValidationViewController\n[^]*web page "[^"]+" \(loading\))");
        }))
        return false;
    page->finishLoad();
    if (!waitFor("the BankID page loaded", [this] { return screenAtRest(lastScreen_); })) return false;
    if (beforeReport) beforeReport();
    note("she proves who she is on the BankID page; the page reports success to the app");
    page->navigate(ui::WebRequest(bankIdPageReport(R"({"functionname":"done","args":["1","ok"]})")));
    return true;
}

bool DeviceRun::restartAndLogOn(const std::string& passcode, const std::string& why) {
    if (!restartApp()) return false;
    driver_->launch();
    if (!typePinWhenAsked("Enter your PIN", passcode, why)) return false;
    return homeAfterLogOn("the home tab bar after the log-on");
}

bool DeviceRun::homeAfterLogOn(const std::string& what) {
    if (!waitOnPhone(what, [this] { return homeTabBarDrawn(lastScreen_); })) return false;
    answerNewPhoneQuestion();
    return true;
}

bool DeviceRun::forgotPasscode(bool byBankId) {
    prepareReturningUser();
    driver_->launch();
    if (!screenMatches("the PIN screen", R"(label "Enter your PIN")")) return false;
    note("Kari has forgotten her passcode");
    // The log-on screen offers the forgot action as the icon at the right of
    // its navigation bar (its text button is never put on the screen).
    if (!tapShown(R"(^button image "forgot_pin_icon"$)", "the forgot icon in the navigation bar")) return false;
    return recoverWithNewPasscode(byBankId);
}

bool DeviceRun::lockedReactivation() {
    prepareReturningUser();
    driver_->launch();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::string told = "a wrong passcode, try " + std::to_string(attempt) + " of 3";
        if (!typePinWhenAsked("Enter your PIN", kWrongPin, told)) return false;
        if (!waitFor("the answer to try " + std::to_string(attempt), [&] {
                return callsTo(*backend_, "LOGIN_P2P_USER_URL") == static_cast<size_t>(attempt) &&
                       !screenShows(lastScreen_, R"(label "Loading\.\.\.")");
            }))
            return false;
    }
    const std::string locked = bridge::localized("PIN_MAX_ATTEMPT_REACHED_TEXT");
    if (!waitFor("the locked-profile alert", [&] { return alertSays(lastScreen_, locked); })) return false;
    note("the app says: " + locked);
    if (!tapShown(R"(^alert button "Reactivate"$)", "Reactivate")) return false;
    return recoverWithNewPasscode(false);
}

bool DeviceRun::recoverWithNewPasscode(bool byBankId) {
    // The identity screen names her card once it knows it.
    static const ScreenPattern header(R"re(screen ForGotPinViewController\n\s*table\n\s*label "([^"]*ENDING IN [^"]+)")re");
    // What it says is kept as text: the screen's text is replaced as it changes.
    std::string said;
    if (!waitFor("the identity screen with her card", [&] {
            const auto found = header.groupIn(lastScreen_);
            if (!found) return false;
            said = *found;
            return screenShows(lastScreen_, R"(\n\s*field placeholder )") && screenAtRest(lastScreen_);
        }))
        return false;
    note("the screen says: " + said);

    if (!byBankId) {
        if (!tapShown(R"(^field )", "the card number")) return false;
        if (!typeOnKeyboard(kHerCardDigits, "the first six and the last four digits of her card")) return false;
        if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    } else {
        if (!tapShown(R"(^row \d+\.\d+ Confirm with BankID)", "\"Confirm with BankID\"")) return false;
        if (!chooseBankIdAndPass({})) return false;
    }

    if (!typePinWhenAsked("Choose a new PIN", kRecoveryPin, "her new passcode")) return false;
    if (!typePinWhenAsked("Enter the new PIN again", kRecoveryPin, "it again to confirm")) return false;
    if (!homeAfterLogOn("the home tab bar after the reactivation and log-on")) return false;
    const std::string reactivation = byBankId ? "GET_REACTIVE_PROFILE_BY_BANKID_URL" : "GET_REACTIVE_PROFILE_BY_CARD_URL";
    const size_t reactivations = callsTo(*backend_, reactivation);
    note("reactivations at the bank: " + std::to_string(reactivations) +
         (customerPasscode(*backend_) == kRecoveryPin ? "; the bank holds her new passcode"
                                                      : "; the bank does not hold her new passcode"));
    if (reactivations != 1 || customerPasscode(*backend_) != kRecoveryPin) return false;
    return restartAndLogOn(kRecoveryPin, "her new passcode");
}

bool DeviceRun::newPhone() {
    note("Kari starts the app on a new phone: nothing is kept on it, her profile is at the bank");
    driver_->launch();
    if (!screenMatches("the walkthrough", R"(screens: NavigationController > DemoViewController\n)")) return false;
    if (!tapShown(R"(^button "Existing user"$)", "Existing user")) return false;
    if (!screenMatches("the reactivation screen",
                       R"(screens: [^\n]*> ReactivateViewContoller\n[^]*field placeholder [^\n]*\(editing\))"))
        return false;
    if (!typeOnKeyboard(kHerNumber, std::string("her mobile number ") + kHerNumber)) return false;
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    if (!screenMatches("the SMS-code screen",
                       R"(screens: [^\n]*> VeriFyMobileNumberViewController\n[^]*field placeholder [^\n]*\(editing\))"))
        return false;
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(kHerNumber); });
    if (code.empty()) {
        note("no SMS code was sent");
        return false;
    }
    note("an SMS arrives with the code " + code);
    if (!typeOnKeyboard(code, "the code")) return false;
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    if (!typePinWhenAsked("Enter your PIN", kHerPin, "her passcode")) return false;
    if (!screenMatches("the home tab bar after the log-on", R"(tab "People" \(selected\))")) return false;
    // This is her phone now: she has her notifications come here.
    if (!answerNewPhoneQuestion(true, true)) return false;
    auto uploaded = [&] {
        std::string device;
        backend_->withWorld([&](World& world) {
            if (auto* customer = world.customerWithMobileNumber(kHerNumber)) device = customer->notificationDevice;
        });
        return !device.empty() && device == platform::DeviceInfo::current().identifierForVendor();
    };
    return waitFor("the bank sending her notifications to this phone", uploaded);
}

bool DeviceRun::payoutAccount() {
    if (!openProfileByTouch()) return false;
    if (!tapShown(R"(^row \d+\.\d+ Account number )", "her payout account")) return false;
    if (!retypePayoutAccount(kWrongDigitAccount, "a number with a wrong last digit")) return false;
    // Read where she reads it: drawn whole, right above the keyboard.
    if (!messageAboveKeyboard(bridge::localized("ERROR_ACCOUNTNUMBER_VALID"))) return false;
    // The wrong number goes at one touch of the field's clear button.
    if (!submitPayoutAccount(kHerPayoutAccount, "her new account number", true)) return false;
    if (!screenMatches("the identity screen", R"(screen ForGotPinViewController[^]*field placeholder)")) return false;
    if (!tapShown(R"(^field )", "the card number")) return false;
    if (!typeOnKeyboard(kHerCardDigits, "the first six and the last four digits of her card")) return false;
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    if (!screenMatches("her profile with the new payout account",
                       R"(screen MyProfileViewController[^]*label "Account number"\n\s*label "1503\.27\.48217")"))
        return false;
    std::string atBank;
    backend_->withWorld([&](World& world) { atBank = world.profile.profileOf(kHerNumber)->bankAccountNumber; });
    note(std::string("her profile shows the payout account she typed; the bank's payout account for Kari is ") +
         (atBank == kHerPayoutAccount ? "that one" : "another"));
    return atBank == kHerPayoutAccount;
}

}  // namespace kesto::sim
