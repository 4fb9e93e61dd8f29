#include "platform/VirtualClock.h"

#include <stdexcept>

namespace platform {

VirtualClock::VirtualClock(double wallNow, double uptime) : wall_(wallNow), uptime_(uptime) {}

double VirtualClock::now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

std::optional<double> VirtualClock::uptime() const {
    std::lock_guard lock(mutex_);
    if (!uptimeAvailable_) return std::nullopt;
    return uptime_;
}

double VirtualClock::loopTime() const {
    std::lock_guard lock(mutex_);
    return loop_;
}

void VirtualClock::advance(double seconds) {
    if (!(seconds >= 0.0)) throw std::invalid_argument("VirtualClock::advance: time cannot go back");
    std::lock_guard lock(mutex_);
    wall_ += seconds;
    uptime_ += seconds;
    loop_ += seconds;
}

void VirtualClock::setNow(double wallNow) {
    std::lock_guard lock(mutex_);
    wall_ = wallNow;
}

void VirtualClock::setUptime(double uptime) {
    std::lock_guard lock(mutex_);
    uptime_ = uptime;
}

void VirtualClock::setUptimeAvailable(bool available) {
    std::lock_guard lock(mutex_);
    uptimeAvailable_ = available;
}

}  // namespace platform
