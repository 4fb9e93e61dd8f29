#include "platform/testing/MainThreadEntryPoints.h"

#include <gtest/gtest.h>

#include <thread>

namespace platform::testing {

namespace {

// Runs `call` on a thread of its own and waits for it to end.
void onAnotherThread(const std::function<void()>& call) {
    std::thread other(call);
    other.join();
}

}  // namespace

void expectMainThreadOnly(const std::vector<EntryPoint>& entryPoints) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& entry : entryPoints) {
        SCOPED_TRACE(entry.name);
        // On the main thread the call runs.
        entry.call();
        EXPECT_DEATH(onAnotherThread(entry.call), "runs on the main loop only, and was called from another thread");
    }
}

}  // namespace platform::testing
