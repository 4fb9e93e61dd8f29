#pragma once
// The answer to a bank-name lookup by account number: fills one BankNameBO
// (made on first use and kept) and returns it. Object form, code read
// null-safe; a read that raises returns no object and leaves 8787.
#include <cstdint>
#include <memory>

#include "backend/profile/BankNameBO.h"
#include "backend/road/BaseParser.h"

namespace kesto {

class GetBankNameForAccountNumberParser : public BaseParser {
public:
    std::shared_ptr<BankNameBO> parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const std::shared_ptr<BankNameBO>& objBankName() const { return objBankName_; }

private:
    int32_t statusCode_ = 0;
    std::shared_ptr<BankNameBO> objBankName_;
};

}  // namespace kesto
