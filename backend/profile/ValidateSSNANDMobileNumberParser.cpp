#include "backend/profile/ValidateSSNANDMobileNumberParser.h"

namespace kesto {

void ValidateSSNANDMobileNumberParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        firstName_ = textNullSafe(field(reply, "firstName"));
        lastName_ = textNullSafe(field(reply, "lastName"));
        profileId_ = textNullSafe(field(reply, "profileId"));
    } catch (const std::exception&) {
        statusCode_ = kUnreadableReply;
    }
}

}  // namespace kesto
