// The identity screen's card-digits entry: what a sequence of keystrokes
// leaves in the entry, the masked number sent, and how the card's number is
// shown, short numbers included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "onboarding/recovery/CardDigitsEntry.h"

namespace kesto::testing {
namespace {

// "<" is one press of delete; anything else is one edit with that text.
std::string afterEdits(const std::vector<std::string>& edits, std::string entry = "") {
    // An empty text is how applyEdit is told of a delete, so "<" is turned into "". Every edit
    // works on the same string in place, so each one sees what the edits before it left behind.
    for (const auto& edit : edits) cardDigits::applyEdit(entry, edit == "<" ? "" : edit);
    return entry;
}

// Splits the digits into one edit per character, so keys("123") is three keystrokes. A case that
// wants a paste passes the whole text as a single edit instead.
std::vector<std::string> keys(const std::string& digits) {
    std::vector<std::string> out;
    for (char c : digits) out.emplace_back(1, c);
    return out;
}

TEST(CardDigitsEntryTest, KeystrokesBuildTheMaskedEntry) {
    struct Case {
        const char* what;
        std::vector<std::string> edits;
        std::string start;
        std::string entry;
    };
    // Ten typed digits fill the entry: the first six and the last four of the card, with the six
    // between shown as stars. "1234 56** **** 7" has 16 characters, so deletes leave 15, then 14,
    // and the third clears everything, because the masking was not typed and cannot be taken back
    // one star at a time.
    const Case cases[] = {
        {"four digits", keys("1234"), "", "1234"},
        {"a fifth digit after a space", keys("12345"), "", "1234 5"},
        {"six digits bring the masking", keys("123456"), "", "1234 56** **** "},
        {"ten digits make a complete entry", keys("1234567890"), "", "1234 56** **** 7890"},
        {"an eleventh digit is refused", keys("12345678901"), "", "1234 56** **** 7890"},
        {"a letter changes nothing", {"a"}, "1234 5", "1234 5"},
        {"a text with a non-digit changes nothing", {"7a"}, "1234 5", "1234 5"},
        {"deleting from sixteen leaves fifteen", {"<"}, "1234 56** **** 7", "1234 56** **** "},
        {"then fourteen", {"<", "<"}, "1234 56** **** 7", "1234 56** ****"},
        {"then the entry empties at once", {"<", "<", "<"}, "1234 56** **** 7", ""},
        {"deleting from a short entry takes one character", {"<"}, "1234 5", "1234 "},
        {"deleting from an empty entry leaves it empty", {"<"}, "", ""},
        {"several digits at once are taken as typed", {"1234567890"}, "", "1234 56** **** 7890"},
        {"several digits never pass the full length", {"789012"}, "1234 56** **** ", "1234 56** **** 7890"},
    };
    // Each case starts from its own `start`, so no case depends on the result of another.
    for (const auto& c : cases) EXPECT_EQ(afterEdits(c.edits, c.start), c.entry) << c.what;
}

// The return value tells a caller whether the text differs: a full entry refuses "1" and "x"
// alike, a delete shortens it, and a delete on an empty entry has nothing to take.
TEST(CardDigitsEntryTest, ChangeIsReportedOnlyWhenTheEntryChanged) {
    std::string entry = "1234 56** **** 7890";
    EXPECT_FALSE(cardDigits::applyEdit(entry, "1"));
    EXPECT_FALSE(cardDigits::applyEdit(entry, "x"));
    EXPECT_TRUE(cardDigits::applyEdit(entry, ""));
    std::string empty;
    EXPECT_FALSE(cardDigits::applyEdit(empty, ""));
}

// Dropping the three spaces from the 19 characters leaves the 16 of a card number, and hidden
// places written as X come out as stars too.
TEST(CardDigitsEntryTest, TheMaskedNumberHasNoSpacesAndStarsForHiddenDigits) {
    EXPECT_EQ(cardDigits::maskedCardNumber("1234 56** **** 7890"), "123456******7890");
    EXPECT_EQ(cardDigits::maskedCardNumber("1234 56XX XXXX 7890"), "123456******7890");
    EXPECT_EQ(cardDigits::maskedCardNumber(""), "");
}

TEST(CardDigitsEntryTest, TheCardNumberIsShownInGroupsAndByItsTail) {
    struct Case {
        std::string number;
        std::string grouped;
        std::string tail;
    };
    // Grouping puts a space only between groups, so 16 digits get no trailing one and 14 end in a
    // group of two. The tail is "0." and the last four digits once there are more than four;
    // "1234" and anything shorter comes back unchanged.
    const Case cases[] = {
        {"4925000000001234", "4925 0000 0000 1234", "0.1234"},
        {"49250000000012", "4925 0000 0000 12", "0.0012"},
        // Shorter numbers than a card's: only the spaces between characters,
        // and never a read before the start.
        {"492500000", "4925 0000 0", "0.0000"},
        {"1234", "1234", "1234"},
        {"12", "12", "12"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cardDigits::groupedInFours(c.number), c.grouped) << c.number;
        EXPECT_EQ(cardDigits::headerTail(c.number), c.tail) << c.number;
    }
}

}  // namespace
}  // namespace kesto::testing
