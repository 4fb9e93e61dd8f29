#pragma once
// The answer to a bank-name request: the bank's name and the account number.
// Status form, with the code kept as text (null-safe); a read that raises
// leaves everything as it was.
#include "backend/road/BaseParser.h"

namespace kesto {

class GetBankNameParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    const Text& statusCode() const { return statusCode_; }
    const Text& bankName() const { return bankName_; }
    const Text& bankAccountNumber() const { return bankAccountNumber_; }

private:
    Text statusCode_;
    Text bankName_;
    Text bankAccountNumber_;
};

}  // namespace kesto
