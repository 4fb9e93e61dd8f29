#pragma once
// The rules of the keychain's operations over a plain list of items, shared by
// the stores: matching, the service-and-account uniqueness, the statuses. Each
// operation works on the list it is given; a store persists the result only when
// the status is ok. Not synchronised: the store holds the lock.

#include "platform/Keychain.h"

#include <vector>

namespace platform {

class KeychainItemList {
public:
    KeychainItemList() = default;
    explicit KeychainItemList(std::vector<KeychainItem> items) : items_(std::move(items)) {}

    KeychainStatus add(const KeychainAttributes& attributes);
    KeychainResult copyMatching(const KeychainAttributes& query) const;
    KeychainStatus update(const KeychainAttributes& query, const KeychainAttributes& changes);
    KeychainStatus remove(const KeychainAttributes& query);

    const std::vector<KeychainItem>& items() const { return items_; }

private:
    std::vector<KeychainItem> items_;
};

}  // namespace platform
