// The system's own JSON writer and parser: escaping, nesting limits, flags
// versus numbers, top-level rules, the human-readable layout and the error
// traces they leave.
#include <gtest/gtest.h>

#include "backend/road/SBJSON.h"

namespace {

using kesto::SBJSON;
using kesto::SBJsonError;
using kesto::SBJsonParser;
using kesto::SBJsonWriter;
using kesto::SBJsonCategories::JSONFragmentValue;
using kesto::SBJsonCategories::JSONRepresentation;
using kesto::SBJsonCategories::JSONValue;
using platform::Decimal;
using platform::Value;

// Builds from the inside out and counts the empty innermost container as a level: nested(3, false)
// is [[[]]], and nested(2, true) is {"k":{}}. Anything below 1 still gives one container.
Value nested(int levels, bool objects) {
    Value inner = objects ? Value::object() : Value::array();
    for (int i = 1; i < levels; ++i) {
        inner = objects ? Value::object({{"k", inner}}) : Value::array({inner});
    }
    return inner;
}

// The same shape as text, so nestedText(2) is "[[]]". The count must not be negative, because it
// becomes an unsigned string length.
std::string nestedText(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(SBJsonWriter, WritesCompactTextWithTheEscapingTable) {
    struct Case {
        const char* name;
        Value value;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"quote in a token", Value::object({{"tokenID", "a\"b"}}), R"({"tokenID":"a\"b"})"},
        {"named escapes", Value::array({"\b\t\n\f\r\\\""}), R"(["\b\t\n\f\r\\\""])"},
        {"other controls as lower-case hex", Value::array({std::string("\x01\x1f\x0b", 3)}),
         R"(["\u0001\u001f\u000b"])"},
        {"NUL inside text", Value::array({std::string("a\0b", 3)}), R"(["a\u0000b"])"},
        {"slash and non-ASCII stay as they are", Value::array({"/\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac"}),
         "[\"/\xc3\xa6\xc3\xb8\xc3\xa5 \xe2\x82\xac\"]"},
        {"flag versus number", Value::array({true, 1, false, 0}), "[true,1,false,0]"},
        {"other numbers as their text", Value::array({-12, 0.5, 100.0, Decimal::fromString("1234.5")}),
         "[-12,0.5,100,1234.5]"},
        {"null and empty containers",
         Value::object({{"n", Value::null()}, {"a", Value::array()}, {"o", Value::object()}}),
         R"({"n":null,"a":[],"o":{}})"},
        {"keys in the dictionary's own order", Value::object({{"b", 1}, {"a", 2}, {"c", 3}}),
         R"({"b":1,"a":2,"c":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(JSONRepresentation(c.value), c.expected);
    }
    SBJsonWriter sorted;
    // Sorting is by character code, not alphabetical without regard to case: "B" (0x42) comes
    // before "a" (0x61). It has to be asked for, as the last row above shows the default keeping
    // insertion order.
    sorted.setSortKeys(true);
    EXPECT_EQ(sorted.stringWithObject(Value::object({{"b", 1}, {"a", 2}, {"B", 3}})),
              R"({"B":3,"a":2,"b":1})");
}

TEST(SBJsonWriter, HumanReadableLayout) {
    SBJsonWriter writer;
    writer.setHumanReadable(true);
    // Empty containers stay on one line even in this layout; line breaks appear only once there is
    // a member to indent, by two spaces a level.
    EXPECT_EQ(writer.stringWithObject(Value::array()), "[]");
    EXPECT_EQ(writer.stringWithObject(Value::object()), "{}");
    EXPECT_EQ(writer.stringWithObject(Value::object({{"a", Value::array({1})}})),
              "{\n  \"a\" : [\n    1\n  ]\n}");
    EXPECT_EQ(writer.stringWithObject(Value::array({1, Value::object({{"k", "v"}})})),
              "[\n  1,\n  {\n    \"k\" : \"v\"\n  }\n]");
}

TEST(SBJsonWriter, FailuresLeaveAnErrorTrace) {
    SBJsonWriter writer;
    // One writer serves both kinds, so the second round also shows that a successful write clears
    // the trace left by the failure before it.
    for (const bool objects : {true, false}) {
        SCOPED_TRACE(objects ? "objects" : "arrays");
        // The limit is inclusive and counts the empty innermost container: 512 levels pass and 513
        // fail, for objects and arrays alike.
        EXPECT_TRUE(writer.stringWithObject(nested(512, objects)).has_value());
        EXPECT_TRUE(writer.errorTrace().empty());
        EXPECT_FALSE(writer.stringWithObject(nested(513, objects)).has_value());
        ASSERT_FALSE(writer.errorTrace().empty());
        // Errors are added from the inside outwards, so the front of the trace holds the root
        // cause.
        EXPECT_EQ(writer.errorTrace().front().code, kesto::EDEPTH);
        EXPECT_EQ(writer.errorTrace().front().message, "Nested too deep");
    }
    // Inside objects each enclosing key adds its own error, linked to the one before.
    const auto& trace = writer.errorTrace();
    (void)writer.stringWithObject(nested(513, true));
    // One depth error from the innermost object, plus one for each of the 512 objects enclosing
    // it, makes 513.
    ASSERT_EQ(trace.size(), 513u);
    EXPECT_EQ(trace[1].code, kesto::EUNSUPPORTED);
    EXPECT_EQ(trace[1].message, "Unsupported value for key k in object");
    ASSERT_TRUE(trace[1].underlying);
    EXPECT_EQ(trace[1].underlying->message, "Nested too deep");
    // A limit of 0 means no limit.
    writer.setMaxDepth(0);
    // 600 levels would fail under the default limit of 512.
    EXPECT_TRUE(writer.stringWithObject(nested(600, false)).has_value());

    // A top-level value that is not a container.
    EXPECT_FALSE(JSONRepresentation(Value("text")).has_value());
    // A separate writer, since the first one has had its depth limit switched off.
    SBJsonWriter plain;
    EXPECT_FALSE(plain.stringWithObject(Value(7)).has_value());
    ASSERT_EQ(plain.errorTrace().size(), 1u);
    EXPECT_EQ(plain.errorTrace()[0].code, kesto::EFRAGMENT);
    EXPECT_EQ(plain.errorTrace()[0].message, "Not valid type for JSON");
    // The fragment form accepts the kind of bare scalar that stringWithObject has just refused.
    EXPECT_EQ(plain.stringWithFragment(Value("x")), "\"x\"");
    EXPECT_TRUE(plain.errorTrace().empty());  // each write starts a fresh trace

    // Values JSON has no form for.
    EXPECT_FALSE(plain.stringWithObject(Value::array({Value::fromBytes({1, 2})})).has_value());
    EXPECT_EQ(plain.errorTrace()[0].code, kesto::EUNSUPPORTED);
    EXPECT_EQ(plain.errorTrace()[0].message, "JSON serialisation not supported for bytes");
}

TEST(SBJsonParser, ReadsValuesWithDecimalNumbers) {
    const auto parsed = JSONValue(std::string(
        "{\"a\":[1.50, -0, 1e2, true, null, \"\\u00e9\\ud83d\\ude00\\/\\\"\"], \"b\":{} ,\"a2\":[1 2]}"));
    ASSERT_TRUE(parsed.has_value());
    const Value& value = *parsed;
    ASSERT_TRUE(value.isObject());
    // Keys keep the order in which they were read, and the blank before the comma after "b" does
    // no harm.
    EXPECT_EQ(value.keys(), (std::vector<std::string>{"a", "b", "a2"}));
    const Value a = *value.get("a");
    ASSERT_EQ(a.count(), 6u);
    // Numbers arrive as decimals, so 1.50 compares equal to 1.5 exactly, with no binary rounding
    // in between.
    EXPECT_TRUE(a.at(0)->isDecimal());
    EXPECT_EQ(*a.at(0)->asDecimal(), Decimal::fromString("1.5"));
    EXPECT_TRUE(a.at(1)->isDecimal());
    EXPECT_EQ(a.at(2)->integerValue(), 100);
    // true must stay a flag and not turn into the number 1, or writing it back would change the
    // text.
    EXPECT_TRUE(a.at(3)->isFlag());
    EXPECT_TRUE(a.at(4)->isNull());
    EXPECT_EQ(*a.at(5)->asText(), "\xc3\xa9\xf0\x9f\x98\x80/\"");
    EXPECT_EQ(value.get("a2")->count(), 2u);  // the separating comma may be left out

    EXPECT_EQ(*JSONFragmentValue(std::string(" \"x\" "))->asText(), "x");
    SBJsonParser depth;
    // The parser draws its depth line at the same place as the writer, so text the writer produces
    // at the full 512 levels can be read back.
    EXPECT_TRUE(depth.objectWithString(nestedText(512)).has_value());
    EXPECT_FALSE(depth.objectWithString(nestedText(513)).has_value());
    EXPECT_EQ(depth.errorTrace().front().message, "Nested too deep");
}

TEST(SBJsonParser, ErrorsCarryTheirCodeAndMessage) {
    struct Case {
        // nullopt is a missing input and differs from the empty text: the first gives code 12, the
        // second 11.
        std::optional<std::string> text;
        int code;
        std::string message;  // of the first (root) error of the trace
    };
    // Doubled backslashes reach the parser as JSON escapes, while \x01 and \xff are raw bytes in
    // the input. A trailing comma is refused although a missing one between values is tolerated.
    // The last row parses correctly and is turned down only because a bare text may not stand at
    // the top level.
    const std::vector<Case> cases = {
        {std::nullopt, 12, "Input was 'nil'"},
        {"", 11, "Unexpected end of string"},
        {"+1", 2, "Leading + disallowed in number"},
        {"[01]", 2, "Leading 0 disallowed in number"},
        {"[-]", 2, "No digits after initial minus"},
        {"[1.]", 2, "No digits after decimal point"},
        {"[1e+]", 2, "No digits after exponent"},
        {"x", 3, "Unrecognised leading character"},
        {"[tru]", 3, "Expected 'true'"},
        {"[fals]", 3, "Expected 'false'"},
        {"[nul]", 3, "Expected 'null'"},
        {"{1:2}", 3, "Object key string expected"},
        {"{\"a\" 1}", 3, "Expected ':' separating key and value"},
        {"[\"a\x01\"]", 5, "Unescaped control character '0x1'"},
        {"[\"\\u12\"]", 6, "Missing hex digit in quad"},
        {"[\"\\udc00\"]", 6, "Invalid high character in surrogate pair"},
        {"[\"\\ud800\"]", 6, "Missing low character in surrogate pair"},
        {"[\"\\ud800\\u0041\"]", 6, "Invalid low surrogate char"},
        {"[\"\xff\"]", 6, "Broken unicode character"},
        {"[\"\\x\"]", 8, "Illegal escape sequence '0x78'"},
        {"[1,]", 9, "Trailing comma disallowed in array"},
        {"{\"a\":1,}", 9, "Trailing comma disallowed in object"},
        {"[1] x", 10, "Garbage after JSON"},
        {"[1", 11, "End of input while parsing array"},
        {"{\"a\":1", 11, "End of input while parsing object"},
        {"[\"a", 11, "Unexpected EOF while parsing string"},
        {"\"fragment\"", 4, "Valid fragment, but not JSON"},
    };
    // Shared by all rows on purpose: front() matches the row's own error only if each call drops
    // the trace of the one before.
    SBJSON json;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(nil)"));
        SBJsonError error;
        EXPECT_FALSE(json.objectWithString(c.text, &error).has_value());
        ASSERT_FALSE(json.errorTrace().empty());
        EXPECT_EQ(json.errorTrace().front().code, c.code);
        EXPECT_EQ(json.errorTrace().front().message, c.message);
        // The front is the root cause and the back the outermost error, so the two differ as soon
        // as a failure is wrapped by an enclosing container.
        EXPECT_EQ(error.message, json.errorTrace().back().message);  // the last error is handed back
    }
    // The traces of wrapped failures name every level.
    SBJsonParser parser;
    EXPECT_FALSE(parser.objectWithString(std::string("{\"a\":[01]}")).has_value());
    std::vector<std::string> messages;
    for (const auto& error : parser.errorTrace()) messages.push_back(error.message);
    // Innermost first: the number fails, then the array holding it, then the object's key "a".
    EXPECT_EQ(messages, (std::vector<std::string>{"Leading 0 disallowed in number",
                                                  "Expected value while parsing array",
                                                  "Object value expected for key: a"}));
    // The facade's allow-scalar forms choose the fragment rule.
    SBJsonError error;
    // The same scalar 7 passes with true in both directions and is refused with false, so the flag
    // alone decides.
    EXPECT_EQ(json.objectWithString(std::string("7"), true, &error)->integerValue(), 7);
    EXPECT_EQ(json.stringWithObject(Value(7), true, &error), "7");
    EXPECT_FALSE(json.stringWithObject(Value(7), false, &error).has_value());
    EXPECT_EQ(error.code, kesto::EFRAGMENT);
}

}  // namespace
