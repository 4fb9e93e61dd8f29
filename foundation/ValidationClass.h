#pragma once
// The input rules the screens apply to what the user types before anything is
// sent: names, amounts, e-mail addresses, Norwegian mobile numbers, national
// identity numbers and bank account numbers. Class-level predicates without
// state; a nil text answers NO unless a rule says otherwise.
//
// "Character" means one Unicode character of the UTF-8 text. Where a rule reads
// the value of a single character, "0" to "9" give 0 to 9 and any other
// character gives 0.

#include <cstdint>
#include <vector>

#include "foundation/Types.h"

namespace kesto {

class ValidationClass {
public:
    ValidationClass() = delete;

    // Every character is a letter a-z or A-Z, "-", a space or one of the
    // accented letters of the name set. nil answers NO, "" YES.
    static bool validateName(const Text& text);
    // The text occurs, as one contiguous piece, in the contact index string
    // (letters, "ø", the Norwegian and accented letters, "#" and "-"). "" answers NO.
    // Nothing in the app calls it.
    static bool validateCharacterStringOrnot(const Text& text);
    // At least one character is an ASCII digit.
    static bool validateNumber(const Text& text);
    // Every character is an ASCII digit ("" answers YES).
    static bool validateNumericString(const Text& text);
    // Digits with at most one "." anywhere ("" answers YES).
    static bool numberValidation(const Text& text);
    // Lower-case address of the usual shape whose last ".suffix" is a known
    // generic or country domain.
    static bool validateEmailWithString(const Text& text);
    // After every "+47" is removed, the text starts with "4" or "9". No length test.
    static bool validateMobileNumber(const Text& text);
    // An 11-digit national identity number with both mod-11 check digits right.
    static bool isValidSSN(const Text& text);
    // Sum of value(character i) x weight i over the characters of the text; a
    // character without a weight adds nothing.
    static int64_t calculateSSN(const Text& digits, const std::vector<int>& weights);
    // 0 when x mod 11 is 0, otherwise 11 - (x mod 11).
    static int64_t modulusEleven(int64_t x);
    // Calendar days from the start of a's day to the start of b's day in the
    // device's calendar (negative when b is earlier). Times are seconds since 1970.
    // Nothing in the app calls it.
    static int daysBetweenDate(double a, double b);
    // An 11-digit Norwegian account number: the special bank codes, or the mod-11 check.
    static bool isValidAccountNumber(const Text& text);
    // Every character is an ASCII digit; nil answers NO, "" YES.
    static bool isAllDigits(const Text& text);
    // The digit count is one more than the weight count and
    // (last digit + sum of digit i x weight i) mod 11 is 0.
    static bool Modulo11Check(const std::vector<int>& digits, const std::vector<int>& weights);
};

}  // namespace kesto
