#pragma once
// The analytics library's own store "Voduzuzer.sqlite": the event queue
// (WTDCEvent rows: Value, Timestamp, RetryCount), the current session record
// (WTDCSession) and the visitor record of older installations (WTDCVisitor,
// read only). The schema is built into the library; a file that is not such a
// store (another schema version, or not a database) is deleted and made anew.
//
// Every thread that touches the store gets a connection of its own, opened on
// first use and closed when that thread ends (or when the store is closed,
// whichever comes first), so a short-lived thread leaves nothing open behind.
// Connections wait for one another (busy time-out) rather than fail. The store
// is shared (shared_ptr) by the manager and its threads; every method is safe
// from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace kesto {

class WTDCStore {
public:
    struct EventRow {
        int64_t id = 0;
        std::optional<std::string> value;
        double timestamp = 0;
        int64_t retryCount = 0;
    };
    struct SessionRow {
        std::optional<std::string> sessionId;
        std::optional<std::string> timestamp;
    };
    struct VisitorRow {
        std::optional<std::string> primaryId;
        std::optional<std::string> secondaryId;
    };
    using Logger = std::function<void(const std::string&)>;

    // Opens (or makes) the store at `path`; nullptr when no store can be had
    // there. `log` receives the lines the store logs when logging is on.
    static std::shared_ptr<WTDCStore> open(const std::filesystem::path& path, Logger log);
    ~WTDCStore();
    WTDCStore(const WTDCStore&) = delete;
    WTDCStore& operator=(const WTDCStore&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // ---- events
    bool insertEvent(const std::string& value, double timestamp);
    // Deletes every row beyond the newest `limit`; answers how many went, or
    // nothing when the store could not be trimmed (the rows all stay).
    std::optional<int64_t> enforceCacheRowLimit(int64_t limit);
    // The oldest rows first, at most `limit`.
    std::vector<EventRow> oldestEvents(int64_t limit);
    bool deleteEvent(int64_t id);
    bool setRetryCount(int64_t id, int64_t count);
    int64_t eventCount();
    // Nothing in the app calls them.
    bool clearEvents();
    std::vector<EventRow> allEvents() { return oldestEvents(-1); }

    // ---- session and visitor records
    std::vector<SessionRow> sessions();
    // Replaces whatever session rows exist by this one.
    bool replaceSession(const SessionRow& row);
    std::vector<VisitorRow> visitors();

    // Connections open now (for tests: a finished thread leaves none).
    // Nothing in the app calls it.
    size_t openConnections() const;

private:
    struct Registry;
    WTDCStore(std::filesystem::path path, Logger log);
    // The calling thread's connection; nullptr when it cannot be opened.
    sqlite3* connection();
    bool execute(sqlite3* db, const char* sql);

    std::filesystem::path path_;
    Logger log_;
    std::shared_ptr<Registry> registry_;
};

}  // namespace kesto
