#include "WTDC/testing/AnalyticsThreads.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/WTReachability.h"

#include "platform/Clock.h"
#include "platform/ThreadSafety.h"

#include <algorithm>

namespace kesto::testing {

bool AnalyticsThreads::threadsAtRest(const WTDCManager& m) {
    // Read before the locks: the clock's own lock comes after theirs.
    const double now = m.clock_->loopTime();
    {
        platform::MutexLock lock(m.sendConditionMutex_);
        const bool resting = m.senderRestsUntil_ && *m.senderRestsUntil_ > now;
        if (m.sendThread_.joinable() && !m.senderEnded_ && !m.senderWaitsForResume_ && !resting) return false;
    }
    platform::MutexLock lock(m.threadsMutex_);
    const bool resting = m.collectionRestsUntil_ && *m.collectionRestsUntil_ > now;
    return !m.collectionThread_.joinable() || m.collectionEnded_ || resting;
}

std::optional<double> AnalyticsThreads::nextRestEnd(const WTDCManager& m) {
    std::optional<double> sender;
    {
        platform::MutexLock lock(m.sendConditionMutex_);
        sender = m.senderRestsUntil_;
    }
    platform::MutexLock lock(m.threadsMutex_);
    if (!m.collectionRestsUntil_) return sender;
    return sender ? std::min(*sender, *m.collectionRestsUntil_) : m.collectionRestsUntil_;
}

bool AnalyticsThreads::passIdleRestsUntil(WTDCManager& m, double horizon) {
    // Read before the locks: the clock's own lock comes after theirs.
    const double now = m.clock_->loopTime();
    if (m.pendingQueueSize() > 0) return false;
    {
        platform::MutexLock lock(m.sessionMutex_);
        if (m.sessionChanged_) return false;
    }
    if (m.currentNetwork_->currentReachabilityStatus() == WTReachability::NotReachable) return false;
    // Each thread rests on a moment still ahead, the sender between two passes
    // of which the last went through; a thread that does not run, or a sender
    // waiting for a resume, has no rest to move. The threads go on only when
    // the clock moves, which is the caller's to do, so what is read here
    // holds until the rests are moved.
    bool senderRuns = false;
    {
        platform::MutexLock lock(m.sendConditionMutex_);
        senderRuns = m.sendThread_.joinable() && !m.senderEnded_ && !m.senderWaitsForResume_;
        if (senderRuns && !(m.senderRestsUntil_ && *m.senderRestsUntil_ > now && m.senderBetweenPasses_ &&
                            !m.paused_ && !m.cancelled_ && m.toldPassOutcome_ == WTDCManager::PassOutcome::done))
            return false;
    }
    // What is stored waits for the sender's next pass.
    if (senderRuns && m.currentQueueSize() > 0) return false;
    bool collectorRuns = false;
    {
        platform::MutexLock lock(m.threadsMutex_);
        collectorRuns = m.collectionThread_.joinable() && !m.collectionEnded_;
        if (collectorRuns && !(m.collectionRestsUntil_ && *m.collectionRestsUntil_ > now && !m.stopping_))
            return false;
    }
    // Each moment as the thread would have reckoned it, waking at the one before.
    const auto passOn = [horizon](std::optional<double>& until, double beat) {
        while (*until < horizon) *until += beat;
    };
    if (senderRuns) {
        const double beat = m.restBetweenPasses();
        platform::MutexLock lock(m.sendConditionMutex_);
        passOn(m.senderRestsUntil_, beat);
    }
    if (collectorRuns) {
        platform::MutexLock lock(m.threadsMutex_);
        passOn(m.collectionRestsUntil_, WTDCManager::kCollectionBeat);
    }
    return true;
}

bool AnalyticsThreads::sendPassUnderWay(const WTDCManager& m) {
    platform::MutexLock lock(m.sendConditionMutex_);
    return m.senderInPass_;
}

int AnalyticsThreads::passesMade(const WTDCManager& m) {
    platform::MutexLock lock(m.sendConditionMutex_);
    return m.passesMade_;
}

}  // namespace kesto::testing
