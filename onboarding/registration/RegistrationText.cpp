/*
 * trimmed and withoutDots return a new string and isDigits only reads its argument, while insertAt
 * and eraseAt change the caller's string in place.
 */
#include "onboarding/registration/RegistrationText.h"

#include <algorithm>

namespace kesto::registration {

std::string trimmed(const std::string& text) {
    const char* blank = " \t\n\r\v\f";
    const size_t first = text.find_first_not_of(blank);
    // Blank text must leave here, since substr throws when its start is npos.
    if (first == std::string::npos) return "";
    // For "  ab " first is 2 and the last is 3, so 3 - 2 + 1 = 2 characters stay.
    return text.substr(first, text.find_last_not_of(blank) - first + 1);
}

bool isDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string withoutDots(const std::string& text) {
    std::string digits = text;
    std::erase(digits, '.');
    return digits;
}

void insertAt(std::string& digits, size_t location, const std::string& text) {
    digits.insert(std::min(location, digits.size()), text);
}

void eraseAt(std::string& digits, size_t location) {
    if (location < digits.size()) digits.erase(location, 1);
}

}  // namespace kesto::registration
