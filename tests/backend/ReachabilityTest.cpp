// Reachability: the flag rules, change reports on the main loop, and the
// one-off network test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "backend/road/Reachability.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/testing/TemporaryFolder.h"

namespace {

using kesto::Reachability;
using platform::testing::FakeNetworkReachability;
namespace Flag = platform::ReachabilityFlag;

// Feeds Reachability with flags chosen by the test instead of those of the machine. The factory
// set in SetUp builds a fake source for each Reachability object that asks for one, loads it with
// nextFlags and keeps it in made. A test therefore sets nextFlags first, creates the object next,
// and later drives it through the fake with the matching index. The main loop, the notification
// centre and the shared app delegate are global, so they are reset around each test to keep posts
// and observers from leaking into the next.
class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainLoop::resetMain();
        platform::NotificationCenter::resetDefaultCenter();
        // The factory captures this fixture, so TearDown has to take it out again; left in place,
        // it would write into a fixture that no longer exists.
        Reachability::setProviderFactory([this](const platform::ReachabilityTarget& target) {
            auto fake = std::make_shared<FakeNetworkReachability>();
            fake->target = target;
            // Taken over at creation. Changing nextFlags afterwards does not touch a fake that
            // already exists; change() does that.
            fake->setFlags(nextFlags);
            // Shared ownership lets a test look at the fake even after the Reachability object is
            // gone.
            made.push_back(fake);
            return fake;
        });
    }
    void TearDown() override {
        Reachability::setProviderFactory(nullptr);
        kesto::AppDelegateServices::setShared(nullptr);
        platform::NotificationCenter::resetDefaultCenter();
        platform::MainLoop::resetMain();
    }

    // Zero means flags that were read and have no bit set; nullopt means flags that cannot be
    // read.
    std::optional<uint32_t> nextFlags = 0u;
    std::vector<std::shared_ptr<FakeNetworkReachability>> made;
};

// Each row gives one set of flags and the answer of all the getters. The bits act together: 2|4 =
// 6 is still reachable, but 1|2|4 = 7 is not, and 4|8 = 12 counts as on demand while 8 alone does
// not.
TEST_F(ReachabilityTest, FlagsGiveTheStatus) {
    struct Row {
        std::optional<uint32_t> flags;
        // The setting to apply, not an expected result. Under 2|wwan it decides between status 1
        // and status 0.
        bool reachableOnWWAN;
        bool reachable;
        // 0 is unreachable, 1 is reachable over WWAN and 2 is reachable over WiFi.
        int status;
        // viaWiFi and viaWWAN look at the flags alone and may be true while reachable is false: 7
        // gives viaWiFi with status 0, and 2|wwan with WWAN switched off still gives viaWWAN.
        bool viaWiFi, viaWWAN, connectionRequired, onDemand, intervention;
    };
    const uint32_t wwan = Flag::isWWAN;
    const std::vector<Row> rows = {
        {0u, true, false, 0, false, false, false, false, false},
        {2u, true, true, 2, true, false, false, false, false},
        {1u | 2u, true, true, 2, true, false, false, false, false},
        {2u | 4u, true, true, 2, true, false, true, false, false},
        {1u | 2u | 4u, true, false, 0, true, false, true, false,
         false},  // transient and needing a connection
        {2u | wwan, true, true, 1, false, true, false, false, false},
        {2u | wwan, false, false, 0, false, true, false, false, false},
        {wwan, true, false, 0, false, false, false, false, false},
        {4u | 8u, true, false, 0, false, false, true, true, false},
        {4u | 0x20u, true, false, 0, false, false, true, true, false},
        {8u, true, false, 0, false, false, false, false, false},
        {4u | 0x10u, true, false, 0, false, false, true, false, true},
        {std::nullopt, true, false, 0, false, false, false, false, false},  // flags that cannot be read
    };
    for (const auto& row : rows) {
        // Printed in decimal, so the row 4|0x20 is reported as 36.
        SCOPED_TRACE(row.flags ? std::to_string(*row.flags) : "unreadable");
        // Must come before the object is created, because the fake copies the value at that
        // moment.
        nextFlags = row.flags;
        auto reachability = Reachability::reachabilityForInternetConnection();
        ASSERT_TRUE(reachability);
        // Checks the default, true, before the row's own setting replaces it.
        EXPECT_TRUE(reachability->reachableOnWWAN());
        reachability->setReachableOnWWAN(row.reachableOnWWAN);
        EXPECT_EQ(reachability->isReachable(), row.reachable);
        EXPECT_EQ(reachability->currentReachabilityStatus(), row.status);
        EXPECT_EQ(reachability->isReachableViaWiFi(), row.viaWiFi);
        EXPECT_EQ(reachability->isReachableViaWWAN(), row.viaWWAN);
        EXPECT_EQ(reachability->connectionRequired(), row.connectionRequired);
        EXPECT_EQ(reachability->isConnectionOnDemand(), row.onDemand);
        EXPECT_EQ(reachability->isInterventionRequired(), row.intervention);
        // Unreadable flags are reported as 0, so this getter cannot tell them from flags that are
        // really zero.
        EXPECT_EQ(reachability->reachabilityFlags(), row.flags.value_or(0u));
    }
    // The targets of the class constructors.
    Reachability::reachabilityWithHostname("rest.kesto.test");
    // The returned objects are dropped at once; their targets remain readable through the fakes in
    // made.
    Reachability::reachabilityForLocalWiFi();
    Reachability::reachabilityWithAddress("10.0.0.1");
    // The indices below subtract from an unsigned size and would wrap round if fewer than three
    // fakes existed.
    ASSERT_GE(made.size(), 3u);
    // Counted from the end, so that adding rows to the table does not shift these indices.
    EXPECT_EQ(made[made.size() - 3]->target.name, "rest.kesto.test");
    EXPECT_EQ(made[made.size() - 2]->target.kind, platform::ReachabilityTarget::Kind::linkLocal);
    EXPECT_EQ(made[made.size() - 1]->target.name, "10.0.0.1");
    EXPECT_EQ(made[0]->target.name, "0.0.0.0");
    EXPECT_EQ(made[0]->target.kind, platform::ReachabilityTarget::Kind::defaultRoute);
}

// A change arrives on a foreign thread. The block runs there straight away, while the notification
// waits until the main loop turns.
TEST_F(ReachabilityTest, ChangesRunTheBlocksThenPostOnTheMainLoop) {
    // Creation order fixes the indices: first is driven through made[0] and second through
    // made[1].
    auto first = Reachability::reachabilityForInternetConnection();
    auto second = Reachability::reachabilityForInternetConnection();
    // Holds senders for comparison by address only; they are never followed.
    std::vector<const void*> observed;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kesto::kReachabilityChangedNotification, nullptr,
        [&](const platform::Notification& notification) {
            EXPECT_TRUE(platform::MainLoop::isMainThread());
            observed.push_back(notification.sender);
        });
    std::vector<std::string> blocks;
    // The blocks run off the test's thread, so the list they write needs a lock.
    std::mutex blocksMutex;
    const auto mainThread = std::this_thread::get_id();
    auto recordBlock = [&](const char* name) {
        // The name is captured by value because the parameter ends when recordBlock returns, long
        // before the block runs.
        return [&, name](Reachability&) {
            EXPECT_NE(std::this_thread::get_id(), mainThread);
            std::lock_guard lock(blocksMutex);
            blocks.push_back(name);
        };
    };
    first->setReachableBlock(recordBlock("reachable"));
    first->setUnreachableBlock(recordBlock("unreachable"));
    ASSERT_TRUE(first->startNotifier());
    ASSERT_TRUE(second->startNotifier());
    // One thread makes all three changes one after another, which is what makes the expected order
    // certain.
    std::thread provider([&] {
        made[0]->change(2u);
        // 7 is unreachable. second has no blocks, so this change shows up only among the
        // notifications.
        made[1]->change(1u | 2u | 4u);
        made[0]->change(0u);
    });
    // After the join nobody else writes to blocks, so the next line may read it without the lock.
    provider.join();
    EXPECT_EQ(blocks, (std::vector<std::string>{"reachable", "unreachable"}));
    EXPECT_TRUE(observed.empty());  // nothing is delivered before the main loop runs
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(observed, (std::vector<const void*>{first.get(), second.get(), first.get()}));

    // After stopping, changes report nothing.
    first->stopNotifier();
    EXPECT_FALSE(made[0]->monitoring());
    made[0]->change(2u);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(observed.size(), 3u);
    // The observer refers to locals of this test and must be gone before they are.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    second->stopNotifier();
}

// A notifying object holds on to itself. That hold must end both when it is stopped and when
// starting fails, or the object would never be freed.
TEST_F(ReachabilityTest, NotifyingKeepsTheObjectAliveAndAFailedStartUndoesItself) {
    auto reachability = Reachability::reachabilityForInternetConnection();
    std::weak_ptr<Reachability> weak = reachability;
    ASSERT_TRUE(reachability->startNotifier());
    reachability.reset();
    ASSERT_FALSE(weak.expired());  // held by itself while notifying
    // lock() yields a temporary owner that lasts to the end of this statement, so the object
    // survives its own stopNotifier() and is freed right after it.
    weak.lock()->stopNotifier();
    EXPECT_TRUE(weak.expired());

    auto failing = Reachability::reachabilityForInternetConnection();
    // made.back() is the fake of the object created on the line above, and the failure has to be
    // arranged before startNotifier().
    made.back()->failStart = true;
    std::weak_ptr<Reachability> weakFailing = failing;
    EXPECT_FALSE(failing->startNotifier());
    failing.reset();
    EXPECT_TRUE(weakFailing.expired());
    // Only the beginning is compared, since the address after it differs from run to run.
    EXPECT_NE(Reachability::reachabilityForInternetConnection()->description().find("<Reachability: 0x"),
              std::string::npos);
}

// Both utility calls run before the events are compared, so the expected list also proves that the
// pair raises one alert and not two.
TEST_F(ReachabilityTest, OneOffTestAndTheNetworkAlert) {
    auto app = kesto::testing::RecordingAppDelegate::install();
    struct Row {
        uint32_t flags;
        bool reachable;
        std::vector<std::string> events;
    };
    for (const Row& row : std::vector<Row>{
             {2u, true, {}},
             {2u | Flag::isWWAN, true, {}},
             {0u, false, {"customAlert ERROR_TEXT|NETWORK_NOT_AVAILABLE|OK_BUTTON_TEXT"}},
             {1u | 2u | 4u, false, {"customAlert ERROR_TEXT|NETWORK_NOT_AVAILABLE|OK_BUTTON_TEXT"}}}) {
        SCOPED_TRACE(row.flags);
        nextFlags = row.flags;
        // The recorder is shared by all rows, so the alert of an earlier row must not count for
        // this one.
        app->events.clear();
        // No texts are put into this folder, and the expected alert accordingly consists of the
        // keys themselves. It is declared inside the loop so that it outlives the resetMain() at
        // the end of the row.
        const platform::testing::TemporaryFolder texts("kesto-no-texts");
        platform::Resources::setMainFolder(texts.path());
        EXPECT_EQ(kesto::Utils::isReachableOnNetWork(), row.reachable);
        kesto::Utils::checkNetworkConnection();
        EXPECT_EQ(app->events, row.events);
        EXPECT_FALSE(made.back()->monitoring());  // one-off: no notifier left running
        platform::Resources::resetMain();
    }
}

// Uses the real Linux source, so it cannot assume that the machine has a network and only checks
// what holds either way.
TEST(LinuxNetworkReachability, ReadsTheMachinesRoutesAndWatchesForChanges) {
    auto internet =
        platform::makeLinuxNetworkReachability({platform::ReachabilityTarget::Kind::defaultRoute, "0.0.0.0"});
    const auto flags = internet->flags();
    ASSERT_TRUE(flags.has_value());  // /proc/net/route is readable on Linux
    // An address only the default route covers is reachable exactly when the
    // internet is.
    auto documentation =
        platform::makeLinuxNetworkReachability({platform::ReachabilityTarget::Kind::address, "192.0.2.1"});
    // Only the reachable bit is compared. On a machine without a default route both sides are 0
    // and the check still holds.
    EXPECT_EQ(documentation->flags().value_or(0u) & Flag::reachable, *flags & Flag::reachable);
    ASSERT_TRUE(internet->start([](uint32_t) {}));
    EXPECT_FALSE(internet->start([](uint32_t) {}));  // one monitor at a time
    // The monitor sleeps in poll() with no time-out until it is woken: a stop
    // that failed to wake it would wait for ever. The bound leaves room for a
    // busy machine scheduling the monitor's thread late.
    const auto started = std::chrono::steady_clock::now();
    internet->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

}  // namespace
