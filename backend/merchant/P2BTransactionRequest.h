#pragma once
// The transaction, invoice and payment card a merchant call is about.
#include "backend/road/RequestModel.h"
#include "foundation/Types.h"

namespace kesto {

class P2BTransactionRequest : public RequestModel {
public:
    Text kestoTransactionId;
    Text kestoInvoiceId;
    Text paymentCardId;

    // {"transactionInfo": {...}} with those of "kestoTransactionId",
    // "kestoInvoiceId" and "paymentCardId" that are set, in that order; an
    // empty dictionary when none is.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
