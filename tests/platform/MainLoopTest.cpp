/*
 * Checks the order, timing and thread rules of MainLoop. Most tests run on a VirtualClock: work is
 * scheduled at loop time 0, advance() moves the clock through each due date, and callbacks write
 * down what ran and when. The fixture puts a fresh main loop and clock in place before each test
 * and replaces the loop afterwards, so no schedule carries over. Ordering rules sit in a table of
 * cases run by one parameterized test, with a randomized test comparing many timers against a
 * computed list. The thread tests block a worker on the loop, and the last test runs on the system
 * clock, where sleeping and waking take real time.
 */
#include "platform/MainLoop.h"

#include "platform/Clock.h"
#include "platform/SystemClock.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include "tests/support/CaseNames.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::MainLoop;
using platform::Timer;
using platform::VirtualClock;

namespace {

// Gives each test its own main loop at loop time 0. SetUp runs on the test's thread, which the
// tests then treat as the loop thread.
class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<VirtualClock>();
        // The loop and the fixture share this one clock object, so a test can read the time
        // directly while loop().advance() moves it.
        MainLoop::resetMain(clock);
    }
    void TearDown() override {
        // Callbacks often capture locals of the test body by reference. Replacing the loop here
        // keeps a timer that is still pending from firing in a later test, when those locals are
        // gone.
        MainLoop::resetMain();
        platform::Clock::resetForTests();
    }
    // Looked up on each call, since resetMain() puts another loop in place and a kept reference
    // would go on naming the old one.
    MainLoop& loop() { return MainLoop::main(); }

    std::shared_ptr<VirtualClock> clock;
};

// "name@t": what fired and at which loop time (milliseconds, to stay exact).
std::string at(const std::string& name, double loopTime) {
    // Rounds to whole milliseconds, so 1.25 s gives "A@1250" and anything under half a millisecond
    // gives "@0". A text too long for the buffer is cut, not written past its end.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s@%.0f", name.c_str(), loopTime * 1000.0);
    return buf;
}

// One row of the ordering table: what to schedule, how far to advance, and the complete log that
// must result.
struct OrderCase {
    const char* name;
    // Schedules work on the loop; callbacks append to the log.
    std::function<void(MainLoop&, std::vector<std::string>&, std::map<std::string, std::shared_ptr<Timer>>&)> setup;
    // In seconds. As the loop starts at 0, this is also the loop time expected at the end.
    double advanceBy;
    std::vector<std::string> expected;
};

using Log = std::vector<std::string>;
using Timers = std::map<std::string, std::shared_ptr<Timer>>;

// The loop time is read when the callback runs, not when it is made, so the log shows the real
// firing time. The loop and log are held by reference and must outlive the callback; the name is
// copied.
auto record(MainLoop& l, Log& log, std::string name) {
    return [&l, &log, name] { log.push_back(at(name, l.clock()->loopTime())); };
}

const std::vector<OrderCase> kOrderCases = {
    {"equal fire dates fire in scheduling order",
     [](MainLoop& l, Log& log, Timers&) {
         // B is scheduled second but is due first. A, C and D tie at 1.0 and keep the order of
         // these calls, which shows that postAfter() and scheduleTimer() share one ordering.
         l.scheduleTimer(1.0, false, record(l, log, "A"));
         l.scheduleTimer(0.5, false, record(l, log, "B"));
         l.scheduleTimer(1.0, false, record(l, log, "C"));
         l.postAfter(1.0, record(l, log, "D"));
     },
     2.0,
     {"B@500", "A@1000", "C@1000", "D@1000"}},
    {"a timer invalidated inside an earlier callback at the same time does not fire",
     [](MainLoop& l, Log& log, Timers& t) {
         // The callback finds B through the map when it fires, because B does not exist yet at
         // this point. A has to be scheduled first: that is what puts it ahead of B in the tie.
         l.scheduleTimer(1.0, false, [&l, &log, &t] {
             log.push_back(at("A", l.clock()->loopTime()));
             t["B"]->invalidate();
         });
         t["B"] = l.scheduleTimer(1.0, false, record(l, log, "B"));
         l.scheduleTimer(1.0, false, record(l, log, "C"));
     },
     2.0,
     {"A@1000", "C@1000"}},
    {"a later timer invalidated by an earlier one never fires",
     [](MainLoop& l, Log& log, Timers& t) {
         // Without the stop, R would go on at 4, 6, 8 and 10 s. Only its firing at 2 s comes
         // before the invalidation at 3 s.
         t["R"] = l.scheduleTimer(2.0, true, record(l, log, "R"));
         l.scheduleTimer(3.0, false, [&l, &log, &t] {
             log.push_back(at("stop", l.clock()->loopTime()));
             t["R"]->invalidate();
         });
     },
     10.0,
     {"R@2000", "stop@3000"}},
    {"a post from a callback runs before the next timer",
     [](MainLoop& l, Log& log, Timers&) {
         // A and B are both due at 1.0. Everything A posts, even a post made by a post, is drained
         // before the loop goes on to B.
         l.scheduleTimer(1.0, false, [&l, &log] {
             log.push_back(at("A", l.clock()->loopTime()));
             l.post([&l, &log] {
                 log.push_back(at("A-post", l.clock()->loopTime()));
                 l.post([&l, &log] { log.push_back(at("A-post-post", l.clock()->loopTime())); });
             });
         });
         l.scheduleTimer(1.0, false, record(l, log, "B"));
     },
     1.0,
     {"A@1000", "A-post@1000", "A-post-post@1000", "B@1000"}},
    {"posted work runs before any timer, even one of interval 0",
     [](MainLoop& l, Log& log, Timers&) {
         // Scheduled before the post and still run after it. The advance of 1 ms is enough to
         // reach the timer, and its date rounds to 0 ms in the log.
         l.scheduleTimer(0.0, false, record(l, log, "zero"));
         l.post(record(l, log, "posted"));
     },
     0.001,
     {"posted@0", "zero@0"}},
    {"a repeating timer fires once per period",
     [](MainLoop& l, Log& log, Timers&) { l.scheduleTimer(1.0, true, record(l, log, "R")); },
     3.5,
     {"R@1000", "R@2000", "R@3000"}},
    {"a repeating timer keeps its place against a later one-shot at the same time",
     [](MainLoop& l, Log& log, Timers&) {
         // R gets its second date, 2.0, only after firing at 1.0, when S is already waiting for
         // 2.0. R still goes first, because its place comes from when it was scheduled, not from
         // when it was last dated.
         l.scheduleTimer(1.0, true, record(l, log, "R"));
         l.scheduleTimer(2.0, false, record(l, log, "S"));
     },
     2.0,
     {"R@1000", "R@2000", "S@2000"}},
    {"a repeating timer that invalidates itself stops",
     [](MainLoop& l, Log& log, Timers&) {
         // Shared ownership keeps the counter alive after setup returns, and copies of the
         // callback go on counting together.
         auto count = std::make_shared<int>(0);
         l.scheduleTimer(0.5, true, [&l, &log, count](Timer& self) {
             log.push_back(at("R", l.clock()->loopTime()));
             // The second firing, at 1.0 s, is the last: the eight further dates up to 5.0 s leave
             // no entry.
             if (++*count == 2) self.invalidate();
         });
     },
     5.0,
     {"R@500", "R@1000"}},
    {"a timer scheduled from a callback fires in the same advance at its own time",
     [](MainLoop& l, Log& log, Timers&) {
         // The delay counts from the loop time inside the callback: 1.0 + 0.25 = 1.25, which falls
         // before B at 1.5. So advance() has to look for the next date again after each callback
         // instead of working from a list made at the start.
         l.scheduleTimer(1.0, false, [&l, &log] {
             log.push_back(at("A", l.clock()->loopTime()));
             l.postAfter(0.25, [&l, &log] { log.push_back(at("A-later", l.clock()->loopTime())); });
         });
         l.scheduleTimer(1.5, false, record(l, log, "B"));
     },
     2.0,
     {"A@1000", "A-later@1250", "B@1500"}},
    {"a callback that drains the loop itself is not fired again from inside",
     [](MainLoop& l, Log& log, Timers&) {
         // While A's callback drains the loop, A's own date has been reached and A is still valid.
         // The log must hold A only once all the same.
         l.scheduleTimer(1.0, false, [&l, &log] {
             log.push_back(at("A", l.clock()->loopTime()));
             l.post([&l, &log] { log.push_back(at("A-post", l.clock()->loopTime())); });
             l.runUntilIdle();
         });
         l.scheduleTimer(1.0, false, record(l, log, "B"));
     },
     2.0,
     {"A@1000", "A-post@1000", "B@1000"}},
    {"a repeating timer that moves time inside its callback is not re-entered",
     [](MainLoop& l, Log& log, Timers&) {
         auto count = std::make_shared<int>(0);
         // The first firing moves time from 1.0 to 2.5 and so passes R's date at 2.0. That firing
         // waits until the callback has returned and is logged at 2500; the next comes at 3000, on
         // the original one-second grid. The outer advance still ends at 3.0, not 1.5 s later.
         l.scheduleTimer(1.0, true, [&l, &log, count] {
             log.push_back(at("R", l.clock()->loopTime()));
             if (++*count == 1) l.advance(1.5);
         });
     },
     3.0,
     {"R@1000", "R@2500", "R@3000"}},
    {"a timer with no callback is used up like any other",
     [](MainLoop& l, Log& log, Timers&) {
         l.scheduleTimer(1.0, false, Timer::Callback{});
         // Passes four dates by 2.0 s without a log entry, and must not hold up B.
         l.scheduleTimer(0.5, true, Timer::Callback{});
         l.scheduleTimer(2.0, false, record(l, log, "B"));
     },
     2.0,
     {"B@2000"}},
    {"nothing past the end of the advance fires",
     [](MainLoop& l, Log& log, Timers&) {
         // The end of an advance is included: a date of exactly 1.0 fires, one of 1.001 stays
         // pending.
         l.scheduleTimer(1.0, false, record(l, log, "A"));
         l.scheduleTimer(1.001, false, record(l, log, "late"));
     },
     1.0,
     {"A@1000"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase. Without it a failure would print the bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class MainLoopOrderTest : public MainLoopTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MainLoopOrderTest, FiresDueWorkInTheRightOrder) {
    const OrderCase& c = GetParam();
    Log log;
    Timers timers;
    // Callbacks keep references to log and timers, and some cases leave timers pending, so the
    // loop must not be advanced once this body has ended.
    c.setup(loop(), log, timers);
    loop().advance(c.advanceBy);
    EXPECT_EQ(log, c.expected);
    // The clock lands on the end of the advance even when the last timer fired earlier.
    EXPECT_DOUBLE_EQ(clock->loopTime(), c.advanceBy);
    timers.clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, MainLoopOrderTest, ::testing::ValuesIn(kOrderCases),
                         kesto::testing::ByCaseName{});

TEST_F(MainLoopTest, TimerStateAndClockSeenByCallbacks) {
    // The wall clock and uptime need not start at zero, so later checks compare differences from
    // these readings.
    const double wallStart = clock->now();
    const double uptimeStart = *clock->uptime();
    bool validInside = false;
    double wallInside = 0, uptimeInside = 0;
    // The callback sees the time of its own date: 2 s after the start, although the enclosing
    // advance goes on to 5 s.
    auto oneShot = loop().scheduleTimer(2.0, false, [&](Timer& t) {
        validInside = t.isValid();
        wallInside = clock->now();
        uptimeInside = *clock->uptime();
    });
    EXPECT_TRUE(oneShot->isValid());
    EXPECT_DOUBLE_EQ(oneShot->fireDate(), 2.0);
    EXPECT_DOUBLE_EQ(oneShot->timeInterval(), 2.0);
    EXPECT_EQ(loop().activeTimerCount(), 1u);

    EXPECT_EQ(loop().runUntilIdle(), 0u);  // not due: time does not move by itself
    EXPECT_EQ(loop().advance(5.0), 1u);
    EXPECT_TRUE(validInside);  // a one-shot timer is still valid while it fires
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_DOUBLE_EQ(wallInside, wallStart + 2.0);
    EXPECT_DOUBLE_EQ(uptimeInside, uptimeStart + 2.0);
    EXPECT_DOUBLE_EQ(clock->now(), wallStart + 5.0);
    EXPECT_EQ(loop().activeTimerCount(), 0u);

    // A negative interval is raised to minimumInterval, so a repeating timer moves forward in time
    // with each firing.
    auto repeating = loop().scheduleTimer(-3.0, true, [] {});
    EXPECT_DOUBLE_EQ(repeating->timeInterval(), MainLoop::minimumInterval);
    // Three and a half intervals cover three firings, which leaves the fourth date as the next
    // one. Adding the small interval repeatedly may round, hence the tolerance in the check.
    loop().advance(MainLoop::minimumInterval * 3.5);
    EXPECT_TRUE(repeating->isValid());
    EXPECT_NEAR(repeating->fireDate(), 5.0 + MainLoop::minimumInterval * 4, 1e-9);
    repeating->invalidate();
    EXPECT_FALSE(loop().nextFireDate().has_value());
}

TEST_F(MainLoopTest, TheLoopKeepsATimerAliveUntilItFiresOrIsInvalidated) {
    int fired = 0;
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    // From here the loop holds the only reference to the timer, and after owner.reset() the
    // callback holds the only reference to the int. The weak pointer therefore tells when the
    // callback is destroyed.
    loop().scheduleTimer(1.0, false, [&fired, owner] { fired += *owner; });  // result dropped
    owner.reset();
    EXPECT_FALSE(watch.expired());
    loop().advance(1.0);
    EXPECT_EQ(fired, 7);
    loop().runUntilIdle();
    EXPECT_TRUE(watch.expired());  // a fired one-shot lets go of what it captured

    auto held = std::make_shared<int>(1);
    watch = held;
    auto timer = loop().scheduleTimer(1.0, true, [held] {});
    held.reset();
    timer->invalidate();
    loop().runUntilIdle();
    EXPECT_TRUE(watch.expired());  // invalidated: released even while the caller holds the timer
}

TEST_F(MainLoopTest, ManyTimersOfFewIntervalsFireInDateThenSchedulingOrder) {
    // Timers of a few intervals, one-shot and repeating, made at many loop
    // times, some invalidated along the way: every firing must come in fire
    // date order, equal dates in scheduling order (a repeating timer keeping
    // its first place), and each timer must fire exactly at its dates up to
    // its invalidation. Dates are multiples of 1/8 s, so many coincide and
    // the sums are exact.
    struct Made {
        // What the test knows of one timer, enough to work out its firings without asking the
        // loop. Its index in the vector is its place in scheduling order.
        double created, interval;
        bool repeats;
        // Stands for never invalidated. The test cannot reach it: 40 steps of at most 0.625 s end
        // by 25 s.
        double invalidatedAt = 1e9;
        std::shared_ptr<Timer> timer;
    };
    std::vector<Made> made;
    std::vector<std::pair<double, size_t>> fired;  // (loop time, index made)
    // The fixed seed and the plain remainders below give the same run on each platform, since the
    // standard defines the output of mt19937 but not that of its distributions.
    std::mt19937 rng(20260101);
    const double intervals[] = {0.25, 0.5, 0.75, 1.0, 1.5};
    for (int step = 0; step < 40; ++step) {
        for (int k = 0, count = static_cast<int>(rng() % 12); k < count; ++k) {
            const size_t id = made.size();
            // A braced list is evaluated from left to right, so the interval is drawn before the
            // repeat flag. Parentheses would leave that order open.
            Made m{clock->loopTime(), intervals[rng() % 5], rng() % 4 == 0, 1e9, nullptr};
            m.timer = loop().scheduleTimer(m.interval, m.repeats,
                                           [this, &fired, id] { fired.emplace_back(clock->loopTime(), id); });
            made.push_back(std::move(m));
        }
        if (!made.empty() && rng() % 3 == 0) {
            Made& victim = made[rng() % made.size()];
            // A one-shot that has already fired is no longer valid and keeps 1e9, so its past
            // firing stays in the expected list.
            if (victim.timer->isValid()) {
                victim.timer->invalidate();
                victim.invalidatedAt = clock->loopTime();
            }
        }
        // May be an advance of 0, in which case the next step schedules more timers at the same
        // loop time.
        loop().advance(0.125 * static_cast<double>(rng() % 6));
    }
    const double end = clock->loopTime();

    std::vector<std::pair<double, size_t>> expected;
    for (size_t id = 0; id < made.size(); ++id) {
        const Made& m = made[id];
        // A firing exactly at the invalidation time counts, because the advance that reached that
        // time had already run it. For example, a repeating 0.5 s timer made at 0 and invalidated
        // at 1.0 fires at 0.5 and 1.0.
        const double last = std::min(end, m.invalidatedAt);
        for (double at = m.created + m.interval; at <= last; at += m.interval) {
            expected.emplace_back(at, id);
            if (!m.repeats) break;
        }
    }
    // Pairs compare by time and then by index, which is the very order the loop promises.
    std::sort(expected.begin(), expected.end());
    // Keeps the comparison from passing on a nearly empty run if the numbers above are changed.
    ASSERT_GT(expected.size(), 200u);
    EXPECT_EQ(fired, expected);
}

TEST_F(MainLoopTest, TimersWithoutWorkStillFireAndAreUsedUp) {
    auto emptyTask = loop().postAfter(1.0, nullptr);
    auto emptyCallback = loop().scheduleTimer(1.0, false, Timer::Callback{});
    auto emptyRepeating = loop().scheduleTimer(1.0, true, MainLoop::Task{});
    // The empty tasks count as callbacks run (twice for the repeating one in
    // two seconds); the timer made without a callback runs nothing.
    EXPECT_EQ(loop().advance(2.0), 3u);
    EXPECT_FALSE(emptyTask->isValid());
    EXPECT_FALSE(emptyCallback->isValid());
    EXPECT_TRUE(emptyRepeating->isValid());
    EXPECT_DOUBLE_EQ(emptyRepeating->fireDate(), 3.0);
    EXPECT_EQ(loop().activeTimerCount(), 1u);
}

TEST_F(MainLoopTest, AdvanceNeedsAVirtualClock) {
    MainLoop real(std::make_shared<platform::SystemClock>());
    EXPECT_THROW(real.advance(1.0), std::logic_error);
    // std::invalid_argument derives from std::logic_error, so this check is the narrower of the
    // two.
    EXPECT_THROW(loop().advance(-1.0), std::invalid_argument);
}

TEST_F(MainLoopTest, BlockingHopFromAnotherThreadRunsOnTheLoopThread) {
    std::thread::id ranOn;
    // A plain bool is enough: both the posted task that sets it and the predicate that reads it
    // run on the loop thread.
    bool returned = false;  // set on the loop thread, after the hop came back
    bool hopAnswer = false;
    int value = 0;
    std::thread worker([&] {
        hopAnswer = loop().invokeAndWait([&] {
            ranOn = std::this_thread::get_id();
            EXPECT_TRUE(MainLoop::isMainThread());
            value = 42;
        });
        // The hop returns only after the task ran on the loop thread.
        EXPECT_EQ(value, 42);
        loop().postFromAnyThread([&] { returned = true; });
    });
    // The loop has to run before the join. The worker is blocked until its task has run here, so
    // joining first would leave both threads waiting for each other.
    EXPECT_TRUE(loop().runUntil([&] { return returned; }, 10.0));
    worker.join();
    EXPECT_TRUE(hopAnswer);
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    // On the loop thread the hop runs inline.
    int inlineRuns = 0;
    // Queuing the task and waiting for it on this thread would never end, as nobody else drains
    // the loop.
    EXPECT_TRUE(loop().invokeAndWait([&] { ++inlineRuns; }));
    EXPECT_EQ(inlineRuns, 1);
    EXPECT_EQ(loop().pendingTaskCount(), 0u);
}

TEST_F(MainLoopTest, BlockingHopIsReleasedWhenTheLoopIsReplaced) {
    // Shared ownership keeps the old loop alive after the reset, for the worker blocked in it and
    // for the checks below.
    auto old = MainLoop::mainShared();
    std::atomic<bool> ran{false};
    // Starts at -1 to tell "no answer yet" from a refused hop, which gives 0.
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = old->invokeAndWait([&] { ran = true; }) ? 1 : 0; });
    while (old->pendingTaskCount() == 0) std::this_thread::yield();
    // By now the worker's task is in the queue, and nothing has drained it. The reset has to wake
    // the worker with a false answer and drop the task, or the join would hang.
    MainLoop::resetMain(clock);
    worker.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(ran.load());
    EXPECT_FALSE(old->invokeAndWait([] {}));  // a replaced loop takes no more work
    old->post([&] { ran = true; });
    EXPECT_EQ(old->runUntilIdle(), 0u);
}

TEST_F(MainLoopTest, IsMainThreadOnlyOnTheLoopThread) {
    EXPECT_TRUE(MainLoop::isMainThread());
    bool onWorker = true;
    std::thread([&] { onWorker = MainLoop::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

// Uses a loop of its own on the system clock. Lower time limits are exact, since a timer must not
// fire early; upper ones are generous, so that a busy machine does not fail the test.
TEST(MainLoopRealTime, SleepsUntilTheNextTimerAndWakesForCrossThreadPosts) {
    MainLoop loop(std::make_shared<platform::SystemClock>());
    using Steady = std::chrono::steady_clock;

    bool fired = false;
    auto start = Steady::now();
    loop.postAfter(0.05, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5.0));
    EXPECT_GE(Steady::now() - start, std::chrono::milliseconds(50));

    // A far timer must not keep the loop asleep when another thread posts.
    auto far = loop.postAfter(30.0, [] {});
    std::atomic<bool> got{false};
    start = Steady::now();
    std::thread poster([&] {
        // Gives the loop time to fall asleep, so that the post has to wake it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.postFromAnyThread([&] { got = true; });
    });
    EXPECT_TRUE(loop.runUntil([&] { return got.load(); }, 10.0));
    poster.join();
    // Well below both the 30 s timer and the 10 s deadline, so passing means that the post itself
    // woke the loop.
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(5));
    far->invalidate();

    // stop() from another thread ends run().
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.stop();
    });
    start = Steady::now();
    // The far timer is invalidated by now and nothing else is scheduled, so run() can only wait
    // for stop().
    loop.run();
    stopper.join();
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(5));

    // Without the predicate coming true, runUntil gives up at its deadline.
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.02));
    // Also when the check posts work each time it is asked, as a look that
    // scrolls a list does: the waiting tasks do not keep it past the deadline.
    start = Steady::now();
    EXPECT_FALSE(loop.runUntil(
        [&loop] {
            // Leaves a new task waiting after each check, so a loop that looked at its deadline
            // only when idle would not return.
            loop.post([] {});
            return false;
        },
        0.05));
    EXPECT_LT(Steady::now() - start, std::chrono::seconds(5));
}

}  // namespace
