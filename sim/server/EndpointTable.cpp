#include "sim/server/EndpointTable.h"

#include <stdexcept>

#include "sim/server/loyalty/LoyaltyEndpoints.h"
#include "sim/server/profile/ProfileEndpoints.h"
#include "sim/server/session/SessionEndpoints.h"
#include "sim/server/splitbill/SplitBillEndpoints.h"

namespace kesto::sim {

using platform::Value;

std::optional<std::string> EndpointCall::text(const char* key) const {
    const auto* value = body().find(key);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

Value EndpointCall::fail(const std::string& code, const std::string& problem) {
    record.problems.push_back(problem);
    return Value::object({{"errorCode", code}});
}

Value EndpointCall::success(std::initializer_list<Value::Entry> fields) {
    Value reply = Value::object({{"errorCode", "9000"}});
    for (const auto& [key, value] : fields) reply.set(key, value);
    return reply;
}

EndpointTable::EndpointTable() = default;

void EndpointTable::add(const std::string& endpointKey, EndpointHandler handler) {
    if (!urls_.pathForKey(endpointKey))
        throw std::invalid_argument("the endpoint list has no key " + endpointKey);
    if (!handlers_.emplace(endpointKey, std::move(handler)).second)
        throw std::invalid_argument("a handler for " + endpointKey + " is already registered");
}

void EndpointTable::addPath(const std::string& requestPath, EndpointHandler handler) {
    const bool onABase = requestPath.rfind(ServiceUrlTable::p2pBasePath, 0) == 0 ||
                         requestPath.rfind(ServiceUrlTable::p2bBasePath, 0) == 0;
    if (!onABase) throw std::invalid_argument("not a path on a service base: " + requestPath);
    if (!handlers_.emplace(requestPath, std::move(handler)).second)
        throw std::invalid_argument("a handler for " + requestPath + " is already registered");
}

std::string EndpointTable::keyForRequestPath(const std::string& requestPath) const {
    if (auto key = urls_.keyForPath(requestPath)) return *key;
    return handlers_.count(requestPath) ? requestPath : "";
}

const EndpointHandler* EndpointTable::find(const std::string& endpointKey) const {
    auto found = handlers_.find(endpointKey);
    return found == handlers_.end() ? nullptr : &found->second;
}

std::vector<std::string> EndpointTable::keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, handler] : handlers_) keys.push_back(key);
    return keys;
}

EndpointTable standardEndpoints() {
    EndpointTable table;
    registerSessionEndpoints(table);
    registerProfileEndpoints(table);
    registerSplitBillEndpoints(table);
    registerLoyaltyEndpoints(table);
    return table;
}

}  // namespace kesto::sim
