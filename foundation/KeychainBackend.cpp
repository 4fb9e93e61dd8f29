/*
 * Holds the process-wide backend in a function-local static and implements the in-memory store as
 * a map keyed by generic id. Add and update are opposites: add refuses an id that is present,
 * update one that is absent. The write count rises only when a write succeeds.
 */
#include "foundation/KeychainBackend.h"

namespace kesto {

namespace {
std::shared_ptr<KeychainBackend>& slot() {
    static std::shared_ptr<KeychainBackend> backend = std::make_shared<MemoryKeychainBackend>();
    return backend;
}
}  // namespace

std::shared_ptr<KeychainBackend> KeychainBackend::current() { return slot(); }

void KeychainBackend::setCurrent(std::shared_ptr<KeychainBackend> backend) {
    // Null installs a new, empty memory store. Whoever still holds a pointer from current() keeps
    // using the previous backend.
    slot() = backend ? std::move(backend) : std::make_shared<MemoryKeychainBackend>();
}

KeychainStatus MemoryKeychainBackend::copyMatching(const std::string& generic, KeychainRecord& out) {
    // Only this method heeds the look-up flag; on failure or a missing item, out is left
    // untouched.
    if (failLookups_) return KeychainStatus::Failure;
    const auto it = items_.find(generic);
    if (it == items_.end()) return KeychainStatus::ItemNotFound;
    out = it->second;
    return KeychainStatus::Success;
}

KeychainStatus MemoryKeychainBackend::add(const std::string& generic, const KeychainRecord& record) {
    if (failWrites_) return KeychainStatus::Failure;
    if (items_.count(generic)) return KeychainStatus::Failure;  // a duplicate item
    items_[generic] = record;
    ++writes_;
    return KeychainStatus::Success;
}

KeychainStatus MemoryKeychainBackend::update(const std::string& generic, const KeychainRecord& record) {
    if (failWrites_) return KeychainStatus::Failure;
    const auto it = items_.find(generic);
    if (it == items_.end()) return KeychainStatus::ItemNotFound;
    it->second = record;
    ++writes_;
    return KeychainStatus::Success;
}

KeychainStatus MemoryKeychainBackend::remove(const std::string& generic) {
    if (failWrites_) return KeychainStatus::Failure;
    if (items_.erase(generic) == 0) return KeychainStatus::ItemNotFound;
    ++writes_;
    return KeychainStatus::Success;
}

// Ignores the failure flags. The pointer leads into the map, so it is valid only while the item
// stays there.
const KeychainRecord* MemoryKeychainBackend::find(const std::string& generic) const {
    const auto it = items_.find(generic);
    return it == items_.end() ? nullptr : &it->second;
}

}  // namespace kesto
