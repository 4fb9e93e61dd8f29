/*
 * Invalidation clears an atomic flag at once and leaves a weak reference in the loop's inbox; a
 * handle stops its timer through the same call.
 */
#include "platform/Timer.h"

namespace platform {

Timer::Timer(Key, double fireDate, double interval, bool repeats, uint64_t sequence, Callback callback,
             std::function<void()> task)
    : fireDate_(fireDate),
      interval_(interval),
      repeats_(repeats),
      sequence_(sequence),
      callback_(std::move(callback)),
      task_(std::move(task)) {}

void Timer::invalidate() {
    // The exchange lets just one caller through, so a timer is reported once however often it is
    // stopped.
    if (!valid_.exchange(false)) return;
    if (auto inbox = inbox_.lock()) {
        MutexLock lock(inbox->mutex);
        inbox->invalidated.push_back(weak_from_this());
    }
}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        reset();
        timer_ = std::move(other.timer_);
    }
    return *this;
}

void TimerHandle::reset() {
    // The handle is emptied before the timer is invalidated.
    if (auto timer = std::move(timer_)) timer->invalidate();
}

void TimerHandle::stop() {
    if (timer_) timer_->invalidate();
}

}  // namespace platform
