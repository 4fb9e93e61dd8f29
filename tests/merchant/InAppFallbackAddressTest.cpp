// A merchant app's answer goes only to an app's address: a fallback address
// without a scheme, or whose scheme would run a script, show data or a local
// file or open a page, makes the request invalid, and nothing is ever opened
// there; the alert is the one every invalid request gets.
#include <gtest/gtest.h>

#include <string>

#include "foundation/Utils/KeychainItems.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "merchant/inapp/InterAppCommunicationManager.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/UiTestKit.h"
#include "tests/support/AppOverDoubleFixture.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::InAppPaymentProcessManager;
using kesto::InterAppCommunicationManager;
namespace ui = platform::ui;

// A valid request but for its fallback address (escaped as a query value).
std::string requestAnsweredAt(const std::string& escapedFallback) {
    return "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
           "&merchantSerialNumber=400101&fallbackURL=" +
           escapedFallback;
}

struct Address {
    const char* escaped;  // as the merchant app sends it
    bool isAppAddress;
};

const Address kAddresses[] = {
    {"bryggen%3A%2F%2Fdone", true},
    {"https%3A%2F%2Fshop.example%2Fdone", true},
    {"shop.v2-app%2Bx%3Adone", true},  // letters, digits, "+", "-" and "." make a scheme
    {"javascript%3Aalert(1)", false},
    {"JavaScript%3Aalert(1)", false},
    {"JAVASCRIPT%3A%2F%2Fx", false},
    {"data%3Atext%2Fhtml%2C%3Cb%3Ehi%3C%2Fb%3E", false},
    {"DATA%3Atext%2Fplain%2Cx", false},
    {"file%3A%2F%2F%2Fetc%2Fpasswd", false},
    {"File%3A%2F%2F%2Ftmp", false},
    {"about%3Ablank", false},
    {"ABOUT%3Ablank", false},
    {"%2F%2Fshop.example%2Fdone", false},  // no scheme
    {"done", false},
    {"%3Adone", false},                     // an empty scheme
    {"1shop%3A%2F%2Fdone", false},          // a scheme starts with a letter
    {"%01javascript%3Aalert(1)", false},    // a control character before the scheme
    {"java_script%3Aalert(1)", false},
    {"javascript%253Aalert(1)", false},     // escaped twice: no scheme once read
};

// The request checks and the answer's address, on the request alone.
TEST(InAppFallbackAddress, OnlyAnAppsAddressMakesAValidRequestAndGetsAnAnswer) {
    for (const auto& address : kAddresses) {
        InAppPaymentProcessManager request;
        request.readUrl(requestAnsweredAt(address.escaped));
        EXPECT_EQ(request.isInAppDataValid(), address.isAppAddress) << address.escaped;
        const std::string answer = request.getFallbackUrlWithIsSuccessStatus(false, "201");
        if (address.isAppAddress) {
            EXPECT_EQ(answer.rfind(request.fallbackUrlString, 0), 0u) << address.escaped;
        } else {
            EXPECT_EQ(answer, "") << address.escaped;
        }
    }
}

class InAppFallbackOpenTest : public kesto::testing::AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        kesto::Utils::setMobileNumberInKeychain("98765432");
    }
    static std::shared_ptr<InterAppCommunicationManager> coordinator() {
        return std::dynamic_pointer_cast<InterAppCommunicationManager>(kesto::InAppPaymentAnswer::shared());
    }
};

// The hotel's app opens a request answered at each address the checks
// refuse: she is told the request is not valid, and when she dismisses that,
// nothing opens. A request refused for another reason, with an app's address,
// is answered there: the test sees an answer when there is one.
TEST_F(InAppFallbackOpenTest, ARefusedAddressGetsTheInvalidRequestsAlertAndNothingOpens) {
    struct Case {
        std::string url;
        std::string answeredAt;  // "" for nothing opened
    };
    std::vector<Case> cases;
    for (const auto& address : kAddresses)
        if (!address.isAppAddress) cases.push_back({requestAnsweredAt(address.escaped), ""});
    std::string tooSmall = requestAnsweredAt("bryggen%3A%2F%2Fdone");
    tooSmall.replace(tooSmall.find("amount=15000"), 12, "amount=9");
    cases.push_back({tooSmall, "bryggen://done?status=201"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t openedBefore = ui::Application::shared()->openedURLs().size();
        coordinator()->setAppIdentifierString("test.kesto.bryggen");
        coordinator()->handleOpenUrl(c.url);
        settle();
        const auto alert = ui::testing::frontmostAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message, kesto::testing::text("IN_APP_INPUT_IS_NOT_VALID"));
        EXPECT_EQ(alert->tag, InterAppCommunicationManager::kAnswerAlertTag);
        EXPECT_EQ(coordinator()->pendingPayment(), nullptr);
        ASSERT_TRUE(ui::testing::answerAlert(0));
        settle();
        const auto& opened = ui::Application::shared()->openedURLs();
        std::vector<std::string> now(opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end());
        if (c.answeredAt.empty()) {
            EXPECT_TRUE(now.empty()) << (now.empty() ? "" : now.front());
        } else {
            ASSERT_EQ(now.size(), 1u);
            EXPECT_EQ(InAppPaymentProcessManager::decodeURLString(now.front()).value_or("?").rfind(c.answeredAt, 0), 0u)
                << now.front();
        }
    }
}

}  // namespace
