#include "backend/p2p/P2pBodies.h"

#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/DataKey.h"

namespace kesto::P2pBodies {

using platform::Value;

std::optional<Value> encipheredNumber(const Text& plainNumber) {
    if (!plainNumber) return std::nullopt;
    return EndpointClient::text(Utils::encryptData(plainNumber));
}

Value textOr(const Text& value, const char* fallback) {
    return value && !value->empty() ? Value(*value) : Value(fallback);
}

std::string p2pURL(const char* path) { return Utils::getP2PBaseURL() + path; }

}  // namespace kesto::P2pBodies
