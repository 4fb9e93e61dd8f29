/*
 * Turns the texts of a split-bill reply into flags, integers, trimmed texts and decimals, mapping
 * unusable input to a harmless value rather than an error, and builds the addresses of the calls.
 */
#include "splitbill/SplitBillReading.h"

#include "backend/Utils/ServiceRequest.h"
#include "foundation/ReplyText.h"

namespace kesto::SplitBillReading {

using platform::Value;

bool flag(const Value& object, std::string_view key) {
    return ReplyText::businessObjects.textOrEmpty(object, key) == "true";
}

int64_t integer(std::string_view text) { return Value::integerValueOfText(text); }

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of blanks alone ends here, so the subtraction below never works with npos.
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

std::string removing(std::string text, std::string_view characters) {
    std::erase_if(text, [&](char c) { return characters.find(c) != std::string_view::npos; });
    return text;
}

// A NaN would spread through every later sum, so it becomes zero here.
platform::Decimal decimal(std::string_view text) {
    const auto value = platform::Decimal::fromString(text);
    return value.isNaN() ? platform::Decimal() : value;
}

std::string url(const std::string& path) { return Utils::getP2PBaseURL() + path; }

}  // namespace kesto::SplitBillReading
