#pragma once
// A clock that stands still until it is moved: tests and scripted device runs use
// it so that timers, idle periods and dates are exact and nothing sleeps.
// advance() moves the wall clock, the uptime and the loop time together (time
// passes); setNow() moves only the wall clock (the user changed the date);
// setUptimeAvailable(false) makes the uptime unreadable. Safe to read from any
// thread; moved by the thread that owns the test.
// Threads of their own that rest until a moment of this clock (restUntil) are
// woken each time it moves; nextRestEnd() tells the test when the next of them
// wants to go on, so it can move the clock exactly there.

#include "platform/Clock.h"
#include "platform/ThreadSafety.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

class VirtualClock final : public Clock {
public:
    // Starts at the given wall time and uptime (defaults: 2017-01-02 10:00:00 UTC,
    // one hour after boot) with loop time 0.
    explicit VirtualClock(double wallNow = 1483351200.0, double uptime = 3600.0);

    double now() const override;
    std::optional<double> uptime() const override;
    double loopTime() const override;
    bool isVirtual() const override { return true; }
    // A thread of its own that waits for a moment of this clock (the analytics
    // library's send thread resting between passes) registers the moment, as
    // loop time, and a wake, which the clock calls each time it moves, so the
    // thread reads the time again. The rest lasts as long as the answered
    // token; the wake is never called after the token went.
    std::shared_ptr<void> restUntil(double loopTime, std::function<void()> wake);
    // The same for a rest whose moment may move later while it lasts (a
    // thread with nothing to do whose rests a run passes over at once), as
    // every clock offers it (Clock::restUntil): `moment` is asked under the
    // clock's lock of its rests, as a wake is called, so it reads no time of
    // this clock.
    std::shared_ptr<void> restUntil(std::function<double()> moment, std::function<void()> wake) override;
    // A thread that waits for something else within a limit on this clock (a
    // request's time-out while the answer is awaited) is woken each time the
    // clock moves, as long as the answered token lives, and reads the time
    // again. It names no moment: it waits for the answer, not for the clock,
    // so nextRestEnd() leaves it out.
    std::shared_ptr<void> wakeOnEachMove(std::function<void()> wake);

    // The earliest loop time a thread rests until that is still ahead; nullopt
    // while no thread rests (they are all busy, or none waits on this clock).
    std::optional<double> nextRestEnd() const;

    // Time passes: wall clock, uptime and loop time all move by `seconds` (>= 0).
    void advance(double seconds);
    // Sets the wall clock alone.
    void setNow(double wallNow);
    // Sets the uptime alone.
    void setUptime(double uptime);
    // When false, uptime() answers nullopt as a failed boot-time read does.
    void setUptimeAvailable(bool available);

private:
    struct Rests;
    // Enrols a wake, with what answers the moment it rests until (none for a limit).
    std::shared_ptr<void> enrol(std::function<double()> until, std::function<void()> wake);
    // Its own lock, never held while the time's lock is taken by a wake.
    std::shared_ptr<Rests> rests_;
    mutable Mutex mutex_;
    double wall_ KESTO_GUARDED_BY(mutex_);
    double uptime_ KESTO_GUARDED_BY(mutex_);
    double loop_ KESTO_GUARDED_BY(mutex_) = 0.0;
    bool uptimeAvailable_ KESTO_GUARDED_BY(mutex_) = true;
};

}  // namespace platform
