#pragma once
// A keychain held in memory, for tests and scripted runs: it counts the changes
// that reached the store (to check that writing an unchanged value does not touch
// the keychain), counts calls per operation, and can be told to answer a chosen
// status for an operation (a failing look-up, a full store) without doing it.
// Thread-safe.

#include "platform/Keychain.h"
#include "platform/KeychainItemList.h"
#include "platform/ThreadSafety.h"

#include <array>
#include <cstddef>
#include <mutex>

namespace platform {

class InMemoryKeychainStore final : public Keychain {
public:
    enum class Operation { add, copyMatching, update, remove };

    InMemoryKeychainStore() = default;
    explicit InMemoryKeychainStore(std::vector<KeychainItem> preloaded);

    KeychainStatus add(const KeychainAttributes& attributes) override;
    KeychainResult copyMatching(const KeychainAttributes& query) override;
    KeychainStatus update(const KeychainAttributes& query, const KeychainAttributes& changes) override;
    KeychainStatus remove(const KeychainAttributes& query) override;
    std::vector<KeychainItem> allItems() override;

    // Until cleared with nullopt, every call of `operation` answers `status` and
    // changes nothing.
    void setFailure(Operation operation, std::optional<KeychainStatus> status);
    // Successful add, update and remove calls.
    size_t writeCount() const;
    // Calls of `operation`, failed ones included.
    size_t callCount(Operation operation) const;

private:
    std::optional<KeychainStatus> enter(Operation operation) KESTO_REQUIRES(mutex_);

    mutable Mutex mutex_;
    KeychainItemList items_ KESTO_GUARDED_BY(mutex_);
    std::array<std::optional<KeychainStatus>, 4> failures_ KESTO_GUARDED_BY(mutex_) = {};
    std::array<size_t, 4> calls_ KESTO_GUARDED_BY(mutex_) = {};
    size_t writes_ KESTO_GUARDED_BY(mutex_) = 0;
};

}  // namespace platform
