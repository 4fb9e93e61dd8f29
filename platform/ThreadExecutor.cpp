/*
 * Worker threads take work from one shared queue and run it with the lock released, so work may
 * itself queue more. A worker leaves only when stopping is set and the queue is empty.
 */
#include "platform/ThreadExecutor.h"

#include "platform/ThreadSafety.h"

namespace platform {

ThreadExecutor::ThreadExecutor(size_t threadCount, std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()) {
    // With no threads, queued work would never run.
    if (threadCount == 0) threadCount = 1;
    threads_.reserve(threadCount);
    for (size_t i = 0; i < threadCount; ++i) {
        // Each thread captures its own reference to the state and not the executor, which may be
        // destroyed first.
        threads_.emplace_back([state = state_] { workerLoop(state); });
    }
}

ThreadExecutor::~ThreadExecutor() {
    {
        // Set under the lock, so that no worker can find it false and then miss the wake-up.
        MutexLock lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    for (auto& t : threads_) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();  // let go from its own work: it finishes the queue on its own
        } else {
            t.join();
        }
    }
}

void ThreadExecutor::async(Work work) {
    if (!work) return;
    {
        MutexLock lock(state_->mutex);
        state_->queue.push_back(std::move(work));
    }
    state_->wake.notify_one();
}

void ThreadExecutor::workerLoop(const std::shared_ptr<State>& state) {
    for (;;) {
        Work work;
        {
            MutexLock lock(state->mutex);
            while (!state->stopping && state->queue.empty()) lock.wait(state->wake);
            if (state->queue.empty()) return;  // stopping, and the queued work is done
            work = std::move(state->queue.front());
            state->queue.pop_front();
        }
        work();
    }
}

}  // namespace platform
