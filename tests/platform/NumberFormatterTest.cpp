/*
 * Drives NumberFormatter in both directions: number to localised text, and localised text back to
 * plain decimal text. The tables set a locale, digit bounds, grouping, rounding mode and an
 * optional forced separator on a fresh formatter per row, so no setting leaks between rows.
 * Decimal text goes in as a string and is compared as a string, which lets rows carry more digits
 * than a double holds. The middle test instead reuses its formatters, because it checks how one
 * setting moves another and what a copy shares.
 */
#include "platform/NumberFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::NumberFormatter;
using Rounding = NumberFormatter::RoundingMode;

// nb_NO groups with NO-BREAK SPACE and writes negatives with MINUS SIGN.
const std::string nbsp = "\u00A0";
// The en_US and de_DE rows expect the ASCII hyphen instead, so the sign depends on the locale.
const std::string minus = "\u2212";

// Rows are filled by position, so field order matters; the last three have defaults and most rows
// stop at the expected text.
struct FormatCase {
    const char* locale;
    const char* value;
    int minDigits, maxDigits;
    // nullopt means the input is refused, which differs from "NaN", a value that is formatted.
    std::optional<std::string> expected;
    bool grouping = true;
    Rounding rounding = Rounding::HalfEven;
    // nullopt leaves the locale's own separator in force.
    std::optional<std::string> separator = std::nullopt;
};

// Ties are decided on the decimal digits: 1.2345 cut to three places keeps 4, which is even,
// giving 1,234, while 0.135 cut to two has an odd 3 and becomes 0,14. In the row of nines the last
// kept digit is odd too, so the round-up carries through all 22 nines and adds a digit in front.
TEST(NumberFormatter, FormatsExactDecimalTextPerLocale) {
    const std::vector<FormatCase> cases = {
        {"nb_NO", "1234.5", 2, 3, "1" + nbsp + "234,50"},
        {"nb-NO", "1234.5", 2, 3, "1" + nbsp + "234,50"},
        {"nb_NO", "0", 2, 3, "0,00"},
        {"nb_NO", "1.2345", 2, 3, "1,234"},
        {"nb_NO", "-1234.5", 2, 3, minus + "1" + nbsp + "234,50"},
        {"nb_NO", "1234", 0, 3, "1" + nbsp + "234"},
        {"nb_NO", "1234567.891", 2, 2, "1" + nbsp + "234" + nbsp + "567,89"},
        {"nb_NO", ".5", 2, 2, "0,50"},
        {"nb_NO", "+3", 2, 2, "3,00"},
        {"nb_NO", "12.", 2, 2, "12,00"},
        {"nb_NO", "1234567.5", 2, 2, "1234567,50", false},
        // More digits than a double holds: every one must survive.
        {"nb_NO", "12345678901234567.89", 2, 2,
         "12" + nbsp + "345" + nbsp + "678" + nbsp + "901" + nbsp + "234" + nbsp + "567,89"},
        {"en_US", "99999999999999999999.995", 2, 2, "100,000,000,000,000,000,000.00"},
        {"en_US", "0.29", 2, 2, "0.29"},
        // Rounding ties.
        {"nb_NO", "0.125", 2, 2, "0,12"},
        {"nb_NO", "0.135", 2, 2, "0,14"},
        {"nb_NO", "0.125", 2, 2, "0,13", true, Rounding::HalfUp},
        {"nb_NO", "0.129", 2, 2, "0,12", true, Rounding::Down},
        {"nb_NO", "-0.129", 2, 2, minus + "0,12", true, Rounding::Down},
        {"en_US", "1234.5", 2, 2, "1,234.50"},
        {"en_US", "-1234.5", 2, 2, "-1,234.50"},
        {"de_DE", "1234567.891", 2, 2, "1.234.567,89"},
        {"de_DE", "-0.5", 2, 2, "-0,50"},
        // The request-amount form: the device locale's grouping, "." forced.
        {"nb_NO", "1234.5", 2, 2, "1" + nbsp + "234.50", true, Rounding::HalfEven, "."},
        {"en_US", "1234.5", 2, 2, "1,234.50", true, Rounding::HalfEven, "."},
        {"nb_NO", "NaN", 2, 2, "NaN"},
        // Not decimal text.
        {"nb_NO", "", 2, 2, std::nullopt},
        {"nb_NO", "abc", 2, 2, std::nullopt},
        {"nb_NO", "1,5", 2, 2, std::nullopt},
        {"nb_NO", "1.2.3", 2, 2, std::nullopt},
        {"nb_NO", "1e3", 2, 2, std::nullopt},
        {"nb_NO", "-", 2, 2, std::nullopt},
        {"nb_NO", ".", 2, 2, std::nullopt},
        {"nb_NO", " 12", 2, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.value);
        NumberFormatter f(c.locale);
        // Each bound can drag the other along, but every row has its minimum no greater than its
        // maximum, so both end up as given.
        f.setMinimumFractionDigits(c.minDigits);
        f.setMaximumFractionDigits(c.maxDigits);
        f.setUsesGrouping(c.grouping);
        f.setRoundingMode(c.rounding);
        f.setDecimalSeparator(c.separator);
        EXPECT_EQ(f.formatDecimal(c.value), c.expected);
    }
}

// Follows a formatter through a series of changes; the steps depend on each other, so moving one
// alters the later expectations.
TEST(NumberFormatter, FormatsDoublesAndKeepsSettingsConsistent) {
    NumberFormatter nb("nb_NO");
    nb.setMinimumFractionDigits(2);
    EXPECT_EQ(nb.maximumFractionDigits(), 3);  // the decimal style's default maximum
    EXPECT_EQ(nb.format(1234.5), "1" + nbsp + "234,50");
    EXPECT_EQ(nb.format(-0.5), minus + "0,50");
    EXPECT_EQ(nb.format(std::nan("")), "NaN");

    NumberFormatter us("en_US");
    us.setMaximumFractionDigits(2);
    us.setMinimumFractionDigits(2);
    EXPECT_EQ(us.format(0.125), "0.12");  // exactly representable tie, half-even
    us.setRoundingMode(Rounding::HalfUp);
    EXPECT_EQ(us.format(0.125), "0.13");

    // A setting changed after use takes effect.
    us.setMinimumFractionDigits(4);
    // The minimum of 4 passes the maximum of 2 and pulls it up.
    EXPECT_EQ(us.maximumFractionDigits(), 4);
    EXPECT_EQ(us.format(1.5), "1.5000");
    us.setMaximumFractionDigits(0);
    // The reverse case: a maximum of 0 pulls the minimum down from 4.
    EXPECT_EQ(us.minimumFractionDigits(), 0);
    // HalfUp is still set from above; half-even would give 2.
    EXPECT_EQ(us.format(2.5), "3");

    // A copy carries the settings, not a shared formatter.
    NumberFormatter copy = us;
    copy.setUsesGrouping(false);
    EXPECT_EQ(copy.format(1234.0), "1234");
    EXPECT_EQ(us.format(1234.0), "1,234");
}

TEST(NumberFormatter, ParsesLocalisedTextLenientlyToPlainDecimalText) {
    struct Case {
        const char* locale;
        std::string text;
        std::optional<std::string> expected;
        std::optional<std::string> separator = std::nullopt;
    };
    const std::vector<Case> cases = {
        {"nb_NO", "1" + nbsp + "234,50", "1234.5"},
        {"nb_NO", "1 234,50", "1234.5"},
        {"nb_NO", minus + "1" + nbsp + "234,5", "-1234.5"},
        {"nb_NO", "-1234,5", "-1234.5"},
        {"nb_NO", "1000", "1000"},
        {"nb_NO", "0,001", "0.001"},
        {"nb_NO", "12345678901234567890,12", "12345678901234567890.12"},
        {"nb_NO", "1234.50", "1234.5", "."},
        {"en_US", "1,234.50", "1234.5"},
        {"de_DE", "1.234,5", "1234.5"},
        {"nb_NO", "1,2x", std::nullopt},
        {"nb_NO", "", std::nullopt},
        {"nb_NO", "abc", std::nullopt},
        {"en_US", "12 apples", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        NumberFormatter f(c.locale);
        f.setDecimalSeparator(c.separator);
        EXPECT_EQ(f.parseToDecimal(c.text), c.expected);
    }

    // Formatting and parsing back gives the value again.
    NumberFormatter nb("nb_NO");
    // The maximum stays at its default of 3, so these two-decimal values are shown unrounded; a
    // value with more than three decimals could not come back intact.
    nb.setMinimumFractionDigits(2);
    for (const char* value : {"0.29", "-1234567.89", "98765432109876543.21"}) {
        SCOPED_TRACE(value);
        const auto shown = nb.formatDecimal(value);
        ASSERT_TRUE(shown);
        EXPECT_EQ(nb.parseToDecimal(*shown), value);
    }
}

}  // namespace
