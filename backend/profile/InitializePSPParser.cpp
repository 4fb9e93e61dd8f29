#include "backend/profile/InitializePSPParser.h"

namespace kesto {

void InitializePSPParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intAsText(field(reply, "errorCode"));
        profileId_ = textNullSafe(field(reply, "profileId"));
        strPspTransactionId_ = textNullSafe(field(reply, "pspTransactionId"));
        strTerminalURL_ = textNullSafe(field(reply, "terminalURL"));
    });
}

}  // namespace kesto
