/*
 * Keeps a wall time, an uptime and a loop time that change only through calls, and a book of
 * waiting threads' wakes. The public rest calls all go through enrol, which hands back a token
 * whose destruction removes the entry. advance moves the three times under one lock, releases it,
 * then runs the wakes under the book's own lock, so a wake can read the new time.
 */
#include "platform/VirtualClock.h"

#include <cstdint>
#include <stdexcept>

#include "platform/ThreadSafety.h"

namespace platform {

struct VirtualClock::Rests {
    struct Rest {
        std::function<double()> until;
        std::function<void()> wake;
    };
    // Held while a wake runs, so a rest that ends waits for its wake to return.
    Mutex mutex;
    std::map<uint64_t, Rest> rests KESTO_GUARDED_BY(mutex);
    uint64_t next KESTO_GUARDED_BY(mutex) = 0;
};

VirtualClock::VirtualClock(double wallNow, double uptime)
    : rests_(std::make_shared<Rests>()), wall_(wallNow), uptime_(uptime) {}

std::shared_ptr<void> VirtualClock::restUntil(double loopTime, std::function<void()> wake) {
    return enrol([loopTime] { return loopTime; }, std::move(wake));
}

std::shared_ptr<void> VirtualClock::restUntil(std::function<double()> moment, std::function<void()> wake) {
    return enrol(std::move(moment), std::move(wake));
}

std::shared_ptr<void> VirtualClock::wakeOnEachMove(std::function<void()> wake) {
    return enrol(nullptr, std::move(wake));
}

std::shared_ptr<void> VirtualClock::enrol(std::function<double()> until, std::function<void()> wake) {
    // Ids only count up, so a token erases its own entry and not a later one.
    uint64_t id = 0;
    {
        MutexLock lock(rests_->mutex);
        id = rests_->next++;
        rests_->rests.emplace(id, Rests::Rest{until, std::move(wake)});
    }
    // The rest ends with its token.
    struct Token {
        // The weak pointer lets a token outlive the clock: once the book is gone, lock() gives
        // null and nothing is erased.
        Token(std::weak_ptr<Rests> b, uint64_t i) : book(std::move(b)), id(i) {}
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        std::weak_ptr<Rests> book;
        uint64_t id;
        ~Token() {
            if (auto rests = book.lock()) {
                MutexLock lock(rests->mutex);
                rests->rests.erase(id);
            }
        }
    };
    return std::make_shared<Token>(rests_, id);
}

std::optional<double> VirtualClock::nextRestEnd() const {
    // Read before the book is locked, so the two locks are not held together here.
    const double now = loopTime();
    MutexLock lock(rests_->mutex);
    std::optional<double> earliest;
    for (const auto& [id, rest] : rests_->rests) {
        if (!rest.until) continue;
        const double until = rest.until();
        // Strictly later than now: at loop time 5, rests until 5, 8 and 12 give 8.
        if (until > now && (!earliest || until < *earliest)) earliest = until;
    }
    return earliest;
}


double VirtualClock::now() const {
    MutexLock lock(mutex_);
    return wall_;
}

std::optional<double> VirtualClock::uptime() const {
    MutexLock lock(mutex_);
    if (!uptimeAvailable_) return std::nullopt;
    return uptime_;
}

double VirtualClock::loopTime() const {
    MutexLock lock(mutex_);
    return loop_;
}

void VirtualClock::advance(double seconds) {
    // Written as a negation so that NaN is refused too; zero passes and still runs the wakes.
    if (!(seconds >= 0.0)) throw std::invalid_argument("VirtualClock::advance: time cannot go back");
    {
        MutexLock lock(mutex_);
        wall_ += seconds;
        uptime_ += seconds;
        loop_ += seconds;
    }
    // Resting threads look at the time again (outside the time's lock: they read it).
    MutexLock lock(rests_->mutex);
    for (const auto& [id, rest] : rests_->rests) {
        if (rest.wake) rest.wake();
    }
}

void VirtualClock::setNow(double wallNow) {
    MutexLock lock(mutex_);
    wall_ = wallNow;
}

void VirtualClock::setUptime(double uptime) {
    MutexLock lock(mutex_);
    uptime_ = uptime;
}

// The stored uptime is kept and still advances while unavailable, so switching back shows the time
// passed meanwhile.
void VirtualClock::setUptimeAvailable(bool available) {
    MutexLock lock(mutex_);
    uptimeAvailable_ = available;
}

}  // namespace platform
