#pragma once
// The production keychain: items kept in one file outside the app's sandbox, so
// they survive a reinstall. The file is private to the user (mode 0600, its folder
// 0700, both tightened at opening when found wider) and every change replaces it
// atomically (temporary copies a killed writer left are removed at opening); a change that cannot be written
// answers ioError and leaves both the file and the items as they were.
//
// The file is enciphered at rest, so a copy of it alone (a backup) shows no
// item: its key is a file of its own beside it ("<file>.key", 64 random bytes,
// mode 0600), made at the first write. On disk:
//   {"format": "kesto-keychain-sealed", "version": 1,
//    "iv": "<base64>", "data": "<base64>", "mac": "<base64>"}
// where "data" is the clear document below under AES-256-CBC with the key's
// first 32 bytes, and "mac" the HMAC-SHA-512 under its last 32 bytes of the
// form's name and version, the IV and the data. A file in the clear document
// (as older builds kept it) is read and at once rewritten enciphered; a sealed
// file whose key is missing or does not match is unreadable (below).
//
// Clear document (UTF-8 JSON):
//   {"format": "kesto-keychain", "version": 1,
//    "items": [{"service": "...", "account": "...", "label": "...",
//               "description": "...", "generic": "...", "data": "<base64>"}, ...]}
// Items are in the order added; "data" is standard base64 with padding. Every
// field must be present and be text.
//
// A file that cannot be read or is not in this form is never written over: at
// opening it is renamed aside ("keychain.json.corrupt-<time>"), the store starts
// empty and openProblem() says what happened (never with item contents). If it
// cannot even be moved, the store refuses every operation with ioError.
// Thread-safe.

#include "platform/Keychain.h"
#include "platform/KeychainItemList.h"
#include "platform/ThreadSafety.h"

#include <filesystem>
#include <mutex>

namespace platform {

class FileKeychainStore final : public Keychain {
public:
    using Path = std::filesystem::path;

    static std::shared_ptr<FileKeychainStore> open(Path path);
    // $KESTO_KEYCHAIN_PATH when set; else "kesto/keychain/keychain.json" under
    // $XDG_DATA_HOME (default ~/.local/share), beside, not inside, the sandbox.
    static Path defaultPath();

    KeychainStatus add(const KeychainAttributes& attributes) override;
    KeychainResult copyMatching(const KeychainAttributes& query) override;
    KeychainStatus update(const KeychainAttributes& query, const KeychainAttributes& changes) override;
    KeychainStatus remove(const KeychainAttributes& query) override;
    std::vector<KeychainItem> allItems() override;

    const Path& path() const { return path_; }
    // What was wrong with the file found at opening, if anything.
    std::optional<std::string> openProblem() const;
    // Where that file was moved to.
    std::optional<Path> keptAsidePath() const;
    // False when an unreadable file could not be moved aside.
    bool isUsable() const;

private:
    explicit FileKeychainStore(Path path) : path_(std::move(path)) {}
    void load() KESTO_REQUIRES(mutex_);
    // Writes `next` and adopts it; ioError (nothing adopted) when writing failed.
    KeychainStatus commit(KeychainItemList next) KESTO_REQUIRES(mutex_);
    Path keyPath() const;
    // The key from its file (empty when missing or not a key).
    std::vector<uint8_t> readKey() KESTO_REQUIRES(mutex_);
    // The key to write with, made and stored when there is none.
    std::optional<std::vector<uint8_t>> keyForWriting() KESTO_REQUIRES(mutex_);

    const Path path_;
    mutable Mutex mutex_;
    KeychainItemList items_ KESTO_GUARDED_BY(mutex_);
    bool usable_ KESTO_GUARDED_BY(mutex_) = true;
    std::optional<std::string> openProblem_ KESTO_GUARDED_BY(mutex_);
    std::optional<Path> keptAside_ KESTO_GUARDED_BY(mutex_);
    std::optional<std::vector<uint8_t>> key_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform
