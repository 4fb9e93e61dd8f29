#pragma once
// Whether she is logged on in this process and the idle-time logout that ends
// her session: whether the logout is armed, the device uptime the idle period
// is measured from and that of the last check on return, a log-on the watch
// asked for while the app was not in front, and a forced logout under way. The
// shell services hold the one instance; the idle timer, the return check, the
// logouts and the screens that mark her logged on all read and write it there.
//
// Arming happens in two ways: where she is seen using the app (a home screen, a
// resumed payment) the logout is armed and the idle period restarts at once
// (armIdleLogout); going to the background arms it without a restart, as the
// time away is judged on return from the start of the period.
//
// Ownership: made and held by ShellServices, shared with whoever reads it at the
// moment. Main thread only, but the watch's log-on request is set from the watch
// link's thread.

#include <atomic>

namespace kesto {

class SessionPresence {
public:
    bool loggedOn() const { return loggedOn_; }
    void setLoggedOn(bool v) { loggedOn_ = v; }

    bool idleLogoutArmed() const { return idleLogoutArmed_; }
    void setIdleLogoutArmed(bool v) { idleLogoutArmed_ = v; }
    // Arms the idle logout and restarts the idle period ("Inactivity Logout").
    void armIdleLogout();
    // The idle period ran out: disarms the logout and answers whether it was
    // armed, so one expiry logs out once.
    bool idleLogoutFires();

    // Device uptime (seconds) at the start of the idle period: the last touch
    // that began, or a restart.
    double idleSince() const { return idleSince_; }
    void setIdleSince(double uptime) { idleSince_ = uptime; }
    // Device uptime at the last check on return.
    double lastIdleCheck() const { return lastIdleCheck_; }
    void setLastIdleCheck(double uptime) { lastIdleCheck_ = uptime; }
    // Records `now` as the last check and answers the seconds idle since the
    // start of the period, both times taken in single precision first.
    float idleSecondsAt(double now);

    // The watch asked her to log on while the app was not in front; the check
    // on return ends the session. Nothing clears it before the next launch.
    bool logOnAskedByWatch() const { return logOnAskedByWatch_; }
    void setLogOnAskedByWatch(bool v) { logOnAskedByWatch_ = v; }

    // A forced logout (another device, an expired session) starts: false when
    // one is already under way, so answers that end the session together make
    // one logout.
    bool beginForcedLogout();
    // The first screen has been chosen: nobody is logged on and a later forced
    // logout starts afresh.
    void loggedOff();

private:
    bool loggedOn_ = false;
    bool idleLogoutArmed_ = false;
    double idleSince_ = 0;
    double lastIdleCheck_ = 0;
    std::atomic<bool> logOnAskedByWatch_ = false;
    bool forcedLogoutUnderway_ = false;
};

}  // namespace kesto
