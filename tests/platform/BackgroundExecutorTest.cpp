/*
 * Checks that work handed to an executor runs away from the main loop and that its result comes
 * back on the loop. The fixture gives each test a new main loop on a virtual clock. Work goes in
 * through async or runThenPost; a posted result then waits until the test runs the loop itself.
 * One executor runs its queue when drained by hand, which makes the order exact, and the other
 * uses real threads.
 */
#include "platform/BackgroundExecutor.h"

#include "platform/MainLoop.h"
#include "platform/ManualExecutor.h"
#include "platform/ThreadExecutor.h"
#include "platform/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using platform::BackgroundExecutor;
using platform::MainLoop;

namespace {

class BackgroundExecutorTest : public ::testing::Test {
protected:
    void SetUp() override { MainLoop::resetMain(std::make_shared<platform::VirtualClock>()); }
    void TearDown() override {
        BackgroundExecutor::resetForTests();
        MainLoop::resetMain();
    }
};

TEST_F(BackgroundExecutorTest, ManualExecutorRunsWorkOnlyWhenDrainedAndResultsComeBackOnTheLoop) {
    auto executor = std::make_shared<platform::ManualExecutor>();
    BackgroundExecutor::setShared(executor);
    std::vector<std::string> log;
    BackgroundExecutor::shared()->runThenPost([&] { log.push_back("decode"); },
                                              [&] { log.push_back("show"); });
    // The running task queues another one, so drain has to go on until the queue is empty: two
    // tasks are pending before it, yet it reports three.
    executor->async([&] {
        log.push_back("second");
        executor->async([&] { log.push_back("queued while draining"); });
    });

    MainLoop::main().runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(executor->pendingCount(), 2u);

    EXPECT_EQ(executor->drain(), 3u);
    EXPECT_EQ(log, (std::vector<std::string>{"decode", "second", "queued while draining"}));
    EXPECT_EQ(MainLoop::main().pendingTaskCount(), 1u);  // the result waits for the loop
    MainLoop::main().runUntilIdle();
    EXPECT_EQ(log.back(), "show");
}

TEST_F(BackgroundExecutorTest, ThreadExecutorWorksOffTheLoopThreadInOrderAndPostsBack) {
    auto executor = std::make_shared<platform::ThreadExecutor>(1, "Image Queue");
    std::vector<int> order;  // written by the worker only
    std::thread::id workerThread;
    bool resultOnLoop = false;
    int delivered = 0;
    // With a single worker the 20 appends run one after another and need no lock. The runThenPost
    // work is queued behind them, so once its result is delivered the list is complete and can be
    // read here.
    for (int i = 0; i < 20; ++i) executor->async([&order, i] { order.push_back(i); });
    executor->runThenPost(
        [&] {
            workerThread = std::this_thread::get_id();
        },
        [&] {
            resultOnLoop = MainLoop::isMainThread();
            ++delivered;
        });
    EXPECT_TRUE(MainLoop::main().runUntil([&] { return delivered == 1; }, 10.0));
    EXPECT_TRUE(resultOnLoop);
    EXPECT_NE(workerThread, std::this_thread::get_id());
    ASSERT_EQ(order.size(), 20u);  // the serial queue ran everything before the last work
    for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

TEST_F(BackgroundExecutorTest, DestroyingAThreadExecutorFinishesQueuedWork) {
    // Three workers add at once, hence the atomic. Closing the inner scope destroys the pool, and
    // its destructor must run what is still queued before the count is read.
    std::atomic<int> done{0};
    {
        platform::ThreadExecutor pool(3, "pool");
        for (int i = 0; i < 50; ++i) pool.async([&] { done.fetch_add(1); });
    }
    EXPECT_EQ(done.load(), 50);
}

}  // namespace
