#include "backend/profile/GetTermsAndConditionParser.h"

namespace kesto {

void GetTermsAndConditionParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        statusCode_ = intAsText(field(reply, "errorCode"));
        termsData_ = field(reply, "terms");
        privacyData_ = field(reply, "privacy");
        versionNumber_ = field(reply, "versionNumber");
        releaseDate_ = field(reply, "releaseDate");
    } catch (const std::exception&) {
        statusCode_ = kUnreadableReply;
    }
}

}  // namespace kesto
