#pragma once
// Turns the request dictionaries of the newer request road into JSON text and
// reply text back into values. Implementations hold no state. Main thread.
#include <optional>
#include <string>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto {

// Why a text could not be read.
struct SerializerError {
    std::string message;
};

class iSerializerProtocol {
public:
    virtual ~iSerializerProtocol() = default;
    // Compact JSON text of `object`; nil for nil or for a value that cannot be
    // written as JSON.
    virtual Text serialize(const std::optional<platform::Value>& object) const = 0;
    // The value `text` holds, with mutable containers whatever `options` say.
    // nil text gives nil and leaves `error` as it was; text that is not JSON
    // gives nil and sets `error`.
    virtual std::optional<platform::Value> deSerialize(const Text& text, unsigned options,
                                                       std::optional<SerializerError>& error) const = 0;
};

}  // namespace kesto
