/*
 * Holds the address at which an invoice document opens, and can start the call that asks for it.
 * The answer is written into a new object the data handler makes, not into the one that asked.
 */
#include "backend/merchant/P2BInvoiceSecureURLInfo.h"

#include "backend/road/P2PDataHandlerFactory.h"

namespace kesto {

using platform::Value;

void P2BInvoiceSecureURLInfo::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (!object.isObject()) return;
    const Value* info = object.find("invoiceInfo");
    if (info == nullptr || !info->isObject()) return;
    const Value* url = info->find("invoiceURL");
    if (url != nullptr && url->isText()) invoiceSecureURL_ = *url->asText();
}

Value P2BInvoiceSecureURLInfo::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

void P2BInvoiceSecureURLInfo::fetchInvoiceSecureURLWithId(const Text& invoiceId, const Text& invoiceURL,
                                                          ResponseCompletion completion) {
    // shared_from_this() needs an object already owned by a shared_ptr; otherwise it throws
    // std::bad_weak_ptr.
    auto handler = P2PDataHandlerFactory::createTransactionDataHandlerForType(0, shared_from_this());
    if (handler) handler->fetchInvoiceSecureURLForInvoiceId(invoiceId, invoiceURL, std::move(completion));
}

}  // namespace kesto
