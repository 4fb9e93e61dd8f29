/*
 * Keeps one shared record of monitoring, level and state under a single lock. The setters store
 * values even while monitoring is off and the getters hide them, so a level scripted earlier shows
 * up once monitoring is turned on.
 */
#include "platform/Battery.h"

#include <algorithm>

namespace platform {

Battery& Battery::current() {
    static Battery battery;
    return battery;
}

void Battery::resetForTests() {
    auto& battery = current();
    MutexLock lock(battery.mutex_);
    battery.monitoring_ = false;
    battery.level_ = 1.0f;
    battery.state_ = State::full;
}

bool Battery::batteryMonitoringEnabled() const {
    MutexLock lock(mutex_);
    return monitoring_;
}

void Battery::setBatteryMonitoringEnabled(bool enabled) {
    MutexLock lock(mutex_);
    monitoring_ = enabled;
}

float Battery::batteryLevel() const {
    MutexLock lock(mutex_);
    return monitoring_ && state_ != State::unknown ? level_ : -1.0f;
}

Battery::State Battery::batteryState() const {
    MutexLock lock(mutex_);
    return monitoring_ ? state_ : State::unknown;
}

void Battery::setLevel(float level) {
    MutexLock lock(mutex_);
    // Levels outside the range are pulled to the nearest end, so -1 can only mean that there is no
    // reading.
    level_ = std::clamp(level, 0.0f, 1.0f);
}

void Battery::setState(State state) {
    MutexLock lock(mutex_);
    state_ = state;
}

}  // namespace platform
