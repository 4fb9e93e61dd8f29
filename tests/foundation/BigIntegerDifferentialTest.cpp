// Checks BigInteger against OpenSSL's BN on random signed operands. Every run
// uses the same seed, printed with any failure so that a case can be replayed.

#include "foundation/BigInteger.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/err.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using kesto::BigInteger;
using Ptr = BigInteger::Ptr;

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

Bn newBn() { return Bn(BN_new()); }

std::string hexOf(const BIGNUM* b) {
    char* text = BN_bn2hex(b);
    std::string out(text);
    OPENSSL_free(text);
    return out;
}

// BigInteger from BN through hex text; the bytes are then checked separately.
Ptr fromBn(const BIGNUM* b) { return BigInteger::bigintWithString(hexOf(b), 16); }

// Sign and little-endian magnitude of both, for an exact comparison that does
// not go through either side's text.
std::string bytesOf(const Ptr& p) {
    if (!p) return "nil";
    std::vector<uint8_t> out(static_cast<size_t>((p->bitCount() + 7) / 8));
    if (!out.empty()) p->getBytes(out.data(), static_cast<int64_t>(out.size()));
    std::string s = p->sign() < 0 ? "-" : "+";
    for (uint8_t c : out) s += std::to_string(c) + ".";
    return s;
}

std::string bytesOf(const BIGNUM* b) {
    std::vector<uint8_t> out(static_cast<size_t>(BN_num_bytes(b)));
    if (!out.empty()) BN_bn2lebinpad(b, out.data(), static_cast<int>(out.size()));
    std::string s = BN_is_negative(b) ? "-" : "+";
    for (uint8_t c : out) s += std::to_string(c) + ".";
    return s;
}

// Digits of |b| in a radix, worked out with BN's word division.
std::string radixText(const BIGNUM* b, int radix) {
    if (BN_is_zero(b)) return "0";
    Bn work(BN_dup(b));
    BN_set_negative(work.get(), 0);
    std::string reversed;
    while (!BN_is_zero(work.get())) {
        const BN_ULONG digit = BN_div_word(work.get(), static_cast<BN_ULONG>(radix));
        reversed += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[digit];
    }
    if (BN_is_negative(b)) reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

// Digit-wise magnitude operation with the sign rule of the bitwise routines.
enum class BitOp { And, Or, Xor };
Bn bitwise(const BIGNUM* a, const BIGNUM* b, BitOp op) {
    const int digitsA = (BN_num_bits(a) + 15) / 16, digitsB = (BN_num_bits(b) + 15) / 16;
    const size_t n = static_cast<size_t>(std::max(digitsA, digitsB)) * 2 + 2;
    std::vector<uint8_t> x(n), y(n), z(n);
    BN_bn2lebinpad(a, x.data(), static_cast<int>(n));
    BN_bn2lebinpad(b, y.data(), static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
        z[i] = op == BitOp::And ? (x[i] & y[i]) : op == BitOp::Or ? (x[i] | y[i]) : (x[i] ^ y[i]);
    Bn out(BN_lebin2bn(z.data(), static_cast<int>(n), nullptr));
    if (op != BitOp::And) {
        const bool negative = digitsA >= digitsB ? BN_is_negative(a) : BN_is_negative(b);
        BN_set_negative(out.get(), negative && !BN_is_zero(out.get()));
    }
    return out;
}

class Operands {
public:
    explicit Operands(uint64_t seed) : rng_(seed) {}

    uint64_t below(uint64_t n) { return std::uniform_int_distribution<uint64_t>(0, n - 1)(rng_); }

    // A value of about `bits` bits; a third of them are made of the digit
    // patterns that reach the rarer paths of division (0, 1, 0x7FFF, 0x8000, 0xFFFF).
    Bn magnitude(int bits) {
        Bn b = newBn();
        if (bits <= 0) return b;
        const size_t bytes = static_cast<size_t>(bits + 7) / 8;
        std::vector<uint8_t> raw(bytes);
        const bool patterned = below(3) == 0;
        for (size_t i = 0; i < bytes; i += 2) {
            uint16_t d;
            if (patterned) {
                static const uint16_t patterns[] = {0, 1, 0x7FFF, 0x8000, 0xFFFF};
                d = below(4) ? patterns[below(5)] : static_cast<uint16_t>(below(0x10000));
            } else {
                d = static_cast<uint16_t>(below(0x10000));
            }
            raw[i] = static_cast<uint8_t>(d);
            if (i + 1 < bytes) raw[i + 1] = static_cast<uint8_t>(d >> 8);
        }
        if (bits % 8) raw.back() &= static_cast<uint8_t>((1u << (bits % 8)) - 1);
        BN_lebin2bn(raw.data(), static_cast<int>(bytes), b.get());
        return b;
    }

    Bn special() {
        Bn b = newBn();
        switch (below(6)) {
            case 0: BN_zero(b.get()); break;
            case 1: BN_one(b.get()); break;
            case 2: BN_set_word(b.get(), 65535 + below(3)); break;
            case 3:  // a power of two
                BN_zero(b.get());
                BN_set_bit(b.get(), static_cast<int>(below(300)));
                break;
            case 4:  // 2^k - 1
                BN_one(b.get());
                BN_lshift(b.get(), b.get(), static_cast<int>(below(300)));
                BN_sub_word(b.get(), 1);
                break;
            default: BN_set_word(b.get(), below(20)); break;
        }
        return b;
    }

    Bn signedValue(int maxBits) {
        Bn b = below(10) == 0 ? special() : magnitude(static_cast<int>(below(static_cast<uint64_t>(maxBits) + 1)));
        if (below(2)) BN_set_negative(b.get(), 1);
        return b;
    }

private:
    std::mt19937_64 rng_;
};

TEST(BigIntegerDifferential, AgreesWithOpenSslOnRandomSignedOperands) {
    const uint64_t seed = 0x4B6573746F2D3031ull;
    const int sets = 10000;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Operands ops(seed);
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    const int radixes[] = {2, 3, 7, 10, 16, 36};

    for (int set = 0; set < sets; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        // Mostly everyday sizes; one set in eight reaches past the Karatsuba
        // threshold (both operands over 192 digits) in most cases.
        const bool large = ops.below(8) == 0;
        Bn a = large ? ops.magnitude(2400 + static_cast<int>(ops.below(4400))) : ops.signedValue(700);
        Bn b = large ? ops.magnitude(2400 + static_cast<int>(ops.below(4400))) : ops.signedValue(700);
        if (large && ops.below(2)) BN_set_negative(a.get(), 1);
        if (large && ops.below(2)) BN_set_negative(b.get(), 1);
        const Ptr x = fromBn(a.get()), y = fromBn(b.get());
        ASSERT_TRUE(x && y);
        ASSERT_EQ(bytesOf(x), bytesOf(a.get())) << hexOf(a.get());
        ASSERT_EQ(bytesOf(y), bytesOf(b.get())) << hexOf(b.get());
        const std::string context = "a=" + hexOf(a.get()) + " b=" + hexOf(b.get());

        Bn r = newBn(), q = newBn();
        BN_add(r.get(), a.get(), b.get());
        ASSERT_EQ(bytesOf(x->add(y)), bytesOf(r.get())) << "add " << context;
        BN_sub(r.get(), a.get(), b.get());
        ASSERT_EQ(bytesOf(x->sub(y)), bytesOf(r.get())) << "sub " << context;
        BN_mul(r.get(), a.get(), b.get(), ctx.get());
        ASSERT_EQ(bytesOf(x->multiply(y)), bytesOf(r.get())) << "multiply " << context;
        ASSERT_EQ(x->compare(y), BN_cmp(a.get(), b.get())) << "compare " << context;

        if (!BN_is_zero(b.get())) {
            // BN's division also truncates toward zero with the dividend's sign on the remainder.
            BN_div(q.get(), r.get(), a.get(), b.get(), ctx.get());
            Ptr remainder;
            const Ptr quotient = x->divide(y, remainder);
            ASSERT_EQ(bytesOf(quotient), bytesOf(q.get())) << "quotient " << context;
            ASSERT_EQ(bytesOf(remainder), bytesOf(r.get())) << "remainder " << context;
        }

        const int shift = static_cast<int>(ops.below(200));
        BN_lshift(r.get(), a.get(), shift);
        ASSERT_EQ(bytesOf(x->shiftLeft(shift)), bytesOf(r.get())) << "shiftLeft " << shift << " " << context;
        BN_rshift(r.get(), a.get(), shift);
        ASSERT_EQ(bytesOf(x->shiftRight(shift)), bytesOf(r.get())) << "shiftRight " << shift << " " << context;

        ASSERT_EQ(bytesOf(x->bitwiseAnd(y)), bytesOf(bitwise(a.get(), b.get(), BitOp::And).get())) << context;
        ASSERT_EQ(bytesOf(x->bitwiseOr(y)), bytesOf(bitwise(a.get(), b.get(), BitOp::Or).get())) << context;
        ASSERT_EQ(bytesOf(x->bitwiseXor(y)), bytesOf(bitwise(a.get(), b.get(), BitOp::Xor).get())) << context;
        const int width = 1 + static_cast<int>(ops.below(800));
        {
            Bn mask = newBn(), absA(BN_dup(a.get()));
            BN_set_negative(absA.get(), 0);
            BN_one(mask.get());
            BN_lshift(mask.get(), mask.get(), std::max(width, BN_num_bits(a.get())));
            BN_sub_word(mask.get(), 1);
            ASSERT_EQ(bytesOf(x->bitwiseNotUsingWidth(width)), bytesOf(bitwise(mask.get(), absA.get(), BitOp::Xor).get()))
                << "not " << width << " " << context;
        }

        const int radix = radixes[ops.below(6)];
        if (!large || radix == 16) {
            const std::string text = radixText(a.get(), radix);
            ASSERT_EQ(x->toRadix(radix), text) << "radix " << radix << " " << context;
            std::string lower = text;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            ASSERT_EQ(bytesOf(BigInteger::bigintWithString(lower, radix)), bytesOf(a.get())) << "parse " << lower;
        }

        if (large) continue;  // the number-theoretic checks below run on key-agreement sizes

        // Modular power with odd (Montgomery) and even moduli, and inverse, on a positive modulus.
        Bn m = ops.below(4) == 0 ? ops.special() : ops.magnitude(1 + static_cast<int>(ops.below(ops.below(10) ? 600 : 2100)));
        if (BN_is_zero(m.get())) BN_one(m.get());
        if (ops.below(2)) BN_set_bit(m.get(), 0);
        Bn e = ops.below(8) == 0 ? ops.special() : ops.magnitude(static_cast<int>(ops.below(ops.below(4) ? 64 : 300)));
        const Ptr mod = fromBn(m.get()), exponent = fromBn(e.get());
        const std::string modContext = context + " m=" + hexOf(m.get()) + " e=" + hexOf(e.get());
        Bn base = newBn();
        BN_nnmod(base.get(), a.get(), m.get(), ctx.get());
        ASSERT_TRUE(BN_mod_exp(r.get(), base.get(), e.get(), m.get(), ctx.get()));
        ASSERT_EQ(bytesOf(x->exp(exponent, mod)), bytesOf(r.get())) << "exp modulo " << modContext;

        BN_mod_mul(r.get(), a.get(), b.get(), m.get(), ctx.get());
        ASSERT_EQ(bytesOf(x->multiply(y, mod)), bytesOf(r.get())) << "multiply modulo " << modContext;

        ERR_set_mark();
        BIGNUM* inverse = BN_mod_inverse(nullptr, base.get(), m.get(), ctx.get());
        ERR_pop_to_mark();
        const Ptr ours = x->inverseModulo(mod);
        if (BN_is_one(m.get())) {
            // BN declines modulus 1; here gcd(a, 1) = 1 and 0 * 0 = 1 modulo 1.
            ASSERT_EQ(bytesOf(ours), "+") << "inverse modulo 1 " << modContext;
            BN_free(inverse);
        } else if (inverse) {
            ASSERT_EQ(bytesOf(ours), bytesOf(inverse)) << "inverse " << modContext;
            BN_free(inverse);
        } else {
            ASSERT_EQ(ours, nullptr) << "inverse " << modContext;
        }

        if (!BN_is_zero(a.get()) && !BN_is_zero(b.get())) {
            Bn absA(BN_dup(a.get())), absB(BN_dup(b.get()));
            BN_set_negative(absA.get(), 0);
            BN_set_negative(absB.get(), 0);
            BN_gcd(r.get(), absA.get(), absB.get(), ctx.get());
            ASSERT_EQ(bytesOf(x->abs()->greatestCommonDivisor(y->abs())), bytesOf(r.get())) << "gcd " << context;
        }
    }
}

// Numbers built from all-ones, top-bit-only and tiny 64-bit words: they reach
// the rare quotient corrections of long division and the longest carry runs
// of the word sums, which random operands almost never do.
class ExtremeWords {
public:
    explicit ExtremeWords(uint64_t seed) : rng_(seed) {}

    // A number of `count` words, each drawn from the extreme ones.
    Bn value(size_t count) {
        static const uint64_t words[] = {0, 1, 2, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFEull,
                                         0xFFFFFFFFFFFFFFFFull};
        std::string hex;
        for (size_t i = 0; i < count; ++i) {
            char part[17];
            std::snprintf(part, sizeof part, "%016llX", static_cast<unsigned long long>(words[rng_() % 7]));
            hex += part;
        }
        BIGNUM* b = nullptr;
        BN_hex2bn(&b, hex.c_str());
        return Bn(b);
    }

    uint64_t next() { return rng_(); }

private:
    std::mt19937_64 rng_;
};

TEST(BigIntegerDifferential, DivisionOfExtremeWordsAgreesWithOpenSsl) {
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    ExtremeWords extreme(0x44697669646521ull);
    for (int i = 0; i < 20000; ++i) {
        Bn a = extreme.value(2 + extreme.next() % 6), d = extreme.value(2 + extreme.next() % 3);
        if (BN_is_zero(d.get())) continue;
        Bn q = newBn(), r = newBn();
        BN_div(q.get(), r.get(), a.get(), d.get(), ctx.get());
        Ptr remainder;
        const Ptr quotient = fromBn(a.get())->divide(fromBn(d.get()), remainder);
        const std::string context = "a=" + hexOf(a.get()) + " d=" + hexOf(d.get());
        ASSERT_EQ(bytesOf(quotient), bytesOf(q.get())) << context;
        ASSERT_EQ(bytesOf(remainder), bytesOf(r.get())) << context;
    }
}

TEST(BigIntegerDifferential, PowersOfExtremeWordsAgreeWithOpenSsl) {
    // Odd moduli of 16 and 32 words (the sizes with their own compiled
    // Montgomery code) and of other sizes, with bases and exponents of extreme
    // words: the column sums of the Montgomery product and square then carry
    // as far as they ever can.
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    ExtremeWords extreme(0x506f776572730aull);
    const size_t modulusWords[] = {1, 2, 5, 16, 17, 32, 33};
    for (int i = 0; i < 700; ++i) {
        Bn m = extreme.value(modulusWords[static_cast<size_t>(i) % std::size(modulusWords)]);
        BN_set_bit(m.get(), 0);
        if (BN_is_one(m.get())) continue;
        Bn base = extreme.value(1 + extreme.next() % 33), e = extreme.value(1 + extreme.next() % 4), r = newBn();
        if (i % 5 == 0) BN_sub(base.get(), m.get(), BN_value_one());  // -1 modulo m
        BN_nnmod(base.get(), base.get(), m.get(), ctx.get());
        if (BN_is_zero(e.get())) BN_one(e.get());
        ASSERT_TRUE(BN_mod_exp(r.get(), base.get(), e.get(), m.get(), ctx.get()));
        ASSERT_EQ(bytesOf(fromBn(base.get())->exp(fromBn(e.get()), fromBn(m.get()))), bytesOf(r.get()))
            << "b=" << hexOf(base.get()) << " e=" << hexOf(e.get()) << " m=" << hexOf(m.get());
    }
}

TEST(BigIntegerDifferential, KeyAgreementSizedPowersAgreeWithOpenSsl) {
    // The 2048-bit group prime, a 2048-bit base and 256-bit secret exponents,
    // as the session's key agreement uses them.
    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    Bn p(BN_get_rfc3526_prime_2048(nullptr));
    const Ptr prime = fromBn(p.get());
    Operands ops(2048);
    for (int i = 0; i < 40; ++i) {
        Bn g = ops.magnitude(2048), x = ops.magnitude(256), r = newBn();
        BN_set_bit(x.get(), 255);
        BN_mod_exp(r.get(), g.get(), x.get(), p.get(), ctx.get());
        ASSERT_EQ(bytesOf(fromBn(g.get())->exp(fromBn(x.get()), prime)), bytesOf(r.get()))
            << "g=" << hexOf(g.get()) << " x=" << hexOf(x.get());
    }
}

}  // namespace
