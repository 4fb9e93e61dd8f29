// The in-app payment coordinator over the whole app and the in-process
// double: every way a merchant app's payment ends answers that app once, with
// the status that says what happened to the money (a refusal by its code, a
// start-up failure that logs out, a push that replaces the payment, a time
// limit that passes while the bank works), and the calls leave out an app
// identifier the platform did not give.
#include <gtest/gtest.h>

#include <functional>

#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/Utils/KeychainItems.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "merchant/inapp/InterAppCommunicationManager.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace {

using kesto::InterAppCommunicationManager;
namespace ui = platform::ui;

constexpr const char* kFallback = "bryggen://done";
const std::string kUrl =
    "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
    "&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fdone";

class InAppCoordinatorTest : public kesto::testing::AppOverDoubleFixture {
public:
    void SetUp() override {
        launchApp();
        waitForSession();
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        kesto::Utils::setMobileNumberInKeychain("98765432");
        kesto::Utils::setCardID(std::string("CARD-1"));
        backend->clearRecords();
    }
    static std::shared_ptr<InterAppCommunicationManager> coordinator() {
        return std::dynamic_pointer_cast<InterAppCommunicationManager>(kesto::InAppPaymentAnswer::shared());
    }
    // The hotel's app opens the payment URL from `sourceApplication`.
    void open(const std::string& sourceApplication = "test.kesto.bryggen") {
        coordinator()->setAppIdentifierString(sourceApplication);
        coordinator()->handleOpenUrl(kUrl);
        ASSERT_TRUE(coordinator()->pendingPayment());
    }
    // What the hotel's app was answered, decoded.
    static std::vector<std::string> answers() {
        std::vector<std::string> found;
        const std::string fallback = kFallback;
        for (const auto& url : ui::Application::shared()->openedURLs())
            if (url.rfind(fallback, 0) == 0)
                found.push_back(kesto::InAppPaymentProcessManager::decodeURLString(url.substr(fallback.size())).value_or("?"));
        return found;
    }
    void refuse(const std::string& path, const char* code) {
        kesto::sim::BackendDouble::Fault fault;
        fault.errorCode = platform::Value(code);
        fault.once = true;
        backend->setFault("/p2bMobileWebService/" + path, fault);
    }
    // Registration as after her log-on; the refusal's alert answered.
    void registerAndDismiss() {
        logOn();
        coordinator()->getTransactionDetailForPayment(true);
        settle();
        const auto alert = ui::testing::frontmostAlert();
        ASSERT_TRUE(alert && alert->tag == InterAppCommunicationManager::kAnswerAlertTag);
        EXPECT_TRUE(answers().empty()) << "answered when she dismisses the alert";
        ASSERT_TRUE(ui::testing::answerAlert(0));
        settle();
    }
};

TEST_F(InAppCoordinatorTest, EveryEndingAnswersTheMerchantAppOnce) {
    const auto push = platform::Value::object({{"action", "P2B"}, {"transactionId", "TX-1003"}});
    struct Case {
        const char* name;
        std::function<void(InAppCoordinatorTest&)> act;
        std::string answer;
    };
    const Case cases[] = {
        {"registration refused for the card limit",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "6003");
             t.registerAndDismiss();
         },
         "?status=402&"},
        {"registration refused by the merchant",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "8108");
             t.registerAndDismiss();
         },
         "?status=301&"},
        {"registration refused for fraud",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "8105");
             t.registerAndDismiss();
         },
         "?status=451&"},
        {"start-up: used on another phone", [](auto&) { coordinator()->checkErrorForInapp(1003, ""); }, "?status=999&"},
        {"start-up: profile moved", [](auto&) { coordinator()->checkErrorForInapp(1031, ""); }, "?status=999&"},
        {"start-up: service down", [](auto&) { coordinator()->checkErrorForInapp(4060, ""); }, "?status=999&"},
        {"a push button replaces the waiting payment",
         [&](auto&) {
             kesto::RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b()->receiveEcomP2bNotification(
                 push, "ACCEPT_ACTION", "P2B");
         },
         "?status=999&"},
        {"a push button replaces a payment at the bank",
         [&](auto&) {
             coordinator()->paymentSentToBank();
             kesto::RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b()->receiveEcomP2bNotification(
                 push, "ACCEPT_ACTION", "P2B");
         },
         "?status=401&errorMessage=" + kesto::UnknownPaymentOutcome::message()},
        {"the limit passes at the bank; the bank's outcome answers",
         [](auto&) {
             coordinator()->paymentSentToBank();
             coordinator()->handleInAppTransactionTimeout();
             coordinator()->setTransactionIdString("KT-1");
             coordinator()->paymentCompletedWithSuccess(true, "", "100");
         },
         "?status=100&transactionId=KT-1"},
        {"a refused payment's later answers send nothing",
         [](auto&) {
             coordinator()->paymentCompletedWithSuccess(false, "", "403");
             coordinator()->paymentCompletedWithSuccess(true, "", "100");
             coordinator()->handleInAppTransactionTimeout();
         },
         "?status=403&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open();
        c.act(*this);
        settle();
        const auto got = answers();
        EXPECT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        if (got.size() != 1u) continue;
        EXPECT_EQ(got[0].rfind(c.answer, 0), 0u) << got[0];
    }
}

TEST_F(InAppCoordinatorTest, WithoutASourceApplicationTheCallsLeaveTheIdentifierOut) {
    open("");
    coordinator()->validateMerchantId();
    settle();
    const auto sent = recordsFor("validate/v01/inApp");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].json);
    EXPECT_EQ(sent[0].json->find("appIdentifier"), nullptr) << "no key rather than an empty identifier";
    EXPECT_NE(sent[0].json->find("appId"), nullptr);
    // The bank cannot tell the merchant's app: refused, shown, answered.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    settle();
    EXPECT_EQ(answers().size(), 1u);
}

}  // namespace
