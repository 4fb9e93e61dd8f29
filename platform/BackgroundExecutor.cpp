#include "platform/BackgroundExecutor.h"

#include "platform/MainLoop.h"
#include "platform/ThreadExecutor.h"
#include "platform/ThreadSafety.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {

struct SharedExecutor {
    Mutex mutex;
    std::shared_ptr<BackgroundExecutor> executor KESTO_GUARDED_BY(mutex);
};

SharedExecutor& sharedExecutor() {
    static SharedExecutor s;
    return s;
}

}  // namespace

void BackgroundExecutor::runThenPost(Work work, Work onMain, std::shared_ptr<MainLoop> loop) {
    if (!loop) loop = MainLoop::mainShared();
    async([work = std::move(work), onMain = std::move(onMain), loop = std::move(loop)]() mutable {
        if (work) work();
        if (onMain) loop->postFromAnyThread(std::move(onMain));
    });
}

std::shared_ptr<BackgroundExecutor> BackgroundExecutor::shared() {
    auto& s = sharedExecutor();
    MutexLock lock(s.mutex);
    if (!s.executor) s.executor = std::make_shared<ThreadExecutor>(1, "background");
    return s.executor;
}

void BackgroundExecutor::setShared(std::shared_ptr<BackgroundExecutor> executor) {
    std::shared_ptr<BackgroundExecutor> old;
    {
        auto& s = sharedExecutor();
        MutexLock lock(s.mutex);
        old = std::exchange(s.executor, std::move(executor));
    }
    // `old` may be a ThreadExecutor whose destructor joins its threads: done here,
    // outside the lock, so its work may still ask for the shared executor.
}

void BackgroundExecutor::resetForTests() { setShared(nullptr); }

}  // namespace platform
