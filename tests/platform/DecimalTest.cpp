/*
 * Pins the decimal arithmetic that money sums rely on: parsing, the four operations, rounding to a
 * scale, comparison and conversion. Most checks go from text to Decimal and back to text, so a
 * wrong digit shows directly and no binary floating point comes in between. Results keep at most
 * 38 significant digits. Bad text, division by zero and values too large for the exponent range
 * become NaN, which later operations carry along, while values too small become zero.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

namespace {

using platform::Decimal;
using R = Decimal::Rounding;

// Unreadable text does not fail here; it yields NaN, which some tables use on purpose.
Decimal d(const char* text) { return Decimal::fromString(text); }

TEST(Decimal, ParsesTextWithAPointAndWritesPlainDigits) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Output is normalized: no exponent, no trailing zeros after the point, no plus sign and no
    // negative zero. Blanks around the number are accepted but not inside it, and the point is the
    // one decimal separator, so "1,5" is NaN and not 1.5.
    const Case cases[] = {
        {"0.29", "0.29"},
        {"29", "29"},
        {"1234.50", "1234.5"},
        {"  -0012.3400 ", "-12.34"},
        {"+7", "7"},
        {".5", "0.5"},
        {"5.", "5"},
        {"-0", "0"},
        {"0.000", "0"},
        {"1e3", "1000"},
        {"1.5E-3", "0.0015"},
        {"100000", "100000"},
        {"0.0001", "0.0001"},
        {"12345678901234567890123456789012345678", "12345678901234567890123456789012345678"},
        // A 39th digit is rounded half away from zero.
        {"123456789012345678901234567890123456785", "123456789012345678901234567890123456790"},
        {"0.00000000000000000000000000000000000001", "0.00000000000000000000000000000000000001"},
        {"", "NaN"},
        {"   ", "NaN"},
        {"abc", "NaN"},
        {"1,5", "NaN"},
        {"12abc", "NaN"},
        {"1e", "NaN"},
        {"-", "NaN"},
        {".", "NaN"},
        {"1 234", "NaN"},
        {"1e999", "NaN"},
    };
    for (const Case& c : cases) EXPECT_EQ(d(c.in).toString(), c.out) << "input \"" << c.in << "\"";
    // Too small is treated differently from too large: 1e-999 becomes zero, while 1e999 above is
    // NaN.
    EXPECT_TRUE(d("1e-999").isZero());
}

TEST(Decimal, ArithmeticIsExact) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    // 0.29 times 100 must be 29; in doubles it is 28.999999999999996, which truncates to 28.
    // Inexact quotients are rounded at the 38th digit, so 2/3 ends in 7. The square of 38 nines
    // needs 76 digits and keeps the first 38, with zeros filling the rest.
    const Case cases[] = {
        {"0.29", '*', "100", "29"},
        {"0.1", '+', "0.2", "0.3"},
        {"0.3", '-', "0.1", "0.2"},
        {"1234.5", '-', "1234.5", "0"},
        {"-5.25", '+', "2.25", "-3"},
        {"2.5", '-', "7", "-4.5"},
        {"19.99", '*', "3", "59.97"},
        {"-1.5", '*', "-1.5", "2.25"},
        {"1", '/', "4", "0.25"},
        {"100", '/', "8", "12.5"},
        {"-7", '/', "2", "-3.5"},
        {"1", '/', "3", "0.33333333333333333333333333333333333333"},
        {"2", '/', "3", "0.66666666666666666666666666666666666667"},
        {"99999999999999999999999999999999999999", '+', "1", "100000000000000000000000000000000000000"},
        {"99999999999999999999999999999999999999", '*', "99999999999999999999999999999999999999",
         "9999999999999999999999999999999999999800000000000000000000000000000000000000"},
        {"1", '/', "0", "NaN"},
        {"nope", '+', "1", "NaN"},
        {"1e127", '*', "1e127", "NaN"},
    };
    for (const Case& c : cases) {
        const Decimal a = d(c.a), b = d(c.b);
        Decimal r;
        // Division is the default branch, so a new operator in the table needs its own case or it
        // would be divided.
        switch (c.op) {
        case '+': r = a + b; break;
        case '-': r = a - b; break;
        case '*': r = a * b; break;
        default: r = a / b; break;
        }
        EXPECT_EQ(r.toString(), c.result) << c.a << ' ' << c.op << ' ' << c.b;
    }
    // Far apart exponents: the small addend is below the 38th digit and is rounded away.
    EXPECT_EQ((d("1e100") + d("1e-20")).toString(), "1" + std::string(100, '0'));
    // Digits from place 20 to place 57 make exactly 38, so this sum still fits and the last 1
    // survives.
    EXPECT_EQ((d("1e-20") + d("1e-57")).toString(), "0.00000000000000000001" + std::string(36, '0') + "1");
}

TEST(Decimal, RoundsToAScaleInEachMode) {
    struct Case {
        const char* value;
        int scale;
        R mode;
        std::string result;
    };
    // Down and Up go towards minus and plus infinity, not towards and away from zero: -1.231 goes
    // Down to -1.24 and -1.239 goes Up to -1.23. Plain takes halves away from zero, Bankers to the
    // even digit. A negative scale rounds left of the point: 1250 at -2 is 12.5 hundreds, so Plain
    // gives 1300 and Bankers 1200. At scale -161, 5e160 is exactly half a unit and becomes 1e161.
    const Case cases[] = {
        {"1.239", 2, R::Down, "1.23"},
        {"-1.231", 2, R::Down, "-1.24"},
        {"1.2", 2, R::Down, "1.2"},
        {"0.299999", 2, R::Down, "0.29"},
        {"1.235", 2, R::Plain, "1.24"},
        {"1.2349", 2, R::Plain, "1.23"},
        {"-1.235", 2, R::Plain, "-1.24"},
        {"0.125", 2, R::Plain, "0.13"},
        {"9.995", 2, R::Plain, "10"},
        {"1.231", 2, R::Up, "1.24"},
        {"-1.239", 2, R::Up, "-1.23"},
        {"5", 2, R::Up, "5"},
        {"1.225", 2, R::Bankers, "1.22"},
        {"1.235", 2, R::Bankers, "1.24"},
        {"1.2251", 2, R::Bankers, "1.23"},
        {"-0.125", 2, R::Bankers, "-0.12"},
        {"2.5", 0, R::Bankers, "2"},
        {"3.5", 0, R::Bankers, "4"},
        {"1250", -2, R::Plain, "1300"},
        {"1250", -2, R::Bankers, "1200"},
        {"0.004", 2, R::Plain, "0"},
        {"0.004", 2, R::Up, "0.01"},
        {"-0.004", 2, R::Down, "-0.01"},
        // Scales far outside the number's range.
        {"5", -2147483647 - 1, R::Plain, "0"},
        {"5", -1000000000, R::Down, "0"},
        {"5", -1000000000, R::Up, "NaN"},  // 10^1000000000 is out of range
        {"-5", -1000000000, R::Down, "NaN"},
        {"5e160", -162, R::Plain, "0"},
        {"5e160", -161, R::Plain, "1" + std::string(161, '0')},
        {"1.5", 2147483647, R::Down, "1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d(c.value).rounded(c.scale, c.mode).toString(), c.result)
            << c.value << " to " << c.scale << " mode " << static_cast<int>(c.mode);
    // Rounding keeps NaN as NaN.
    EXPECT_TRUE(Decimal::notANumber().rounded(2, R::Plain).isNaN());
}

TEST(Decimal, FixedTextAndDivisionToAScaleKeepEveryCent) {
    // Fixed text pads with the zeros that toString drops, and rounds halves away from zero, so
    // -0.005 becomes -0.01.
    EXPECT_EQ(d("1234.5").toFixedString(2), "1234.50");
    EXPECT_EQ(d("0").toFixedString(2), "0.00");
    EXPECT_EQ(d("-0.005").toFixedString(2), "-0.01");
    EXPECT_EQ(d("29").toFixedString(0), "29");
    EXPECT_EQ(d("0.29").toFixedString(3), "0.290");
    // 100 kr split three ways: two shares of 33.33 and the remainder 33.34.
    const Decimal total = d("100");
    // Rounding Down keeps the shares from adding up to more than the total. The last share is
    // found by subtraction, 100 - 66.66, so no cent is lost or made.
    const Decimal share = (total / Decimal::fromInteger(3)).rounded(2, R::Down);
    EXPECT_EQ(share.toString(), "33.33");
    EXPECT_EQ((total - share * Decimal::fromInteger(2)).toString(), "33.34");
    // Øre to kroner and back.
    EXPECT_EQ((Decimal::fromInteger(12345) / Decimal::fromInteger(100)).toString(), "123.45");
    EXPECT_EQ((d("123.45") * Decimal::fromInteger(100)).truncatedInt64(), 12345);
}

TEST(Decimal, ComparesNumericallyWithNaNBelowEverything) {
    // Equality goes by value, not by written digits.
    EXPECT_EQ(d("1.50").compare(d("1.5")), 0);
    EXPECT_EQ(d("1.5"), d("1.50"));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_LT(d("0.01"), d("0.1"));
    EXPECT_GT(d("1000"), d("999.999"));
    EXPECT_GT(d("1e10"), d("99999999"));
    EXPECT_EQ(d("0"), d("-0.00"));
    EXPECT_LT(Decimal::notANumber(), d("-1e100"));
    // Unlike a floating-point NaN, this one equals itself and has a fixed place below the numbers,
    // which gives sorting a consistent order.
    EXPECT_EQ(Decimal::notANumber().compare(Decimal::notANumber()), 0);
}

TEST(Decimal, ConvertsFromIntegersDoublesAndToIntegers) {
    // The magnitude of INT64_MIN does not fit int64_t, so negating it before conversion would
    // overflow.
    EXPECT_EQ(Decimal::fromInteger(INT64_MIN).toString(), "-9223372036854775808");
    EXPECT_EQ(Decimal::fromUnsigned(UINT64_MAX).toString(), "18446744073709551615");
    // Mantissa and power of ten: -12345 times 10^-2.
    EXPECT_EQ(Decimal::fromParts(-12345, -2).toString(), "-123.45");
    // The short decimal form is expected, not the exact binary value, which starts
    // 0.1000000000000000055.
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(12.5).toString(), "12.5");
    EXPECT_EQ(Decimal::fromDouble(1e21).toString(), "1000000000000000000000");
    EXPECT_TRUE(Decimal::fromDouble(1.0 / 0.0).isNaN());
    EXPECT_DOUBLE_EQ(d("1234.56").toDouble(), 1234.56);
    // Truncation goes towards zero, whereas rounding Down to scale 0 would give -10.
    EXPECT_EQ(d("-9.99").truncatedInt64(), -9);
    // Values beyond the int64_t range are clamped to its nearest end.
    EXPECT_EQ(d("1e30").truncatedInt64(), INT64_MAX);
    EXPECT_EQ(d("-1e30").truncatedInt64(), INT64_MIN);
    EXPECT_EQ(d("0.999").truncatedInt64(), 0);
    EXPECT_EQ(d("5e3").multipliedByPowerOf10(-5).toString(), "0.05");
    EXPECT_TRUE(d("5").multipliedByPowerOf10(2147483647).isNaN());  // out of range, no overflow
    // Written as a subtraction because the literal 2147483648 does not fit int.
    EXPECT_TRUE(d("5").multipliedByPowerOf10(-2147483647 - 1).isZero());
}

}  // namespace
