/*
 * Keeps the one registered host in a function-local static, built on first use and empty until
 * setShared fills it.
 */
#include "backend/session/SessionHost.h"

namespace kesto {

namespace {
std::shared_ptr<SessionHost>& slot() {
    static std::shared_ptr<SessionHost> host;
    return host;
}
}  // namespace

std::shared_ptr<SessionHost> SessionHost::shared() { return slot(); }
void SessionHost::setShared(std::shared_ptr<SessionHost> host) { slot() = std::move(host); }

}  // namespace kesto
