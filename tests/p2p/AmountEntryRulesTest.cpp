// The amount field's input rules, as one table: separators, decimals, leading
// zeros, the maximum length and pasting.
#include <gtest/gtest.h>

#include "p2p/InitiatePaymentViewController.h"
#include "p2p/amount/AmountEntryRules.h"

namespace {

namespace rules = kesto::AmountEntryRules;
using platform::ui::TextRange;

TEST(AmountEntryRulesTest, EditsTheFieldAcceptsOrRefuses) {
    struct Case {
        const char* name;
        const char* current;
        TextRange range;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {"first digit", "", {0, 0}, "1", true},
        {"sixth character", "12345", {5, 0}, "6", true},
        {"seventh character is refused", "123456", {6, 0}, "7", false},
        {"deleting at six characters", "123456", {5, 1}, "", true},
        {"deleting beyond the maximum still allowed", "1234567", {6, 1}, "", true},
        // The field never holds more than six characters: an insertion of
        // several characters that would pass six is refused as a whole.
        {"three characters into four", "1234", {4, 0}, "567", false},
        {"two characters into four", "1234", {4, 0}, "56", true},
        {"replacing a selection within the maximum", "123456", {0, 3}, "9", true},
        {"comma as separator", "1", {1, 0}, ",", true},
        {"range outside the text", "12", {5, 0}, "3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rules::shouldChangeAmount(c.current, c.range, c.typed), c.accepted);
    }
}

TEST(AmountEntryRulesTest, AmountTestAndWholeKroner) {
    struct Case {
        const char* typed;
        bool enablesNext;    // the amount test
        bool wholeKroner;    // asked for a fee, accepted at Next (send and request)
    };
    const Case cases[] = {
        {"", false, true},    {"0", false, true},     {"00", false, true},  {"100", true, true},
        {"007", true, true},  {"1,5", true, false},   {"1.5", true, false}, {"12,50", true, false},
        {"1,", true, false},  {",5", true, false},    {"1 000", false, false}, {"abc", false, false},
        {"-5", false, false}, {"999999", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rules::validateAmount(c.typed), c.enablesNext);
        EXPECT_EQ(rules::checkIntegerAmount(std::string(c.typed)), c.wholeKroner);
    }
    // The amount read keeps every digit: no binary number on the way.
    EXPECT_EQ(rules::getAmount("1,05").toString(), "1.05");
}

TEST(AmountEntryRulesTest, FieldRefusesCopyAndPaste) {
    kesto::UITextFieldDiabledCP field;
    // Nothing typed can come from the clipboard.
    EXPECT_FALSE(field.canPerformAction("paste:"));
    EXPECT_FALSE(field.canPerformAction("copy:"));
}

}  // namespace
