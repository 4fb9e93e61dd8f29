#include "platform/MainLoop.h"

#include "platform/Clock.h"
#include "platform/ThreadCheck.h"
#include "platform/TurnEnd.h"
#include "platform/VirtualClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

struct SharedLoop {
    Mutex mutex;
    std::shared_ptr<MainLoop> loop KESTO_GUARDED_BY(mutex);
    std::function<void()> turnEnd KESTO_GUARDED_BY(mutex);
};

SharedLoop& sharedLoop() {
    static SharedLoop s;
    return s;
}

// `loop` has nothing due: when it is the main loop, its turn's observer
// hears it (called outside the lock, as it may post or schedule).
void endTurn(const MainLoop* loop) {
    std::function<void()> observer;
    {
        auto& s = sharedLoop();
        MutexLock lock(s.mutex);
        if (s.loop.get() != loop) return;
        observer = s.turnEnd;
    }
    if (observer) observer();
}

[[noreturn]] void stopOffTheLoopThread(const char* where) {
    std::fprintf(stderr, "kesto: %s runs on the main loop only, and was called from another thread\n", where);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void setTurnEndObserver(std::function<void()> observer) {
    auto& s = sharedLoop();
    MutexLock lock(s.mutex);
    s.turnEnd = std::move(observer);
}

void checkMainThread(const char* where) {
    std::shared_ptr<MainLoop> loop;
    {
        auto& s = sharedLoop();
        MutexLock lock(s.mutex);
        loop = s.loop;
    }
    // Before the first loop is made there is no main thread to keep to.
    if (loop && !loop->isLoopThread()) stopOffTheLoopThread(where);
}

void checkLoopThread(bool onLoopThread, const char* where) {
    if (!onLoopThread) stopOffTheLoopThread(where);
}

MainLoop::MainLoop(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : Clock::current()), thread_(std::this_thread::get_id()) {}

MainLoop::~MainLoop() { close(); }

MainLoop& MainLoop::main() { return *mainShared(); }

std::shared_ptr<MainLoop> MainLoop::mainShared() {
    auto& s = sharedLoop();
    MutexLock lock(s.mutex);
    if (!s.loop) s.loop = std::make_shared<MainLoop>();
    return s.loop;
}

void MainLoop::resetMain(std::shared_ptr<Clock> clock) {
    auto fresh = std::make_shared<MainLoop>(std::move(clock));
    std::shared_ptr<MainLoop> old;
    {
        auto& s = sharedLoop();
        MutexLock lock(s.mutex);
        old = std::exchange(s.loop, std::move(fresh));
    }
    // Other threads may still hold the old loop; closing it releases their waits.
    if (old) old->close();
}

bool MainLoop::isMainThread() {
    std::shared_ptr<MainLoop> loop;
    {
        auto& s = sharedLoop();
        MutexLock lock(s.mutex);
        loop = s.loop;
    }
    return loop && loop->isLoopThread();
}

bool MainLoop::isLoopThread() const { return thread_.load() == std::this_thread::get_id(); }

void MainLoop::bindToCurrentThread() { thread_.store(std::this_thread::get_id()); }

void MainLoop::post(Task task) {
    if (!task) return;
    {
        MutexLock lock(mutex_);
        if (closed_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void MainLoop::postFromAnyThread(Task task) { post(std::move(task)); }

std::shared_ptr<Timer> MainLoop::postAfter(double seconds, Task task) {
    return scheduleTimer(seconds, false, std::move(task));
}

std::shared_ptr<Timer> MainLoop::scheduleTimer(double interval, bool repeats, Timer::Callback callback) {
    return addTimer(interval, repeats, std::move(callback), nullptr);
}

std::shared_ptr<Timer> MainLoop::scheduleTimer(double interval, bool repeats, Task callback) {
    // An empty task still counts as a callback run when the timer fires.
    if (!callback) callback = [] {};
    return addTimer(interval, repeats, nullptr, std::move(callback));
}

std::shared_ptr<Timer> MainLoop::addTimer(double interval, bool repeats, Timer::Callback callback, Task task) {
    KESTO_LOOP_THREAD_ONLY(isLoopThread());
    if (!(interval > minimumInterval)) interval = minimumInterval;  // also catches NaN
    std::shared_ptr<Timer> timer;
    {
        MutexLock lock(mutex_);
        timer = std::make_shared<Timer>(Timer::Key{}, clock_->loopTime() + interval, interval, repeats,
                                        nextSequence_++, std::move(callback), std::move(task));
        if (closed_) {
            timer->valid_.store(false);
            return timer;
        }
        timer->inbox_ = inbox_;
        scheduleLocked(timer->fireDate(), timer);
    }
    wake_.notify_all();
    return timer;
}

bool MainLoop::invokeAndWait(Task task) {
    if (!task) return true;
    if (isLoopThread()) {
        {
            MutexLock lock(mutex_);
            if (closed_) return false;
        }
        task();
        return true;
    }
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    {
        MutexLock lock(mutex_);
        if (closed_) return false;
        // The task holds the only reference to the promise: if it is dropped unrun
        // (the loop closed), the promise goes with it and the wait below ends.
        tasks_.push_back([task = std::move(task), done = std::move(done)]() mutable {
            task();
            done->set_value();
        });
    }
    wake_.notify_all();
    try {
        finished.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

size_t MainLoop::drainTasks() {
    size_t count = 0;
    for (;;) {
        Task task;
        {
            MutexLock lock(mutex_);
            if (tasks_.empty()) return count;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        ++count;
    }
}

void MainLoop::scheduleLocked(double fireDate, const std::shared_ptr<Timer>& timer) {
    timers_.push(Scheduled{fireDate, timer->sequence_, timer});
}

void MainLoop::sweepLocked(std::vector<std::shared_ptr<Timer>>& released) {
    std::vector<std::weak_ptr<Timer>> reported;
    {
        MutexLock lock(inbox_->mutex);
        reported.swap(inbox_->invalidated);
    }
    for (auto& weak : reported) {
        if (auto timer = weak.lock()) released.push_back(std::move(timer));
    }
    invalidatedSinceCompaction_ += reported.size();
    if (invalidatedSinceCompaction_ > 32 && 2 * invalidatedSinceCompaction_ > timers_.size()) {
        timers_.dropDead();
        invalidatedSinceCompaction_ = 0;
    }
    while (!timers_.empty() && timers_.top().dead()) timers_.pop();
}

std::shared_ptr<Timer> MainLoop::nextDueTimer(double limit) {
    std::vector<std::shared_ptr<Timer>> released;
    std::shared_ptr<Timer> best;
    {
        MutexLock lock(mutex_);
        sweepLocked(released);
        // A timer whose callback is running is not due again until it returns,
        // also when that callback drains the loop itself: such entries (as
        // many as callbacks are nested) are set aside while the next is found.
        std::vector<Scheduled> running;
        while (!timers_.empty()) {
            const Scheduled& top = timers_.top();
            if (!top.dead() && !top.timer->firing_) {
                if (top.fireDate <= limit) best = top.timer;
                break;
            }
            Scheduled entry = timers_.pop();
            if (!entry.dead()) running.push_back(std::move(entry));
        }
        for (auto& entry : running) timers_.push(std::move(entry));
    }
    // Invalidated timers let go of what their callbacks hold, outside the lock
    // (a destructor there may post). A callback that is running is not here: it
    // was moved out while it runs.
    for (auto& t : released) {
        t->callback_ = nullptr;
        t->task_ = nullptr;
    }
    return best;
}

size_t MainLoop::fireTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer->isValid() || timer->firing_) return 0;
    if (timer->repeats_) {
        const double now = clock_->loopTime();
        double next = timer->fireDate() + timer->interval_;
        if (next <= now) {
            // Firings missed while the loop was busy are skipped, not caught up.
            next += timer->interval_ * (std::floor((now - next) / timer->interval_) + 1.0);
        }
        // A new entry at the next fire date, in the original scheduling order;
        // the old one is dead from here on.
        MutexLock lock(mutex_);
        timer->fireDate_.store(next);
        if (!closed_) scheduleLocked(next, timer);
    }
    auto callback = std::move(timer->callback_);
    auto task = std::move(timer->task_);
    timer->callback_ = nullptr;
    timer->task_ = nullptr;
    // A timer without a callback still fires (it does nothing), so it is used up
    // or rescheduled like any other and never stays due for ever.
    const bool ran = callback || task;
    if (ran) {
        struct Firing {
            Timer& timer;
            explicit Firing(Timer& t) : timer(t) { timer.firing_ = true; }
            ~Firing() { timer.firing_ = false; }
        } firing(*timer);
        if (callback) callback(*timer);
        else task();
    }
    if (!timer->repeats_) timer->valid_.store(false);
    if (timer->isValid()) {
        timer->callback_ = std::move(callback);
        timer->task_ = std::move(task);
    }
    return ran ? 1 : 0;
}

size_t MainLoop::runUntilIdle() {
    KESTO_LOOP_THREAD_ONLY(isLoopThread());
    size_t count = 0;
    for (;;) {
        count += drainTasks();
        auto timer = nextDueTimer(clock_->loopTime());
        if (!timer) {
            {
                MutexLock lock(mutex_);
                if (!tasks_.empty()) continue;
            }
            // Nothing is due: the turn ends here, and what its observer posts
            // still runs before the loop waits.
            endTurn(this);
            MutexLock lock(mutex_);
            if (tasks_.empty()) return count;
            continue;
        }
        count += fireTimer(timer);
    }
}

size_t MainLoop::advance(double seconds) {
    KESTO_LOOP_THREAD_ONLY(isLoopThread());
    auto clock = std::dynamic_pointer_cast<VirtualClock>(clock_);
    if (!clock) throw std::logic_error("MainLoop::advance needs a VirtualClock");
    if (!(seconds >= 0.0)) throw std::invalid_argument("MainLoop::advance: time cannot go back");
    const double target = clock->loopTime() + seconds;
    // What is due now runs first; each time time moves on to a later timer,
    // the loop would have waited, so its turn ends before (runUntilIdle ends it).
    size_t count = runUntilIdle();
    while (auto timer = nextDueTimer(target)) {
        const double now = clock->loopTime();
        if (timer->fireDate() > now) clock->advance(timer->fireDate() - now);
        count += fireTimer(timer);
        count += runUntilIdle();
    }
    const double now = clock->loopTime();
    if (target > now) clock->advance(target - now);
    return count + runUntilIdle();
}

bool MainLoop::runUntil(const std::function<bool()>& done, double maxWallSeconds) {
    bindToCurrentThread();
    using Steady = std::chrono::steady_clock;
    // Capped at about three years so the deadline stays representable.
    const double limit = std::clamp(maxWallSeconds, 0.0, 1e8);
    const auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(
                                              std::chrono::duration<double>(limit));
    for (;;) {
        runUntilIdle();
        if (done && done()) return true;
        MutexLock lock(mutex_);
        if (stopRequested_) {
            stopRequested_ = false;
            lock.unlock();
            return done && done();
        }
        // The deadline is checked before going round again for waiting tasks:
        // a check that itself posts work (a look that scrolls a list) would
        // otherwise keep the loop turning past its deadline for good.
        const auto now = Steady::now();
        if (now >= deadline) {
            lock.unlock();
            return done && done();
        }
        if (!tasks_.empty()) continue;
        auto wakeAt = deadline;
        if (!clock_->isVirtual()) {
            if (const std::optional<double> next = earliestValidLocked()) {
                const double wait = std::max(0.0, *next - clock_->loopTime());
                const auto at = now + std::chrono::duration_cast<Steady::duration>(
                                          std::chrono::duration<double>(wait));
                if (at < wakeAt) wakeAt = at;
            }
        }
        lock.waitUntil(wake_, wakeAt);
    }
}

void MainLoop::run() {
    runUntil(nullptr, 1e8);
}

void MainLoop::stop() {
    {
        MutexLock lock(mutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
}

size_t MainLoop::pendingTaskCount() const {
    MutexLock lock(mutex_);
    return tasks_.size();
}

size_t MainLoop::activeTimerCount() const {
    MutexLock lock(mutex_);
    size_t count = 0;
    timers_.forEach([&count](const Scheduled& entry) { count += entry.dead() ? 0 : 1; });
    return count;
}

std::optional<double> MainLoop::earliestValidLocked() const {
    // The top is the earliest entry of all; only when it is dead (invalidated
    // since the last turn) is the heap searched.
    if (!timers_.empty() && !timers_.top().dead()) return timers_.top().fireDate;
    std::optional<double> next;
    timers_.forEach([&next](const Scheduled& entry) {
        if (!entry.dead() && (!next || entry.fireDate < *next)) next = entry.fireDate;
    });
    return next;
}

std::optional<double> MainLoop::nextFireDate() const {
    MutexLock lock(mutex_);
    return earliestValidLocked();
}

void MainLoop::close() {
    std::deque<Task> tasks;
    std::vector<Scheduled> timers;
    {
        MutexLock lock(mutex_);
        closed_ = true;
        tasks.swap(tasks_);
        timers = timers_.takeAll();
    }
    for (auto& entry : timers) {
        entry.timer->valid_.store(false);
        entry.timer->callback_ = nullptr;
        entry.timer->task_ = nullptr;
    }
    wake_.notify_all();
    // `tasks` and `timers` are destroyed here, outside the lock; dropping a task of
    // invokeAndWait releases the thread waiting for it.
}

}  // namespace platform
