/*
 * Keeps handlers in one map under two sorts of key: names from the endpoint list, put there by
 * `add`, and literal request paths, put there by `addPath`. `keyForRequestPath` turns an incoming
 * path into the key that `find` then looks up. `standardEndpoints` lets each area register into a
 * fresh table, and a refused registration throws before that table is returned.
 */
#include "sim/server/EndpointTable.h"

#include <stdexcept>

#include "sim/server/pictures/PictureEndpoints.h"
#include "sim/server/application/ApplicationEndpoints.h"
#include "sim/server/merchant/MerchantEndpoints.h"
#include "sim/server/p2p/P2pEndpoints.h"
#include "sim/server/loyalty/LoyaltyEndpoints.h"
#include "sim/server/profile/ProfileEndpoints.h"
#include "sim/server/registration/RegistrationEndpoints.h"
#include "sim/server/session/SessionEndpoints.h"
#include "sim/server/splitbill/SplitBillEndpoints.h"

namespace kesto::sim {

using platform::Value;

EndpointTable::EndpointTable() = default;

void EndpointTable::add(const std::string& endpointKey, EndpointHandler handler) {
    if (!urls_.pathForKey(endpointKey))
        throw std::invalid_argument("the endpoint list has no key " + endpointKey);
    // emplace leaves an existing handler in place, so a second registration throws instead of
    // quietly replacing the first.
    if (!handlers_.emplace(endpointKey, std::move(handler)).second)
        throw std::invalid_argument("a handler for " + endpointKey + " is already registered");
}

void EndpointTable::addPath(const std::string& requestPath, EndpointHandler handler) {
    // rfind from position 0 tests for a prefix: a base path further along in the text does not
    // count.
    const bool onABase = requestPath.rfind(ServiceUrlTable::p2pBasePath, 0) == 0 ||
                         requestPath.rfind(ServiceUrlTable::p2bBasePath, 0) == 0;
    if (!onABase) throw std::invalid_argument("not a path on a service base: " + requestPath);
    if (!handlers_.emplace(requestPath, std::move(handler)).second)
        throw std::invalid_argument("a handler for " + requestPath + " is already registered");
}

std::string EndpointTable::keyForRequestPath(const std::string& requestPath) const {
    // The list comes first, so a path it names has to be registered under its key with `add`. That
    // key comes back even when it has no handler, and `find` then gives nullptr.
    if (auto key = urls_.keyForPath(requestPath)) return *key;
    return handlers_.count(requestPath) ? requestPath : "";
}

const EndpointHandler* EndpointTable::find(const std::string& endpointKey) const {
    // The pointer leads into the map: later registrations leave it valid, but it must not outlive
    // the table.
    auto found = handlers_.find(endpointKey);
    return found == handlers_.end() ? nullptr : &found->second;
}

std::vector<std::string> EndpointTable::keys() const {
    std::vector<std::string> keys;
    // Keys come in the map's sorted order, list names and paths mixed, not in order of
    // registration.
    for (const auto& [key, handler] : handlers_) keys.push_back(key);
    return keys;
}

EndpointTable standardEndpoints() {
    EndpointTable table;
    // Areas share one key space: if two claim the same key, the later call throws.
    registerSessionEndpoints(table);
    registerPictureEndpoints(table);
    registerApplicationEndpoints(table);
    registerMerchantEndpoints(table);
    registerP2pEndpoints(table);
    registerProfileEndpoints(table);
    registerSplitBillEndpoints(table);
    registerLoyaltyEndpoints(table);
    registerRegistrationEndpoints(table);
    return table;
}

}  // namespace kesto::sim
