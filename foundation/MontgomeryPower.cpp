#include "foundation/MontgomeryPower.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kesto::MontgomeryPower {

namespace {

using u64 = uint64_t;
using u128 = unsigned __int128;

// The low `words` words of |a| (a is below the modulus, so nothing is cut).
std::vector<u64> toWords(const BIGINT* a, size_t words) {
    std::vector<u64> out = bigint_to_words(a, words);
    out.resize(words);
    return out;
}

// -m^-1 mod 2^64 for odd m, by Newton's iteration (each step doubles the
// number of correct low bits; m is its own inverse to 3 bits).
u64 negativeInverse(u64 m) {
    u64 inv = m;
    for (int i = 0; i < 5; ++i) inv *= 2 - m * inv;
    return ~inv + 1;
}

// Words is the modulus's word count when fixed at compile time (the key
// agreement's 1024- and 2048-bit groups), so that the loops unroll; 0 for any size.
template <size_t Words>
class Montgomery {
public:
    explicit Montgomery(const BIGINT* modulus)
        : n_(Words ? Words : (static_cast<size_t>(modulus->length) + 3) / 4),
          m_(toWords(modulus, n_)),
          n0_(negativeInverse(m_[0])),
          scratch_(n_ + 1),
          wide_(2 * n_ + 1) {}

    size_t words() const { return Words ? Words : n_; }

    // r = a * b / 2^(64n) mod m, for a, b < m; r may alias a or b. The
    // product and the multiples of m that clear its low words are summed
    // column by column in a three-word accumulator that stays in registers.
    void multiply(u64* r, const u64* a, const u64* b) {
        const size_t n = words();
        const u64* m = m_.data();
        u64* q = scratch_.data();
        u64 t0 = 0, t1 = 0, t2 = 0;
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < i; ++j) {
                accumulate(t0, t1, t2, a[j], b[i - j]);
                accumulate(t0, t1, t2, q[j], m[i - j]);
            }
            accumulate(t0, t1, t2, a[i], b[0]);
            q[i] = t0 * n0_;
            accumulate(t0, t1, t2, q[i], m[0]);
            nextColumn(t0, t1, t2);
        }
        u64* out = wide_.data();
        for (size_t i = n; i < 2 * n; ++i) {
            for (size_t j = i - n + 1; j < n; ++j) {
                accumulate(t0, t1, t2, a[j], b[i - j]);
                accumulate(t0, t1, t2, q[j], m[i - j]);
            }
            out[i - n] = t0;
            nextColumn(t0, t1, t2);
        }
        out[n] = t0;
        finish(r, out);
    }

    // r = a * a / 2^(64n) mod m, for a < m; r may alias a. Column by column
    // as in multiply, but each cross product a[j] * a[k] (j < k) is taken
    // once and the column's sum of them doubled: about a quarter fewer
    // products than multiply(a, a).
    void square(u64* r, const u64* a) {
        const size_t n = words();
        const u64* m = m_.data();
        u64* q = scratch_.data();
        u64 t0 = 0, t1 = 0, t2 = 0;
        for (size_t i = 0; i < n; ++i) {
            addCrossProducts(t0, t1, t2, a, 0, i);
            for (size_t j = 0; j < i; ++j) accumulate(t0, t1, t2, q[j], m[i - j]);
            q[i] = t0 * n0_;
            accumulate(t0, t1, t2, q[i], m[0]);
            nextColumn(t0, t1, t2);
        }
        u64* out = wide_.data();
        for (size_t i = n; i < 2 * n; ++i) {
            addCrossProducts(t0, t1, t2, a, i - n + 1, i);
            for (size_t j = i - n + 1; j < n; ++j) accumulate(t0, t1, t2, q[j], m[i - j]);
            out[i - n] = t0;
            nextColumn(t0, t1, t2);
        }
        out[n] = t0;
        finish(r, out);
    }

private:
    static inline void accumulate(u64& t0, u64& t1, u64& t2, u64 x, u64 y) {
        const u128 p = static_cast<u128>(x) * y;
        const u128 sum = ((static_cast<u128>(t1) << 64) | t0) + p;
        t2 += sum < p;
        t0 = static_cast<u64>(sum);
        t1 = static_cast<u64>(sum >> 64);
    }

    static inline void nextColumn(u64& t0, u64& t1, u64& t2) {
        t0 = t1;
        t1 = t2;
        t2 = 0;
    }

    // Adds column i of the square, the products a[j] * a[i - j] for j from
    // `from` on, to the accumulator: twice each pair j < i - j, once the
    // square of a[i / 2] when i is even.
    static inline void addCrossProducts(u64& t0, u64& t1, u64& t2, const u64* a, size_t from, size_t i) {
        u64 c0 = 0, c1 = 0, c2 = 0;
        for (size_t j = from; j < i - j; ++j) accumulate(c0, c1, c2, a[j], a[i - j]);
        c2 = (c2 << 1) | (c1 >> 63);
        c1 = (c1 << 1) | (c0 >> 63);
        c0 <<= 1;
        if (i % 2 == 0) accumulate(c0, c1, c2, a[i / 2], a[i / 2]);
        const u128 low = static_cast<u128>(t0) + c0;
        t0 = static_cast<u64>(low);
        const u128 mid = static_cast<u128>(t1) + c1 + static_cast<u64>(low >> 64);
        t1 = static_cast<u64>(mid);
        t2 += c2 + static_cast<u64>(mid >> 64);
    }

    // t (n + 1 words) is below 2m: subtract m and keep the difference unless
    // it went below zero, choosing by mask rather than by branch.
    void finish(u64* r, const u64* t) {
        const size_t n = words();
        const u64* m = m_.data();
        u64 borrow = 0;
        for (size_t j = 0; j < n; ++j) {
            const u128 d = static_cast<u128>(t[j]) - m[j] - borrow;
            r[j] = static_cast<u64>(d);
            borrow = static_cast<u64>(d >> 64) & 1;
        }
        const u64 keepT = 0 - static_cast<u64>(t[n] < borrow);
        for (size_t j = 0; j < n; ++j) r[j] = (t[j] & keepT) | (r[j] & ~keepT);
    }

    size_t n_;
    std::vector<u64> m_;
    u64 n0_;
    std::vector<u64> scratch_;
    std::vector<u64> wide_;
};

int windowBits(int64_t exponentBits) {
    if (exponentBits <= 24) return 2;
    if (exponentBits <= 96) return 3;
    if (exponentBits <= 640) return 4;
    if (exponentBits <= 1800) return 5;
    return 6;
}

unsigned exponentWindow(const BIGINT* e, int64_t from, int width) {
    unsigned v = 0;
    for (int k = width - 1; k >= 0; --k) {
        const int64_t bit = from + k;
        v <<= 1;
        if (bit / 16 < e->length) v |= (e->digits[bit / 16] >> (bit % 16)) & 1;
    }
    return v;
}

template <size_t Words>
void power(BIGINT* x, const BIGINT* a, const BIGINT* e, const BIGINT* m) {
    Montgomery<Words> mont(m);
    const size_t n = mont.words();

    // The base reduced below m, and R^2 mod m (R = 2^(64n)) to enter the
    // Montgomery form.
    BIGINT base;
    bigint_copy(&base, a, 0);
    base.sign = 0;
    BIGINT modulus;
    bigint_copy(&modulus, m, 0);
    modulus.sign = 0;
    if (bigint_compare_magnitude(&base, &modulus) >= 0) bigint_divmod(&base, &modulus, nullptr, &base);
    BIGINT one, rSquared;
    bigint_set_uint32(&one, 1, 0);
    bigint_shift_left(&rSquared, &one, static_cast<int32_t>(128 * n));
    bigint_divmod(&rSquared, &modulus, nullptr, &rSquared);

    const std::vector<u64> r2 = toWords(&rSquared, n);
    const int64_t bits = bigint_bit_length(e);
    const int width = windowBits(bits);
    const size_t entries = size_t{1} << width;

    // table[k] = base^k in Montgomery form.
    std::vector<u64> table(entries * n, 0);
    std::vector<u64> unit(n, 0);
    unit[0] = 1;
    mont.multiply(&table[0], unit.data(), r2.data());
    const std::vector<u64> b = toWords(&base, n);
    mont.multiply(&table[n], b.data(), r2.data());
    for (size_t k = 2; k < entries; ++k) mont.multiply(&table[k * n], &table[(k - 1) * n], &table[n]);

    std::vector<u64> acc(n), chosen(n);
    auto select = [&](unsigned index) {
        std::fill(chosen.begin(), chosen.end(), 0);
        for (size_t k = 0; k < entries; ++k) {
            const u64 mask = 0 - static_cast<u64>(k == index);
            const u64* entry = &table[k * n];
            for (size_t j = 0; j < n; ++j) chosen[j] |= entry[j] & mask;
        }
    };

    const int64_t windows = (bits + width - 1) / width;
    select(exponentWindow(e, (windows - 1) * width, width));
    acc = chosen;
    for (int64_t w = windows - 2; w >= 0; --w) {
        for (int k = 0; k < width; ++k) mont.square(acc.data(), acc.data());
        select(exponentWindow(e, w * width, width));
        mont.multiply(acc.data(), acc.data(), chosen.data());
    }
    mont.multiply(acc.data(), acc.data(), unit.data());

    BIGINT out;
    bigint_resize(&out, static_cast<int32_t>(4 * n), false);
    for (size_t i = 0; i < 4 * n; ++i) out.digits[i] = static_cast<uint16_t>(acc[i / 4] >> (16 * (i % 4)));
    bigint_normalize(&out, false);
    *x = std::move(out);
}

}  // namespace

void modPow(BIGINT* x, const BIGINT* a, const BIGINT* e, const BIGINT* m) {
    switch ((static_cast<size_t>(m->length) + 3) / 4) {
        case 16: power<16>(x, a, e, m); break;
        case 32: power<32>(x, a, e, m); break;
        default: power<0>(x, a, e, m); break;
    }
}

}  // namespace kesto::MontgomeryPower
