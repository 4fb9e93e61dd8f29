#include "WTDC/WTClockRest.h"

#include "platform/VirtualClock.h"

#include <chrono>

namespace kesto {

WTClockRest::WTClockRest(platform::Clock& clock, double until, platform::Mutex& mutex,
                         std::condition_variable& condition)
    : clock_(clock), until_(until), condition_(condition) {
    if (auto* moved = clock.isVirtual() ? dynamic_cast<platform::VirtualClock*>(&clock) : nullptr) {
        registration_ = moved->restUntil(until, [&mutex, &condition] {
            platform::MutexLock lock(mutex);
            condition.notify_all();
        });
    }
}

bool WTClockRest::wait(platform::MutexLock& lock, const bool& stopped, std::optional<double>& restsUntil) {
    for (;;) {
        if (stopped) break;
        const double left = until_ - clock_.loopTime();
        if (left <= 0) break;
        restsUntil = until_;
        if (registration_) {
            lock.wait(condition_);
        } else {
            lock.waitFor(condition_, std::chrono::duration<double>(left));
        }
    }
    restsUntil.reset();
    return !stopped;
}

}  // namespace kesto
