#pragma once
// The platform's JSON reader and compact writer over Value. Reading follows
// the platform reader: the whole body must be one JSON array or object
// (scalars only when asked), in valid UTF-8, with nothing but white space
// after it; an empty body is an error. Failures come back as an error value,
// never as an exception. Containers come back mutable (Values are).
//
// Kinds read: true/false -> flag (never a number); an integer that fits in
// 64 bits -> integer; a larger integer -> decimal (exact up to 38 digits,
// rounded half away from zero beyond); a number with a fraction or exponent
// -> double (a magnitude beyond the double range is an error); keys keep
// their order; a repeated key keeps its first position and its last value.
// Nesting deeper than maxDepth is an error, so no reply can exhaust the stack.
//
// The writer is the platform writer of the newer request road: compact, keys
// in insertion order, "/" escaped as "\/", non-ASCII text left as UTF-8.
// (The back end's own request writer is a separate class.)

#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Json {
public:
    static constexpr size_t maxDepth = 512;

    struct Error {
        std::string message;
        size_t byteOffset = 0;  // where reading stopped
    };

    struct ReadResult {
        std::optional<Value> value;  // set on success
        std::optional<Error> error;  // set on failure
        bool ok() const { return value.has_value(); }
    };

    struct ReadOptions {
        bool allowFragments = false;  // accept a scalar as the whole body
    };

    static ReadResult read(std::string_view text, ReadOptions options);
    static ReadResult read(std::string_view text) { return read(text, ReadOptions{}); }
    static ReadResult read(const std::vector<uint8_t>& bytes, ReadOptions options);
    static ReadResult read(const std::vector<uint8_t>& bytes) { return read(bytes, ReadOptions{}); }

    // Compact JSON text, or nullopt when the value cannot be written as the
    // platform writer would refuse it: the top level is not an array or
    // object, or it holds bytes, a date, a double or decimal that is not a
    // finite number, or text that is not valid UTF-8.
    static std::optional<std::string> write(const Value& value);
};

}  // namespace platform
