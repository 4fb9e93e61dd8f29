#pragma once
// The serializer of the newer request road: the platform's compact JSON
// writer and reader (Json), so request bodies are written as the platform
// writes them ("/" escaped as "\/", keys in insertion order). Holds no state.
#include "backend/road/iSerializerProtocol.h"

namespace kesto {

class JsonSerializer : public iSerializerProtocol {
public:
    Text serialize(const std::optional<platform::Value>& object) const override;
    std::optional<platform::Value> deSerialize(const Text& text, unsigned options,
                                               std::optional<SerializerError>& error) const override;
};

}  // namespace kesto
