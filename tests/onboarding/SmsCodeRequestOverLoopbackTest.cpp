// A request for an SMS code (the reactivation screen's, and the SMS-code
// screen's new code) over loopback HTTPS, with the app's real transport and
// the back-end double: the bank's reply is read whatever the HTTP status it
// came with, so a refusal sent with 503 shows the bank's own message and a
// success sent with 503 goes on; only a call that got no answer at all shows
// the server-error alert.
#include <gtest/gtest.h>

#include "PasscodeTestSupport.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;
using Fault = sim::BackendDouble::Fault;

constexpr const char* kCustomer = "98765432";

Fault unavailable(std::optional<std::string> code, std::optional<std::string> rawBody = std::nullopt) {
    Fault fault;
    fault.status = 503;
    if (code) fault.errorCode = platform::Value(*code);
    fault.rawBody = std::move(rawBody);
    return fault;
}

struct Case {
    const char* what;
    Fault fault;
    // The alert's message; "" for the successful road.
    std::string message;
};

std::vector<Case> cases() {
    Fault dropped;
    dropped.dropConnection = true;
    Fault refused = unavailable("4002");
    refused.refuse = true;
    return {
        {"a refusal sent with 503", refused, localized("ERROR_CODE_4002")},
        {"a success sent with 503", unavailable("9000"), ""},
        // A page that is no reply carries no code: the error table's text for
        // a missing code, as for such a page sent with 200.
        {"a 503 page that is no reply", unavailable(std::nullopt, "<html>Service Unavailable</html>"),
         localized("ERROR_CODE_1024")},
        {"no answer at all", dropped, localized("SERVER_PROCESSING_ERROR")},
    };
}

class SmsCodeRequestOverLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setUp(AppOnDouble::Road::loopback);
        ASSERT_TRUE(app.launchToPasscode());
    }
    void TearDown() override { app.tearDown(); }

    template <class Screen>
    std::shared_ptr<Screen> push(const char* identifier) {
        auto screen = std::dynamic_pointer_cast<Screen>(Utils::getViewControllerObjectFromStoryBoard(identifier));
        if (!screen) return nullptr;
        AppOnDouble::rootNavigation()->pushViewController(screen, false);
        app.runUntil(AppOnDouble::settled);
        return screen;
    }
    // Runs until the answer showed: an alert, or another screen on top.
    bool runUntilAnswered(const std::shared_ptr<ui::ViewController>& screen) {
        return app.runUntil([screen] {
            return AppOnDouble::settled() && (AppOnDouble::frontAlert() || AppOnDouble::top() != screen);
        });
    }
    size_t requestsForCodes() const {
        size_t count = 0;
        for (const auto& record : app.backend->records()) count += record.endpointKey == "GENERATE_OTP_URL";
        return count;
    }

    AppOnDouble app;
};

TEST_F(SmsCodeRequestOverLoopbackTest, TheReactivationScreenReadsTheReplyWhateverItsStatus) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        app.backend->setFault("GENERATE_OTP_URL", c.fault);
        const size_t before = requestsForCodes();
        auto screen = push<ReactivateViewContoller>(kReactivateViewContoller);
        ASSERT_TRUE(screen);
        ui::testing::typeText(screen->mobileNumTextField(), kCustomer);
        ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
        ASSERT_TRUE(runUntilAnswered(screen));
        EXPECT_EQ(requestsForCodes(), before + 1);
        if (c.message.empty()) {
            EXPECT_EQ(AppOnDouble::takeAlert(), "");
            auto sms = std::dynamic_pointer_cast<VeriFyMobileNumberViewController>(AppOnDouble::top());
            ASSERT_TRUE(sms);
            EXPECT_TRUE(sms->isProfileReactive());
        } else {
            EXPECT_EQ(AppOnDouble::takeAlert(), c.message);
            EXPECT_EQ(AppOnDouble::top(), screen);
            EXPECT_EQ(screen->mutableStringMobile(), kCustomer);
        }
        app.backend->clearFaults();
        AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
        app.runUntil(AppOnDouble::settled);
    }
}

TEST_F(SmsCodeRequestOverLoopbackTest, TheSmsScreenReadsTheNewCodeReplyWhateverItsStatus) {
    Utils::setMobileNumber(std::string(kCustomer));
    auto screen = push<VeriFyMobileNumberViewController>(kVeriFyMobileNumberViewController);
    ASSERT_TRUE(screen);
    screen->setOtpValidationScreen(0);
    screen->setIsProfileReactive(true);
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.what);
        app.backend->setFault("GENERATE_OTP_URL", c.fault);
        const size_t before = requestsForCodes();
        ASSERT_TRUE(ui::testing::tap(screen->sendNewCodeLabel()));
        ASSERT_TRUE(runUntilAnswered(screen));
        EXPECT_EQ(requestsForCodes(), before + 1);
        EXPECT_EQ(AppOnDouble::takeAlert(), c.message.empty() ? localized("OTP_AGAIN_MESSAGE") : c.message);
        EXPECT_EQ(AppOnDouble::top(), screen);
        app.backend->clearFaults();
    }
}

}  // namespace
}  // namespace kesto::testing
