/*
 * Copies a bank-name reply into one reused BankNameBO and reports an unreadable reply through the
 * status code and a null result.
 */
#include "backend/profile/GetBankNameForAccountNumberParser.h"

#include "foundation/ReplyText.h"

namespace kesto {

std::shared_ptr<BankNameBO> GetBankNameForAccountNumberParser::parseJSONResponse(const Text& body) {
    const bool read = readReply(body, [&](const Reply& reply) {
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        // A second parse overwrites the object already handed out by the first.
        if (!objBankName_) objBankName_ = std::make_shared<BankNameBO>();
        objBankName_->setBankName(ReplyText::parsers.text(field(reply, "bankName")));
        objBankName_->setIsQELAccount(isTrueText(ReplyText::parsers.text(field(reply, "isQEL"))));
        // Only 1 means the account exists; 0 or 2 gives false.
        objBankName_->setIsAccountExist(intNullSafe(field(reply, "checkBankAccountExists")) == 1);
    });
    if (read) return objBankName_;
    statusCode_ = ReplyCode::unreadableReply;
    return nullptr;
}

}  // namespace kesto
