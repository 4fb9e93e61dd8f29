#pragma once
// Exact decimal number for money and any amount arithmetic. A value is
// sign × mantissa × 10^exponent with a mantissa of at most 38 decimal digits
// and an exponent in [-128, 127]; it never passes through binary floating
// point, so 0.29 × 100 is exactly 29. A plain value type: copies are
// independent and it may be used from any thread.
//
// Failures are answered by value: text that is not a number, a division by
// zero, or a result too large for the exponent range give the "not a number"
// decimal (isNaN()), which propagates through further arithmetic. A result
// too small for the exponent range becomes zero. Results with more than 38
// significant digits are rounded half away from zero.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Decimal {
public:
    // How `rounded` treats the digits it drops.
    enum class Rounding {
        Down,     // toward minus infinity: 1.239 -> 1.23, -1.231 -> -1.24
        Plain,    // nearest, a tie away from zero: 1.235 -> 1.24, -1.235 -> -1.24
        Up,       // toward plus infinity: 1.231 -> 1.24, -1.239 -> -1.23
        Bankers,  // nearest, a tie to the even digit: 1.225 -> 1.22, 1.235 -> 1.24
    };

    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // Zero.
    Decimal() = default;
    // An exact integer.
    static Decimal fromInteger(int64_t value);
    static Decimal fromUnsigned(uint64_t value);
    // mantissa × 10^exponent (rounded to 38 digits, NaN when out of range).
    static Decimal fromParts(int64_t mantissa, int exponent);
    // Text with "." as the decimal point, never localised: optional white
    // space, an optional sign, digits with an optional "." and fraction (at
    // least one digit in all), an optional exponent ("e" or "E", optional
    // sign, digits), optional white space. Anything else, including an empty
    // text or trailing characters, is NaN.
    static Decimal fromString(std::string_view text);
    // The shortest decimal text that reads back as `value` (0.1 gives 0.1,
    // not the binary expansion); NaN for an infinity or NaN. For numbers that
    // arrive as binary doubles only; amounts are parsed from text.
    static Decimal fromDouble(double value);
    static Decimal notANumber();

    bool isNaN() const { return nan_; }
    bool isZero() const { return !nan_ && mantissa_ == 0; }
    bool isNegative() const { return !nan_ && negative_; }

    // -1, 0 or 1. NaN equals NaN and orders below every number, so sorting
    // stays a total order.
    int compare(const Decimal& other) const;
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.compare(b) <=> 0;
    }

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    // Rounded to 38 significant digits; division by zero is NaN.
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

    // × 10^power, exact (NaN when the exponent leaves its range).
    Decimal multipliedByPowerOf10(int power) const;
    // Kept to `scale` digits after the point (a negative scale rounds to
    // tens, hundreds, ...).
    Decimal rounded(int scale, Rounding mode) const;

    // Plain digits, no exponent and no trailing zeros after the point:
    // "29", "0.29", "-1234.5", "100000", "0.0001"; "NaN" for NaN.
    std::string toString() const;
    // Plain digits with exactly `places` digits after the point, rounded with
    // `mode`: toFixedString(2) of 1234.5 is "1234.50"; "NaN" for NaN.
    std::string toFixedString(int places, Rounding mode = Rounding::Plain) const;
    // For display and measuring only; never for amounts sent anywhere.
    double toDouble() const;
    // The integer part (toward zero), saturated at the 64-bit limits; 0 for NaN.
    int64_t truncatedInt64() const;

private:
    unsigned __int128 mantissa_ = 0;  // < 10^38, no trailing zero digits
    int exponent_ = 0;
    bool negative_ = false;
    bool nan_ = false;

    friend struct DecimalAccess;
};

}  // namespace platform
