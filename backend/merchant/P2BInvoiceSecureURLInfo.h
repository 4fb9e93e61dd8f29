#pragma once
// The reply object of the invoice-document call: the secure address at which
// the invoice document can be opened. Made fresh for each answer; a call it
// starts itself keeps it alive until the answer is handled.
#include <memory>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"

namespace kesto {

class P2BInvoiceSecureURLInfo : public iSerializableProtocol,
                                public std::enable_shared_from_this<P2BInvoiceSecureURLInfo> {
public:
    // Takes "invoiceInfo"."invoiceURL" when both are there and the address is
    // text; anything else leaves it as it was.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // An empty dictionary: the object is a reply and is never sent.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // Asks for the secure address of invoice `invoiceId` at `invoiceURL`, as
    // the merchant payment does; the completion gets the Response, whose
    // result is a new object of this class.
    // Nothing in the app calls it.
    void fetchInvoiceSecureURLWithId(const Text& invoiceId, const Text& invoiceURL, ResponseCompletion completion);

    const Text& invoiceSecureURL() const { return invoiceSecureURL_; }

private:
    Text invoiceSecureURL_;
};

}  // namespace kesto
