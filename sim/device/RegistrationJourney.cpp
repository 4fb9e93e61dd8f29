// The registration journeys of a new customer on a fresh install: from the
// walkthrough's sign-up through the identity check, the SMS code, the payout
// account, the first card, the passcode and the terms to the tab bar, then a
// restart of the app and a log-on with the new passcode; the SMS code frozen
// after too many wrong codes; and a set-up abandoned on the SMS screen, which
// deletes the half-made profile at the bank. The steps from the walkthrough
// take the customer who registers: the explorer plays its customer
// registering again with them after she deleted her profile.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/device/OnScreen.h"

#include "shell/ShellBridges.h"

#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"

#include <algorithm>
#include <optional>
#include <string>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The screen's text shows the screen of class `name` on top, nothing loading
// or asking over it.
bool restsOnTop(const std::string& screen, const std::string& name) {
    return onTop(screen, name) && screenAtRest(screen);
}

// ... and a field of it is being edited (the keyboard is up for it).
bool editingOn(const std::string& screen, const std::string& name) {
    return restsOnTop(screen, name) && screenShows(screen, R"(\n\s*field [^\n]*\(editing\))");
}

// Where `text` is drawn whole on the keyboard, between its top and its keys
// (nothing when it is not).
std::optional<ui::Rect> drawnAboveKeys(const std::string& text) {
    auto keyboard = ui::Keyboard::view();
    if (!keyboard) return std::nullopt;
    const auto pieces = ui::recordDrawing(*keyboard);
    double keysTop = ui::Keyboard::frame().maxY();
    for (const auto& piece : pieces)
        if (dynamic_cast<const ui::KeyView*>(piece.view)) keysTop = std::min(keysTop, piece.viewRect.minY());
    for (const auto& piece : pieces) {
        if (piece.kind != ui::DrawnPiece::Kind::Text || piece.text != text || piece.ellipsized) continue;
        const ui::Rect shows = ui::intersectionOf(piece.ink, piece.clip);
        const bool whole = shows.width() >= piece.ink.width() - 0.5 && shows.height() >= piece.ink.height() - 0.5;
        if (whole && piece.ink.minY() >= ui::Keyboard::frame().minY() - 0.5 && piece.ink.maxY() <= keysTop + 0.5)
            return piece.ink;
    }
    return std::nullopt;
}

// Whether a finger can reach a control drawn as `pattern` now.
bool reachable(const std::string& pattern) {
    const ScreenPattern wanted(pattern);
    const platform::Value controls = controlsOnScreen();
    for (std::size_t i = 0; i < controls.count(); ++i) {
        const platform::Value* what = controls.elementAt(i)->find("what");
        if (what && what->asText() && wanted.foundIn(*what->asText())) return true;
    }
    return false;
}

// The bank's configuration value `key` (minutes), in seconds.
double configuredMinutes(BackendDouble& backend, const char* key) {
    double seconds = 0;
    backend.withWorld([&](World& world) {
        const platform::Value* minutes = world.configuration.find(key);
        seconds = minutes && minutes->asInteger() ? static_cast<double>(*minutes->asInteger()) * 60 : 0;
    });
    return seconds;
}

}  // namespace

bool DeviceRun::registerUpToSmsCode() {
    driver_->launch();
    return signUpUpToSmsCode(kNewCustomer);
}

bool DeviceRun::signUpUpToSmsCode(const RegisteringCustomer& who) {
    if (!waitFor("the walkthrough (fresh install)", [this] { return restsOnTop(lastScreen_, "DemoViewController"); }))
        return false;
    if (!tapShown(R"(^button "Sign up"$)", "Sign up")) return false;
    if (!waitFor("the customer identification", [this] { return restsOnTop(lastScreen_, "CustomerIdentificationViewController"); }))
        return false;
    // Each field takes her finger once the one before it is filled.
    struct Entry {
        const char* placeholder;
        const char* text;
        const char* what;
        bool told;  // her identity number is hers alone: not told
    };
    for (const Entry& entry : {Entry{"11 digits", who.identityNumber, "her identity number", false},
                               Entry{"Your first name", who.firstName, "her first name", true},
                               Entry{"Your last name", who.lastName, "her last name", true},
                               Entry{" 99 88 77 66", who.mobileNumber, "her mobile number", true}}) {
        const std::string field = "field placeholder \"" + literally(entry.placeholder) + "\"";
        if (!tapShown("^" + field, std::string("the field for ") + entry.what)) return false;
        if (!screenMatches(std::string("the keyboard for ") + entry.what, "\n\\s*" + field + "[^\n]*\\(editing\\)"))
            return false;
        if (!typeOnKeyboard(entry.text, std::string(entry.what) + (entry.told ? std::string(" ") + entry.text : "")))
            return false;
    }
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    if (!waitFor("the SMS-code screen", [this] { return editingOn(lastScreen_, "VeriFyMobileNumberViewController"); }))
        return false;
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(who.mobileNumber); });
    note("an SMS arrives on " + std::string(who.mobileNumber) + " with the code " + code);
    return !code.empty();
}

bool DeviceRun::typeSmsCode(const std::string& code) {
    if (!waitOnPhone("the code field with the keyboard",
                     [this] { return editingOn(lastScreen_, "VeriFyMobileNumberViewController"); }))
        return false;
    if (!typeOnKeyboard(code, "the code from the SMS")) return false;
    return tapShown(R"(^bar button "Next"$)", "Next");
}

bool DeviceRun::registerUpToPayoutAccount() { return registerUpToSmsCode() && smsCodeUpToPayoutAccount(kNewCustomer); }

bool DeviceRun::smsCodeUpToPayoutAccount(const RegisteringCustomer& who) {
    std::string code;
    backend_->withWorld([&](World& world) { code = world.registration.lastCodeSentTo(who.mobileNumber); });
    if (!typeSmsCode(code)) return false;
    if (!waitFor("the payout-account screen", [this] { return editingOn(lastScreen_, "AccountNumberViewController"); }))
        return false;
    return true;
}

bool DeviceRun::registerUpToPin() { return registerUpToPayoutAccount() && payoutAccountUpToPin(kNewCustomer); }

bool DeviceRun::payoutAccountUpToPin(const RegisteringCustomer& who) {
    if (!typeOnKeyboard(who.accountNumber, "her account number")) return false;
    static const ScreenPattern bankName(R"re(\n\s*label "Bank"\n\s*label "([^"]+)")re");
    std::optional<std::string> bank;
    if (!waitFor("the bank's name beside the account number", [&] {
            return restsOnTop(lastScreen_, "AccountNumberViewController") && (bank = bankName.groupIn(lastScreen_));
        }))
        return false;
    note("the screen names her bank: " + *bank);
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;

    std::shared_ptr<ui::WebView> page;
    if (!waitFor("the card processor's page", [&] {
            const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
            page = pages.empty() ? nullptr : pages.back();
            return page && screenShows(lastScreen_, R"(screens: [^\n]*> CardDetailsViewController\n[^]*\n\s*web page )");
        }))
        return false;
    note("she types her card on the processor's page and confirms");
    if (!playCardPage(*page, *backend_, "OK")) return false;
    if (!waitFor("her first card in the payment-source list", [this] {
            return restsOnTop(lastScreen_, "PaymentSourceViewController") && screenShows(lastScreen_, R"(\n\s*row 0\.0\n)");
        }))
        return false;
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;

    // Above the keys she is told the PIN is not for ever.
    const std::string later = bridge::localized("PIN_CHANGE_TEXT");
    std::optional<ui::Rect> laterAt;
    if (!waitFor("\"" + later + "\" above the keys", [&] {
            return pinKeyboardUp(lastScreen_, bridge::localized("ENTER_PIN_REGISTRATION_TITLE")) &&
                   (laterAt = drawnAboveKeys(later));
        }))
        return false;
    note("the keyboard says \"" + later + "\" above its keys (its letters at " + frameText(*laterAt) +
         ", the keyboard's top at " + std::to_string(static_cast<int>(ui::Keyboard::frame().minY())) + ")");
    return typePinWhenAsked(bridge::localized("ENTER_PIN_REGISTRATION_TITLE"), who.pin, "her new passcode");
}

bool DeviceRun::confirmPinUpToTerms(const RegisteringCustomer& who) {
    if (!typePinWhenAsked(bridge::localized("CONFIRM_PIN"), who.pin, "it again")) return false;
    // The terms come after a pause of the PIN screen's own.
    return waitOnPhone("the terms of service", [this] { return restsOnTop(lastScreen_, "TermsAndConditionViewController"); });
}

bool DeviceRun::registerUpToTerms() { return registerUpToPin() && confirmPinUpToTerms(kNewCustomer); }

bool DeviceRun::pinMismatch() {
    if (!registerUpToPin()) return false;
    // Not the PIN she chose: its last digit differs.
    std::string other = kNewCustomer.pin;
    other.back() = other.back() == '9' ? '0' : static_cast<char>(other.back() + 1);
    if (!typePinWhenAsked(bridge::localized("CONFIRM_PIN"), other, "another PIN than the one she chose")) return false;
    // The keyboard keeps its note above the keys: the message is read above both.
    if (!messageAboveKeyboard(bridge::localized("ERROR_PINCODE_MISMATCH_TEXT"))) return false;
    return confirmPinUpToTerms(kNewCustomer);
}

bool DeviceRun::typeOnTermsField(const std::string& label, const std::string& address) {
    // The two address fields carry their own labels.
    if (!tapShown("^field .*" + label, "the field \"" + label + "\"")) return false;
    if (!screenMatches("the keyboard for the field \"" + label + "\"",
                       R"(\n\s*field [^\n]*\(editing\)[^\n]*\n\s*label ")" + label + "\""))
        return false;
    return typeOnKeyboard(address, "her e-mail address " + address);
}

bool DeviceRun::acceptTermsAndCreateProfile() {
    if (!tapShown(R"(^button image "uncheckBold"$)", "the acceptance box")) return false;
    const std::string create = bridge::localized("CREATE_PROFILE_BUTTON_TITLE");
    if (!tapShown("^button \"" + literally(create) + "\"$", create)) return false;
    if (!waitFor("the tab bar", [this] {
            return screenShows(lastScreen_, R"(screens: NavigationController > HomeTabBarController[ \n])");
        }))
        return false;
    return answerAlertSaying(bridge::localized("PROFILE_CREATION_MESSAGE_HEADING"), bridge::localized("OK_BUTTON_TEXT"));
}

bool DeviceRun::registerFromWalkthrough(const RegisteringCustomer& who) {
    if (!signUpUpToSmsCode(who) || !smsCodeUpToPayoutAccount(who) || !payoutAccountUpToPin(who) ||
        !confirmPinUpToTerms(who))
        return false;
    for (const char* label : {"E-mail", "Confirm"})
        if (!typeOnTermsField(label, who.email)) return false;
    return acceptTermsAndCreateProfile();
}

bool DeviceRun::registration() {
    driver_->launch();
    if (!registerFromWalkthrough(kNewCustomer)) return false;
    return restartAndLogOn(kNewCustomer.pin, "her new passcode");
}

bool DeviceRun::termsAddressesDiffer() {
    if (!registerUpToTerms()) return false;
    // Her confirmation ends in another domain than the address she typed first.
    const std::string email = kNewCustomer.email;
    const std::string other = email.substr(0, email.rfind('.')) + ".com";
    if (!typeOnTermsField("E-mail", email) || !typeOnTermsField("Confirm", other)) return false;
    if (!tapShown(R"(^button image "uncheckBold"$)", "the acceptance box")) return false;
    const std::string differ = bridge::localized("ERROR_EMAILID_NOTCORRECT");
    if (ui::Screen::mainBounds().height() <= 480) {
        // The 3.5-inch phone has no room above the keyboard for the line:
        // the message comes as an alert.
        if (!answerAlertSaying(differ, bridge::localized("OK_BUTTON_TEXT"))) return false;
    } else if (!messageAboveKeyboard(differ)) {
        return false;
    }
    if (!screenMatches("the box still empty, the confirmation being edited",
                       R"re(\n\s*field "[^"\n]*\.com" \(editing\)[^]*\n\s*button image "uncheckBold"\n)re"))
        return false;
    note("the box stays empty: the two addresses differ");
    // She mends the confirmation: its domain ends as the first one's does.
    for (int key = 0; key < 3; ++key)
        if (!pressDeleteKey()) return false;
    if (!typeOnKeyboard("no", "\"no\" in place of \"com\"")) return false;
    return acceptTermsAndCreateProfile();
}

bool DeviceRun::messageAboveKeyboard(const std::string& message) {
    std::string where;
    const bool shown = waitFor("\"" + message + "\" whole above the keyboard", [&] {
        if (!ui::Keyboard::isVisible()) return false;
        const double top = ui::Keyboard::frame().minY();
        for (const auto& piece : ui::recordApplication()) {
            if (piece.kind != ui::DrawnPiece::Kind::Text || piece.text != message) continue;
            const ui::Rect ink = piece.ink;
            const ui::Rect shows = ui::intersectionOf(ink, piece.clip);
            where = "its letters at " + frameText(ink) + ", the keyboard's top at " + std::to_string(static_cast<int>(top));
            const bool whole = !piece.ellipsized && shows.width() >= ink.width() - 0.5 &&
                               shows.height() >= ink.height() - 0.5;
            if (whole && ink.maxY() <= top + 0.5) return true;
        }
        return false;
    });
    note(shown ? "the screen says \"" + message + "\" above the keyboard (" + where + ")"
               : "not drawn whole above the keyboard: \"" + message + "\"" + (where.empty() ? "" : " (" + where + ")"));
    return shown;
}

bool DeviceRun::refusedFromWalkthrough(const std::string& button, const std::string& screen, const std::string& digits,
                                       const std::string& told, const char* messageKey) {
    driver_->launch();
    if (!waitFor("the walkthrough (fresh install)", [this] { return restsOnTop(lastScreen_, "DemoViewController"); }))
        return false;
    if (!tapShown("^button \"" + button + "\"$", button)) return false;
    if (!waitFor(screen, [&] { return editingOn(lastScreen_, screen); })) return false;
    if (!typeOnKeyboard(digits, told)) return false;
    return messageAboveKeyboard(bridge::localized(messageKey));
}

bool DeviceRun::identityNumberRefused() {
    return refusedFromWalkthrough("Sign up", "CustomerIdentificationViewController", "15058510171",
                                  "her identity number with a wrong last digit", "ERROR_NATIONAL_IDENTITY_SSN_NUMBER");
}

bool DeviceRun::reactivationNumberRefused() {
    // A Norwegian mobile number starts with 4 or 9.
    return refusedFromWalkthrough("Existing user", "ReactivateViewContoller", "31234567",
                                  "a mobile number starting with 3: 31234567", "ERROR_MOBILE_NUMBER_VALID");
}

bool DeviceRun::payoutAccountRefused() {
    if (!registerUpToPayoutAccount()) return false;
    // Her account number with its check digit mistyped.
    if (!typeOnKeyboard("15032748218", "her account number with a wrong last digit")) return false;
    return messageAboveKeyboard(bridge::localized("ACCOUNT_NOT_VALID"));
}

bool DeviceRun::smsFrozen() {
    if (!registerUpToSmsCode()) return false;
    int limit = 0;
    std::string right;
    backend_->withWorld([&](World& world) {
        limit = world.registration.wrongCodeLimit;
        right = world.registration.lastCodeSentTo(kNewCustomer.mobileNumber);
    });
    const std::string wrong = right == "9999" ? "9998" : "9999";
    for (int attempt = 1; attempt <= limit; ++attempt) {
        if (!typeSmsCode(wrong)) return false;
        const bool last = attempt == limit;
        // The freeze starts with the bank's last answer: from here on the
        // phone's clock moves only as the journey moves it.
        if (!answerAlertSaying(bridge::localized(last ? "ERROR_CODE_2006" : "ERROR_CODE_2005"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    }
    // Frozen: a cover over the whole screen takes every finger, and the code
    // field has no keyboard.
    auto frozen = [this] {
        printIfChanged();
        return !screenShows(lastScreen_, R"(\n\s*field [^\n]*\(editing\))") && !reachable(R"(^bar button "Next"$)") &&
               !reachable(R"(^bar button "Cancel"$)");
    };
    if (!frozen()) {
        note("the screen did not freeze");
        return false;
    }
    const double freeze = configuredMinutes(*backend_, "otpFreezeTime");
    note("the screen is covered: nothing can be typed or tapped for " + std::to_string(int(freeze)) + " seconds");
    auto& loop = platform::MainLoop::main();
    movePhoneClock(freeze - 1);
    loop.runUntilIdle();
    if (!frozen()) {
        note("the freeze ended early");
        return false;
    }
    note("one second before the end the screen is still frozen");
    movePhoneClock(1);
    loop.runUntilIdle();
    if (!waitFor("the code field with the keyboard again",
                 [this] { return editingOn(lastScreen_, "VeriFyMobileNumberViewController") && reachable(R"(^bar button "Cancel"$)"); }))
        return false;
    note("she types the right code from the SMS she has, " + right);
    if (!typeSmsCode(right)) return false;
    return waitFor("the payout-account screen", [this] { return editingOn(lastScreen_, "AccountNumberViewController"); });
}

bool DeviceRun::registrationCancel() {
    if (!registerUpToSmsCode()) return false;
    if (!tapShown(R"(^bar button "Cancel"$)", "Cancel")) return false;
    if (!answerAlertSaying(bridge::localized("CANCEL_SET_UP_HEADING"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    if (!waitFor("the walkthrough again", [this] { return restsOnTop(lastScreen_, "DemoViewController"); })) return false;
    bool deleted = false;
    bool profileGone = false;
    backend_->withWorld([&](World& world) {
        const auto& gone = world.registration.deletedProfiles;
        deleted = std::find(gone.begin(), gone.end(), kNewCustomer.mobileNumber) != gone.end();
        profileGone = world.profile.profileOf(kNewCustomer.mobileNumber) == nullptr && world.registration.pending.empty();
    });
    note(deleted && profileGone ? "the bank deleted the half-made profile"
                                : "the half-made profile is still at the bank");
    return deleted && profileGone;
}

}  // namespace kesto::sim
