/*
 * Works on the amount field's text alone: one rule decides whether an edit may land, the others
 * read the resulting text as a decimal or test its digits.
 */
#include "p2p/amount/AmountEntryRules.h"

#include <algorithm>

#include "foundation/ValidationClass.h"
#include "platform/Unicode.h"

namespace kesto::AmountEntryRules {

bool shouldChangeAmount(const std::string& current, platform::ui::TextRange range, const std::string& replacement) {
    // Deletions skip the length test, so a text already over the limit can still be shortened.
    if (replacement.empty()) return true;
    const auto changed = platform::ui::Utf16::replace(current, range, replacement);
    if (!changed) return false;
    // The field's length is counted as the platform counts it (UTF-16 units).
    return platform::Unicode::utf16Length(*changed) <= kMaxAmountLength;
}

platform::Decimal getAmount(const std::string& text) {
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), ',', '.');
    if (plain.empty()) return platform::Decimal::notANumber();
    return platform::Decimal::fromString(plain);
}

bool validateAmount(const std::string& text) {
    const platform::Decimal amount = getAmount(text);
    // Empty text reaches here as NaN and fails, and the strict comparison also refuses "0" and
    // "0,00".
    return !amount.isNaN() && amount > platform::Decimal::fromInteger(0);
}

bool checkIntegerAmount(const Text& text) { return ValidationClass::validateNumericString(text.value_or("")); }

}  // namespace kesto::AmountEntryRules
