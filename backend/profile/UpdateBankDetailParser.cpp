#include "backend/profile/UpdateBankDetailParser.h"

namespace kesto {

int32_t UpdateBankDetailParser::parseJSONResponse(const Text& body) {
    return readCodeForm(body, [&](const Reply& reply) {
        const int32_t code = intAsText(field(reply, "errorCode"));
        strPspTransactUrlForPayment_ = textNullSafe(field(reply, "terminalURL"));
        strPspTransactionId_ = textNullSafe(field(reply, "pspTransactionId"));
        return code;
    });
}

}  // namespace kesto
