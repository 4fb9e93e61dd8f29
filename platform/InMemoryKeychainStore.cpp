/*
 * Answers keychain requests from a list in memory, under one lock. An add, look-up, update or
 * remove first goes through enter(), which counts the call and hands back any injected status;
 * only without one does the request reach the list. A change raises the write counter only when
 * the list answers ok, so an add that the list refuses leaves one more call and no more writes.
 * allItems() skips enter(), so it is neither counted nor made to fail.
 */
#include "platform/InMemoryKeychainStore.h"

namespace platform {

// Preloaded items go straight into the list, so both counters still start at zero.
InMemoryKeychainStore::InMemoryKeychainStore(std::vector<KeychainItem> preloaded) : items_(std::move(preloaded)) {}

std::optional<KeychainStatus> InMemoryKeychainStore::enter(Operation operation) {
    // The enumerator's value is the slot in both arrays: update is 2, so it uses calls_[2] and
    // failures_[2]. A fifth operation would need both arrays made longer.
    const auto index = static_cast<size_t>(operation);
    ++calls_[index];
    return failures_[index];
}

KeychainStatus InMemoryKeychainStore::add(const KeychainAttributes& attributes) {
    MutexLock lock(mutex_);
    if (auto failure = enter(Operation::add)) return *failure;
    const auto status = items_.add(attributes);
    if (status == KeychainStatus::ok) ++writes_;
    return status;
}

KeychainResult InMemoryKeychainStore::copyMatching(const KeychainAttributes& query) {
    MutexLock lock(mutex_);
    if (auto failure = enter(Operation::copyMatching)) return {*failure, std::nullopt};
    return items_.copyMatching(query);
}

KeychainStatus InMemoryKeychainStore::update(const KeychainAttributes& query, const KeychainAttributes& changes) {
    MutexLock lock(mutex_);
    if (auto failure = enter(Operation::update)) return *failure;
    const auto status = items_.update(query, changes);
    if (status == KeychainStatus::ok) ++writes_;
    return status;
}

KeychainStatus InMemoryKeychainStore::remove(const KeychainAttributes& query) {
    MutexLock lock(mutex_);
    if (auto failure = enter(Operation::remove)) return *failure;
    const auto status = items_.remove(query);
    if (status == KeychainStatus::ok) ++writes_;
    return status;
}

std::vector<KeychainItem> InMemoryKeychainStore::allItems() {
    MutexLock lock(mutex_);
    return items_.items();
}

void InMemoryKeychainStore::setFailure(Operation operation, std::optional<KeychainStatus> status) {
    MutexLock lock(mutex_);
    failures_[static_cast<size_t>(operation)] = status;
}

size_t InMemoryKeychainStore::writeCount() const {
    MutexLock lock(mutex_);
    return writes_;
}

size_t InMemoryKeychainStore::callCount(Operation operation) const {
    MutexLock lock(mutex_);
    return calls_[static_cast<size_t>(operation)];
}

}  // namespace platform
