#pragma once
// The reply object of the invoice-document call: the secure address at which
// the invoice document can be opened. Made fresh for each answer.
#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"

namespace kesto {

class P2BInvoiceSecureURLInfo : public iSerializableProtocol {
public:
    // Takes "invoiceInfo"."invoiceURL" when both are there and the address is
    // text; anything else leaves it as it was.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // {"invoiceInfo": {"invoiceURL": address}}, or an empty dictionary without one.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    const Text& invoiceURL() const { return invoiceURL_; }

private:
    Text invoiceURL_;
};

}  // namespace kesto
