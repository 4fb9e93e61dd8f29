#pragma once
// The clocks every time-dependent piece of the app reads: the wall clock (seconds
// since 1970, as a date is kept), the device uptime (seconds since boot, counting
// time asleep; used by the idle and in-app timers) and the loop time the main loop
// schedules its timers on. The process-wide clock is shared (shared_ptr) and can be
// replaced by a VirtualClock in tests and reset afterwards. The local time-zone id
// lives here too, because it is process-wide and injectable in the same way.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Wall clock: seconds since 1970-01-01 00:00:00 UTC.
    virtual double now() const = 0;
    // Seconds since the device booted, counting time asleep; nullopt when the
    // boot time cannot be read (callers answer -1 then).
    virtual std::optional<double> uptime() const = 0;
    // Loop time: monotonic seconds from an arbitrary origin. Timers are scheduled on
    // it, so changing the wall clock never makes a timer fire early or late.
    virtual double loopTime() const = 0;
    // True for a clock that only moves when a test moves it.
    virtual bool isVirtual() const { return false; }
    // A thread of its own that rests until a moment of this clock (the
    // analytics library's threads between their beats) enrols here: `moment`
    // answers the loop time it rests until, asked each time the clock looks
    // (it may move later while the rest lasts), and `wake` makes the thread
    // read the time again. A clock that only moves when it is moved calls the
    // wake at each move, for as long as the answered token lives, and never
    // after the token went. A clock that moves by itself calls no one and
    // answers no token: the thread times its own wait.
    virtual std::shared_ptr<void> restUntil(std::function<double()> moment, std::function<void()> wake);

    // The process-wide clock (a SystemClock until replaced).
    static std::shared_ptr<Clock> current();
    // Replaces the process-wide clock; nullptr restores the system clock.
    static void setCurrent(std::shared_ptr<Clock> clock);

    // The device's local time-zone id (an IANA name such as "Europe/Oslo"). Unless
    // injected it is taken from TZ, then from the system's zone link, and falls back
    // to "Europe/Oslo" (the bank's home zone) when neither names a zone.
    static std::string localTimeZoneId();
    // Injects the zone id; nullopt goes back to the detected one.
    static void setLocalTimeZoneId(std::optional<std::string> zoneId);

    // Restores the system clock and the detected time zone.
    static void resetForTests();
};

}  // namespace platform
