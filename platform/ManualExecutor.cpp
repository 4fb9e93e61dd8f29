#include "platform/ManualExecutor.h"

namespace platform {

void ManualExecutor::async(Work work) {
    if (!work) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t ManualExecutor::drain() {
    size_t count = 0;
    for (;;) {
        Work work;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return count;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
        ++count;
    }
}

size_t ManualExecutor::pendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

}  // namespace platform
