/*
 * Edits UTF-8 text by UTF-16 ranges, converting to units and back.
 */
#include "platform/ui/Utf16.h"

#include "platform/Unicode.h"

namespace platform::ui::Utf16 {

std::optional<std::string> replace(const std::string& text, TextRange range, const std::string& replacement) {
    auto units = Unicode::toUtf16(text);
    // Subtracting avoids the overflow that location + length could hit; an empty range at the end
    // is valid.
    if (range.location > units.size() || range.length > units.size() - range.location) return std::nullopt;
    units.replace(range.location, range.length, Unicode::toUtf16(replacement));
    return Unicode::fromUtf16(units);
}

TextRange lastCharacter(const std::string& text) {
    const auto units = Unicode::toUtf16(text);
    if (units.empty()) return {0, 0};
    const std::size_t n = units.size();
    // A low surrogate after a high one is one character, so both units go together.
    if (n >= 2 && units[n - 1] >= 0xDC00 && units[n - 1] < 0xE000 && units[n - 2] >= 0xD800 &&
        units[n - 2] < 0xDC00) {
        return {n - 2, 2};
    }
    return {n - 1, 1};
}

}  // namespace platform::ui::Utf16
