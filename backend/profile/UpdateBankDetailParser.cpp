/*
 * Turns the reply body into a returned code and two stored texts.
 */
#include "backend/profile/UpdateBankDetailParser.h"

#include "foundation/ReplyText.h"

namespace kesto {

int32_t UpdateBankDetailParser::parseJSONResponse(const Text& body) {
    return readCodeForm(body, [&](const Reply& reply) {
        const int32_t code = intAsText(field(reply, "errorCode"));
        // Both texts are stored whatever the code is, so a filled URL alone proves no success.
        strPspTransactUrlForPayment_ = ReplyText::parsers.text(field(reply, "terminalURL"));
        strPspTransactionId_ = ReplyText::parsers.text(field(reply, "pspTransactionId"));
        return code;
    });
}

}  // namespace kesto
