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

// The running sum of one column of word products: a 128-bit sum and a word
// counting its overflows. Each product is added as a 128-bit add whose carry
// out goes straight into the count: add, add-with-carry and one more
// add-with-carry, the fewest instructions a product can take here. A column
// has far fewer than 2^64 products, so the count cannot overflow.
struct Column {
    u128 sum = 0;
    u64 carries = 0;

    inline void add(u64 x, u64 y) {
        const u128 p = static_cast<u128>(x) * y;
        carries += __builtin_add_overflow(sum, p, &sum);
    }

    // Adds twice the other column's total (which stays below 2^191).
    inline void addTwice(const Column& c) {
        const u64 high = (c.carries << 1) | static_cast<u64>(c.sum >> 127);
        carries += high + __builtin_add_overflow(sum, c.sum << 1, &sum);
    }

    inline u64 lowWord() const { return static_cast<u64>(sum); }

    // Takes the column's low word out and carries the rest into the next column.
    inline u64 next() {
        const u64 word = static_cast<u64>(sum);
        sum = (sum >> 64) | (static_cast<u128>(carries) << 64);
        carries = 0;
        return word;
    }
};

// Words is the modulus's word count when fixed at compile time (the key
// agreement's 1024- and 2048-bit groups); 0 for any size.
template <size_t Words>
class Montgomery {
public:
    explicit Montgomery(const BIGINT* modulus)
        : n_(Words ? Words : (static_cast<size_t>(modulus->length) + 3) / 4),
          m_(toWords(modulus, n_)),
          n0_(negativeInverse(m_[0])),
          scratch_(n_ + 1),
          wide_(n_ + 1) {}

    size_t words() const { return Words ? Words : n_; }

    // r = a * b / 2^(64n) mod m, for a, b < m; r may alias a or b. The
    // product and the multiples of m that clear its low words are summed
    // column by column (product scanning), the reduction fused into the same
    // pass, so that the running sum stays in registers; the inner loops are
    // unrolled by two to halve their counting.
    void multiply(u64* r, const u64* a, const u64* b) {
        const size_t n = words();
        const u64* m = m_.data();
        u64* q = scratch_.data();
        Column t;
        for (size_t i = 0; i < n; ++i) {
#pragma GCC unroll 2
            for (size_t j = 0; j < i; ++j) {
                t.add(a[j], b[i - j]);
                t.add(q[j], m[i - j]);
            }
            t.add(a[i], b[0]);
            reduceColumn(t, i);
        }
        u64* out = wide_.data();
        for (size_t i = n; i < 2 * n; ++i) {
#pragma GCC unroll 2
            for (size_t j = i - n + 1; j < n; ++j) {
                t.add(a[j], b[i - j]);
                t.add(q[j], m[i - j]);
            }
            out[i - n] = t.next();
        }
        out[n] = t.lowWord();
        finish(r, out);
    }

    // r = a * a / 2^(64n) mod m, for a < m; r may alias a. Column by column
    // as in multiply, but each cross product a[j] * a[k] (j < k) is taken
    // once into a column of its own and that sum doubled: three quarters of
    // the products of multiply(a, a). Kept out of line: inlined into the
    // power's loop, its sums lost their registers to the loop's variables.
    __attribute__((noinline)) void square(u64* r, const u64* a) {
        const size_t n = words();
        const u64* m = m_.data();
        u64* q = scratch_.data();
        Column t;
        for (size_t i = 0; i < n; ++i) {
            addSquareColumn(t, a, 0, i);
#pragma GCC unroll 2
            for (size_t j = 0; j < i; ++j) t.add(q[j], m[i - j]);
            reduceColumn(t, i);
        }
        u64* out = wide_.data();
        for (size_t i = n; i < 2 * n; ++i) {
            addSquareColumn(t, a, i - n + 1, i);
#pragma GCC unroll 2
            for (size_t j = i - n + 1; j < n; ++j) t.add(q[j], m[i - j]);
            out[i - n] = t.next();
        }
        out[n] = t.lowWord();
        finish(r, out);
    }

private:
    // Picks the multiple q[i] of m that clears column i's low word, adds its
    // share to the column and moves on to the next column.
    inline void reduceColumn(Column& t, size_t i) {
        u64* q = scratch_.data();
        q[i] = t.lowWord() * n0_;
        t.add(q[i], m_[0]);
        t.next();
    }

    // Adds column i of the square, the products a[j] * a[i - j] for j from
    // `from` on: twice each pair j < i - j, once the square of a[i / 2] when
    // i is even.
    static inline void addSquareColumn(Column& t, const u64* a, size_t from, size_t i) {
        Column cross;
        const size_t end = (i + 1) / 2;  // the first j with j >= i - j
#pragma GCC unroll 2
        for (size_t j = from; j < end; ++j) cross.add(a[j], a[i - j]);
        t.addTwice(cross);
        if (i % 2 == 0) t.add(a[i / 2], a[i / 2]);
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

// Words of the table read at a time (four 16-byte registers).
constexpr size_t kSelectBlock = 8;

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

    // table[k] = base^k in Montgomery form, each entry in a row of `stride`
    // words (a whole number of blocks of the table read below).
    const size_t stride = (n + kSelectBlock - 1) / kSelectBlock * kSelectBlock;
    std::vector<u64> table(entries * stride, 0);
    std::vector<u64> unit(n, 0);
    unit[0] = 1;
    mont.multiply(&table[0], unit.data(), r2.data());
    const std::vector<u64> b = toWords(&base, n);
    mont.multiply(&table[stride], b.data(), r2.data());
    for (size_t k = 2; k < entries; ++k) {
        if (k % 2 == 0) {
            mont.square(&table[k * stride], &table[k / 2 * stride]);
        } else {
            mont.multiply(&table[k * stride], &table[(k - 1) * stride], &table[stride]);
        }
    }

    // Reads table[index] by touching every entry, a block of words at a time
    // so that the block's sum stays in registers while the entries stream by.
    std::vector<u64> acc(n), chosen(stride);
    auto select = [&](unsigned index) {
        for (size_t from = 0; from < stride; from += kSelectBlock) {
            u64 block[kSelectBlock] = {};
            for (size_t k = 0; k < entries; ++k) {
                const u64 mask = 0 - static_cast<u64>(k == index);
                const u64* entry = &table[k * stride + from];
#pragma GCC unroll 8
                for (size_t j = 0; j < kSelectBlock; ++j) block[j] |= entry[j] & mask;
            }
            std::copy(block, block + kSelectBlock, &chosen[from]);
        }
    };

    const int64_t windows = (bits + width - 1) / width;
    select(exponentWindow(e, (windows - 1) * width, width));
    std::copy(chosen.begin(), chosen.begin() + static_cast<std::ptrdiff_t>(n), acc.begin());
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
