#include "backend/profile/GetBankNameForAccountNumberParser.h"

namespace kesto {

std::shared_ptr<BankNameBO> GetBankNameForAccountNumberParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        if (!objBankName_) objBankName_ = std::make_shared<BankNameBO>();
        objBankName_->setBankName(textNullSafe(field(reply, "bankName")));
        objBankName_->setIsQELAccount(isTrueText(textNullSafe(field(reply, "isQEL"))));
        objBankName_->setIsAccountExist(intNullSafe(field(reply, "checkBankAccountExists")) == 1);
        return objBankName_;
    } catch (const std::exception&) {
        statusCode_ = kUnreadableReply;
        return nullptr;
    }
}

}  // namespace kesto
