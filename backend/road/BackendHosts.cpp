/*
 * Keeps the two host names in function-local statics, built on first use and handed out by
 * reference, so a setter or the reset also changes what an earlier returned reference reads; copy
 * the string to keep a value.
 */
#include "backend/road/BackendHosts.h"

namespace kesto::BackendHosts {

namespace {
constexpr const char* defaultRestHost = "rest.kesto.test";
constexpr const char* defaultPublicWebHost = "www.kesto.test";

std::string& rest() {
    static std::string host = defaultRestHost;
    return host;
}
std::string& publicWeb() {
    static std::string host = defaultPublicWebHost;
    return host;
}
}  // namespace

const std::string& restHost() { return rest(); }
void setRestHost(std::string host) { rest() = std::move(host); }
const std::string& publicWebHost() { return publicWeb(); }
void setPublicWebHost(std::string host) { publicWeb() = std::move(host); }

void resetForTests() {
    rest() = defaultRestHost;
    publicWeb() = defaultPublicWebHost;
}

}  // namespace kesto::BackendHosts
