#pragma once
// A BackgroundExecutor on real threads. With one thread it is a serial queue (work
// runs in the order queued); with more, a pool. The destructor finishes the work
// already queued, then joins its threads.

#include "platform/BackgroundExecutor.h"

#include "platform/ThreadSafety.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class ThreadExecutor final : public BackgroundExecutor {
public:
    explicit ThreadExecutor(size_t threadCount = 1, std::string label = "background");
    ~ThreadExecutor() override;
    ThreadExecutor(const ThreadExecutor&) = delete;
    ThreadExecutor& operator=(const ThreadExecutor&) = delete;

    void async(Work work) override;
    const std::string& label() const { return label_; }

private:
    // Shared with the threads, so a thread that outlives the executor (it dropped
    // the last reference from inside its own work) still has its queue.
    struct State {
        Mutex mutex;
        std::condition_variable wake;
        std::deque<Work> queue KESTO_GUARDED_BY(mutex);
        bool stopping KESTO_GUARDED_BY(mutex) = false;
    };
    static void workerLoop(const std::shared_ptr<State>& state);

    std::string label_;
    std::shared_ptr<State> state_;
    std::vector<std::thread> threads_;
};

}  // namespace platform
