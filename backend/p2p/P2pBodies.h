#pragma once
// The pieces the person-to-person service classes build their bodies from.
// Stateless; main thread (the cipher reads the session data key).
#include <optional>
#include <string>

#include <vector>

#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/EndpointClient.h"

namespace kesto::P2pBodies {

// The number enciphered under the session data key; nil when there is no
// number or it cannot be enciphered.
std::optional<platform::Value> encipheredNumber(const Text& plainNumber);
// The text when it is set and not empty, else `fallback`.
platform::Value textOr(const Text& value, const char* fallback);
// The person-to-person service's address of `path`.
std::string p2pURL(const char* path);

// The bodies more than one call sends, the session token first:
// {tokenID, transactionDetailId: the item's transaction id};
std::vector<EndpointClient::Field> transactionDetail(const P2pUserFields& person);
// {tokenID, transactionAmount: the item's amount unchanged};
std::vector<EndpointClient::Field> feeBeforePayment(const P2pUserFields& person);
// {tokenID, transactionAmount, cardId}: a payment's registration.
std::vector<EndpointClient::Field> registration(const Text& transactionAmount, const Text& cardId);

}  // namespace kesto::P2pBodies
