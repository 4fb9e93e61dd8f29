#pragma once
// The generic-password store the keychain items live in, as the item wrapper
// sees it: items found by their generic id, each with account, label,
// description and value bytes, and a status for every call. The process-wide
// backend is shared (shared_ptr); tests put a MemoryKeychainBackend in its
// place and count writes or make them fail. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "foundation/Types.h"

namespace kesto {

enum class KeychainStatus { Success, ItemNotFound, Failure };

struct KeychainRecord {
    std::string account;
    std::string label;
    std::string description;
    Bytes valueData;
    bool operator==(const KeychainRecord&) const = default;
};

class KeychainBackend {
public:
    virtual ~KeychainBackend() = default;
    virtual KeychainStatus copyMatching(const std::string& generic, KeychainRecord& out) = 0;
    virtual KeychainStatus add(const std::string& generic, const KeychainRecord& record) = 0;
    virtual KeychainStatus update(const std::string& generic, const KeychainRecord& record) = 0;
    virtual KeychainStatus remove(const std::string& generic) = 0;

    static std::shared_ptr<KeychainBackend> current();
    // nullptr restores the default backend.
    static void setCurrent(std::shared_ptr<KeychainBackend> backend);
};

// Items held in memory: the default until a persistent store is installed, and
// the store tests use. Counts the writes that reached it (add, update, remove)
// and can be told to fail the next writes or look-ups.
class MemoryKeychainBackend final : public KeychainBackend {
public:
    KeychainStatus copyMatching(const std::string& generic, KeychainRecord& out) override;
    KeychainStatus add(const std::string& generic, const KeychainRecord& record) override;
    KeychainStatus update(const std::string& generic, const KeychainRecord& record) override;
    KeychainStatus remove(const std::string& generic) override;

    int writeCount() const { return writes_; }
    void setFailWrites(bool fail) { failWrites_ = fail; }
    void setFailLookups(bool fail) { failLookups_ = fail; }
    // The stored record, for tests.
    const KeychainRecord* find(const std::string& generic) const;

private:
    std::map<std::string, KeychainRecord> items_;
    int writes_ = 0;
    bool failWrites_ = false;
    bool failLookups_ = false;
};

}  // namespace kesto
