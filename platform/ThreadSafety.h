#pragma once
// Locks the compiler checks. With clang, the members a lock guards are marked
// KESTO_GUARDED_BY(lock) and functions that expect a lock held KESTO_REQUIRES(lock);
// `-Wthread-safety` then refuses code that touches a guarded member without
// its lock. Other compilers see plain mutexes.
//
// Use `Mutex`/`TimedMutex` with `MutexLock` (a scope that holds the lock, and
// waits on a condition variable in it) instead of std::mutex and std::lock_guard
// wherever a member is guarded: the standard library's types carry no marks.
// A condition's predicate is written as a loop in the locked scope rather than
// as a lambda, which the analysis sees as a function of its own.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#if defined(__clang__)
#define KESTO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define KESTO_THREAD_ANNOTATION(x)
#endif

#define KESTO_CAPABILITY(name) KESTO_THREAD_ANNOTATION(capability(name))
#define KESTO_SCOPED_CAPABILITY KESTO_THREAD_ANNOTATION(scoped_lockable)
#define KESTO_GUARDED_BY(lock) KESTO_THREAD_ANNOTATION(guarded_by(lock))
#define KESTO_REQUIRES(...) KESTO_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define KESTO_ACQUIRE(...) KESTO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define KESTO_TRY_ACQUIRE(...) KESTO_THREAD_ANNOTATION(try_acquire_capability(__VA_ARGS__))
#define KESTO_RELEASE(...) KESTO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define KESTO_EXCLUDES(...) KESTO_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define KESTO_ACQUIRED_BEFORE(...) KESTO_THREAD_ANNOTATION(acquired_before(__VA_ARGS__))
// A function the analysis cannot follow: it hands a guarded member on by
// reference to an object that reads and writes it only under its lock (say
// why at each use).
#define KESTO_NO_THREAD_SAFETY_ANALYSIS KESTO_THREAD_ANNOTATION(no_thread_safety_analysis)

namespace platform {

// A lock that guards no data of its own: it only keeps a call, or a stretch
// of work, from running on two threads at once (a decode at a time, a
// library that is not thread-safe). Named apart so that a reader looks for no
// guarded members; a lock that guards data is a Mutex with its members marked.
using CallSerialiser = std::mutex;

class KESTO_CAPABILITY("mutex") Mutex {
public:
    void lock() KESTO_ACQUIRE() { mutex_.lock(); }
    void unlock() KESTO_RELEASE() { mutex_.unlock(); }
    // For MutexLock's waits only.
    std::mutex& native() { return mutex_; }

private:
    std::mutex mutex_;
};

class KESTO_CAPABILITY("mutex") TimedMutex {
public:
    void lock() KESTO_ACQUIRE() { mutex_.lock(); }
    void unlock() KESTO_RELEASE() { mutex_.unlock(); }
    // True when the lock was taken within `wait`. Tried again every fifth of
    // a millisecond rather than waited for on a clock: the thread checker
    // does not see a lock taken by a timed wait, and would then report its
    // release as a fault and miss what the lock orders.
    template <class Rep, class Period>
    bool tryLockFor(std::chrono::duration<Rep, Period> wait) KESTO_TRY_ACQUIRE(true) {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (!mutex_.try_lock()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

private:
    std::mutex mutex_;
};

// One value shared by every thread behind a lock of its own (a process-wide
// slot that tests replace); `value` is read and written only with `mutex` held.
template <class T>
struct Guarded {
    Mutex mutex;
    T value KESTO_GUARDED_BY(mutex);
};

// Holds a TimedMutex for its scope. The adopting form takes over the lock the
// caller already holds (after tryLockFor).
class KESTO_SCOPED_CAPABILITY TimedMutexLock {
public:
    explicit TimedMutexLock(TimedMutex& mutex) KESTO_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
    TimedMutexLock(TimedMutex& mutex, std::adopt_lock_t) KESTO_REQUIRES(mutex) : mutex_(mutex) {}
    ~TimedMutexLock() KESTO_RELEASE() { mutex_.unlock(); }
    TimedMutexLock(const TimedMutexLock&) = delete;
    TimedMutexLock& operator=(const TimedMutexLock&) = delete;

private:
    TimedMutex& mutex_;
};

// Holds a Mutex for its scope and can wait on a condition variable in it (the
// lock is let go of during the wait and held again when it returns).
class KESTO_SCOPED_CAPABILITY MutexLock {
public:
    explicit MutexLock(Mutex& mutex) KESTO_ACQUIRE(mutex) : lock_(mutex.native()) {}
    ~MutexLock() KESTO_RELEASE() {}
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

    // Lets go of the lock before the scope ends, and takes it again.
    void unlock() KESTO_RELEASE() { lock_.unlock(); }
    void lock() KESTO_ACQUIRE() { lock_.lock(); }

    void wait(std::condition_variable& condition) { condition.wait(lock_); }
    // False when `deadline` passed without a notification.
    template <class Clock, class Duration>
    bool waitUntil(std::condition_variable& condition, std::chrono::time_point<Clock, Duration> deadline) {
        return condition.wait_until(lock_, deadline) == std::cv_status::no_timeout;
    }
    // False when `wait` passed without a notification.
    template <class Rep, class Period>
    bool waitFor(std::condition_variable& condition, std::chrono::duration<Rep, Period> wait) {
        return condition.wait_for(lock_, wait) == std::cv_status::no_timeout;
    }

private:
    std::unique_lock<std::mutex> lock_;
};

}  // namespace platform
