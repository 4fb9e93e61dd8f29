/*
 * Runs RegularExpression against number, e-mail and web-address patterns, and against small
 * patterns for single features. An instance compiles once and answers for a whole text or a part
 * of it, while a static call takes the pattern each time and reports a bad one through a flag.
 * Both forms answer false for an invalid pattern, so a caller that must tell that from a plain
 * mismatch has to look at isValid or the flag. The last test bounds the time spent on a text that
 * makes matching explode.
 */
#include "platform/RegularExpression.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using platform::RegularExpression;

// Every part is optional, so the empty text and a lone "." match as well.
const char* const numberPattern = R"(^([0-9]*|[0-9]*[.][0-9]*)$)";
const char* const emailPattern =
    R"(\A(?=[^A-Za-z]*[A-Za-z])(?:[a-z0-9!#$%&'*+=?^_-`{|}~-]+(?:\.[a-z0-9!#$%&'*+=?^_-`{|}~-]+)*)"
    R"(@(?:[a-z0-9](?:[a-z0-9-_]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9]*[a-z0-9])?)\Z)";
const char* const urlPattern =
    R"((http|https)://((\w)*|([0-9]*)|([-|_])*)+([\.|/]((\w)*|([0-9]*)|([-|_])*))+)";

TEST(RegularExpression, MatchesTheWholeTextInIcuSyntax) {
    struct Case {
        const char* pattern;
        std::string text;
        bool whole;
    };
    const std::vector<Case> cases = {
        {numberPattern, "12.5", true},
        {numberPattern, "12.", true},
        {numberPattern, ".5", true},
        {numberPattern, "", true},
        {numberPattern, "12,5", false},
        {numberPattern, "1.2.3", false},
        {numberPattern, "\u0661\u0662", false},  // Arabic-Indic digits are not [0-9]
        {emailPattern, "john.doe@example.no", true},
        {emailPattern, "a@b.co", true},
        {emailPattern, "x@y.museum", true},
        {emailPattern, "1234@5678.no", true},
        {emailPattern, "john@ex_ample.com", true},  // "_" is in the domain class
        {emailPattern, "John@example.no", false},   // upper case is refused
        {emailPattern, "1234@5678.90", false},      // no letter anywhere
        {emailPattern, "a..b@c.dk", false},
        {emailPattern, "john@example", false},
        {emailPattern, "john@@example.no", false},
        {emailPattern, "\u00E4@example.no", false},
        {emailPattern, "john@example.no junk", false},
        {emailPattern, "john@example.no\n", false},  // \Z alone would allow the newline
        {urlPattern, "http://www.example.com", true},
        {urlPattern, "https://example.no/path", true},
        {urlPattern, "http://www.example.com/path?x=1", false},
        {urlPattern, "ftp://example.com", false},
        {urlPattern, "http://example", false},
        // \w is Unicode-aware, unlike std::regex.
        {R"(\w+)", "bl\u00E5b\u00E6r", true},
        {"abc", "xabcx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on \"" + c.text + "\"");
        const RegularExpression re(c.pattern);
        ASSERT_TRUE(re.isValid());
        EXPECT_EQ(re.matchesWhole(c.text), c.whole);
        // Starts as true so that the check below proves the call clears it.
        bool error = true;
        EXPECT_EQ(RegularExpression::matchesWhole(c.pattern, c.text, &error), c.whole);
        EXPECT_FALSE(error);
    }
}

TEST(RegularExpression, ContainsFindsAPartAndCaseCanBeIgnored) {
    const RegularExpression digits(R"(\d{3})");
    EXPECT_TRUE(digits.contains("ab123c"));
    EXPECT_FALSE(digits.matchesWhole("ab123c"));
    // There are three digits here, but not next to each other.
    EXPECT_FALSE(digits.contains("ab12c3"));

    const RegularExpression insensitive("^abc$", true);
    EXPECT_TRUE(insensitive.matchesWhole("ABC"));
    EXPECT_FALSE(RegularExpression("^abc$").matchesWhole("ABC"));
}

TEST(RegularExpression, InvalidPatternAnswersFalseWithAnError) {
    // In order: a range running backwards ("a" is 0x61, "_" is 0x5F), an unclosed group, a repeat
    // with nothing before it, bounds in the wrong order, and a lone backslash.
    for (const char* pattern : {"[a-_]", "(", "*", "a{2,1}", "\\"}) {
        SCOPED_TRACE(pattern);
        const RegularExpression re(pattern);
        EXPECT_FALSE(re.isValid());
        EXPECT_FALSE(re.errorName().empty());
        EXPECT_FALSE(re.matchesWhole(""));
        EXPECT_FALSE(re.contains("a"));
        // Starts as false this time, so the call has to set it.
        bool error = false;
        EXPECT_FALSE(RegularExpression::matchesWhole(pattern, "a", &error));
        EXPECT_TRUE(error);
    }
    EXPECT_EQ(RegularExpression("[a-_]").errorName(), "U_REGEX_INVALID_RANGE");
}

TEST(RegularExpression, RunawayBacktrackingIsCutShort) {
    // The web-address pattern nests repeats; on this text it would backtrack
    // for hours without a bound.
    const std::string text = "http://" + std::string(40, 'a') + "." + std::string(46, 'b') + "." +
                             std::string(24, 'c') + "!";
    const RegularExpression re(urlPattern);
    // A steady clock is not moved by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    // False is also the true answer for this text, so the time check below is what shows the bound
    // at work.
    EXPECT_FALSE(re.matchesWhole(text));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
