#include "backend/profile/UpdateBankDetailParser.h"

namespace kesto {

int32_t UpdateBankDetailParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        const int32_t code = intAsText(field(reply, "errorCode"));
        strPspTransactUrlForPayment_ = textNullSafe(field(reply, "terminalURL"));
        strPspTransactionId_ = textNullSafe(field(reply, "pspTransactionId"));
        return code;
    } catch (const std::exception&) {
        return kUnreadableReply;
    }
}

}  // namespace kesto
