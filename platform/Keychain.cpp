/*
 * Compares items with queries and holds the process-wide keychain behind a lock. shared() opens
 * the file store when no keychain is set; setShared() puts another in its place, and a null one
 * makes the next shared() call open the file store again.
 */
#include "platform/Keychain.h"

#include "platform/FileKeychainStore.h"
#include "platform/ThreadSafety.h"

#include <mutex>

namespace platform {

const char* describe(KeychainStatus status) {
    switch (status) {
        case KeychainStatus::ok: return "ok";
        case KeychainStatus::itemNotFound: return "item not found";
        case KeychainStatus::duplicateItem: return "duplicate item";
        case KeychainStatus::ioError: return "input/output error";
    }
    return "unknown status";
}

// An unset attribute passes, so a query with none set matches every item, while one set to an
// empty string matches only items where that attribute is empty.
bool KeychainAttributes::matches(const KeychainItem& item) const {
    return (!service || *service == item.service) && (!account || *account == item.account) &&
           (!label || *label == item.label) && (!description || *description == item.description) &&
           (!generic || *generic == item.generic);
}

namespace {

struct SharedKeychain {
    Mutex mutex;
    std::shared_ptr<Keychain> keychain KESTO_GUARDED_BY(mutex);
};

SharedKeychain& sharedState() {
    static SharedKeychain s;
    return s;
}

}  // namespace

std::shared_ptr<Keychain> Keychain::shared() {
    auto& s = sharedState();
    MutexLock lock(s.mutex);
    // Opening under the lock keeps two first callers from each opening a store.
    if (!s.keychain) s.keychain = FileKeychainStore::open(FileKeychainStore::defaultPath());
    return s.keychain;
}

void Keychain::setShared(std::shared_ptr<Keychain> keychain) {
    auto& s = sharedState();
    MutexLock lock(s.mutex);
    s.keychain = std::move(keychain);
}

void Keychain::resetForTests() { setShared(nullptr); }

}  // namespace platform
