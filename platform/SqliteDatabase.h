#pragma once
// One SQLite database file, opened for the thread that uses it: statements
// with bound text and byte parameters, rows read back as text or bytes. It is
// what the app's small local stores are built on. Failures are answered by
// value (false, nullopt) with the library's message kept for the caller; a
// file that cannot be opened leaves the object closed, never the process.
// Not shared between threads.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace platform {

class SqliteDatabase {
public:
    using Bytes = std::vector<uint8_t>;
    // A bound parameter or a column: null, integer, text or bytes.
    using Field = std::variant<std::monostate, int64_t, std::string, Bytes>;
    using Row = std::vector<Field>;

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Opens (creating when missing) the file; false and lastError() when it
    // cannot be opened or is not a database.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // Runs one statement with its parameters; false on any failure.
    bool execute(const std::string& sql, const std::vector<Field>& parameters = {});
    // Runs a query; nullopt on failure.
    std::optional<std::vector<Row>> query(const std::string& sql, const std::vector<Field>& parameters = {});
    // The row id of the last insertion.
    int64_t lastInsertRowId() const;

    const std::string& lastError() const { return lastError_; }

    // A column as text ("" for null), or as bytes (empty for null).
    static std::string text(const Field& field);
    static Bytes bytes(const Field& field);
    static int64_t integer(const Field& field);

private:
    sqlite3* db_ = nullptr;
    std::string lastError_;
};

}  // namespace platform
