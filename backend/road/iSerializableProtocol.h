#pragma once
// A model that travels as a dictionary: readObject gives the dictionary to
// send, writeToObject fills the model from a reply. Request and reply models
// of the newer request road and the reply envelope implement it; the
// dictionaries are object values, the parameters nil or an object value.
#include <optional>

#include "platform/Value.h"

namespace kesto {

class iSerializableProtocol {
public:
    virtual ~iSerializableProtocol() = default;
    virtual platform::Value readObject(const std::optional<platform::Value>& params) const = 0;
    // `object` is what the reply holds at that place; it need not be an
    // object value, and an implementation must not fail on any kind.
    virtual void writeToObject(const platform::Value& object,
                               const std::optional<platform::Value>& params) = 0;
};

}  // namespace kesto
