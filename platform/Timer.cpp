#include "platform/Timer.h"

namespace platform {

Timer::Timer(double fireDate, double interval, bool repeats, uint64_t sequence, Callback callback)
    : fireDate_(fireDate),
      interval_(interval),
      repeats_(repeats),
      sequence_(sequence),
      callback_(std::move(callback)) {}

void Timer::invalidate() {
    if (!valid_.exchange(false)) return;
    if (auto inbox = inbox_.lock()) {
        std::lock_guard lock(inbox->mutex);
        inbox->invalidated.push_back(weak_from_this());
    }
}

}  // namespace platform
