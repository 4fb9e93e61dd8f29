// The idle-time logout: InActivityLogout sees every touch, restarts its one-shot
// timer when a touch begins, and logs out when the timer fires while armed.
#include <ostream>

#include "LaunchFixture.h"
#include "tests/support/CaseNames.h"

#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/widgets/AlertView.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

class RecordingAlertDelegate : public ui::AlertViewDelegate {
public:
    explicit RecordingAlertDelegate(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void didDismissWithButtonIndex(ui::AlertView&, int) override { log_->add("alert.dismissed"); }

private:
    std::shared_ptr<CallLog> log_;
};

class IdleLogoutTest : public LaunchFixture {
protected:
    // A launched app whose session chain completed, with a logged-in user whose
    // idle logout is armed (as the home screen does), period one minute.
    void startLoggedIn() {
        launch();
        fakes->sessionChain->complete();
        app->removeDefaultProcessingImage();
        app->applicationFirstLaunchActivity();
        environment->runUntilIdle();
        logIn(1);
        app->setIsActivitTimeOut(true);
        log->clear();
    }
    bool loggedOut() const { return !app->isUserLogin() && log->contains("profile.reset"); }
};

struct TouchCase {
    const char* name;
    ui::TouchPhase phase;
    bool restarts;
};

const TouchCase kOnlyATouchThatBeginsCases[] = {
    {"began", ui::TouchPhase::Began, true},
    {"moved (a long scroll)", ui::TouchPhase::Moved, false},
    {"stationary", ui::TouchPhase::Stationary, false},
    {"ended", ui::TouchPhase::Ended, false},
    {"cancelled", ui::TouchPhase::Cancelled, false},
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class OnlyATouchThatBeginsTest : public IdleLogoutTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(OnlyATouchThatBeginsTest, RestartsThePeriod) {
    const TouchCase& c = GetParam();
    startLoggedIn();
    touch(ui::TouchPhase::Began);
    const double firstStart = ShellServices::shared().sessionPresence->idleSince();
    EXPECT_DOUBLE_EQ(firstStart, bridge::systemUpTime());

    environment->advance(40);
    touch(c.phase);
    EXPECT_DOUBLE_EQ(ShellServices::shared().sessionPresence->idleSince(), c.restarts ? firstStart + 40 : firstStart);

    environment->advance(21);  // 61 s after the first touch
    EXPECT_EQ(loggedOut(), !c.restarts);
    if (c.restarts) {
        environment->advance(39);  // 60 s after the last touch that began
        EXPECT_TRUE(loggedOut());
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, OnlyATouchThatBeginsTest, ::testing::ValuesIn(kOnlyATouchThatBeginsCases), kesto::testing::ByCaseName{});

TEST_F(IdleLogoutTest, ExpiryClosesPopUpsThenLogsOutOnce) {
    startLoggedIn();
    touch(ui::TouchPhase::Began);
    auto alertDelegate = std::make_shared<RecordingAlertDelegate>(log);
    auto made = AlertView::make(std::string("t"), std::string("m"), std::string("OK"), {});
    made->showWithDelegate(alertDelegate);
    const auto alert = made->activeAlert();

    environment->advance(60);

    EXPECT_FALSE(alert->isVisible());
    EXPECT_FALSE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    EXPECT_FALSE(app->isUserLogin());
    EXPECT_TRUE(log->inOrder({"alert.dismissed", "profile.reset"}));
    const auto names = posted();
    EXPECT_NE(std::find(names.begin(), names.end(), "hidekeyBoardValue"), names.end());
    // The common logout chose the first screen again.
    EXPECT_NE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen()), nullptr);

    // One expiry logs out once: the timer is spent and nothing else is armed.
    log->clear();
    environment->advance(600);
    EXPECT_FALSE(log->contains("profile.reset"));
}

TEST_F(IdleLogoutTest, ExpiryWhileNotArmedLeavesTheUserAndWaitsForATouch) {
    startLoggedIn();
    app->setIsActivitTimeOut(false);
    touch(ui::TouchPhase::Began);

    environment->advance(60);
    EXPECT_TRUE(app->isUserLogin());
    EXPECT_FALSE(log->contains("profile.reset"));
    ASSERT_NE(application->idleTimer(), nullptr);
    EXPECT_FALSE(application->idleTimer()->isValid());

    // A touch that does not begin starts nothing; one that begins does.
    touch(ui::TouchPhase::Ended);
    EXPECT_FALSE(application->idleTimer()->isValid());
    touch(ui::TouchPhase::Began);
    EXPECT_TRUE(application->idleTimer()->isValid());
}

TEST_F(IdleLogoutTest, BeforeTheConfigurationThePeriodIsZero) {
    launch();
    ASSERT_EQ(Utils::getInActivityTimeoutPeriod(), 0);
    touch(ui::TouchPhase::Began);
    ASSERT_TRUE(application->idleTimer()->isValid());
    environment->advance(0.01);
    // Fired almost at once; not armed, so nothing happened.
    EXPECT_FALSE(application->idleTimer()->isValid());
    EXPECT_FALSE(log->contains("profile.reset"));
}

TEST_F(IdleLogoutTest, NotificationsRestartAndStopTheTimer) {
    startLoggedIn();
    EXPECT_FALSE(application->hasNotification());
    for (int i = 0; i < 3; ++i) touch(ui::TouchPhase::Began);
    EXPECT_TRUE(application->hasNotification());
    auto& center = platform::NotificationCenter::defaultCenter();
    EXPECT_EQ(center.observerCount("Inactivity Logout"), 1u);
    EXPECT_EQ(center.observerCount("Stop Inactivity Timer"), 1u);

    environment->advance(30);
    post("Inactivity Logout");
    EXPECT_DOUBLE_EQ(ShellServices::shared().sessionPresence->idleSince(), bridge::systemUpTime());
    environment->advance(59);
    EXPECT_TRUE(app->isUserLogin());

    // Stopped: the timer is kept, so the next event that is no began touch does
    // not start it again.
    post("Stop Inactivity Timer");
    auto stopped = application->idleTimer();
    EXPECT_FALSE(stopped->isValid());
    touch(ui::TouchPhase::Moved);
    EXPECT_EQ(application->idleTimer(), stopped);
    environment->advance(600);
    EXPECT_TRUE(app->isUserLogin());
}

struct AwayCase {
    const char* name;
    double secondsAway;
    bool loggedOutOnReturn;
};

const AwayCase kTimeInTheBackgroundCases[] = {
    {"away past the period", 120, true},
    {"away within the period", 30, false},
};

void PrintTo(const AwayCase& c, std::ostream* out) { *out << c.name; }

class TimeInTheBackgroundTest : public IdleLogoutTest, public ::testing::WithParamInterface<AwayCase> {};

TEST_P(TimeInTheBackgroundTest, IsJudgedOnReturn) {
    const AwayCase& c = GetParam();
    startLoggedIn();
    touch(ui::TouchPhase::Began);
    environment->advance(10);

    driver->enterBackground();
    // The timer stops in the background; nothing logs out while away.
    EXPECT_FALSE(application->idleTimer()->isValid());
    EXPECT_TRUE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    environment->advance(c.secondsAway);
    EXPECT_TRUE(app->isUserLogin());

    driver->enterForeground();
    environment->runUntilIdle();
    EXPECT_EQ(loggedOut(), c.loggedOutOnReturn);
    if (!c.loggedOutOnReturn) {
        // The return check restarted the period from now.
        EXPECT_TRUE(application->idleTimer()->isValid());
        EXPECT_DOUBLE_EQ(ShellServices::shared().sessionPresence->idleSince(), bridge::systemUpTime());
        environment->advance(60);
        EXPECT_TRUE(loggedOut());
    }
}

INSTANTIATE_TEST_SUITE_P(Absences, TimeInTheBackgroundTest, ::testing::ValuesIn(kTimeInTheBackgroundCases), kesto::testing::ByCaseName{});

}  // namespace
}  // namespace kesto::testing
