#pragma once
// The app's user defaults: small settings kept by key (flags, texts,
// numbers, arrays, dictionaries, bytes, dates: property-list kinds only).
//
// Two kinds of store:
// - in memory only (tests, and before a sandbox exists): nothing is written;
// - backed by a property-list file. Every change is written at once, with an
//   atomic replace, so a value survives a crash or a kill without waiting for
//   synchronize(); synchronize() retries a write that failed and reports
//   whether the file now holds every value.
// Opening a file that cannot be read as a dictionary property list does not
// lose it: the file is moved aside (FileSystem::keepAside, "<name>.corrupt-<time>"),
// the problem is reported by openProblem(), and
// the store starts empty. Nothing is ever written over an unread file.
//
// standard() is the process-wide instance the app uses; setStandard()
// installs one (the app installs the sandbox-backed file at launch, tests an
// in-memory one) and resetStandard() goes back to a fresh in-memory store.
// All methods may be called from any thread.

#include "platform/ThreadSafety.h"
#include "platform/Value.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UserDefaults {
public:
    // A store in memory only, optionally preloaded with a dictionary.
    static std::shared_ptr<UserDefaults> inMemory(Value initial = Value::object());
    // A store kept in the property-list file at `path` (created on the first
    // change; the folder is created when missing).
    static std::shared_ptr<UserDefaults> atPath(std::filesystem::path path);

    // Where the app keeps its defaults inside the sandbox's Library folder:
    // "<library>/Preferences/Kesto.plist".
    static std::filesystem::path fileInLibrary(const std::filesystem::path& libraryFolder);

    static std::shared_ptr<UserDefaults> standard();
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
    static void resetStandard();

    // nullopt when the key is absent.
    std::optional<Value> objectForKey(std::string_view key) const;
    // Text as is, a number as its "%@" text; nullopt otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // An array; nullopt otherwise.
    std::optional<Value> arrayForKey(std::string_view key) const;
    // The value's boolValue / integerValue / doubleValue for flags, numbers
    // and text; NO / 0 for anything else or an absent key.
    bool boolForKey(std::string_view key) const;
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;

    // Stores the value. A value a property list cannot hold (a null, or a
    // container holding one) is refused: false, and nothing changes.
    bool setObject(const Value& value, std::string_view key);
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void setInteger(int64_t value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key);

    // True when every change is on disk (always true in memory).
    bool synchronize();

    // A copy of every key and value, in the order they were first set.
    Value dictionaryRepresentation() const;

    // The file backing the store, if any.
    std::optional<std::filesystem::path> path() const { return path_; }
    // Why the file could not be read at opening (it was moved aside), if so.
    std::optional<std::string> openProblem() const;
    // Where an unreadable file was moved to, if one was.
    std::optional<std::filesystem::path> keptAsidePath() const;

private:
    explicit UserDefaults(std::optional<std::filesystem::path> path);
    void load();
    bool saveLocked() KESTO_REQUIRES(mutex_);

    const std::optional<std::filesystem::path> path_;
    mutable Mutex mutex_;
    Value values_ KESTO_GUARDED_BY(mutex_) = Value::object();
    bool dirty_ KESTO_GUARDED_BY(mutex_) = false;
    std::optional<std::string> openProblem_ KESTO_GUARDED_BY(mutex_);
    std::optional<std::filesystem::path> keptAside_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform
