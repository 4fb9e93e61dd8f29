#pragma once
// The arbitrary-precision integer record and the plain routines over it, on
// which BigInteger is built. A record is sign and magnitude: 16-bit digits,
// least significant first, with no high zero digit after any routine; zero is
// length 0 with sign 0. The heavy routines (product, division, and the radix
// conversions of BigInteger) work on the magnitude as 64-bit words, read from
// and written back to the record around them. A record owns its digit buffer and frees it when it
// goes away; records are moved, never copied implicitly (bigint_copy copies).
// A result record may be the same as an operand unless noted otherwise.
// The routines keep no shared state and may run on any thread.
//
// The leading underscore of the record's name is reserved in C++, so the
// record is called BIGINT here.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kesto {

struct BIGINT {
    int8_t sign = 0;      // 0 = non-negative, 1 = negative
    int32_t length = 0;   // digits in use
    int32_t alloc = 0;    // digits allocated
    uint16_t* digits = nullptr;

    BIGINT() = default;
    ~BIGINT();
    BIGINT(const BIGINT&) = delete;
    BIGINT& operator=(const BIGINT&) = delete;
    BIGINT(BIGINT&& other) noexcept;
    BIGINT& operator=(BIGINT&& other) noexcept;
};

// The first 256 primes, 2 to 1619.
extern const uint16_t bigint_small_primes[256];

// Makes x hold n zeroed digits (length = alloc = n); with keep the existing low
// digits are preserved. n <= 0 empties x and frees its digits.
void bigint_resize(BIGINT* x, int32_t n, bool keep);
// x = v with the given sign (zero is always non-negative).
void bigint_set_uint32(BIGINT* x, uint32_t v, int sign);
// x = a with `extra` spare zeroed digits allocated beyond its length.
void bigint_copy(BIGINT* x, const BIGINT* a, int32_t extra);
void bigint_free(BIGINT* x);
// Drops high zero digits; zero gets sign 0; with shrink the buffer is cut to the length.
void bigint_normalize(BIGINT* x, bool shrink);

int bigint_compare_magnitude(const BIGINT* a, const BIGINT* b);
int bigint_compare(const BIGINT* a, const BIGINT* b);

// |a| + |b| and |a| - |b| (the latter needs |a| >= |b|); the result is non-negative.
void bigint_add_magnitude(BIGINT* x, const BIGINT* a, const BIGINT* b);
void bigint_sub_magnitude(BIGINT* x, const BIGINT* a, const BIGINT* b);
void bigint_add(BIGINT* x, const BIGINT* a, const BIGINT* b);
void bigint_sub(BIGINT* x, const BIGINT* a, const BIGINT* b);

// The magnitude of a as 64-bit words, least significant first, at least
// minWords of them (zero-filled above the value).
std::vector<uint64_t> bigint_to_words(const BIGINT* a, size_t minWords = 0);
// x = the n words (least significant first) with the given sign, normalized.
void bigint_from_words(BIGINT* x, const uint64_t* words, size_t n, int sign);
// Divides the n words in place by d != 0 and answers the remainder.
uint64_t bigint_words_divide(uint64_t* words, size_t n, uint64_t d);

// Product; x may be an operand. Karatsuba when both operands have more than
// 192 digits, schoolbook on 64-bit words below.
void bigint_mul(BIGINT* x, const BIGINT* a, const BIGINT* b);
// Truncated quotient q and remainder r (sign of a); either may be null; d != 0.
void bigint_divmod(const BIGINT* a, const BIGINT* d, BIGINT* q, BIGINT* r);
// a to the power e; e = 0 gives 1.
void bigint_pow(BIGINT* x, const BIGINT* a, uint32_t e);
// a to the power e (e >= 0) reduced by truncated remainder modulo m (m != 0):
// the result is |a|^e mod |m|, negated when a is negative and e odd; e = 0 gives 1.
void bigint_modpow(BIGINT* x, const BIGINT* a, const BIGINT* e, const BIGINT* m);
// Trial division and Miller-Rabin on a >= 0.
bool bigint_is_probable_prime(const BIGINT* a);

void bigint_shift_left(BIGINT* x, const BIGINT* a, int32_t n);
void bigint_shift_right(BIGINT* x, const BIGINT* a, int32_t n);
// k when |a| = 2^k, otherwise -1 (also for zero).
int32_t bigint_power_of_two_bit(const BIGINT* a);
// g = gcd(a, b) by Euclid on truncated remainders, and when s and t are given
// the coefficients with s*a + t*b = g. g carries the sign the remainders give.
void bigint_gcd_ext(const BIGINT* a, const BIGINT* b, BIGINT* g, BIGINT* s, BIGINT* t);
int64_t bigint_bit_length(const BIGINT* a);

// Digit-wise on the magnitudes: `and` is non-negative; `or` and `xor` keep the
// sign of the longer operand (of a when the lengths are equal).
void bigint_and(BIGINT* x, const BIGINT* a, const BIGINT* b);
void bigint_or(BIGINT* x, const BIGINT* a, const BIGINT* b);
void bigint_xor(BIGINT* x, const BIGINT* a, const BIGINT* b);
// Ones' complement of |a| within max(w, bit length of a) bits, non-negative.
void bigint_not(BIGINT* x, const BIGINT* a, int32_t w);

}  // namespace kesto
