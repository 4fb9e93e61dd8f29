/*
 * Asks a value's kind in a fixed order: text first, then null, then a number or, where the rule
 * allows it, whatever is left. The overloads for an optional and for a key reduce their argument
 * to a pointer, so the pointer forms alone decide what a missing value gives, and one helper
 * applies the rule to a present one.
 */
#include "foundation/ReplyText.h"

namespace kesto::ReplyText {

using platform::Value;

namespace {

// A value that is there, by the rule.
std::string presentValueText(const Value& value, Rule rule) {
    if (const std::string* plain = value.asText()) {
        if ((rule.nullTextIsEmpty && *plain == "<null>") || (rule.nilTextIsEmpty && *plain == "(null)"))
            return "";
        return *plain;
    }
    // Tested before describe() can be reached, so null stays "" even under a rule that describes
    // lists.
    if (value.isNull()) return "";
    if (value.isNumber() || rule.listsDescribed) return value.describe();  // a flag is a number
    return "";
}

}  // namespace

Text Rule::text(const Value* value) const {
    if (!value) return std::nullopt;
    return presentValueText(*value, *this);
}

Text Rule::text(const std::optional<Value>& value) const { return text(value ? &*value : nullptr); }

Text Rule::text(const Value& object, std::string_view key) const { return text(object.find(key)); }

std::string Rule::textOrEmpty(const Value* value) const {
    return value ? presentValueText(*value, *this) : std::string();
}

std::string Rule::textOrEmpty(const std::optional<Value>& value) const {
    return textOrEmpty(value ? &*value : nullptr);
}

std::string Rule::textOrEmpty(const Value& object, std::string_view key) const {
    return textOrEmpty(object.find(key));
}

Text numberAsText(const Value* value) {
    if (!value) return std::nullopt;
    if (const std::string* plain = value->asText()) return *plain;
    if (value->isNumber()) return value->describe();  // a flag too
    return std::nullopt;
}

Text textOnly(const Value* value) {
    if (value && value->isText()) return *value->asText();
    return std::nullopt;
}

}  // namespace kesto::ReplyText
