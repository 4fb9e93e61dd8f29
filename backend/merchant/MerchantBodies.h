#pragma once
// The merchant-payment bodies that both request roads send: the newer road's
// data handler and the older road's payment service build them here, so one
// rule decides each key. A body built from a fixed list of values is
// required whole: a missing value gives no body, and the call is not sent.
// Stateless; main thread (the session values are read there).
#include <optional>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto::MerchantBodies {

// {"transactionInfo": {"action", "kestoTransactionId"}} with the action of
// the merchant app's waiting payment request and, when `passed` is given,
// {"authenticationInfo": {"3DSecureStatus": "true" / "false"}}.
std::optional<platform::Value> inAppProcess(const Text& transactionId, std::optional<bool> passed);

// The till payment: {"tokenID", "netsTransactionId", "transactionText" ("kesto"
// when empty), "authenticatedVia3dSecure", "transactionAmount"} with the
// amount as the caller made it.
std::optional<platform::Value> tillProcess(const Text& paymentId, const Text& transactionText, bool passed,
                                           const Text& amount);

// {"transactionId", "saleUnitId"}.
std::optional<platform::Value> checkOut(const Text& transactionId, const Text& saleUnitId);

// The request form of an amount with two decimals ("1234.50", never grouped);
// nil for nil or a text that is not a number, so that no amount is ever sent
// as "NaN".
Text twoDigitAmount(const Text& amount);

}  // namespace kesto::MerchantBodies
