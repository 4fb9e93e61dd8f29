/*
 * Checks the stateless converters that turn service reply values into flags, status codes,
 * amounts, phone numbers and text. Most tests run a table of inputs and expected results through
 * one function and print the input when a row fails. The tables favour borderline input, because
 * the converters signal bad input by a default such as "", false, nil, NaN or a fallback code.
 * Which default applies differs from function to function, and callers depend on it.
 */
#include "foundation/ServiceValueConverter.h"

#include <gtest/gtest.h>

namespace kesto::ServiceValueConverter {
namespace {

// The whole text must be "true", "yes", "y" or "1", with letter case ignored. Nothing is trimmed
// and no number is parsed, so " true", "10" and "2" are all false.
TEST(ServiceValueConverter, ToBool) {
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"true", true}, {"TRUE", true}, {"True", true}, {"yes", true}, {"YeS", true}, {"1", true},
        {"y", true},    {"Y", true},    {"2", false},   {"0", false},  {"no", false}, {"", false},
        {"truee", false}, {" true", false}, {"t", false}, {"10", false},
    };
    for (const auto& c : cases) EXPECT_EQ(toBool(c.text), c.expected) << c.text;

    EXPECT_TRUE(getBoolValue(platform::Value("Yes")));
    EXPECT_FALSE(getBoolValue(platform::Value(true)));  // only text is read
    EXPECT_FALSE(getBoolValue(platform::Value(1)));
    EXPECT_FALSE(getBoolValue(std::nullopt));
}

TEST(ServiceValueConverter, CaseInsensitiveEquality) {
    EXPECT_TRUE(isEqualToStringCaseInsencitive("ECOMM", Text{"ecomm"}));
    // Æ and æ lie outside ASCII, so folding only A to Z would fail here.
    EXPECT_TRUE(isEqualToStringCaseInsencitive("Ærfugl", Text{"ærFUGL"}));
    EXPECT_FALSE(isEqualToStringCaseInsencitive("ECOMM", Text{"ECOM"}));
    // nil is unequal even to the empty string.
    EXPECT_FALSE(isEqualToStringCaseInsencitive("", std::nullopt));
}

TEST(ServiceValueConverter, NorwegianMobileNumberForms) {
    // A kept number comes back unchanged, prefix included; a refused one becomes "". Eight
    // characters must start with 4 or 9, and the same digit is required after 47, +47 or 0047.
    // "912345678" has nine characters and no such prefix, so it is refused.
    const struct {
        std::string text;
        bool kept;
    } cases[] = {
        {"91234567", true},      {"41234567", true},      {"81234567", false},  {"9123456", false},
        {"4791234567", true},    {"4741234567", true},    {"4781234567", false},
        {"+4791234567", true},   {"+474abcdefg", true},  // only the prefix is tested
        {"+4781234567", false},  {"004791234567", true},  {"004741234567", true}, {"004781234567", false},
        {"9xxxxxxx", true},      {"912345678", false},    {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(getNorwaygianMobileNumber(c.text), c.kept ? c.text : "") << c.text;
    }
}

TEST(ServiceValueConverter, OereToDisplayAmountIsTheSameOnEveryDevice) {
    // The text is read as a whole number of øre and shown with a comma and two decimals: "5" gives
    // "0,05" and "-250" gives "-2,50". Reading skips leading space and stops at the first
    // non-digit, so "99 kr" counts as 99 and "abc" as 0. "12345678901" does not fit in 32 bits,
    // and no thousands separator is added.
    const struct {
        std::string oere;
        std::string expected;
    } cases[] = {
        {"123456", "1234,56"}, {"100", "1,00"},       {"5", "0,05"},       {"0", "0,00"},
        {"", "0,00"},          {"abc", "0,00"},       {"-250", "-2,50"},   {"12345678901", "123456789,01"},
        {" 42", "0,42"},       {"99 kr", "0,99"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertOerAmountToDecimal(c.oere), c.expected) << c.oere;
}

TEST(ServiceValueConverter, StatusCodes) {
    // Codes are matched with exact case; 3 is the answer for unknown text, which includes the
    // lower-case form of a known code.
    const struct {
        std::string text;
        int checkout;
    } checkout[] = {{"ITEM_ALREADY_CHECKED_OUT", 0},
                    {"ITEM_NOT_CHECKED_OUT", 1},
                    {"CHECKOUT_NOT_APPLICABLE", 2},
                    {"", 3},
                    {"item_not_checked_out", 3}};
    for (const auto& c : checkout) EXPECT_EQ(toCheckOutStatus(c.text), c.checkout) << c.text;

    // This is a mapping, not a number conversion: "400" gives 200 and "200" gives 400. Anything
    // else falls back to 300, including the number 100, since only text is matched.
    const struct {
        std::optional<platform::Value> value;
        int status;
    } account[] = {
        {platform::Value("100"), 100}, {platform::Value("400"), 200}, {platform::Value("200"), 400},
        {platform::Value("300"), 300}, {platform::Value(""), 300},    {platform::Value(100), 300},
        {platform::Value(), 300},      {std::nullopt, 300},
    };
    for (const auto& c : account) EXPECT_EQ(getAccountStatus(c.value), c.status) << platform::describe(c.value);
}

// A value that is present but not text gives "", while an absent value gives nil, so a caller can
// tell the two apart.
TEST(ServiceValueConverter, StringValueKeepsNilApartFromEmpty) {
    EXPECT_EQ(getStringValue(platform::Value("abc")), Text{"abc"});
    EXPECT_EQ(getStringValue(platform::Value(12)), Text{""});
    EXPECT_EQ(getStringValue(platform::Value()), Text{""});
    EXPECT_EQ(getStringValue(std::nullopt), std::nullopt);
}

TEST(ServiceValueConverter, WebAddresses) {
    // An address needs an http or https scheme and a dot in the host. Paths with slashes and
    // underscores pass, but the one with a query string is refused.
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"http://www.example.no", true},
        {"https://shop.example.com/path/to_page", true},
        {"https://my-shop.no/kasse", true},
        {"ftp://example.com", false},
        {"www.example.no", false},
        {"https://", false},
        {"https://example.no/?a=b", false},
        {"https://example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(validateUrl(c.text), c.expected) << c.text;
}

TEST(ServiceValueConverter, BytesToText) {
    EXPECT_EQ(toString(Bytes{'a', 'b'}), Text{"ab"});
    EXPECT_EQ(toString(Bytes{}), Text{""});
    EXPECT_EQ(toString(std::nullopt), std::nullopt);
    EXPECT_EQ(toString(bytesOf("blåbær")), Text{"blåbær"});
    // Each sequence breaks UTF-8 in its own way: a byte that never occurs, a cut-off sequence, a
    // wrong continuation byte, an overlong form, a surrogate, and a code point above U+10FFFF.
    const Bytes notUtf8[] = {{0xFF}, {0xC3}, {0xC3, 0x28}, {0xC0, 0xAF}, {0xED, 0xA0, 0x80}, {0xF4, 0x90, 0x80, 0x80}};
    for (const auto& bytes : notUtf8) EXPECT_EQ(toString(bytes), std::nullopt) << int(bytes[0]);
    EXPECT_EQ(toStringWithEncoding(bytesOf("abc"), StringEncoding::ASCII), Text{"abc"});
    // å is the bytes C3 A5, both above the 7-bit ASCII range, so the result is nil rather than a
    // partial text.
    EXPECT_EQ(toStringWithEncoding(bytesOf("å"), StringEncoding::ASCII), std::nullopt);

    EXPECT_EQ(convertToData("blå"), (Bytes{'b', 'l', 0xC3, 0xA5}));
    // Equality goes by numeric value, so the trailing zero makes no difference.
    EXPECT_EQ(decimalNumberWithString("1234.50"), platform::Decimal::fromString("1234.5"));
    EXPECT_TRUE(decimalNumberWithString("12,5").isNaN());  // never localised
}

}  // namespace
}  // namespace kesto::ServiceValueConverter
