/*
 * Passes values and text to the platform's JSON writer and reader, and turns a failed read into a
 * SerializerError.
 */
#include "backend/road/JsonSerializer.h"

#include "platform/Json.h"

namespace kesto {

Text JsonSerializer::serialize(const std::optional<platform::Value>& object) const {
    if (!object) return std::nullopt;
    return platform::Json::write(*object);
}

std::optional<platform::Value> JsonSerializer::deSerialize(const Text& text, unsigned /*options*/,
                                                           std::optional<SerializerError>& error) const {
    // Nil text gives nil and leaves error as it was, so a nil result alone does not mean the text
    // was malformed.
    if (!text) return std::nullopt;
    auto result = platform::Json::read(*text);
    if (!result.ok()) {
        error = SerializerError{result.error ? result.error->message : std::string("not JSON")};
        return std::nullopt;
    }
    return std::move(result.value);
}

}  // namespace kesto
