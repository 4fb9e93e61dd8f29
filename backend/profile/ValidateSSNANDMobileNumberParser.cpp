/*
 * Fills the parser's fields from the reply and returns nothing, so callers read the getters
 * afterwards.
 */
#include "backend/profile/ValidateSSNANDMobileNumberParser.h"

#include "foundation/ReplyText.h"

namespace kesto {

void ValidateSSNANDMobileNumberParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intNullSafe(field(reply, "errorCode"));
        // Names and profile id are taken without looking at the code just read.
        firstName_ = ReplyText::parsers.text(field(reply, "firstName"));
        lastName_ = ReplyText::parsers.text(field(reply, "lastName"));
        profileId_ = ReplyText::parsers.text(field(reply, "profileId"));
    });
}

}  // namespace kesto
