// The percent-decoder under each of its policies: escapes of either letter
// case, broken escapes anywhere in the text, "+", and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/PercentDecoding.h"

namespace {

using platform::PercentDecoding;

TEST(PercentDecodingTest, EachPolicyDecodesEachText) {
    struct Case {
        const char* name;
        std::string text;
        // What each policy answers (nullopt: the text fails).
        std::optional<std::string> fails;
        std::optional<std::string> failsOrNotUtf8;
        std::optional<std::string> kept;
        std::optional<std::string> form;
    };
    const std::nullopt_t fail = std::nullopt;
    const std::string notUtf8 = std::string("\xFF") + "A";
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

TEST(PercentDecodingTest, HexDigitsOfBothCasesAndNothingElse) {
    const std::string digits = "0123456789abcdef";
    for (int value = 0; value < 16; ++value) {
        EXPECT_EQ(platform::hexDigitValue(digits[value]), value);
        EXPECT_EQ(platform::hexDigitValue(static_cast<char>(std::toupper(digits[value]))), value);
    }
    for (const char other : {'g', 'G', '/', ':', '@', '`', ' ', '%', '\0', '\xC3'})
        EXPECT_EQ(platform::hexDigitValue(other), -1) << static_cast<int>(other);
}

}  // namespace
