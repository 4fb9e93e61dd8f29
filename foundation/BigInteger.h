#pragma once
// Immutable arbitrary-precision integer for the session's key agreement (and
// anything else that needs exact big arithmetic). A BigInteger never changes
// after it is made: every operation answers a new object, shared through
// BigInteger::Ptr (a shared pointer to const; a null pointer is nil).
// "copying" answers the same object. Operations that cannot answer raise the
// named exceptions of foundation/Exceptions.h; text that is not a number in
// the radix answers nil. Values may be shared freely between threads.

#include "foundation/BigintRoutines.h"
#include "foundation/Coder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace kesto {

class BigInteger : public std::enable_shared_from_this<BigInteger> {
public:
    using Ptr = std::shared_ptr<const BigInteger>;

    // Makers. An initialiser that may answer nil answers a null pointer.
    static Ptr bigintWithInt32(int32_t value);
    // Nothing in the app calls it.
    static Ptr bigintWithUnsignedInt32(uint32_t value);
    // A copy of `value`; nil raises.
    // Nothing in the app calls it.
    static Ptr bigintWithBigInteger(const Ptr& value);
    // Parses an optional "-" and digits of the radix (2 to 36, letters in
    // either case); nil for "", "-" or any other character. nil text raises.
    static Ptr bigintWithString(const std::optional<std::string>& text, int radix);
    // A random non-negative value below 2^size; with exact its top bit
    // (bit size - 1) is set. The digits come from the platform's secure random
    // source; when that source fails the answer is nil, never a weak number.
    static Ptr bigintWithRandomNumberOfSize(int size, bool exact);
    // Reads a value written by encodeWithCoder (keyed coders only).
    // Nothing in the app calls it.
    static Ptr initWithCoder(Coder& coder);

    // The receiver itself.
    // Nothing in the app calls it.
    Ptr copyWithZone() const;
    // Nothing in the app calls it.
    void encodeWithCoder(Coder& coder) const;

    // "01 00" for 256, "- 0A" for -10, "00" for zero.
    std::string description() const;
    // Digits in radix 2 to 36, upper-case letters, "-" before a negative value.
    std::string toRadix(int radix) const;
    // Copies min(length, 2 * digits) bytes of the magnitude, least significant
    // first, and zero-fills the rest of the `length` bytes.
    // Nothing in the app calls it.
    void getBytes(uint8_t* buffer, int64_t length) const;
    int32_t intValue() const;
    // Nothing in the app calls it.
    int64_t longValue() const;

    int compare(const Ptr& other) const;
    bool isEqualToBigInteger(const Ptr& other) const;
    // Any object: equal only when it is a BigInteger of the same value (NO
    // for nil and for an object of any other class).
    template <class Other>
    bool isEqual(const std::shared_ptr<Other>& other) const {
        if constexpr (std::is_base_of_v<BigInteger, std::remove_const_t<Other>>) {
            return isEqualToBigInteger(other);
        } else if constexpr (std::is_polymorphic_v<Other>) {
            return isEqualToBigInteger(std::dynamic_pointer_cast<const BigInteger>(other));
        } else {
            return false;
        }
    }
    uint32_t hash() const;
    int sign() const;
    Ptr abs() const;
    // Nothing in the app calls it.
    Ptr negate() const;
    bool isEven() const;
    bool isOdd() const;
    bool isZero() const;

    Ptr add(const Ptr& a) const;
    Ptr sub(const Ptr& a) const;
    Ptr multiply(const Ptr& a) const;
    // (receiver * a) mod m in 0 to m-1; m must be positive.
    Ptr multiply(const Ptr& a, const Ptr& modulo) const;
    // Truncated quotient; the second form also hands back the remainder, which
    // has the sign of the receiver.
    Ptr divide(const Ptr& a) const;
    Ptr divide(const Ptr& a, Ptr& remainder) const;
    Ptr exp(uint32_t exponent) const;
    // receiver^exponent mod m in 0 to m-1; exponent >= 0, m > 0.
    Ptr exp(const Ptr& exponent, const Ptr& modulo) const;
    // Nothing in the app calls it.
    Ptr shiftLeft(int n) const;
    // Nothing in the app calls it.
    Ptr shiftRight(int n) const;
    int64_t bitCount() const;
    // Nothing in the app calls it.
    Ptr bitwiseNotUsingWidth(int width) const;
    // Nothing in the app calls it.
    Ptr bitwiseAnd(const Ptr& a) const;
    // Nothing in the app calls it.
    Ptr bitwiseOr(const Ptr& a) const;
    // Nothing in the app calls it.
    Ptr bitwiseXor(const Ptr& a) const;
    // Nothing in the app calls it.
    Ptr greatestCommonDivisor(const Ptr& a) const;
    // x with receiver * x = 1 (mod m) in 0 to m-1, nil when none exists.
    // Nothing in the app calls it.
    Ptr inverseModulo(const Ptr& modulo) const;
    bool isProbablePrime() const;
    // Nothing in the app calls it.
    Ptr nextProbablePrime() const;

    // The record, for the routines.
    const BIGINT& bn() const { return bn_; }

private:
    struct Private {};

public:
    BigInteger(Private, BIGINT&& value) : bn_(std::move(value)) {}

private:
    static Ptr make(BIGINT&& value);

    BIGINT bn_;
};

}  // namespace kesto
