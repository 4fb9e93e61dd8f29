/*
 * Turns percent escapes into bytes and bytes into escapes, in a single pass each way, with the
 * policy or the keep function deciding the cases on which callers differ.
 */
#include "platform/PercentDecoding.h"

#include "platform/Unicode.h"

namespace platform {

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text, PercentDecoding policy) {
    const bool brokenFails =
        policy == PercentDecoding::brokenEscapeFails || policy == PercentDecoding::brokenEscapeOrNotUtf8Fails;
    const bool plusIsSpace = policy == PercentDecoding::formBrokenEscapeKept;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out.push_back(' ');
            continue;
        }
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        const int high = i + 2 < text.size() ? hexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexDigitValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            if (brokenFails) return std::nullopt;
            // Just the "%" is kept and the next character is read afresh, so "%%41" gives "%A".
            out.push_back(c);
            continue;
        }
        // The byte goes straight to the output and is not read again: "%2541" gives "%41", and
        // "%2B" stays a plus under the form policy.
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the whole result, since one character may be spread over several escapes, as in
    // "%C3%A6".
    if (policy == PercentDecoding::brokenEscapeOrNotUtf8Fails && !Unicode::isValidUtf8(out))
        return std::nullopt;
    return out;
}

std::string percentEncoded(std::string_view text, bool (*keep)(unsigned char)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The unsigned type keeps the shift in 0 to 15 for bytes from 0x80 up: 0xE6 gives "%E6".
    for (unsigned char c : text) {
        if (keep(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

bool isAsciiLetterOrDigit(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace platform
