#pragma once
// The keychain: a small store of generic-password items that outlives the app's
// own files (a reinstall wipes the sandbox, not the keychain). An item has text
// attributes (service, account, label, description, generic) and value data
// (bytes). No two items share the same service and account. Every operation
// answers a status, as the platform's keychain does; callers decide what to do
// with it. Item values never reach a log.
//
// Keychain is the interface; FileKeychainStore keeps the items in a file outside
// the sandbox (production), InMemoryKeychainStore in memory with a write counter
// and injectable failures (tests). shared() is the process-wide keychain.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class KeychainStatus {
    ok,
    itemNotFound,   // no item matches
    duplicateItem,  // an item with that service and account exists already
    ioError,        // the store could not be read or written
};
const char* describe(KeychainStatus status);

struct KeychainItem {
    std::string service;
    std::string account;
    std::string label;
    std::string description;
    std::string generic;
    std::vector<uint8_t> data;
    bool operator==(const KeychainItem&) const = default;
};

// The attributes of a request. In a query, each attribute that is set must be
// equal for an item to match (value data is never a search key); in the changes
// of update(), the attributes that are set replace the item's; in add(), unset
// attributes are empty.
struct KeychainAttributes {
    std::optional<std::string> service;
    std::optional<std::string> account;
    std::optional<std::string> label;
    std::optional<std::string> description;
    std::optional<std::string> generic;
    std::optional<std::vector<uint8_t>> data;

    bool matches(const KeychainItem& item) const;
};

struct KeychainResult {
    KeychainStatus status = KeychainStatus::itemNotFound;
    std::optional<KeychainItem> item;  // set when status is ok
};

class Keychain {
public:
    virtual ~Keychain() = default;

    // Adds one item; duplicateItem when its service and account are taken.
    virtual KeychainStatus add(const KeychainAttributes& attributes) = 0;
    // The first matching item, with its attributes and value data.
    virtual KeychainResult copyMatching(const KeychainAttributes& query) = 0;
    // Applies `changes` to every matching item.
    virtual KeychainStatus update(const KeychainAttributes& query, const KeychainAttributes& changes) = 0;
    // Deletes every matching item.
    virtual KeychainStatus remove(const KeychainAttributes& query) = 0;
    // Every item, in the order added (for tests and diagnostics).
    virtual std::vector<KeychainItem> allItems() = 0;

    // The process-wide keychain: a FileKeychainStore at its default path until
    // replaced.
    static std::shared_ptr<Keychain> shared();
    static void setShared(std::shared_ptr<Keychain> keychain);
    static void resetForTests();
};

}  // namespace platform
