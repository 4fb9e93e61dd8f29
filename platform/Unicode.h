#pragma once
// UTF-8 and UTF-16 conversions. Texts are kept as UTF-8 while the app counts
// and edits them in UTF-16 units, as the phone platform does. Invalid
// sequences read as U+FFFD, one byte at a time; lone surrogates write as U+FFFD.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::Unicode {

// Decodes the sequence at `i` and moves `i` past it.
char32_t decodeUtf8(std::string_view text, size_t& i);
// The same, but nullopt (and `i` unchanged) when the bytes at `i` are not
// UTF-8: a stray or cut-short sequence, an overlong form, a surrogate, or a
// value past U+10FFFF.
std::optional<char32_t> decodeUtf8Strictly(std::string_view text, size_t& i);
bool isValidUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t codePoint);
size_t utf16Length(std::string_view text);
// The control characters: U+0000 to U+001F and U+007F to U+009F (tab and the
// line breaks among them).
bool isControl(char32_t codePoint);
std::u16string toUtf16(std::string_view text);
std::string fromUtf16(std::u16string_view text);

}  // namespace platform::Unicode
