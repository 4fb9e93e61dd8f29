#include "backend/merchant/MerchantReplyFields.h"

namespace kesto::MerchantReplyFields {

using platform::Value;

const Value* present(const Value& object, std::string_view key) {
    if (!object.isObject()) return nullptr;
    const Value* value = object.find(key);
    if (value == nullptr || value->isNull()) return nullptr;
    return value;
}

std::string text(const Value& value) {
    if (value.isText()) return *value.asText();
    if (value.isNumber() || value.isFlag()) return value.describe();
    return "";
}

int32_t integer(const Value& value) {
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

std::string withoutNullText(std::string text) {
    if (text == "<null>" || text == "(null)") return "";
    return text;
}

}  // namespace kesto::MerchantReplyFields
