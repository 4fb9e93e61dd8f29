/*
 * Holds the shared pieces of the person-to-person bodies: single values, the service address, and
 * whole field lists that callers pass on to be joined into a body.
 */
#include "backend/p2p/P2pBodies.h"

#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/DataKey.h"

namespace kesto::P2pBodies {

using platform::Value;

std::optional<Value> encipheredNumber(const Text& plainNumber) {
    if (!plainNumber) return std::nullopt;
    return EndpointClient::text(Utils::encryptData(plainNumber));
}

// Returns a plain value, not an optional one, so a field built with it can never be the one that
// stops a body.
Value textOr(const Text& value, const char* fallback) {
    return value && !value->empty() ? Value(*value) : Value(fallback);
}

// Joined without a separator, so the base address has to bring the slash before paths such as
// "payment/getSurchargeFee".
std::string p2pURL(const char* path) { return Utils::getP2PBaseURL() + path; }

std::vector<EndpointClient::Field> transactionDetail(const P2pUserFields& person) {
    return {EndpointClient::sessionTokenField(),
            {"transactionDetailId", EndpointClient::text(person.transaction.strTransactionId)}};
}

std::vector<EndpointClient::Field> feeBeforePayment(const P2pUserFields& person) {
    return {EndpointClient::sessionTokenField(),
            {"transactionAmount", EndpointClient::text(person.transaction.strTransactionAmount)}};
}

// Takes the amount as an argument and not from the person, so the caller decides its form.
std::vector<EndpointClient::Field> registration(const Text& transactionAmount, const Text& cardId) {
    return {EndpointClient::sessionTokenField(),
            {"transactionAmount", EndpointClient::text(transactionAmount)},
            {"cardId", EndpointClient::text(cardId)}};
}

}  // namespace kesto::P2pBodies
