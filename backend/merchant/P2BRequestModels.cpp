// readObject of the merchant request models.
#include "backend/merchant/P2BRequest.h"

namespace kesto {

using platform::Value;

// The start is written even when 0, so this part is never empty: 0 and 0 give {"pageInfo":
// {"startIndex": 0}}. A request that must carry no page has to drop the part.
Value P2BPageInfoRequest::readObject(const std::optional<Value>& /*params*/) const {
    Value page = Value::object({{"startIndex", startIndex}});
    if (endIndex != 0) page.set("endIndex", endIndex);
    return Value::object({{"pageInfo", page}});
}

Value P2BMerchantRequest::readObject(const std::optional<Value>& /*params*/) const {
    if (!saleUnitId) return Value::object();
    return Value::object({{"merchantInfo", Value::object({{"saleUnitId", *saleUnitId}})}});
}

// With no id set the outer key is left out too; postTransactionRequest in the data handler relies
// on that zero count to send the call without a body.
Value P2BTransactionRequest::readObject(const std::optional<Value>& /*params*/) const {
    Value info = Value::object();
    if (kestoTransactionId) info.set("kestoTransactionId", *kestoTransactionId);
    if (kestoInvoiceId) info.set("kestoInvoiceId", *kestoInvoiceId);
    if (paymentCardId) info.set("paymentCardId", *paymentCardId);
    if (info.count() == 0) return Value::object();
    return Value::object({{"transactionInfo", info}});
}

Value P2BAuthenticationRequest::readObject(const std::optional<Value>& /*params*/) const {
    // The initial status 0 ends here, so an untouched part adds nothing to a P2BRequest.
    if (status != kStatusPassed && status != kStatusNotPassed) return Value::object();
    return Value::object({{"authenticationInfo",
                           Value::object({{"3DSecureStatus", status == kStatusPassed ? "true" : "false"}})}});
}

Value P2BRequest::readObject(const std::optional<Value>& params) const {
    Value merged = Value::object();
    const iSerializableProtocol* parts[] = {pageInfoRequest.get(), merchantInfoRequest.get(),
                                            transactionInfoRequest.get(), authInfoRequest.get()};
    for (const auto* part : parts) {
        if (part == nullptr) continue;
        // Held in a named local so that whatever entries() refers to lives through the loop.
        const Value dictionary = part->readObject(params);
        // A key met again would replace the earlier one; the four parts use different top-level
        // keys, so nothing is lost.
        for (const auto& [key, value] : dictionary.entries()) merged.set(key, value);
    }
    return merged;
}

}  // namespace kesto
