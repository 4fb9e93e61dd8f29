/*
 * Reads the error code as a number and stores the other four fields as raw JSON values, so a
 * caller must check a value's type before using it.
 */
#include "backend/profile/GetTermsAndConditionParser.h"

namespace kesto {

void GetTermsAndConditionParser::parseJSONResponse(const Text& body) {
    readStatusForm(body, statusCode_, [&](const Reply& reply) {
        statusCode_ = intAsText(field(reply, "errorCode"));
        termsData_ = field(reply, "terms");
        privacyData_ = field(reply, "privacy");
        versionNumber_ = field(reply, "versionNumber");
        releaseDate_ = field(reply, "releaseDate");
    });
}

}  // namespace kesto
