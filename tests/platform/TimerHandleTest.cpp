// A timer held through a handle stops when its holder lets go of it: the
// holder goes, resets the handle or gives it another timer. What each way of
// letting go leaves running is checked by advancing the loop past the timer's
// date.
#include "platform/MainLoop.h"

#include "platform/Clock.h"
#include "platform/Timer.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using platform::MainLoop;
using platform::TimerHandle;

namespace {

class TimerHandleTest : public ::testing::Test {
protected:
    void SetUp() override { MainLoop::resetMain(std::make_shared<platform::VirtualClock>()); }
    void TearDown() override {
        MainLoop::resetMain();
        platform::Clock::resetForTests();
    }
    MainLoop& loop() { return MainLoop::main(); }
};

// A screen's shape: it keeps its repeating timer in a handle. The callback
// counts every firing, whether or not the holder is still there.
struct Holder {
    int& fired;
    TimerHandle timer;
    explicit Holder(int& count) : fired(count) {}
    void start() {
        timer = MainLoop::main().scheduleTimer(1.0, true, [&count = fired] { ++count; });
    }
};

TEST_F(TimerHandleTest, AHolderThatGoesWhileItsTimerRunsIsNeverCalledBack) {
    int fired = 0;
    auto holder = std::make_shared<Holder>(fired);
    holder->start();
    loop().advance(1.0);
    ASSERT_EQ(fired, 1);
    const auto timer = holder->timer.get();
    holder.reset();
    loop().advance(5.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerHandleTest, EachWayOfLettingGoStopsTheTimerOrLeavesItAsSaid) {
    struct Case {
        const char* name;
        // The handle, and a second one that lives as long as the case.
        std::function<void(TimerHandle&, TimerHandle&)> letGo;
        bool firstFires;  // the handle's first timer still fires
        bool held;        // the handle holds a timer afterwards
    };
    const Case cases[] = {
        {"reset", [](TimerHandle& h, TimerHandle&) { h.reset(); }, false, false},
        {"stopped, still held", [](TimerHandle& h, TimerHandle&) { h.stop(); }, false, true},
        {"let run", [](TimerHandle& h, TimerHandle&) { h.letRun(); }, true, false},
        {"given another timer",
         [](TimerHandle& h, TimerHandle&) { h = MainLoop::main().postAfter(10.0, [] {}); }, false, true},
        {"moved into a handle that goes",
         [](TimerHandle& h, TimerHandle&) {
             TimerHandle gone = std::move(h);
             EXPECT_TRUE(gone.isValid()) << "a move carries the timer, it does not stop it";
         },
         false, false},
        {"moved into a handle that stays", [](TimerHandle& h, TimerHandle& kept) { kept = std::move(h); },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fired = 0;
        TimerHandle kept;
        TimerHandle handle = loop().postAfter(1.0, [&fired] { ++fired; });
        ASSERT_TRUE(handle.isValid());
        c.letGo(handle, kept);
        EXPECT_EQ(static_cast<bool>(handle), c.held);
        loop().advance(1.0);
        EXPECT_EQ(fired, c.firstFires ? 1 : 0);
    }
}

TEST_F(TimerHandleTest, ATimerThatStartsAnotherFromItsOwnCallbackKeepsTheNewOne) {
    // A one-shot that schedules its successor into the same handle (a count
    // down, a retry) must not stop the successor while it is being replaced.
    int fired = 0;
    TimerHandle handle;
    std::function<void()> tick = [&] {
        ++fired;
        if (fired < 3) handle = loop().postAfter(1.0, tick);
    };
    handle = loop().postAfter(1.0, tick);
    loop().advance(5.0);
    EXPECT_EQ(fired, 3);
}

}  // namespace
