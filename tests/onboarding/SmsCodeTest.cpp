// The SMS-code screen: its typing rule, the answers to a code (the freeze
// after too many wrong codes, the reactivation road of 4046), a new code on
// each road, and Cancel on each road.
#include <gtest/gtest.h>

#include "RegistrationFixture.h"

#include "onboarding/recovery/ForGotPinViewController.h"
#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/registration/AccountNumberViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/ShellBridges.h"

#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

// Opens the SMS-code screen on road 1 (registration) or road 0 (reactivation) and sends codes from
// it. On road 1 a test that needs the bank's answer calls passIdentityCheck first, so that the
// double has a profile and a code for the number.
class SmsCodeTest : public RegistrationFixture {
protected:
    std::shared_ptr<VeriFyMobileNumberViewController> openRoad(int road) {
        screen = std::dynamic_pointer_cast<VeriFyMobileNumberViewController>(
            makeScreen(kVeriFyMobileNumberViewController));
        screen->setOtpValidationScreen(road);
        // The flag follows the road, so the two never disagree; both are set before the screen is
        // pushed.
        screen->setIsProfileReactive(road == 0);
        push(screen);
        return screen;
    }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    // Clears the field first, since a full field refuses further digits. The code must have four
    // digits, or Next stays off and the tap fails.
    void send(const std::string& code) {
        screen->otpTxtField()->setText("");
        ui::testing::typeText(screen->otpTxtField(), code);
        ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
        settle();
    }
    // The last code the double sent to the fixture's own number. A test that uses another number
    // has to ask the world itself.
    std::string sentCode() {
        std::string code;
        backend->withWorld([&](sim::World& world) { code = world.registration.lastCodeSentTo(kMobileNumber); });
        return code;
    }

    std::shared_ptr<VeriFyMobileNumberViewController> screen;
};

// "Did not get the SMS?" and "Send new code" stand whole on one line, the
// resend label 3 points after the question, both on the narrowest phone.
TEST_F(SmsCodeTest, TheQuestionAndTheResendLabelAreShownWholeSideBySide) {
    openRoad(1);
    const auto& question = screen->lblVerifyFooterTitle();
    const auto& resend = screen->sendNewCodeLabel();
    // sizeThatFits gives the width the text needs, so a narrower frame would cut it.
    EXPECT_GE(question->frame().width(), question->sizeThatFits({}).width);
    // The resend label needs 8 points more than its text.
    EXPECT_GE(resend->frame().width(), resend->sizeThatFits({}).width + 8);
    EXPECT_EQ(resend->frame().origin.x, question->frame().maxX() + 3);
    // The right edge is measured in the window, against a phone 320 points wide.
    EXPECT_LE(resend->convertToWindow({resend->bounds().width(), 0}).x, 320);
}

TEST_F(SmsCodeTest, TheFourthDigitEnablesNextAndAFifthIsRefused) {
    openRoad(1);
    ui::testing::typeText(screen->otpTxtField(), "123");
    EXPECT_FALSE(nextEnabled());
    ui::testing::typeText(screen->otpTxtField(), "4");
    EXPECT_TRUE(nextEnabled());
    // Typed at the end of a full field: the text stays "1234", where a rule that dropped the
    // oldest digit would leave "2345".
    ui::testing::typeText(screen->otpTxtField(), "5");
    EXPECT_EQ(screen->otpTxtField()->text(), "1234");
    // One deletion is enough to turn Next off again, so it follows the length at every change and
    // not only on the way up.
    ui::testing::pressDelete(screen->otpTxtField());
    EXPECT_EQ(screen->otpTxtField()->text(), "123");
    EXPECT_FALSE(nextEnabled());
}

TEST_F(SmsCodeTest, TheRightCodeOpensThePayoutAccount) {
    passIdentityCheck();
    openRoad(1);
    send(sentCode());
    const auto records = recordsFor("VALIDATE_OTP_URL");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deciphered.at("mobileNumber"), kMobileNumber);
    EXPECT_NE(std::dynamic_pointer_cast<AccountNumberViewController>(nav()->topViewController()), nullptr);
}

TEST_F(SmsCodeTest, TooManyWrongCodesFreezeTheScreenForTheConfiguredTime) {
    passIdentityCheck();
    openRoad(1);
    // Taken from the double, so the test still holds if the limit there is changed.
    int limit = 0;
    backend->withWorld([&](sim::World& world) { limit = world.registration.wrongCodeLimit; });
    // Runs one time fewer than the limit: with a limit of 3, two wrong codes are refused here and
    // the third, below, freezes the screen.
    for (int attempt = 1; attempt < limit; ++attempt) {
        send("9999");
        EXPECT_FALSE(screen->isFrozen());
        EXPECT_EQ(screen->otpTxtField()->text(), "");
        // The alert has to be answered before the next code can be typed on the screen beneath it.
        ASSERT_TRUE(ui::testing::answerAlert(0));
    }
    send("9999");
    ASSERT_TRUE(screen->isFrozen());
    EXPECT_EQ(frontAlertMessage(), localized("ERROR_CODE_2006"));
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_FALSE(screen->otpTxtField()->userInteractionEnabled());
    // The overlay covers the whole window, the navigation bar included: it lies
    // on the window itself, in front of everything, over all of it.
    const auto window = screen->view()->window();
    ASSERT_TRUE(window);
    const auto overlay = screen->backgroundView();
    EXPECT_EQ(overlay->superview(), window);
    ASSERT_FALSE(window->subviews().empty());
    // The last subview is drawn in front and meets a touch first.
    EXPECT_EQ(window->subviews().back(), overlay);
    EXPECT_EQ(overlay->frame(), window->bounds());
    // A finger cannot reach Cancel or "Send new code" through it.
    const auto cancel = screen->navigationItem().leftBarButtonItem()->view();
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(ui::testing::tapOnScreen(cancel));
    EXPECT_FALSE(ui::testing::tapOnScreen(screen->sendNewCodeLabel()));
    settle();
    EXPECT_FALSE(ui::testing::frontmostAlert());
    EXPECT_EQ(nav()->topViewController(), screen);

    const int freeze = Utils::getOtpFreezeTime();
    // The steps below subtract 2 from this time, so a freeze of 1 would give a negative step.
    ASSERT_GT(freeze, 1);
    // About a second has passed since the answer froze the screen.
    step(freeze - 2);
    EXPECT_TRUE(screen->isFrozen());
    // With a freeze of 60, for example, the first step ends at about 59 seconds and the screen is
    // still frozen; this one brings it to about 61, past the end.
    step(2);
    EXPECT_FALSE(screen->isFrozen());
    EXPECT_TRUE(screen->otpTxtField()->userInteractionEnabled());
    EXPECT_TRUE(screen->otpTxtField()->isFirstResponder());
    // The same finger now reaches "Send new code".
    EXPECT_TRUE(ui::testing::tapOnScreen(screen->sendNewCodeLabel()));
    settle();
    EXPECT_EQ(frontAlertMessage(), localized("OTP_AGAIN_MESSAGE"));
    ASSERT_TRUE(ui::testing::answerAlert(0));

    // The wait the service asked for is over: the right code goes through.
    send(sentCode());
    // The code sent was the newest one, from the tap on "Send new code" just before.
    EXPECT_FALSE(screen->isFrozen());
    EXPECT_EQ(frontAlertMessage(), "");
}

TEST_F(SmsCodeTest, ACodeOfAProfileToReactivateOpensTheForgottenPasscodeScreen) {
    passIdentityCheck();
    sim::BackendDouble::Fault inactive;
    inactive.errorCode = platform::Value("4046");
    // Only the next check of a code gets this answer; later ones are handled as usual.
    inactive.once = true;
    backend->setFault("VALIDATE_OTP_URL", inactive);
    // The profile to reactivate holds a card, which the identity screen fetches.
    backend->withWorld([](sim::World& world) {
        sim::PaymentCard card;
        card.cardId = "7301";
        card.number = "4925000000004321";
        card.type = "VISA";
        card.isDefault = true;
        // profileOf gives null for an unknown number. The identity check above has made this
        // profile, so the card is added.
        if (auto* profile = world.profile.profileOf(kMobileNumber)) profile->cards.push_back(card);
    });
    openRoad(1);
    send("1234");
    auto forgot = std::dynamic_pointer_cast<ForGotPinViewController>(nav()->topViewController());
    ASSERT_TRUE(forgot);
    EXPECT_EQ(forgot->forgotScreen(), 1);
    EXPECT_EQ(frontAlertMessage(), localized("ERROR_CODE_4046"));
}

TEST_F(SmsCodeTest, ANewCodeNamesTheReactivationOnlyOnItsRoad) {
    struct Case {
        int road;
        std::string mobile;
        bool carriesReactivation;
    } cases[] = {{1, kMobileNumber, false}, {0, "98765432", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        // Only registration needs the half-made profile; the number of the reactivation road
        // belongs to a customer the double already knows.
        if (c.road == 1) passIdentityCheck();
        // Comes after the identity check, which sets the mobile number itself.
        Utils::setMobileNumber(c.mobile);
        backend->clearRecords();
        openRoad(c.road);
        ASSERT_TRUE(ui::testing::tap(screen->sendNewCodeLabel()));
        settle();
        const auto bodies = bodiesFor("GENERATE_OTP_URL");
        ASSERT_EQ(bodies.size(), 1u);
        // Null when the key is absent. The registration request must not carry the key at all, not
        // even as false.
        const auto* flag = bodies[0].find("profileReactivation");
        EXPECT_EQ(flag != nullptr, c.carriesReactivation);
        if (flag) {
            EXPECT_EQ(flag->describe(), "true");
        }
        EXPECT_EQ(frontAlertMessage(), localized("OTP_AGAIN_MESSAGE"));
        ASSERT_TRUE(ui::testing::answerAlert(0));
    }
}

TEST_F(SmsCodeTest, OnTheReactivationRoadTheRightCodeKeepsTheNumberAndAsksForThePasscode) {
    Utils::setMobileNumber(std::string("98765432"));
    openRoad(0);
    // The screen was opened directly, so no code has been sent yet; this tap makes the double send
    // one.
    ASSERT_TRUE(ui::testing::tap(screen->sendNewCodeLabel()));
    settle();
    ASSERT_TRUE(ui::testing::answerAlert(0));
    std::string code;
    // sentCode() looks up the fixture's number, so the code for this customer is read here.
    backend->withWorld([&](sim::World& world) { code = world.registration.lastCodeSentTo("98765432"); });
    send(code);
    auto passcode = std::dynamic_pointer_cast<PasscodeNewViewController>(nav()->topViewController());
    ASSERT_TRUE(passcode);
    EXPECT_EQ(passcode->selectScreen(), PasscodeMode::logOn);
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "98765432");
}

TEST_F(SmsCodeTest, CancelAsksOnTheRegistrationRoadOnly) {
    openRoad(0);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    settle();
    EXPECT_FALSE(ui::testing::frontmostAlert());
    // One controller left means that only the walkthrough remains.
    EXPECT_EQ(nav()->viewControllers().size(), 1u);

    passIdentityCheck();
    openRoad(1);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, 100023);
    // Button 1 confirms the cancelling; only then is the half-made profile deleted at the bank.
    ASSERT_TRUE(ui::testing::answerAlert(1));
    settle();
    EXPECT_EQ(recordsFor("DELETE_INCOMPLETE_P2P_PROFILE_URL").size(), 1u);
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    // "x" stands in for a missing token, so the check passes only if the token is there and has
    // been emptied.
    EXPECT_EQ(Utils::getTokenID().value_or("x"), "");
    // Starts as true, so the check below can only pass if the world was really asked.
    bool profileLeft = true;
    backend->withWorld([&](sim::World& world) { profileLeft = world.profile.profileOf(kMobileNumber) != nullptr; });
    EXPECT_FALSE(profileLeft);
}

}  // namespace
}  // namespace kesto::testing
