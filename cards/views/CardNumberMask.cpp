#include "cards/views/CardNumberMask.h"

namespace kesto::cards {

std::string maskedCardNumberForRow(const std::string& number) {
    // Blanks at 4, 9 and 14 of the growing result fall before the original
    // characters 4, 8 and 12.
    std::string masked;
    masked.reserve(number.size() + 3);
    for (size_t i = 0; i < number.size(); ++i) {
        if (i == 4 || i == 8 || i == 12) masked.push_back(' ');
        const char c = number[i];
        masked.push_back(i < 14 && c >= '0' && c <= '9' ? 'X' : c);
    }
    return masked;
}

}  // namespace kesto::cards
