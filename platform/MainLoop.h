#pragma once
// THE main loop: every piece of app code runs on it (posted tasks, delayed work,
// one-shot and repeating timers, network completions, results of background work).
// It runs on a Clock: on a VirtualClock, tests move time with advance() and drain
// work with runUntilIdle(), so nothing sleeps; on the system clock, run()/runUntil()
// sleep until the next timer or until another thread posts.
//
// Ordering rules:
// - posted tasks run first-in first-out;
// - timers fire in order of fire date; equal fire dates fire in scheduling order (a
//   repeating timer keeps its original place);
// - after every timer callback all posted tasks run before the next timer fires;
// - a timer invalidated by an earlier callback does not fire, even if it was due.
//
// The loop belongs to one thread (the one that made it, or the one that last called
// run/bindToCurrentThread). post(), postFromAnyThread(), invokeAndWait() and stop()
// may be called from any thread; everything else is for the loop thread.
// The shared instance is main(); resetMain() replaces it between tests. Objects on
// other threads keep the loop alive through mainShared().

#include "platform/ThreadSafety.h"
#include "platform/Timer.h"
#include "platform/TimerSchedule.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

class Clock;

class MainLoop : public std::enable_shared_from_this<MainLoop> {
public:
    using Task = std::function<void()>;

    // Intervals at or below zero are raised to this (0.1 ms): such a timer fires
    // almost at once, after the work already posted.
    static constexpr double minimumInterval = 0.0001;

    // A loop on `clock` (nullptr: Clock::current()), bound to the calling thread.
    explicit MainLoop(std::shared_ptr<Clock> clock = nullptr);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    // The shared instance, made on first use on Clock::current().
    static MainLoop& main();
    static std::shared_ptr<MainLoop> mainShared();
    // Replaces the shared instance by a fresh loop on `clock` (nullptr:
    // Clock::current()), bound to the calling thread. Pending work of the old loop
    // is dropped; threads blocked in its invokeAndWait are released.
    static void resetMain(std::shared_ptr<Clock> clock = nullptr);
    // True on the thread the shared loop belongs to.
    static bool isMainThread();

    const std::shared_ptr<Clock>& clock() const { return clock_; }
    bool isLoopThread() const;
    void bindToCurrentThread();

    // Queues `task` for a later turn of the loop (never runs it inline).
    void post(Task task);
    // The same as post(); named for call sites on other threads.
    void postFromAnyThread(Task task);
    // Runs `task` once, `seconds` from now; the returned timer can cancel it.
    std::shared_ptr<Timer> postAfter(double seconds, Task task);
    // Schedules a timer that first fires `interval` seconds from now.
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Callback callback);
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Task callback);

    // Runs `task` on the loop thread and blocks until it has run. Called on the loop
    // thread it runs inline. Answers false when the loop went away (reset or
    // destroyed) before the task could run.
    bool invokeAndWait(Task task);

    // Runs posted tasks and the timers already due, until none is left; time does
    // not move. Answers the number of callbacks run.
    size_t runUntilIdle();
    // Virtual clock only: moves time forward by `seconds`, firing everything that
    // comes due in fire-date order, with the clock set to each timer's fire date
    // while it fires. Answers the number of callbacks run. Throws std::logic_error
    // on a clock that is not virtual.
    size_t advance(double seconds);
    // Real-time mode: runs the loop until `done` answers true, stop() is called, or
    // `maxWallSeconds` of real time have passed; sleeps in between until the next
    // timer (system clock) or a post from another thread. On a virtual clock only
    // posts wake it (time does not move by itself). `done` is asked after each turn,
    // so it should read state that loop work changes. Answers done().
    bool runUntil(const std::function<bool()>& done, double maxWallSeconds);
    // Runs until stop().
    void run();
    // Makes run()/runUntil() return once the work already due has run; any thread.
    // A stop() that comes while the loop is not running ends the next run at once.
    void stop();

    size_t pendingTaskCount() const;
    size_t activeTimerCount() const;
    // Loop time of the earliest valid timer.
    std::optional<double> nextFireDate() const;

private:
    // A timer that runs `callback`, or `task` when it has no callback.
    std::shared_ptr<Timer> addTimer(double interval, bool repeats, Timer::Callback callback, Task task)
        KESTO_EXCLUDES(mutex_);
    size_t drainTasks() KESTO_EXCLUDES(mutex_);
    std::shared_ptr<Timer> nextDueTimer(double limit) KESTO_EXCLUDES(mutex_);
    // Under the lock: collects the timers invalidated since the last turn (their
    // callbacks are released by the caller, outside the lock), compacts the
    // schedule when most of it is dead, and pops dead entries off its top.
    void sweepLocked(std::vector<std::shared_ptr<Timer>>& released) KESTO_REQUIRES(mutex_);
    std::optional<double> earliestValidLocked() const KESTO_REQUIRES(mutex_);
    size_t fireTimer(const std::shared_ptr<Timer>& timer) KESTO_EXCLUDES(mutex_);
    // Drops all pending work and refuses new work (the loop was replaced).
    void close() KESTO_EXCLUDES(mutex_);

    std::shared_ptr<Clock> clock_;
    mutable Mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_ KESTO_GUARDED_BY(mutex_);
    // The schedule. An entry is dead once its timer is invalidated or was moved
    // to a later fire date (a repeating timer gets a new entry); dead entries
    // leave when they come first, or all at once when they make up most of it.
    using Scheduled = TimerSchedule::Entry;
    void scheduleLocked(double fireDate, const std::shared_ptr<Timer>& timer) KESTO_REQUIRES(mutex_);
    TimerSchedule timers_ KESTO_GUARDED_BY(mutex_);
    size_t invalidatedSinceCompaction_ KESTO_GUARDED_BY(mutex_) = 0;
    std::shared_ptr<TimerInbox> inbox_ = std::make_shared<TimerInbox>();
    uint64_t nextSequence_ KESTO_GUARDED_BY(mutex_) = 0;
    std::atomic<std::thread::id> thread_;
    bool stopRequested_ KESTO_GUARDED_BY(mutex_) = false;
    bool closed_ KESTO_GUARDED_BY(mutex_) = false;
};

}  // namespace platform
