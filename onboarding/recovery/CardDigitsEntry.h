#pragma once
// The card-digits entry of the identity screen: the customer types the first
// six and the last four digits of the card the bank holds, and the entry shows
// them grouped in fours with the six hidden digits as stars
// ("1234 56** **** 7890"). Also the card's number as the screen shows it: as a
// placeholder in groups of four, and as the short tail the header names.
// Plain values; no state beyond the entry text. The entry is card data: it is
// never logged.
#include <cstddef>
#include <string>

namespace kesto::cardDigits {

// A complete entry: six digits, their masking and four digits.
inline constexpr size_t kCompleteLength = 19;

// Applies one edit of the field to `entry`: an empty `replacement` deletes,
// anything else inserts. A replacement holding anything but the digits 0-9
// changes nothing. Several digits at once are taken one by one, as if typed,
// so the masking and the length limit hold for them too. Answers whether the
// entry changed.
bool applyEdit(std::string& entry, const std::string& replacement);

// The number the back end checks: the entry without its spaces, every "X" as
// "*" (six digits, six stars, four digits for a complete entry).
std::string maskedCardNumber(const std::string& entry);

// `cardNumber` in groups of four (a space before the 5th, 9th and 13th
// character). A shorter number gets only the spaces that fall between its
// characters.
std::string groupedInFours(const std::string& cardNumber);

// The last five characters with a "." after the first of them; a number of
// fewer than five characters is given whole, "" stays "".
std::string headerTail(const std::string& cardNumber);

}  // namespace kesto::cardDigits
