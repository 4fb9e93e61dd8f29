#pragma once
// A BackgroundExecutor for tests: async() only queues; drain() runs the queued work
// on the calling thread in FIFO order (work queued while draining runs in the same
// drain). Lets a test decide exactly when background work happens. Thread-safe.

#include "platform/BackgroundExecutor.h"
#include "platform/ThreadSafety.h"

#include <cstddef>
#include <deque>
#include <mutex>

namespace platform {

class ManualExecutor final : public BackgroundExecutor {
public:
    void async(Work work) override;
    // Runs queued work until none is left; answers how many ran.
    size_t drain();
    size_t pendingCount() const;

private:
    mutable Mutex mutex_;
    std::deque<Work> queue_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform
