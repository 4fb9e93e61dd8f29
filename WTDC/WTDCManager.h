#pragma once
// The analytics library's engine: one per process, made on first use and kept
// until the process ends (tests reset it). It owns the configuration, the
// event store "Voduzuzer.sqlite" in the caches folder, the foreground queue of
// event strings, the visitor and session identifiers and the library's own
// collection thread, which moves queued strings into the store once a second.
//
// Threads and locks:
// - the foreground queue has its own lock, held only to append or to take a batch;
// - the store lock is held while a batch (at most 100 from the collection thread)
//   is taken from the queue and inserted, so a string is always either queued or
//   stored and a drain waits for the batch being written; while the row limit is
//   enforced; and by the sender while it deletes a row or counts a failure
//   against it. The sender's fetch of the oldest rows reads without it (the
//   store gives each thread a connection of its own). Nothing holds it across a
//   network post. The store lock comes before the queue's, never the other way round;
// - the session lock guards the visitor and session fields; the session check
//   runs on the thread that builds an event and does no store work (the
//   collection thread, or a drain, writes the session record);
// - the sender's condition lock guards its pause and stop flags and the post in
//   flight; the pass lock is held by the send thread for a whole pass and guards
//   the rows fetched for it;
// - the configuration and the connection type are read under locks of their own.
// Building an event, tracking it and the drains at termination and on entering
// the background take only these short locks. The members below carry these
// rules for clang's thread-safety analysis, which the clang build enforces.
#include "WTDC/WTConfig.h"
#include "WTDC/WTDCStore.h"

#include "platform/NotificationCenter.h"
#include "platform/ThreadSafety.h"
#include "platform/UrlLoading.h"

#include <atomic>
#include <exception>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class Clock;
class SynchronousCancel;
}

namespace kesto {

class WTEvent;
class WTReachability;
namespace testing {
class AnalyticsThreads;
}

inline constexpr const char* kWTDCEventSentNotification = "WTDCEventSentNotification";

class WTDCManager : public std::enable_shared_from_this<WTDCManager> {
public:
    // Texts every event carries, read once at start-up.
    struct ClientDefaults {
        std::string localeLang;
        std::string localeCountry;
        std::string carrierCountry;
        std::string dataCarrier;
        std::string screenSize;
        std::string deviceModel;
        std::string osVersion;
        std::string strTimezone;
    };

    static constexpr int kCollectionBatch = 100;
    // The collection thread's rest between two looks at the queue.
    static constexpr double kCollectionBeat = 1.0;
    // Results of one post besides HTTP status codes.
    static constexpr int kNoHttpResponse = 12321;
    static constexpr int kNoEvent = 12421;
    static constexpr int kNoStore = 12521;
    static constexpr int kNoValue = 12621;
    static constexpr int kPostsPerPass = 10;
    // The rest after the first pass the collector failed (a server error or no
    // answer), doubled after each further one up to the longest: with the
    // default maximum of 5 failures a row outlives about seven minutes of outage.
    static constexpr double kFirstOutageRest = 15.0;
    static constexpr double kLongestOutageRest = 300.0;
    static constexpr const char* kStoreFileName = "Voduzuzer.sqlite";

    // The one manager; the first call makes it and starts its threads.
    static std::shared_ptr<WTDCManager> sharedInstance();
    // The manager if one was made, without making one.
    // Nothing in the app calls it.
    static std::shared_ptr<WTDCManager> instanceIfMade();
    // The transport the send thread posts through; its callbacks must not go
    // to the main loop (the send thread waits for them). Unset, the library
    // makes a libcurl transport of its own with the machine's authorities.
    static void setTransport(std::shared_ptr<platform::UrlTransport> transport);
    // Stops the threads and drops the manager, as a fresh process has none.
    static void resetForTests();
    ~WTDCManager();

    WTConfig& getConfig() { return *config_; }
    // "[Voduzuzer] " and the text on the system log, when logging is on.
    void log(const std::string& text) const;
    const std::filesystem::path& docRootDir() const { return docRootDir_; }
    const ClientDefaults& clientDefaults() const { return client_; }
    const std::string& userAgent() const { return userAgent_; }
    std::string connectionType() const;
    static std::string deviceName();
    static std::string getEpochTimeInMillisec();
    bool addSkipBackupAttributeToItemAtPath(const std::filesystem::path& path);
    // The app's Documents and Caches folders (the library's folder and the
    // event store's).
    static std::filesystem::path applicationDocumentsDirectory();
    static std::filesystem::path libraryCachesDirectory();

    // ---- event store and collection queue
    // Queues the event's string (the facade's trackEvent).
    void addEventToCacheAsync(const std::shared_ptr<WTEvent>& event);
    // Stores the event at once on the calling thread.
    // Nothing in the app calls it.
    void addEventToCache(const std::shared_ptr<WTEvent>& event);
    // Stores the event on a new background thread, which the manager joins
    // before it goes (never left running on its own).
    // Nothing in the app calls it.
    void commitEvent(const std::shared_ptr<WTEvent>& event);
    // Stores every string queued now, on the calling thread (at termination and
    // on entering the background), and the session record with them.
    void drainEventQueue();
    // Nothing in the app calls it.
    void clearEventQueue();
    int64_t currentQueueSize();
    // Strings waiting in the foreground queue.
    // Nothing in the app calls it.
    size_t pendingQueueSize() const;
    const std::shared_ptr<WTDCStore>& store() const { return store_; }
    // Moves an older installation's store file; logs as the library does.
    void movePersistentStoreFrom(const std::filesystem::path& source, const std::filesystem::path& target,
                                 bool overrideTarget);
    // Nothing in the app calls it.
    void removePersistentStore(const std::filesystem::path& path);
    // Nothing in the app calls it.
    bool collectionThreadRunning() const { return collectionThread_.joinable(); }
    // The foreground queue's two moves: append at the end; take the first
    // string (nothing from an empty queue).
    static void enqueue(std::string item, std::deque<std::string>& queue);
    static std::optional<std::string> dequeue(std::deque<std::string>& queue);

    // ---- the sender
    void startSendThread();
    // One pass; false when it was skipped (no network, battery too low).
    bool realSendEvents() KESTO_EXCLUDES(passMutex_);
    int postEventToDC(const WTDCStore::EventRow& row);
    bool batteryTooLow();
    void pauseSendThread();
    void resumeSendThread();
    // Stops the send thread for good (also when it is paused or posting).
    void stopSendThread();
    // Returns once the send thread has ended (it ends only when stopped); at
    // once when there is none, or when called on the send thread itself.
    void waitForSendThreadToFinish();
    // Nothing in the app calls it.
    void shutdownEventTracking() { stopSendThread(); }
    void setInstanceToBackgroundMode();
    void setInstanceToForegroundMode();
    // Nothing in the app calls it.
    bool paused() const;
    // Nothing in the app calls it.
    bool sendThreadRunning() const;

    // True while something the library was given is still to go out: strings
    // still queued, or stored rows that the sender means to post at its next
    // pass (it runs, is not paused, and its last pass was neither skipped nor
    // ended by a failing collector).
    // Nothing in the app calls it.
    bool hasEventsToSend();
    // The collection address of the posts.
    std::string eventsAddress() const;

    // ---- uncaught exceptions
    void setUncaughtExceptionHandlerActive(bool active);
    // Stores an error event for the exception at once on the calling thread.
    void recordUncaughtException(std::exception_ptr exception);

    // ---- visitor and session
    void establishVisitorId();
    // Takes the visitor id and its method from the preferences, else the id
    // of an older installation's store record; false when neither has one.
    // Nothing in the app calls it.
    bool establishVisitorIdFromPreferences();
    std::optional<std::string> vendorId() const;
    static std::string randomId();
    bool persistVisitorIdWithMethod(const std::string& method);
    static bool isValidVisitorId(const std::optional<std::string>& id) { return id && !id->empty(); }
    void addVisitorId(WTEvent& event);
    static bool containsVisitorId(const WTDCStore::EventRow& row);
    void checkSessionId(bool isApplicationEvent);
    bool isNewVisit();
    bool isNewDay();
    std::optional<std::string> visitorId() const;
    std::optional<std::string> sessionId() const;
    // Nothing in the app calls it.
    double lastEventTime() const;
    std::optional<std::string> dcsReferrer() const;
    // Takes the new-visitor flag (the sender's first post of a row without visitor pairs).
    bool takeNewVisitor();
    // Nothing in the app calls it.
    void setCustomVisitorId(const std::string& visitorId);
    std::string addSessionInfo(const std::string& url) const;
    bool openURLWithSessionInfo(const std::string& url) const;
    // Takes visitor, session and referrer over from an opening URL's query.
    void takeVisitOver(const std::string& url);

private:
    // The test-only operations on what the threads are doing (at rest, their
    // next moment, their idle rests passed over, the sender's passes) read
    // and move the threads' state below; tests and the simulated device link
    // them (WTDC/testing/AnalyticsThreads).
    friend class testing::AnalyticsThreads;

    WTDCManager();
    void init();
    void startAsyncCollectionThread();
    void stopThreads();
    void processAsyncQueue();
    // Takes at most `most` queued strings and inserts each (one save each), all
    // under the store lock.
    void storeQueued(size_t most, const char* failureLine);
    void createStoredEventLocked(const std::string& value) KESTO_REQUIRES(storeMutex_);
    // Stores the strings on the calling thread at once (a bounded wait for the store lock).
    void storeAtOnce(const std::vector<std::string>& values);
    // Takes at most `most` queued strings, oldest first; `bounded` waits at most
    // 2 s for the queue's lock.
    std::vector<std::string> takeQueued(size_t most, bool bounded);
    void persistSessionIfChanged();
    bool visitorIdFromPreferencesLocked() KESTO_REQUIRES(sessionMutex_);
    void openStore();
    void readClientDefaults();
    void establishSessionId();
    // The session rules (timeout, maximum, new day) at `now`; under the session lock.
    void applySessionRulesLocked(double now, double start) KESTO_REQUIRES(sessionMutex_);
    void observeApplication();
    void networkStatusChanged(const platform::Notification& notification);

    std::shared_ptr<WTConfig> config_;
    std::filesystem::path docRootDir_;
    ClientDefaults client_;
    std::string userAgent_;
    std::shared_ptr<WTReachability> currentNetwork_;
    mutable platform::Mutex networkMutex_;
    std::string connectionType_ KESTO_GUARDED_BY(networkMutex_);

    std::shared_ptr<WTDCStore> store_;
    platform::TimedMutex storeMutex_ KESTO_ACQUIRED_BEFORE(queueMutex_);
    int rowLimitCounter_ KESTO_GUARDED_BY(storeMutex_) = 10;

    mutable platform::TimedMutex queueMutex_;
    std::deque<std::string> queue_ KESTO_GUARDED_BY(queueMutex_);

    std::thread collectionThread_;
    // The threads commitEvent started, each with the flag it raises when its
    // event is stored: those that ended are joined when the next one starts,
    // the rest when the threads stop.
    struct CommitThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    platform::Mutex commitThreadsMutex_;
    std::vector<CommitThread> commitThreads_ KESTO_GUARDED_BY(commitThreadsMutex_);
    void joinCommitThreads(bool endedOnly) KESTO_EXCLUDES(commitThreadsMutex_);
    mutable platform::Mutex threadsMutex_;
    std::condition_variable threadsWake_;
    bool stopping_ KESTO_GUARDED_BY(threadsMutex_) = false;
    // The moment of the clock the collection thread rests until; none while
    // it stores (or before its first rest), and `collectionEnded_` once it ended.
    std::optional<double> collectionRestsUntil_ KESTO_GUARDED_BY(threadsMutex_);
    bool collectionEnded_ KESTO_GUARDED_BY(threadsMutex_) = false;

    mutable platform::Mutex sessionMutex_;
    std::optional<std::string> visitorId_ KESTO_GUARDED_BY(sessionMutex_);
    bool newVisitor_ KESTO_GUARDED_BY(sessionMutex_) = false;
    std::optional<std::string> persistedIdMethod_ KESTO_GUARDED_BY(sessionMutex_);
    std::optional<std::string> sessionId_ KESTO_GUARDED_BY(sessionMutex_);
    double lastEventTime_ KESTO_GUARDED_BY(sessionMutex_) = 0;
    bool newVisit_ KESTO_GUARDED_BY(sessionMutex_) = false;
    bool newDay_ KESTO_GUARDED_BY(sessionMutex_) = false;
    bool firstEventFired_ KESTO_GUARDED_BY(sessionMutex_) = false;
    bool sessionChanged_ KESTO_GUARDED_BY(sessionMutex_) = false;
    std::optional<std::string> dcsReferrer_ KESTO_GUARDED_BY(sessionMutex_);

    std::vector<platform::NotificationCenter::Subscription> observers_;

    // The sender. Its flags and the post in flight under the condition's lock
    // ("Voduzuzer Thread Condition"); the pass lock is held for a whole pass and
    // by nothing else. The thread is started under the condition's lock.
    std::thread sendThread_;
    // Whoever waits for the send thread to end joins it under this lock, so a
    // stop and another waiter never join it at once.
    platform::Mutex sendJoinMutex_;
    mutable platform::Mutex sendConditionMutex_;
    std::condition_variable sendThreadCondition_;
    bool paused_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    bool pausedByBackground_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    bool cancelled_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    std::shared_ptr<platform::SynchronousCancel> currentPost_ KESTO_GUARDED_BY(sendConditionMutex_);
    // What the send thread is doing: the moment it rests until, whether it
    // waits for a resume, is in a pass or has ended, and how its last pass
    // went (a sender yet to pass means to post what is stored).
    std::optional<double> senderRestsUntil_ KESTO_GUARDED_BY(sendConditionMutex_);
    bool senderWaitsForResume_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    bool senderInPass_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    bool senderEnded_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    // While the sender rests between two passes (not before its first, nor
    // between the posts of a pass).
    bool senderBetweenPasses_ KESTO_GUARDED_BY(sendConditionMutex_) = false;
    int passesMade_ KESTO_GUARDED_BY(sendConditionMutex_) = 0;
    platform::Mutex passMutex_;
    std::vector<WTDCStore::EventRow> fetchedResults_ KESTO_GUARDED_BY(passMutex_);
    size_t eventCursor_ KESTO_GUARDED_BY(passMutex_) = 0;
    bool fetchedThisPass_ KESTO_GUARDED_BY(passMutex_) = false;
    // The oldest stored row not yet posted in this pass; one fetch a pass.
    std::optional<WTDCStore::EventRow> nextEvent(int limit) KESTO_REQUIRES(passMutex_);
    // Set when the thread starts, before it runs; read by the send thread only.
    std::shared_ptr<platform::UrlTransport> transport_;
    // The send thread's own: whether an unknown battery was logged, how the last
    // pass went, and how many passes in a row the collector failed.
    bool batteryUnknownLogged_ = false;
    enum class PassOutcome { skipped, done, collectorFailing };
    PassOutcome lastPassOutcome_ = PassOutcome::skipped;
    PassOutcome toldPassOutcome_ KESTO_GUARDED_BY(sendConditionMutex_) = PassOutcome::done;
    int failingPasses_ = 0;
    // The clock both threads keep (the app's, taken at start-up, before they start).
    std::shared_ptr<platform::Clock> clock_;
    // The pass itself; false when it was skipped.
    bool runPass() KESTO_EXCLUDES(passMutex_);
    // Waits on the condition for `seconds` of the clock; false when the sender was stopped.
    bool restFor(double seconds);
    // Waits on the condition while the sender is paused; false when it was stopped.
    bool waitWhilePaused(platform::MutexLock& lock) KESTO_REQUIRES(sendConditionMutex_);
    // Rests the collection thread its second of the clock; false when it was stopped.
    bool collectionRest();
    double restAfterPass(PassOutcome outcome);
    // The rest after a pass that went through, by the network the phone is on.
    double restBetweenPasses() const;
    void setBetweenPasses(bool between);
    void sendLoop();
};

}  // namespace kesto
