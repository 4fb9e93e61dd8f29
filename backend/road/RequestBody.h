#pragma once
// Request bodies that a data handler builds itself from a fixed list of keys
// and values. Every value of such a list is required: a list with a missing
// value gives no body at all, so the call is not sent rather than sent with
// keys cut off. Stateless.
#include <initializer_list>
#include <optional>
#include <string>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto::RequestBody {

struct Entry {
    std::string key;
    std::optional<platform::Value> value;  // nullopt: missing
};

// The object with the entries in the order given; nullopt when a value is missing.
std::optional<platform::Value> objectFromKeyList(std::initializer_list<Entry> entries);

// A text value; nullopt for nil.
std::optional<platform::Value> text(const Text& value);

}  // namespace kesto::RequestBody
