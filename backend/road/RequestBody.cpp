/*
 * Builds a call's body all or nothing: text() turns a missing text into a missing value, and one
 * such entry makes objectFromKeyList return nullopt.
 */
#include "backend/road/RequestBody.h"

namespace kesto::RequestBody {

std::optional<platform::Value> objectFromKeyList(std::initializer_list<Entry> entries) {
    platform::Value object = platform::Value::object();
    for (const auto& entry : entries) {
        if (!entry.value) return std::nullopt;
        object.set(entry.key, *entry.value);
    }
    return object;
}

std::optional<platform::Value> text(const Text& value) {
    if (!value) return std::nullopt;
    return platform::Value(*value);
}

}  // namespace kesto::RequestBody
