// The notification centre's and the main loop's entry points keep to the main
// thread in the sanitizer builds: a main thread's observer reached by a post
// from another thread, an observer registered there, or a timer scheduled
// there stops the process where it happens, while an observer registered for
// any thread is reached from anywhere and a post nobody on the main thread
// hears passes.
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/ThreadCheck.h"
#include "platform/testing/MainThreadEntryPoints.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

class ThreadEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::resetMain();
        NotificationCenter::resetDefaultCenter();
    }
    void TearDown() override {
        NotificationCenter::resetDefaultCenter();
        MainLoop::resetMain();
    }
};

TEST_F(ThreadEntryPoints, AMainThreadObserverOrTimerReachedFromAnotherThreadStopsTheProcess) {
#if !defined(KESTO_CHECK_THREADS)
    GTEST_SKIP() << "the thread check is compiled into the sanitizer builds only";
#else
    auto& center = NotificationCenter::defaultCenter();
    int heard = 0;
    auto onMain = center.observe("main", [&heard](const Notification&) { ++heard; });
    testing::expectMainThreadOnly({
        {"a post to a main thread's observer", [&center] { center.post("main"); }},
        {"an observer registered", [&center] { center.addObserver(&center, "other", nullptr, [](const Notification&) {}); }},
        {"an owner's observers removed", [&center] { center.removeObserver(static_cast<const void*>(&center)); }},
        {"a timer scheduled", [] { MainLoop::main().postAfter(1, [] {}); }},
        {"the loop's turn", [] { MainLoop::main().runUntilIdle(); }},
    });
    EXPECT_EQ(heard, 1);
#endif
}

TEST_F(ThreadEntryPoints, AnyThreadsObserverIsReachedFromAnotherThreadAndAPostNobodyOnTheMainThreadHearsPasses) {
    auto& center = NotificationCenter::defaultCenter();
    std::atomic<int> heard{0};
    auto anywhere = center.observeOnAnyThread("anywhere", [&heard](const Notification&) { ++heard; });
    std::thread other([&center] {
        center.post("anywhere");
        center.post("nobody listens");
    });
    other.join();
    EXPECT_EQ(heard.load(), 1);
    // A subscription may end on any thread.
    std::thread ender([&anywhere] { anywhere.reset(); });
    ender.join();
    center.post("anywhere");
    EXPECT_EQ(heard.load(), 1);
}

}  // namespace
}  // namespace platform
