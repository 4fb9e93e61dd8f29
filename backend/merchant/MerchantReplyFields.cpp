/*
 * Picks values out of a reply dictionary and converts them by the kind they arrived as; callers
 * ask present() first and hand what it points to to a converter.
 */
#include "backend/merchant/MerchantReplyFields.h"

namespace kesto::MerchantReplyFields {

using platform::Value;

const Value* present(const Value& object, std::string_view key) {
    if (!object.isObject()) return nullptr;
    const Value* value = object.find(key);
    // Null counts as absent. The pointer leads into the dictionary and must not outlive it.
    if (value == nullptr || value->isNull()) return nullptr;
    return value;
}

int32_t integer(const Value& value) {
    // Text is parsed, so "12" and 12 both give 12.
    if (value.isText()) return Value::intValueOfText(*value.asText());
    if (value.isNumber() || value.isFlag()) return value.intValue();
    return 0;
}

int64_t integer64(const Value& value) {
    if (value.isText()) return Value::integerValueOfText(*value.asText());
    if (value.isNumber() || value.isFlag()) return value.integerValue();
    return 0;
}

bool flag(const Value& value) {
    if (value.isText()) return Value::boolValueOfText(*value.asText());
    if (value.isNumber() || value.isFlag()) return value.boolValue();
    return false;
}

}  // namespace kesto::MerchantReplyFields
