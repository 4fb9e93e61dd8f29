/*
 * Carries the Touch ID token between a reply dictionary and the app; a reply that is no
 * dictionary, or has no text token, clears an earlier token instead of keeping it.
 */
#include "backend/application/TouchId.h"

namespace kesto {

using platform::Value;

void TouchId::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    const Value* token = object.isObject() ? object.find("touchIdToken") : nullptr;
    touchIdToken_ = token != nullptr && token->isText() ? Text(*token->asText()) : std::nullopt;
}

Value TouchId::readObject(const std::optional<Value>& /*params*/) const {
    if (!touchIdToken_) return Value::object();
    return Value::object({{"touchIdToken", *touchIdToken_}});
}

}  // namespace kesto
