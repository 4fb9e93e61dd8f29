// The manager's event store and foreground queue: queueing on the caller's
// thread, the collection thread that stores what was queued, the synchronous
// paths and the drains.
#include "WTDC/WTDCManager.h"

#include "WTDC/WTClockRest.h"
#include "WTDC/WTEvent.h"
#include "WTDC/WTLog.h"

#include "platform/Clock.h"
#include "platform/Sandbox.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace kesto {

namespace {

void logInvalid(const WTDCManager& manager, const std::shared_ptr<WTEvent>& event) {
    manager.log("Event isn't valid, it's missing either dcsuri or WT.co_f (" +
                (event ? event->description() : std::string("(null)")) + ")");
}

bool isValid(const std::shared_ptr<WTEvent>& event) {
    return event && event->containsVisitorId() && !event->eventPath().empty();
}

}  // namespace

void WTDCManager::openStore() {
    const auto target = libraryCachesDirectory() / kStoreFileName;
    movePersistentStoreFrom(applicationDocumentsDirectory() / kStoreFileName, target, false);
    std::weak_ptr<WTConfig> config = config_;
    store_ = WTDCStore::open(target, [config](const std::string& line) {
        if (auto settings = config.lock(); settings && settings->loggingEnabled()) WTLog::line(line);
    });
    if (!store_) log("Error: unable to open the event store at " + target.string());
    log("persistentStoreCoordinator: " + target.string());
}

void WTDCManager::movePersistentStoreFrom(const std::filesystem::path& source, const std::filesystem::path& target,
                                          bool overrideTarget) {
    if (source.empty()) {
        log("move PersistentStore, null or empty source path ( " + source.string() + " ).");
        return;
    }
    if (target.empty()) {
        log("move PersistentStore, null or empty target path ( " + target.string() + " ).");
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(source, error)) return;
    if (overrideTarget || !std::filesystem::exists(target, error)) {
        std::filesystem::create_directories(target.parent_path(), error);
        std::filesystem::rename(source, target, error);
        if (error) {
            log("Unable to move the PersistentStore from( " + source.string() + " ) to ( " + target.string() +
                " ), error: ( " + error.message() + " ) .");
            return;
        }
        // The store's journal files go with it.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (std::filesystem::exists(source.string() + suffix, ignored)) {
                std::filesystem::rename(source.string() + suffix, target.string() + suffix, ignored);
            }
        }
        log("The PersistentStore was moved from( " + source.string() + " ) to ( " + target.string() + " ).");
        return;
    }
    WTLog::line("[Voduzuzer] move PersistentStore, target path file already exists ( " + target.string() + " ).");
}

void WTDCManager::removePersistentStore(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) {
        log("Error: Unable to remove persistent store file " + path.string() + " - " + error.message());
    } else {
        log("PersistentStore ( " + path.string() + " ) removed.");
    }
}

// ---------------------------------------------------------------- queueing

void WTDCManager::addEventToCacheAsync(const std::shared_ptr<WTEvent>& event) {
    if (!config_->trackingEnabled()) return;
    if (event) addVisitorId(*event);
    if (!isValid(event)) {
        logInvalid(*this, event);
        return;
    }
    std::string value = event->description();
    platform::TimedMutexLock lock(queueMutex_);
    enqueue(std::move(value), queue_);
}

void WTDCManager::enqueue(std::string item, std::deque<std::string>& queue) { queue.push_back(std::move(item)); }

std::optional<std::string> WTDCManager::dequeue(std::deque<std::string>& queue) {
    if (queue.empty()) return std::nullopt;
    std::string first = std::move(queue.front());
    queue.pop_front();
    return first;
}

std::filesystem::path WTDCManager::applicationDocumentsDirectory() { return platform::Sandbox::current()->documents(); }

std::filesystem::path WTDCManager::libraryCachesDirectory() { return platform::Sandbox::current()->caches(); }

void WTDCManager::addEventToCache(const std::shared_ptr<WTEvent>& event) {
    if (!store_ || !config_->trackingEnabled()) return;
    if (event) addVisitorId(*event);
    if (!isValid(event)) {
        logInvalid(*this, event);
        return;
    }
    storeAtOnce({event->description()});
}

void WTDCManager::storeAtOnce(const std::vector<std::string>& values) {
    // Whoever holds the store lock lets go within a batch; should that not
    // happen (the lock's holder is the very thread that failed), the rows are
    // written all the same: the store itself serialises writers.
    if (storeMutex_.tryLockFor(std::chrono::seconds(2))) {
        platform::TimedMutexLock lock(storeMutex_, std::adopt_lock);
        for (const auto& value : values) createStoredEventLocked(value);
    } else {
        for (const auto& value : values)
            if (!store_->insertEvent(value, platform::Clock::current()->now())) log("Unable to add event to cache: " + value);
    }
    persistSessionIfChanged();
}

std::vector<std::string> WTDCManager::takeQueued(size_t most, bool bounded) {
    std::vector<std::string> batch;
    // At an uncaught exception the failing thread may be the one moving a batch.
    if (!bounded) {
        queueMutex_.lock();
    } else if (!queueMutex_.tryLockFor(std::chrono::seconds(2))) {
        return batch;
    }
    platform::TimedMutexLock lock(queueMutex_, std::adopt_lock);
    while (batch.size() < most) {
        auto first = dequeue(queue_);
        if (!first) break;
        batch.push_back(std::move(*first));
    }
    return batch;
}

void WTDCManager::commitEvent(const std::shared_ptr<WTEvent>& event) {
    joinCommitThreads(true);
    // The manager joins the thread before it goes, so the thread may use it
    // without holding it (and never ends it from the thread itself).
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, event, ended] {
        addEventToCache(event);
        ended->store(true);
    });
    platform::MutexLock lock(commitThreadsMutex_);
    commitThreads_.push_back({std::move(thread), std::move(ended)});
}

void WTDCManager::joinCommitThreads(bool endedOnly) {
    std::vector<CommitThread> joining;
    {
        platform::MutexLock lock(commitThreadsMutex_);
        auto keep = std::partition(commitThreads_.begin(), commitThreads_.end(),
                                   [endedOnly](const CommitThread& each) { return endedOnly && !each.ended->load(); });
        joining.assign(std::make_move_iterator(keep), std::make_move_iterator(commitThreads_.end()));
        commitThreads_.erase(keep, commitThreads_.end());
    }
    for (auto& each : joining) each.thread.join();
}

void WTDCManager::createStoredEventLocked(const std::string& value) {
    if (!store_) return;
    // The limit is enforced before the first insert and every tenth; a trim the
    // store refused is tried again before the next insert.
    if (rowLimitCounter_ >= 10 && store_->enforceCacheRowLimit(config_->maxQueueSize().value_or(0))) {
        rowLimitCounter_ = 0;
    }
    ++rowLimitCounter_;
    log("Adding event to cache (" + value + ")");
    if (!store_->insertEvent(value, platform::Clock::current()->now())) {
        log("Unable to add event to cache: " + value);
    }
}

void WTDCManager::storeQueued(size_t most, const char* failureLine) {
    // The batch is taken from the queue under the store lock and written before
    // it is let go of: a string is in the queue or in the store, never only in a
    // thread's hands, so a drain that finds the queue empty finds its strings stored.
    platform::TimedMutexLock lock(storeMutex_);
    const auto batch = takeQueued(most, false);
    if (!store_) {
        for (const auto& value : batch) {
            if (config_->loggingEnabled()) WTLog::line(std::string(failureLine) + "no store (" + value + ")");
        }
        return;
    }
    for (const auto& value : batch) createStoredEventLocked(value);
}

void WTDCManager::drainEventQueue() {
    storeQueued(std::numeric_limits<size_t>::max(), "Unable to add event to cache: ");
    persistSessionIfChanged();
}

size_t WTDCManager::pendingQueueSize() const {
    platform::TimedMutexLock lock(queueMutex_);
    return queue_.size();
}

void WTDCManager::clearEventQueue() {
    log("Removing events from queue.");
    if (store_ && !store_->clearEvents()) log("Error: Unable to clear events from queue. ");
}

int64_t WTDCManager::currentQueueSize() { return store_ ? store_->eventCount() : 0; }

// ---------------------------------------------------------------- the collection thread

void WTDCManager::startAsyncCollectionThread() {
    if (collectionThread_.joinable()) return;
    collectionThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "WTDC collection");
        processAsyncQueue();
        platform::MutexLock lock(threadsMutex_);
        collectionEnded_ = true;
    });
}

void WTDCManager::processAsyncQueue() {
    // The thread starts while the event that made the manager is being
    // queued, so it rests its second before it stores: stored at once, that
    // event was stored then in one run and a second later in the next.
    while (collectionRest()) {
        storeQueued(kCollectionBatch, "processAsyncQueue:Unable to add event to cache: ");
        persistSessionIfChanged();
    }
}

// The rest keeps a reference to the collection's moment, which it reads and
// writes only under `threadsMutex_`; made before the lock is taken, since the
// clock's own lock comes before it.
KESTO_NO_THREAD_SAFETY_ANALYSIS bool WTDCManager::collectionRest() {
    WTClockRest rest(*clock_, clock_->loopTime() + kCollectionBeat, threadsMutex_, threadsWake_, collectionRestsUntil_);
    platform::MutexLock lock(threadsMutex_);
    return rest.wait(lock, stopping_);
}

}  // namespace kesto
