#include "backend/merchant/P2BInvoiceSecureURLInfo.h"

namespace kesto {

using platform::Value;

void P2BInvoiceSecureURLInfo::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (!object.isObject()) return;
    const Value* info = object.find("invoiceInfo");
    if (info == nullptr || !info->isObject()) return;
    const Value* url = info->find("invoiceURL");
    if (url != nullptr && url->isText()) invoiceURL_ = *url->asText();
}

Value P2BInvoiceSecureURLInfo::readObject(const std::optional<Value>& /*params*/) const {
    if (!invoiceURL_) return Value::object();
    return Value::object({{"invoiceInfo", Value::object({{"invoiceURL", *invoiceURL_}})}});
}

}  // namespace kesto
