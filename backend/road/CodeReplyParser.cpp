/*
 * Reads only the reply's code; readCode runs inside the guard of readCodeForm, so a value that
 * raises while being converted also ends as 8787.
 */
#include "backend/road/CodeReplyParser.h"

namespace kesto {

int32_t CodeReplyParser::readCode(const Reply& value) const {
    switch (reading_) {
        case CodeReading::direct:
            return intDirect(value);
        case CodeReading::asText:
            return intAsText(value);
        case CodeReading::nullSafe:
            return intNullSafe(value);
    }
    return 0;
}

int32_t CodeReplyParser::parseJSONResponse(const Text& body) {
    return readCodeForm(body, [&](const Reply& reply) { return readCode(field(reply, "errorCode")); });
}

}  // namespace kesto
