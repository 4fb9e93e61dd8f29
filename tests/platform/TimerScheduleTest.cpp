#include "platform/TimerSchedule.h"

#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using platform::MainLoop;
using platform::TimerSchedule;

namespace {

using Key = std::pair<double, uint64_t>;  // fire date, scheduling order

Key keyOf(const TimerSchedule::Entry& entry) { return {entry.fireDate, entry.sequence}; }

// Entries of a few intervals pushed in every order (in order for their
// interval, out of order, interleaved with taking the earliest) always come
// out earliest first, equal dates by scheduling order; set against a sorted list.
TEST(TimerSchedule, TakesEntriesInFireDateThenSchedulingOrder) {
    MainLoop loop(std::make_shared<platform::VirtualClock>());
    const double intervals[] = {0.25, 0.5, 1.0};
    std::vector<std::shared_ptr<platform::Timer>> timers;
    for (double interval : intervals) timers.push_back(loop.scheduleTimer(interval, true, [] {}));

    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // Scheduling orders mostly rising, some swapped, as a repeating timer
        // that keeps its first place brings an old one back.
        std::vector<uint64_t> sequences(400);
        for (size_t i = 0; i < sequences.size(); ++i) sequences[i] = i;
        for (size_t i = 1; i < sequences.size(); ++i)
            if (rng() % 6 == 0) std::swap(sequences[i], sequences[rng() % i]);

        TimerSchedule schedule;
        std::vector<Key> model;
        double clock = 0;  // dates from a clock that goes forward, some from anywhere
        for (uint64_t sequence : sequences) {
            const size_t which = rng() % 3;
            if (rng() % 4 == 0) clock += 0.125;
            const double date = rng() % 5 == 0 ? 0.125 * (rng() % 64) : clock + intervals[which];
            schedule.push({date, sequence, timers[which]});
            model.emplace_back(date, sequence);
            ASSERT_EQ(schedule.size(), model.size());
            if (rng() % 3 == 0) {
                // Take the earliest now and then, as the loop does.
                std::sort(model.begin(), model.end());
                ASSERT_EQ(keyOf(schedule.top()), model.front());
                ASSERT_EQ(keyOf(schedule.pop()), model.front());
                model.erase(model.begin());
            }
        }
        std::sort(model.begin(), model.end());
        for (const Key& key : model) ASSERT_EQ(keyOf(schedule.pop()), key);
        EXPECT_TRUE(schedule.empty());
    }
}

// Dead entries (a date their timer no longer has) go all at once; the rest
// keep their order, and everything can be handed over.
TEST(TimerSchedule, DropsDeadEntriesAndHandsOverTheRest) {
    MainLoop loop(std::make_shared<platform::VirtualClock>());
    auto half = loop.scheduleTimer(0.5, true, [] {});   // fire date 0.5
    auto whole = loop.scheduleTimer(1.0, true, [] {});  // fire date 1.0
    TimerSchedule schedule;
    for (uint64_t i = 0; i < 10; ++i) {
        schedule.push({0.5, 10 + i, half});             // alive: the timer's own date
        schedule.push({0.125 * (i % 3), 30 + i, half});  // dead
        schedule.push({1.0, 50 + i, whole});            // alive
    }
    schedule.push({1.0, 5, whole});  // behind later entries of its interval: alive
    ASSERT_EQ(schedule.size(), 31u);
    schedule.dropDead();
    ASSERT_EQ(schedule.size(), 21u);
    size_t visited = 0;
    schedule.forEach([&visited](const TimerSchedule::Entry& entry) {
        EXPECT_FALSE(entry.dead());
        ++visited;
    });
    EXPECT_EQ(visited, 21u);
    for (uint64_t i = 0; i < 10; ++i) ASSERT_EQ(keyOf(schedule.pop()), Key(0.5, 10 + i));
    ASSERT_EQ(keyOf(schedule.pop()), Key(1.0, 5));
    ASSERT_EQ(keyOf(schedule.pop()), Key(1.0, 50));

    whole->invalidate();
    schedule.dropDead();
    EXPECT_TRUE(schedule.empty());
    schedule.push({0.5, 1, half});
    schedule.push({0.5, 0, half});
    std::vector<TimerSchedule::Entry> all = schedule.takeAll();
    EXPECT_EQ(all.size(), 2u);
    EXPECT_TRUE(schedule.empty());
}

}  // namespace
