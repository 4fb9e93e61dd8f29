#pragma once
// A one-shot or repeating timer on the main loop. Timers are made only by
// MainLoop::scheduleTimer (or postAfter) and handed out as shared_ptr; the loop
// keeps a valid timer alive until it is invalidated, so a caller may drop its
// reference and the timer still fires. A one-shot timer stays valid while its
// callback runs and is invalidated right after; a repeating timer keeps firing once
// per interval until invalidate(). The fire date is in loop time (Clock::loopTime).
// Read and invalidated on the main thread; isValid() may be asked from any thread.

#include "platform/ThreadSafety.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class MainLoop;
class Timer;

// Where timers report their invalidation (from any thread), so that the loop
// drops them and their callbacks at its next turn without sweeping every timer.
struct TimerInbox {
    Mutex mutex;
    std::vector<std::weak_ptr<Timer>> invalidated KESTO_GUARDED_BY(mutex);
};

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Stops the timer for good: it never fires again (also when invalidated from
    // inside another callback that runs at the same loop time).
    void invalidate();
    bool isValid() const { return valid_.load(); }
    // Loop time of the next firing.
    double fireDate() const { return fireDate_.load(); }
    // Seconds between firings (the scheduled interval after the minimum is applied).
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Only the loop can make one (the key's constructor is private to it);
    // public so that the timer and its count share one allocation.
    class Key {
        friend class MainLoop;
        Key() = default;
    };
    Timer(Key, double fireDate, double interval, bool repeats, uint64_t sequence, Callback callback,
          std::function<void()> task);

private:
    friend class MainLoop;

    std::atomic<bool> valid_{true};
    std::atomic<double> fireDate_;
    const double interval_;
    const bool repeats_;
    const uint64_t sequence_;  // scheduling order; breaks ties between equal fire dates
    std::weak_ptr<TimerInbox> inbox_;  // set by the loop before the timer is handed out
    // What a firing runs: the callback, or else the task. A plain task is kept
    // as it came rather than wrapped in a callback, which would cost the timer
    // a second allocation. Touched only by the loop thread.
    Callback callback_;
    std::function<void()> task_;
    bool firing_ = false;      // its callback is running (loop thread only); a loop
                               // drained from inside that callback skips it
};

// A timer its holder owns, as a notification subscription is: the handle
// stops (invalidates) the timer when it goes, when it is reset and when it is
// given another timer, so a timer held by a screen or an object never fires
// after its holder is gone. Made from what MainLoop::scheduleTimer and
// postAfter answer (`timer_ = loop.scheduleTimer(...)`). Move-only: a
// moved-from handle holds nothing and stops nothing. Main thread only, as
// invalidate() is for holders.
class TimerHandle {
public:
    TimerHandle() = default;
    // Implicit, so that a scheduled timer can be assigned to a handle.
    TimerHandle(std::shared_ptr<Timer> timer) noexcept : timer_(std::move(timer)) {}
    TimerHandle(TimerHandle&& other) noexcept : timer_(std::move(other.timer_)) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { reset(); }

    // Stops the timer now; afterwards the handle holds nothing.
    void reset();
    // Stops the timer now and keeps holding it, for a holder that tells "never
    // started" (empty) from "stopped" (held, no longer valid).
    void stop();
    // Lets the timer run on without the handle (it fires as scheduled); the
    // handle holds nothing afterwards. For the rare holder whose design lets
    // an earlier timer run when it starts another.
    void letRun() { timer_.reset(); }

    // Whether it holds a timer (valid or stopped).
    explicit operator bool() const { return timer_ != nullptr; }
    // Whether it holds a timer that will still fire.
    bool isValid() const { return timer_ && timer_->isValid(); }
    const std::shared_ptr<Timer>& get() const { return timer_; }
    Timer* operator->() const { return timer_.get(); }

private:
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform
