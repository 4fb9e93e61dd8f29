/*
 * Wraps one SQLite connection and turns its result codes into return values. All statements go
 * through query(), which prepares, binds, steps and copies every row out before it returns;
 * execute() is the same path with the rows dropped. No statement outlives its call, so close()
 * finds none pending. The static helpers convert a field between the variant's types without
 * raising errors.
 */
#include "platform/SqliteDatabase.h"

#include <sqlite3.h>

namespace platform {

namespace {

// Frees a prepared statement on every path.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    ~Statement() {
        if (handle) sqlite3_finalize(handle);
    }
};

}  // namespace

SqliteDatabase::~SqliteDatabase() { close(); }

bool SqliteDatabase::open(const std::filesystem::path& file) {
    // Reopening drops the earlier connection first, so a failed open leaves the object closed
    // rather than on the old file.
    close();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. The message belongs to that
        // handle and must be copied before the handle is closed.
        lastError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        if (db) sqlite3_close(db);
        return false;
    }
    db_ = db;
    // A statement that meets another connection's lock retries for up to 1000 milliseconds before
    // it fails as busy.
    sqlite3_busy_timeout(db_, 1000);
    // Opening is lazy: a file that is not a database shows on the first read.
    if (!query("SELECT count(*) FROM sqlite_master")) {
        const std::string error = lastError_;
        close();
        lastError_ = error;
        return false;
    }
    return true;
}

void SqliteDatabase::close() {
    // sqlite3_close refuses while prepared statements remain, so query() must keep finalizing its
    // own before it returns.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<std::vector<SqliteDatabase::Row>> SqliteDatabase::query(const std::string& sql,
                                                                      const std::vector<Field>& parameters) {
    if (!db_) {
        lastError_ = "the database is not open";
        return std::nullopt;
    }
    // Declared ahead of every return below, so its destructor finalizes the statement on errors as
    // well as on success.
    Statement statement;
    // The null last argument discards the position of any remaining text, so only the first
    // statement in sql is run.
    if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement.handle, nullptr) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    // SQLite numbers parameters from 1, not 0. Placeholders left without a value read as NULL,
    // while a value too many makes the bind fail and the query return nullopt.
    int index = 1;
    for (const auto& parameter : parameters) {
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<int64_t>(&parameter)) {
            rc = sqlite3_bind_int64(statement.handle, index, *number);
        } else if (const auto* text = std::get_if<std::string>(&parameter)) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // the caller's string staying alive.
            rc = sqlite3_bind_text(statement.handle, index, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
        } else if (const auto* bytes = std::get_if<Bytes>(&parameter)) {
            rc = sqlite3_bind_blob(statement.handle, index, bytes->data(), static_cast<int>(bytes->size()),
                                   SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_null(statement.handle, index);
        }
        if (rc != SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            return std::nullopt;
        }
        ++index;
    }
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(statement.handle);
        if (rc == SQLITE_DONE) break;
        // An error midway discards the rows already collected; callers get the full result or
        // nullopt.
        if (rc != SQLITE_ROW) {
            lastError_ = sqlite3_errmsg(db_);
            return std::nullopt;
        }
        Row row;
        const int columns = sqlite3_column_count(statement.handle);
        for (int c = 0; c < columns; ++c) {
            // The stored type is asked for first, because reading a column as another type may
            // convert it and make the type unreliable afterwards.
            switch (sqlite3_column_type(statement.handle, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement.handle, c)));
                    break;
                case SQLITE_BLOB: {
                    const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(statement.handle, c));
                    const int size = sqlite3_column_bytes(statement.handle, c);
                    // SQLite returns a null pointer for a zero-length blob, which becomes empty
                    // bytes and stays distinct from a NULL column.
                    row.emplace_back(data ? Bytes(data, data + size) : Bytes{});
                    break;
                }
                case SQLITE_NULL:
                    row.emplace_back(std::monostate{});
                    break;
                // Text lands here, and so do floating-point columns, since Field has no such type:
                // 1.5 is read as "1.5". The length comes from SQLite, so embedded zero bytes are
                // kept.
                default: {
                    const auto* data = sqlite3_column_text(statement.handle, c);
                    const int size = sqlite3_column_bytes(statement.handle, c);
                    row.emplace_back(data ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size))
                                          : std::string());
                }
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool SqliteDatabase::execute(const std::string& sql, const std::vector<Field>& parameters) {
    // A statement that yields no rows still counts as success, because query() then returns an
    // empty vector and not nullopt.
    return query(sql, parameters).has_value();
}

int64_t SqliteDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::string SqliteDatabase::text(const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field)) return *text;
    if (const auto* bytes = std::get_if<Bytes>(&field)) return std::string(bytes->begin(), bytes->end());
    // An integer is written in decimal, so 42 gives "42".
    if (const auto* number = std::get_if<int64_t>(&field)) return std::to_string(*number);
    return "";
}

SqliteDatabase::Bytes SqliteDatabase::bytes(const Field& field) {
    if (const auto* bytes = std::get_if<Bytes>(&field)) return *bytes;
    // Text gives its raw bytes, but an integer falls through to the empty result.
    if (const auto* text = std::get_if<std::string>(&field)) return Bytes(text->begin(), text->end());
    return {};
}

int64_t SqliteDatabase::integer(const Field& field) {
    // Text is not parsed: a column holding the string "42" gives 0, the same as null.
    if (const auto* number = std::get_if<int64_t>(&field)) return *number;
    return 0;
}

}  // namespace platform
