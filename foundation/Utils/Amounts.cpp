/*
 * Converts amounts between text and exact decimals, and writes them out for the screens or for a
 * request. Display text goes from a decimal through its plain text into a platform formatter,
 * whose locale is either fixed to nb_NO or taken from the device; the request form skips the
 * formatter. Text that is not a number becomes a NaN decimal, which amountForDisplay turns into
 * nullopt. The named comparisons share one three-way compare.
 */
#include "foundation/Utils/Amounts.h"

#include "foundation/Utils/DeviceAndText.h"
#include "platform/NumberFormatter.h"

namespace kesto::Utils {

namespace {

std::string formatted(const platform::NumberFormatter& formatter, const platform::Decimal& number) {
    // Handing the number over as text keeps its digits exact. When the formatter has no answer its
    // NaN symbol stands in, so callers can return a plain string.
    return formatter.formatDecimal(number.toString()).value_or(formatter.notANumberSymbol());
}

platform::NumberFormatter norwegianFormatter(int minimumFractionDigits) {
    platform::NumberFormatter formatter("nb_NO");
    formatter.setMinimumFractionDigits(minimumFractionDigits);
    formatter.setMaximumFractionDigits(3);
    return formatter;
}

}  // namespace

std::string convertCurrencyToLocale(const platform::Decimal& number) {
    static const platform::NumberFormatter formatter = norwegianFormatter(2);
    return formatted(formatter, number);
}

std::optional<std::string> amountForDisplay(const Text& amount) {
    if (!amount) return std::nullopt;
    const auto number = platform::Decimal::fromString(*amount);
    if (number.isNaN()) return std::nullopt;
    static const platform::NumberFormatter formatter = norwegianFormatter(2);
    // Does not go through formatted(), which would put the NaN symbol where the caller expects
    // nullopt.
    return formatter.formatDecimal(number.toString());
}

std::string convertCurrencyToLocaleWithoutFraction(const platform::Decimal& number) {
    // Only the minimum drops to 0; the maximum is still 3, so 1234.5 gives "1 234,5".
    static const platform::NumberFormatter formatter = norwegianFormatter(0);
    return formatted(formatter, number);
}

std::string convertDecimalToTwoDigit(const platform::Decimal& number) {
    // Made afresh for each call because the device's locale can change; the nb_NO formatters are
    // static since theirs cannot.
    platform::NumberFormatter formatter(currentLocaleIdentifier());
    formatter.setMinimumFractionDigits(2);
    formatter.setMaximumFractionDigits(2);
    formatter.setDecimalSeparator(".");
    return formatted(formatter, number);
}

std::string convertStringToTwoDigit(const Text& amount) {
    // The request form never goes through the device's locale: grouping marks,
    // a U+2212 minus or a decimal comma would reach the server otherwise. Half
    // to even, as the platform formatter rounds.
    return platform::Decimal::fromString(amount.value_or("0")).toFixedString(2, platform::Decimal::Rounding::Bankers);
}

bool isNonBreakingSpaceExist(const Text& text) {
    if (!text) return false;
    return text->find(' ') == std::string::npos;
}

platform::Decimal convertStringToDecimal(const Text& text) {
    if (!text) return platform::Decimal::notANumber();
    // Cuts where convertStringToTwoDigit rounds to nearest: "12.349" is 12.34 here and "12.35"
    // there.
    return platform::Decimal::fromString(*text).rounded(2, platform::Decimal::Rounding::Down);
}

int compareFirstNumber(const platform::Decimal& first, const platform::Decimal& second) {
    return first.compare(second);
}

bool isFirstNumber_EqualsToSecondNumber(const platform::Decimal& first, const platform::Decimal& second) {
    return compareFirstNumber(first, second) == 0;
}

bool isFirstNumber_greaterThanSecondNumber(const platform::Decimal& first, const platform::Decimal& second) {
    return compareFirstNumber(first, second) > 0;
}

bool isFirstNumber_greaterThanOrEqualToSecondNumber(const platform::Decimal& first,
                                                    const platform::Decimal& second) {
    return compareFirstNumber(first, second) >= 0;
}

bool isFirstNumber_lessThanSecondNumber(const platform::Decimal& first, const platform::Decimal& second) {
    return compareFirstNumber(first, second) < 0;
}

bool isFirstNumber_lessThanOrEqualToSecondNumber(const platform::Decimal& first,
                                                 const platform::Decimal& second) {
    return compareFirstNumber(first, second) <= 0;
}

}  // namespace kesto::Utils
