// The common logout over the whole app and the in-process double, its answer
// held back on the virtual clock: the answer ends the session it was sent
// for, and only that one. When she has logged on again before it comes, her
// new session stays as it is: its token, her logged-on mark, no fresh token
// asked for in its place, and the overlay of a call of hers under way.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellServices.h"
#include "shell/testing/ServiceFakes.h"
#include "backend/road/LoaderToken.h"
#include "sim/server/World.h"
#include "tests/support/AppOverDoubleFixture.h"
#include "tests/support/CaseNames.h"

namespace kesto::testing {
namespace {

// How long the bank takes to answer the logout.
constexpr std::chrono::milliseconds kLogoutAnswerDelay{4400};

struct LogoutAnswerCase {
    const char* name;
    bool logsOnMeanwhile;   // she types her PIN and is logged on before the answer
    bool merchantAppWaits;  // an in-app request from a merchant app waits, not validated
    bool callUnderWay;      // a call of her new session holds the overlay when the answer comes
};

void PrintTo(const LogoutAnswerCase& c, std::ostream* out) { *out << c.name; }

const LogoutAnswerCase kLogoutAnswerCases[] = {
    {"answered before she logs on again", false, false, false},
    {"answered before she logs on again, a merchant app waiting", false, true, false},
    {"answered after she logged on again", true, false, false},
    {"answered after she logged on again, a merchant app waiting", true, true, false},
    {"answered after she logged on again, a call of hers under way", true, false, true},
};

class LogoutAnswerTest : public AppOverDoubleFixture, public ::testing::WithParamInterface<LogoutAnswerCase> {
protected:
    static std::string token() { return Utils::getTokenID().value_or(""); }
    static bool loggedOn() { return AppDelegate::shared()->isUserLogin(); }
    static bool overlayShown() { return Utils::loadingOverlayViews().dimming != nullptr; }
    bool bankHoldsLoggedOn(const std::string& sessionToken) {
        bool held = false;
        backend->withWorld([&](sim::World& world) { held = world.session.loggedOn.count(sessionToken) > 0; });
        return held;
    }
    size_t tokenRequestsFrom(size_t first) const {
        size_t count = 0;
        for (const auto& record : backend->recordsFrom(first))
            if (record.endpointKey == "REQUEST_UNAUTHORIZED_TOKEN_URL") ++count;
        return count;
    }
    // Her PIN typed on the log-on screen: a fresh token, the log-on in it,
    // and her home screen marking her logged on.
    void logOnWithHerPin() {
        bool fresh = false;
        ShellServices::shared().sessionChain->getRequestToken(false, false, [&fresh] { fresh = true; });
        for (int i = 0; i < 100 && !fresh; ++i) step(0.01);
        ASSERT_TRUE(fresh) << "no fresh token for her log-on";
        logOn();
        AppDelegate::shared()->setIsUserLogin(true);
    }
};

TEST_P(LogoutAnswerTest, EndsOnlyTheSessionItWasSentFor) {
    const LogoutAnswerCase& c = GetParam();
    launchApp();
    ASSERT_NO_FATAL_FAILURE(waitForSession());
    ASSERT_NO_FATAL_FAILURE(logOn());
    AppDelegate::shared()->setIsUserLogin(true);
    const std::string ended = token();
    std::shared_ptr<FakeExternalMerchantPayment> request;
    if (c.merchantAppWaits) {
        request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
        AppDelegate::shared()->setObjExternalPaymentRequest(request);
    }
    sim::BackendDouble::Fault slow;
    slow.delay = kLogoutAnswerDelay;
    slow.once = true;
    backend->setFault("LOGOUT_P2P_URL", slow);

    // Her idle time ran out.
    AppDelegateExtension::sharedManager()->logoutDueToInactivityLogout();
    step();
    ASSERT_EQ(recordsFor("LOGOUT_P2P_URL").size(), 1u);
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(overlayShown());

    std::string newer;
    if (c.logsOnMeanwhile) {
        ASSERT_NO_FATAL_FAILURE(logOnWithHerPin());
        newer = token();
        ASSERT_TRUE(newer != ended) << "her log-on made no new session";
        ASSERT_TRUE(loggedOn());
    }
    LoaderToken newerCall;
    if (c.callUnderWay) newerCall = LoaderToken::show();
    const size_t beforeAnswer = backend->records().size();
    step(static_cast<double>(kLogoutAnswerDelay.count()) / 1000.0);
    settle();

    // The bank ended the session the logout named, whenever it answered.
    EXPECT_FALSE(bankHoldsLoggedOn(ended));
    // The overlay stands for her call under way and for nothing else: it is
    // never left over the window, and never taken from a newer call.
    EXPECT_EQ(overlayShown(), c.callUnderWay);
    newerCall.release();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(AppDelegateExtension::sharedManager()->holdsApplicationLayer());
    if (c.logsOnMeanwhile) {
        EXPECT_TRUE(token() == newer) << "her new session's token was not kept";
        EXPECT_TRUE(loggedOn());
        EXPECT_TRUE(bankHoldsLoggedOn(newer));
        EXPECT_EQ(tokenRequestsFrom(beforeAnswer), 0u);
    } else {
        EXPECT_FALSE(loggedOn());
        // The merchant app's request can still be validated after her next
        // log-on: a fresh token is asked for it; otherwise none is held.
        EXPECT_EQ(tokenRequestsFrom(beforeAnswer), c.merchantAppWaits ? 1u : 0u);
        if (c.merchantAppWaits) {
            EXPECT_FALSE(token().empty());
            EXPECT_TRUE(token() != ended) << "the ended session's token is still held";
        } else {
            EXPECT_TRUE(token().empty()) << "a token is still held";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LogoutAnswerTest, ::testing::ValuesIn(kLogoutAnswerCases), ByCaseName{});

}  // namespace
}  // namespace kesto::testing
