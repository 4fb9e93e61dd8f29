#include "foundation/BigintRoutines.h"

#include "foundation/MontgomeryPower.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kesto {

const uint16_t bigint_small_primes[256] = {
    2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53,
    59, 61, 67, 71, 73, 79, 83, 89, 97, 101, 103, 107, 109, 113, 127, 131,
    137, 139, 149, 151, 157, 163, 167, 173, 179, 181, 191, 193, 197, 199, 211, 223,
    227, 229, 233, 239, 241, 251, 257, 263, 269, 271, 277, 281, 283, 293, 307, 311,
    313, 317, 331, 337, 347, 349, 353, 359, 367, 373, 379, 383, 389, 397, 401, 409,
    419, 421, 431, 433, 439, 443, 449, 457, 461, 463, 467, 479, 487, 491, 499, 503,
    509, 521, 523, 541, 547, 557, 563, 569, 571, 577, 587, 593, 599, 601, 607, 613,
    617, 619, 631, 641, 643, 647, 653, 659, 661, 673, 677, 683, 691, 701, 709, 719,
    727, 733, 739, 743, 751, 757, 761, 769, 773, 787, 797, 809, 811, 821, 823, 827,
    829, 839, 853, 857, 859, 863, 877, 881, 883, 887, 907, 911, 919, 929, 937, 941,
    947, 953, 967, 971, 977, 983, 991, 997, 1009, 1013, 1019, 1021, 1031, 1033, 1039, 1049,
    1051, 1061, 1063, 1069, 1087, 1091, 1093, 1097, 1103, 1109, 1117, 1123, 1129, 1151, 1153, 1163,
    1171, 1181, 1187, 1193, 1201, 1213, 1217, 1223, 1229, 1231, 1237, 1249, 1259, 1277, 1279, 1283,
    1289, 1291, 1297, 1301, 1303, 1307, 1319, 1321, 1327, 1361, 1367, 1373, 1381, 1399, 1409, 1423,
    1427, 1429, 1433, 1439, 1447, 1451, 1453, 1459, 1471, 1481, 1483, 1487, 1489, 1493, 1499, 1511,
    1523, 1531, 1543, 1549, 1553, 1559, 1567, 1571, 1579, 1583, 1597, 1601, 1607, 1609, 1613, 1619,
};

namespace {

static_assert(std::endian::native == std::endian::little,
              "the 16-bit digits are read as 64-bit words in memory order");

using u64 = uint64_t;
using u128 = unsigned __int128;

constexpr int32_t kKaratsubaThreshold = 192;  // both operands must have more digits than this

// Digit counts are 32-bit; anything larger cannot be held.
int32_t checkedDigits(int64_t n) {
    if (n > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    return static_cast<int32_t>(n);
}

uint16_t* allocateZeroed(int32_t n) {
    auto* p = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(n), sizeof(uint16_t)));
    if (!p) throw std::bad_alloc();
    return p;
}

// A record holding exactly n zeroed digits.
BIGINT zeroed(int32_t n) {
    BIGINT x;
    bigint_resize(&x, n, false);
    return x;
}

BIGINT copyOf(const BIGINT* a) {
    BIGINT x;
    bigint_copy(&x, a, 0);
    return x;
}

BIGINT magnitudeOf(const BIGINT* a) {
    BIGINT x = copyOf(a);
    x.sign = 0;
    return x;
}

BIGINT fromUint32(uint32_t v) {
    BIGINT x;
    bigint_set_uint32(&x, v, 0);
    return x;
}

// Digits [from, to) of a's magnitude as a normalized non-negative record.
BIGINT digitRange(const BIGINT* a, int32_t from, int32_t to) {
    to = std::min(to, a->length);
    if (from >= to) return BIGINT();
    BIGINT x = zeroed(to - from);
    std::memcpy(x.digits, a->digits + from, static_cast<size_t>(to - from) * sizeof(uint16_t));
    bigint_normalize(&x, false);
    return x;
}

bool isZero(const BIGINT* a) { return a->length == 0; }

bool isOne(const BIGINT* a) { return a->length == 1 && a->digits[0] == 1; }

// Remainder of |a| divided by a single digit.
uint32_t remainderByDigit(const BIGINT* a, uint32_t d) {
    uint32_t r = 0;
    for (int32_t i = a->length - 1; i >= 0; --i) r = ((r << 16) | a->digits[i]) % d;
    return r;
}

// r (na + nb words, zeroed) = a * b.
void multiplyWords(u64* r, const u64* a, size_t na, const u64* b, size_t nb) {
    for (size_t i = 0; i < na; ++i) {
        const u64 ai = a[i];
        u64 carry = 0;
        u64* out = r + i;
        for (size_t j = 0; j < nb; ++j) {
            const u128 t = static_cast<u128>(ai) * b[j] + out[j] + carry;
            out[j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        out[nb] = carry;
    }
}

void schoolbook(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    const std::vector<u64> wa = bigint_to_words(a), wb = bigint_to_words(b);
    std::vector<u64> product(wa.size() + wb.size(), 0);
    multiplyWords(product.data(), wa.data(), wa.size(), wb.data(), wb.size());
    bigint_from_words(x, product.data(), product.size(), 0);
}

void karatsuba(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    const int32_t c = std::min(a->length, b->length) / 2;
    const BIGINT aLow = digitRange(a, 0, c), aHigh = digitRange(a, c, a->length);
    const BIGINT bLow = digitRange(b, 0, c), bHigh = digitRange(b, c, b->length);
    BIGINT z0, z1, z2, sumA, sumB;
    bigint_mul(&z0, &aLow, &bLow);
    bigint_mul(&z2, &aHigh, &bHigh);
    bigint_add(&sumA, &aLow, &aHigh);
    bigint_add(&sumB, &bLow, &bHigh);
    bigint_mul(&z1, &sumA, &sumB);
    bigint_sub(&z1, &z1, &z2);
    bigint_sub(&z1, &z1, &z0);
    // z0 + z1 * B^c + z2 * B^2c in one pass with carry.
    uint64_t carry = 0;
    for (int32_t i = 0; i < x->length; ++i) {
        uint64_t sum = carry;
        if (i < z0.length) sum += z0.digits[i];
        if (i >= c && i - c < z1.length) sum += z1.digits[i - c];
        if (i >= 2 * c && i - 2 * c < z2.length) sum += z2.digits[i - 2 * c];
        x->digits[i] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
}

// Quotient and remainder of magnitudes |a| / |d| with |d| of two or more
// 64-bit words and |a| >= |d|: long division on words, estimating each
// quotient word from the top two words of the running remainder (exact after
// correction).
void divideLong(const BIGINT* a, const BIGINT* d, BIGINT* q, BIGINT* r) {
    std::vector<u64> v = bigint_to_words(d);
    while (v.back() == 0) v.pop_back();
    std::vector<u64> u = bigint_to_words(a);
    while (u.back() == 0) u.pop_back();
    const size_t n = v.size(), m = u.size() - n;
    const int shift = std::countl_zero(v[n - 1]);
    // Normalise so that the divisor's top word has its top bit set.
    std::vector<u64> vn(n), un(u.size() + 1);
    for (size_t i = n - 1; i > 0; --i) vn[i] = (v[i] << shift) | (shift ? v[i - 1] >> (64 - shift) : 0);
    vn[0] = v[0] << shift;
    un[u.size()] = shift ? u.back() >> (64 - shift) : 0;
    for (size_t i = u.size() - 1; i > 0; --i) un[i] = (u[i] << shift) | (shift ? u[i - 1] >> (64 - shift) : 0);
    un[0] = u[0] << shift;

    std::vector<u64> quotient(m + 1, 0);
    const u64 top = vn[n - 1], next = vn[n - 2];
    for (size_t j = m + 1; j-- > 0;) {
        const u128 num = (static_cast<u128>(un[j + n]) << 64) | un[j + n - 1];
        u128 qhat = num / top;
        u128 rhat = num % top;
        while ((qhat >> 64) != 0 || qhat * next > ((rhat << 64) | un[j + n - 2])) {
            --qhat;
            rhat += top;
            if ((rhat >> 64) != 0) break;
        }
        // un[j .. j+n] -= qhat * vn
        const u64 qw = static_cast<u64>(qhat);
        u64 carry = 0, borrow = 0;
        for (size_t i = 0; i < n; ++i) {
            const u128 p = static_cast<u128>(qw) * vn[i] + carry;
            carry = static_cast<u64>(p >> 64);
            const u64 low = static_cast<u64>(p);
            const u64 t = un[i + j] - low;
            const u64 b1 = un[i + j] < low;
            un[i + j] = t - borrow;
            borrow = b1 + (t < borrow);
        }
        const u128 owed = static_cast<u128>(carry) + borrow;
        const bool negative = un[j + n] < owed;
        un[j + n] = static_cast<u64>(un[j + n] - owed);
        u64 qword = qw;
        if (negative) {
            // The estimate was one too large: add the divisor back.
            --qword;
            u64 c = 0;
            for (size_t i = 0; i < n; ++i) {
                const u128 s2 = static_cast<u128>(un[i + j]) + vn[i] + c;
                un[i + j] = static_cast<u64>(s2);
                c = static_cast<u64>(s2 >> 64);
            }
            un[j + n] += c;
        }
        quotient[j] = qword;
    }
    if (q) bigint_from_words(q, quotient.data(), quotient.size(), 0);
    if (r) {
        std::vector<u64> rem(n);
        for (size_t i = 0; i < n; ++i) rem[i] = (un[i] >> shift) | (shift ? un[i + 1] << (64 - shift) : 0);
        bigint_from_words(r, rem.data(), rem.size(), 0);
    }
}

}  // namespace

BIGINT::~BIGINT() { bigint_free(this); }

BIGINT::BIGINT(BIGINT&& other) noexcept
    : sign(other.sign), length(other.length), alloc(other.alloc), digits(other.digits) {
    other.sign = 0;
    other.length = other.alloc = 0;
    other.digits = nullptr;
}

BIGINT& BIGINT::operator=(BIGINT&& other) noexcept {
    if (this != &other) {
        bigint_free(this);
        std::swap(sign, other.sign);
        std::swap(length, other.length);
        std::swap(alloc, other.alloc);
        std::swap(digits, other.digits);
    }
    return *this;
}

std::vector<uint64_t> bigint_to_words(const BIGINT* a, size_t minWords) {
    const size_t words = std::max((static_cast<size_t>(a->length) + 3) / 4, minWords);
    std::vector<uint64_t> out(words, 0);
    const size_t digits = std::min(static_cast<size_t>(a->length), 4 * words);
    if (digits) std::memcpy(out.data(), a->digits, digits * sizeof(uint16_t));
    return out;
}

void bigint_from_words(BIGINT* x, const uint64_t* words, size_t n, int sign) {
    while (n > 0 && words[n - 1] == 0) --n;
    BIGINT out;
    if (n > 0) {
        bigint_resize(&out, checkedDigits(4 * static_cast<int64_t>(n)), false);
        std::memcpy(out.digits, words, n * sizeof(uint64_t));
        bigint_normalize(&out, false);
        out.sign = static_cast<int8_t>(sign ? 1 : 0);
    }
    *x = std::move(out);
}

uint64_t bigint_words_divide(uint64_t* words, size_t n, uint64_t d) {
    u64 rem = 0;
    for (size_t i = n; i-- > 0;) {
        const u128 cur = (static_cast<u128>(rem) << 64) | words[i];
        words[i] = static_cast<u64>(cur / d);
        rem = static_cast<u64>(cur % d);
    }
    return rem;
}

void bigint_resize(BIGINT* x, int32_t n, bool keep) {
    if (n <= 0) {
        bigint_free(x);
        return;
    }
    if (keep && x->digits) {
        auto* p = static_cast<uint16_t*>(std::realloc(x->digits, static_cast<size_t>(n) * sizeof(uint16_t)));
        if (!p) throw std::bad_alloc();
        const int32_t kept = std::min(x->length, n);
        std::memset(p + kept, 0, static_cast<size_t>(n - kept) * sizeof(uint16_t));
        x->digits = p;
    } else {
        uint16_t* p = allocateZeroed(n);
        std::free(x->digits);
        x->digits = p;
    }
    x->length = x->alloc = n;
}

void bigint_set_uint32(BIGINT* x, uint32_t v, int sign) {
    if (v == 0) {
        bigint_resize(x, 0, false);
        x->sign = 0;
        return;
    }
    bigint_resize(x, v < 0x10000 ? 1 : 2, false);
    x->digits[0] = static_cast<uint16_t>(v);
    if (v >= 0x10000) x->digits[1] = static_cast<uint16_t>(v >> 16);
    x->sign = sign ? 1 : 0;
}

void bigint_copy(BIGINT* x, const BIGINT* a, int32_t extra) {
    if (x == a) {
        if (extra > 0) {
            const int32_t len = a->length;
            bigint_resize(x, checkedDigits(static_cast<int64_t>(len) + extra), true);
            x->length = len;
        }
        return;
    }
    const int32_t total = checkedDigits(static_cast<int64_t>(a->length) + std::max(extra, 0));
    BIGINT out;
    if (total > 0) {
        out.digits = allocateZeroed(total);
        if (a->length) std::memcpy(out.digits, a->digits, static_cast<size_t>(a->length) * sizeof(uint16_t));
    }
    out.alloc = total;
    out.length = a->length;
    out.sign = a->sign;
    *x = std::move(out);
}

void bigint_free(BIGINT* x) {
    std::free(x->digits);
    x->digits = nullptr;
    x->length = x->alloc = 0;
    x->sign = 0;
}

void bigint_normalize(BIGINT* x, bool shrink) {
    while (x->length > 0 && x->digits[x->length - 1] == 0) --x->length;
    if (x->length == 0) x->sign = 0;
    if (shrink && x->alloc != x->length) {
        if (x->length == 0) {
            bigint_free(x);
        } else {
            auto* p = static_cast<uint16_t*>(std::realloc(x->digits, static_cast<size_t>(x->length) * sizeof(uint16_t)));
            if (p) {
                x->digits = p;
                x->alloc = x->length;
            }
        }
    }
}

int bigint_compare_magnitude(const BIGINT* a, const BIGINT* b) {
    if (a->length != b->length) return a->length < b->length ? -1 : 1;
    for (int32_t i = a->length - 1; i >= 0; --i)
        if (a->digits[i] != b->digits[i]) return a->digits[i] < b->digits[i] ? -1 : 1;
    return 0;
}

int bigint_compare(const BIGINT* a, const BIGINT* b) {
    if (a->sign != b->sign) return a->sign ? -1 : 1;
    const int c = bigint_compare_magnitude(a, b);
    return a->sign ? -c : c;
}

void bigint_add_magnitude(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    if (a->length < b->length) std::swap(a, b);
    BIGINT out = zeroed(a->length + 1);
    uint32_t carry = 0;
    for (int32_t i = 0; i < a->length; ++i) {
        const uint32_t s = static_cast<uint32_t>(a->digits[i]) + (i < b->length ? b->digits[i] : 0) + carry;
        out.digits[i] = static_cast<uint16_t>(s);
        carry = s >> 16;
    }
    out.digits[a->length] = static_cast<uint16_t>(carry);
    bigint_normalize(&out, false);
    *x = std::move(out);
}

void bigint_sub_magnitude(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    BIGINT out = zeroed(a->length);
    int32_t borrow = 0;
    for (int32_t i = 0; i < a->length; ++i) {
        int32_t s = static_cast<int32_t>(a->digits[i]) - (i < b->length ? b->digits[i] : 0) - borrow;
        borrow = s < 0 ? 1 : 0;
        if (s < 0) s += 0x10000;
        out.digits[i] = static_cast<uint16_t>(s);
    }
    bigint_normalize(&out, true);
    *x = std::move(out);
}

namespace {
void addSigned(BIGINT* x, const BIGINT* a, const BIGINT* b, int bSign) {
    const int aSign = a->sign;
    if (aSign == bSign) {
        bigint_add_magnitude(x, a, b);
        x->sign = static_cast<int8_t>(x->length ? aSign : 0);
    } else if (bigint_compare_magnitude(a, b) >= 0) {
        bigint_sub_magnitude(x, a, b);
        x->sign = static_cast<int8_t>(x->length ? aSign : 0);
    } else {
        bigint_sub_magnitude(x, b, a);
        x->sign = static_cast<int8_t>(x->length ? bSign : 0);
    }
}
}  // namespace

void bigint_add(BIGINT* x, const BIGINT* a, const BIGINT* b) { addSigned(x, a, b, b->sign); }

void bigint_sub(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    addSigned(x, a, b, b->length ? 1 - b->sign : 0);
}

void bigint_mul(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    const int sign = a->sign != b->sign ? 1 : 0;
    BIGINT out;
    if (isZero(a) || isZero(b)) {
        *x = std::move(out);
        return;
    }
    if (const int32_t k = bigint_power_of_two_bit(a); k >= 0) {
        bigint_shift_left(&out, b, k);
    } else if (const int32_t kb = bigint_power_of_two_bit(b); kb >= 0) {
        bigint_shift_left(&out, a, kb);
    } else {
        if (a->length > kKaratsubaThreshold && b->length > kKaratsubaThreshold) {
            out = zeroed(checkedDigits(static_cast<int64_t>(a->length) + b->length));
            karatsuba(&out, a, b);
        } else {
            schoolbook(&out, a, b);
        }
    }
    bigint_normalize(&out, false);
    out.sign = static_cast<int8_t>(out.length ? sign : 0);
    *x = std::move(out);
}

void bigint_divmod(const BIGINT* a, const BIGINT* d, BIGINT* q, BIGINT* r) {
    if (isZero(d)) throw std::domain_error("division by zero");
    const int aSign = a->sign, dSign = d->sign;
    BIGINT quotient, remainder;
    if (!isZero(a)) {
        const int32_t k = bigint_power_of_two_bit(d);
        if (k >= 1) {
            if (q) bigint_shift_right(&quotient, a, k);
            if (r) {
                remainder = digitRange(a, 0, (k + 15) / 16);
                if (k % 16 && remainder.length == (k + 15) / 16)
                    remainder.digits[remainder.length - 1] &= static_cast<uint16_t>((1u << (k % 16)) - 1);
                bigint_normalize(&remainder, false);
            }
        } else if (k == 0) {
            if (q) quotient = copyOf(a);
        } else if (bigint_compare_magnitude(a, d) < 0) {
            if (r) remainder = copyOf(a);
        } else if (d->length <= 4) {
            // A one-word divisor.
            std::vector<u64> words = bigint_to_words(a);
            const u64 rem = bigint_words_divide(words.data(), words.size(), bigint_to_words(d)[0]);
            bigint_from_words(&quotient, words.data(), words.size(), 0);
            bigint_from_words(&remainder, &rem, 1, 0);
        } else {
            divideLong(a, d, &quotient, &remainder);
        }
    }
    quotient.sign = static_cast<int8_t>(quotient.length && aSign != dSign ? 1 : 0);
    remainder.sign = static_cast<int8_t>(remainder.length ? aSign : 0);
    if (q) *q = std::move(quotient);
    if (r) *r = std::move(remainder);
}

void bigint_pow(BIGINT* x, const BIGINT* a, uint32_t e) {
    BIGINT result = fromUint32(1);
    for (int bit = 31; bit >= 0; --bit) {
        BIGINT t;
        bigint_mul(&t, &result, &result);
        result = std::move(t);
        if ((e >> bit) & 1) {
            bigint_mul(&t, &result, a);
            result = std::move(t);
        }
    }
    *x = std::move(result);
}

void bigint_modpow(BIGINT* x, const BIGINT* a, const BIGINT* e, const BIGINT* m) {
    if (isZero(m)) throw std::domain_error("division by zero");
    if (isZero(e)) {
        bigint_set_uint32(x, 1, 0);
        return;
    }
    if ((m->digits[0] & 1) && !isOne(m)) {
        // Odd modulus: word-sized Montgomery arithmetic gives |a|^e mod m; the
        // remainders of the right-to-left method below carry the sign of a
        // exactly when the exponent is odd.
        const bool negative = a->sign && (e->digits[0] & 1);
        MontgomeryPower::modPow(x, a, e, m);
        x->sign = static_cast<int8_t>(negative && x->length ? 1 : 0);
        return;
    }
    // Right to left over the exponent's bits, each product reduced by the
    // truncated remainder.
    BIGINT result = fromUint32(1);
    BIGINT p = copyOf(a);
    const int64_t bits = bigint_bit_length(e);
    for (int64_t i = 0; i < bits; ++i) {
        BIGINT t;
        if ((e->digits[i / 16] >> (i % 16)) & 1) {
            bigint_mul(&t, &p, &result);
            bigint_divmod(&t, m, nullptr, &result);
        }
        if (i + 1 < bits) {
            bigint_mul(&t, &p, &p);
            bigint_divmod(&t, m, nullptr, &p);
        }
    }
    *x = std::move(result);
}

bool bigint_is_probable_prime(const BIGINT* a) {
    if (isZero(a)) return false;
    uint32_t bound = std::numeric_limits<uint32_t>::max();
    if (a->length == 1) {
        const uint32_t n = a->digits[0];
        if (n < 2) return false;
        for (uint16_t p : bigint_small_primes)
            if (p == n) return true;
        uint32_t root = 0;
        while ((root + 1) * (root + 1) <= n) ++root;
        bound = root;
    }
    for (uint16_t p : bigint_small_primes) {
        if (p > bound) break;
        if (remainderByDigit(a, p) == 0) return false;
    }

    const BIGINT n = magnitudeOf(a);
    const BIGINT one = fromUint32(1);
    BIGINT nMinusOne;
    bigint_sub(&nMinusOne, &n, &one);
    int64_t s = 0;
    while (!((nMinusOne.digits[s / 16] >> (s % 16)) & 1)) ++s;
    BIGINT d;
    bigint_shift_right(&d, &nMinusOne, static_cast<int32_t>(s));

    const int64_t bits = 16 * static_cast<int64_t>(n.length);
    const int tests = bits < 128 ? 30 : bits < 256 ? 18 : bits < 384 ? 12 : bits < 512 ? 8 : bits < 640 ? 7 : bits < 768 ? 6 : 5;
    for (int i = 0; i < tests; ++i) {
        const BIGINT base = fromUint32(bigint_small_primes[5 * i]);
        BIGINT y;
        bigint_modpow(&y, &base, &d, &n);
        if (isOne(&y) || bigint_compare(&y, &nMinusOne) == 0) continue;
        bool passed = false;
        for (int64_t j = 1; j < s && !passed; ++j) {
            BIGINT square;
            bigint_mul(&square, &y, &y);
            bigint_divmod(&square, &n, nullptr, &y);
            if (bigint_compare(&y, &nMinusOne) == 0) passed = true;
            else if (isOne(&y)) return false;
        }
        if (!passed) return false;
    }
    return true;
}

void bigint_shift_left(BIGINT* x, const BIGINT* a, int32_t n) {
    if (n < 0) throw std::invalid_argument("negative shift");
    if (isZero(a)) {
        *x = BIGINT();
        return;
    }
    const int32_t digitShift = n / 16, bitShift = n % 16;
    BIGINT out = zeroed(checkedDigits(static_cast<int64_t>(a->length) + digitShift + 1));
    uint32_t carry = 0;
    for (int32_t i = 0; i < a->length; ++i) {
        const uint32_t v = (static_cast<uint32_t>(a->digits[i]) << bitShift) | carry;
        out.digits[i + digitShift] = static_cast<uint16_t>(v);
        carry = v >> 16;
    }
    out.digits[a->length + digitShift] = static_cast<uint16_t>(carry);
    bigint_normalize(&out, false);
    out.sign = a->sign;
    *x = std::move(out);
}

void bigint_shift_right(BIGINT* x, const BIGINT* a, int32_t n) {
    if (n < 0) throw std::invalid_argument("negative shift");
    const int32_t digitShift = n / 16, bitShift = n % 16;
    if (digitShift >= a->length) {
        *x = BIGINT();
        return;
    }
    BIGINT out = zeroed(a->length - digitShift);
    for (int32_t i = 0; i < out.length; ++i) {
        uint32_t v = a->digits[i + digitShift] >> bitShift;
        if (bitShift && i + digitShift + 1 < a->length)
            v |= static_cast<uint32_t>(a->digits[i + digitShift + 1]) << (16 - bitShift);
        out.digits[i] = static_cast<uint16_t>(v);
    }
    out.sign = a->sign;
    bigint_normalize(&out, false);
    *x = std::move(out);
}

int32_t bigint_power_of_two_bit(const BIGINT* a) {
    if (isZero(a)) return -1;
    for (int32_t i = 0; i < a->length - 1; ++i)
        if (a->digits[i]) return -1;
    const uint16_t top = a->digits[a->length - 1];
    if (top & (top - 1)) return -1;
    return 16 * (a->length - 1) + __builtin_ctz(top);
}

void bigint_gcd_ext(const BIGINT* a, const BIGINT* b, BIGINT* g, BIGINT* s, BIGINT* t) {
    // The recursion gcd(a, b) = gcd(b, a mod b) unrolled into a loop; the
    // coefficients are then built back up from the quotients, last first.
    const bool wantCoefficients = s && t;
    std::vector<BIGINT> quotients;
    BIGINT x = copyOf(a), y = copyOf(b);
    while (!isZero(&y)) {
        BIGINT q, r;
        bigint_divmod(&x, &y, wantCoefficients ? &q : nullptr, &r);
        if (wantCoefficients) quotients.push_back(std::move(q));
        x = std::move(y);
        y = std::move(r);
    }
    if (wantCoefficients) {
        BIGINT sc = fromUint32(1), tc;
        for (auto it = quotients.rbegin(); it != quotients.rend(); ++it) {
            BIGINT product, next;
            bigint_mul(&product, &*it, &tc);
            bigint_sub(&next, &sc, &product);
            sc = std::move(tc);
            tc = std::move(next);
        }
        *s = std::move(sc);
        *t = std::move(tc);
    }
    if (g) *g = std::move(x);
}

int64_t bigint_bit_length(const BIGINT* a) {
    if (isZero(a)) return 0;
    const uint32_t top = a->digits[a->length - 1];
    return 16 * static_cast<int64_t>(a->length - 1) + (32 - __builtin_clz(top));
}

void bigint_and(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    BIGINT out = zeroed(std::min(a->length, b->length));
    for (int32_t i = 0; i < out.length; ++i) out.digits[i] = a->digits[i] & b->digits[i];
    bigint_normalize(&out, false);
    *x = std::move(out);
}

namespace {
template <typename Op>
void fromLonger(BIGINT* x, const BIGINT* a, const BIGINT* b, Op op) {
    if (a->length < b->length) std::swap(a, b);
    BIGINT out = copyOf(a);
    for (int32_t i = 0; i < b->length; ++i) out.digits[i] = op(out.digits[i], b->digits[i]);
    bigint_normalize(&out, false);
    *x = std::move(out);
}
}  // namespace

void bigint_or(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    fromLonger(x, a, b, [](uint16_t p, uint16_t q) { return static_cast<uint16_t>(p | q); });
}

void bigint_xor(BIGINT* x, const BIGINT* a, const BIGINT* b) {
    fromLonger(x, a, b, [](uint16_t p, uint16_t q) { return static_cast<uint16_t>(p ^ q); });
}

void bigint_not(BIGINT* x, const BIGINT* a, int32_t w) {
    const int64_t width = std::max<int64_t>(w, bigint_bit_length(a));
    if (width <= 0) {
        *x = BIGINT();
        return;
    }
    BIGINT out = zeroed(checkedDigits((width + 15) / 16));
    for (int32_t i = 0; i < out.length; ++i)
        out.digits[i] = static_cast<uint16_t>(~(i < a->length ? a->digits[i] : 0));
    if (width % 16) out.digits[out.length - 1] &= static_cast<uint16_t>((1u << (width % 16)) - 1);
    bigint_normalize(&out, false);
    *x = std::move(out);
}

}  // namespace kesto
