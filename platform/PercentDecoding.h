#pragma once
// The one percent-decoder and the one percent-encoder. Decoding: "%" followed
// by two hexadecimal digits becomes the byte they write. Its callers differ
// only in what they do with a "%" that is
// not followed by two hexadecimal digits (a broken escape), whether the bytes
// must be UTF-8 and whether "+" stands for a space; each names its policy.
// Encoding: each byte the caller does not keep becomes "%" and two upper-case
// hexadecimal digits; the callers differ only in the bytes they keep.
// Stateless.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PercentDecoding {
    // A broken escape fails the whole text (the web page's bridge calls).
    brokenEscapeFails,
    // The same, and decoded bytes that are not UTF-8 fail too (the merchant
    // apps' payment links).
    brokenEscapeOrNotUtf8Fails,
    // A broken escape is kept as it stands (the BankID page's reports).
    brokenEscapeKept,
    // Kept as well, and "+" reads as a space (form-encoded values).
    formBrokenEscapeKept,
};

// The value of a hexadecimal digit ("0"-"9", "a"-"f", "A"-"F"); -1 for any
// other character.
int hexDigitValue(char c);

// The text with its escapes decoded by `policy`; nullopt only where the
// policy fails.
std::optional<std::string> percentDecoded(std::string_view text, PercentDecoding policy);

// The text with every byte that `keep` does not accept written as "%XX".
std::string percentEncoded(std::string_view text, bool (*keep)(unsigned char));

// ASCII letters and digits, the bytes every caller keeps.
bool isAsciiLetterOrDigit(unsigned char c);

}  // namespace platform
