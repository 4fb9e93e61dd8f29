#pragma once
// The merchant area of the back-end double: the calls of the merchant
// service base ("/p2bMobileWebService/...") that the newer road sends with
// literal paths, answered in the service reply envelope from the world's
// merchant part. Most carry the session token in the "Authorization" header;
// the till register and process carry it in the body, the merchant
// validation in both.
//
// What the handlers share: the failure codes they answer, reading the body's
// nested keys, and the reply objects the app's merchant models read (one sale
// unit as "merchantInfo", one payment as "transactionInfo").
#include <cstdint>
#include <optional>
#include <string>

#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerMerchantEndpoints(EndpointTable& table);

// Registered by registerMerchantEndpoints, one file each.
void registerMerchantListEndpoints(EndpointTable& table);
void registerMerchantPaymentEndpoints(EndpointTable& table);
void registerMerchantAppEndpoints(EndpointTable& table);

namespace merchant {

// The codes the merchant handlers answer besides "9000".
inline constexpr const char* kTokenRefused = ReplyCode::tokenRefused;
inline constexpr const char* kBadBody = ReplyCode::badBody;
inline constexpr const char* kUnknownMerchant = "7000";  // no such sale unit, or not for this app
inline constexpr const char* kNoSuchPayment = "7004";    // not the customer's, or not in a state for the call
inline constexpr const char* kCheckedOut = "7012";       // already checked out
inline constexpr const char* kNoCheckOut = "7013";       // nothing to check out

// "/p2bMobileWebService/<path>".
std::string path(const char* servicePath);

// The text at `key` of the body's object `part` (the body itself for
// nullptr); nullopt when missing or not text.
std::optional<std::string> textIn(const EndpointCall& call, const char* part, const char* key);

// Øre from a request amount in kroner ("1234.50", "12", "12.5"); nullopt for
// anything else, so a malformed amount is refused rather than guessed.
std::optional<int64_t> oreFromKroner(const std::string& text);
// Øre from a merchant app's amount in minor units ("12345").
std::optional<int64_t> oreFromMinorUnits(const std::string& text);

// One sale unit as "merchantInfo", with the customer's open requests from it.
platform::Value merchantInfo(const MerchantWorld& world, const SaleUnit& unit, const std::string& customer);
// One payment as "transactionInfo"; with its log for the detail replies.
platform::Value transactionInfo(const MerchantPayment& payment, bool withLog = false);
// {"merchantInfo": ..., "transactionInfo": ...}: one list item or detail.
platform::Value paymentItem(const MerchantWorld& world, const MerchantPayment& payment, bool withLog = false);

}  // namespace merchant
}  // namespace kesto::sim
