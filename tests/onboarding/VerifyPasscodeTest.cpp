// The verify-passcode screen over a logged-on customer's settings, against the
// back-end double: each answer to switching fingerprint log-on on (as a table)
// stores the token or shows why not; the entry never sends more than the four
// digits typed, also when a digit follows during the judgement; Cancel returns
// to the root of the stack.
#include <gtest/gtest.h>

#include "PasscodeTestSupport.h"

#include "onboarding/VerifyPasscodeViewController.h"

#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Launches the app against the back-end double, logs on and drives the verify-passcode screen
// through its text field. A full passcode leads, after a short delay, to a request at this path;
// the reply either stores a token in the key chain, posts TouchEnabled and leaves the screen, or
// puts a line under the dots. The tests read these outcomes from the screen, the key chain, the
// posted notifications and the double's records. What one step leaves in those places would count
// in the next, so it is cleared in between.
constexpr const char* kEnablePath = "/p2pMobileWebService/touchId/enableTouchId";

class VerifyPasscodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setUp();
        ASSERT_TRUE(app.launchToPasscode());
        // The log-on uses 1357, which is why the tests below treat it as the right passcode.
        ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));
        // The condition never holds, so the app simply runs for the time given; the same form
        // serves as a plain wait further down.
        app.runUntil([] { return false; }, 0.5);
        AppOnDouble::takeAlert();
        // Emptied last, once the log-on has settled, so that switchOnRequests() counts the test's
        // own requests alone.
        app.backend->clearRecords();
    }
    void TearDown() override { app.tearDown(); }

    // The screen pushed where the settings open it, with the keyboard up.
    std::shared_ptr<VerifyPasscodeViewController> open() {
        auto screen = std::dynamic_pointer_cast<VerifyPasscodeViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kVerifyPasscodeViewController));
        if (!screen) return nullptr;
        AppOnDouble::rootNavigation()->pushViewController(screen, false);
        app.runUntil([screen] { return screen->dummyTextField()->isFirstResponder(); }, 1);
        return screen;
    }
    // Enters one character at a time, as a keyboard does, and runs no app time in between, so the
    // digits of one call are all in before a delayed judgement can start.
    static void type(VerifyPasscodeViewController& screen, const std::string& digits) {
        for (char digit : digits) screen.dummyTextField()->insertText(std::string(1, digit));
    }
    size_t switchOnRequests() const {
        size_t count = 0;
        for (const auto& record : app.backend->records()) count += record.path == kEnablePath;
        return count;
    }
    std::string tokenAtBackEnd() {
        std::string token;
        // The token is copied out inside the callback, so nothing of the world is used after it. A
        // customer with this number must exist in the double.
        app.backend->withWorld(
            [&](sim::World& world) { token = world.customerWithMobileNumber("98765432")->touchIdToken; });
        return token;
    }
    bool touchEnabledPosted() const {
        const auto names = platform::NotificationCenter::defaultCenter().postedNames();
        return std::find(names.begin(), names.end(), "TouchEnabled") != names.end();
    }

    AppOnDouble app;
};

struct AnswerCase {
    std::string name;
    std::string passcode;
    // No value leaves the double to answer as it normally does.
    std::optional<sim::BackendDouble::Fault> fault;
    bool switchedOn;
    std::string errorLine;  // the text under the dots when refused
};

// The screen keeps the passcode screen's weak-passcode check beside its own
// judgement by the back end: repeated digits and runs up or down are weak.
TEST(VerifyPasscodeWeakCheck, RefusesRepeatsAndRunsOnly) {
    // A run does not wrap between 9 and 0, so 7890 and 0987 pass; 1122 passes because its steps
    // are 0, 1, 0. The three digits of 123 pass too, although they run upwards.
    const struct {
        const char* passcode;
        bool valid;
    } cases[] = {
        {"0000", false}, {"7777", false}, {"0123", false}, {"6789", false}, {"9876", false}, {"3210", false},
        {"1357", true},  {"2580", true},  {"1122", true},  {"7890", true},  {"0987", true},  {"123", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.passcode);
        EXPECT_EQ(VerifyPasscodeViewController::isValidPasscode(c.passcode), c.valid);
        EXPECT_EQ(PasscodeNewViewController::isValidPasscode(c.passcode), c.valid);
    }
}

TEST_F(VerifyPasscodeTest, EachAnswerToSwitchingOn) {
    sim::BackendDouble::Fault noToken;
    noToken.setFields = {{"result", platform::Value::object({})}};
    sim::BackendDouble::Fault unreadableToken;
    unreadableToken.setFields = {{"result", platform::Value::object({{"touchIdToken", "not enciphered"}})}};
    sim::BackendDouble::Fault serverDown;
    serverDown.status = 500;
    serverDown.rawBody = "down";
    // A message that cannot be found becomes "?", so the comparison with the label fails instead
    // of matching an empty text.
    const std::vector<AnswerCase> cases = {
        {"right passcode", "1357", std::nullopt, true, ""},
        {"wrong passcode", "2468", std::nullopt, false, Utils::getErrorMessage(4000).value_or("?")},
        {"accepted without a token", "1357", noToken, false, bridge::localized("SERVER_ERROR_MESSAGE")},
        {"a token that does not decipher", "1357", unreadableToken, false, bridge::localized("SERVER_ERROR_MESSAGE")},
        {"no readable reply", "1357", serverDown, false, Utils::getErrorMessage(0).value_or("?")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case stores a token and posts TouchEnabled; left in place, both would break
        // the checks of the refused cases after it.
        Utils::resetTouchIdTokenInKeyChain();
        app.backend->clearFaults();
        if (c.fault) app.backend->setFault(kEnablePath, *c.fault);
        platform::NotificationCenter::defaultCenter().clearPosts();
        auto screen = open();
        ASSERT_TRUE(screen);
        type(*screen, c.passcode);
        // Both halves are needed: before the request leaves, no call is running either, and once
        // it is recorded the reply may still be out.
        ASSERT_TRUE(app.runUntil([&] { return switchOnRequests() == 1 && !screen->isWebServiceCalling(); }, 5));
        app.runUntil([] { return false; }, 0.5);
        EXPECT_TRUE(screen->passcodeView()->mutablePasscode().empty()) << "the entry is cleared either way";
        EXPECT_EQ(touchEnabledPosted(), c.switchedOn);
        if (c.switchedOn) {
            EXPECT_FALSE(tokenAtBackEnd().empty());
            EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), tokenAtBackEnd());
            EXPECT_NE(AppOnDouble::top(), screen) << "back to the settings";
        } else {
            EXPECT_TRUE(Utils::getTouchIdTokenFromKeychain().empty());
            EXPECT_EQ(AppOnDouble::top(), screen);
            EXPECT_FALSE(screen->wrongPasswordLabel()->isHidden());
            EXPECT_EQ(screen->wrongPasswordLabel()->text(), c.errorLine);
            // A refused screen stays on the stack, while an accepted one has left by itself;
            // popping it gives the next case the same start.
            AppOnDouble::rootNavigation()->popViewControllerAnimated(false);
        }
        app.backend->clearRecords();
    }
}

TEST_F(VerifyPasscodeTest, SendsOnlyTheFourDigitsTyped) {
    sim::BackendDouble::Fault slow;
    // Two seconds keep the call open long enough to type a digit while it is out, yet end within
    // the limit of 5 below.
    slow.delay = std::chrono::milliseconds(2000);
    app.backend->setFault(kEnablePath, slow);
    auto screen = open();
    ASSERT_TRUE(screen);
    // A fifth digit is refused before the judgement.
    type(*screen, "13579");
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "1357");
    // The judgement goes out 0.1 s after the fourth digit; a digit typed
    // while it is out is not taken.
    ASSERT_TRUE(app.runUntil([&] { return screen->isWebServiceCalling(); }, 1));
    type(*screen, "2");
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "1357");
    ASSERT_TRUE(app.runUntil([&] { return !screen->isWebServiceCalling(); }, 5));
    EXPECT_EQ(switchOnRequests(), 1u);
    EXPECT_FALSE(Utils::getTouchIdTokenFromKeychain().empty()) << "the right passcode, sent as typed";
}

TEST_F(VerifyPasscodeTest, DigitTakenBackBeforeTheJudgementSendsNothing) {
    auto screen = open();
    ASSERT_TRUE(screen);
    type(*screen, "1357");
    screen->dummyTextField()->deleteBackward();
    // The digit was deleted before any app time ran. This wait is ten times the 0.1 s delay, so a
    // judgement still due would be on record by now.
    app.runUntil([] { return false; }, 1);
    EXPECT_EQ(switchOnRequests(), 0u);
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "135");
}

TEST_F(VerifyPasscodeTest, CancelReturnsToTheRootPastTheSettings) {
    auto root = std::make_shared<ui::ViewController>();
    auto settings = std::make_shared<ui::ViewController>();
    auto screen = std::dynamic_pointer_cast<VerifyPasscodeViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kVerifyPasscodeViewController));
    ASSERT_TRUE(screen);
    auto nav = ui::NavigationController::withRoot(root);
    // With the settings between the root and the screen, going back a single level would end on
    // the settings and fail the last check.
    nav->pushViewController(settings, false);
    nav->pushViewController(screen, false);
    AppOnDouble::top()->presentViewController(nav, false);
    app.runUntil([] { return false; }, 0.5);
    EXPECT_EQ(screen->title(), bridge::localized("CONFIRM_PIN"));
    EXPECT_EQ(screen->lblEnterPasscode()->text(), bridge::localized("ENTER_PIN_TITLE"));
    // Cancel reads white on the teal bar.
    const auto look = screen->navigationItem().leftBarButtonItem()->titleTextAttributes(ui::ControlStateNormal);
    ASSERT_TRUE(look && look->foregroundColor);
    EXPECT_EQ(*look->foregroundColor, ui::Color::whiteColor());
    screen->cancelButtonClicked();
    app.runUntil([] { return false; }, 0.5);
    EXPECT_EQ(nav->topViewController(), root);
}

}  // namespace
}  // namespace kesto::testing
