/*
 * Pins down the dynamic value type: how it prints, converts text and numbers, compares, detects
 * null-like forms and behaves as a container. Most tests are tables of inputs and expected
 * answers. Two distinctions run through them: an absent value differs from a stored null, and
 * lenient calls answer absent or zero where strict ones raise. Code that relies on these
 * conversions depends on the exact edge cases listed here.
 */
#include "platform/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

using platform::Decimal;
using platform::Value;

TEST(Value, DescribeRendersEachKindAsPercentAtWould) {
    struct Case {
        Value value;
        const char* text;
    };
    // Doubles use few digits but enough to read back, and switch to an exponent at the extremes:
    // 1e16 and 0.0001 are written out, 1e21 and 1e-05 are not. Decimals lose trailing zeros. Bytes
    // are grouped in fours, and dates are printed in UTC. Text is bare on its own but quoted in a
    // container when it has a space, and each nesting level indents four more spaces.
    const Case cases[] = {
        {Value("plain text"), "plain text"},
        {Value(""), ""},
        {Value(42), "42"},
        {Value(int64_t{-9223372036854775807LL - 1}), "-9223372036854775808"},
        {Value(true), "1"},
        {Value(false), "0"},
        {Value::null(), "<null>"},
        {Value(100.0), "100"},
        {Value(0.1), "0.1"},
        {Value(12.5), "12.5"},
        {Value(-2.25), "-2.25"},
        {Value(1e21), "1e+21"},
        {Value(1e16), "10000000000000000"},
        {Value(0.0001), "0.0001"},
        {Value(0.00001), "1e-05"},
        {Value(1.0 / 3.0), "0.3333333333333333"},
        {Value(0.0), "0"},
        {Value(Decimal::fromString("1234.50")), "1234.5"},
        {Value(Decimal::fromString("0.29")), "0.29"},
        {Value::fromBytes({0x0a, 0x0b, 0x0c, 0x0d, 0x0e}), "<0a0b0c0d 0e>"},
        {Value::fromBytes({}), "<>"},
        {Value::fromBytes({0xde, 0xad, 0xbe, 0xef}), "<deadbeef>"},
        {Value::fromDate(1426151700), "2015-03-12 09:15:00 +0000"},
        {Value::array({1, "two words"}), "(\n    1,\n    \"two words\"\n)"},
        {Value::object({{"a", 1}, {"list", Value::array({true})}}),
         "{\n    a = 1;\n    list = (\n        1\n    );\n}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.describe(), c.text) << Value::kindName(c.value.kind());

    // An absent value prints "(null)" while a stored null prints "<null>", so the two can be told
    // apart in output.
    EXPECT_EQ(platform::describe(std::optional<Value>()), "(null)");
    EXPECT_EQ(platform::describe(static_cast<const Value*>(nullptr)), "(null)");
    // The lookup returns an optional, and the free function prints the value inside it without
    // quotes.
    EXPECT_EQ(platform::describe(Value::object({{"k", "v"}}).get("k")), "v");
    EXPECT_EQ(platform::describe(Value::object({{"k", "v"}}).get("missing")), "(null)");
}

TEST(Value, TextToIntegerFollowsThePlatformRules) {
    struct Case {
        const char* text;
        int32_t intValue;
        int64_t integerValue;
    };
    // The rule is to skip white space, accept one sign, read decimal digits and stop at the first
    // other character; no digits gives 0. That is why "+-3" and "0x1A" both give 0. Results are
    // clamped to the width asked for: 2147483648 becomes INT32_MAX as a 32-bit value but stays
    // exact as a 64-bit one.
    const Case cases[] = {
        {"42", 42, 42},
        {"  +12abc", 12, 12},
        {"\t\n-7", -7, -7},
        {"0x1A", 0, 0},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"+-3", 0, 0},
        {" 3.99", 3, 3},
        {"007", 7, 7},
        {"1 234", 1, 1},
        {"2147483647", INT32_MAX, 2147483647},
        {"2147483648", INT32_MAX, 2147483648LL},
        {"-2147483649", INT32_MIN, -2147483649LL},
        {"9223372036854775807", INT32_MAX, INT64_MAX},
        {"9223372036854775808", INT32_MAX, INT64_MAX},
        {"99999999999999999999999", INT32_MAX, INT64_MAX},
        {"-9223372036854775808", INT32_MIN, INT64_MIN},
        {"-99999999999999999999999", INT32_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value::intValueOfText(c.text), c.intValue) << '"' << c.text << '"';
        // integerValue and longLongValue must agree for each text, the clamped ones included.
        EXPECT_EQ(Value(c.text).integerValue(), c.integerValue) << '"' << c.text << '"';
        EXPECT_EQ(Value(c.text).longLongValue(), c.integerValue) << '"' << c.text << '"';
    }
}

TEST(Value, TextToFlagAndDoubleFollowThePlatformRules) {
    struct FlagCase {
        const char* text;
        bool value;
    };
    // These answers fit one scan: skip white space, a sign and leading zeros, then look at one
    // character. Y, T or a digit from 1 to 9, in either case for the letters, means true. So "
    // 0001" is true, while "0.5" is false because the character after the zero is a point.
    const FlagCase flags[] = {
        {"YES", true},  {"yes", true},  {"Y", true},    {"true", true},  {"T", true},     {"1", true},
        {"9", true},    {" 0001", true}, {"-5", true},  {"+y", true},    {"NO", false},   {"no", false},
        {"false", false}, {"0", false}, {"000", false}, {"", false},     {"  ", false},   {"abc", false},
        {"0x1", false}, {"-0", false},  {"N", false},   {"1.5", true},   {"0.5", false},
    };
    for (const FlagCase& c : flags) EXPECT_EQ(Value(c.text).boolValue(), c.value) << '"' << c.text << '"';

    struct DoubleCase {
        const char* text;
        double value;
    };
    // Parsing stops where the text no longer forms a decimal number: "1e" has no exponent digits
    // and gives 1, and the comma in "1,5" also leaves 1. Unlike strtod, hex and "inf" are not
    // accepted. An overflow such as "1e400" gives HUGE_VAL.
    const DoubleCase doubles[] = {
        {"12.5", 12.5}, {"  -0.25kr", -0.25}, {"1e3", 1000}, {"1e", 1},     {"+.5", 0.5},  {"5.", 5},
        {"abc", 0},     {"", 0},              {"0x10", 0},   {"inf", 0},    {"1,5", 1},    {"1e400", HUGE_VAL},
    };
    for (const DoubleCase& c : doubles) EXPECT_EQ(Value(c.text).doubleValue(), c.value) << '"' << c.text << '"';
}

TEST(Value, NumberKindsAnswerTheNumberQuestionsAndNullRaises) {
    // Fractions are cut towards zero, so -12.99 gives -12 and not -13.
    EXPECT_EQ(Value(12.99).intValue(), 12);
    EXPECT_EQ(Value(-12.99).intValue(), -12);
    // An out-of-range double is clamped, and NaN becomes 0. A plain cast would be undefined
    // behaviour for both.
    EXPECT_EQ(Value(1e300).integerValue(), INT64_MAX);
    EXPECT_EQ(Value(std::nan("")).integerValue(), 0);
    // Clamped rather than wrapped: keeping just the low 32 bits would give 705032704.
    EXPECT_EQ(Value(int64_t{5000000000}).intValue(), INT32_MAX);
    EXPECT_EQ(Value(true).intValue(), 1);
    EXPECT_EQ(Value(Decimal::fromString("-3.7")).integerValue(), -3);
    // A number is true when it is not zero, so 0.5 is true here although the text "0.5" is false.
    EXPECT_TRUE(Value(0.5).boolValue());
    EXPECT_FALSE(Value(0).boolValue());
    EXPECT_DOUBLE_EQ(Value(Decimal::fromString("0.29")).doubleValue(), 0.29);
    // The double nearest to 0.29 is not exactly 0.29, so the conversion must not carry its long
    // binary tail into the decimal.
    EXPECT_EQ(Value(0.29).decimalValue().toString(), "0.29");
    EXPECT_EQ(Value("12.30").decimalValue().toString(), "12.3");

    // Null, containers and bytes have no numeric meaning, and asking them raises even when they
    // are empty.
    for (const Value& receiver : {Value::null(), Value::array(), Value::object(), Value::fromBytes({1})}) {
        EXPECT_THROW((void)receiver.intValue(), platform::UnrecognisedSelector) << receiver.describe();
        EXPECT_THROW((void)receiver.integerValue(), platform::UnrecognisedSelector);
        EXPECT_THROW((void)receiver.boolValue(), platform::UnrecognisedSelector);
        EXPECT_THROW((void)receiver.doubleValue(), platform::UnrecognisedSelector);
    }
    try {
        (void)Value::null().intValue();
        // FAIL returns from the test at once, so the free function checks below are reached only
        // if the exception was thrown.
        FAIL() << "intValue of null did not raise";
    } catch (const platform::UnrecognisedSelector& e) {
        // The exception names both the call and the kind of value it was made on, which is what a
        // log needs to trace a bad reply.
        EXPECT_EQ(e.selector(), "intValue");
        EXPECT_EQ(e.receiverKind(), "null");
    }
    // Nil answers 0 and NO instead of raising.
    EXPECT_EQ(platform::intValue(std::nullopt), 0);
    EXPECT_EQ(platform::integerValue(std::nullopt), 0);
    EXPECT_FALSE(platform::boolValue(std::nullopt));
    EXPECT_EQ(platform::doubleValue(std::nullopt), 0.0);
    // The optional from get goes straight into the conversion: the text "8787" is parsed, and a
    // missing key gives 0 on the next line.
    EXPECT_EQ(platform::intValue(Value::object({{"errorCode", "8787"}}).get("errorCode")), 8787);
    EXPECT_EQ(platform::intValue(Value::object({}).get("errorCode")), 0);
}

TEST(Value, EqualityIsKindSensitive) {
    struct Case {
        Value a;
        Value b;
        bool equal;
    };
    // Integer, Double and Decimal compare by numeric value, but a flag is not equal to the number
    // 1, nor the text "7" to the number 7. Order counts in arrays and not in objects, and members
    // are compared by the same strict rules, so 1 and "1" differ inside an object too.
    const Case cases[] = {
        {Value(7), Value("7"), false},
        {Value(7), Value(7.0), true},
        {Value(7), Value(Decimal::fromInteger(7)), true},
        {Value(0.29), Value(Decimal::fromString("0.29")), true},
        {Value(1), Value(true), false},
        {Value(true), Value(true), true},
        {Value::null(), Value::null(), true},
        {Value::null(), Value("<null>"), false},
        {Value("abc"), Value("abc"), true},
        {Value("abc"), Value("ABC"), false},
        {Value::fromBytes({1, 2}), Value::fromBytes({1, 2}), true},
        {Value::array({1, "a"}), Value::array({1, "a"}), true},
        {Value::array({1, "a"}), Value::array({"a", 1}), false},
        {Value::object({{"a", 1}, {"b", 2}}), Value::object({{"b", 2}, {"a", 1}}), true},
        {Value::object({{"a", 1}}), Value::object({{"a", 1}, {"b", 2}}), false},
        {Value::object({{"a", 1}}), Value::object({{"a", "1"}}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.isEqual(c.b), c.equal) << c.a.describe() << " vs " << c.b.describe();
}

TEST(Value, NullLikeFormsAreSelectedByTheCaller) {
    using namespace platform;
    // The forms are bits that the caller combines, so each call site decides which ones count as
    // null-like.
    const unsigned blanks = NullLikeNull | NullLikeNullText | NullLikeNilText;
    const unsigned keepsNilText = NullLikeNull | NullLikeNullText;
    const unsigned keychain = NullLikeNullText | NullLikeNilText | NullLikeEmptyText;
    struct Case {
        std::optional<Value> value;
        bool blanks, keepsNilText, keychain;
    };
    // A form counts only when its bit is in the mask. Real null is therefore not null-like for the
    // keychain set, which holds only text forms, and the absent value fails all three because none
    // includes NullLikeAbsent.
    const Case cases[] = {
        {Value::null(), true, true, false},
        {Value("<null>"), true, true, true},
        {Value("(null)"), true, false, true},
        {Value(""), false, false, true},
        {Value("x"), false, false, false},
        {Value(0), false, false, false},
        {std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNullLike(c.value, blanks), c.blanks) << describe(c.value);
        EXPECT_EQ(isNullLike(c.value, keepsNilText), c.keepsNilText) << describe(c.value);
        EXPECT_EQ(isNullLike(c.value, keychain), c.keychain) << describe(c.value);
    }
    EXPECT_TRUE(isNullLike(std::nullopt, NullLikeAbsent));
}

TEST(Value, ObjectsKeepInsertionOrderAndMissingKeysAnswerAbsent) {
    Value reply = Value::object({{"zeta", 1}, {"alpha", 2}, {"mid", Value::null()}});
    // A new key goes to the end, whereas setting an existing one keeps its old position.
    reply.set("beta", 3);
    reply.set("zeta", 9);  // replaces in place
    EXPECT_EQ(reply.keys(), (std::vector<std::string>{"zeta", "alpha", "mid", "beta"}));
    EXPECT_EQ(reply.get("zeta")->integerValue(), 9);
    EXPECT_FALSE(reply.get("missing").has_value());
    EXPECT_EQ(reply.find("missing"), nullptr);
    // get reports a key that holds null as present; getIfPresent treats it as missing.
    EXPECT_TRUE(reply.get("mid").has_value());
    EXPECT_FALSE(reply.getIfPresent("mid").has_value());
    // The result says whether the key was there, so a second removal gives false.
    EXPECT_TRUE(reply.remove("alpha"));
    EXPECT_FALSE(reply.remove("alpha"));
    EXPECT_EQ(reply.count(), 3u);

    // Lenient lookups on other kinds answer absent; the strict ones raise.
    const Value text("abc");
    EXPECT_FALSE(text.get("k").has_value());
    EXPECT_FALSE(Value::array({1}).at(5).has_value());
    // objectForKey raises for a value that is not an object, but a missing key in a real object is
    // still just absent.
    EXPECT_THROW((void)text.objectForKey("k"), platform::UnrecognisedSelector);
    EXPECT_THROW((void)Value::null().objectForKey("k"), platform::UnrecognisedSelector);
    EXPECT_FALSE(reply.objectForKey("missing").has_value());
    // With one element the only valid index is 0, so an index equal to the count already raises.
    EXPECT_THROW((void)Value::array({1}).objectAtIndex(1), platform::IndexOutOfRange);
    EXPECT_EQ(Value::array({1, 2}).objectAtIndex(1).integerValue(), 2);
    Value notAnArray("x");
    EXPECT_THROW(notAnArray.push(1), platform::UnrecognisedSelector);
}

TEST(Value, CopiesAreIndependentAndNestedContainersChangeInPlace) {
    Value reply = Value::object({{"list", Value::array({1, 2})}, {"inner", Value::object({{"n", 1}})}});
    // This copy is taken before the changes below and must stay as it was, down to the nested list
    // and object.
    const Value before = reply;
    // find returns a pointer into the object, so the change lands in reply itself. Pushing 3 and
    // then inserting 0 at the front turns 1, 2 into 0, 1, 2, 3.
    reply.find("list")->push(3);
    reply.find("inner")->set("n", 2);
    reply.find("list")->insertAt(0, 0);
    EXPECT_EQ(reply.get("list")->describe(), "(\n    0,\n    1,\n    2,\n    3\n)");
    EXPECT_EQ(reply.get("inner")->get("n")->integerValue(), 2);
    EXPECT_EQ(before.get("list")->count(), 2u);
    EXPECT_EQ(before.get("inner")->get("n")->integerValue(), 1);

    // Dereferencing the lookup makes a separate list. Removing from it leaves three elements here
    // and four in reply.
    Value list = *reply.get("list");
    list.removeAt(0);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(reply.get("list")->count(), 4u);
    // Three elements are left, so 2 is the last valid index.
    EXPECT_THROW(list.removeAt(3), platform::IndexOutOfRange);
    list.removeAll();
    EXPECT_EQ(list.count(), 0u);
}

TEST(Value, ConstructionPicksTheIntendedKind) {
    EXPECT_EQ(Value(1).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(1u).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(1.0).kind(), Value::Kind::Double);
    EXPECT_EQ(Value(1.0f).kind(), Value::Kind::Double);
    // Without its own handling a bool would pass as an integer, and a string literal could convert
    // to bool; both must keep their intended kind.
    EXPECT_EQ(Value(true).kind(), Value::Kind::Flag);
    EXPECT_EQ(Value("true").kind(), Value::Kind::Text);
    EXPECT_EQ(Value(std::string("x")).kind(), Value::Kind::Text);
    // The largest unsigned value does not fit in a signed 64-bit integer, so it is held as a
    // decimal instead of turning negative.
    EXPECT_EQ(Value(UINT64_MAX).kind(), Value::Kind::Decimal);
    EXPECT_EQ(Value(UINT64_MAX).describe(), "18446744073709551615");
    // A flag counts as a number, while text made of digits does not.
    EXPECT_TRUE(Value(true).isNumber());
    EXPECT_FALSE(Value("1").isNumber());
    EXPECT_EQ(Value().kind(), Value::Kind::Null);
}

}  // namespace
