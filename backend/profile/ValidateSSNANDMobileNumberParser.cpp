#include "backend/profile/ValidateSSNANDMobileNumberParser.h"

namespace kesto {

void ValidateSSNANDMobileNumberParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        firstName_ = textNullSafe(field(reply, "firstName"));
        lastName_ = textNullSafe(field(reply, "lastName"));
        profileId_ = textNullSafe(field(reply, "profileId"));
    });
}

}  // namespace kesto
