#include "sim/server/EndpointTable.h"

#include <cctype>
#include <stdexcept>

#include "sim/server/pictures/PictureEndpoints.h"
#include "sim/server/application/ApplicationEndpoints.h"
#include "sim/server/merchant/MerchantEndpoints.h"
#include "sim/server/p2p/P2pEndpoints.h"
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

std::optional<std::string> EndpointCall::header(std::string_view name) const {
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string wanted = lower(name);
    for (const auto& [key, value] : record.headers)
        if (lower(key) == wanted) return value;
    return std::nullopt;
}

std::optional<std::string> EndpointCall::headerToken() const {
    static constexpr std::string_view prefix = "Token ";
    const auto value = header("Authorization");
    if (!value || value->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return value->substr(prefix.size());
}

SignedOn EndpointCall::signedOn(TokenPlace place) {
    const auto inHeader = headerToken();
    const auto inBody = text("tokenID");
    std::optional<std::string> token;
    switch (place) {
        case TokenPlace::header:
            if (!inHeader) record.problems.push_back("no \"Authorization: Token\" header");
            token = inHeader;
            break;
        case TokenPlace::body:
            if (!inBody) record.problems.push_back("no tokenID in the body");
            token = inBody;
            break;
        case TokenPlace::both:
            if (!inHeader || !inBody || *inHeader != *inBody) {
                record.problems.push_back("the header and the body do not carry the same token");
                return {};
            }
            token = inHeader;
            break;
    }
    if (!token) return {};
    Customer* customer = world.customerForToken(*token);
    if (!customer) {
        record.problems.push_back("the token names no logged-on customer");
        return {};
    }
    return {customer, *token};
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

Value EndpointCall::enveloped(Value result) {
    return Value::object(
        {{"responseInfo", Value::object({{"responseCode", "9000"}})}, {"result", std::move(result)}});
}

Value EndpointCall::failEnveloped(const std::string& code, const std::string& problem) {
    record.problems.push_back(problem);
    return Value::object(
        {{"responseInfo", Value::object({{"responseCode", code}})}, {"result", Value::null()}});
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
    registerPictureEndpoints(table);
    registerApplicationEndpoints(table);
    registerMerchantEndpoints(table);
    registerP2pEndpoints(table);
    registerProfileEndpoints(table);
    registerSplitBillEndpoints(table);
    registerLoyaltyEndpoints(table);
    return table;
}

}  // namespace kesto::sim
