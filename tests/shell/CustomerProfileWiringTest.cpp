// The real customer profile behind the shell, as AppMain installs it: a
// payment resumed after log-on refreshes the user details through it, and
// every way that refresh ends leaves the window usable (the loading overlay
// down), with the right logout or error; the profile's limit alerts become the
// application delegate's current alert; the keychain number reaches it.
#include <ostream>
#include <vector>

#include "ShellFixture.h"
#include "app/AppMain.h"
#include "app/CustomerProfileServices.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/ConnectionUtility.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "model/CustomerProfile.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/ui/AlertView.h"
#include "tests/support/CaseNames.h"

namespace kesto::testing {
namespace {

using platform::testing::FakeReply;

class CustomerProfileWiringTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        AppMain::installServices();
        // The merchant push handler stays the recording one: these cases are
        // about what the shell hands on, not what the handler then fetches.
        ShellServices::shared().merchantPushHandler = fakes->merchantPush;
        transport = std::make_shared<platform::testing::FakeUrlTransport>();
        ConnectionUtility::setTransport(transport);
        Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(Bytes(32, 0x5A)));
        app->setIsInterNetAvailbaleOrnot(true);
        logIn();
        profile = CustomerProfile::customerProfileShareInsatnce();
    }
    void TearDown() override {
        profile.reset();
        transport.reset();
        ShellFixture::TearDown();
    }

    std::shared_ptr<platform::testing::FakeUrlTransport> transport;
    std::shared_ptr<CustomerProfile> profile;
};

TEST_F(CustomerProfileWiringTest, AppMainInstallsTheProfileBothWays) {
    EXPECT_NE(std::dynamic_pointer_cast<CustomerProfileService>(ShellServices::shared().customerProfile),
              nullptr);
    ASSERT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
    EXPECT_EQ(ShellServices::shared().customerProfile->strUserMobileNumber(), "98765432");
    EXPECT_EQ(profile->strUserMobileNumber(), "98765432");

    // A limit alert is the application delegate's current alert.
    profile->setIsCardExpire(true);
    EXPECT_FALSE(profile->checkUserAmountValidationBeforMakePayment(std::string("10")));
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->tag(), CustomerProfile::kAmountLimitAlertTag);
    EXPECT_EQ(alert->message(), "CARD_EXPIRED_TEXT");

    // The shell's logout empties the real profile.
    profile->setFirstName(std::string("Kari"));
    manager->logoutApplication();
    EXPECT_EQ(profile->firstName(), "");
}

// A merchant payment waiting while the profile is refreshed: the reply, and what must follow.
struct ResumedRefreshCase {
    const char* name;
    MerchantType kind;  // the waiting merchant payment's kind
    FakeReply reply;
    std::string handedTo;  // the handler that took the payment over ("" for none)
    bool paymentDropped;
    bool sessionEnded;  // a forced logout ran (isUserLogin NO)
    bool serviceDown;
    std::string alertMessage;  // the alert left on screen ("" for none)
};

void PrintTo(const ResumedRefreshCase& c, std::ostream* out) { *out << c.name; }

std::vector<ResumedRefreshCase> resumedRefreshCases() {
    return {
        {"details arrive", MerchantType::webShop,
         FakeReply::body(200, R"({"errorCode":"9000","firstName":"Kari"})"),
         "merchantPush.getUserDetailsResponce 0", false, false, false, ""},
        // The session ended by the bank: the payment she has not opened yet
        // waits for her next log-on.
        {"logged on elsewhere", MerchantType::webShop, FakeReply::body(200, R"({"errorCode":"1031"})"), "",
         false, true, false, "LOGGED_ON_ANOTHER_DEVICE_TEXT"},
        {"session expired", MerchantType::webShop, FakeReply::body(200, R"({"errorCode":"1003"})"), "", false,
         true, false, "SESSION_EXPIRED"},
        {"service down", MerchantType::webShop, FakeReply::body(200, R"({"errorCode":"4060"})"), "", false,
         true, true, ""},
        {"other code: its error and the logout", MerchantType::webShop,
         FakeReply::body(200, R"({"errorCode":"4002"})"), "", true, true, false, "ERROR_CODE_4002"},
        {"in-app payment, other code: the error only", MerchantType::inApp,
         FakeReply::body(200, R"({"errorCode":"4002"})"), "", true, false, false, "ERROR_CODE_4002"},
        {"connection lost: an error, no logout", MerchantType::webShop, FakeReply::failure(-1005), "", true,
         false, false, Utils::errorMessageKey(ReplyCode::transportFailure).value_or("")},
    };
}

class ResumedPaymentRefreshTest : public CustomerProfileWiringTest,
                                  public ::testing::WithParamInterface<ResumedRefreshCase> {};

TEST_P(ResumedPaymentRefreshTest, EndsWithTheWindowUsable) {
    const ResumedRefreshCase& c = GetParam();
    transport->setDefaultReply(c.reply);
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(c.kind));
    manager->checkForInAppInstoreEcomP2bNotification();
    EXPECT_TRUE(overlayShown());
    environment->runUntilIdle();
    // A logout that went on to the back end shows its own loader; its answer takes it down.
    if (auto calls = fakes->lastApplicationCalls()) calls->answerLogout(0);
    environment->runUntilIdle();

    EXPECT_EQ(log->contains(c.handedTo), !c.handedTo.empty());
    EXPECT_EQ(overlayShown(), !c.handedTo.empty())
        << "a handler keeps the overlay until its screen shows";
    if (c.handedTo.empty()) {
        EXPECT_TRUE(window->userInteractionEnabled());
    }
    EXPECT_EQ(app->objExternalPaymentRequest() == nullptr, c.paymentDropped);
    EXPECT_EQ(app->isUserLogin(), !c.sessionEnded);
    EXPECT_EQ(app->isKestoDown(), c.serviceDown);
    auto alert = app->sharedAlertView();
    if (c.alertMessage.empty()) {
        EXPECT_TRUE(alert == nullptr || !alert->isVisible());
    } else {
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message(), c.alertMessage);
    }
    EXPECT_EQ(profile->firstName(), c.handedTo.empty() ? "" : "Kari");
}

INSTANTIATE_TEST_SUITE_P(Replies, ResumedPaymentRefreshTest, ::testing::ValuesIn(resumedRefreshCases()),
                         kesto::testing::ByCaseName{});

}  // namespace
}  // namespace kesto::testing
