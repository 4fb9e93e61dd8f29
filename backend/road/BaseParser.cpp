/*
 * Reads a reply body in steps: readBody parses it, field picks one value, and the integer and text
 * helpers convert that value. Raises pass through uncaught, up to the guard in readReply.
 */
#include "backend/road/BaseParser.h"

#include "platform/Format.h"
#include "platform/Json.h"
#include "platform/TextCompare.h"

namespace kesto {

using platform::Value;

std::optional<Value> BaseParser::strConvertNulltoString(const std::optional<Value>& value) {
    if (value && (value->isNull() || (value->isText() && *value->asText() == "<null>"))) return Value("");
    return value;
}

BaseParser::Reply BaseParser::readBody(const Text& body) {
    if (!body) throw platform::ValueException("data parameter is nil");
    auto result = platform::Json::read(std::string_view(*body));
    return result.value;
}

BaseParser::Reply BaseParser::field(const Reply& reply, std::string_view key) {
    // A body that was not JSON stops here as nil, so the integer helpers turn it into 0 rather
    // than the 8787 of a raise.
    if (!reply) return std::nullopt;
    return reply->objectForKey(key);
}

int32_t BaseParser::intDirect(const Reply& value) { return platform::intValue(value); }

int32_t BaseParser::intAsText(const Reply& value) {
    return Value::intValueOfText(platform::format("%@", value));
}

int32_t BaseParser::intNullSafe(const Reply& value) { return intAsText(strConvertNulltoString(value)); }

std::string BaseParser::describeNullSafe(const Reply& value) {
    return platform::format("%@", strConvertNulltoString(value));
}

bool BaseParser::isTrueText(const Text& text) {
    return text && platform::TextCompare::lowercased(*text) == "true";
}

}  // namespace kesto
