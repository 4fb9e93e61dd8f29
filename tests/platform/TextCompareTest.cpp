/*
 * Runs tables of short texts through the comparing, searching, matching, trimming and case
 * functions of TextCompare. Each row holds its input, its options where they apply, and the
 * expected answer, and is named in a trace so that a failure shows which row it was. The texts are
 * UTF-8, and many rows use letters outside ASCII, where comparing bytes would give another answer.
 * Searching is also checked against folded(), so the two must agree on what counts as equal.
 */
#include "platform/TextCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace text = platform::TextCompare;
using Options = text::Options;

// The first flag ignores case, the second ignores diacritics.
constexpr Options exact{false, false};
constexpr Options noCase{true, false};
constexpr Options noCaseNoMarks{true, true};

TEST(TextCompare, ComparesWithCaseAndDiacriticFolding) {
    struct Case {
        const char* a;
        const char* b;
        Options options;
        int expected;
    };
    // Exact order goes by code point: "abc" comes after "ABC" because a is 97 and A is 65.
    // Composed and decomposed forms are equal even with exact options, so the texts are not
    // compared as raw bytes.
    const std::vector<Case> cases = {
        {"abc", "ABC", noCase, 0},
        {"abc", "ABC", exact, 1},
        {"abc", "abd", noCase, -1},
        {"\u00C5", "\u00E5", noCase, 0},             // Å, å
        {"\u00C5", "A", noCase, 1},                  // Å is not A ...
        {"\u00C5", "a", noCaseNoMarks, 0},           // ... unless marks are ignored
        {"\u00E9", "E", noCaseNoMarks, 0},           // é
        {"Ren\u00E9", "RENE", noCase, 1},
        {"e\u0301", "\u00E9", exact, 0},             // decomposed and precomposed é
        {"stra\u00DFe", "STRASSE", noCase, 0},       // ß folds to ss
        {"\u00D8", "O", noCaseNoMarks, 1},           // Ø has no mark to drop
        {"\u00E6", "ae", noCaseNoMarks, 1},          // nor has æ
        {"", "", exact, 0},
        {"", "a", noCase, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(text::compare(c.a, c.b, c.options), c.expected);
        // Swapping the sides must flip the sign, or sorting with this comparison would have no
        // consistent order. Equal rows stay 0.
        EXPECT_EQ(text::compare(c.b, c.a, c.options), -c.expected);
    }
    EXPECT_EQ(text::caseInsensitiveCompare("apple", "Banana"), -1);
    EXPECT_EQ(text::caseInsensitiveCompare("OSLO", "oslo"), 0);
}

TEST(TextCompare, LocalizedCompareFollowsTheLocaleAlphabet) {
    struct Case {
        const char* locale;
        const char* a;
        const char* b;
        int expected;
    };
    // The Norwegian alphabet ends in Z, Æ, Ø, Å. By code point Å (U+00C5) would come before Ø
    // (U+00D8), so the first row fails if the locale is not used.
    const std::vector<Case> cases = {
        {"nb_NO", "\u00C5se", "\u00D8yvind", 1},   // Å after Ø
        {"nb_NO", "\u00D8yvind", "Zara", 1},       // Ø after Z
        {"nb_NO", "\u00C6sa", "\u00D8yvind", -1},  // Æ before Ø
        {"en_US", "\u00C5se", "Bente", -1},        // Å sorts with A
        {"en_US", "anna", "Bente", -1},            // not by code point
        {"nb_NO", "Per", "Per", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.a + " vs " + c.b);
        EXPECT_EQ(text::localizedCompare(c.a, c.b, c.locale), c.expected);
    }
    // Without options the comparison is exact: a is 97 and B is 66, so "anna" comes after "Bente",
    // the opposite of the en_US row above.
    EXPECT_EQ(text::compare("anna", "Bente"), 1);  // code point order differs
}

TEST(TextCompare, ContainsIgnoresCaseAndDiacriticsAsAsked) {
    struct Case {
        const char* haystack;
        const char* needle;
        Options options;
        bool expected;
    };
    // An empty needle is never found, unlike with std::string::find, which finds it at 0. Ignoring
    // marks turns å into a, but leaves ø apart from o.
    const std::vector<Case> cases = {
        {"Bl\u00E5b\u00E6r", "BL\u00C5", noCase, true},
        {"Bl\u00E5b\u00E6r", "bla", noCase, false},
        {"Bl\u00E5b\u00E6r", "bla", noCaseNoMarks, true},
        {"Ren\u00E9 \u00C5s", "rene as", noCaseNoMarks, true},
        {"\u00D8ystein", "oy", noCaseNoMarks, false},
        {"\u00D8ystein", "\u00F8y", noCase, true},
        {"caf\u00E9", "cafe\u0301", exact, true},
        {"Mobil 912 34 567", "912", exact, true},
        {"I \u2764\uFE0F Oslo", "\u2764\uFE0F", exact, true},
        {"abc", "", noCaseNoMarks, false},
        {"", "a", noCase, false},
        {"abc", "abcd", noCase, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
        EXPECT_EQ(text::contains(c.haystack, c.needle, c.options), c.expected);
        // Folding each side once and comparing bytes finds the same.
        const std::string needle = text::folded(c.needle, c.options);
        // The check for an empty needle comes first because find would report a match at 0 and
        // contradict the row that searches "abc" for "".
        EXPECT_EQ(!needle.empty() && text::folded(c.haystack, c.options).find(needle) != std::string::npos, c.expected);
    }
}

TEST(TextCompare, LikeMatchesTheWholeTextWithWildcards) {
    struct Case {
        const char* subject;
        const char* pattern;
        Options options;
        bool expected;
    };
    // A star takes any run of characters, even none, a question mark takes exactly one, and a
    // backslash makes the next character plain; "a\\*c" in C++ is the pattern a\*c. For "abcabd"
    // and "*abd" the first try at index 0 fails on c, so the star has to grow until the rest
    // matches from index 3.
    const std::vector<Case> cases = {
        {"12345", "12345", noCase, true},
        {"12345", "1234", noCase, false},  // the whole text, not a prefix
        {"ABC", "abc", noCase, true},
        {"ABC", "abc", exact, false},
        {"\u00C5se", "\u00E5SE", noCase, true},
        {"abc", "a*", noCase, true},
        {"abc", "a?c", noCase, true},
        {"abc", "a?", noCase, false},
        {"a*c", "a\\*c", noCase, true},
        {"abc", "a\\*c", noCase, false},
        {"", "*", noCase, true},
        {"", "?", noCase, false},
        {"", "", noCase, true},
        {"x", "", noCase, false},
        {"+4791234567", "+47*", noCase, true},
        {"aXbXc", "*x*x*", noCase, true},
        {"abcabd", "*abd", noCase, true},
        {"abcabc", "*abd", noCase, false},
        {"\u00E5", "?", noCase, true},  // one character, whatever its encoding length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " LIKE " + c.pattern);
        EXPECT_EQ(text::like(c.subject, c.pattern, c.options), c.expected);
    }
}

TEST(TextCompare, TrimsMeasuresAndMapsCase) {
    // No-break space, line separator and next line (U+0085) are trimmed like ASCII blanks. Blanks
    // inside the text stay, and a text of blanks alone becomes empty.
    const std::vector<std::pair<std::string, std::string>> trims = {
        {"  abc \n", "abc"},
        {"\u00A0abc\u2028", "abc"},
        {"\t\r\n\u0085", ""},
        {"a b", "a b"},
        {"", ""},
        {" \U0001F600 ", "\U0001F600"},
    };
    for (const auto& [in, out] : trims) {
        SCOPED_TRACE(in);
        EXPECT_EQ(text::trimWhitespaceAndNewlines(in), out);
    }

    // Counts UTF-16 units, not bytes or visible characters: U+1F600 lies above U+FFFF and takes a
    // surrogate pair, so 2, and e with a combining accent stays two units because nothing is
    // composed first.
    const std::vector<std::pair<std::string, size_t>> lengths = {
        {"abc", 3}, {"\u00C5", 1}, {"\U0001F600", 2}, {"", 0}, {"e\u0301", 2},
    };
    for (const auto& [in, n] : lengths) {
        SCOPED_TRACE(in);
        EXPECT_EQ(text::utf16Length(in), n);
    }

    // One letter becomes two here, so the result can have more characters than the input.
    EXPECT_EQ(text::uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(text::uppercased("bl\u00E5b\u00E6r \u00F8l"), "BL\u00C5B\u00C6R \u00D8L");
    EXPECT_EQ(text::uppercased("istanbul"), "ISTANBUL");  // no Turkish dotted I
    EXPECT_EQ(text::lowercased("\u00C5SE"), "\u00E5se");

    struct Digits {
        const char* text;
        bool expected;
    };
    // An empty text passes, so a caller that needs a number must check for that itself.
    // Arabic-Indic digits count as decimal digits; the fraction ½, a blank or a minus sign does
    // not.
    for (const auto& d : std::vector<Digits>{{"0123", true},
                                             {"", true},
                                             {"12a", false},
                                             {"12 ", false},
                                             {"\u0661\u0662\u0663", true},
                                             {"\u00BD", false},
                                             {"-1", false}}) {
        SCOPED_TRACE(d.text);
        EXPECT_EQ(text::isDecimalDigits(d.text), d.expected);
    }
}

}  // namespace
