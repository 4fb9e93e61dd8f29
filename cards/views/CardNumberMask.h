#pragma once
// The masked card number of the payment-source rows: every digit among the
// first 14 characters becomes "X", then blanks go in at positions 4, 9 and 14
// of the result, so a 16-digit number reads "XXXX XXXX XXXX XX12". A shorter
// number is masked as far as it goes and gets only the blanks that fall
// inside it (no position past its end). The number is secret: never logged.
#include <string>

namespace kesto::cards {

std::string maskedCardNumberForRow(const std::string& number);

}  // namespace kesto::cards
