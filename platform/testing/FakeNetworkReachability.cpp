/*
 * Holds the flags and one change callback under a lock; the stored callback doubles as the mark
 * that monitoring is on.
 */
#include "platform/testing/FakeNetworkReachability.h"

namespace platform::testing {

void FakeNetworkReachability::setFlags(std::optional<uint32_t> flags) {
    MutexLock lock(mutex_);
    flags_ = flags;
}

void FakeNetworkReachability::change(uint32_t flags) {
    std::function<void(uint32_t)> callback;
    {
        MutexLock lock(mutex_);
        flags_ = flags;
        // Copied so that it runs without the lock; it may then call `flags()` or `stop()`, which
        // take the same lock.
        callback = onChange_;
    }
    if (callback) callback(flags);
}

bool FakeNetworkReachability::monitoring() const {
    MutexLock lock(mutex_);
    return static_cast<bool>(onChange_);
}

std::optional<uint32_t> FakeNetworkReachability::flags() {
    MutexLock lock(mutex_);
    return flags_;
}

bool FakeNetworkReachability::start(std::function<void(uint32_t)> onChange) {
    MutexLock lock(mutex_);
    // A refused start leaves any earlier callback in place.
    if (failStart) return false;
    onChange_ = std::move(onChange);
    return true;
}

void FakeNetworkReachability::stop() {
    MutexLock lock(mutex_);
    onChange_ = nullptr;
}

}  // namespace platform::testing
