/*
 * Pins down how JSON text turns into Value objects and back. Reading is tested for the kind each
 * literal becomes, for texts that must be refused with a message, and for key order; writing is
 * tested for its exact output and for values it refuses. A read gives a result with a value or an
 * error, a write gives an optional that is empty on refusal.
 */
#include "platform/Json.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;
using platform::Value;

TEST(Json, ReadsEachKindApart) {
    struct Case {
        const char* json;
        Value::Kind kind;
        const char* described;
    };
    // Each literal is wrapped in an array because a scalar alone is refused by default. Kind and
    // description are checked separately since the description can hide the kind: 1 and 1.0 both
    // print as "1", yet one is an Integer and the other a Double.
    const Case cases[] = {
        {"[1]", Value::Kind::Integer, "1"},
        {"[1.0]", Value::Kind::Double, "1"},
        {"[1e2]", Value::Kind::Double, "100"},
        {"[0.1]", Value::Kind::Double, "0.1"},
        {"[12.5]", Value::Kind::Double, "12.5"},
        {"[true]", Value::Kind::Flag, "1"},
        {"[false]", Value::Kind::Flag, "0"},
        {"[null]", Value::Kind::Null, "<null>"},
        {"[\"1\"]", Value::Kind::Text, "1"},
        {"[\"a\\/b \\u00e6\\ud83d\\ude00\"]", Value::Kind::Text, "a/b \xc3\xa6\xf0\x9f\x98\x80"},
        {"[-0]", Value::Kind::Integer, "0"},
        {"[-9223372036854775808]", Value::Kind::Integer, "-9223372036854775808"},
        {"[9223372036854775807]", Value::Kind::Integer, "9223372036854775807"},
        // Integers past 64 bits are kept exact as decimals.
        {"[9223372036854775808]", Value::Kind::Decimal, "9223372036854775808"},
        {"[12345678901234567890]", Value::Kind::Decimal, "12345678901234567890"},
        {"[-9223372036854775809]", Value::Kind::Decimal, "-9223372036854775809"},
        {"[123456789012345678901234567890]", Value::Kind::Decimal, "123456789012345678901234567890"},
        {"[{}]", Value::Kind::Object, "{\n}"},
        {"[[]]", Value::Kind::Array, "(\n)"},
    };
    for (const Case& c : cases) {
        const auto result = Json::read(c.json);
        ASSERT_TRUE(result.ok()) << c.json << ": " << result.error->message;
        const auto element = result.value->at(0);
        ASSERT_TRUE(element.has_value()) << c.json;
        EXPECT_EQ(element->kind(), c.kind) << c.json;
        EXPECT_EQ(element->describe(), c.described) << c.json;
    }
}

TEST(Json, RejectsBodiesThatAreNotOneJsonDocument) {
    const std::string invalidUtf8 = "{\"name\":\"\xff\xfe\"}";
    // C0 AF is a two-byte spelling of "/", which UTF-8 allows only as the single byte 2F.
    const std::string overlong = "{\"name\":\"\xc0\xaf\"}";
    // E2 announces a three-byte sequence, but the closing quote comes where the third byte should
    // be.
    const std::string truncatedSequence = "[\"\xe2\x82\"]";
    // The length is given so that the NUL becomes part of the string: seven characters of JSON and
    // one zero byte. Built from the literal alone, the string would end before it and be valid.
    const std::string nulByte("{\"a\":1}\0", 8);
    const std::string cases[] = {
        "",
        "   ",
        "<html>Service Unavailable</html>",
        "{\"a\":1} junk",
        "{\"a\":1}{\"b\":2}",
        "{\"a\":1,}",
        "[1,]",
        "{'a':1}",
        "{\"a\":01}",
        "{\"a\":1e400}",
        "[\"\\ud800\"]",
        "{\"a\":1 /* comment */}",
        "[NaN]",
        "{\"a\":",
        invalidUtf8,
        overlong,
        truncatedSequence,
        nulByte,
        std::string(Json::maxDepth + 1, '[') + std::string(Json::maxDepth + 1, ']'),
        // Scalars alone are fragments, refused unless asked for.
        "42",
        "\"text\"",
        "null",
    };
    for (const std::string& body : cases) {
        const auto result = Json::read(body);
        EXPECT_FALSE(result.ok()) << body;
        ASSERT_TRUE(result.error.has_value()) << body;
        EXPECT_FALSE(result.error->message.empty()) << body;
    }
    // Nesting of exactly maxDepth is still accepted; the table above refused one level more.
    EXPECT_TRUE(Json::read(std::string(Json::maxDepth, '[') + std::string(Json::maxDepth, ']')).ok());
    const auto fragment = Json::read("42", Json::ReadOptions{.allowFragments = true});
    ASSERT_TRUE(fragment.ok());
    EXPECT_EQ(fragment.value->integerValue(), 42);
}

TEST(Json, KeepsKeyOrderAndReadsBytes) {
    // Starts with a UTF-8 byte order mark, which is skipped. The key "zeta" comes twice: it keeps
    // its first place in the order but takes the last value, 4.
    const std::string body = "\xef\xbb\xbf {\"zeta\":1,\"alpha\":{\"y\":2,\"x\":3},\"mid\":null,\"zeta\":4}\n";
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    const auto result = Json::read(bytes);
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.value->keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(result.value->get("zeta")->integerValue(), 4);
    EXPECT_EQ(result.value->get("alpha")->keys(), (std::vector<std::string>{"y", "x"}));
    EXPECT_TRUE(result.value->get("mid")->isNull());
    // A number asked of null throws and does not quietly become 0.
    EXPECT_THROW((void)result.value->get("mid")->intValue(), platform::UnrecognisedSelector);
}

TEST(Json, WritesCompactlyInInsertionOrder) {
    const Value body = Value::object({
        {"url", "https://host/a"},
        {"quote", "say \"hi\"\\\n\t\x01"},
        {"count", 2},
        {"amount", platform::Decimal::fromString("1234.50")},
        {"ratio", 0.5},
        {"whole", 100.0},
        {"on", true},
        {"none", Value::null()},
        {"list", Value::array({1, "x", Value::object()})},
        {"name", "Bjørn"},
    });
    const auto text = Json::write(body);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text,
              "{\"url\":\"https:\\/\\/host\\/a\",\"quote\":\"say \\\"hi\\\"\\\\\\n\\t\\u0001\",\"count\":2,"
              "\"amount\":1234.5,\"ratio\":0.5,\"whole\":100,\"on\":true,\"none\":null,"
              "\"list\":[1,\"x\",{}],\"name\":\"Bjørn\"}");
    // What it writes reads back as the same value.
    const auto again = Json::read(*text);
    ASSERT_TRUE(again.ok());
    // Compares chosen parts only, because a kind can change on the way: "whole" goes in as the
    // double 100.0, is written as 100, and reads back as an integer.
    EXPECT_EQ(again.value->keys(), body.keys());
    EXPECT_EQ(*again.value->get("quote"), *body.get("quote"));
    EXPECT_EQ(*again.value->get("list"), *body.get("list"));
    EXPECT_TRUE(again.value->get("on")->isFlag());
    EXPECT_TRUE(again.value->get("count")->isInteger());
}

TEST(Json, RefusesValuesThePlatformWriterRefuses) {
    // Refused are scalars at the top level, kinds JSON has no form for (bytes, dates), numbers
    // that are not finite, and text that is not UTF-8, whether it is a value or a key.
    const Value refused[] = {
        Value(1),
        Value("top-level text"),
        Value::array({Value::fromBytes({1, 2})}),
        Value::array({Value::fromDate(0)}),
        Value::array({1.0 / 0.0}),
        Value::array({platform::Decimal::notANumber()}),
        Value::object({{"bad", std::string("\xff")}}),
        Value::object({{std::string("\xff"), 1}}),
    };
    for (const Value& v : refused) EXPECT_FALSE(Json::write(v).has_value()) << v.describe();
    EXPECT_EQ(Json::write(Value::array()), "[]");
}

}  // namespace
