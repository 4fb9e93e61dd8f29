// The shell manager: common logout, idle check on return, in-app time limit,
// resuming waiting payments, the error funnel, closing and presenting payment
// screens, the loading overlay, the screen table and the small utilities.

#include "ShellFixture.h"
#include "tests/support/CaseNames.h"

#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/AlertView.h"

#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// The tables' waiting payment: 0 none, 1 person-to-person, else the merchant kind's number.
constexpr int kInApp = wireValue(MerchantType::inApp), kWebShop = wireValue(MerchantType::webShop),
              kInvoice = wireValue(MerchantType::invoice), kPaymentRequest = wireValue(MerchantType::paymentRequest);

using ShellManagerTest = ShellFixture;

// ---------------------------------------------------------------- common logout

TEST_F(ShellManagerTest, LogoutRunsItsFirstHalfNowAndTheRestOnTheNextTurn) {
    // The whole test hangs on the main loop: logoutApplication() does part of its work inside the
    // call and queues the rest, so what is checked before runUntilIdle() is the first half and
    // what is checked after it the second.
    logIn();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    auto tabs = std::make_shared<FakeHomeTabBar>();
    // The keyboard screen sits two levels down, in a tab bar that is itself the root of the
    // navigation controller. The entry "people.hideKeyBoard" below shows that the logout goes
    // through both containers to the tab's own screen.
    auto people = std::make_shared<FakeKeyboardScreen>(log, "people");
    tabs->setViewControllers({people});
    auto home = ui::NavigationController::withRoot(tabs);
    setRoot(home);
    app->setIsActivitTimeOut(true);

    manager->logoutApplication();

    // The whole log is compared, so a back-end call made too early would fail here. The main loop
    // has not run yet, and "bl.make" may appear only after it has.
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"profile.reset", "people.hideKeyBoard"}));
    EXPECT_FALSE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    EXPECT_TRUE(app->isUserLogin());  // the deferred half clears it
    EXPECT_EQ(posted(), std::vector<std::string>{"removeNotification"});
    // The root is still the old home at this point. The PIN screen replaces it in the deferred
    // half, so code that runs straight after logoutApplication() still sees the old screens.
    EXPECT_EQ(root(), home);

    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(app->isUserLogin());
    EXPECT_NE(dynamic_cast<FakePasscodeScreen*>(rootScreen().get()), nullptr);
    // This checks relative order only: the back-end layer is made before it is asked to log out,
    // and other entries may stand between the two.
    EXPECT_TRUE(log->inOrder({"bl.make", "bl.logOutApplication"}));
    // The overlay stays until the back-end logout answers, whatever it answers.
    EXPECT_TRUE(overlayShown());
    // The manager keeps the application layer while the back end still owes its answer and lets go
    // of it once the answer is in. A layer still held after the answer would show in the second
    // check below.
    EXPECT_TRUE(manager->holdsApplicationLayer());

    // A failing result, 4011, is used on purpose: the local cleanup must not depend on the back
    // end agreeing. The overlay goes, the layer is released and the token is emptied just the
    // same.
    fakes->lastApplicationCalls()->answerLogout(4011);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(manager->holdsApplicationLayer());
    EXPECT_EQ(bridge::getTokenID(), "");
    // No in-app request waits in this test, so no fresh token is fetched after the logout.
    // LogoutRenewsTheTokenTest covers the cases where one is.
    EXPECT_FALSE(log->contains("chain.getRequestToken YES YES"));
}

TEST_F(ShellManagerTest, LogoutHandsKeyboardHidingToTheVisibleScreen) {
    // Here the keyboard screen is the navigation controller's root itself, with no tab bar
    // between, which is the other way the logout has to find the screen that hides the keyboard.
    auto screen = std::make_shared<FakeKeyboardScreen>(log, "visible");
    setRoot(ui::NavigationController::withRoot(screen));
    manager->logoutApplication();
    EXPECT_TRUE(log->contains("visible.hideKeyBoard"));
}

TEST_F(ShellManagerTest, LogoutWithoutTokenHidesTheOverlayAtOnce) {
    logIn();
    // With an empty token there is no back-end session to end, so no call goes out and no answer
    // will ever come to hide the overlay. The deferred half must therefore hide it itself, or the
    // window would stay blocked.
    Utils::setDeviceTokenId("");
    manager->logoutApplication();
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(log->contains("bl.logOutApplication"));
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(window->userInteractionEnabled());
    EXPECT_FALSE(manager->holdsApplicationLayer());
}

// One row of the token renewal table. The expected result follows from validated alone; tokenHeld
// only changes the path, as with a token the renewal waits for the back end's logout answer and
// without one it follows in the deferred half.
struct RenewalCase {
    const char* name;
    bool validated;
    bool tokenHeld;
    bool renews;
};

// GoogleTest finds this overload by argument lookup and prints the row's name in its messages.
// Without it a failing row would be shown as raw bytes. The other tables have the same function
// for the same reason.
void PrintTo(const RenewalCase& c, std::ostream* out) { *out << c.name; }

std::vector<RenewalCase> renewalCases() {
    return {
        {"unvalidated, token held", false, true, true},
        {"validated", true, true, false},
        {"unvalidated, no token", false, false, true},
    };
}

// The plain fixture is joined with WithParamInterface, which supplies GetParam(). SetUp and the
// fakes are thus the same as in the unparameterised tests.
class LogoutRenewsTheTokenTest : public ShellManagerTest, public ::testing::WithParamInterface<RenewalCase> {};

TEST_P(LogoutRenewsTheTokenTest, ForAnUnvalidatedInAppRequest) {
    const RenewalCase& c = GetParam();
    logIn();
    // logIn() leaves a token behind, so the row without one has to empty it afterwards. Setting it
    // before logIn() would have no effect on the case.
    if (!c.tokenHeld) Utils::setDeviceTokenId("");
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    request->validateMerchant = c.validated;
    app->setObjExternalPaymentRequest(request);
    manager->logoutApplication();
    platform::MainLoop::main().runUntilIdle();
    // An answer can be given only where a call was made: without a token the logout sends nothing,
    // so there is no pending logout to answer.
    if (c.tokenHeld) fakes->lastApplicationCalls()->answerLogout(0);
    EXPECT_EQ(log->contains("chain.getRequestToken YES YES"), c.renews);
    // The token step shows the overlay and its completion hides it.
    EXPECT_EQ(overlayShown(), c.renews);
    // This runs for the validated row too, where no token step was started. The overlay is already
    // hidden there and has to stay so.
    fakes->sessionChain->complete();
    EXPECT_FALSE(overlayShown());
}

// A TEST_P runs only for the suites instantiated for it, so a new row added to renewalCases() is
// picked up here without further code. ByCaseName turns the row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Requests, LogoutRenewsTheTokenTest, ::testing::ValuesIn(renewalCases()),
                         kesto::testing::ByCaseName{});

class TokenStepTest : public ShellManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TokenStepTest, DoesNotLeaveTheOverlayWithoutNetwork) {
    // The token step stops at once without a network (it shows the network alert
    // itself) and never completes.
    const bool reachable = GetParam();
    // The flags are set before the call because the token step looks at the network when it
    // starts. 0 stands for no connection here.
    network->setFlags(reachable ? 2u : 0u);
    manager->getUnAuthTokenForInapp();
    EXPECT_TRUE(log->contains("chain.getRequestToken YES YES"));
    EXPECT_EQ(overlayShown(), reachable);
    // Touches and overlay go together: while the overlay is up the window takes no touches.
    // Offline nothing would ever complete to undo that, so the window has to be left usable.
    EXPECT_EQ(window->userInteractionEnabled(), !reachable);
    if (reachable) {
        fakes->sessionChain->complete();
        EXPECT_FALSE(overlayShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, TokenStepTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must differ within the suite, so each bool gets a
                             // plain word of its own.
                             return std::string(info.param ? "Reachable" : "Offline");
                         });

TEST_F(ShellManagerTest, IdleLogoutOnlyForALoggedInUserAndDropsPaymentsUnderWay) {
    // The first call is made with nobody logged in and must have no effect at all, neither a call
    // nor a notification. The same call is repeated after logIn() to show that the login makes the
    // difference.
    manager->logoutDueToInactivityLogout();
    EXPECT_TRUE(log->entries().empty());
    EXPECT_TRUE(posted().empty());

    logIn();
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::invoice);
    // paymentProcessStatus alone is enough to count the payment as under way; paymentProcess is
    // not set here, and the request is dropped all the same.
    request->paymentProcessStatus = true;
    app->setObjExternalPaymentRequest(request);
    manager->logoutDueToInactivityLogout();
    EXPECT_EQ(posted(), (std::vector<std::string>{"hidekeyBoardValue", "removeNotification"}));
    EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    // No main loop turn is run before this check. Unlike logoutApplication(), which leaves the
    // login flag to its deferred half, the idle logout has cleared it by the time it returns.
    EXPECT_FALSE(app->isUserLogin());
}

// Each waiting payment goes with the session only if she had opened it; one
// that waits unopened beside it is carried out after her next log-on.
TEST_F(ShellManagerTest, PaymentsSurviveALogoutUnlessUnderWay) {
    // The two payments are judged apart. A person-to-person payment goes when its paymentProcess
    // is set, and a merchant payment goes when either of its two flags is set. The row with both
    // under way shows that dropping one does not stop the check of the other.
    struct Case {
        const char* name;
        bool p2pProcess;
        bool merchantProcess;
        bool merchantStatus;
        bool p2pDropped;
        bool merchantDropped;
    };
    const Case cases[] = {
        {"nothing under way", false, false, false, false, false},
        {"person-to-person under way", true, false, false, true, false},
        {"merchant payment under way", false, true, false, false, true},
        {"merchant pay screen open", false, false, true, false, true},
        {"both under way", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p2p = std::make_shared<FakeExternalP2pPayment>();
        p2p->paymentProcess = c.p2pProcess;
        auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
        request->paymentProcess = c.merchantProcess;
        request->paymentProcessStatus = c.merchantStatus;
        // Both payments are set afresh in each round, so one that survived the previous row is
        // replaced and cannot influence the next.
        ShellServices::shared().waitingAnswer->hold(p2p);
        app->setObjExternalPaymentRequest(request);
        manager->checkConditionForExternalPayment();
        EXPECT_EQ(ShellServices::shared().waitingAnswer->answer() == nullptr, c.p2pDropped);
        EXPECT_EQ(app->objExternalPaymentRequest() == nullptr, c.merchantDropped);
    }
}

// ---------------------------------------------------------------- idle check on return

struct IdleCase {
    // One row of the decision table for the return to the app. The two lists are compared whole
    // and in order, so an empty list states that nothing may happen. paymentKept is read only in
    // rows that have a payment.
    const char* name;
    double awaySeconds;  // since the last touch; the period is 300 s
    bool watchLogOn;
    // waiting payment: 0 none, 1 person-to-person, else the merchant kind
    int waiting;
    bool underWay;
    bool validated;
    std::vector<std::string> expectedLog;
    std::vector<std::string> expectedPosts;
    bool stillLoggedIn;
    bool paymentKept;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

// Three things decide a row. Time: 120 s is within the period, and 300 s already ends the session,
// so the limit itself counts as over. Watch log-on: within the period it brings up the PIN screen
// instead of the "Inactivity Logout" post. Payment: within the period a waiting one is resumed
// unless it is under way, and after it only the validated in-app one is dropped.
std::vector<IdleCase> idleCases() {
    return {
        {"within the period", 120, false, 0, false, false, {}, {"Inactivity Logout"}, true, true},
        {"exactly the period ends the session", 300, false, 0, false, false, {"profile.reset"},
         {"hidekeyBoardValue", "removeNotification"}, false, true},
        {"within, watch log-on pending", 120, true, 0, false, false, {"watch.showPasscodeScreen"},
         {"hidekeyBoardValue"}, true, true},
        {"within, person-to-person resumes", 120, false, 1, false, false, {"p2p.processTransaction NO"},
         {"Inactivity Logout"}, true, true},
        {"within, person-to-person under way", 120, false, 1, true, false, {}, {"Inactivity Logout"}, true, true},
        {"within, web shop resumes", 120, false, kWebShop, false, false,
         {"merchantPush.getTransactionDetailForPayment NO"}, {"Inactivity Logout"}, true, true},
        {"within, merchant under way: nothing resumed or dropped", 120, false, kWebShop, true, false, {},
         {"Inactivity Logout"}, true, true},
        {"within, in-app resumes with its timer", 120, false, kInApp, false, false,
         {"interApp.getTransactionDetailForPayment NO"}, {"Inactivity Logout"}, true, true},
        {"after, web shop not under way survives", 400, false, kWebShop, false, false, {"profile.reset"},
         {"hidekeyBoardValue", "removeNotification"}, false, true},
        {"after, validated in-app older than its limit", 400, false, kInApp, false, true,
         {"interApp.handleInAppTransactionTimeout", "interApp.pendingPaymentDropped abandoned", "profile.reset"},
         {"hidekeyBoardValue", "removeNotification"}, false, false},
        {"after, unvalidated in-app is left", 400, false, kInApp, false, false, {"profile.reset"},
         {"hidekeyBoardValue", "removeNotification"}, false, true},
    };
}

class IdleCheckOnReturnTest : public ShellManagerTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleCheckOnReturnTest, FollowsItsDecisionTable) {
    const IdleCase& c = GetParam();
    logIn(5);
    // 350 s lies between the 300 s period and the 400 s of the late rows. A validated in-app
    // request that was away for 400 s is thus past both limits, while 120 s is past neither.
    fakes->inApp->timeout = 350;
    // The start time is the moment of the last touch. Setting it to now makes the later clock
    // advance exactly the time she was away.
    app->setStartTime(bridge::systemUpTime());
    app->setIsLoginFromWatch(c.watchLogOn);
    if (c.waiting == 1) {
        auto p2p = std::make_shared<FakeExternalP2pPayment>();
        p2p->paymentProcess = c.underWay;
        ShellServices::shared().waitingAnswer->hold(p2p);
    } else if (c.waiting != 0) {
        // The number is turned into the enum unchecked, so a row must give a real kind. The value
        // 1 never gets here, since the branch above takes it for person-to-person.
        auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType{c.waiting});
        request->paymentProcess = c.underWay;
        request->validateMerchant = c.validated;
        app->setObjExternalPaymentRequest(request);
    }
    // This is noted before the check, because afterwards a dropped payment could not be told from
    // one that never was. Rows without a payment say paymentKept true, and the guard further down
    // keeps that from being tested.
    const bool hadPayment = ShellServices::shared().waitingAnswer->answer() || app->objExternalPaymentRequest();
    clock->advance(c.awaySeconds);

    manager->chekInActivityLogout();

    // The log is compared before the main loop runs. In the rows that end the session it holds
    // only the logout's first half, and the deferred calls to the back end would otherwise be
    // added to it.
    EXPECT_EQ(log->entries(), c.expectedLog);
    EXPECT_EQ(posted(), c.expectedPosts);
    // This reads as an implication: a session that goes on must have its idle logout armed. For
    // rows that end the session it demands nothing.
    EXPECT_TRUE(ShellServices::shared().sessionPresence->idleLogoutArmed() || !c.stillLoggedIn);
    platform::MainLoop::main().runUntilIdle();  // the common logout's second half
    EXPECT_EQ(app->isUserLogin(), c.stillLoggedIn);
    if (hadPayment) {
        EXPECT_EQ(ShellServices::shared().waitingAnswer->answer() || app->objExternalPaymentRequest(), c.paymentKept);
    }
    // The moment of the check is recorded whatever the row's outcome, whether the session went on,
    // ended or waited for the watch.
    EXPECT_DOUBLE_EQ(ShellServices::shared().sessionPresence->lastIdleCheck(), bridge::systemUpTime());
}

INSTANTIATE_TEST_SUITE_P(Cases, IdleCheckOnReturnTest, ::testing::ValuesIn(idleCases()),
                         kesto::testing::ByCaseName{});

// The one drop of the waiting payments: both go, and a merchant app's order
// is told why first, so the coordinator can answer it as the reason says;
// another merchant's payment tells the coordinator nothing.
struct DropCase {
    // One row of the drop table. told is the full log expected, so an empty list means the
    // coordinator must hear nothing. The reason is passed on unchanged, which the three in-app
    // rows prove by differing in nothing else.
    const char* name;
    MerchantType waiting;
    PaymentDrop reason;
    std::vector<std::string> told;
};

void PrintTo(const DropCase& c, std::ostream* out) { *out << c.name; }

std::vector<DropCase> dropCases() {
    return {
        {"in-app, answered", MerchantType::inApp, PaymentDrop::answered, {"interApp.pendingPaymentDropped answered"}},
        {"in-app, abandoned", MerchantType::inApp, PaymentDrop::abandoned, {"interApp.pendingPaymentDropped abandoned"}},
        {"in-app, replaced by a push", MerchantType::inApp, PaymentDrop::replacedByPush,
         {"interApp.pendingPaymentDropped replacedByPush"}},
        {"web shop, replaced by a push", MerchantType::webShop, PaymentDrop::replacedByPush, {}},
    };
}

class TheDropTest : public ShellManagerTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(TheDropTest, TellsAMerchantAppsOrderWhyAndDropsBoth) {
    const DropCase& c = GetParam();
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(c.waiting));
    // The person-to-person answer is held in each row although no log entry is expected for it: it
    // is dropped silently, and only the merchant order is reported.
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
    manager->dropExternalPayment(c.reason);
    EXPECT_EQ(log->entries(), c.told);
    EXPECT_FALSE(app->objExternalPaymentRequest());
    EXPECT_FALSE(ShellServices::shared().waitingAnswer->answer());
}

INSTANTIATE_TEST_SUITE_P(Drops, TheDropTest, ::testing::ValuesIn(dropCases()),
                         kesto::testing::ByCaseName{});

// The end of the merchant's own flow takes its payment alone: her answer on
// a person's request's push, waiting beside it, is not the order's to drop.
TEST_P(TheDropTest, OfTheMerchantsPaymentAloneLeavesHerAnswerOnAPersonsRequest) {
    // This test shares the fixture with the one above and so runs through the same rows. What is
    // told to the coordinator is identical for both kinds of drop; they differ only in what
    // becomes of her answer.
    const DropCase& c = GetParam();
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(c.waiting));
    auto answer = std::make_shared<FakeExternalP2pPayment>();
    ShellServices::shared().waitingAnswer->hold(answer);
    manager->dropMerchantPayment(c.reason);
    EXPECT_EQ(log->entries(), c.told);
    EXPECT_FALSE(app->objExternalPaymentRequest());
    // The same object has to be there, not merely some answer, so clearing it and holding another
    // would fail.
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), answer);
}

TEST_F(ShellManagerTest, InAppRequestDroppedByTheIdleCheckStillGetsAnAnswer) {
    // Validated in-app request, idle period over, its own time limit not yet:
    // dropping it answers the merchant app with the time-out all the same.
    logIn(5);
    // With 900 s the request's own limit is far off when 400 s have passed, while the 300 s idle
    // period is over. The answer counted below can therefore come only from the idle check and not
    // from the timer.
    fakes->inApp->timeout = 900;
    app->setStartTime(bridge::systemUpTime());
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    request->validateMerchant = true;
    app->setObjExternalPaymentRequest(request);
    manager->startInAppTransactionTimer();
    clock->advance(400);

    manager->chekInActivityLogout();

    EXPECT_EQ(log->count("interApp.handleInAppTransactionTimeout"), 1u);
    EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    // The timer has to go together with the request. One left running would come due at 900 s, and
    // the 1000 s that follow are long enough to bring that out.
    EXPECT_EQ(manager->inAppTransactionTimer(), nullptr);
    // No second answer when the old timer's moment comes.
    platform::MainLoop::main().advance(1000);
    EXPECT_EQ(log->count("interApp.handleInAppTransactionTimeout"), 1u);
}

// One row for a return to the app with nobody logged in. launching marks a start still in
// progress, during which the check keeps its hands off the request.
struct LoggedOutIdleCase {
    const char* name;
    bool token;
    bool launching;
    int kind;  // 0: no request
    bool validated;
    std::vector<std::string> expectedLog;
};

void PrintTo(const LoggedOutIdleCase& c, std::ostream* out) { *out << c.name; }

// Only an unvalidated in-app request leads to a call, and the token decides which: with one held
// the token step is asked with NO NO, without one with YES YES. A validated request, another
// merchant kind or a launch in progress leads to none.
std::vector<LoggedOutIdleCase> loggedOutIdleCases() {
    return {
        {"token, no request", true, false, 0, false, {}},
        {"token, unvalidated in-app", true, false, kInApp, false, {"chain.getRequestToken NO NO"}},
        {"token, validated in-app within its limit", true, false, kInApp, true, {}},
        {"token, web shop", true, false, kWebShop, false, {}},
        {"no token, unvalidated in-app", false, false, kInApp, false, {"chain.getRequestToken YES YES"}},
        {"no token, launch in progress", false, true, kInApp, false, {}},
        {"no token, validated in-app", false, false, kInApp, true, {}},
    };
}

class IdleCheckWhileLoggedOutTest : public ShellManagerTest, public ::testing::WithParamInterface<LoggedOutIdleCase> {};

TEST_P(IdleCheckWhileLoggedOutTest, OnlyRevivesAnInAppRequest) {
    const LoggedOutIdleCase& c = GetParam();
    if (c.token) Utils::setDeviceTokenId("token");
    app->setIsFromApplicationLunch(c.launching);
    app->setStartTime(bridge::systemUpTime());
    // Kind 0 must not be turned into a request: the row stands for no request at all, not for a
    // merchant of kind 0.
    if (c.kind != 0) {
        auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType{c.kind});
        request->validateMerchant = c.validated;
        app->setObjExternalPaymentRequest(request);
    }
    manager->chekInActivityLogout();
    EXPECT_EQ(log->entries(), c.expectedLog);
    EXPECT_FALSE(app->isUserLogin());
    if (c.token && c.kind == kInApp && !c.validated) {
        // The token step is asynchronous, and the merchant is validated only from its completion.
        // Before this line the log held the token call alone, as the comparison above has shown.
        fakes->sessionChain->complete();
        EXPECT_TRUE(log->contains("interApp.validateMerchantId"));
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, IdleCheckWhileLoggedOutTest, ::testing::ValuesIn(loggedOutIdleCases()),
                         kesto::testing::ByCaseName{});

// ---------------------------------------------------------------- in-app time limit

struct InAppTimerCase {
    // One row for the moment the in-app limit runs out. timeOutPosted says whether the "timeOut"
    // notification goes out; the coordinator's time-out call is expected in each row, logged in or
    // not.
    const char* name;
    bool loggedIn;
    double idleBeforeFire;  // seconds since the last touch when the timer fires
    bool watch;
    bool timeOutPosted;
};

void PrintTo(const InAppTimerCase& c, std::ostream* out) { *out << c.name; }

// The notification needs a login and no pending watch log-on. The second and third rows each take
// away one of these two, so neither condition can be lost unnoticed.
std::vector<InAppTimerCase> inAppTimerCases() {
    return {
        {"logged in, recent touch", true, 0, false, true},
        {"logged out", false, 0, false, false},
        {"watch log-on pending", true, 0, true, false},
    };
}

class InAppTimerTest : public ShellManagerTest, public ::testing::WithParamInterface<InAppTimerCase> {};

TEST_P(InAppTimerTest, ReportsTheTimeOutAndClosesThePayScreenWithinThePeriod) {
    const InAppTimerCase& c = GetParam();
    if (c.loggedIn) logIn(10);
    app->setIsLoginFromWatch(c.watch);
    fakes->inApp->timeout = 120;
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    manager->startInAppTransactionTimer();
    // One second short of the 120 s limit. Nothing may have been logged yet, which pins the
    // timer's length from below; the single second added further down pins it from above.
    platform::MainLoop::main().advance(119);
    EXPECT_TRUE(log->entries().empty());
    // The touch is renewed just before the timer fires, so the idle time is about one second and
    // clearly within the period. Without this the 119 s already passed would count as idle time.
    app->setStartTime(bridge::systemUpTime());
    platform::MainLoop::main().advance(1);
    EXPECT_EQ(log->count("interApp.handleInAppTransactionTimeout"), 1u);
    const auto names = posted();
    // The occurrences are counted rather than the list compared, since other notifications may be
    // posted beside this one and are not this test's concern.
    EXPECT_EQ(std::count(names.begin(), names.end(), "timeOut"), c.timeOutPosted ? 1 : 0);
    EXPECT_EQ(manager->inAppTransactionTimer(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, InAppTimerTest, ::testing::ValuesIn(inAppTimerCases()),
                         kesto::testing::ByCaseName{});

TEST_F(ShellManagerTest, InAppTimerIsReplacedByEveryStartAndSilentWithoutAnInAppRequest) {
    fakes->inApp->timeout = 60;
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    manager->startInAppTransactionTimer();
    platform::MainLoop::main().advance(40);
    // The first timer would fire at 60 s and the new one at 40 + 60 = 100 s. At 80 s the log is
    // still empty, so the first was cancelled and not merely joined by a second; at 100 s exactly
    // one call has come.
    manager->startInAppTransactionTimer();  // restarts the limit
    platform::MainLoop::main().advance(40);
    EXPECT_TRUE(log->entries().empty());
    platform::MainLoop::main().advance(20);
    EXPECT_EQ(log->count("interApp.handleInAppTransactionTimeout"), 1u);

    // A timer can be started for a web shop payment, but when its 60 s are over it reports
    // nothing. The count stays at the 1 left from the first half of the test.
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop));
    manager->startInAppTransactionTimer();
    platform::MainLoop::main().advance(60);
    EXPECT_EQ(log->count("interApp.handleInAppTransactionTimeout"), 1u);
}

TEST_F(ShellManagerTest, ValidatingAfterTheTokenStartsTheTimerOnlyForInApp) {
    // Called without a request this has to do nothing, as the request may have been dropped while
    // the token was being fetched.
    manager->validateMerchantForInappAfterUnuthKey();
    EXPECT_TRUE(log->entries().empty());
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    manager->validateMerchantForInappAfterUnuthKey();
    EXPECT_EQ(log->entries(), std::vector<std::string>{"interApp.validateMerchantId"});
    ASSERT_NE(manager->inAppTransactionTimer(), nullptr);
    // Unlike the tests above, this one sets no time limit of its own, and the timer then runs for
    // 300 s.
    EXPECT_DOUBLE_EQ(manager->inAppTransactionTimer()->timeInterval(), 300);
}

// ---------------------------------------------------------------- resuming payments

struct ResumeCase {
    // One row for resuming after the log-on. handedTo is the log entry of the handler that takes
    // the payment over, and empty means that none does. droppedWhileAsking has a default so that
    // only the one row that needs it has to name it.
    const char* name;
    int waiting;  // 1 person-to-person, else merchant kind
    std::string handedTo;
    bool droppedWhileAsking = false;  // a logout or an error dropped the payment meanwhile
};

void PrintTo(const ResumeCase& c, std::ostream* out) { *out << c.name; }

// The first row sets a merchant request as well and still expects the person-to-person handler.
// Kind 5 has no handler, and the dropped web shop payment no longer exists when the answer comes;
// both end with the overlay hidden.
std::vector<ResumeCase> resumeCases() {
    // A handler that takes the payment over keeps the overlay until its screen
    // shows; when none takes it, the overlay goes with the answer.
    return {
        {"person-to-person", 1, "p2p.getUserDetailsResponce 0"},
        {"in-app", kInApp, "interApp.getUserDetailsResponce 0"},
        {"web shop", kWebShop, "merchantPush.getUserDetailsResponce 0"},
        {"invoice", kInvoice, "merchantPush.getUserDetailsResponce 0"},
        {"payment request", kPaymentRequest, "merchantPush.getUserDetailsResponce 0"},
        {"kind 5", 5, ""},
        {"dropped while asking", kWebShop, "", true},
    };
}

class ResumeAfterLogOnTest : public ShellManagerTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeAfterLogOnTest, RefreshesUserDetailsThenHandsOver) {
    const ResumeCase& c = GetParam();
    app->setIsInterNetAvailbaleOrnot(true);
    if (c.waiting == 1) {
        ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
        // Person-to-person is looked at first even with a merchant request set.
        app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    } else {
        app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType{c.waiting}));
    }
    manager->checkForInAppInstoreEcomP2bNotification();
    EXPECT_TRUE(manager->isScreenFromPasscodeScreen());
    EXPECT_TRUE(overlayShown());
    // Before the answer the user details are the only thing asked for. The payment is handed over
    // after they have arrived and not alongside, which the second comparison shows by the order of
    // its entries.
    EXPECT_EQ(log->entries(), std::vector<std::string>{"profile.getUserdetail"});

    // The drop falls between question and answer. The payment must be looked up again when the
    // answer comes, since one remembered from before would be handed over although it is gone.
    if (c.droppedWhileAsking) manager->dropExternalPayment(PaymentDrop::abandoned);
    fakes->profile->answerUserDetails(0);
    std::vector<std::string> expected{"profile.getUserdetail"};
    if (!c.handedTo.empty()) expected.push_back(c.handedTo);
    EXPECT_EQ(log->entries(), expected);
    // The overlay and the blocked touches are two sides of one state. With a handler both stay
    // until its screen is up; without one both must end here, because nothing later would end
    // them.
    EXPECT_EQ(overlayShown(), !c.handedTo.empty());
    EXPECT_EQ(window->userInteractionEnabled(), c.handedTo.empty());
    // The idle logout is armed in each row, even when no payment could be handed over, since the
    // session goes on regardless.
    EXPECT_TRUE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    EXPECT_EQ(posted(), std::vector<std::string>{"Inactivity Logout"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ResumeAfterLogOnTest, ::testing::ValuesIn(resumeCases()),
                         kesto::testing::ByCaseName{});

TEST_F(ShellManagerTest, ResumeOfflineDropsThePaymentHidesTheOverlayAndSaysWhy) {
    // This is the app's own record of the connection, a different thing from the flags of the
    // network object that the token step test sets.
    app->setIsInterNetAvailbaleOrnot(false);
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop));
    manager->checkForInAppInstoreEcomP2bNotification();
    EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(window->userInteractionEnabled());
    // The offline case is decided before the back end is asked, so no answer is outstanding that
    // could later act on the dropped payment.
    EXPECT_FALSE(log->contains("profile.getUserdetail"));
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "NETWORK_NOT_AVAILABLE");
}

TEST_F(ShellManagerTest, ResumeWithoutWaitingPaymentOnlySetsTheFlag) {
    manager->checkForInAppInstoreEcomP2bNotification();
    // The flag is set even with nothing to resume. It remembers that she came from the PIN screen,
    // and a later navigateToHomeScreen() posts "gotoHome" only when it is set.
    EXPECT_TRUE(manager->isScreenFromPasscodeScreen());
    EXPECT_TRUE(log->entries().empty());
    EXPECT_FALSE(overlayShown());
}

// One row of the error funnel. home and loggedOut exclude each other in the table: either the
// session goes on and home is shown, or it ends and no "gotoHome" is posted.
struct FunnelCase {
    const char* name;
    int code;
    std::string message;
    std::vector<std::string> expectedLog;
    bool home;        // "gotoHome" posted (the flag was set, and the session goes on)
    bool loggedOut;   // a forced logout ran
    bool serviceDown;
    // The alert left on screen: its tag and message ("" for none).
    int alertTag;
    std::string alertMessage;
};

void PrintTo(const FunnelCase& c, std::ostream* out) { *out << c.name; }

// An empty message leaves the choice to the error table, while a text is handled by the funnel
// itself. Codes 1031 and 4060 end alike on both ways. For 4011 the ways differ: the table's own
// text under tag 0, against the given "m" under tag 1. Code 4060 logs out without "profile.reset"
// and shows a screen instead of an alert.
std::vector<FunnelCase> funnelCases() {
    return {
        {"empty message: the error table's text", 4011, "", {}, true, false, false, 0, "ERROR_CODE_4011"},
        {"empty message, 1031: the error table logs out", 1031, "", {"profile.reset"}, false, true, false,
         AppDelegate::kOtherDeviceAlertTag, "LOGGED_ON_ANOTHER_DEVICE_TEXT"},
        {"empty message, 4060: the error table shows the service-down screen", 4060, "", {}, false, true, true, 0, ""},
        {"message, 1031", 1031, "m", {"profile.reset"}, false, true, false, AppDelegate::kOtherDeviceAlertTag,
         "LOGGED_ON_ANOTHER_DEVICE_TEXT"},
        {"message, 1003", 1003, "m", {"profile.reset"}, false, true, false, 0, "SESSION_EXPIRED"},
        {"message, 4060", 4060, "m", {}, false, true, true, 0, ""},
        {"message, other code", 4011, "m", {}, true, false, false, 1, "m"},
    };
}

class ErrorFunnelTest : public ShellManagerTest, public ::testing::WithParamInterface<FunnelCase> {};

TEST_P(ErrorFunnelTest, FollowsItsTable) {
    const FunnelCase& c = GetParam();
    logIn();
    // A real root has to be there, because the service-down screen is presented over it and is
    // looked for as the top screen below.
    setRoot(ui::NavigationController::withRoot(std::make_shared<ui::ViewController>()));
    manager->setIsScreenFromPasscodeScreen(true);
    // A web shop payment is used because dropping it tells the coordinator nothing. An in-app
    // order would add a "pendingPaymentDropped" entry to each row's expected log.
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop));
    Utils::showActivityIndicator(true, "");

    manager->showErrorInWebservice(c.code, c.message);

    EXPECT_EQ(log->entries(), c.expectedLog);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    const auto names = posted();
    EXPECT_EQ(std::count(names.begin(), names.end(), "gotoHome"), c.home ? 1 : 0);
    // Gone home, or gone with the ended session: either way the PIN screen's flow is over.
    EXPECT_FALSE(manager->isScreenFromPasscodeScreen());
    EXPECT_EQ(app->isKestoDown(), c.serviceDown);
    EXPECT_EQ(app->isUserLogin(), !c.loggedOut);
    EXPECT_EQ(dynamic_cast<FakeServiceDownScreen*>(app->topViewController().get()) != nullptr, c.serviceDown);
    auto alert = app->sharedAlertView();
    if (c.alertMessage.empty()) {
        // Both forms of "no alert" are accepted: none was ever made, or one was made and has been
        // taken down again.
        EXPECT_TRUE(alert == nullptr || !alert->isVisible());
    } else {
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->tag(), c.alertTag);
        EXPECT_EQ(alert->message(), c.alertMessage);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorFunnelTest, ::testing::ValuesIn(funnelCases()),
                         kesto::testing::ByCaseName{});

// ---------------------------------------------------------------- payment screens

struct StartProcessCase {
    // One row for presenting a payment screen. fromPasscode decides the navigation value the
    // payment is given, and presented describes what already covers the root.
    const char* name;
    bool p2p;
    bool fromPasscode;
    // 0 nothing, 1 a navigation controller, 2 a plain screen, 3 a plain
    // screen that presents a navigation controller
    int presented;
};

void PrintTo(const StartProcessCase& c, std::ostream* out) { *out << c.name; }

std::vector<StartProcessCase> startProcessCases() {
    return {
        {"person-to-person from outside", true, false, 0},
        {"person-to-person after the PIN screen", true, true, 0},
        {"merchant from outside", false, false, 0},
        {"merchant over a presented navigation", false, true, 1},
        {"merchant over a presented plain screen", false, false, 2},
        {"merchant over a navigation a presented screen presents", false, false, 3},
    };
}

class StartProcessPaymentTest : public ShellManagerTest, public ::testing::WithParamInterface<StartProcessCase> {};

TEST_P(StartProcessPaymentTest, PresentsTheScreenForTheWaitingPayment) {
    const StartProcessCase& c = GetParam();
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    // presenter follows the screen that is really visible. In row 3 it moves from the root to the
    // plain screen and then to the one inside the navigation controller, and the payment screen
    // has to be found over that last one.
    std::shared_ptr<ui::ViewController> presenter = base;
    if (c.presented == 1) {
        auto visible = std::make_shared<ui::ViewController>();
        base->presentViewController(ui::NavigationController::withRoot(visible), false);
        presenter = visible;
    } else if (c.presented >= 2) {
        auto plain = std::make_shared<ui::ViewController>();
        base->presentViewController(plain, false);
        presenter = plain;
        if (c.presented == 3) {
            auto visible = std::make_shared<ui::ViewController>();
            plain->presentViewController(ui::NavigationController::withRoot(visible), false);
            presenter = visible;
        }
    }
    manager->setIsScreenFromPasscodeScreen(c.fromPasscode);
    auto p2p = std::make_shared<FakeExternalP2pPayment>();
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
    if (c.p2p) ShellServices::shared().waitingAnswer->hold(p2p);
    // The merchant request is set in the person-to-person rows too. What is presented must follow
    // the argument of startProcessPayment() and not whichever payment happens to be waiting.
    app->setObjExternalPaymentRequest(request);
    Utils::showActivityIndicator(true, "");

    manager->startProcessPayment(c.p2p ? OutsidePayment::personToPerson : OutsidePayment::merchant);

    EXPECT_FALSE(overlayShown());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    // A screen inside a navigation controller presents from that controller.
    auto outermost = presenter->navigationController() ? std::static_pointer_cast<ui::ViewController>(
                                                             presenter->navigationController())
                                                       : presenter;
    EXPECT_TRUE(outermost->lastTransitionAnimated());
    // The payment remembers where it was opened from: 5 after the PIN screen and 8 from outside.
    // dismissPreviousPayment() reads the same value later and closes a pay screen with 5 by a
    // plain dismissal instead of the screen's own method.
    const int navigation = c.fromPasscode ? 5 : 8;
    if (c.p2p) {
        auto* amount = dynamic_cast<FakeAmountScreen*>(nav->viewControllers().front().get());
        ASSERT_NE(amount, nullptr);
        EXPECT_EQ(amount->user, p2p);
        EXPECT_EQ(amount->transactionProcess, 0);
        EXPECT_EQ(p2p->navigation, navigation);
        EXPECT_EQ(p2p->type, 5);
    } else {
        auto* pay = dynamic_cast<FakeMerchantPayScreen*>(nav->viewControllers().front().get());
        ASSERT_NE(pay, nullptr);
        EXPECT_EQ(pay->payment, request);
        EXPECT_EQ(request->navigation, navigation);
    }
}

INSTANTIATE_TEST_SUITE_P(Payments, StartProcessPaymentTest, ::testing::ValuesIn(startProcessCases()),
                         kesto::testing::ByCaseName{});

// Two registrations of one order (one sent before a log-out, one after her
// log-on) each ask for its pay screen: the second finds it on her screen and
// presents no other, so she is never offered a second Pay for it. Another
// order's screen is presented over it as before.
TEST_F(ShellManagerTest, TheWaitingPaymentsPayScreenIsPresentedOnce) {
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    app->setObjExternalPaymentRequest(request);
    manager->startProcessPayment(OutsidePayment::merchant);
    auto first = std::dynamic_pointer_cast<ui::NavigationController>(base->presentedViewController());
    ASSERT_NE(first, nullptr);
    auto shown = first->visibleViewController();
    ASSERT_NE(dynamic_cast<FakeMerchantPayScreen*>(shown.get()), nullptr);

    // The second call must find the request already on the visible screen. The check is on what
    // that screen presents, as a second pay screen would go over the first and not replace it.
    manager->startProcessPayment(OutsidePayment::merchant);
    EXPECT_EQ(shown->presentedViewController(), nullptr) << "a second pay screen for the same order";

    // A new request object takes the place of the first, while the first one's screen is still up.
    // Same merchant kind, different order: the kind alone must not be what the check compares.
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    manager->startProcessPayment(OutsidePayment::merchant);
    EXPECT_NE(shown->presentedViewController(), nullptr) << "another order's screen";
}

// Two presses on one request each ask for its amount screen: one is shown.
// And the screen asked for is the one presented: a merchant order's
// registration that answers while her answer on a person's request is under
// way presents no second amount screen for her answer (two "Pay request"
// screens for one request), nor the order over it: the order keeps its place,
// set aside until her answer's outcome was told.
TEST_F(ShellManagerTest, OneScreenPerPaymentAndOnlyThePaymentAskedFor) {
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    auto answer = std::make_shared<FakeExternalP2pPayment>();
    answer->request = "7012";
    ShellServices::shared().waitingAnswer->hold(answer);
    manager->startProcessPayment(OutsidePayment::personToPerson);
    auto first = std::dynamic_pointer_cast<ui::NavigationController>(base->presentedViewController());
    ASSERT_NE(first, nullptr);
    auto shown = first->visibleViewController();
    ASSERT_NE(dynamic_cast<FakeAmountScreen*>(shown.get()), nullptr);
    manager->startProcessPayment(OutsidePayment::personToPerson);
    EXPECT_EQ(shown->presentedViewController(), nullptr) << "a second amount screen for the same request";

    // Her answer now counts as under way, which is what makes the order give way. The order's
    // screen is refused although the call asks for exactly that one.
    answer->paymentProcess = true;
    auto order = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    // Both flags start out true so that the reset checked at the end means something. With
    // paymentProcess left true the order would count as under way, and such a payment is not
    // resumed.
    order->paymentProcess = order->paymentProcessStatus = true;
    app->setObjExternalPaymentRequest(order);
    manager->startProcessPayment(OutsidePayment::merchant);
    EXPECT_EQ(shown->presentedViewController(), nullptr) << "a screen over her answer's";
    EXPECT_EQ(app->objExternalPaymentRequest(), order) << "the order keeps its place";
    EXPECT_FALSE(order->paymentProcess) << "set aside, it opens again as one that waited";
}

// The service-down screen covers everything: nothing is presented over it,
// and what would have been is settled as anything displaced (a merchant
// app's order answered).
TEST_F(ShellManagerTest, NothingIsPresentedOverTheServiceDownScreen) {
    // This local type has nothing in common with the fake service-down screen but the
    // ServiceDownScreen interface, so it is the interface by which the manager has to recognise
    // it.
    struct ServiceDown : ui::ViewController, ServiceDownScreen {};
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    auto down = std::make_shared<ServiceDown>();
    base->presentViewController(down, false);
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    manager->startProcessPayment(OutsidePayment::merchant);
    EXPECT_EQ(down->presentedViewController(), nullptr);
    EXPECT_FALSE(app->objExternalPaymentRequest());
    // The drop is reported once, with the reason abandoned. The order is answered and removed
    // instead of being kept to open later.
    EXPECT_EQ(log->count("interApp.pendingPaymentDropped abandoned"), 1u);
}

// Closing the open payment flows before a new outside payment walks the
// chain of presented screens as presenting does: every flow, the topmost
// first; none under the service-down screen.
TEST_F(ShellManagerTest, ClosingPaymentFlowsWalksTheWholePresentedChain) {
    struct ServiceDown : ui::ViewController, ServiceDownScreen {};
    for (const bool serviceDownOnTop : {false, true}) {
        SCOPED_TRACE(serviceDownOnTop ? "the service-down screen over them" : "two flows one over the other");
        // Both rounds write to the same log, so the entries of the first have to go before the
        // second, which expects an empty one.
        log->clear();
        auto base = std::make_shared<ui::ViewController>();
        setRoot(base);
        auto pay = std::make_shared<FakeMerchantPayScreen>(log);
        pay->payment = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
        auto lower = ui::NavigationController::withRoot(pay);
        base->presentViewController(lower, false);
        auto upper = ui::NavigationController::withRoot(std::make_shared<FakeAmountScreen>(log));
        // The upper flow is presented from the lower one and not from the root, which gives a
        // chain of two. Looking only at what the root presents would find the pay screen and miss
        // the amount screen.
        lower->presentViewController(upper, false);
        if (serviceDownOnTop) upper->presentViewController(std::make_shared<ServiceDown>(), false);

        manager->dismissPreviousPayment(OutsidePayment::merchant);

        if (serviceDownOnTop)
            EXPECT_TRUE(log->entries().empty());
        else
            EXPECT_EQ(log->entries(),
                      (std::vector<std::string>{"amount.disMissViewControllerForNewPaymnet", "pay.dismissViewController"}));
    }
}

// Her Accept on a person's request takes the screen of the merchant order she
// was looking at before her Pay: the order is not dropped or answered, and
// keeps its place, set aside to open again.
TEST_F(ShellManagerTest, HerAnswerSetsAsideTheOrderWhoseScreenItTakes) {
    auto tabs = std::make_shared<FakeHomeTabBar>();
    setRoot(ui::NavigationController::withRoot(tabs));
    auto order = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    // The order is set up as opened, with both flags true. The end of the test expects both to be
    // false, which makes it a payment that merely waits and can be resumed.
    order->paymentProcess = order->paymentProcessStatus = true;
    // The value 8 means opened from outside, so the screen is closed through its own
    // dismissViewController, which is what the log shows. With 5 it would be dismissed plainly and
    // the log would stay empty.
    order->navigation = 8;
    app->setObjExternalPaymentRequest(order);
    auto pay = std::make_shared<FakeMerchantPayScreen>(log);
    pay->payment = order;
    tabs->navigationController()->presentViewController(ui::NavigationController::withRoot(pay), false);

    manager->dismissPreviousPayment(OutsidePayment::personToPerson);

    // The log is compared whole. The coordinator was therefore told nothing about the order, in
    // contrast to a drop, which for an in-app order adds a "pendingPaymentDropped" entry.
    EXPECT_EQ(log->entries(), std::vector<std::string>{"pay.dismissViewController"});
    EXPECT_EQ(app->objExternalPaymentRequest(), order);
    EXPECT_FALSE(order->paymentProcess);
    EXPECT_FALSE(order->paymentProcessStatus);
}

// One row for closing an open payment screen. The table is built before a fixture exists, so each
// row carries a function that makes the screen once the test has its log. payNavigation matters
// for pay screens alone.
struct DismissPreviousCase {
    const char* name;
    std::function<std::shared_ptr<ui::ViewController>(std::shared_ptr<CallLog>)> makeScreen;
    int payNavigation;
    std::string expected;  // log entry, or "dismissed" for a plain dismissal
};

void PrintTo(const DismissPreviousCase& c, std::ostream* out) { *out << c.name; }

// The two pay screen rows differ only in the navigation value: with 8 the screen closes itself and
// logs it, with 5 the manager dismisses it and nothing is logged.
std::vector<DismissPreviousCase> dismissPreviousCases() {
    return {
        {"contact picker", [](auto l) { return std::make_shared<FakeContactPickerScreen>(l); }, 0,
         "contacts.cancelToHome"},
        {"amount screen", [](auto l) { return std::make_shared<FakeAmountScreen>(l); }, 0,
         "amount.disMissViewControllerForNewPaymnet"},
        {"pay screen", [](auto l) { return std::make_shared<FakeMerchantPayScreen>(l); }, 8, "pay.dismissViewController"},
        {"pay screen back to home", [](auto l) { return std::make_shared<FakeMerchantPayScreen>(l); }, 5, "dismissed"},
        {"preview", [](auto l) { return std::make_shared<FakePreviewScreen>(l); }, 0, "preview.dismissViewController"},
    };
}

class DismissPreviousPaymentTest : public ShellManagerTest, public ::testing::WithParamInterface<DismissPreviousCase> {};

TEST_P(DismissPreviousPaymentTest, ClosesTheFirstOpenPaymentScreen) {
    const DismissPreviousCase& c = GetParam();
    auto tabs = std::make_shared<FakeHomeTabBar>();
    auto home = ui::NavigationController::withRoot(tabs);
    // The home stack is made three deep: the tab bar, a plain screen and a merchant detail. After
    // the call the tab bar has to be on top again, so the stack under the presented flow is
    // cleared too.
    home->pushViewController(std::make_shared<ui::ViewController>(), false);
    home->pushViewController(std::make_shared<FakeMerchantDetailScreen>(), false);
    setRoot(home);
    auto screen = c.makeScreen(log);
    if (auto* pay = dynamic_cast<FakeMerchantPayScreen*>(screen.get())) {
        auto payment = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
        payment->navigation = c.payNavigation;
        pay->payment = payment;
    }
    auto presented = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    // The payment screen is second on the presented stack, above a plain screen, so it is not
    // enough to look at the root. The preview added after it is third, and with the search ending
    // at the first match it logs nothing.
    presented->pushViewController(screen, false);
    // A second payment screen later on the stack is not reached.
    presented->pushViewController(std::make_shared<FakePreviewScreen>(log), false);
    home->presentViewController(presented, false);

    manager->dismissPreviousPayment(OutsidePayment::merchant);

    EXPECT_EQ(home->topViewController(), tabs);
    // The way back to the tab bar happens without animation, so that the stack has settled before
    // the new payment's screen is presented.
    EXPECT_FALSE(home->lastStackChangeAnimated());
    if (c.expected == "dismissed") {
        EXPECT_TRUE(log->entries().empty());
        EXPECT_EQ(home->presentedViewController(), nullptr);
    } else {
        EXPECT_EQ(log->entries(), std::vector<std::string>{c.expected});
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DismissPreviousPaymentTest, ::testing::ValuesIn(dismissPreviousCases()),
                         kesto::testing::ByCaseName{});

// The flow closed for a new payment drops what waits as it goes (an amount
// screen resumed after her log-on drops both); the payment being opened came
// after it and stays, and a merchant app's order being opened is told nothing.
struct OpeningCase {
    // One row for opening a payment while another flow is open. Each row keeps the payment being
    // opened and drops the other, and told lists what follows the amount screen's own entry in the
    // log.
    const char* name;
    OutsidePayment opening;
    MerchantType merchant;
    bool p2pKept;
    bool merchantKept;
    std::vector<std::string> told;
};

void PrintTo(const OpeningCase& c, std::ostream* out) { *out << c.name; }

class ThePaymentBeingOpenedTest : public ShellManagerTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(ThePaymentBeingOpenedTest, OutlivesTheFlowItCloses) {
    const OpeningCase& c = GetParam();
    auto tabs = std::make_shared<FakeHomeTabBar>();
    auto home = ui::NavigationController::withRoot(tabs);
    setRoot(home);
    auto amount = std::make_shared<FakeAmountScreen>(log);
    // The amount screen is made to drop the waiting payments while it is being closed. The manager
    // must shield the payment being opened during exactly that call, as dropExternalPayment()
    // would otherwise take both.
    amount->onDismissForNewPayment = [this] { manager->dropExternalPayment(PaymentDrop::abandoned); };
    home->presentViewController(ui::NavigationController::withRoot(amount), false);
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(c.merchant));
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());

    manager->dismissPreviousPayment(c.opening);

    std::vector<std::string> told = {"amount.disMissViewControllerForNewPaymnet"};
    told.insert(told.end(), c.told.begin(), c.told.end());
    EXPECT_EQ(log->entries(), told);
    // For her answer on a request the answer stays and the in-app order is dropped and reported.
    // For the two merchant rows it is the reverse, and nothing is reported because the order
    // itself is kept.
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer() != nullptr, c.p2pKept);
    EXPECT_EQ(app->objExternalPaymentRequest() != nullptr, c.merchantKept);
    // Once the flow is closed, drops take what waits again.
    manager->dropExternalPayment(PaymentDrop::abandoned);
    EXPECT_FALSE(ShellServices::shared().waitingAnswer->answer());
    EXPECT_FALSE(app->objExternalPaymentRequest());
}

INSTANTIATE_TEST_SUITE_P(
    Openings, ThePaymentBeingOpenedTest,
    ::testing::Values(
        OpeningCase{"her answer on a request's push", OutsidePayment::personToPerson, MerchantType::inApp, true, false,
                    {"interApp.pendingPaymentDropped abandoned"}},
        OpeningCase{"a web shop's push", OutsidePayment::merchant, MerchantType::webShop, false, true, {}},
        OpeningCase{"a merchant app's order", OutsidePayment::merchant, MerchantType::inApp, false, true, {}}),
    kesto::testing::ByCaseName{});

TEST_F(ShellManagerTest, DismissPreviousPaymentOnAPayScreenRoot) {
    // This pay screen is given no payment, so the call must also cope with a pay screen whose
    // payment is empty.
    auto pay = std::make_shared<FakeMerchantPayScreen>(log);
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    base->presentViewController(std::make_shared<ui::ViewController>(), false);
    // The root is replaced by the pay screen itself, which then presents something. What lies over
    // it is dismissed, but the pay screen is the root and is not asked to close, hence the empty
    // log.
    setRoot(pay);
    pay->presentViewController(std::make_shared<ui::ViewController>(), false);
    manager->dismissPreviousPayment(OutsidePayment::merchant);
    EXPECT_EQ(pay->presentedViewController(), nullptr);
    EXPECT_TRUE(log->entries().empty());
}

class NavigateHomeTest : public ShellManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NavigateHomeTest, DropsPaymentsAndPostsOnlyAfterThePinScreen) {
    // Both values drop the payment and hide the overlay; the flag decides only about the
    // notification. It is false afterwards in both runs, so a second call would not post
    // "gotoHome" again.
    const bool fromPasscode = GetParam();
    manager->setIsScreenFromPasscodeScreen(fromPasscode);
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
    Utils::showActivityIndicator(true, "");
    manager->navigateToHomeScreen();
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_EQ(posted(), fromPasscode ? std::vector<std::string>{"gotoHome"} : std::vector<std::string>{});
    EXPECT_FALSE(manager->isScreenFromPasscodeScreen());
}

INSTANTIATE_TEST_SUITE_P(Screens, NavigateHomeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FromThePinScreen" : "FromElsewhere");
                         });

// ---------------------------------------------------------------- alerts and URL opens

TEST_F(ShellManagerTest, PopUpsAreDismissedWithTheirCancelButtonWithoutAClick) {
    // The delegate only counts presses. It is what tells a dismissal from a press on Cancel, since
    // both take the alert off the screen.
    struct Delegate : ui::AlertViewDelegate {
        int clicks = 0;
        void clickedButtonAtIndex(ui::AlertView&, int) override { ++clicks; }
    };
    auto delegate = std::make_shared<Delegate>();
    auto made = AlertView::make(std::string("t"), std::string("m"), std::string("Cancel"), {"Go"});
    made->showWithDelegate(delegate);
    // The platform alert is fetched while it is still showing. Its own state is then checked after
    // the manager has taken it down, without asking the wrapper again.
    const auto alert = made->activeAlert();
    auto sheet = std::make_shared<ui::ActionSheet>("s", std::weak_ptr<ui::ActionSheetDelegate>{},
                                                   std::string("Cancel"), std::nullopt,
                                                   std::vector<std::string>{"One"});
    // The sheet is registered with the app before the call, because removeUIPopUpOnLogout() gets
    // no arguments and has to find the open sheet there.
    app->setSharedActionSheet(sheet);
    sheet->show();

    manager->removeUIPopUpOnLogout();

    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(delegate->clicks, 0);
}

TEST_F(ShellManagerTest, OpenedUrlIsHandledOnTheNextTurnAfterClearingPopUps) {
    app->customAlert("t", "m", "OK");
    auto alert = app->sharedAlertView();
    // The call itself only queues the work: neither the log nor the alert has changed when it
    // returns. The alert is cleared first on the next turn, and then the link is handled.
    manager->openURLProcessingforInapp("merchant://pay", "com.shop");
    EXPECT_TRUE(log->entries().empty());
    EXPECT_TRUE(alert->isVisible());
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(alert->isVisible());
    // The order of the two entries matters: the calling app's identifier is stored before the link
    // is handled, so the handler can already rely on it.
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"inApp.setAppIdentifierString com.shop",
                                                        "interApp.handleOpenUrl merchant://pay"}));
}

class AnOrderOpenedTest : public ShellManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AnOrderOpenedTest, IsResumedAtOnceOnlyWhileTheAppIsInFront) {
    // A merchant app's link that reaches the app while it is already in front
    // (a receipt up, say) brings no return to the app after it: the order is
    // registered now, not left waiting for a return that never comes.
    const bool inFront = GetParam();
    logIn(5);
    // The last touch is set to now so that the idle check finds her well within the period.
    // Otherwise the session could end instead of the order being resumed.
    app->setStartTime(bridge::systemUpTime());
    ui::Application::shared()->setApplicationState(inFront ? ui::ApplicationState::Active
                                                           : ui::ApplicationState::Inactive);
    // The order the link opens, waiting and not under way.
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));

    manager->openURLProcessingforInapp("merchant://pay", "com.shop");
    platform::MainLoop::main().runUntilIdle();

    // The entry is the same one the idle check logs for a waiting in-app payment. While coming
    // back it must not appear yet, since the return itself runs that check and the order would be
    // registered twice.
    EXPECT_EQ(log->count("interApp.getTransactionDetailForPayment NO"), inFront ? 1u : 0u);
    EXPECT_NE(app->objExternalPaymentRequest(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Moments, AnOrderOpenedTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "InFront" : "ComingBack");
                         });

// One row for sending the push token. due is the stored mark, where an empty text means nothing to
// send, and dueAfter is what the mark must be once the answer is in.
struct TokenUploadCase {
    const char* name;
    std::string due;
    bool token;
    int answer;
    bool sent;
    std::string dueAfter;
};

void PrintTo(const TokenUploadCase& c, std::ostream* out) { *out << c.name; }

// The mark is cleared by a successful answer and by nothing else. Without a session nothing is
// sent and it stays; after the failing 4011 it stays as well, so a later call tries again.
std::vector<TokenUploadCase> tokenUploadCases() {
    return {
        {"not due", "", true, 0, false, ""},
        {"due, no session", "RegisterforNotificaions", false, 0, false, "RegisterforNotificaions"},
        {"due, success", "RegisterforNotificaions", true, 0, true, ""},
        {"due, failure retries later", "RegisterforNotificaions", true, 4011, true, "RegisterforNotificaions"},
    };
}

class TokenUploadTest : public ShellManagerTest, public ::testing::WithParamInterface<TokenUploadCase> {};

TEST_P(TokenUploadTest, OnlyWhenDueAndWithASession) {
    const TokenUploadCase& c = GetParam();
    bridge::setUserDefaultText("Application Regster for Notifications", c.due);
    // Two tokens with similar names are at work. This one belongs to the session and allows the
    // call; the one set on the next line is the device's push token and is what gets sent.
    if (c.token) Utils::setDeviceTokenId("token");
    app->setStrDeviceToken("a1b2c3d4");
    app->updateNotificationToken();
    EXPECT_EQ(log->contains("bl.updateNotificationToken a1b2c3d4"), c.sent);
    if (c.sent) fakes->lastApplicationCalls()->answerTokenUpdate(c.answer);
    EXPECT_EQ(bridge::userDefaultText("Application Regster for Notifications"), c.dueAfter);
    // The application layer is released in each row, after success and failure alike, and is not
    // kept where nothing was sent.
    EXPECT_FALSE(manager->holdsApplicationLayer());
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenUploadTest, ::testing::ValuesIn(tokenUploadCases()),
                         kesto::testing::ByCaseName{});

// ---------------------------------------------------------------- overlay

TEST_F(ShellManagerTest, LoadingOverlayIsOneAndBlocksTouchesWhileShown) {
    auto button = std::make_shared<ui::Button>(ui::Rect{{10, 10}, {100, 40}});
    int taps = 0;
    button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    auto screen = std::make_shared<ui::ViewController>();
    setRoot(screen);
    screen->view()->addSubview(button);

    manager->showLoader();
    // The second call must not stack another overlay. A single hideLoader() further down then has
    // to remove it, so shows are not counted against hides.
    manager->showLoader();
    int dimmingViews = 0;
    for (const auto& v : window->subviews()) {
        if (v == Utils::loadingOverlayViews().dimming) ++dimmingViews;
    }
    // The four are the root's view and the overlay's three parts: dimming view, label and
    // indicator. A second overlay would make it seven.
    EXPECT_EQ(window->subviews().size(), 4u);  // the root's view and one overlay
    EXPECT_EQ(dimmingViews, 1);
    // The views are fetched before hideLoader(), so that the indicator can still be asked
    // afterwards whether it has stopped.
    auto views = Utils::loadingOverlayViews();
    EXPECT_EQ(views.label->text(), "Loading...");
    EXPECT_EQ(views.label->frame().size, (ui::Size{100, 50}));
    EXPECT_EQ(views.dimming->frame(), (ui::Rect{{0, 0}, window->frame().size}));
    EXPECT_DOUBLE_EQ(views.dimming->alpha(), 0.5);
    EXPECT_EQ(views.indicator->center(), (ui::Point{window->frame().size.width / 2, window->frame().size.height / 2 - 40}));
    EXPECT_TRUE(views.indicator->isAnimating());
    // The tap fails while the overlay is up and succeeds after it is gone. Together with the
    // counter this shows that touches are really blocked and not just covered up.
    EXPECT_FALSE(ui::testing::tap(button));
    EXPECT_EQ(taps, 0);

    manager->hideLoader();
    EXPECT_EQ(window->subviews().size(), 1u);
    EXPECT_FALSE(views.indicator->isAnimating());
    EXPECT_TRUE(ui::testing::tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(ShellManagerTest, TheLoadersTextStandsAboveTheKeyboardAndElseWhereItsPlaceIs) {
    struct Case {
        double height;
        bool keyboardUp;
        bool moved;  // false: centred on the window, the indicator 40 points above its centre
    };
    // The text is 50 points high and centred. On 480 points it spans 215 to 265 and the keyboard
    // starts at 480 - 236 = 244, so it moves up to span 194 to 244. On 568 points it spans 259 to
    // 309, above the keyboard's top at 332, and stays.
    const Case cases[] = {
        {480, true, true},  // the keyboard's top (244) would cut the text at the window's middle
        {480, false, false},
        {568, true, false},  // the keyboard's top (332) is below the text
        {568, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.height)) + (c.keyboardUp ? ", keyboard up" : ", keyboard down"));
        // Screen and window get the same height, since the keyboard's place follows from the one
        // and the overlay's centre from the other. If they differed, the two could not be
        // compared.
        setScreenHeight(c.height);
        window->setFrame(ui::Rect{0, 0, 320, c.height});
        setRoot(std::make_shared<ui::ViewController>());
        if (c.keyboardUp) {
            ui::Keyboard::show(ui::Keyboard::frameOfHeight(236));
        }
        manager->showLoader();
        const auto views = Utils::loadingOverlayViews();
        ASSERT_TRUE(views.label && views.indicator);
        const ui::Rect label = views.label->frame();
        EXPECT_EQ(label.size, (ui::Size{100, 50}));
        EXPECT_DOUBLE_EQ(label.midX(), 160);
        EXPECT_DOUBLE_EQ(views.indicator->center().x, 160);
        // The indicator keeps its place above the text.
        EXPECT_DOUBLE_EQ(views.indicator->center().y, label.midY() - 40);
        if (c.keyboardUp) {
            EXPECT_LE(label.maxY(), ui::Keyboard::frame().minY());
        }
        if (c.moved) {
            // Up just so far that the text stands on the keyboard.
            EXPECT_DOUBLE_EQ(label.maxY(), ui::Keyboard::frame().minY());
            EXPECT_LT(label.midY(), c.height / 2);
        } else {
            EXPECT_DOUBLE_EQ(label.midY(), c.height / 2);
        }
        manager->hideLoader();
        // The keyboard's state is shared by the whole process. Without the reset the next row
        // would start with the keyboard still up, and so would the tests that follow.
        ui::Keyboard::reset();
    }
}

// ---------------------------------------------------------------- launch values, utilities

struct ScreenHeightCase {
    // One row of the screen table. The ratios are float because the app keeps them so, and type is
    // empty where no device name belongs to the height.
    const char* name;
    double height;
    float ratioHeight;
    float ratioWidth;
    float keyboard;
    std::optional<std::string> type;
};

void PrintTo(const ScreenHeightCase& c, std::ostream* out) { *out << c.name; }

// The height ratios agree with the height over 480, cut and not rounded to two decimals: 667 / 480
// is 1.3895 and gives 1.38. The 1024 row is a height the table does not know: ratios of 1, a
// keyboard height of 0 and no type.
std::vector<ScreenHeightCase> screenHeightCases() {
    return {
        {"480 points", 480, 1.0f, 1.0f, 236, "iPhone4s"},      {"568 points", 568, 1.18f, 1.0f, 236, "iPhone5s"},
        {"667 points", 667, 1.38f, 1.17f, 246, std::nullopt}, {"736 points", 736, 1.53f, 1.29f, 256, std::nullopt},
        {"1024 points", 1024, 1.0f, 1.0f, 0, std::nullopt},
    };
}

class ScreenTableTest : public ShellManagerTest, public ::testing::WithParamInterface<ScreenHeightCase> {};

TEST_P(ScreenTableTest, ForTheFourScreenHeights) {
    const ScreenHeightCase& c = GetParam();
    setScreenHeight(c.height);
    // The values are not returned but stored in the app object, from which the checks below read
    // them. The screen height must therefore be set before this call.
    manager->getFrameOfscreenSize(*ui::Application::shared());
    EXPECT_EQ(ui::Application::shared()->statusBarStyle(), ui::StatusBarStyle::LightContent);
    // Stored in single precision: 1.18 is the nearest float.
    EXPECT_EQ(app->ratioHeight(), c.ratioHeight);
    EXPECT_EQ(app->ratioWidth(), c.ratioWidth);
    EXPECT_EQ(app->HeightOfkeyBoard(), c.keyboard);
    EXPECT_EQ(app->iPhoneType(), c.type);
    // Of the five heights only 480 counts as the small phone. The result is compared for the
    // others too, so a test for "at most" some larger height would fail on 568.
    EXPECT_EQ(Utils::isIphone4or4s(), c.height == 480);
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenTableTest, ::testing::ValuesIn(screenHeightCases()),
                         kesto::testing::ByCaseName{});

TEST_F(ShellManagerTest, CheckOnlyNumbersTable) {
    struct Case {
        const char* text;
        bool digits;
    };
    // Two rows are easy to get wrong. An empty text passes, so a caller that needs a number has to
    // check for emptiness itself. A digit of another script passes too, so a true result does not
    // promise the characters 0 to 9. Spaces, signs and decimal points fail.
    const Case cases[] = {{"", true},       {"0123", true},  {"12a", false}, {" 1", false},
                          {"1.5", false},   {"-1", false},   {"\xd9\xa3", true} /* ARABIC-INDIC THREE */,
                          {"\xff", false} /* not UTF-8 */};
    for (const auto& c : cases) EXPECT_EQ(Utils::checkOnlyNumbers(c.text), c.digits) << c.text;
}

TEST_F(ShellManagerTest, LocationPermissionNeedsServicesOnAndAlwaysOrWhileInUse) {
    struct Case {
        bool servicesOn;
        int status;
        bool permitted;
    };
    // Permission needs status 3 or 4 and the services switched on. The row with 5 is there to fail
    // a plain "3 or more" test, and the last two show that a good status does not help while the
    // services are off.
    const Case cases[] = {
        {true, 0, false}, {true, 1, false}, {true, 2, false}, {true, 3, true},
        {true, 4, true},  {true, 5, false}, {false, 3, false}, {false, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.servicesOn) + " " + std::to_string(c.status));
        fakes->location->servicesEnabled = c.servicesOn;
        fakes->location->status = c.status;
        EXPECT_EQ(manager->checkLocationPermission(), c.permitted);
    }
    // With no location service at all the answer is no, and the call must not touch the missing
    // object. This comes last because the rows above need the service.
    ShellServices::shared().location = nullptr;
    EXPECT_FALSE(manager->checkLocationPermission());
}

TEST_F(ShellManagerTest, AnimationImagesAreTheTwentyFiveShapesInOrder) {
    // Each image has to be registered under its name first, as getAnimationImage() looks the
    // shapes up by name.
    for (int i = 1; i <= 25; ++i) ui::ImageRegistry::shared().add("morph_shape_" + std::to_string(i), {30, 30});
    auto images = manager->getAnimationImage();
    ASSERT_EQ(images.size(), 25u);
    EXPECT_EQ(images.front()->name(), "morph_shape_1");
    // The tenth image tells numeric order from alphabetical order: sorted as text,
    // "morph_shape_10" would stand second, right after "morph_shape_1".
    EXPECT_EQ(images[9]->name(), "morph_shape_10");
    EXPECT_EQ(images.back()->name(), "morph_shape_25");
}

TEST_F(ShellManagerTest, ElapsedTimeIsMeasuredInSinglePrecisionFromTheLastTouch) {
    app->setStartTime(bridge::systemUpTime());
    // 12.25 can be held exactly in single precision, so the value itself adds no rounding. The
    // comparison still allows for the float's few last places, as the difference is taken between
    // two larger times.
    clock->advance(12.25);
    EXPECT_FLOAT_EQ(manager->timeDifferenceForInacityLogout(), 12.25f);
    // Asking for the elapsed time is not a pure query: it also records now as the moment of the
    // last idle check. A caller that only wants the number changes that record as well.
    EXPECT_DOUBLE_EQ(ShellServices::shared().sessionPresence->lastIdleCheck(), bridge::systemUpTime());
}

}  // namespace
}  // namespace kesto::testing
