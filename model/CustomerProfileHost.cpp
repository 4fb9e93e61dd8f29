/*
 * Keeps the installed host in one process-wide slot, null until setShared fills it.
 */
#include "model/CustomerProfileHost.h"

namespace kesto {

namespace {
std::shared_ptr<CustomerProfileHost>& hostSlot() {
    static std::shared_ptr<CustomerProfileHost> host;
    return host;
}
}  // namespace

// Returned by value, so a caller's copy keeps its host alive even if setShared replaces it
// mid-call.
std::shared_ptr<CustomerProfileHost> CustomerProfileHost::shared() { return hostSlot(); }

void CustomerProfileHost::setShared(std::shared_ptr<CustomerProfileHost> host) {
    hostSlot() = std::move(host);
}

}  // namespace kesto
