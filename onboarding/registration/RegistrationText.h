#pragma once
// Small text rules the registration screens share. Main thread only.
#include <string>

namespace kesto::registration {

// Without white space and line ends at either end.
std::string trimmed(const std::string& text);
// Every character one of "0123456789" (the empty text too).
bool isDigits(const std::string& text);
// Without the "." group separators of a shown account number.
std::string withoutDots(const std::string& text);

}  // namespace kesto::registration
