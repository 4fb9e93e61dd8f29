#pragma once
// XML property lists (settings files, pin files, user defaults, watch
// messages) read into and written from Value. The kinds a property list can
// hold are object (dict), array, text (string), integer, double (real),
// flag (true/false), bytes (data, Base64) and date; null cannot be stored.
//
// Reading never trusts the file: malformed XML, an unknown element, a value
// without a key (or a key without a value) in a dict, text that is not a
// number in <integer>/<real>, bad Base64, a bad date, or nesting deeper than
// maxDepth all give an error value with the reason and line; nothing throws.
// A decimal is written as <real> with all its digits and reads back as a
// double. Integers past 64 bits read as decimals.

#include "platform/Value.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class PropertyList {
public:
    static constexpr size_t maxDepth = 512;

    struct Error {
        std::string message;
        size_t line = 0;  // 1-based, 0 when not tied to a line
    };

    struct ReadResult {
        std::optional<Value> value;
        std::optional<Error> error;
        bool ok() const { return value.has_value(); }
    };

    static ReadResult read(std::string_view xml);
    // A missing or unreadable file is an error too.
    static ReadResult readFile(const std::filesystem::path& path);

    // The XML text, or nullopt (and the reason in *whyNot) when the value
    // holds something a property list cannot: a null, a control character or
    // invalid UTF-8 in a text or key, or nesting deeper than maxDepth.
    static std::optional<std::string> write(const Value& value, std::string* whyNot = nullptr);

    // True when `value` could be written.
    static bool isPropertyListValue(const Value& value);
};

}  // namespace platform
