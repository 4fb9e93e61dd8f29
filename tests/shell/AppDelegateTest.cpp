// The application delegate: first screen, forced logouts, the alerts it answers,
// BankID set-up, screen look-up, keyboard, reachability, cover image and URLs.

#include "ShellFixture.h"
#include "tests/support/CaseNames.h"

#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/Reachability.h"

#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Keyboard.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

using AppDelegateTest = ShellFixture;

// ---------------------------------------------------------------- first screen

struct FirstScreenCase {
    // Shown by PrintTo when a row fails, so it states the situation in words, not the expected
    // outcome.
    const char* name;
    // An unset optional leaves the default missing, while "" writes an empty marker. The table has
    // a row for each, and both must count as a first launch.
    std::optional<std::string> launchedDefault;  // "Application Launched First Time"
    std::optional<std::string> keychainNumber;   // nullopt: no item
    bool walkthrough;                            // else the PIN screen in log-on mode
    // The placeholder number reads back as "", so the walkthrough rows expect "" whether the item
    // was replaced or never held a real number.
    std::string keychainAfter;                   // what getMobileNumberFromKeychain answers after
    // Checked twice in the test: the stored token must be empty, and the "switchKey" default must
    // be an explicit false. The stored-number row expects both to survive.
    bool touchIdTokenCleared;
};

// googletest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const FirstScreenCase& c, std::ostream* out) { *out << c.name; }

// The PIN screen needs both conditions at once: a marker that isn't empty and a number other than
// the placeholder. The second row shows that a real number alone is not enough, and the fourth and
// fifth show the same for the marker alone.
std::vector<FirstScreenCase> firstScreenCases() {
    return {
        {"first launch, no number", std::nullopt, std::nullopt, true, "", true},
        {"first launch, number left by an earlier install", std::nullopt, "98765432", true, "", true},
        {"marker empty counts as first launch", "", "98765432", true, "", true},
        {"set up, placeholder number", "Already Launched First", "123456789", true, "", true},
        {"set up, no number item", "Already Launched First", std::nullopt, true, "", true},
        {"set up, stored number", "Already Launched First", "98765432", false, "98765432", false},
    };
}

// Joins the shell fixture, which supplies app, fakes, log and window, with googletest's parameter
// access, so each table row runs as a test of its own on a new fixture object.
class FirstScreenTest : public AppDelegateTest, public ::testing::WithParamInterface<FirstScreenCase> {};

// Example from the second row: no marker and 98765432 in the keychain. The call shows the
// walkthrough, the number then reads as "", the profile's number is "", the touch token is gone
// and the switch is off.
TEST_P(FirstScreenTest, FollowsTheFirstLaunchMarkerAndTheStoredNumber) {
    const FirstScreenCase& c = GetParam();
    // Nothing is written for nullopt, which keeps "no marker" distinct from "empty marker".
    if (c.launchedDefault) bridge::setUserDefaultText("Application Launched First Time", *c.launchedDefault);
    if (c.keychainNumber) Utils::setMobileNumberInKeychain(*c.keychainNumber);
    // From here to the call, the token, the switch and the two flags get the opposite of what a
    // first launch should leave. A call that does nothing therefore fails the checks below.
    Utils::setTouchIdTokenInKeychain("touch-token");
    bridge::setUserDefaultBool("switchKey", true);
    app->setIsUserLogin(true);
    app->setIsBankIdRequired(true);

    app->applicationFirstLaunchActivity();

    // These three hold for both outcomes: the launch is noted, and the log-in and BankID flags set
    // above are dropped whichever screen is chosen.
    EXPECT_TRUE(app->isLuanchedApp());
    EXPECT_FALSE(app->isUserLogin());
    EXPECT_FALSE(app->isBankIdRequired());
    auto screen = rootScreen();
    if (c.walkthrough) {
        EXPECT_NE(dynamic_cast<FakeWalkthroughScreen*>(screen.get()), nullptr);
        EXPECT_EQ(fakes->profile->strUserMobileNumber(), "");
    } else {
        // The cast goes with an ASSERT because the pointer is dereferenced next; an EXPECT would
        // let the test run on into a null pointer.
        auto* pin = dynamic_cast<FakePasscodeScreen*>(screen.get());
        ASSERT_NE(pin, nullptr);
        // 2 is the log-on mode of the PIN screen; the reuse test below starts from 1 to show the
        // change.
        EXPECT_EQ(pin->selectScreen(), 2);
        // A PIN screen made by this call is remembered by the delegate, unlike one that was
        // already on screen and is reused.
        EXPECT_EQ(app->pinScreen(), screen);
        EXPECT_EQ(fakes->profile->strUserMobileNumber(), "98765432");
    }
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), c.keychainAfter);
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain().empty(), c.touchIdTokenCleared);
    // A missing default counts as true here. The rows that clear the token therefore need a stored
    // false, and deleting the default would not satisfy them.
    EXPECT_EQ(bridge::userDefaultBool("switchKey").value_or(true), !c.touchIdTokenCleared);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstScreenTest, ::testing::ValuesIn(firstScreenCases()),
                         kesto::testing::ByCaseName{});

TEST_F(AppDelegateTest, FirstLaunchStoresThePlaceholderNumber) {
    Utils::setMobileNumberInKeychain("98765432");
    app->applicationFirstLaunchActivity();
    // The placeholder is what is stored; it reads back as no number.
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    // The marker is now surely set, so the missing-marker rule can't explain the second result.
    // Only the placeholder stored by the first call can still lead to the walkthrough.
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    app->applicationFirstLaunchActivity();
    EXPECT_NE(dynamic_cast<FakeWalkthroughScreen*>(rootScreen().get()), nullptr);
}

// When the root navigation controller already shows a PIN screen, the same call switches that
// screen to log-on mode and refreshes it instead of building a new root.
TEST_F(AppDelegateTest, ExistingPinScreenIsReusedInLogOnMode) {
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    auto pin = std::make_shared<FakePasscodeScreen>(log);
    // Any value but 2 would do; it makes the switch to log-on mode visible.
    pin->setSelectScreen(1);
    auto nav = ui::NavigationController::withRoot(pin);
    setRoot(nav);

    app->applicationFirstLaunchActivity();

    // The very same navigation controller must still be the root, which rules out an equal-looking
    // replacement.
    EXPECT_EQ(root(), nav);
    EXPECT_EQ(pin->selectScreen(), 2);
    EXPECT_EQ(log->count("pin.updatePasscodeScreen"), 1u);
    // No new PIN screen was made, so none is remembered.
    EXPECT_EQ(app->pinScreen(), nullptr);
}

// A screen the PIN screen's flow presents (a merchant's pay screen opened
// over it) goes with it when the log-on screen is made anew: none of its
// views is left in the window under the new first screen.
TEST_F(AppDelegateTest, ANewFirstScreenTakesWhatTheOldOnePresentedWithIt) {
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    setRoot(nav);
    auto presented = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    nav->presentViewController(presented, false);
    // Checks the starting point. If the presented view were not in the window now, finding it
    // outside the window afterwards would prove nothing.
    ASSERT_EQ(presented->view()->window(), window);

    app->applicationFirstLaunchActivity();

    EXPECT_NE(root(), nav);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(presented->view()->window(), nullptr) << "the presented screen's view stays in the window";
    // Counting the window's subviews also catches views that belong to no known screen: just the
    // new root's view may remain.
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews()[0], root()->view());
}

// ---------------------------------------------------------------- forced logouts

TEST_F(AppDelegateTest, OtherDeviceLogoutDropsPaymentsBeforeTheAlertThenLogsOut) {
    logIn();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    // The alert is shown only after the waiting payment she had opened is gone.
    size_t alertsShownWhenDropped = 99;
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
    request->paymentProcess = true;
    // Notes how many alerts had been shown at the moment the request is let go. The counter starts
    // at 99, so a callback that never runs can't pass for the expected 0.
    request->onRelease = [&] { alertsShownWhenDropped = ui::AlertCenter::shared().shown().size(); };
    // Moved, not copied, so that no pointer of the test's own keeps the request alive and delays
    // the release being measured.
    app->setObjExternalPaymentRequest(std::move(request));
    auto p2p = std::make_shared<FakeExternalP2pPayment>();
    // Marks the answer as opened. That is why it is dropped and told of in the Note, instead of
    // waiting for the next log-on.
    p2p->paymentProcess = true;
    ShellServices::shared().waitingAnswer->hold(std::move(p2p));
    auto presented = std::make_shared<ui::ViewController>();
    auto home = ui::NavigationController::withRoot(std::make_shared<FakeHomeTabBar>());
    setRoot(home);
    home->presentViewController(presented, false);
    Utils::showActivityIndicator(true, "");

    app->logoutAppDueToOtherDevice(true);

    // 0 proves two things: the callback ran, since 99 would have stayed otherwise, and it ran
    // before either alert was up.
    EXPECT_EQ(alertsShownWhenDropped, 0u);
    // Her answer on a request, opened and never sent, is told in the Note
    // first; then the session's alert.
    ASSERT_EQ(ui::AlertCenter::shared().shown().size(), 2u);
    // The Note about the unsent answer comes first in the list. The session's alert is the later
    // one, and it is the one sharedAlertView answers below.
    EXPECT_EQ(ui::AlertCenter::shared().shown().front()->message(), "REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT");
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_FALSE(overlayShown());
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), AppDelegate::kOtherDeviceAlertTag);
    EXPECT_EQ(alert->title(), "LOGGED_ON_ANOTHER_DEVICE_HEADING");
    EXPECT_EQ(alert->message(), "LOGGED_ON_ANOTHER_DEVICE_TEXT");
    // Being logged on elsewhere deactivates the phone; the expired-session test below expects the
    // flag to stay off.
    EXPECT_TRUE(app->isPhoneDeactivated());
    EXPECT_FALSE(app->isUserLogin());
    // The common logout's first half ran now, its second half on the next turn.
    EXPECT_TRUE(log->contains("profile.reset"));
    EXPECT_EQ(posted(), std::vector<std::string>{"removeNotification"});
    // The old root has to stay until the main loop turns, because the next first screen is chosen
    // in the queued half of the logout.
    EXPECT_EQ(root(), home);

    // Runs the queued half: the PIN screen becomes the root and the back end is told of the
    // logout.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_NE(dynamic_cast<FakePasscodeScreen*>(rootScreen().get()), nullptr);
    // What was on screen went with the old root.
    const auto chain = ui::testing::visibleChain();
    // The screen presented over the old home must be gone from what is visible, not merely covered
    // by the new root.
    EXPECT_EQ(std::find(chain.begin(), chain.end(), presented), chain.end());
    EXPECT_TRUE(log->inOrder({"profile.reset", "bl.make", "bl.logOutApplication"}));
}

// Several calls to the back end can each be answered with a logout. Those arriving before the
// queued half has run must join the first one, with one alert and one logout call between them.
TEST_F(AppDelegateTest, CallsAnsweringLogoutTogetherMakeOneLogout) {
    logIn();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    setRoot(ui::NavigationController::withRoot(std::make_shared<FakeHomeTabBar>()));
    app->logoutAppDueToOtherDevice(true);
    app->logoutAppDueToOtherDevice(true);
    // The other kind of logout is mixed in on purpose: joining must not depend on the reason
    // given.
    app->logoutAppDueToOtherDevice(false);
    EXPECT_EQ(ui::AlertCenter::shared().shown().size(), 1u);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("bl.logOutApplication"), 1u) << "the back end hears one logout";
    // The next first screen was chosen: a later logout is a logout of its own.
    app->sharedAlertView()->dismissWithClickedButtonIndex(0, false);
    // The first logout ended the session, so a new one is needed for the second logout to have
    // something to end.
    logIn();
    app->logoutAppDueToOtherDevice(false);
    platform::MainLoop::main().runUntilIdle();
    // The log is not cleared in between, so 2 means one logout from the first burst and one from
    // this call.
    EXPECT_EQ(log->count("bl.logOutApplication"), 2u);
}

// An expired session uses the same logout call with false: the alert has a text but no title, a
// single button, and the phone is not marked as deactivated.
TEST_F(AppDelegateTest, SessionExpiredShowsUntitledAlertAndKeepsPhoneActive) {
    logIn();
    Utils::showActivityIndicator(true, "");
    app->logoutAppDueToOtherDevice(false);
    // The overlay would keep every touch off the window behind the alert.
    EXPECT_FALSE(overlayShown());
    // With the overlay up, the window takes no touches. This checks that the window itself is
    // usable again and not merely that the overlay is out of sight.
    EXPECT_TRUE(window->userInteractionEnabled());
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "SESSION_EXPIRED");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK_BUTTON_TEXT");
    EXPECT_FALSE(app->isPhoneDeactivated());
    EXPECT_FALSE(app->isUserLogin());
}

// What a session ended by the bank (or its service down) does to what waits
// from outside: what she had opened goes with the session and a merchant
// app's order is answered; what waits unopened (her button on a request's
// push, a merchant's push) is hers and waits for her next log-on, as after an
// idle log-out, instead of going without a word.
struct EndedSessionCase {
    const char* name;
    bool p2p;             // her button on a person's request's push, else a merchant's payment
    // The two p2p rows have to fill this in but never use it: the test reads it just for merchant
    // payments, and the check for an answered merchant app skips p2p rows.
    MerchantType kind;    // of the merchant's payment
    bool opened;          // she had opened it (its details fetched, its screen up)
    // Checked twice: whether the item is still held after the logout, and whether the next log-on
    // carries it out.
    bool keptForLogOn;
};

void PrintTo(const EndedSessionCase& c, std::ostream* out) { *out << c.name; }

// In the rows for a person's request, a web shop and an invoice, unopened means kept, and opened
// means dropped. The inApp row breaks that pattern: it is unopened and still goes, because the
// merchant app is given its answer at once.
std::vector<EndedSessionCase> endedSessionCases() {
    return {
        {"her unopened answer on a request's push waits", true, MerchantType::inApp, false, true},
        {"her opened answer on a request's push goes", true, MerchantType::inApp, true, false},
        {"an unopened web shop's push waits", false, MerchantType::webShop, false, true},
        {"an unopened invoice's push waits", false, MerchantType::invoice, false, true},
        {"an opened merchant's request goes", false, MerchantType::paymentRequest, true, false},
        {"a merchant app's order is answered and goes", false, MerchantType::inApp, false, false},
    };
}

// The order matters: endedSessionCaseName uses the value as an index into its array of names, so a
// new end must be added at the same position in both.
enum class SessionEnd { expired, otherDevice, serviceDown };

// The parameter is a pair of table row and session end. The six rows are combined with the three
// ends, which gives 18 tests.
class EndedSessionTest : public AppDelegateTest,
                         public ::testing::WithParamInterface<std::tuple<EndedSessionCase, SessionEnd>> {};

// Runs each row through each way a session can end, since the rule for what is kept must not
// depend on the reason. The last part then plays the next log-on, to show that a kept item is
// usable and a dropped one stays silent.
TEST_P(EndedSessionTest, KeepsOnlyWhatWaitsUnopened) {
    const auto& [c, end] = GetParam();
    logIn();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    setRoot(ui::NavigationController::withRoot(std::make_shared<FakeHomeTabBar>()));
    if (c.p2p) {
        auto p2p = std::make_shared<FakeExternalP2pPayment>();
        p2p->paymentProcess = c.opened;
        // A person's request is held by the waitingAnswer service, while a merchant's payment is
        // held by the delegate itself. The check after the logout has to look in the matching
        // place.
        ShellServices::shared().waitingAnswer->hold(std::move(p2p));
    } else {
        auto request = std::make_shared<FakeExternalMerchantPayment>(c.kind);
        request->paymentProcess = c.opened;
        app->setObjExternalPaymentRequest(std::move(request));
    }
    // Her log-on had resumed what waited.
    AppDelegateExtension::sharedManager()->setIsScreenFromPasscodeScreen(true);

    switch (end) {
        case SessionEnd::expired: app->logoutAppDueToOtherDevice(false); break;
        case SessionEnd::otherDevice: app->logoutAppDueToOtherDevice(true); break;
        case SessionEnd::serviceDown: app->logoutAppDueToServerDown(); break;
    }
    // The logout leaves part of its work to the next turn of the main loop, so the state is read
    // only after the loop has run dry.
    platform::MainLoop::main().runUntilIdle();

    // Looks just where this case put its item; the other holder was never filled.
    const bool waits = c.p2p ? ShellServices::shared().waitingAnswer->answer() != nullptr : app->objExternalPaymentRequest() != nullptr;
    EXPECT_EQ(waits, c.keptForLogOn);
    EXPECT_FALSE(app->isUserLogin());
    // That flow went with the session: a note she answers on the PIN screen
    // now does not send her home past the log-on.
    EXPECT_FALSE(AppDelegateExtension::sharedManager()->isScreenFromPasscodeScreen());
    // Dropping the order is not enough for this kind: the merchant app is waiting for a reply, and
    // the log must show that it was told the payment was abandoned.
    if (!c.p2p && c.kind == MerchantType::inApp) {
        EXPECT_TRUE(log->contains("interApp.pendingPaymentDropped abandoned")) << "the merchant app is answered";
    }

    // Her next log-on carries out what waited.
    app->setIsInterNetAvailbaleOrnot(true);
    // 0 is the answer code with which both expected log lines below end.
    fakes->profile->immediateAnswer = 0;
    AppDelegateExtension::sharedManager()->checkForInAppInstoreEcomP2bNotification();
    const char* carriedOut = c.p2p ? "p2p.getUserDetailsResponce 0" : "merchantPush.getUserDetailsResponce 0";
    // Works in both directions: a kept item must be carried out, and a dropped one must leave no
    // such line. The whole log is printed on failure, since the missing line alone would say
    // little.
    EXPECT_EQ(log->contains(carriedOut), c.keptForLogOn) << ::testing::PrintToString(log->entries());
}

// googletest needs test names that are unique and free of spaces. The row's name goes through
// caseName for that, and the ending keeps the three runs of a row apart.
std::string endedSessionCaseName(const ::testing::TestParamInfo<std::tuple<EndedSessionCase, SessionEnd>>& info) {
    // Same order as SessionEnd: expired is 0, otherDevice 1, serviceDown 2.
    static const char* const ends[] = {"SessionExpired", "OtherDevice", "ServiceDown"};
    return kesto::testing::caseName(std::get<0>(info.param).name) + "_" + ends[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Cases, EndedSessionTest,
                         ::testing::Combine(::testing::ValuesIn(endedSessionCases()),
                                            ::testing::Values(SessionEnd::expired, SessionEnd::otherDevice,
                                                              SessionEnd::serviceDown)),
                         endedSessionCaseName);

// The same tap is tried twice, with the loader up and then down, so the first failure can't be
// blamed on a badly placed button.
TEST_F(AppDelegateTest, TheLoaderKeepsAFingerOffAButtonUntilItIsDown) {
    auto screen = std::make_shared<ui::ViewController>();
    setRoot(screen);
    auto button = std::make_shared<ui::Button>(ui::Rect{40, 200, 240, 44});
    int pressed = 0;
    button->addTarget([&](ui::Control&) { ++pressed; }, ui::ControlEventTouchUpInside);
    screen->view()->addSubview(button);

    Utils::showActivityIndicator(true, "");
    // Both the tap's result and the counter are checked: the touch must not arrive, and the
    // button's action must not run.
    EXPECT_FALSE(ui::testing::tapOnScreen(button));
    EXPECT_EQ(pressed, 0);

    Utils::showActivityIndicator(false, "");
    EXPECT_TRUE(ui::testing::tapOnScreen(button));
    EXPECT_EQ(pressed, 1);
}

TEST_F(AppDelegateTest, ServiceDownIsPresentedOnceAndTakesTouches) {
    logIn();
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>());
    auto home = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    setRoot(home);
    Utils::showActivityIndicator(true, "");

    // Ends the session as the other logouts do, clearing the token and the waiting payment, but it
    // presents a screen over the current root instead of choosing a new first screen.
    app->logoutAppDueToServerDown();

    auto top = app->topViewController();
    EXPECT_NE(dynamic_cast<FakeServiceDownScreen*>(top.get()), nullptr);
    EXPECT_TRUE(app->isKestoDown());
    EXPECT_FALSE(app->isUserLogin());
    EXPECT_EQ(bridge::getTokenID(), "");
    EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    // The overlay is gone, so the service-down screen's only button takes a tap.
    EXPECT_FALSE(overlayShown());
    auto button = std::make_shared<ui::Button>(ui::Rect{{25, 400}, {270, 45}});
    int taps = 0;
    button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    top->view()->addSubview(button);
    EXPECT_TRUE(ui::testing::tap(button));
    EXPECT_EQ(taps, 1);
    // Root unchanged: this path does not run the common logout.
    EXPECT_EQ(root(), home);
    EXPECT_FALSE(log->contains("profile.reset"));

    // The service can be reported down again while its screen is already up. Both passes repeat
    // the call and must find the same screen on top with nothing stacked over it; the second also
    // leaves a dimming view in the window.
    for (bool withDimming : {false, true}) {
        SCOPED_TRACE(withDimming ? "with the dimming view" : "without the dimming view");
        if (withDimming) {
            auto dimming = std::make_shared<ui::View>(window->frame());
            window->addSubview(dimming);
            app->setWindowBGView(dimming);
        }
        app->logoutAppDueToServerDown();
        EXPECT_EQ(app->topViewController(), top);
        EXPECT_EQ(top->presentedViewController(), nullptr);
        if (withDimming) {
            // The dimming view must come off the window even though no new screen is presented;
            // left there, it would lie over the service-down screen.
            EXPECT_EQ(app->windowBGView()->superview(), nullptr);
        }
    }
}

// The number is wiped and the PIN root gives way to the walkthrough, because without a number
// there is nobody to log on. The alert tells the user why.
TEST_F(AppDelegateTest, UserDetailsRemovedShowsWalkthroughAndTheErrorText) {
    logIn();
    Utils::setMobileNumberInKeychain("98765432");
    setRoot(ui::NavigationController::withRoot(std::make_shared<FakePasscodeScreen>(log)));
    Utils::showActivityIndicator(true, "");

    app->removeUserDetailsFromDevice();

    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    EXPECT_NE(dynamic_cast<FakeWalkthroughScreen*>(rootScreen().get()), nullptr);
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    // The error table's text of 4002 (texts read as their keys here).
    EXPECT_EQ(alert->message(), "ERROR_CODE_4002");
}

// ---------------------------------------------------------------- alert buttons

struct AlertButtonCase {
    const char* name;
    // Decides which set of actions a button index belongs to; the same index means different
    // things under different tags.
    int tag;
    int button;
    // Compared with the complete log, so a row also fails on a call it doesn't list.
    std::vector<std::string> expectedLog;  // in order; empty: nothing is called
    bool phoneDeactivatedAfter;            // starts YES
    // Stands for two effects of the accepted move: the stored default and exactly one
    // "bankidAuthetication" notification.
    bool registerDefaultSet;
    // The flag starts set, and in this table just the cancel button of alert 1026 clears it.
    bool bankIdFlagCleared;
    bool storeOpened;
};

void PrintTo(const AlertButtonCase& c, std::ostream* out) { *out << c.name; }

// Button 0 is the cancel button and the others count from 1. Under tag 1026, for example, 1 asks
// for the BankID address with YES and 2 asks with NO, while 3 is a button without a meaning and
// must do nothing.
std::vector<AlertButtonCase> alertButtonCases() {
    return {
        {"forced update, update now", 100101, 1, {"pin.callTouchID"}, false, false, false, true},
        {"forced update, cancel", 100101, 0, {}, true, false, false, false},
        {"new device, move", AppDelegate::kNewDeviceAlertTag, 1, {"bl.make", "bl.updateNotificationToken ab12"},
         true, true, false, false},
        {"new device, cancel", AppDelegate::kNewDeviceAlertTag, 0, {}, true, false, false, false},
        {"1026 cancel", 1026, 0, {}, true, false, true, false},
        {"1026 BankID on mobile", 1026, 1, {"bl.make", "bl.getBankIdUrl YES"}, true, false, false, false},
        {"1026 BankID", 1026, 2, {"bl.make", "bl.getBankIdUrl NO"}, true, false, false, false},
        {"1026 unknown button", 1026, 3, {}, true, false, false, false},
        {"other device, OK", 100104, 0, {"pin.callTouchID"}, false, false, false, false},
        {"unknown tag", 4711, 1, {}, true, false, false, false},
    };
}

class AlertButtonTest : public AppDelegateTest, public ::testing::WithParamInterface<AlertButtonCase> {};

// Sets up a delegate on which each possible effect would show, presses one button, and then checks
// all effects, including those the row says must not happen.
TEST_P(AlertButtonTest, FollowsItsTable) {
    const AlertButtonCase& c = GetParam();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    app->applicationFirstLaunchActivity();  // makes the PIN screen
    Utils::setDeviceTokenId("token");
    // This is the value that must come back in the expected "updateNotificationToken ab12" line.
    app->setStrDeviceToken("ab12");
    // Starts deactivated, so the rows that put the phone back in use can be told from those that
    // leave it alone.
    app->setIsPhoneDeactivated(true);
    app->setAppDownloadURL("https://store.example/app");
    Utils::setBankidAuthReqFor1026(true);
    // Drops what the set-up itself logged, since the log is later compared as a whole.
    log->clear();
    // The cancel button plus three others give the indices 0 to 3, so the "unknown button" row can
    // press an index that exists on the alert but has no action.
    auto alert = ui::AlertView::make("t", "m", app, std::string("CANCEL_BUTTON_TEXT"), {"a", "b", "c"});
    alert->setTag(c.tag);
    alert->show();

    alert->clickButtonAtIndex(c.button);

    // Exact comparison: order, arguments and number of calls must all match, and an empty list
    // means that nothing was called.
    EXPECT_EQ(log->entries(), c.expectedLog);
    EXPECT_EQ(app->isPhoneDeactivated(), c.phoneDeactivatedAfter);
    EXPECT_EQ(bridge::userDefaultText("Application Regster for Notifications"),
              c.registerDefaultSet ? "RegisterforNotificaions" : "");
    const auto names = posted();
    EXPECT_EQ(std::count(names.begin(), names.end(), "bankidAuthetication"), c.registerDefaultSet ? 1 : 0);
    EXPECT_EQ(Utils::getBankidAuthReqFor1026(), !c.bankIdFlagCleared);
    EXPECT_EQ(ui::Application::shared()->openedURLs().size(), c.storeOpened ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AlertButtonTest, ::testing::ValuesIn(alertButtonCases()),
                         kesto::testing::ByCaseName{});

TEST_F(AppDelegateTest, RefusedStorePageShowsServerError) {
    app->setAppDownloadURL("https://store.example/app");
    // Makes the platform refuse to open the address, which is the one way this test has to reach
    // the failure branch.
    ui::Application::shared()->setOpensURLsByDefault(false);
    app->moveToAppStore();
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "ERROR_TEXT");
    EXPECT_EQ(alert->message(), "SERVER_ERROR_MESSAGE");
}

TEST_F(AppDelegateTest, NewDeviceAlertClearsTheFlagAndOffersTheMove) {
    app->setIsLoginFromNewDevice(true);
    app->showAlertForNewDeviceLogin();
    // The flag is dropped on showing the alert, not on answering it, so the offer isn't repeated
    // while the user decides.
    EXPECT_FALSE(app->isLoginFromNewDevice());
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), AppDelegate::kNewDeviceAlertTag);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "CANCEL_BUTTON_TEXT");
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "OK_BUTTON_TEXT");
}

// ---------------------------------------------------------------- BankID

TEST_F(AppDelegateTest, BankIdPageIsPresentedWithTheAnsweredAddress) {
    auto presenter = std::make_shared<ui::ViewController>();
    setRoot(presenter);
    auto delegate = std::make_shared<FakeBankIDScreen>();  // any BankID delegate will do
    struct Recorder : bankIDValidationDelegate {
        // Left empty on purpose: the test compares which delegate the page was given and never
        // calls it.
        void bankIDValidationCompletedWithSuccess(bool, bool) override {}
    };
    auto recorder = std::make_shared<Recorder>();

    // Asks the back end for the page's address. Until the answer comes, the overlay is up and the
    // delegate holds the object that made the call; both must be let go afterwards.
    app->setupBankIDForMobile(true, presenter, 2, recorder);
    EXPECT_TRUE(overlayShown());
    ASSERT_NE(fakes->lastApplicationCalls(), nullptr);
    EXPECT_TRUE(app->holdsApplicationBO());

    // Error code 0 means success, so the address is used. The failure test below answers with an
    // empty address and 4011 instead.
    fakes->lastApplicationCalls()->answerBankId("https://bankid.example/page", 0);

    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(app->holdsApplicationBO());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    ASSERT_NE(nav, nullptr);
    // The page is wrapped in a navigation controller before it is presented, hence the look at the
    // first screen of its stack.
    auto* page = dynamic_cast<FakeBankIDScreen*>(nav->viewControllers().front().get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->bankIdUrl, "https://bankid.example/page");
    // The number passed as the third argument of setupBankIDForMobile must reach the page
    // unchanged.
    EXPECT_EQ(page->screenDetails, 2);
    // The page holds its delegate weakly, as lock() shows, so the caller has to keep the delegate
    // alive itself; here recorder does.
    EXPECT_EQ(page->delegate.lock(), recorder);
}

TEST_F(AppDelegateTest, BankIdPageFailureShowsTheErrorAndPresentsNothing) {
    auto presenter = std::make_shared<ui::ViewController>();
    setRoot(presenter);
    app->setupBankIDForMobile(false, presenter, 3, app);
    // A code other than 0 must lead to the error alert and no page, and the overlay still has to
    // come down.
    fakes->lastApplicationCalls()->answerBankId("", 4011);
    // The error table shows its text of the code in the app-wide alert.
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "ERROR_TEXT");
    EXPECT_EQ(alert->message(), "ERROR_CODE_4011");
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
    EXPECT_FALSE(overlayShown());
}

class BankIdResultTest : public AppDelegateTest, public ::testing::WithParamInterface<bool> {};

// Success stores 1, puts the phone back in use, calls Touch ID on the PIN screen and posts one
// notification. Failure stores 0 and does none of the rest.
TEST_P(BankIdResultTest, StoresStatusAndOnSuccessReactivates) {
    const bool success = GetParam();
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
    app->applicationFirstLaunchActivity();
    app->setIsPhoneDeactivated(true);
    // 7 is neither of the two expected results, so 0 after a failure proves that the status was
    // really written.
    Utils::setBankIDStatus(7);
    // Making the PIN screen may log entries of its own; the Touch ID count below must come from
    // the BankID result alone.
    log->clear();

    app->bankIDValidationCompletedWithSuccess(success, false);

    EXPECT_EQ(Utils::getBankIDStatus(), success ? 1 : 0);
    EXPECT_EQ(app->isPhoneDeactivated(), !success);
    EXPECT_EQ(log->count("pin.callTouchID"), success ? 1u : 0u);
    const auto names = posted();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BankID_Notification"), success ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Results, BankIdResultTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Success" : "Failure");
                         });

// ---------------------------------------------------------------- top screen

TEST_F(AppDelegateTest, TopViewControllerLooksIntoPresentedNavigationControllersOnly) {
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    EXPECT_EQ(app->topViewController(), base);

    auto first = std::make_shared<ui::ViewController>();
    auto second = std::make_shared<ui::ViewController>();
    auto nav = ui::NavigationController::withRoot(first);
    nav->pushViewController(second, false);
    base->presentViewController(nav, false);
    // The answer is the top of the presented navigation stack: neither the controller itself nor
    // its first screen.
    EXPECT_EQ(app->topViewController(), second);

    auto modal = std::make_shared<ui::ViewController>();
    second->presentViewController(modal, false);
    // The search goes on through screens presented by the screen it just found, so the path here
    // is base, nav, second, modal.
    EXPECT_EQ(app->topViewController(), modal);

    // A navigation controller subclass is a screen of its own.
    class OwnNavigation : public ui::NavigationController {};
    auto own = std::make_shared<OwnNavigation>();
    own->setViewControllers({std::make_shared<ui::ViewController>()});
    // The subclass has a child screen, so an answer that looked inside would be that child.
    // Getting the controller itself shows that plain navigation controllers alone are opened.
    modal->presentViewController(own, false);
    EXPECT_NE(dynamic_cast<OwnNavigation*>(app->topViewController().get()), nullptr);
}

TEST_F(AppDelegateTest, GlobalResignFirstResponderReachesNestedFields) {
    auto screen = std::make_shared<ui::ViewController>();
    setRoot(screen);
    auto container = std::make_shared<ui::View>(ui::Rect{{0, 0}, {320, 200}});
    auto field = std::make_shared<ui::TextField>(ui::Rect{{10, 10}, {200, 30}});
    // The field sits two levels below the screen's view; a search through direct subviews alone
    // would miss it.
    container->addSubview(field);
    screen->view()->addSubview(container);
    ASSERT_TRUE(field->becomeFirstResponder());
    AppDelegate::globalResignFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(AppDelegateTest, ClosingTheMessageOverlayFadesEmptiesAndDropsIt) {
    const struct {
        const char* name;
        // A pointer to the member function lets both ways of closing go through the same checks.
        void (AppDelegate::*close)();
    } cases[] = {{"cross button", &AppDelegate::crossButtonclick}, {"remove", &AppDelegate::removeMessageView}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto overlay = std::make_shared<ui::View>(ui::Rect{{0, 0}, {320, 100}});
        auto label = std::make_shared<ui::Label>(ui::Rect{{10, 10}, {300, 20}});
        auto button = std::make_shared<ui::Button>(ui::Rect{{280, 10}, {30, 30}});
        overlay->addSubview(label);
        overlay->addSubview(button);
        window->addSubview(overlay);
        app->setViewMessageView(overlay);

        ((*app).*c.close)();
        // The alpha reaches its end value at once while the fade still runs, so it can't be used
        // to tell when the overlay is gone. The subviews and the delegate's pointer are what
        // change at the end.
        EXPECT_DOUBLE_EQ(overlay->alpha(), 0.0);
        EXPECT_EQ(overlay->subviews().size(), 2u) << "emptied only when the fade ends";
        EXPECT_EQ(app->viewMessageView(), overlay);
        // Moves the test clock past the fade, after which its completion empties the overlay and
        // drops the pointer.
        platform::MainLoop::main().advance(0.3);
        EXPECT_TRUE(overlay->subviews().empty());
        EXPECT_EQ(label->superview(), nullptr);
        EXPECT_EQ(app->viewMessageView(), nullptr);
        // The delegate has let go of the overlay, but the test put it in the window and takes it
        // out before the next pass.
        overlay->removeFromSuperview();

        // Without an overlay nothing happens.
        ((*app).*c.close)();
        // Time is moved on here too, so a completion wrongly started without an overlay would
        // still show up in the test.
        platform::MainLoop::main().advance(0.3);
        EXPECT_EQ(app->viewMessageView(), nullptr);
    }
}

// ---------------------------------------------------------------- keyboard, reachability

struct KeyboardHeightCase {
    const char* name;
    double screenHeight;
    // For the first four heights this comes from the screen table. For 1024 points it is the
    // height of the first keyboard posted in the test.
    float expectedHeight;
};

void PrintTo(const KeyboardHeightCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeyboardHeightCase> keyboardHeightCases() {
    return {
        {"480 points", 480, 236}, {"568 points", 568, 236}, {"667 points", 667, 246},
        {"736 points", 736, 256}, {"1024 points", 1024, 216},
    };
}

class KeyboardHeightTest : public AppDelegateTest, public ::testing::WithParamInterface<KeyboardHeightCase> {};

// With 568 points the table gives 236, and the keyboards of 216 and 260 don't change it. With 1024
// points the table leaves 0, the first keyboard sets 216, and the second finds a value and leaves
// it.
TEST_P(KeyboardHeightTest, IsTakenOnlyWhenTheScreenTableLeftItZero) {
    const KeyboardHeightCase& c = GetParam();
    setScreenHeight(c.screenHeight);
    // Has to run after the screen height is set and before a keyboard is posted, because it fills
    // in the height that the keyboard handler then finds.
    manager->getFrameOfscreenSize(*ui::Application::shared());
    app->addKeyboardDidShowNotification();
    postKeyboard(ui::Rect{{0, 0}, {320, 216}});
    postKeyboard(ui::Rect{{0, 0}, {320, 260}});
    EXPECT_FLOAT_EQ(app->HeightOfkeyBoard(), c.expectedHeight);
    // Unlike the height above, the recorded size follows the latest keyboard, whatever the table
    // said.
    EXPECT_EQ(app->sizeKeyboard().height, 260);
}

INSTANTIATE_TEST_SUITE_P(Heights, KeyboardHeightTest, ::testing::ValuesIn(keyboardHeightCases()),
                         kesto::testing::ByCaseName{});

TEST_F(AppDelegateTest, KeyboardObserverCanBeRemovedAndReadded) {
    app->addKeyboardDidShowNotification();
    app->removeKeyboardDidShowNotification();
    postKeyboard(ui::Rect{{0, 0}, {320, 216}});
    // The size stays at 0 because the observer was removed before the keyboard was posted.
    EXPECT_EQ(app->sizeKeyboard().height, 0);
    app->addKeyboardDidShowNotification();
    app->addKeyboardDidShowNotification();  // once, not twice
    postKeyboard(ui::Rect{{0, 0}, {320, 216}});
    EXPECT_EQ(app->sizeKeyboard().height, 216);
    // The size alone would be 216 with two observers as well, so the number of observers is
    // checked directly.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(ui::kKeyboardDidShowNotification), 1u);
}

TEST_F(AppDelegateTest, ReachabilityStatusTable) {
    struct Case {
        bool before;
        int status;
        bool after;
    };
    // Statuses 1 and 2 switch the flag on and 0 switches it off. Values outside these leave it as
    // it was, which is why 3 is tried from both starting values.
    const Case cases[] = {{false, 1, true}, {false, 2, true}, {true, 0, false},
                          {true, 3, true},  {false, 3, false}, {true, -1, true}};
    for (const auto& c : cases) {
        app->setIsInterNetAvailbaleOrnot(c.before);
        app->updateInterfaceWithReachability(c.status);
        EXPECT_EQ(app->IsInterNetAvailbaleOrnot(), c.after) << c.status;
    }
}

TEST_F(AppDelegateTest, ReachabilityMonitorKeepsTheFlagCurrent) {
    auto provider = std::make_shared<platform::testing::FakeNetworkReachability>();
    provider->setFlags(2u);  // reachable
    // Must be in place before configureReachability, which asks the factory for its provider. The
    // lambda shares ownership, so the test can go on changing the same provider.
    Reachability::setProviderFactory([provider](const platform::ReachabilityTarget&) { return provider; });

    app->configureReachability();
    EXPECT_TRUE(app->IsInterNetAvailbaleOrnot());
    EXPECT_TRUE(provider->monitoring());

    provider->change(0u);
    // The change reaches the delegate through the main loop, so the flag is read after the loop
    // has run.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(app->IsInterNetAvailbaleOrnot());

    // Configuring again observes once, not twice.
    app->configureReachability();
    // A second observer would handle each change twice; the flag would look right all the same, so
    // the count is what shows it.
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(kReachabilityChangedNotification), 1u);
    provider->change(2u);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_TRUE(app->IsInterNetAvailbaleOrnot());
    // The factory is static and outlives this test, so the fake is taken out again for the tests
    // that follow.
    Reachability::setProviderFactory(nullptr);
}

// ---------------------------------------------------------------- what the back end asks of the delegate

TEST_F(AppDelegateTest, BackEndReachesTheDelegateForAlertsAndFlags) {
    auto services = AppDelegateServices::shared();
    // The back end knows just the AppDelegateServices interface; this checks that the object
    // behind it is the delegate itself.
    ASSERT_EQ(services, app);
    services->setIsOlderCertificate(true);
    EXPECT_TRUE(app->isOlderCertificate());

    // A missing title must become an empty one, and the cancel button plus the two named buttons
    // make three.
    services->showAlert(AppAlert{std::nullopt, "ERROR_CODE_1026", "CANCEL_BUTTON_TEXT",
                                 {"BANKID_MOBILE_SCREEN_TITLE", "BANKID_SCREEN_TITLE"}, 1026});
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), 1026);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->numberOfButtons(), 3);
    // The delegate handles the button by the alert's tag even though the alert was requested
    // through the interface.
    alert->clickButtonAtIndex(1);  // answered here: the BankID page is asked for on mobile
    EXPECT_TRUE(log->contains("bl.getBankIdUrl YES"));

    int dismissed = 0;
    services->showErrorAlert("ERROR_CODE_4011", true, [&] { ++dismissed; });
    auto error = app->sharedAlertView();
    EXPECT_EQ(error->title(), "ERROR_TEXT");
    EXPECT_EQ(error->message(), "ERROR_CODE_4011");
    // The callback belongs to the user's answer: showing the alert must not run it, and the button
    // must run it exactly once.
    EXPECT_EQ(dismissed, 0);
    error->clickButtonAtIndex(0);
    EXPECT_EQ(dismissed, 1);

    // Kept for the end, since after the reset the shared pointer is null and the interface can't
    // be reached.
    AppDelegate::resetForTests();
    EXPECT_EQ(AppDelegateServices::shared(), nullptr);
}

// ---------------------------------------------------------------- cover image, URLs

// The phone's type as the screen table named it.
class CoverImageTest : public AppDelegateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CoverImageTest, IsLaidOnceAndRemovedAgain) {
    const char* type = GetParam();
    // For "other" the fixture's own phone type is left in place, so both the special type and the
    // general path are covered.
    if (std::string(type) == "iPhone4s") app->setIPhoneType(std::string("iPhone4s"));
    app->showDefaultimage();
    // Called twice on purpose: the second call must find the cover already there and add none.
    app->showDefaultimage();
    int covers = 0;
    std::shared_ptr<ui::ImageView> cover;
    // Goes through all subviews and counts, because a look-up by tag answers one view and would
    // hide a second cover.
    for (const auto& v : window->subviews()) {
        if (v->tag() == AppDelegate::kCoverImageTag) {
            ++covers;
            cover = std::dynamic_pointer_cast<ui::ImageView>(v);
        }
    }
    EXPECT_EQ(covers, 1);
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->frame(), window->frame());
    // Switched off by hand, so that finding it on again shows that removing the cover enables
    // touches.
    window->setUserInteractionEnabled(false);
    app->removeSpalshImage();
    EXPECT_EQ(window->viewWithTag(AppDelegate::kCoverImageTag), nullptr);
    EXPECT_TRUE(window->userInteractionEnabled());
}

INSTANTIATE_TEST_SUITE_P(PhoneTypes, CoverImageTest, ::testing::Values("iPhone4s", "other"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return kesto::testing::caseName(info.param);
                         });

TEST_F(AppDelegateTest, UrlDuringLaunchIsPassedOnUnlessItIsTheLaunchUrl) {
    app->setIsFromApplicationLunch(true);
    app->openLaunchURL("merchant://pay?a=1", "com.shop");
    // The URL is handed on by a later turn of the main loop; without this the count would still be
    // 0.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("interApp.handleOpenUrl merchant://pay?a=1"), 1u);

    // The platform delivers the launch URL a second time: not handled twice.
    EXPECT_TRUE(app->openURL("merchant://pay?a=1", "com.shop"));
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("interApp.handleOpenUrl merchant://pay?a=1"), 1u);

    // A later request from a merchant app while the (offline) launch still waits
    // reaches the merchant flow, so the merchant app gets its answer.
    EXPECT_TRUE(app->openURL("merchant://pay?a=2", "com.other"));
    platform::MainLoop::main().runUntilIdle();
    // The calling app's identifier has to be set before the URL is handled, so the merchant flow
    // knows whom to answer.
    EXPECT_TRUE(log->inOrder({"inApp.setAppIdentifierString com.other", "interApp.handleOpenUrl merchant://pay?a=2"}));

    // After the launch the same URL as the launch one is a new request.
    app->setIsFromApplicationLunch(false);
    // With the launch flag off, the comparison with the launch URL no longer applies. The count
    // goes from 1 to 2: one from the launch and one from this call.
    app->openURL("merchant://pay?a=1", "com.shop");
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("interApp.handleOpenUrl merchant://pay?a=1"), 2u);
}

TEST_F(AppDelegateTest, CustomAlertIsTheSharedOneButtonAlert) {
    app->customAlert("T", "M", "B");
    auto alert = app->sharedAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->title(), "T");
    EXPECT_EQ(alert->message(), "M");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    // The single button is also the cancel button, so its index is 0.
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "B");
}

// ---------------------------------------------------------------- Touch ID MACs

TEST_F(AppDelegateTest, HmacOperationsTakeTheMessageFirstAndTheKeySecond) {
    // Published HMAC-SHA512 vector: key "Jefe", message "what do ya want for nothing?".
    const std::string macBase64 =
        "Fkt6e/z4GeLjlfvnO1bgo4e9ZCIugx/WECcM1+olBVSXWL91wFqZSm0DT2X48Ob9yuqxo01Ka0tjbgcKOLznNw==";
    const Bytes message = bytesOf("what do ya want for nothing?");
    const Bytes key = bytesOf("Jefe");
    const Bytes mac = app->doHmacSha512ToData(message, key);
    // SHA-512 gives 512 bits, which are 64 bytes. In base64 that is 88 characters, the last two
    // being padding.
    ASSERT_EQ(mac.size(), 64u);
    EXPECT_EQ(app->convertHMACToString(mac), macBase64);
    // The key can be given as bytes or as text; both forms must give the same MAC, as raw bytes
    // and as base64.
    EXPECT_EQ(app->doHmacSha512ToData(message, std::string("Jefe")), mac);
    EXPECT_EQ(app->doHmacSha512ToString(message, key), macBase64);
    EXPECT_EQ(app->doHmacSha512ToString(message, std::string("Jefe")), macBase64);
    // Swapping message and key gives another MAC.
    EXPECT_NE(app->doHmacSha512ToData(key, message), mac);
}

}  // namespace
}  // namespace kesto::testing
