// Fingerprint log-on against the back-end double: switching it on proves the
// passcode and stores the token the back end issued; at the passcode screen
// each answer of the phone's fingerprint check (as a table) leads to a log-on
// without the passcode, the keyboard, or the feature dropped; switching it off
// forgets the token at the back end.
#include <gtest/gtest.h>
#include "profile/TermConditonDetailViewController.h"

#include "PasscodeTestSupport.h"

#include "onboarding/TouchIdUnlock.h"
#include "backend/application/TouchId.h"
#include "backend/road/Response.h"
#include "foundation/Utils/DataKey.h"
#include "platform/LocalAuthentication.h"

namespace kesto::testing {
namespace {

using Outcome = platform::ScriptedLocalAuthentication::Outcome;

// Looks the key up in the app's own resources, so the expected alerts follow the wording the app
// shows.
std::string text(const std::string& key) { return platform::Resources::main().text(key); }

// Pairs the app and its back-end double with a fingerprint check whose answers are scripted. Tests
// call switchOn first, which leaves a token on both sides and the app at the passcode screen, then
// script an answer, call callTouchID and look at the log-ons the back end recorded.
class FingerprintLogOnTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the app is set up, so the app meets the scripted check from its start.
        fingerprint = std::make_shared<platform::ScriptedLocalAuthentication>();
        platform::LocalAuthentication::install(fingerprint);
        app.setUp();
        ASSERT_TRUE(app.launchToPasscode());
    }
    void TearDown() override {
        // Takes the scripted check out again, so its answers cannot reach a later test.
        platform::LocalAuthentication::install(nullptr);
        app.tearDown();
    }

    // Logs on with the passcode and switches the fingerprint log-on on, as
    // the verify-passcode screen does; then back at the passcode screen as
    // after a logout.
    void switchOn() {
        ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));
        // The condition never holds, so this is a plain wait for the whole time given; the same
        // form is used below wherever the app needs time to finish.
        app.runUntil([] { return false; }, 0.5);
        AppOnDouble::takeAlert();
        std::shared_ptr<Response> answer;
        // The answer comes later and is written into a local variable, so the wait below has to
        // follow before it is read.
        TouchIdUnlock::authenticateTouchIdWithPIN("1357", [&](const std::shared_ptr<Response>& r) { answer = r; });
        ASSERT_TRUE(app.runUntil([&] { return answer != nullptr; }));
        ASSERT_TRUE(answer->isSuccess());
        auto reply = std::dynamic_pointer_cast<TouchId>(answer->result());
        ASSERT_TRUE(reply && reply->touchIdToken());
        // The reply carries the token enciphered, and the keychain gets it deciphered. It must
        // equal the back end's own copy for a later log-on to be accepted.
        ASSERT_TRUE(Utils::setTouchIdTokenInKeychain(Utils::decryptData(reply->touchIdToken())));
        AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
        // The fingerprint is not offered while she counts as logged on, so popping the screens
        // alone would not be enough.
        AppDelegate::shared()->setIsUserLogin(false);
        app.runUntil([] { return false; }, 0.5);
        // Drops the passcode log-on made above, so the tests count log-ons from zero.
        app.backend->clearRecords();
    }
    std::string tokenAtBackEnd() {
        std::string token;
        app.backend->withWorld([&](sim::World& world) { token = world.customerWithMobileNumber("98765432")->touchIdToken; });
        return token;
    }

    AppOnDouble app;
    std::shared_ptr<platform::ScriptedLocalAuthentication> fingerprint;
};

TEST_F(FingerprintLogOnTest, SwitchingOnSendsOnlyTheProofOfThePasscode) {
    switchOn();
    // Checked first, because two empty tokens would also compare equal below.
    ASSERT_FALSE(tokenAtBackEnd().empty());
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), tokenAtBackEnd());
}

struct OutcomeCase {
    Outcome outcome;
    bool logsOn;
    std::string alertKey;   // "" none
    // Also decides the expected delete flag: a dropped token must leave the flag set, a kept one
    // must leave it unset.
    bool tokenKept;
    bool keyboardOpen;      // opened by the check's answer (the screen's appearance opens it anyway)
};

TEST_F(FingerprintLogOnTest, EachAnswerOfTheFingerprintCheck) {
    const std::vector<OutcomeCase> cases = {
        {Outcome::match, true, "", true, false},
        {Outcome::noMatch, false, "AUTHENTICATION_FAILED_TEXT", true, true},
        {Outcome::cancelled, false, "", true, true},
        // A phone that cannot check fingerprints drops the feature and gives no answer.
        {Outcome::notEnrolled, false, "PLEASE_ENROLL_FINGERS_WITH_TOUCH_ID", false, false},
        {Outcome::lockedOut, false, "PLEASE_ENROLL_FINGERS_WITH_TOUCH_ID", false, false},
    };
    switchOn();
    // Some answers remove the token from the keychain, so it is put back before each case;
    // otherwise the cases after them would start with the feature already dropped.
    const std::string stored = Utils::getTouchIdTokenFromKeychain();
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::ScriptedLocalAuthentication::nameOf(c.outcome));
        Utils::setTouchIdTokenInKeychain(stored);
        // Cleared for the same reason: a flag left by an earlier case would hide whether this one
        // set it.
        platform::UserDefaults::standard()->setObject(platform::Value(false),
                                                      "TOUCHID_TOKEN_KEY_DELETE_REQUIRED_FROM_SERVER");
        fingerprint->script({c.outcome});
        auto screen = AppOnDouble::passcodeScreen();
        // Closes the keyboard first, so that finding it open afterwards can be put down to the
        // check's answer.
        screen->dummyTextField()->resignFirstResponder();
        screen->callTouchID();
        // A fixed wait rather than a condition, since several cases expect that nothing happens,
        // and a stray log-on needs time to show itself.
        app.runUntil([] { return false; }, 1.5);

        const auto logOns = app.logOns();
        EXPECT_EQ(logOns.size(), c.logsOn ? 1u : 0u);
        EXPECT_EQ(AppOnDouble::tabBarShown(), c.logsOn);
        if (c.logsOn) {
            ASSERT_EQ(logOns.size(), 1u);
            // A log-on by fingerprint still has the passcode field but leaves it empty; the token
            // takes its place.
            EXPECT_EQ(logOns[0].json->get("pinNumber")->describe(), "");
            EXPECT_FALSE(logOns[0].json->get("touchToken")->describe().empty());
            EXPECT_TRUE(logOns[0].problems.empty());
        }
        EXPECT_EQ(AppOnDouble::takeAlert(), c.alertKey.empty() ? "" : text(c.alertKey));
        EXPECT_EQ(!Utils::getTouchIdTokenFromKeychain().empty(), c.tokenKept);
        // Once the phone has dropped its token, this flag remembers that the back end still has
        // one to delete.
        EXPECT_EQ(platform::UserDefaults::standard()->boolForKey("TOUCHID_TOKEN_KEY_DELETE_REQUIRED_FROM_SERVER"),
                  !c.tokenKept);
        if (!c.logsOn) {
            EXPECT_EQ(screen->dummyTextField()->isFirstResponder(), c.keyboardOpen);
        }
        // Brings the app back to the passcode screen, logged off, as the next case expects to find
        // it.
        if (c.logsOn) {
            AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
            AppDelegate::shared()->setIsUserLogin(false);
            app.runUntil([] { return false; }, 0.5);
            AppOnDouble::takeAlert();
        }
        app.backend->clearRecords();
    }
}

TEST_F(FingerprintLogOnTest, AfterTheBankIdCheckOnlyTheFingerprintLogsOnAgain) {
    switchOn();
    app.backend->withWorld([](sim::World& world) { world.customerWithMobileNumber("98765432")->bankIdRequired = true; });
    // Two matches, one for the first log-on and one for the prompt after the BankID check.
    fingerprint->script({Outcome::match, Outcome::match});
    AppOnDouble::passcodeScreen()->callTouchID();
    // The first log-on reaches the back end but ends in the BankID alert instead of the tab bar.
    ASSERT_TRUE(app.runUntil([&] { return app.logOns().size() == 1 && AppOnDouble::frontAlert() != nullptr; }));
    EXPECT_EQ(AppOnDouble::frontAlert()->tag(), AppDelegate::kBankIdFor1026AlertTag);
    AppOnDouble::frontAlert()->dismissWithClickedButtonIndex(0, false);
    // The BankID page reports a passed check: the fingerprint is asked again.
    AppDelegate::shared()->bankIDValidationCompletedWithSuccess(true, false);
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    // Waits on after the tab bar appears, so that a surplus log-on would be caught by the count
    // below.
    app.runUntil([] { return false; }, 1);
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 2u) << "no log-on with an empty passcode beside it";
    EXPECT_EQ(logOns[1].json->get("pinNumber")->describe(), "");
    EXPECT_FALSE(logOns[1].json->get("touchToken")->describe().empty());
}

TEST_F(FingerprintLogOnTest, AfterNewTermsTheFingerprintLogsOnAgain) {
    switchOn();
    app.backend->withWorld([](sim::World& world) { world.customerWithMobileNumber("98765432")->termsToAccept = true; });
    fingerprint->script({Outcome::match});
    AppOnDouble::passcodeScreen()->callTouchID();
    // The log-on is held up by the terms screen; the wait ends when that type of screen is on top,
    // which makes the cast on the next line give a usable pointer.
    ASSERT_TRUE(app.runUntil([] { return std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top()) != nullptr; }));
    std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top())->termsAcceptedAction();
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    app.runUntil([] { return false; }, 1);
    const auto logOns = app.logOns();
    // The first log-on led to the terms and the second follows their acceptance, carrying the
    // token and an empty passcode like the first.
    ASSERT_EQ(logOns.size(), 2u) << "one second log-on, by fingerprint";
    EXPECT_EQ(logOns[1].json->get("pinNumber")->describe(), "");
    EXPECT_FALSE(logOns[1].json->get("touchToken")->describe().empty());
}

TEST_F(FingerprintLogOnTest, ARefusedFingerprintLogOnBringsTheNumberPadBack) {
    switchOn();
    // Changes the token at the back end alone: the phone's check still passes, but the token it
    // sends no longer matches and the log-on is refused.
    app.backend->withWorld([](sim::World& world) { world.customerWithMobileNumber("98765432")->touchIdToken = "another"; });
    fingerprint->script({Outcome::match});
    auto screen = AppOnDouble::passcodeScreen();
    screen->dummyTextField()->resignFirstResponder();
    screen->callTouchID();
    // Waits for the refused call to finish as well as to be sent, since the keyboard is expected
    // back after the answer.
    ASSERT_TRUE(app.runUntil([&] { return app.logOns().size() == 1 && !screen->isWebServiceCalling() && AppOnDouble::settled(); }));
    AppOnDouble::takeAlert();
    EXPECT_FALSE(AppOnDouble::tabBarShown());
    EXPECT_TRUE(app.runUntil([&] { return screen->dummyTextField()->isFirstResponder(); }, 1)) << "she can type her passcode";
}

TEST_F(FingerprintLogOnTest, NotOfferedWhileLoggedOnOrForAnotherPhone) {
    switchOn();
    AppDelegate::shared()->setIsUserLogin(true);
    AppOnDouble::passcodeScreen()->callTouchID();
    // Reset before the next call, so that the second attempt is held back by the deactivated phone
    // and not by the log-on flag.
    AppDelegate::shared()->setIsUserLogin(false);
    AppDelegate::shared()->setIsPhoneDeactivated(true);
    AppOnDouble::passcodeScreen()->callTouchID();
    AppDelegate::shared()->setIsPhoneDeactivated(false);
    app.runUntil([] { return false; }, 1);
    // Counting prompts as well as log-ons shows that the customer was not even asked for her
    // finger.
    EXPECT_EQ(fingerprint->promptsShown(), 0);
    EXPECT_TRUE(app.logOns().empty());
}

TEST_F(FingerprintLogOnTest, SwitchingOffForgetsTheTokenAtTheBackEnd) {
    switchOn();
    // Logs on first, so that the feature is switched off from inside the app.
    fingerprint->script({Outcome::match});
    AppOnDouble::passcodeScreen()->callTouchID();
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    std::shared_ptr<Response> answer;
    TouchIdUnlock::shareInstance()->disableTouchIdWithCompletionHandler(
        [&](const std::shared_ptr<Response>& r) { answer = r; });
    ASSERT_TRUE(app.runUntil([&] { return answer != nullptr; }));
    EXPECT_TRUE(answer->isSuccess());
    EXPECT_TRUE(tokenAtBackEnd().empty());
    size_t disables = 0;
    for (const auto& record : app.backend->records()) {
        // Other calls may be among the records, so the body is checked just for the switch-off.
        if (record.path.find("touchId/disableTouchId") == std::string::npos) continue;
        ++disables;
        ASSERT_TRUE(record.json);
        EXPECT_TRUE(record.json->get("deviceId").has_value());
        EXPECT_TRUE(record.json->get("tokenID").has_value());
        // The request names the device and the token's ID and must not carry the token itself.
        EXPECT_FALSE(record.json->get("touchToken").has_value());
    }
    // Without this count the loop would pass even if no switch-off had been sent.
    EXPECT_EQ(disables, 1u) << "the switch-off reached the back end once";
}

}  // namespace
}  // namespace kesto::testing
