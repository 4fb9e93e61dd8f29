/*
 * Keeps queued events, one session record and older visitor records in an SQLite file. open first
 * checks or rebuilds the file through prepareFile, and only then is a store object made. The
 * methods ask connection() for the calling thread's handle, which the shared Registry holds until
 * that thread ends or the store is destroyed. SQL goes through Statement, which turns failed
 * preparation into a false test rather than an exception. Trimming the queue and replacing the
 * session each run in a write transaction, so a failure leaves the earlier rows in place.
 */
#include "WTDC/WTDCStore.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/ThreadSafety.h"

namespace kesto {

namespace {

// The schema's version, kept in the file's user_version; a file with any other
// version (or none, while holding tables) was made by another schema.
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;

// The busy time-out and synchronous setting belong to a connection, not to the file, so every
// handle needs them again. A failed open can still hand back a handle, which is why it is closed
// before returning null.
sqlite3* openConnection(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

// A prepared statement, finalised when it goes.
class Statement {
public:
    // A null connection or SQL that fails to prepare leaves statement_ null. Callers test the
    // object before binding or reading columns; step() makes that test itself, and finalising null
    // does nothing.
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }
    Statement& bind(int index, int64_t value) {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, double value) {
        sqlite3_bind_double(statement_, index, value);
        return *this;
    }
    Statement& bind(int index, const std::optional<std::string>& value) {
        if (value) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go before
            // the statement runs. Parameters count from 1, while the columns read below count from
            // 0.
            sqlite3_bind_text(statement_, index, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(statement_, index);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    // For statements that return no rows: a row counts as failure here, just as an error does.
    bool run() { return step() == SQLITE_DONE; }
    std::optional<std::string> text(int column) const {
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
        // The text is fetched before its byte count, because fetching may convert the value and
        // change its length. Using the count keeps any embedded null characters.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
    }
    int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    double real(int column) const { return sqlite3_column_double(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Answers -1 when the version cannot be read. SQLite opens files lazily, so a file that is not a
// database shows itself at this first query rather than in openConnection. A new, empty file reads
// as version 0 without tables.
int schemaVersion(sqlite3* db, bool* hasTables) {
    Statement version(db, "PRAGMA user_version");
    const int found = version.step() == SQLITE_ROW ? static_cast<int>(version.integer(0)) : -1;
    Statement tables(db, "SELECT count(*) FROM sqlite_master WHERE type='table'");
    *hasTables = tables.step() == SQLITE_ROW && tables.integer(0) > 0;
    return found;
}

bool createSchema(sqlite3* db) {
    // WAL is set before BEGIN because the journal mode cannot change inside a transaction. The
    // version is written in the same transaction as the tables, so a half-made schema never
    // carries it; its number must match kSchemaVersion. AUTOINCREMENT keeps the id of a deleted
    // event from being given to a later one.
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "BEGIN;"
        "CREATE TABLE IF NOT EXISTS WTDCEvent (id INTEGER PRIMARY KEY AUTOINCREMENT, Value TEXT, "
        "Timestamp REAL, RetryCount INTEGER);"
        "CREATE INDEX IF NOT EXISTS WTDCEventOrder ON WTDCEvent (Timestamp, id);"
        "CREATE TABLE IF NOT EXISTS WTDCSession (SessionId TEXT, Timestamp TEXT);"
        "CREATE TABLE IF NOT EXISTS WTDCVisitor (PrimaryId TEXT, SecondaryId TEXT);"
        "PRAGMA user_version=1;"
        "COMMIT;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Whether the file at `path` is (or has just been made) a store of this schema.
// 1: ready; 0: a store of another schema or not a database; -1: cannot open.
int prepareFile(const std::filesystem::path& path) {
    sqlite3* db = openConnection(path);
    if (!db) return -1;
    bool hasTables = false;
    const int version = schemaVersion(db, &hasTables);
    int result = 0;
    if (version == kSchemaVersion) {
        result = 1;
    } else if (version == 0 && !hasTables) {
        // A failure to create answers -1, not 0, so open gives up instead of deleting the file.
        result = createSchema(db) ? 1 : -1;
    }
    sqlite3_close_v2(db);
    return result;
}

void removeStoreFiles(const std::filesystem::path& path) {
    std::error_code ignored;
    // The side files go too, since a journal left from the old database must not be applied to the
    // new one. Missing files are no error here.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(path.string() + suffix, ignored);
    }
}

}  // namespace

// Connections by thread, closed by each thread as it ends.
struct WTDCStore::Registry {
    mutable platform::Mutex mutex;
    std::unordered_map<std::thread::id, sqlite3*> connections KESTO_GUARDED_BY(mutex);
    bool closed KESTO_GUARDED_BY(mutex) = false;

    void closeFor(std::thread::id thread) {
        platform::MutexLock lock(mutex);
        auto found = connections.find(thread);
        if (found == connections.end()) return;
        sqlite3_close_v2(found->second);
        connections.erase(found);
    }
    void closeAll() {
        platform::MutexLock lock(mutex);
        for (auto& [thread, db] : connections) sqlite3_close_v2(db);
        connections.clear();
        closed = true;
    }
};

namespace {

// Lives as long as its thread: when the thread ends, it closes the thread's
// connection of every store that is still open.
struct ThreadConnections {
    std::vector<std::weak_ptr<void>> registries;
    std::vector<std::function<void()>> closers;
    ~ThreadConnections() {
        // Runs on the ending thread, before its id can be given to another thread; otherwise a new
        // thread could find the old one's connection in the map.
        for (auto& close : closers) close();
    }
};
thread_local ThreadConnections threadConnections;

}  // namespace

std::shared_ptr<WTDCStore> WTDCStore::open(const std::filesystem::path& path, Logger log) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    int prepared = prepareFile(path);
    // Only result 0 leads to deletion, and the rebuild is tried once. A file that cannot be opened
    // (-1) is left as it is.
    if (prepared == 0) {
        // Made by another schema: its events cannot be read, so it is made anew.
        if (log) log("[Voduzuzer] Trying to update dc store");
        removeStoreFiles(path);
        if (log) log("[Voduzuzer] Updating Store with URL: " + path.string());
        prepared = prepareFile(path);
    }
    if (prepared != 1) return nullptr;
    return std::shared_ptr<WTDCStore>(new WTDCStore(path, std::move(log)));
}

WTDCStore::WTDCStore(std::filesystem::path path, Logger log)
    : path_(std::move(path)), log_(std::move(log)), registry_(std::make_shared<Registry>()) {}

WTDCStore::~WTDCStore() { registry_->closeAll(); }

sqlite3* WTDCStore::connection() {
    const auto thread = std::this_thread::get_id();
    {
        platform::MutexLock lock(registry_->mutex);
        if (registry_->closed) return nullptr;
        auto found = registry_->connections.find(thread);
        if (found != registry_->connections.end()) return found->second;
    }
    // Opened without the registry lock, so other threads are not held up by file work. No other
    // thread adds an entry under this thread's id, but the store may close meanwhile, hence the
    // second look at closed.
    sqlite3* db = openConnection(path_);
    if (!db) return nullptr;
    {
        platform::MutexLock lock(registry_->mutex);
        if (registry_->closed) {
            sqlite3_close_v2(db);
            return nullptr;
        }
        registry_->connections[thread] = db;
    }
    std::weak_ptr<Registry> weak = registry_;
    // The closer holds a weak pointer, so a long-lived thread does not keep the registry of a
    // destroyed store alive.
    threadConnections.closers.push_back([weak, thread] {
        if (auto registry = weak.lock()) registry->closeFor(thread);
    });
    return db;
}

size_t WTDCStore::openConnections() const {
    platform::MutexLock lock(registry_->mutex);
    return registry_->connections.size();
}

bool WTDCStore::execute(sqlite3* db, const char* sql) {
    return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// ---------------------------------------------------------------- events

bool WTDCStore::insertEvent(const std::string& value, double timestamp) {
    Statement insert(connection(), "INSERT INTO WTDCEvent (Value, Timestamp, RetryCount) VALUES (?, ?, 0)");
    return insert && insert.bind(1, std::optional<std::string>(value)).bind(2, timestamp).run();
}

std::optional<int64_t> WTDCStore::enforceCacheRowLimit(int64_t limit) {
    sqlite3* db = connection();
    if (!db) return std::nullopt;
    // The count and the delete are one write transaction, taken before the
    // count. A count read first holds a snapshot, and a snapshot cannot become a
    // write while another connection writes (the session record, the sender's
    // rows): the store answers busy at once, without waiting its timeout, and
    // the trim was lost.
    const auto refused = [&] {
        // The message is read before the ROLLBACK, which would replace the connection's last
        // error.
        if (log_) log_(std::string("[Voduzuzer] Unable to delete events from queue. ") + sqlite3_errmsg(db));
        execute(db, "ROLLBACK");
        return std::optional<int64_t>();
    };
    if (!execute(db, "BEGIN IMMEDIATE")) return refused();
    // Skipping the newest `limit` rows leaves those to be removed: with a limit of 100 and 103
    // rows, found is 3. The block ends the counting statement before the delete and commit.
    int64_t found = 0;
    {
        Statement beyond(db, "SELECT count(*), max(Timestamp) FROM (SELECT Timestamp FROM WTDCEvent "
                             "ORDER BY Timestamp DESC, id DESC LIMIT -1 OFFSET ?)");
        if (!beyond || beyond.bind(1, limit).step() != SQLITE_ROW) return refused();
        found = beyond.integer(0);
        if (found > 0 && log_) {
            char newest[64];
            std::snprintf(newest, sizeof newest, "%.3f", beyond.real(1));
            log_("[Voduzuzer] The queue limit of " + std::to_string(limit) + " has been exceeded by " +
                 std::to_string(found) + " entries. Events older than " + newest + " will be removed.");
        }
    }
    if (found > 0) {
        // Uses the same order and offset as the count, within the same transaction, so it removes
        // just the rows that were counted. The id decides between equal timestamps.
        Statement remove(db, "DELETE FROM WTDCEvent WHERE id IN (SELECT id FROM WTDCEvent "
                             "ORDER BY Timestamp DESC, id DESC LIMIT -1 OFFSET ?)");
        if (!remove || !remove.bind(1, limit).run()) return refused();
    }
    if (!execute(db, "COMMIT")) return refused();
    return found;
}

// Equal timestamps come out in order of insertion, by id. A negative limit means no limit in
// SQLite, which allEvents uses. An error while stepping ends the loop as the last row does,
// leaving the rows read so far.
std::vector<WTDCStore::EventRow> WTDCStore::oldestEvents(int64_t limit) {
    std::vector<EventRow> rows;
    Statement select(connection(),
                     "SELECT id, Value, Timestamp, RetryCount FROM WTDCEvent ORDER BY Timestamp, id LIMIT ?");
    if (!select) return rows;
    select.bind(1, limit);
    while (select.step() == SQLITE_ROW) {
        rows.push_back({select.integer(0), select.text(1), select.real(2), select.integer(3)});
    }
    return rows;
}

// True means the statement ran, not that a row existed: deleting an unknown id also succeeds. The
// same holds for setRetryCount.
bool WTDCStore::deleteEvent(int64_t id) {
    Statement remove(connection(), "DELETE FROM WTDCEvent WHERE id = ?");
    return remove && remove.bind(1, id).run();
}

bool WTDCStore::setRetryCount(int64_t id, int64_t count) {
    Statement update(connection(), "UPDATE WTDCEvent SET RetryCount = ? WHERE id = ?");
    return update && update.bind(1, count).bind(2, id).run();
}

int64_t WTDCStore::eventCount() {
    Statement count(connection(), "SELECT count(*) FROM WTDCEvent");
    // A store that cannot be read also answers 0, so 0 alone does not prove the queue empty.
    return count && count.step() == SQLITE_ROW ? count.integer(0) : 0;
}

bool WTDCStore::clearEvents() { return execute(connection(), "DELETE FROM WTDCEvent"); }

// ---------------------------------------------------------------- session and visitor

std::vector<WTDCStore::SessionRow> WTDCStore::sessions() {
    std::vector<SessionRow> rows;
    Statement select(connection(), "SELECT SessionId, Timestamp FROM WTDCSession");
    while (select && select.step() == SQLITE_ROW) rows.push_back({select.text(0), select.text(1)});
    return rows;
}

// Leaves exactly one row, which WTDCManager::establishSessionId requires before it resumes a
// session. The delete, insert and commit run in that order and stop at the first failure; the
// rollback then brings the earlier record back.
bool WTDCStore::replaceSession(const SessionRow& row) {
    sqlite3* db = connection();
    if (!execute(db, "BEGIN IMMEDIATE")) return false;
    Statement insert(db, "INSERT INTO WTDCSession (SessionId, Timestamp) VALUES (?, ?)");
    const bool done = execute(db, "DELETE FROM WTDCSession") && insert &&
                      insert.bind(1, row.sessionId).bind(2, row.timestamp).run() && execute(db, "COMMIT");
    if (!done) execute(db, "ROLLBACK");
    return done;
}

std::vector<WTDCStore::VisitorRow> WTDCStore::visitors() {
    std::vector<VisitorRow> rows;
    Statement select(connection(), "SELECT PrimaryId, SecondaryId FROM WTDCVisitor");
    while (select && select.step() == SQLITE_ROW) rows.push_back({select.text(0), select.text(1)});
    return rows;
}

}  // namespace kesto
