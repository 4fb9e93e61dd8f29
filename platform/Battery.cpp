#include "platform/Battery.h"

#include <algorithm>

namespace platform {

Battery& Battery::current() {
    static Battery battery;
    return battery;
}

void Battery::resetForTests() {
    auto& battery = current();
    std::lock_guard lock(battery.mutex_);
    battery.monitoring_ = false;
    battery.level_ = 1.0f;
    battery.state_ = State::full;
}

bool Battery::batteryMonitoringEnabled() const {
    std::lock_guard lock(mutex_);
    return monitoring_;
}

void Battery::setBatteryMonitoringEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    monitoring_ = enabled;
}

float Battery::batteryLevel() const {
    std::lock_guard lock(mutex_);
    return monitoring_ && state_ != State::unknown ? level_ : -1.0f;
}

Battery::State Battery::batteryState() const {
    std::lock_guard lock(mutex_);
    return monitoring_ ? state_ : State::unknown;
}

void Battery::setLevel(float level) {
    std::lock_guard lock(mutex_);
    level_ = std::clamp(level, 0.0f, 1.0f);
}

void Battery::setState(State state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

}  // namespace platform
