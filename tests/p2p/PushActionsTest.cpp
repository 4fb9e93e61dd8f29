// The accept and reject buttons of a money-request push: while logged in,
// while logged out until the passcode log-on, a request served meanwhile, a
// newer action replacing a waiting one, and no network at the log-on.
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "p2p/conversation/RemoteNotificationP2p.h"
#include "platform/ManualExecutor.h"
#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellServices.h"
#include "sim/server/p2p/P2pWorld.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Each test plays a push in separate steps: press() hands the button to the app, which only leaves
// a waiting action; processTransaction() or the log-on check then acts on it; run() lets the
// replies in; and after an accept, the amount screen comes only once the clock has moved on by
// kStartDelay. Skipping a step leaves later checks looking at a state not yet reached.
class PushActionsTest : public SendMoneyFixture {
protected:
    void SetUp() override {
        SendMoneyFixture::SetUp();
        // The fetched person's picture is loaded on a worker that this test drives.
        platform::BackgroundExecutor::setShared(pictures);
    }
    // gtest builds a new fixture object for every test, so each test starts with its own executor.
    std::shared_ptr<platform::ManualExecutor> pictures = std::make_shared<platform::ManualExecutor>();

    // Kari's money request 7003 of 120 kr waits in the double.
    void press(const char* identifier, const char* requestId = "7003") {
        // The id travels inside aps, next to the category. Only the id varies between calls: a
        // press for 7004 still carries the same alert text.
        const Value userInfo = Value::object(
            {{"aps", Value::object({{"alert", "Kari asks for 120 kr"}, {"category", "REQUEST_PAYMENT_FLOW"},
                                    {"requestId", requestId}})}});
        app->handleActionWithIdentifier(*ui::Application::shared(), identifier, userInfo, nullptr);
    }
    // Copies the status out while inside withWorld, so nothing points into the world afterwards.
    // An unknown id gives an empty string, which fails a comparison with a status instead of
    // crashing.
    std::string statusOf(const std::string& id) {
        std::string status;
        env.backend->withWorld([&](sim::World& world) {
            if (auto* item = world.p2p.findItem(id).second) status = item->status;
        });
        return status;
    }
    // Null when nothing is presented, when what is presented is no navigation controller, or when
    // another screen is on top. A null alone therefore does not say which of these holds.
    std::shared_ptr<InitiatePaymentViewController> amountScreen() const {
        auto flow = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        return flow ? std::dynamic_pointer_cast<InitiatePaymentViewController>(flow->topViewController()) : nullptr;
    }
};

TEST_F(PushActionsTest, AcceptWhileLoggedInOpensTheAmountEntryAndPaysTheRequest) {
    press(RemoteNotificationP2p::kAcceptAction);
    EXPECT_TRUE(requestsTo("chatV01/getUserDetailsV01").empty()) << "nothing is sent when the button is pressed";
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();
    const auto fetched = requestsTo("chatV01/getUserDetailsV01");
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].json->find("requestID")->describe(), "7003");
    // The details have arrived, but the clock has not moved, so the screen must not be up yet.
    EXPECT_EQ(amountScreen(), nullptr) << "half a second later";
    advance(RemoteNotificationP2p::kStartDelay);
    auto screen = amountScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objSeletedUser()->paymentType, 5);
    EXPECT_EQ(screen->objSeletedUser()->enumAplicationNavigation, 8);
    // The request carries the plain amount 120, while the field below shows it formatted as
    // 120,00.
    EXPECT_EQ(screen->objSeletedUser()->objP2pTransactionHistory->strTransactionAmount.value_or(""), "120");
    EXPECT_EQ(screen->txtFiledPrice()->text(), "120,00");

    // The push opened this screen, not openAmountScreen(), so the fixture's own pointers are set
    // here before preview() is used.
    amount = screen;
    flow = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    run();
    screen->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    preview()->makePayment();
    run();
    EXPECT_EQ(statusOf("7003"), "6");
}

TEST_F(PushActionsTest, AcceptWhileLoggedOutWaitsForThePasscodeLogOn) {
    app->setIsUserLogin(false);
    press(RemoteNotificationP2p::kAcceptAction);
    // The same call that fetches the details when logged in must send nothing here and must keep
    // the waiting action.
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();
    EXPECT_TRUE(requestsTo("chatV01/getUserDetailsV01").empty());
    ASSERT_NE(ShellServices::shared().waitingAnswer->answer(), nullptr) << "the request waits";

    // The passcode log-on hands the waiting request on.
    AppDelegateExtension::sharedManager()->checkForInAppInstoreEcomP2bNotification();
    run();
    advance(RemoteNotificationP2p::kStartDelay);
    auto screen = amountScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objSeletedUser()->enumAplicationNavigation, 5);
    // The test never sets the flag back itself; the log-on check has done so.
    EXPECT_TRUE(app->isUserLogin());
}

TEST_F(PushActionsTest, RejectRejectsSilentlyAndGoesHome) {
    press(RemoteNotificationP2p::kRejectAction);
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();
    EXPECT_EQ(statusOf("7003"), "7");
    EXPECT_EQ(alertShown(), "");
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PushActionsTest, ARequestServedMeanwhileIsNotPaid) {
    // Gives the request the status that a payment leaves, before the button is pressed, so the
    // accept comes too late.
    env.backend->withWorld([](sim::World& world) { world.p2p.findItem("7003").second->status = "6"; });
    press(RemoteNotificationP2p::kAcceptAction);
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();
    // Without this wait the missing amount screen would prove nothing, since it would not be due
    // yet.
    advance(RemoteNotificationP2p::kStartDelay);
    EXPECT_EQ(alertShown(), text("REQUEST_ALREADY_SERVED"));
    EXPECT_EQ(amountScreen(), nullptr);
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
}

// Both presses come before any processing. No details request shows that the accept was dropped,
// and status 7 that the reject was carried out.
TEST_F(PushActionsTest, ANewerActionReplacesTheWaitingOne) {
    press(RemoteNotificationP2p::kAcceptAction);
    press(RemoteNotificationP2p::kRejectAction);
    auto waiting = RemoteNotificationP2p::pendingPerson();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->notificationIdentifier, RemoteNotificationP2p::kReject);
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();
    EXPECT_TRUE(requestsTo("chatV01/getUserDetailsV01").empty());
    EXPECT_EQ(statusOf("7003"), "7");
}

TEST_F(PushActionsTest, ARequestReplacedBeforeItsScreenIsDueIsNotShown) {
    press(RemoteNotificationP2p::kAcceptAction);
    RemoteNotificationP2p::sharedNotificationManagerP2P()->processTransaction(false);
    run();  // 7003's details are in: its screen is due half a second on
    press(RemoteNotificationP2p::kAcceptAction, "7004");
    // Kept to compare by pointer at the end: when the delay for 7003 runs out, it must neither
    // clear nor replace the action waiting for 7004.
    const auto waiting = RemoteNotificationP2p::pendingPerson();
    ASSERT_NE(waiting, nullptr);
    advance(RemoteNotificationP2p::kStartDelay);
    run();
    EXPECT_EQ(amountScreen(), nullptr) << "a screen for a request whose details were never fetched";
    EXPECT_EQ(RemoteNotificationP2p::pendingPerson(), waiting);
}

TEST_F(PushActionsTest, NoNetworkAtTheLogOnContinuationTellsTheCustomer) {
    app->setIsUserLogin(false);
    press(RemoteNotificationP2p::kRejectAction);
    // The network goes after the press, so the failure meets an action already waiting. That
    // action is dropped with an alert, and the status is 5, not the 7 a completed reject gives.
    app->setIsInterNetAvailbaleOrnot(false);
    AppDelegateExtension::sharedManager()->checkForInAppInstoreEcomP2bNotification();
    run();
    EXPECT_EQ(alertShown(), text("NETWORK_NOT_AVAILABLE"));
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_EQ(statusOf("7003"), "5");
}

}  // namespace
}  // namespace kesto::testing
