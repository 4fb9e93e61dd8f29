#pragma once
// Where work that must stay off the main loop runs (picture decoding, blocking
// downloads, the reachability and watch callback queues). Production uses a
// ThreadExecutor (real threads); tests use a ManualExecutor that runs queued work
// only when the test drains it. Work that produces a result for app code hands it
// back with runThenPost(), which posts the result step to the main loop.
// The shared executor is replaceable and resettable between tests.

#include <functional>
#include <memory>

namespace platform {

class MainLoop;

class BackgroundExecutor {
public:
    using Work = std::function<void()>;
    virtual ~BackgroundExecutor() = default;

    // Queues `work` to run off the main loop.
    virtual void async(Work work) = 0;

    // Runs `work` here, then posts `onMain` to `loop` (default: the shared main
    // loop at the time of the call, kept alive until the result is posted).
    void runThenPost(Work work, Work onMain, std::shared_ptr<MainLoop> loop = nullptr);

    // The shared executor (a ThreadExecutor with one thread until replaced).
    static std::shared_ptr<BackgroundExecutor> shared();
    static void setShared(std::shared_ptr<BackgroundExecutor> executor);
    static void resetForTests();
};

}  // namespace platform
