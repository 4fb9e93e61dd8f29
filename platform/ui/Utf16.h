#pragma once
// UTF-16 positions in UTF-8 text. Text edits arrive as ranges counted in
// UTF-16 units (the platform's string indexes), while the kit stores UTF-8;
// these helpers apply such ranges (the conversions are platform::Unicode's).

#include <cstddef>
#include <optional>
#include <string>

namespace platform::ui {

// A range of UTF-16 units, as text-editing callbacks receive it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

namespace Utf16 {

// The text with `range` replaced; nullopt when the range lies outside it.
std::optional<std::string> replace(const std::string& text, TextRange range, const std::string& replacement);
// The range of the last character (one unit, or two for a surrogate pair);
// {0, 0} for empty text.
TextRange lastCharacter(const std::string& text);

}  // namespace Utf16

}  // namespace platform::ui
