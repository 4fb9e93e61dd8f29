#include "backend/profile/InitializePSPParser.h"

namespace kesto {

void InitializePSPParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        statusCode_ = intAsText(field(reply, "errorCode"));
        profileId_ = textNullSafe(field(reply, "profileId"));
        strPspTransactionId_ = textNullSafe(field(reply, "pspTransactionId"));
        strTerminalURL_ = textNullSafe(field(reply, "terminalURL"));
    } catch (const std::exception&) {
        statusCode_ = kUnreadableReply;
    }
}

}  // namespace kesto
