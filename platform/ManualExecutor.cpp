/*
 * Holds work until a caller asks for it: drain() takes one item at a time off the front, under the
 * lock.
 */
#include "platform/ManualExecutor.h"

namespace platform {

void ManualExecutor::async(Work work) {
    if (!work) return;
    MutexLock lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t ManualExecutor::drain() {
    size_t count = 0;
    for (;;) {
        Work work;
        {
            MutexLock lock(mutex_);
            if (queue_.empty()) return count;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        // Called with the lock released, so work may itself call async().
        work();
        ++count;
    }
}

size_t ManualExecutor::pendingCount() const {
    MutexLock lock(mutex_);
    return queue_.size();
}

}  // namespace platform
