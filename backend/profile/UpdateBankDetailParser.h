#pragma once
// The answer to the registration's bank-account step: the provider's terminal
// page for the payment and its transaction id. Code form, read as text.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class UpdateBankDetailParser : public BaseParser {
public:
    int32_t parseJSONResponse(const Text& body);

    const Text& strPspTransactUrlForPayment() const { return strPspTransactUrlForPayment_; }
    void setStrPspTransactUrlForPayment(Text url) { strPspTransactUrlForPayment_ = std::move(url); }
    const Text& strPspTransactionId() const { return strPspTransactionId_; }
    void setStrPspTransactionId(Text id) { strPspTransactionId_ = std::move(id); }

private:
    Text strPspTransactUrlForPayment_;
    Text strPspTransactionId_;
};

}  // namespace kesto
