/*
 * Enrols two callbacks with the clock, one naming the moment and one waking the thread, and then
 * blocks in a loop that checks the stop flag and the time left after every wake.
 */
#include "WTDC/WTClockRest.h"

#include <chrono>

namespace kesto {

WTClockRest::WTClockRest(platform::Clock& clock, double until, platform::Mutex& mutex,
                         std::condition_variable& condition, std::optional<double>& restsUntil)
    : clock_(clock),
      until_(until),
      condition_(condition),
      restsUntil_(restsUntil),
      registration_(clock.restUntil(
          [&mutex, &restsUntil, until] {
              platform::MutexLock lock(mutex);
              // Before wait() fills the shared moment it is empty, and the constructor's moment
              // answers instead.
              return restsUntil.value_or(until);
          },
          [&mutex, &condition] {
              // Holding the mutex keeps the wake from falling between the waiter's time check and
              // its sleep, where it would be lost.
              platform::MutexLock lock(mutex);
              condition.notify_all();
          })) {}

bool WTClockRest::wait(platform::MutexLock& lock, const bool& stopped) {
    restsUntil_ = until_;
    for (;;) {
        if (stopped) break;
        // Computed anew on each turn, because the moment may have moved and a wake may come early.
        const double left = *restsUntil_ - clock_.loopTime();
        if (left <= 0) break;
        if (registration_) {
            lock.wait(condition_);
        } else {
            lock.waitFor(condition_, std::chrono::duration<double>(left));
        }
    }
    restsUntil_.reset();
    // A stop wins even when the moment has also come.
    return !stopped;
}

}  // namespace kesto
