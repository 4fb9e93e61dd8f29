/*
 * Pins BigInteger to fixed values: text and byte forms, hash, machine integers, signed arithmetic,
 * primality, random numbers, archives and the exceptions for bad arguments. Most operands are
 * built from decimal text by num and most results go back to text through dec, so a failure prints
 * readable numbers. Several expectations rest on the number being a sign beside a magnitude of
 * 16-bit digits, lowest first, and not a two's complement value. The random test replaces the
 * shared random source and has to put it back; the archive test runs against an in-memory coder
 * whose contents it can read and damage.
 */
#include "foundation/BigInteger.h"
#include "foundation/Exceptions.h"
#include "platform/SecureRandom.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using kesto::BigInteger;
using Ptr = BigInteger::Ptr;

// Throws on text that does not parse, so a mistyped operand fails with its own text instead of a
// null dereference later. Cases that expect nil therefore call bigintWithString directly.
Ptr num(const std::string& text, int radix = 10) {
    Ptr p = BigInteger::bigintWithString(text, radix);
    if (!p) throw std::runtime_error("test value does not parse: " + text);
    return p;
}

// Turns a null result into "nil", which no decimal text can equal, so a single string comparison
// checks both the value and whether there is one.
std::string dec(const Ptr& p) { return p ? p->toRadix(10) : "nil"; }

// An in-memory archive; `keyed` false stands for a coder that is not keyed.
class MemoryCoder : public kesto::Coder {
public:
    explicit MemoryCoder(bool keyed = true) : keyed_(keyed) {}
    bool allowsKeyedCoding() const override { return keyed_; }
    void encodeBool(bool v, const std::string& key) override { flags[key] = v; }
    void encodeInteger(int64_t v, const std::string& key) override { integers[key] = v; }
    void encodeBytes(const std::vector<uint8_t>& v, const std::string& key) override { bytes[key] = v; }
    // A missing key reads as false, 0 or nil. The count comes first because operator[] on a map
    // would insert an entry for the key it was asked about.
    bool decodeBool(const std::string& key) override { return flags.count(key) && flags[key]; }
    int64_t decodeInteger(const std::string& key) override { return integers.count(key) ? integers[key] : 0; }
    std::optional<std::vector<uint8_t>> decodeBytes(const std::string& key) override {
        if (!bytes.count(key)) return std::nullopt;
        return bytes[key];
    }

    // Public so that a test can check exactly what was encoded, or plant values that
    // encodeWithCoder would not write.
    std::map<std::string, bool> flags;
    std::map<std::string, int64_t> integers;
    std::map<std::string, std::vector<uint8_t>> bytes;

private:
    bool keyed_;
};

// Clears the source on every way out of a test, the early return of a failed ASSERT included.
// Otherwise the failing source set at the end of the random test would still be in place for later
// tests.
struct RestoreRandom {
    ~RestoreRandom() { platform::SecureRandom::setSource(nullptr); }
};

TEST(BigInteger, ParsesTextInEveryRadixAndAnswersNilForMalformedText) {
    struct Case {
        std::string text;
        int radix;
        std::string decimal;  // "nil" when the text is not a number
    };
    // A digit has to be below the radix: "Z" is worth 35, so it parses in radix 36 and not in 35.
    // "Zz" is 35 * 36 + 35 = 1295. One leading minus is the only sign accepted. The last text is
    // built with its length because the plain constructor would stop at the zero byte and leave a
    // valid "1".
    const Case cases[] = {
        {"ff", 16, "255"},
        {"FF", 16, "255"},
        {"-0", 10, "0"},
        {"0000001", 10, "1"},
        {"-12345678901234567890123", 10, "-12345678901234567890123"},
        {"z", 36, "35"},
        {"Zz", 36, "1295"},
        {"1010", 2, "10"},
        {"-777", 8, "-511"},
        {"10000", 16, "65536"},
        {"12a", 10, "nil"},
        {"", 10, "nil"},
        {"-", 10, "nil"},
        {"--1", 10, "nil"},
        {"+1", 10, "nil"},
        {" 1", 10, "nil"},
        {"1-", 10, "nil"},
        {"2", 2, "nil"},
        {"Z", 35, "nil"},
        {"g", 16, "nil"},
        {"1.5", 10, "nil"},
        {"\xC3\xA9", 36, "nil"},
        {std::string("1\0" "2", 3), 10, "nil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\" radix " + std::to_string(c.radix));
        const Ptr p = BigInteger::bigintWithString(c.text, c.radix);
        EXPECT_EQ(dec(p), c.decimal);
    }
    // "-0" is zero with no sign.
    EXPECT_EQ(num("-0")->sign(), 0);
    // Equality has to see the parsed "-0" and a zero made from an integer as the same value.
    EXPECT_TRUE(num("-0")->isEqualToBigInteger(BigInteger::bigintWithInt32(0)));
}

TEST(BigInteger, WritesTextFormsDescriptionAndBytes) {
    struct Case {
        std::string value;
        int radix;
        std::string text;
        std::string description;
    };
    // toRadix writes upper-case digits without leading zeros, while description writes whole bytes
    // in hex, highest first, with "- " in front of a negative value. 74565 is 0x12345, five hex
    // digits, so its description fills the first byte: "01 23 45".
    const Case cases[] = {
        {"255", 16, "FF", "FF"},
        {"-10", 10, "-10", "- 0A"},
        {"0", 10, "0", "00"},
        {"0", 2, "0", "00"},
        {"256", 16, "100", "01 00"},
        {"74565", 16, "12345", "01 23 45"},
        {"35", 36, "Z", "23"},
        {"36", 36, "10", "24"},
        {"65535", 2, "1111111111111111", "FF FF"},
        {"-65536", 16, "-10000", "- 01 00 00"},
        {"10000", 10, "10000", "27 10"},
        {"100000000", 10, "100000000", "05 F5 E1 00"},
        {"-4294967296", 7, "-211301422354", "- 01 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Ptr p = num(c.value);
        EXPECT_EQ(p->toRadix(c.radix), c.text);
        EXPECT_EQ(p->description(), c.description);
        // Reading the text back in the same radix has to restore the value, sign included.
        EXPECT_EQ(dec(BigInteger::bigintWithString(c.text, c.radix)), c.value);
    }

    // getBytes: min(n, 2 * digits) bytes, least significant first, zero-filled after.
    struct BytesCase {
        std::string value;
        int64_t n;
        std::vector<uint8_t> expected;
    };
    // The sign is not written: -74565 gives the bytes of its magnitude 0x12345, lowest first.
    const BytesCase bytesCases[] = {
        {"256", 3, {0x00, 0x01, 0x00}},
        {"256", 1, {0x00}},
        {"255", 4, {0xFF, 0x00, 0x00, 0x00}},
        {"-74565", 4, {0x45, 0x23, 0x01, 0x00}},
        {"0", 2, {0x00, 0x00}},
        {"1", 0, {}},
    };
    for (const BytesCase& c : bytesCases) {
        SCOPED_TRACE(c.value);
        // One byte more than asked for, all set to 0xAA. The last one shows a write past n, and a
        // byte left unwritten inside n shows up too, as no expected byte is 0xAA. It also keeps
        // data() non-null when n is 0.
        std::vector<uint8_t> buffer(static_cast<size_t>(c.n) + 1, 0xAA);
        num(c.value)->getBytes(buffer.data(), c.n);
        EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.begin() + c.n), c.expected);
        EXPECT_EQ(buffer.back(), 0xAA) << "wrote past the asked length";
    }
}

TEST(BigInteger, HashFollowsTheDigitRotationRule) {
    // h = digit + (h rotated right by one), from the lowest digit; complement when negative.
    const std::pair<std::string, uint32_t> cases[] = {
        {"0", 0u},
        {"1", 1u},
        {"65536", 1u},                          // digits 0, 1
        {"65538", 2u},                          // digits 2, 1: 1 + (2 ror 1)
        {"65537", 0x80000001u},                 // digits 1, 1: 1 + (1 ror 1)
        {"-1", 0xFFFFFFFEu},
        {"-65537", ~0x80000001u},
    };
    for (const auto& [value, hash] : cases) EXPECT_EQ(num(value)->hash(), hash) << value;
    // Two separate objects of equal value must hash alike, since equality goes by value and not by
    // identity.
    EXPECT_EQ(num("123456789012345678901234567890")->hash(), num("123456789012345678901234567890")->hash());
}

TEST(BigInteger, ConvertsToMachineIntegersWithinRange) {
    EXPECT_EQ(num("2147483647")->intValue(), 2147483647);
    // The negative range reaches one further than the positive: a magnitude of 2^31 fits only with
    // a minus sign. The same holds for 2^63 in longValue.
    EXPECT_EQ(num("-2147483648")->intValue(), INT32_MIN);
    EXPECT_EQ(num("-5")->intValue(), -5);
    EXPECT_EQ(num("0")->intValue(), 0);
    EXPECT_EQ(num("9223372036854775807")->longValue(), INT64_MAX);
    EXPECT_EQ(num("-9223372036854775808")->longValue(), INT64_MIN);
    EXPECT_EQ(num("-4294967296")->longValue(), -4294967296LL);
    // The magnitude 2147483648 does not fit a signed 32-bit integer, so this fails if the value is
    // simply negated in that type.
    EXPECT_EQ(BigInteger::bigintWithInt32(INT32_MIN)->toRadix(10), "-2147483648");
    EXPECT_EQ(BigInteger::bigintWithUnsignedInt32(UINT32_MAX)->toRadix(16), "FFFFFFFF");

    // The first two lie one past either end. The low 32 bits of 4294967296 are all zero, so a
    // conversion that only cut the value down would answer 0. 2^64 plays the same part for
    // longValue below.
    for (const char* tooLarge : {"2147483648", "-2147483649", "4294967296"}) {
        // Written out by hand because EXPECT_THROW checks the type alone and the message matters
        // here too.
        try {
            num(tooLarge)->intValue();
            ADD_FAILURE() << tooLarge << " did not raise";
        } catch (const kesto::NSGenericException& e) {
            EXPECT_STREQ(e.what(), "Invalid arithmetic operation");
        }
    }
    for (const char* tooLarge : {"9223372036854775808", "-9223372036854775809", "18446744073709551616"}) {
        EXPECT_THROW(num(tooLarge)->longValue(), kesto::NSGenericException) << tooLarge;
    }
}

TEST(BigInteger, ArithmeticEdgeCases) {
    // Powers and modular powers.
    EXPECT_EQ(dec(num("4")->exp(num("13"), num("497"))), "445");
    // A modular power is lifted into the range from 0 to the modulus: (-2)^3 = -8, and -8 + 10 =
    // 2.
    EXPECT_EQ(dec(num("-2")->exp(num("3"), num("5"))), "2");
    EXPECT_EQ(dec(num("-2")->exp(num("2"), num("5"))), "4");
    EXPECT_EQ(dec(num("-3")->exp(num("3"), num("8"))), "5");  // even modulus: -27 lifted
    // The zeroth power is 1 for base 0 as well. The loop takes an odd modulus, 497, and an even
    // one, 1024.
    for (const char* base : {"0", "7", "-7", "123456789012345678901234567890"}) {
        EXPECT_EQ(dec(num(base)->exp(num("0"), num("497"))), "1") << base;
        EXPECT_EQ(dec(num(base)->exp(num("0"), num("1024"))), "1") << base;
        EXPECT_EQ(dec(num(base)->exp(0)), "1") << base;
        // Modulo 1 every value is 0, the zeroth power included.
        EXPECT_EQ(dec(num(base)->exp(num("0"), num("1"))), "0") << base;
        EXPECT_EQ(dec(num(base)->exp(num("5"), num("1"))), "0") << base;
    }
    EXPECT_EQ(dec(num("-3")->exp(5)), "-243");
    EXPECT_EQ(dec(num("2")->exp(100)), "1267650600228229401496703205376");
    // The product is -70, and -70 + 72 = 2. The remainder of divide would keep the sign and give
    // -4.
    EXPECT_EQ(dec(num("10")->multiply(num("-7"), num("6"))), "2");

    // Truncating division: the remainder has the dividend's sign.
    struct Div {
        const char *a, *d, *q, *r;
    };
    // Quotients are cut toward zero: -7 / 2 is -3 with -1 left, as -3 * 2 - 1 = -7, where rounding
    // down would give -4 and 1. In the last row 2^128 is divided by 2^64 + 1; since (2^64 +
    // 1)(2^64 - 1) = 2^128 - 1, the quotient is 2^64 - 1 and 1 remains.
    const Div divs[] = {
        {"-7", "2", "-3", "-1"}, {"7", "-2", "-3", "1"},   {"-7", "-2", "3", "-1"},
        {"0", "5", "0", "0"},    {"-8", "2", "-4", "0"},   {"-9", "4", "-2", "-1"},
        {"-5", "-1", "5", "0"},  {"5", "-1", "-5", "0"},   {"3", "7", "0", "3"},
        {"-3", "7", "0", "-3"},  {"-65536", "-65536", "1", "0"},
        {"340282366920938463463374607431768211456", "18446744073709551617", "18446744073709551615", "1"},
    };
    for (const Div& c : divs) {
        Ptr r;
        const Ptr q = num(c.a)->divide(num(c.d), r);
        EXPECT_EQ(dec(q), c.q) << c.a << " / " << c.d;
        EXPECT_EQ(dec(r), c.r) << c.a << " % " << c.d;
        // The form without a remainder has to give the same quotient.
        EXPECT_EQ(dec(num(c.a)->divide(num(c.d))), c.q);
    }

    // Sign rules of the other operations.
    const Ptr zero = num("0");
    // There is no negative zero: whatever the signs of the operands, a zero result has sign 0. The
    // checks of sign() are needed because the text "0" might not show a leftover sign.
    EXPECT_TRUE(zero->negate()->isEqualToBigInteger(zero));
    EXPECT_EQ(zero->negate()->sign(), 0);
    EXPECT_EQ(num("5")->sub(num("5"))->sign(), 0);
    EXPECT_EQ(num("-5")->add(num("5"))->sign(), 0);
    EXPECT_EQ(dec(num("-5")->multiply(num("0"))), "0");
    EXPECT_EQ(num("-5")->multiply(num("0"))->sign(), 0);
    EXPECT_EQ(dec(num("-3")->multiply(num("-65536"))), "196608");
    // Shifts move the magnitude and keep the sign: 7 >> 1 is 3, so the answer is -3. An arithmetic
    // shift of a two's complement number would give -4.
    EXPECT_EQ(dec(num("-7")->shiftRight(1)), "-3");
    EXPECT_EQ(dec(num("-7")->shiftLeft(17)), "-917504");
    // The magnitude becomes 0 here, and the sign has to go with it.
    EXPECT_EQ(num("-1")->shiftRight(1)->sign(), 0);
    // Bitwise operations work on magnitudes: 1100 and 1010 give 1000, or 8. The result is positive
    // although the receiver is negative.
    EXPECT_EQ(dec(num("-12")->bitwiseAnd(num("10"))), "8");
    EXPECT_EQ(dec(num("-12")->bitwiseOr(num("3"))), "-15");     // equal lengths: the receiver's sign
    EXPECT_EQ(dec(num("3")->bitwiseXor(num("-65536"))), "-65539");  // the longer operand's sign
    EXPECT_EQ(num("-5")->bitwiseXor(num("5"))->sign(), 0);
    // The complement is taken within the width: 255 - 5 = 250.
    EXPECT_EQ(dec(num("5")->bitwiseNotUsingWidth(8)), "250");
    // 5 needs three bits, so width 1 becomes 3 and the result is 7 - 5 = 2; the receiver's sign is
    // not carried over.
    EXPECT_EQ(dec(num("-5")->bitwiseNotUsingWidth(1)), "2");  // width grows to the bit length
    EXPECT_EQ(dec(num("0")->bitwiseNotUsingWidth(17)), "131071");
    EXPECT_EQ(num("0")->bitCount(), 0);
    // 65536 is 2^16, whose highest bit is the seventeenth. Zero has no bits at all.
    EXPECT_EQ(num("-65536")->bitCount(), 17);
    EXPECT_TRUE(num("0")->isEven());
    EXPECT_TRUE(num("-3")->isOdd());
    EXPECT_EQ(num("-3")->compare(num("2")), -1);
    // Between two negative numbers the order of the magnitudes is reversed.
    EXPECT_EQ(num("-3")->compare(num("-4")), 1);
    EXPECT_EQ(num("4")->compare(num("4")), 0);
    // A nil operand is merely unequal here, whereas compare raises on it.
    EXPECT_FALSE(num("4")->isEqualToBigInteger(nullptr));

    // isEqual takes any object: only a BigInteger of the same value is equal.
    struct Polymorphic {
        virtual ~Polymorphic() = default;
    };
    // The answers are worked out while the table is built; the loop below only compares them. The
    // arguments point to quite different types, with and without virtual functions, and none but a
    // BigInteger may match.
    const struct {
        const char* name;
        bool equal;
        bool answer;
    } equalities[] = {
        {"same value", true, num("4")->isEqual(num("4"))},
        {"other value", false, num("4")->isEqual(num("-4"))},
        {"as a mutable pointer", true, num("4")->isEqual(std::const_pointer_cast<BigInteger>(num("4")))},
        {"nil", false, num("4")->isEqual(Ptr())},
        {"a text", false, num("4")->isEqual(std::make_shared<std::string>("4"))},
        {"an int", false, num("4")->isEqual(std::make_shared<int>(4))},
        {"another class", false, num("4")->isEqual(std::make_shared<Polymorphic>())},
    };
    for (const auto& e : equalities) EXPECT_EQ(e.answer, e.equal) << e.name;

    // abs and copy answer the receiver itself where the value does not change.
    const Ptr five = num("5");
    // Identity is compared on purpose: a non-negative receiver is handed back as it is.
    // bigintWithBigInteger below has to make a new object instead.
    EXPECT_EQ(five->abs().get(), five.get());
    EXPECT_EQ(five->copyWithZone().get(), five.get());
    EXPECT_EQ(dec(num("-5")->abs()), "5");
    const Ptr copy = BigInteger::bigintWithBigInteger(five);
    EXPECT_NE(copy.get(), five.get());
    EXPECT_TRUE(copy->isEqualToBigInteger(five));

    // gcd and inverse.
    EXPECT_EQ(dec(num("462")->greatestCommonDivisor(num("1071"))), "21");
    EXPECT_EQ(dec(num("3")->inverseModulo(num("7"))), "5");
    // -3 is 4 modulo 7, and 4 * 2 = 8 leaves 1, so inverses too are answered as non-negative
    // values.
    EXPECT_EQ(dec(num("-3")->inverseModulo(num("7"))), "2");
    EXPECT_EQ(dec(num("-1")->inverseModulo(num("5"))), "4");  // Euclid ends on -1 here
    EXPECT_EQ(dec(num("-1")->inverseModulo(num("2"))), "1");
    // Modulo 1 all values are 0, so 0 is a valid inverse and not a failure.
    EXPECT_EQ(dec(num("12")->inverseModulo(num("1"))), "0");
    // 6 and 9 share the factor 3, so there is no inverse. That is answered with null; only a
    // modulus of zero or below raises.
    EXPECT_EQ(num("6")->inverseModulo(num("9")), nullptr);
    EXPECT_EQ(num("0")->inverseModulo(num("9")), nullptr);

    // The search goes by magnitude and keeps the sign: from 8 it passes 9 and 10 and stops at 11.
    // From 0 it answers 3, not 2, although 2 counts as prime. A start that is prime already is its
    // own answer.
    EXPECT_EQ(dec(num("-8")->nextProbablePrime()), "-11");
    EXPECT_EQ(dec(num("0")->nextProbablePrime()), "3");
    EXPECT_EQ(dec(num("1619")->nextProbablePrime()), "1619");
    EXPECT_EQ(dec(num("65520")->nextProbablePrime()), "65521");
}

TEST(BigInteger, KaratsubaProductsMatchSchoolbookProducts) {
    // Two 151-digit values multiply through Karatsuba; the same product is
    // rebuilt from pieces below the threshold, which multiply by schoolbook.
    platform::SeededRandomSource random(7);
    // Makes a random value of exactly the given number of 16-bit digits. Setting the highest bit
    // keeps the top digit from being zero, which would make the operand shorter than the case
    // intends.
    auto value = [&](int digits) {
        std::vector<uint8_t> bytes(static_cast<size_t>(digits) * 2);
        random.fill(bytes.data(), bytes.size());
        bytes.back() |= 0x80;
        std::string hex;
        // The last byte is the most significant, and hex text starts with that one, so the bytes
        // are read backwards.
        for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
            static const char h[] = "0123456789ABCDEF";
            hex += h[*it >> 4];
            hex += h[*it & 15];
        }
        return num(hex, 16);
    };
    // Besides equal lengths, the pairs have the longer operand once on the right and once on the
    // left.
    for (const auto& [la, lb] : {std::pair{151, 151}, {160, 300}, {400, 152}}) {
        const Ptr a = value(la), b = value(lb);
        const Ptr product = a->multiply(b);
        // Pieces of 100 digits each: every partial product is below the threshold.
        constexpr int cut = 16 * 100;
        // Cuts out the k-th block of 100 digits: shift the lower blocks away, then subtract
        // everything above the block. In decimal with blocks of two digits, block 1 of 123456 is
        // 1234 - 1200 = 34.
        auto piece = [](const Ptr& v, int k) {
            return v->shiftRight(k * cut)->sub(v->shiftRight((k + 1) * cut)->shiftLeft(cut));
        };
        Ptr rebuilt = num("0");
        // Block i times block j weighs 2^(cut * (i + j)), hence the shift. A length of 151 gives
        // two blocks, the second holding 51 digits.
        for (int i = 0; i * 100 < la; ++i)
            for (int j = 0; j * 100 < lb; ++j)
                rebuilt = rebuilt->add(piece(a, i)->multiply(piece(b, j))->shiftLeft((i + j) * cut));
        EXPECT_TRUE(product->isEqualToBigInteger(rebuilt)) << la << " x " << lb << " digits";
        // Negating one factor has to give the same value as negating the product.
        EXPECT_TRUE(product->negate()->isEqualToBigInteger(a->negate()->multiply(b)));
    }
}

TEST(BigInteger, ProbablePrimes) {
    struct Case {
        std::string value;
        bool prime;
    };
    // Many of the composites are chosen to deceive weaker tests. 561 = 3 * 11 * 17 and the other
    // Carmichael numbers pass Fermat's test for every base that shares no factor with them; 2047 =
    // 23 * 89 passes the strong test to base 2, and 3215031751 passes it to bases 2, 3, 5 and 7.
    const Case cases[] = {
        {"0", false}, {"1", false}, {"4", false}, {"561", false}, {"1105", false}, {"1729", false},
        {"2465", false}, {"2821", false}, {"6601", false}, {"8911", false}, {"41041", false},
        {"825265", false}, {"321197185", false}, {"5394826801", false}, {"232250619601", false},
        {"9746347772161", false}, {"2047", false}, {"3277", false}, {"4033", false},
        {"3215031751", false}, {"65535", false}, {"2621161", false} /* 1619 * 1619 */,
        {"2", true}, {"3", true}, {"1619", true}, {"1621", true}, {"65521", true}, {"65537", true},
        {"2305843009213693951", true} /* 2^61 - 1 */,
        {"170141183460469231731687303715884105727", true} /* 2^127 - 1 */,
        {"170141183460469231731687303715884105729", false} /* 2^127 + 1 */,
        {"-65537", true},  // the test is on the absolute value
        {"18446749897685225107", false},  // a product of two 33-bit primes
        {"105312291668557186697918027513529248857806893649219117400977309697", false},  // (2^127 - 1)(2^89 - 1)
        {"6864797660130609714981900799081393217269435300143305409394463459185543183397656052122559640661454554977296311391480858037121987999716643812574028291115057151", true},  // 2^521 - 1
    };
    for (const Case& c : cases) EXPECT_EQ(num(c.value)->isProbablePrime(), c.prime) << c.value;

    // The 2048-bit group prime of the key agreement (RFC 3526, group 14).
    const Ptr modp = num(
        "FFFFFFFFFFFFFFFFC90FDAA22168C234C4C6628B80DC1CD129024E088A67CC74020BBEA63B139B22514A08798E3404DD"
        "EF9519B3CD3A431B302B0A6DF25F14374FE1356D6D51C245E485B576625E7EC6F44C42E9A637ED6B0BFF5CB6F406B7ED"
        "EE386BFB5A899FA5AE9F24117C4B1FE649286651ECE45B3DC2007CB8A163BF0598DA48361C55D39A69163FA8FD24CF5F"
        "83655D23DCA3AD961C62F356208552BB9ED529077096966D670C354E4ABC9804F1746C08CA18217C32905E462E36CE3B"
        "E39E772C180E86039B2783A2EC07A28FB5C55DF06F4C52C9DE2BCBF6955817183995497CEA956AE515D2261898FA0510"
        "15728E5A8AACAA68FFFFFFFFFFFFFFFF",
        16);
    // Checked first, so that a digit lost from the long constant shows as a wrong length and not
    // just as a failed primality test.
    EXPECT_EQ(modp->bitCount(), 2048);
    EXPECT_TRUE(modp->isProbablePrime());
    // (p - 1) / 2 is prime too; 3p is not.
    EXPECT_TRUE(modp->sub(num("1"))->shiftRight(1)->isProbablePrime());
    EXPECT_FALSE(modp->multiply(num("3"))->isProbablePrime());
    // Both factors are prime and large, so dividing by small primes cannot expose the product.
    const Ptr m61 = num("2305843009213693951"), m89 = num("618970019642690137449562111");
    EXPECT_FALSE(m61->multiply(m89)->isProbablePrime());
}

TEST(BigInteger, RandomNumbersComeFromTheSecureSource) {
    // Stands before the first setSource, so that the source is cleared even if the ASSERT in the
    // loop returns early.
    RestoreRandom restore;
    platform::SecureRandom::setSource(std::make_shared<platform::SeededRandomSource>(99));
    // With true the top bit is set, so a 17-bit number lies from 65536 to 131071. Seventeen bits
    // also leave a single bit in the second digit, which tests the masking.
    for (int i = 0; i < 50; ++i) {
        const Ptr r = BigInteger::bigintWithRandomNumberOfSize(17, true);
        ASSERT_TRUE(r);
        EXPECT_GE(r->compare(num("65536")), 0);
        EXPECT_LT(r->compare(num("131072")), 0);
        EXPECT_EQ(r->bitCount(), 17);
    }
    // The sizes lie on and beside the digit borders at 16 and 32 bits, where a mask is most easily
    // off by one.
    for (int size : {2, 15, 16, 17, 31, 32, 33, 256, 1000}) {
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(BigInteger::bigintWithRandomNumberOfSize(size, true)->bitCount(), size);
            // With false the size is only an upper limit, as the highest bits may come out as
            // zero.
            EXPECT_LE(BigInteger::bigintWithRandomNumberOfSize(size, false)->bitCount(), size);
        }
    }

    // The digits are the source's bytes, two per digit, low byte first, masked to the size.
    platform::SeededRandomSource twin(5);
    // A twin source with the same seed foretells the bytes that the number will be made of.
    std::vector<uint8_t> expected(32);
    twin.fill(expected.data(), expected.size());
    // 32 bytes hold 256 bits. The mask 0x7F clears the one bit too many, and 0x40 sets the highest
    // of the remaining 255.
    expected[31] = static_cast<uint8_t>((expected[31] & 0x7F) | 0x40);  // 255 bits, top bit set
    platform::SecureRandom::setSource(std::make_shared<platform::SeededRandomSource>(5));
    const Ptr drawn = BigInteger::bigintWithRandomNumberOfSize(255, true);
    std::vector<uint8_t> got(32);
    drawn->getBytes(got.data(), 32);
    EXPECT_EQ(got, expected);

    // If the source fails, the answer is null and not a number made from bytes that were never
    // filled.
    platform::SecureRandom::setSource(std::make_shared<platform::FailingRandomSource>());
    EXPECT_EQ(BigInteger::bigintWithRandomNumberOfSize(256, true), nullptr);
}

TEST(BigInteger, ArchivesThroughKeyedCodersOnly) {
    for (const char* value : {"0", "1", "255", "256", "-74565", "-123456789012345678901234567890"}) {
        MemoryCoder coder;
        num(value)->encodeWithCoder(coder);
        EXPECT_EQ(dec(BigInteger::initWithCoder(coder)), value);
    }
    MemoryCoder coder;
    num("-256")->encodeWithCoder(coder);
    // The magnitude 256 takes one 16-bit digit, stored as the bytes 00 01. The length counts
    // bytes, up to the highest that is not zero.
    EXPECT_EQ(coder.integers["length"], 2);  // high zero bytes are not counted
    EXPECT_EQ(coder.bytes["digits"], (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_TRUE(coder.flags["sign"]);
    MemoryCoder zero;
    num("0")->encodeWithCoder(zero);
    EXPECT_EQ(zero.integers["length"], 0);
    // Zero stores no digits entry at all, so decoding has to cope with the missing key.
    EXPECT_FALSE(zero.bytes.count("digits"));

    // A damaged archive: a length beyond its bytes, or a negative length.
    MemoryCoder damaged;
    // The stated length is not relied on: only the two bytes present are read, giving 0x1234 =
    // 4660. No sign was stored, which reads as positive.
    damaged.integers["length"] = 1'000'000'000'000LL;
    damaged.bytes["digits"] = {0x34, 0x12};
    EXPECT_EQ(dec(BigInteger::initWithCoder(damaged)), "4660");
    // A negative length counts as no digits, even though the bytes are still in the archive.
    damaged.integers["length"] = -4;
    EXPECT_EQ(dec(BigInteger::initWithCoder(damaged)), "0");

    MemoryCoder notKeyed(false);
    // Encoding and decoding must each refuse the coder, with the same name and message.
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { num("5")->encodeWithCoder(notKeyed); },
             [&] { BigInteger::initWithCoder(notKeyed); },
         }) {
        try {
            run();
            ADD_FAILURE() << "did not raise";
        } catch (const kesto::NSInvalidArchiveOperationException& e) {
            EXPECT_STREQ(e.what(), "Only keyed archivers are supported");
            EXPECT_EQ(e.name(), "NSInvalidArchiveOperationException");
        }
    }
}

TEST(BigInteger, InvalidArgumentsRaiseTheNamedExceptions) {
    const Ptr five = num("5"), nil;
    // A real buffer, so that the negative count is the only thing wrong in its case.
    uint8_t buffer[4];
    struct Case {
        const char* what;
        std::function<void()> run;
        std::string name;
        std::string message;
    };
    // Null pointers and values out of bounds raise the argument exception, impossible arithmetic
    // the generic one. The last three cases cross the two: a modulus of zero or below in
    // inverseModulo, and width 0, raise the argument exception with the arithmetic message.
    const std::string nullPointer = "Null pointer", bounds = "One or more parameters are out of bounds",
                      invalid = "Invalid arithmetic operation", argument = "NSInvalidArgumentException",
                      generic = "NSGenericException";
    // Each call is wrapped in a lambda so that it runs inside the try block below and not while
    // the table is being built.
    const Case cases[] = {
        {"copy of nil", [&] { BigInteger::bigintWithBigInteger(nil); }, argument, nullPointer},
        {"nil text", [&] { BigInteger::bigintWithString(std::nullopt, 10); }, argument, nullPointer},
        {"nil buffer", [&] { five->getBytes(nullptr, 4); }, argument, nullPointer},
        {"compare nil", [&] { five->compare(nil); }, argument, nullPointer},
        {"add nil", [&] { five->add(nil); }, argument, nullPointer},
        {"sub nil", [&] { five->sub(nil); }, argument, nullPointer},
        {"multiply nil", [&] { five->multiply(nil); }, argument, nullPointer},
        {"multiply modulo nil", [&] { five->multiply(five, nil); }, argument, nullPointer},
        {"divide nil", [&] { five->divide(nil); }, argument, nullPointer},
        {"divide remainder nil", [&] { Ptr r; five->divide(nil, r); }, argument, nullPointer},
        {"exp modulo nil", [&] { five->exp(nil, five); }, argument, nullPointer},
        {"exp nil modulo", [&] { five->exp(five, nil); }, argument, nullPointer},
        {"and nil", [&] { five->bitwiseAnd(nil); }, argument, nullPointer},
        {"or nil", [&] { five->bitwiseOr(nil); }, argument, nullPointer},
        {"xor nil", [&] { five->bitwiseXor(nil); }, argument, nullPointer},
        {"gcd nil", [&] { five->greatestCommonDivisor(nil); }, argument, nullPointer},
        {"inverse nil", [&] { five->inverseModulo(nil); }, argument, nullPointer},
        {"radix 1 parse", [&] { BigInteger::bigintWithString("1", 1); }, argument, bounds},
        {"radix 37 parse", [&] { BigInteger::bigintWithString("1", 37); }, argument, bounds},
        {"radix 1 text", [&] { five->toRadix(1); }, argument, bounds},
        {"radix 37 text", [&] { five->toRadix(37); }, argument, bounds},
        {"random size 1", [&] { BigInteger::bigintWithRandomNumberOfSize(1, true); }, argument, bounds},
        {"random size -3", [&] { BigInteger::bigintWithRandomNumberOfSize(-3, false); }, argument, bounds},
        {"negative byte count", [&] { five->getBytes(buffer, -1); }, argument, bounds},
        {"negative left shift", [&] { five->shiftLeft(-1); }, argument, bounds},
        {"negative right shift", [&] { five->shiftRight(-1); }, argument, bounds},
        {"divide by zero", [&] { five->divide(num("0")); }, generic, invalid},
        {"divide remainder by zero", [&] { Ptr r; five->divide(num("0"), r); }, generic, invalid},
        {"multiply modulo zero", [&] { five->multiply(five, num("0")); }, generic, invalid},
        {"multiply modulo negative", [&] { five->multiply(five, num("-7")); }, generic, invalid},
        {"exp modulo zero", [&] { five->exp(five, num("0")); }, generic, invalid},
        {"exp modulo negative", [&] { five->exp(five, num("-7")); }, generic, invalid},
        {"exp negative exponent", [&] { five->exp(num("-1"), num("7")); }, generic, invalid},
        {"gcd with zero", [&] { five->greatestCommonDivisor(num("0")); }, generic, invalid},
        {"gcd of negative", [&] { num("-5")->greatestCommonDivisor(five); }, generic, invalid},
        {"gcd of zero", [&] { num("0")->greatestCommonDivisor(five); }, generic, invalid},
        {"intValue too large", [&] { num("99999999999")->intValue(); }, generic, invalid},
        {"longValue too large", [&] { num("99999999999999999999")->longValue(); }, generic, invalid},
        {"inverse modulo zero", [&] { five->inverseModulo(num("0")); }, argument, invalid},
        {"inverse modulo negative", [&] { five->inverseModulo(num("-7")); }, argument, invalid},
        {"not with width 0", [&] { five->bitwiseNotUsingWidth(0); }, argument, invalid},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.what << ": did not raise";
        } catch (const kesto::NamedException& e) {
            EXPECT_EQ(e.name(), c.name) << c.what;
            EXPECT_EQ(std::string(e.what()), c.message) << c.what;
        }
    }
    // Callers may catch by the exception's own class.
    EXPECT_THROW(five->divide(num("0")), kesto::NSGenericException);
    // The name is only a string and could be right on the wrong class, so the C++ type is checked
    // separately.
    EXPECT_THROW(five->add(nil), kesto::NSInvalidArgumentException);
}

}  // namespace
