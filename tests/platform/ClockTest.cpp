/*
 * Checks where the app's time and zone come from, and how threads can wait on a clock that a test
 * moves by hand. A VirtualClock keeps wall time, uptime and loop time, and advance moves them
 * together. A waiting thread enrols a callback and holds the returned token; each move calls the
 * callback, and dropping the token ends that. The test reads nextRestEnd to learn which moment to
 * move to next. The current clock, the injected zone and TZ are shared by the whole process, so
 * tests that change them put them back.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <ctime>
#include <filesystem>

using platform::Clock;
using platform::VirtualClock;

namespace {

// Restores TZ after a test changes it.
class ScopedTz {
public:
    ScopedTz() {
        // The value is copied because a later setenv may invalidate the pointer from getenv. When
        // TZ is not set, saved_ stays empty and the destructor unsets it again, which is not the
        // same as setting it to an empty string.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    ~ScopedTz() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        Clock::resetForTests();
    }

private:
    std::optional<std::string> saved_;
};

TEST(Clock, LocalTimeZoneComesFromInjectionThenTzThenTheSystemThenOslo) {
    ScopedTz restore;
    // What the machine itself names, for the cases where TZ names no zone.
    std::string systemZone = "Europe/Oslo";
    std::error_code ec;
    auto link = std::filesystem::read_symlink("/etc/localtime", ec).string();
    // The 9 is the length of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Oslo" gives
    // "Europe/Oslo". When the link cannot be read or has no such part, the default above stands.
    if (auto pos = link.rfind("zoneinfo/"); !ec && pos != std::string::npos) systemZone = link.substr(pos + 9);

    // A leading colon and a path up to the zoneinfo directory are stripped from TZ. A value that
    // names no zone is passed over in favour of the system's.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"America/New_York", "America/New_York"},
        {":Asia/Tokyo", "Asia/Tokyo"},
        {"/usr/share/zoneinfo/Europe/Stockholm", "Europe/Stockholm"},
        {"UTC", "UTC"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", systemZone},  // a rule, not a zone name
        {"", systemZone},
    };
    for (const auto& [tz, expected] : cases) {
        SCOPED_TRACE(tz);
        ::setenv("TZ", tz, 1);
        EXPECT_EQ(Clock::localTimeZoneId(), expected);
    }
    // An injected zone wins even over a TZ set after it; injecting nullopt lets TZ count again.
    Clock::setLocalTimeZoneId("Europe/Oslo");
    ::setenv("TZ", "Asia/Tokyo", 1);
    EXPECT_EQ(Clock::localTimeZoneId(), "Europe/Oslo");
    Clock::setLocalTimeZoneId(std::nullopt);
    EXPECT_EQ(Clock::localTimeZoneId(), "Asia/Tokyo");
}

TEST(Clock, VirtualClockMovesOnlyWhenTold) {
    // Wall time starts at 1000 and uptime at 50, while loop time starts at 0, so the step of 2.5
    // gives 1002.5, 52.5 and 2.5.
    auto clock = std::make_shared<VirtualClock>(1000.0, 50.0);
    Clock::setCurrent(clock);
    EXPECT_EQ(Clock::current(), clock);
    clock->advance(2.5);
    EXPECT_DOUBLE_EQ(clock->now(), 1002.5);
    EXPECT_DOUBLE_EQ(*clock->uptime(), 52.5);
    EXPECT_DOUBLE_EQ(clock->loopTime(), 2.5);

    clock->setNow(0.0);  // the user changes the date: uptime and loop time keep going
    clock->setUptime(7.0);
    EXPECT_DOUBLE_EQ(clock->now(), 0.0);
    EXPECT_DOUBLE_EQ(*clock->uptime(), 7.0);
    EXPECT_DOUBLE_EQ(clock->loopTime(), 2.5);

    clock->setUptimeAvailable(false);
    EXPECT_FALSE(clock->uptime().has_value());
    // Loop time must not run backwards, so a negative step throws.
    EXPECT_THROW(clock->advance(-1.0), std::invalid_argument);

    Clock::resetForTests();
    EXPECT_FALSE(Clock::current()->isVirtual());
}

TEST(Clock, SystemClockReadsTheMachine) {
    platform::SystemClock clock;
    const double wall = static_cast<double>(std::time(nullptr));
    // std::time gives whole seconds and some time passes between the two readings, hence the
    // tolerance.
    EXPECT_NEAR(clock.now(), wall, 2.0);
    auto up = clock.uptime();
    ASSERT_TRUE(up.has_value());
    EXPECT_GT(*up, 0.0);
    const double a = clock.loopTime();
    const double b = clock.loopTime();
    EXPECT_LE(a, b);
}

}  // namespace

namespace {

TEST(Clock, AThreadRestingOnTheVirtualClockWakesWhenTheClockReachesItsMoment) {
    VirtualClock clock;
    std::mutex mutex;
    std::condition_variable condition;
    EXPECT_FALSE(clock.nextRestEnd());
    std::atomic<bool> woke{false};
    // The test thread spins until nextRestEnd shows this rest. Moving the clock sooner could let
    // the thread read a later loop time, and its moment would no longer be 5.
    std::thread resting([&] {
        const double until = clock.loopTime() + 5;
        auto rest = clock.restUntil(until, [&] {
            // Taking the mutex before notifying keeps the wake from falling between the waiter's
            // check of the clock and its going to sleep, where it would be lost.
            std::lock_guard lock(mutex);
            condition.notify_all();
        });
        std::unique_lock lock(mutex);
        // The callback runs at every move, also the one to 4.5, so the wait has to check the time
        // again each time it is woken.
        condition.wait(lock, [&] { return clock.loopTime() >= until; });
        woke = true;
    });
    while (!clock.nextRestEnd()) std::this_thread::yield();
    EXPECT_EQ(*clock.nextRestEnd(), 5.0);
    clock.advance(4.5);
    EXPECT_FALSE(woke.load()) << "half a second before its moment it still rests";
    EXPECT_EQ(*clock.nextRestEnd(), 5.0);
    clock.advance(0.5);
    resting.join();
    EXPECT_TRUE(woke.load());
    EXPECT_FALSE(clock.nextRestEnd()) << "a rest that ended is not waited for";
}

TEST(Clock, ARestWhoseMomentMovesLaterIsWaitedForUntilItsLatestMoment) {
    VirtualClock clock;
    double moment = 3;
    int wakes = 0;
    // The moment is passed as a function and asked for anew at each nextRestEnd, so changing the
    // variable is enough to move the rest.
    auto rest = clock.restUntil([&] { return moment; }, [&] { ++wakes; });
    auto other = clock.restUntil(10, [] {});
    EXPECT_EQ(clock.nextRestEnd(), 3.0);
    moment = 12;
    EXPECT_EQ(clock.nextRestEnd(), 10.0) << "moved past the other rest, that one comes first";
    clock.advance(10);
    other.reset();
    EXPECT_EQ(clock.nextRestEnd(), 12.0);
    // The move to 10 woke this rest although its moment is now 12. The move to 12 makes it two
    // wakes, and after reset the last move adds none.
    EXPECT_EQ(wakes, 1);
    clock.advance(2);
    EXPECT_FALSE(clock.nextRestEnd()) << "its moment reached, it is waited for no more";
    rest.reset();
    clock.advance(1);
    EXPECT_EQ(wakes, 2);
}

TEST(Clock, ARestIsEnrolledThroughAnyClockAndOnlyAClockThatIsMovedTakesIt) {
    // A thread that knows only the app's clock enrols its rest the same way on
    // either: the virtual clock takes it and wakes it at each move; the
    // system clock, which moves by itself, takes none (the thread times its
    // own wait).
    struct Case {
        const char* clock;
        std::shared_ptr<Clock> made;
        bool taken;
    };
    const Case cases[] = {
        {"virtual", std::make_shared<VirtualClock>(), true},
        {"system", std::make_shared<platform::SystemClock>(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        Clock& clock = *c.made;
        int wakes = 0;
        const double until = clock.loopTime() + 4;
        auto rest = clock.restUntil([until] { return until; }, [&wakes] { ++wakes; });
        // A null token tells the caller that the clock will not wake it.
        EXPECT_EQ(rest != nullptr, c.taken);
        if (auto* moved = dynamic_cast<VirtualClock*>(&clock)) {
            EXPECT_EQ(moved->nextRestEnd(), until);
            moved->advance(1);
            EXPECT_EQ(wakes, 1);
            rest.reset();
            moved->advance(1);
        }
        EXPECT_EQ(wakes, c.taken ? 1 : 0);
    }
}

TEST(Clock, AWaitWithALimitOnTheVirtualClockIsWokenAtEachMoveButNamesNoMoment) {
    VirtualClock clock;
    int wakes = 0;
    auto limit = clock.wakeOnEachMove([&] { ++wakes; });
    EXPECT_FALSE(clock.nextRestEnd()) << "it waits for something else, not for the clock";
    auto rest = clock.restUntil(7, [] {});
    EXPECT_EQ(clock.nextRestEnd(), 7.0) << "only the rest names the moment the clock is moved to";
    clock.advance(1);
    clock.advance(2);
    // Wakes follow the number of moves, not the seconds: steps of 1 and 2 make two wakes.
    EXPECT_EQ(wakes, 2);
    limit.reset();
    clock.advance(1);
    EXPECT_EQ(wakes, 2) << "no wake once its token went";
}

}  // namespace
