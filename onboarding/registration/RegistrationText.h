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
// Inserts `text` at `location` (at the end when the location lies past it).
void insertAt(std::string& digits, size_t location, const std::string& text);
// Removes the one character at `location`, if there is one.
void eraseAt(std::string& digits, size_t location);

}  // namespace kesto::registration
