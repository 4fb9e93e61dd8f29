// Her log-on and the idle-time logout held in one place: arming restarts the
// idle period, an expiry logs out once, the idle time is measured in single
// precision from the start of the period, and answers that end the session
// together make one forced logout until the next first screen.
#include "shell/SessionPresence.h"
#include "shell/ShellNotifications.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>

namespace kesto::testing {
namespace {

TEST(SessionPresenceTest, ArmingRestartsThePeriodAndOneExpiryFiresOnce) {
    SessionPresence presence;
    int restarts = 0;
    auto subscription = platform::NotificationCenter::defaultCenter().observe(
        kInactivityLogoutNotification, [&restarts](const platform::Notification&) { ++restarts; });

    EXPECT_FALSE(presence.idleLogoutFires()) << "nothing armed, nothing fires";
    presence.armIdleLogout();
    EXPECT_TRUE(presence.idleLogoutArmed());
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(presence.idleLogoutFires());
    EXPECT_FALSE(presence.idleLogoutArmed());
    EXPECT_FALSE(presence.idleLogoutFires()) << "one expiry logs out once";

    // Armed on going to the background: no restart, the time away counts.
    presence.setIdleLogoutArmed(true);
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(presence.idleLogoutFires());
}

TEST(SessionPresenceTest, IdleSecondsAreTakenInSinglePrecisionAndRecordTheCheck) {
    struct Case {
        std::string name;
        double since;
        double now;
        float idle;
    };
    const Case cases[] = {
        {"a minute after the last touch", 100.0, 160.0, 60.0f},
        {"no time passed", 42.5, 42.5, 0.0f},
        // 2^24 + 1 is not a single-precision number: the start rounds down.
        {"a long uptime rounds before the subtraction", 16777217.0, 16777218.0, 2.0f},
        {"a clock that went back", 300.0, 200.0, -100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionPresence presence;
        presence.setIdleSince(c.since);
        EXPECT_EQ(presence.idleSecondsAt(c.now), c.idle);
        EXPECT_EQ(presence.lastIdleCheck(), c.now);
        EXPECT_EQ(presence.idleSince(), c.since) << "the check leaves the period's start";
    }
}

TEST(SessionPresenceTest, ForcedLogoutsTogetherMakeOneUntilTheFirstScreen) {
    SessionPresence presence;
    presence.setLoggedOn(true);
    EXPECT_TRUE(presence.beginForcedLogout());
    EXPECT_FALSE(presence.beginForcedLogout()) << "a second answer joins the logout under way";
    EXPECT_TRUE(presence.loggedOn()) << "beginning a forced logout logs nobody off by itself";

    presence.loggedOff();
    EXPECT_FALSE(presence.loggedOn());
    EXPECT_TRUE(presence.beginForcedLogout()) << "after the first screen a new logout starts afresh";
}

}  // namespace
}  // namespace kesto::testing
