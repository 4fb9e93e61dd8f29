/*
 * Reads the error code as a number and the other three fields through the shared text reader,
 * storing each one as soon as it is read, the code first.
 */
#include "backend/profile/InitializePSPParser.h"

#include "foundation/ReplyText.h"

namespace kesto {

void InitializePSPParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intAsText(field(reply, "errorCode"));
        profileId_ = ReplyText::parsers.text(field(reply, "profileId"));
        strPspTransactionId_ = ReplyText::parsers.text(field(reply, "pspTransactionId"));
        strTerminalURL_ = ReplyText::parsers.text(field(reply, "terminalURL"));
    });
}

}  // namespace kesto
