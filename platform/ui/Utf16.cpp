#include "platform/ui/Utf16.h"

#include "platform/Unicode.h"

namespace platform::ui::Utf16 {

std::u16string fromUtf8(const std::string& text) { return Unicode::toUtf16(text); }

std::string toUtf8(const std::u16string& text) { return Unicode::fromUtf16(text); }

std::size_t length(const std::string& text) { return Unicode::utf16Length(text); }

std::optional<std::string> replace(const std::string& text, TextRange range, const std::string& replacement) {
    auto units = fromUtf8(text);
    if (range.location > units.size() || range.length > units.size() - range.location) return std::nullopt;
    units.replace(range.location, range.length, fromUtf8(replacement));
    return toUtf8(units);
}

TextRange lastCharacter(const std::string& text) {
    const auto units = fromUtf8(text);
    if (units.empty()) return {0, 0};
    const std::size_t n = units.size();
    if (n >= 2 && units[n - 1] >= 0xDC00 && units[n - 1] < 0xE000 && units[n - 2] >= 0xD800 &&
        units[n - 2] < 0xDC00) {
        return {n - 2, 2};
    }
    return {n - 1, 1};
}

}  // namespace platform::ui::Utf16
