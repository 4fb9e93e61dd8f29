#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTDCStore.h"
#include "WTDC/WTEvent.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace kesto {
namespace {

using testing::AnalyticsInstall;
using testing::pairIn;

void track(const std::string& description) {
    WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), description));
}

// The store's tests step the clock to the collection thread's seconds; the
// sender stays paused, so nothing posts or deletes a row meanwhile.
platform::Value settingsWithTheSenderPaused() {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_queue_paused_onstartup", true);
    return settings;
}

TEST(WTEventStoreTest, QueuedEventsReachTheStoreInOrderInBatchesOfAHundred) {
    AnalyticsInstall install(settingsWithTheSenderPaused());
    auto manager = WTDCManager::sharedInstance();
    EXPECT_TRUE(manager->collectionThreadRunning());
    std::vector<std::shared_ptr<WTEvent>> events;
    for (int i = 0; i < 250; ++i) {
        events.push_back(WTEvent::initWithEventPath(std::string("/docs"), "event " + std::to_string(i)));
    }
    for (const auto& event : events) WTDC::trackEvent(event);
    EXPECT_EQ(WTDC::queuedEventCount(), 0);  // still in the foreground queue

    // The count the store holds at each of the collection thread's seconds of
    // the clock (the paused sender's first wake, half a second in, aside): a
    // pass stores at most a hundred, then the thread rests.
    std::vector<size_t> atEachSecond;
    const double start = install.clock().loopTime();
    ASSERT_TRUE(install.stepUntil(
        [&] {
            const double since = install.clock().loopTime() - start;
            if (since > 0 && since == std::floor(since)) atEachSecond.push_back(install.storedEvents().size());
            return atEachSecond.size() == 4;
        },
        10));
    EXPECT_EQ(atEachSecond, (std::vector<size_t>{100, 200, 250, 250}));
    EXPECT_EQ(install.clock().loopTime() - start, 4.0) << "a second of the clock apart, the first a second after the start";
    const auto stored = install.storedEvents();
    ASSERT_EQ(stored.size(), 250u);
    for (size_t i = 0; i < stored.size(); ++i) {
        ASSERT_EQ(pairIn(stored[i], "WT.ti"), "event%20" + std::to_string(i));
    }
    EXPECT_EQ(WTDC::queuedEventCount(), 250);
}

TEST(WTEventStoreTest, WithTrackingOffNothingIsStoredOrLogged) {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_enabled", false);
    settings.set("wt_dc_debug", true);
    AnalyticsInstall install(settings);
    auto event = WTEvent::initWithEventPath(std::string("/docs"), std::string("x"));
    install.clearLog();
    WTDC::trackEvent(event);
    WTDCManager::sharedInstance()->drainEventQueue();
    EXPECT_TRUE(install.storedEvents().empty());
    EXPECT_TRUE(install.logLines().empty());
}

TEST(WTEventStoreTest, TerminatingOrGoingToTheBackgroundStoresWhatIsQueued) {
    for (const char* notification :
         {platform::ui::kApplicationWillTerminateNotification, platform::ui::kApplicationDidEnterBackgroundNotification}) {
        SCOPED_TRACE(notification);
        AnalyticsInstall install;
        track("last screen");
        WTDC::trackEvent(WTEvent::eventForAppExit());
        platform::NotificationCenter::defaultCenter().post(notification);
        // Stored on the posting thread, before the post returns.
        const auto stored = install.storedEvents();
        ASSERT_EQ(stored.size(), 2u);
        EXPECT_EQ(stored[1].rfind("dcsuri=%2Fapplication%2Fterminate&", 0), 0u);
        EXPECT_EQ(pairIn(stored[1], "WT.sys"), "exit");
    }
}

TEST(WTEventStoreTest, ADrainWaitsForTheBatchTheCollectionThreadIsStoring) {
    // The collection thread has just taken the whole queue and is writing it,
    // one save a row, when the app goes to the background: what was queued
    // before the drain is in the store when the drain returns.
    AnalyticsInstall install(settingsWithTheSenderPaused());
    auto manager = WTDCManager::sharedInstance();
    for (int i = 0; i < WTDCManager::kCollectionBatch; ++i) track("event " + std::to_string(i));
    // The collection thread's second comes (once the thread rests on the
    // clock); the drain does not wait for the thread to have written the batch.
    ASSERT_TRUE(install.threadsAtRest());
    install.clock().advance(1);
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (manager->pendingQueueSize() > 0 && Clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(manager->pendingQueueSize(), 0u) << "the collection thread never took the queue";
    manager->drainEventQueue();
    EXPECT_EQ(install.storedEvents().size(), static_cast<size_t>(WTDCManager::kCollectionBatch));
}

TEST(WTEventStoreTest, TheRowLimitIsEnforcedBeforeTheFirstAndEveryTenthInsert) {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_event_table_size_maximum", 20);
    AnalyticsInstall install(settings);
    {
        auto store = WTDCStore::open(install.storePath(), {});
        ASSERT_TRUE(store);
        for (int i = 0; i < 30; ++i) store->insertEvent("old " + std::to_string(i), 1000 + i);
    }
    auto manager = WTDCManager::sharedInstance();
    track("new 0");
    manager->drainEventQueue();
    auto stored = install.storedEvents();
    ASSERT_EQ(stored.size(), 21u);  // trimmed to the newest 20, then the new one
    EXPECT_EQ(stored.front(), "old 10");
    for (int i = 1; i < 10; ++i) track("new " + std::to_string(i));
    manager->drainEventQueue();
    EXPECT_EQ(install.storedEvents().size(), 30u);  // the next nine do not trim
    track("new 10");
    manager->drainEventQueue();
    EXPECT_EQ(install.storedEvents().size(), 21u);
}

TEST(WTEventStoreTest, TheRowLimitWaitsForAnotherConnectionsWriteAndTrimsAllTheSame) {
    // Another connection (the collection thread writing the session record)
    // holds the store's write lock when the limit is enforced: the trim waits
    // for it and trims, it does not fail and keep every row.
    AnalyticsInstall install;
    auto store = WTDCStore::open(install.storePath(), {});
    ASSERT_TRUE(store);
    for (int i = 0; i < 30; ++i) store->insertEvent("old " + std::to_string(i), 1000 + i);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(install.storePath().c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO WTDCSession VALUES ('1', '2')", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    std::atomic<bool> started = false;
    std::optional<int64_t> trimmed;
    std::thread trimming([&] {
        started = true;
        trimmed = store->enforceCacheRowLimit(20);
    });
    while (!started) std::this_thread::yield();
    // Time for the trim to reach the held lock (a shorter hold only lets the
    // trim come after the commit, never fails the check).
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(writer);
    trimming.join();
    EXPECT_EQ(trimmed, std::optional<int64_t>(10));
    const auto stored = install.storedEvents();
    ASSERT_EQ(stored.size(), 20u);
    EXPECT_EQ(stored.front(), "old 10");
}

TEST(WTEventStoreTest, ACommittedEventIsStoredOnItsOwnThreadWhichTheManagerJoinsBeforeItGoes) {
    AnalyticsInstall install(settingsWithTheSenderPaused());
    auto manager = WTDCManager::sharedInstance();
    // Another connection holds the store's write lock for a while, so the
    // committing thread is still waiting to write when the manager goes.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(install.storePath().c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    manager->commitEvent(WTEvent::initWithEventPath(std::string("/docs"), std::string("committed")));
    std::thread releasing([writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    });
    manager.reset();
    WTDCManager::resetForTests();
    // The manager waited for its thread: the event is stored by now.
    const auto stored = install.storedEvents();
    releasing.join();
    sqlite3_close(writer);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(pairIn(stored[0], "WT.ti"), "committed");
}

TEST(WTEventStoreTest, AnOlderInstallationsStoreIsMovedOnceAndAnIncompatibleOneMadeAnew) {
    {
        AnalyticsInstall install;
        std::filesystem::create_directories(install.documents());
        {
            auto old = WTDCStore::open(install.documents() / "Voduzuzer.sqlite", {});
            old->insertEvent("kept from before", 1);
        }
        WTDCManager::sharedInstance();
        EXPECT_FALSE(std::filesystem::exists(install.documents() / "Voduzuzer.sqlite"));
        EXPECT_EQ(install.storedEvents(), std::vector<std::string>{"kept from before"});
    }
    {
        AnalyticsInstall install;
        std::filesystem::create_directories(install.caches());
        std::filesystem::create_directories(install.documents());
        WTDCStore::open(install.storePath(), {});
        WTDCStore::open(install.documents() / "Voduzuzer.sqlite", {});
        WTDCManager::sharedInstance();
        EXPECT_TRUE(std::filesystem::exists(install.documents() / "Voduzuzer.sqlite"));
        EXPECT_TRUE(install.logged("[Voduzuzer] move PersistentStore, target path file already exists ( " +
                                   install.storePath().string() + " )."));
    }
    {
        AnalyticsInstall install;
        std::filesystem::create_directories(install.caches());
        platform::FileSystem::writeAtomically(install.storePath(), std::string("not a store at all"));
        track("after");
        WTDCManager::sharedInstance()->drainEventQueue();
        EXPECT_EQ(install.storedEvents().size(), 1u);
    }
}

TEST(WTEventStoreTest, TheQueueTakesStringsFirstInFirstOutAndTheStoreLiesInCaches) {
    std::deque<std::string> queue;
    EXPECT_EQ(WTDCManager::dequeue(queue), std::nullopt);
    for (const char* value : {"first", "second", "third"}) WTDCManager::enqueue(value, queue);
    std::vector<std::string> taken;
    while (auto value = WTDCManager::dequeue(queue)) taken.push_back(*value);
    EXPECT_EQ(taken, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(queue.empty());

    AnalyticsInstall install;
    EXPECT_EQ(WTDCManager::applicationDocumentsDirectory(), install.documents());
    EXPECT_EQ(WTDCManager::libraryCachesDirectory(), install.caches());
    EXPECT_EQ(WTDCManager::libraryCachesDirectory() / "Voduzuzer.sqlite", install.storePath());
}

TEST(WTEventStoreTest, AThreadsConnectionClosesWhenTheThreadEnds) {
    AnalyticsInstall install;
    auto store = WTDCStore::open(install.storePath(), {});
    for (int i = 0; i < 20; ++i) {
        std::thread([store] { store->insertEvent("x", 1); }).join();
    }
    EXPECT_EQ(store->eventCount(), 20);
    EXPECT_EQ(store->openConnections(), 1u);  // the test thread's own
}

TEST(WTEventStoreTest, EightThreadsTrackingAtOnceLoseNothing) {
    AnalyticsInstall install(settingsWithTheSenderPaused());
    WTDCManager::sharedInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) track("thread " + std::to_string(t) + " event " + std::to_string(i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(install.stepUntil([&] { return install.storedEvents().size() >= 400; }, 10));
    EXPECT_EQ(install.storedEvents().size(), 400u);
}

TEST(WTEventStoreTest, StoredEventsSurviveTheProcessBeingKilled) {
    // Killed once the events are stored, and killed while three more are still
    // queued: the stored rows stay whole, the queued strings die with the process.
    struct Case {
        int queuedAtTheKill;
    };
    for (const Case c : {Case{0}, Case{3}}) {
        SCOPED_TRACE(c.queuedAtTheKill);
        // The child is forked from this very test, so it shares the install.
        GTEST_FLAG_SET(death_test_style, "fast");
        AnalyticsInstall install(settingsWithTheSenderPaused());
        EXPECT_EXIT(
            {
                for (int i = 0; i < 5; ++i) track("before the kill " + std::to_string(i));
                install.stepUntil([&] { return install.storedEvents().size() >= 5; }, 10);
                // The collection thread has just stored its batch: its next one
                // is a second away.
                for (int i = 0; i < c.queuedAtTheKill; ++i) track("queued " + std::to_string(i));
                std::raise(SIGKILL);
            },
            ::testing::KilledBySignal(SIGKILL), "");
        const auto stored = install.storedEvents();
        ASSERT_EQ(stored.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(stored[i].rfind("dcsuri=%2Fdocs&", 0), 0u) << stored[i];
            EXPECT_EQ(pairIn(stored[i], "WT.ti"), "before%20the%20kill%20" + std::to_string(i));
            EXPECT_FALSE(pairIn(stored[i], "WT.co_f").empty());
        }
    }
}

TEST(WTEventStoreTest, AnUncaughtExceptionStoresTheQueuedEventsBeforeItsOwn) {
#if defined(__SANITIZE_THREAD__)
    // The thread checker cannot follow a child that starts threads after a
    // fork from a threaded process; the other two builds run this test.
    GTEST_SKIP() << "a forked child cannot start threads under the thread checker";
#endif
    GTEST_FLAG_SET(death_test_style, "fast");
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_use_uncaught_exception_handler", true);
    AnalyticsInstall install(settings);
    EXPECT_EXIT(
        {
            for (int i = 0; i < 3; ++i) track("queued " + std::to_string(i));
            // Nobody catches it: the process ends in the library's handler.
            std::thread([] { throw std::runtime_error("the screen broke"); }).join();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    const auto stored = install.storedEvents();
    ASSERT_EQ(stored.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pairIn(stored[i], "WT.ti"), "queued%20" + std::to_string(i));
    EXPECT_EQ(stored[3].rfind("dcsuri=%2Fapplication%2Ferror&", 0), 0u) << stored[3];
    EXPECT_EQ(pairIn(stored[3], "WT.er"), "the%20screen%20broke");
}

}  // namespace
}  // namespace kesto
