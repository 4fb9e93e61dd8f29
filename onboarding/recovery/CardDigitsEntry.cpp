/*
 * Keeps the card entry as the very text shown, spaces and stars included, so its length alone
 * tells where the next digit goes. applyEdit adds or removes at the end of that text, and the
 * other functions turn a card text into the form needed for sending or display.
 */
#include "onboarding/recovery/CardDigitsEntry.h"

#include <algorithm>

namespace kesto::cardDigits {

namespace {

// The entry's length after six digits and their masking, before the space.
constexpr size_t kSixDigitsMasked = 14;
constexpr const char* kMasking = "** **** ";

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void insertDigit(std::string& entry, char digit) {
    if (entry.empty()) {
        entry.push_back(digit);
        return;
    }
    if (entry.size() > kCompleteLength - 1) return;
    if (entry.size() == 4 || entry.size() == 9 || entry.size() == kSixDigitsMasked) entry.push_back(' ');
    entry.push_back(digit);
    // The sixth digit makes "1234 56", 7 characters; the 8 of the masking bring it to 15, so the
    // seventh digit typed follows the stars directly.
    if (entry.size() >= 7 && entry.size() <= kSixDigitsMasked) entry += kMasking;
}

}  // namespace

bool applyEdit(std::string& entry, const std::string& replacement) {
    if (!allDigits(replacement)) return false;
    const std::string before = entry;
    if (replacement.empty()) {
        // At 14 characters the text ends in the stars, "1234 56** ****", so one more delete
        // empties the entry rather than leaving half a masking.
        if (entry.size() == kSixDigitsMasked) entry.clear();
        else if (!entry.empty()) entry.pop_back();
    } else {
        for (char digit : replacement) insertDigit(entry, digit);
    }
    return entry != before;
}

std::string maskedCardNumber(const std::string& entry) {
    std::string masked;
    for (char c : entry) {
        if (c == ' ') continue;
        masked.push_back(c == 'X' ? '*' : c);
    }
    return masked;
}

std::string groupedInFours(const std::string& cardNumber) {
    std::string grouped = cardNumber;
    // The positions count the spaces already put in: "12345678" becomes "1234 5678", whose length
    // 9 stops the next one, so no space trails.
    for (size_t at : {4u, 9u, 14u})
        if (at < grouped.size()) grouped.insert(at, 1, ' ');
    return grouped;
}

std::string headerTail(const std::string& cardNumber) {
    // "1234567890" has the last five "67890" and gives "6.7890".
    if (cardNumber.size() < 5) return cardNumber;
    const std::string last = cardNumber.substr(cardNumber.size() - 5);
    return last.substr(0, 1) + "." + last.substr(1);
}

}  // namespace kesto::cardDigits
