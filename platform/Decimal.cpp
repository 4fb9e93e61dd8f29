/*
 * Carries out the arithmetic, rounding and text conversion of the decimal type by turning each
 * 128-bit mantissa into digits, working on those and packing the result again. An operation
 * answers NaN and zero operands first, brings exponents together where it must, computes the exact
 * digits (division keeps a marker for its remainder) and hands them to make. That one function
 * rounds to the stored precision, strips zeros and checks the range, so the operations need not do
 * so themselves. The public members are mostly thin calls into DecimalAccess, which as a friend
 * reads and writes the private fields. Nothing is shared between calls.
 */
#include "platform/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace platform {

// Arithmetic is done on magnitudes written as decimal digit strings (most
// significant first). Numbers here have at most a few hundred digits, so the
// schoolbook methods are plenty and keep every step exact.
struct DecimalAccess {
    using Digits = std::string;

    // Zero is the empty string throughout these helpers, since a string of zeros strips down to
    // nothing. Callers test empty() for zero, so results have to pass through here first.
    static Digits strip(Digits s) {
        const auto first = s.find_first_not_of('0');
        return first == Digits::npos ? Digits() : s.substr(first);
    }

    static int compareMagnitude(const Digits& a0, const Digits& b0) {
        const Digits a = strip(a0), b = strip(b0);
        // Without leading zeros the longer number is the larger; at equal length the character
        // order of the digits is their numeric order.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        const int c = a.compare(b);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    static Digits addMagnitude(const Digits& a, const Digits& b) {
        Digits out;
        int carry = 0;
        // The loop runs on while a carry is left, so the result may be one digit longer than both
        // inputs: 95 + 7 writes 2, 0, 1 and reverses to 102.
        for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
            int d = carry;
            if (i < a.size()) d += a[a.size() - 1 - i] - '0';
            if (i < b.size()) d += b[b.size() - 1 - i] - '0';
            out.push_back(static_cast<char>('0' + d % 10));
            carry = d / 10;
        }
        std::reverse(out.begin(), out.end());
        return strip(out);
    }

    // a - b for a >= b.
    static Digits subtractMagnitude(const Digits& a, const Digits& b) {
        Digits out;
        int borrow = 0;
        // Only the places of a are visited and a borrow left after the last one is dropped, so a
        // smaller than b would give a wrong number, not an error. Callers compare the magnitudes
        // first.
        for (size_t i = 0; i < a.size(); ++i) {
            int d = (a[a.size() - 1 - i] - '0') - borrow;
            if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
            borrow = d < 0 ? 1 : 0;
            if (d < 0) d += 10;
            out.push_back(static_cast<char>('0' + d));
        }
        std::reverse(out.begin(), out.end());
        return strip(out);
    }

    static Digits multiplyMagnitude(const Digits& a, const Digits& b) {
        // Two empty operands would leave acc empty, and acc.size() - 1 below would wrap around.
        if (a.empty() || b.empty()) return Digits();
        // The product of digits i and j belongs at i + j + 1, which leaves place 0 for the last
        // carry. Carries wait until all products are summed: 12 × 34 gives columns 0, 3, 10, 8,
        // then 0408, stripped to 408.
        std::vector<int> acc(a.size() + b.size(), 0);
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < b.size(); ++j)
                acc[i + j + 1] += (a[i] - '0') * (b[j] - '0');
        for (size_t k = acc.size() - 1; k > 0; --k) {
            acc[k - 1] += acc[k] / 10;
            acc[k] %= 10;
        }
        Digits out;
        for (int d : acc) out.push_back(static_cast<char>('0' + d));
        return strip(out);
    }

    // Quotient of a / b (b non-zero) and whether a remainder was left.
    static std::pair<Digits, bool> divideMagnitude(const Digits& a, const Digits& b) {
        Digits quotient, remainder;
        for (char c : a) {
            // Long division, one digit of a at a time. The remainder is below b before each digit
            // is brought down, so it is below 10 × b afterwards and q cannot pass '9'.
            remainder = strip(remainder + c);
            char q = '0';
            // A zero b would keep this loop running for ever, which is why divide answers that
            // case before calling.
            while (compareMagnitude(remainder, b) >= 0) {
                remainder = subtractMagnitude(remainder, b);
                ++q;
            }
            quotient.push_back(q);
        }
        return {strip(quotient), !remainder.empty()};
    }

    // Zero gives the empty string, matching strip.
    static Digits digitsOf(unsigned __int128 m) {
        Digits out;
        while (m != 0) {
            out.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
            m /= 10;
        }
        std::reverse(out.begin(), out.end());
        return out;
    }

    static Digits digitsOf(const Decimal& d) { return digitsOf(d.mantissa_); }

    // Drops the digits below 10^target from digits × 10^exponent (target >
    // exponent), rounding the kept magnitude as `mode` says for a number of
    // sign `negative`. Returns the kept digits (at exponent `target`).
    static Digits roundAt(bool negative, const Digits& digits, int exponent, int target,
                          Decimal::Rounding mode) {
        const size_t drop = static_cast<size_t>(target - exponent);
        Digits kept, dropped;
        if (drop >= digits.size()) {
            // All digits fall away. The zeros in front keep dropped[0] the digit just below the
            // target place: 0.007 rounded to one place drops "07", so Plain sees 0 and not 7.
            dropped = Digits(drop - digits.size(), '0') + digits;
        } else {
            kept = digits.substr(0, digits.size() - drop);
            dropped = digits.substr(digits.size() - drop);
        }
        const bool anyDropped = dropped.find_first_not_of('0') != Digits::npos;
        bool up = false;
        switch (mode) {
        case Decimal::Rounding::Down:
            // The magnitude grows only for negative numbers, since moving toward minus infinity
            // takes them away from zero; Up mirrors this for positive ones.
            up = negative && anyDropped;
            break;
        case Decimal::Rounding::Up:
            up = !negative && anyDropped;
            break;
        case Decimal::Rounding::Plain:
            up = !dropped.empty() && dropped[0] >= '5';
            break;
        case Decimal::Rounding::Bankers: {
            if (dropped.empty()) break;
            // A leading 5 is a tie only if zeros alone follow it: 2.5 is a tie and stays at 2,
            // while 2.51 goes to 3.
            const bool restNonZero = dropped.find_first_not_of('0', 1) != Digits::npos;
            if (dropped[0] > '5' || (dropped[0] == '5' && restNonZero)) {
                up = true;
            } else if (dropped[0] == '5') {
                // With nothing kept the last digit counts as an even 0, so 0.5 rounds to 0.
                const int last = kept.empty() ? 0 : kept.back() - '0';
                up = (last % 2) == 1;
            }
            break;
        }
        }
        kept = strip(kept);
        // The carry may add a digit, as 999 becomes 1000, so callers pass the result through make
        // or allow for the extra length.
        return up ? addMagnitude(kept, "1") : kept;
    }

    // Builds the stored form: at most 38 digits (rounded half away from zero),
    // no trailing zeros, exponent in range (NaN when too large, rounded toward
    // zero's neighbourhood when too small).
    static Decimal make(bool negative, Digits digits, int exponent) {
        digits = strip(digits);
        // Zero leaves before the range checks with default sign and exponent, so it has a single
        // form and "0e999" is zero, not NaN.
        if (digits.empty()) return Decimal();
        if (digits.size() > static_cast<size_t>(Decimal::maxDigits)) {
            // The target exponent rises by the number of surplus digits: 40 digits at exponent -5
            // are cut to 38 at exponent -3.
            const int target = exponent + static_cast<int>(digits.size()) - Decimal::maxDigits;
            digits = roundAt(negative, digits, exponent, target, Decimal::Rounding::Plain);
            exponent = target;
        }
        // Rounding at the smallest exponent decides between zero and the smallest value: 4 ×
        // 10^-129 becomes zero, 5 × 10^-129 becomes 10^-128.
        if (exponent < Decimal::minExponent) {
            digits = roundAt(negative, digits, exponent, Decimal::minExponent, Decimal::Rounding::Plain);
            exponent = Decimal::minExponent;
            if (digits.empty()) return Decimal();
        }
        // This has to follow the rounding, because a carry can turn 38 nines into 1 and 38 zeros.
        // Those 39 digits shrink to a single 1 here and pass the length check below.
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
        if (digits.size() > static_cast<size_t>(Decimal::maxDigits)) return Decimal::notANumber();
        // Representable when the trailing zeros needed to bring the exponent
        // down to its maximum still fit in the mantissa.
        if (exponent > Decimal::maxExponent &&
            static_cast<long>(digits.size()) + exponent - Decimal::maxExponent > Decimal::maxDigits)
            return Decimal::notANumber();
        Decimal d;
        // Cannot overflow: at most 38 digits are left, and 10^38 is below 2^128.
        for (char c : digits) d.mantissa_ = d.mantissa_ * 10 + static_cast<unsigned>(c - '0');
        // The stored exponent may lie above maxExponent, so code here must not take that as its
        // bound: 10^164 is kept as 1 with exponent 164, while 10^165 is NaN.
        d.exponent_ = exponent;
        d.negative_ = negative;
        return d;
    }

    // Serves both + and -; for a subtraction negateB flips the sign of b without changing the
    // operand.
    static Decimal add(const Decimal& a, bool negateB, const Decimal& b) {
        if (a.nan_ || b.nan_) return Decimal::notANumber();
        const bool bNegative = negateB ? !b.negative_ : b.negative_;
        if (b.mantissa_ == 0) return a;
        if (a.mantissa_ == 0) return make(bNegative, digitsOf(b), b.exponent_);
        // Both numbers are written at the smaller exponent by appending zeros, which loses
        // nothing: 1.5 + 0.25 becomes 150 + 25 at exponent -2, giving 175, or 1.75.
        const int e = std::min(a.exponent_, b.exponent_);
        const Digits x = digitsOf(a) + Digits(static_cast<size_t>(a.exponent_ - e), '0');
        const Digits y = digitsOf(b) + Digits(static_cast<size_t>(b.exponent_ - e), '0');
        if (a.negative_ == bNegative) return make(a.negative_, addMagnitude(x, y), e);
        // With opposite signs the smaller magnitude is taken from the larger, as subtractMagnitude
        // requires, and the larger one gives the sign.
        const int c = compareMagnitude(x, y);
        if (c == 0) return Decimal();
        return c > 0 ? make(a.negative_, subtractMagnitude(x, y), e)
                     : make(bNegative, subtractMagnitude(y, x), e);
    }

    static Decimal multiply(const Decimal& a, const Decimal& b) {
        if (a.nan_ || b.nan_) return Decimal::notANumber();
        // The product is exact, at most 76 digits, and is rounded once, in make.
        return make(a.negative_ != b.negative_, multiplyMagnitude(digitsOf(a), digitsOf(b)),
                    a.exponent_ + b.exponent_);
    }

    static Decimal divide(const Decimal& a, const Decimal& b) {
        if (a.nan_ || b.nan_ || b.mantissa_ == 0) return Decimal::notANumber();
        if (a.mantissa_ == 0) return Decimal();
        const Digits x = digitsOf(a), y = digitsOf(b);
        // Enough zeros that the quotient has at least 39 digits, so rounding
        // to 38 sees the first dropped digit; a non-zero remainder becomes a
        // final sticky digit that keeps exact halves apart from near halves.
        const int shift = std::max(0, Decimal::maxDigits + 1 + static_cast<int>(y.size()) -
                                          static_cast<int>(x.size()) + 1);
        // For 1 / 3 the shift is 40, so the quotient is 40 threes at exponent -40. The remainder
        // adds a final 1 at exponent -41, and make cuts this to 38 threes at exponent -38.
        auto [quotient, remainder] = divideMagnitude(x + Digits(static_cast<size_t>(shift), '0'), y);
        int exponent = a.exponent_ - b.exponent_ - shift;
        if (remainder) {
            quotient += '1';
            --exponent;
        }
        return make(a.negative_ != b.negative_, quotient, exponent);
    }

    static Decimal rounded(const Decimal& d, int scale, Decimal::Rounding mode) {
        // Every stored value lies below 10^(maxExponent + 2 × maxDigits) and at or above
        // 10^minExponent, so scales past these bounds all give the same result; the
        // clamp keeps -scale defined and the padding small.
        scale = std::clamp(scale, -(Decimal::maxExponent + 2 * Decimal::maxDigits + 2),
                           Decimal::maxDigits - Decimal::minExponent);
        // Nothing lies below the wanted place, so the value is returned as it is; roundAt needs a
        // target above the exponent.
        if (d.nan_ || d.mantissa_ == 0 || d.exponent_ >= -scale) return d;
        const Digits kept = roundAt(d.negative_, digitsOf(d), d.exponent_, -scale, mode);
        // Packing again tidies a carry: 9.99 at scale 1 gives 100 at exponent -1, stored as 1 at
        // exponent 1. Rounding up at a far negative scale can leave the range and give NaN.
        return make(d.negative_, kept, -scale);
    }

    // Plain text of the magnitude with at least `minPlaces` digits after the point.
    static std::string plain(const Decimal& d, int minPlaces) {
        if (d.nan_) return "NaN";
        // digitsOf gives no digits for zero, so the one to print is supplied here.
        Digits digits = d.mantissa_ == 0 ? Digits("0") : digitsOf(d);
        int exponent = d.mantissa_ == 0 ? 0 : d.exponent_;
        std::string out = d.negative_ && d.mantissa_ != 0 ? "-" : "";
        if (exponent >= 0) {
            out += digits + Digits(static_cast<size_t>(exponent), '0');
            if (minPlaces > 0) {
                out += '.';
                out.append(static_cast<size_t>(minPlaces), '0');
            }
            return out;
        }
        const size_t places = static_cast<size_t>(-exponent);
        // Pads so that one digit stands before the point: 5 at exponent -3 becomes 0005 and prints
        // as 0.005.
        if (digits.size() <= places) digits = Digits(places - digits.size() + 1, '0') + digits;
        out += digits.substr(0, digits.size() - places);
        out += '.';
        out += digits.substr(digits.size() - places);
        // Only adds zeros; a longer fraction is not cut, so a caller that wants a fixed length
        // rounds first.
        if (static_cast<int>(places) < minPlaces)
            out += Digits(static_cast<size_t>(minPlaces) - places, '0');
        return out;
    }

    static Decimal withNegative(Decimal d, bool negative) {
        // Zero and NaN never take a minus sign. isNegative() does not look at the mantissa, so a
        // negative zero would be reported as negative.
        if (!d.nan_ && d.mantissa_ != 0) d.negative_ = negative;
        return d;
    }

    static int compare(const Decimal& a, const Decimal& b) {
        if (a.nan_ || b.nan_) return a.nan_ == b.nan_ ? 0 : (a.nan_ ? -1 : 1);
        // Signs are ranked before magnitudes, which settles zero and mixed signs without aligning
        // digits.
        const int sa = a.mantissa_ == 0 ? 0 : (a.negative_ ? -1 : 1);
        const int sb = b.mantissa_ == 0 ? 0 : (b.negative_ ? -1 : 1);
        if (sa != sb) return sa < sb ? -1 : 1;
        if (sa == 0) return 0;
        const int e = std::min(a.exponent_, b.exponent_);
        const int c = compareMagnitude(digitsOf(a) + Digits(static_cast<size_t>(a.exponent_ - e), '0'),
                                       digitsOf(b) + Digits(static_cast<size_t>(b.exponent_ - e), '0'));
        // For two negative numbers the larger magnitude is the smaller value.
        return sa > 0 ? c : -c;
    }

    static int64_t truncated(const Decimal& d) {
        if (d.nan_ || d.mantissa_ == 0) return 0;
        Digits digits = digitsOf(d);
        if (d.exponent_ < 0) {
            const size_t places = static_cast<size_t>(-d.exponent_);
            // Cutting the fraction digits truncates toward zero for both signs: 12.75 keeps 12,
            // and 0.75 keeps nothing and yields 0.
            digits = places >= digits.size() ? Digits() : digits.substr(0, digits.size() - places);
        } else {
            // The 64-bit limits have 19 digits, so a longer number is replaced by 20 nines, which
            // is past both limits and saturates below without writing out up to 164 zeros.
            if (digits.size() + static_cast<size_t>(d.exponent_) > 19) digits = Digits(20, '9');
            else digits += Digits(static_cast<size_t>(d.exponent_), '0');
        }
        unsigned __int128 m = 0;
        for (char c : digits) {
            m = m * 10 + static_cast<unsigned>(c - '0');
            if (m > static_cast<unsigned __int128>(INT64_MAX) + 1) break;
        }
        if (d.negative_) {
            // The magnitude 2^63 does not fit a positive int64_t, so the minimum is returned
            // directly instead of by negation.
            if (m >= static_cast<unsigned __int128>(INT64_MAX) + 1) return INT64_MIN;
            return -static_cast<int64_t>(m);
        }
        if (m > static_cast<unsigned __int128>(INT64_MAX)) return INT64_MAX;
        return static_cast<int64_t>(m);
    }
};

Decimal Decimal::fromInteger(int64_t value) {
    // Negating in unsigned arithmetic gives 2^63 for INT64_MIN, where negating the signed value
    // would overflow.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return DecimalAccess::withNegative(fromUnsigned(magnitude), value < 0);
}

Decimal Decimal::fromUnsigned(uint64_t value) {
    return DecimalAccess::make(false, std::to_string(value), 0);
}

Decimal Decimal::fromParts(int64_t mantissa, int exponent) {
    const uint64_t magnitude =
        mantissa < 0 ? 0 - static_cast<uint64_t>(mantissa) : static_cast<uint64_t>(mantissa);
    // Goes through make like any result, so fromParts(-1250, -2) is stored as -125 at exponent -1,
    // that is -12.5.
    return DecimalAccess::make(mantissa < 0, std::to_string(magnitude), exponent);
}

Decimal Decimal::notANumber() {
    Decimal d;
    // The mantissa stays 0, so a test for zero has to ask nan_ as well.
    d.nan_ = true;
    return d;
}

Decimal Decimal::fromString(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // The digits are collected without the point, and each one after it lowers the exponent:
    // "-12.50e1" gives 1250 with -2 + 1 = -1, which is -125.
    std::string digits;
    int exponent = 0;
    bool sawDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        digits += text[i++];
        sawDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            digits += text[i++];
            --exponent;
            sawDigit = true;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" are numbers and "." is
    // not.
    if (!sawDigit) return notANumber();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return notANumber();
        // The cap in the loop keeps the sum from overflowing on a long exponent, and limits the
        // padding roundAt builds for a tiny number.
        long e = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            e = std::min(e * 10 + (text[i++] - '0'), 1000000L);  // far beyond any range
        }
        exponent += static_cast<int>(expNegative ? -e : e);
    }
    while (i < text.size() && isSpace(text[i])) ++i;
    if (i != text.size()) return notANumber();
    // Leading zeros cost nothing; many trailing fraction digits are rounded by make.
    return DecimalAccess::make(negative, digits, exponent);
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) return notANumber();
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // whatever the locale; 0.1 comes out as "1e-01". Finite values outside the decimal range still
    // end as NaN or zero in fromString.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return fromString(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

int Decimal::compare(const Decimal& other) const { return DecimalAccess::compare(*this, other); }

Decimal operator+(const Decimal& a, const Decimal& b) { return DecimalAccess::add(a, false, b); }
Decimal operator-(const Decimal& a, const Decimal& b) { return DecimalAccess::add(a, true, b); }
Decimal operator*(const Decimal& a, const Decimal& b) { return DecimalAccess::multiply(a, b); }
Decimal operator/(const Decimal& a, const Decimal& b) { return DecimalAccess::divide(a, b); }

Decimal Decimal::operator-() const { return DecimalAccess::withNegative(*this, !negative_); }

// Only the exponent moves; make then checks the range. Digits pushed below the smallest exponent
// are rounded away, so a strongly negative power can give zero.
Decimal Decimal::multipliedByPowerOf10(int power) const {
    if (nan_ || mantissa_ == 0) return *this;
    // The power is clamped before the sum so an extreme one cannot overflow.
    return DecimalAccess::make(negative_, DecimalAccess::digitsOf(*this),
                               exponent_ + std::clamp(power, -100000, 100000));
}

Decimal Decimal::rounded(int scale, Rounding mode) const { return DecimalAccess::rounded(*this, scale, mode); }

std::string Decimal::toString() const { return DecimalAccess::plain(*this, 0); }

std::string Decimal::toFixedString(int places, Rounding mode) const {
    places = std::max(places, 0);
    // Rounding comes first because plain only pads: 0.999 at two places becomes 1 and prints as
    // "1.00". A small negative that rounds to zero prints without a minus.
    return DecimalAccess::plain(rounded(places, mode), places);
}

double Decimal::toDouble() const {
    if (nan_) return std::numeric_limits<double>::quiet_NaN();
    if (mantissa_ == 0) return 0.0;
    // Writing the value as text such as "-29e-2" lets from_chars round once to the nearest double;
    // scaling by powers of ten in binary could round several times. The decimal range lies well
    // inside that of double.
    std::string text = negative_ ? "-" : "";
    text += DecimalAccess::digitsOf(*this);
    text += 'e';
    text += std::to_string(exponent_);
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

int64_t Decimal::truncatedInt64() const { return DecimalAccess::truncated(*this); }

}  // namespace platform
