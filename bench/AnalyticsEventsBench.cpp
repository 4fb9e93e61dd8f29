// Recording 1 000 analytics events: build each event (its standard pairs, the
// session check and the visitor pairs), queue it and store it in the event
// store as the collection thread does, one save per event; against the plain
// reference of inserting the same 1 000 event strings into the same SQLite
// table, one row per transaction, through one prepared statement.
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include "bench/BenchReport.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 1000;

// Must exist before the first benchmark touches the shared manager, so main creates it ahead of
// the runs and resets it there instead of leaving it to static destruction.
std::unique_ptr<kesto::testing::AnalyticsInstall> install;

std::shared_ptr<kesto::WTEvent> makeEvent(int i) {
    auto event = kesto::WTEvent::initWithEventPath(std::string("/home/kesto/Documents"), "Screen " + std::to_string(i));
    event->setValue(std::string("tapped"), 11);
    return event;
}

void clearStore() { kesto::WTDCManager::sharedInstance()->store()->clearEvents(); }

void buildQueueAndStore(benchmark::State& state) {
    auto manager = kesto::WTDCManager::sharedInstance();
    for (auto _ : state) {
        for (int i = 0; i < kEvents; ++i) kesto::WTDC::trackEvent(makeEvent(i));
        // Inside the timed part: stopping the clock after trackEvent could leave out the storing,
        // which the reference pays for.
        manager->drainEventQueue();
        // Emptying the table is not timed, and each round starts without rows, so later rounds
        // don't pay for a growing table.
        state.PauseTiming();
        clearStore();
        state.ResumeTiming();
    }
}
BENCHMARK(buildQueueAndStore)->Unit(benchmark::kMillisecond);

void plainInserts(benchmark::State& state) {
    auto manager = kesto::WTDCManager::sharedInstance();
    std::vector<std::string> strings;
    // The strings are finished before the timed loop, so the reference pays for the inserts alone.
    // addVisitorId is called by hand because these events don't go through trackEvent.
    for (int i = 0; i < kEvents; ++i) {
        auto event = makeEvent(i);
        manager->addVisitorId(*event);
        strings.push_back(event->description());
    }
    sqlite3* db = nullptr;
    // Opens the store's own file, so both sides write to the same table. The busy timeout lets an
    // insert wait up to five seconds for a lock held by another connection.
    sqlite3_open_v2(manager->store()->path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO WTDCEvent (Value, Timestamp, RetryCount) VALUES (?, ?, 0)", -1, &insert,
                       nullptr);
    for (auto _ : state) {
        double now = 1.5e9;
        for (const auto& value : strings) {
            // SQLITE_STATIC makes SQLite read the string in place, which needs strings to stay
            // unchanged until the step is done.
            sqlite3_bind_text(insert, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            sqlite3_bind_double(insert, 2, now++);
            // No BEGIN comes before it, so each step commits its own row; the reset then readies
            // the statement for new values.
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        state.PauseTiming();
        clearStore();
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(plainInserts)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    install = std::make_unique<kesto::testing::AnalyticsInstall>();
    kesto::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.time("buildQueueAndStore");
    const auto reference = reporter.time("plainInserts");
    if (ours && reference) {
        std::printf("%d events: build, queue and store %.2f ms, plain inserts %.2f ms, ratio %.2f\n", kEvents, *ours,
                    *reference, *ours / *reference);
    }
    install.reset();
    benchmark::Shutdown();
    return 0;
}
