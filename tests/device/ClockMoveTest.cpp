// A move of the phone's clock from rest to rest: a week at rest moves at
// once, the app's timers in it fire in order at their own moments, and the
// analytics library's threads do their work at theirs.
#include "sim/device/AppRun.h"

#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"
#include "WTDC/testing/AnalyticsInstall.h"
#include "WTDC/testing/AnalyticsThreads.h"

#include "platform/MainLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

using testing::AnalyticsInstall;

TEST(ClockMove, AWeekAtRestMovesAtOnceWithTheTimersInItAtTheirMoments) {
    // The sender waits for a resume: only the collection thread rests on the
    // clock, a second at a time from its start.
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_queue_paused_onstartup", true);
    AnalyticsInstall install(settings);
    platform::MainLoop::resetMain();
    auto& loop = platform::MainLoop::main();
    auto& clock = install.clock();
    const double start = clock.loopTime();
    auto manager = WTDCManager::sharedInstance();
    const auto atRest = [&] { ASSERT_TRUE(install.threadsAtRest()); };
    const auto nothingUnderWay = [] { return true; };
    moveClockFromRestToRest(loop, clock, 2, atRest, nothingUnderWay);
    const size_t storedBefore = install.storedEvents().size();

    struct Fired {
        double at;
        size_t stored;
        bool operator==(const Fired&) const = default;
    };
    std::vector<Fired> fired;
    const auto note = [&] { fired.push_back({clock.loopTime() - start, install.storedEvents().size() - storedBefore}); };
    const auto track = [&](const char* name) {
        note();
        WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), name));
    };
    std::vector<std::shared_ptr<platform::Timer>> timers;
    timers.push_back(loop.postAfter(3600.5 - 2, [&] { track("an hour on"); }));
    timers.push_back(loop.postAfter(50.25 - 2, [&] { track("a minute on"); }));
    timers.push_back(loop.postAfter(50.75 - 2, note));
    timers.push_back(loop.postAfter(51.5 - 2, note));
    timers.push_back(loop.postAfter(604790 - 2, note));

    const auto began = std::chrono::steady_clock::now();
    moveClockFromRestToRest(loop, clock, 7 * 24 * 3600 - 2, atRest, nothingUnderWay);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

    EXPECT_LT(took, 5) << "a week of a phone at rest";
    EXPECT_DOUBLE_EQ(clock.loopTime() - start, 7 * 24 * 3600);
    // Each event is stored at the collection thread's next second after it
    // was tracked, before the timer after that second fires.
    EXPECT_EQ(fired, (std::vector<Fired>{{50.25, 0}, {50.75, 0}, {51.5, 1}, {3600.5, 1}, {604790, 2}}));
    EXPECT_DOUBLE_EQ(testing::AnalyticsThreads::nextRestEnd(*manager).value_or(-1) - start, 7 * 24 * 3600 + 1)
        << "the collection thread keeps its beat";
}

}  // namespace
}  // namespace kesto::sim
