// The percent-decoder under each of its policies: escapes of either letter
// case, broken escapes anywhere in the text, "+", and bytes that are not UTF-8;
// and the percent-encoder, which writes every byte its caller does not keep.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/PercentDecoding.h"

namespace {

using platform::PercentDecoding;

// The policies differ on separate points: whether a broken escape fails the text or stays as
// written, whether the decoded bytes must be UTF-8, and whether "+" becomes a space. Every row
// runs under all four, so a change to one policy that spills into another shows up.
TEST(PercentDecodingTest, EachPolicyDecodesEachText) {
    struct Case {
        const char* name;
        std::string text;
        // What each policy answers (nullopt: the text fails).
        std::optional<std::string> fails;
        // Differs from the column before it only where the decoded bytes are not valid UTF-8.
        std::optional<std::string> failsOrNotUtf8;
        std::optional<std::string> kept;
        // Only a literal "+" turns into a space; an escaped one stays a plus, so a+b%2B gives "a
        // b+".
        std::optional<std::string> form;
    };
    const std::nullopt_t fail = std::nullopt;
    // Joined from two pieces because a hex escape in a literal takes every hex digit that follows,
    // and "A" is one.
    const std::string notUtf8 = std::string("\xFF") + "A";
    // A kept broken escape does not stop the decoding: in %zz%41 the first three characters stay
    // and the rest still becomes "A". Texts holding a zero byte are given with their length, since
    // a string built from the bare literal would end at that byte.
    const std::vector<Case> cases = {
        {"no escape", "plain", "plain", "plain", "plain", "plain"},
        {"empty", "", "", "", "", ""},
        {"escapes in both cases", "%7b%22a%22%3A%7D", "{\"a\":}", "{\"a\":}", "{\"a\":}", "{\"a\":}"},
        {"UTF-8 of two escapes", "%C3%B8re", "\xC3\xB8re", "\xC3\xB8re", "\xC3\xB8re", "\xC3\xB8re"},
        {"an escaped percent stays one", "100%25", "100%", "100%", "100%", "100%"},
        {"plus", "a+b%2B", "a+b+", "a+b+", "a+b+", "a b+"},
        {"a percent at the end", "50%", fail, fail, "50%", "50%"},
        {"one digit at the end", "50%4", fail, fail, "50%4", "50%4"},
        {"no hex digits", "%zz%41", fail, fail, "%zzA", "%zzA"},
        {"one hex digit", "%4g", fail, fail, "%4g", "%4g"},
        {"not UTF-8", "%FF%41", notUtf8, fail, notUtf8, notUtf8},
        {"a cut-short sequence", "%C3", "\xC3", fail, "\xC3", "\xC3"},
        {"a byte of zero", "a%00b", std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3),
         std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::percentDecoded(c.text, PercentDecoding::brokenEscapeFails), c.fails);
        EXPECT_EQ(platform::percentDecoded(c.text, PercentDecoding::brokenEscapeOrNotUtf8Fails),
                  c.failsOrNotUtf8);
        EXPECT_EQ(platform::percentDecoded(c.text, PercentDecoding::brokenEscapeKept), c.kept);
        EXPECT_EQ(platform::percentDecoded(c.text, PercentDecoding::formBrokenEscapeKept), c.form);
    }
}

// The refused characters include the direct neighbours of the accepted ranges: "/" and ":" around
// the digits, "@" and "G" around the upper-case letters, "`" and "g" around the lower-case ones.
// An off-by-one in a range check would let one of them through.
TEST(PercentDecodingTest, HexDigitsOfBothCasesAndNothingElse) {
    const std::string digits = "0123456789abcdef";
    for (int value = 0; value < 16; ++value) {
        EXPECT_EQ(platform::hexDigitValue(digits[value]), value);
        // toupper leaves 0 to 9 unchanged, so this line adds something only for a to f.
        EXPECT_EQ(platform::hexDigitValue(static_cast<char>(std::toupper(digits[value]))), value);
    }
    for (const char other : {'g', 'G', '/', ':', '@', '`', ' ', '%', '\0', '\xC3'})
        EXPECT_EQ(platform::hexDigitValue(other), -1) << static_cast<int>(other);
}

TEST(PercentDecodingTest, TheEncoderWritesEveryByteNotKeptAsUpperCaseHexAndDecodesBack) {
    // Neither lambda captures anything, which is what lets them convert to the plain function
    // pointer in the table.
    const auto lettersAndDigits = [](unsigned char c) { return platform::isAsciiLetterOrDigit(c); };
    const auto unreserved = [](unsigned char c) {
        return platform::isAsciiLetterOrDigit(c) || c == '-' || c == '_' || c == '.' || c == '~';
    };
    struct Case {
        const char* name;
        std::string text;
        // Answers true for a byte that is to stand as it is; the encoder escapes the others.
        bool (*keep)(unsigned char);
        std::string encoded;
    };
    // A space is written as %20, not "+", and a literal plus as %2B, so the result reads back the
    // same whether or not the decoder treats "+" as a space.
    const std::vector<Case> cases = {
        {"empty", "", lettersAndDigits, ""},
        {"letters and digits stand", "Abc09", lettersAndDigits, "Abc09"},
        {"a JSON report", R"({"a":1})", lettersAndDigits, "%7B%22a%22%3A1%7D"},
        {"the unreserved marks stand where kept", "a-b_c.d~e f", unreserved, "a-b_c.d~e%20f"},
        {"the same marks escaped where not", "a-b_c.d~e", lettersAndDigits, "a%2Db%5Fc%2Ed%7Ee"},
        {"UTF-8 bytes, a percent and a plus", "\xC3\xB8 100%+", unreserved, "%C3%B8%20100%25%2B"},
        {"a byte of zero and the last byte", std::string("\0\xFF", 2), lettersAndDigits, "%00%FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string encoded = platform::percentEncoded(c.text, c.keep);
        EXPECT_EQ(encoded, c.encoded);
        // This policy does not ask for UTF-8, which the row ending in the byte FF needs in order
        // to decode back.
        EXPECT_EQ(platform::percentDecoded(encoded, PercentDecoding::brokenEscapeFails), c.text);
    }
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<unsigned char>(byte);
        // isalnum follows the C locale and may accept bytes from 0x80 up, so the range check pins
        // the expected answer to ASCII.
        EXPECT_EQ(platform::isAsciiLetterOrDigit(c), byte < 0x80 && std::isalnum(byte) != 0) << byte;
    }
}

}  // namespace
