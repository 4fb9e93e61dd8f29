#pragma once
// The device's battery as the platform reports it: a level from 0 to 1 and a
// state (unknown, unplugged, charging, full), readable while battery
// monitoring is on (level -1 and state unknown while it is off, as the phone
// answers). The level and state are scripted by tests and the device
// simulator; the default is a full battery on its charger.
// Process-wide; safe from any thread; resetForTests() restores the default.
#include "platform/ThreadSafety.h"
#include <mutex>

namespace platform {

class Battery {
public:
    enum class State { unknown = 0, unplugged = 1, charging = 2, full = 3 };

    static Battery& current();
    static void resetForTests();

    bool batteryMonitoringEnabled() const;
    void setBatteryMonitoringEnabled(bool enabled);
    // -1 while monitoring is off or the state is unknown.
    float batteryLevel() const;
    // unknown while monitoring is off.
    State batteryState() const;

    // Scripting: what the battery reports.
    void setLevel(float level);
    void setState(State state);

private:
    Battery() = default;
    mutable Mutex mutex_;
    bool monitoring_ KESTO_GUARDED_BY(mutex_) = false;
    float level_ KESTO_GUARDED_BY(mutex_) = 1.0f;
    State state_ KESTO_GUARDED_BY(mutex_) = State::full;
};

}  // namespace platform
