/*
 * Builds the JSON bodies of the in-app, till and checkout calls. objectFromKeyList gives nothing
 * when a listed value is missing, so a caller gets either the full body or none, and none means
 * the call must not go out. The waiting payment request and the session token are read at the
 * moment a body is built.
 */
#include "backend/merchant/MerchantBodies.h"

#include <string>

#include "backend/road/RequestBody.h"
#include "backend/session/SessionHost.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto::MerchantBodies {

using platform::Value;
using RequestBody::objectFromKeyList;

std::optional<Value> inAppProcess(const Text& transactionId, std::optional<bool> passed) {
    const auto host = SessionHost::shared();
    const Text action = host ? host->inAppPaymentRequest().actionString : Text();
    // Without a host the action is nil, which voids the inner dictionary and with it the whole
    // body.
    auto body = objectFromKeyList({
        {"transactionInfo", objectFromKeyList({{"action", RequestBody::text(action)},
                                               {"kestoTransactionId", RequestBody::text(transactionId)}})},
    });
    if (body && passed)
        body->set("authenticationInfo", Value::object({{"3DSecureStatus", *passed ? "true" : "false"}}));
    return body;
}

std::optional<Value> tillProcess(const Text& paymentId, const Text& transactionText, bool passed,
                                 const Text& amount) {
    // A nil text would void the body below, so the default also keeps a payment without a message
    // sendable.
    const std::string text = transactionText && !transactionText->empty() ? *transactionText : "kesto";
    return objectFromKeyList({
        {"tokenID", RequestBody::text(Utils::getTokenID())},
        {"netsTransactionId", RequestBody::text(paymentId)},
        {"transactionText", Value(text)},
        {"authenticatedVia3dSecure", Value(passed ? "true" : "false")},
        {"transactionAmount", RequestBody::text(amount)},
    });
}

std::optional<Value> checkOut(const Text& transactionId, const Text& saleUnitId) {
    return objectFromKeyList({
        {"transactionId", RequestBody::text(transactionId)},
        {"saleUnitId", RequestBody::text(saleUnitId)},
    });
}

Text twoDigitAmount(const Text& amount) {
    if (!amount) return std::nullopt;
    std::string converted = Utils::convertStringToTwoDigit(amount);
    // Nil in place of "NaN" makes a body that lists this amount come out as none, which stops the
    // call.
    if (converted == "NaN") return std::nullopt;
    return converted;
}

}  // namespace kesto::MerchantBodies
