#pragma once
// Amount conversions. Amounts are Norwegian kroner with two decimals, held as
// exact decimals (never a binary double). Two forms leave this family:
// - the request form, sent to the server: plain digits, "." as the decimal
//   point, exactly two decimals, an ASCII "-" for negatives and no grouping
//   ("1234.50"), the same on every device whatever its locale;
// - display forms, localised: the nb_NO form of convertCurrencyToLocale
//   ("1 234,50" with U+00A0 between thousands; the screens add " kr"), and
//   convertDecimalToTwoDigit in the device's locale.
// Stateless; main thread.

#include "foundation/Types.h"
#include "platform/Decimal.h"

namespace kesto::Utils {

// nb_NO display text, at least 2 and at most 3 fraction digits ("1 234,50",
// "0,00", 1.2345 gives "1,234").
std::string convertCurrencyToLocale(const platform::Decimal& number);
// The same without the minimum of 2 fraction digits (1234 gives "1 234").
std::string convertCurrencyToLocaleWithoutFraction(const platform::Decimal& number);
// The nb_NO display text of an amount text; nullopt when the text does not
// read as an amount (nil, empty, not a number, or beyond what can be shown),
// so that no label ever shows "NaN".
std::optional<std::string> amountForDisplay(const Text& amount);
// Display text in the device's locale with exactly 2 fraction digits and "."
// as the decimal separator; grouping stays the locale's.
std::string convertDecimalToTwoDigit(const platform::Decimal& number);
// The request form of an amount text: nil counts as "0"; a text that is not a
// number gives "NaN".
std::string convertStringToTwoDigit(const Text& amount);
// YES when the text holds no plain space; NO for nil.
bool isNonBreakingSpaceExist(const Text& text);
// The text as a decimal rounded down (toward minus infinity) to 2 decimals
// ("12.349" gives 12.34); NaN for nil or a text that is not a number.
platform::Decimal convertStringToDecimal(const Text& text);

// -1, 0 or 1.
int compareFirstNumber(const platform::Decimal& first, const platform::Decimal& second);
bool isFirstNumber_EqualsToSecondNumber(const platform::Decimal& first, const platform::Decimal& second);
bool isFirstNumber_greaterThanSecondNumber(const platform::Decimal& first, const platform::Decimal& second);
bool isFirstNumber_greaterThanOrEqualToSecondNumber(const platform::Decimal& first,
                                                    const platform::Decimal& second);
bool isFirstNumber_lessThanSecondNumber(const platform::Decimal& first, const platform::Decimal& second);
bool isFirstNumber_lessThanOrEqualToSecondNumber(const platform::Decimal& first,
                                                 const platform::Decimal& second);

}  // namespace kesto::Utils
