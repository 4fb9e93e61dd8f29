#pragma once
// A rest of one of the library's own threads (the collection thread between
// its batches, the send thread between passes and posts) until a moment of the
// app's clock. The rest is enrolled with the clock (Clock::restUntil): a clock
// that is moved (tests, and the simulated phone's journeys on its own clock)
// wakes the thread each time it moves, so the thread goes on at that moment of
// the phone's time however the machine is loaded; a clock that moves by itself
// takes no enrolment, and the thread times its own wait. Made on the resting
// thread before it takes its lock, and gone after the lock is let go of: the
// clock wakes a rest under a lock of its own and then takes the thread's.
#include "platform/Clock.h"
#include "platform/ThreadSafety.h"

#include <condition_variable>
#include <memory>
#include <optional>

namespace kesto {

class WTClockRest {
public:
    // `restsUntil` names the moment while the thread waits for it and is
    // cleared when the wait ends, so another thread can tell it rests; read
    // and written under `mutex`. While the thread waits, another thread may
    // move the moment later through it (a run that passes over the rests of
    // a thread with nothing to do); the clock and the wait go by it.
    WTClockRest(platform::Clock& clock, double until, platform::Mutex& mutex, std::condition_variable& condition,
                std::optional<double>& restsUntil);
    WTClockRest(const WTClockRest&) = delete;
    WTClockRest& operator=(const WTClockRest&) = delete;

    // Waits, `lock` holding the thread's mutex, until the moment comes or
    // `stopped` is set (both read under that lock); false when stopped.
    bool wait(platform::MutexLock& lock, const bool& stopped);

private:
    platform::Clock& clock_;
    const double until_;
    std::condition_variable& condition_;
    std::optional<double>& restsUntil_;
    std::shared_ptr<void> registration_;
};

}  // namespace kesto
