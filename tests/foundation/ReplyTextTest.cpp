// The reply-text readers: every kind of value a reply can carry, read by each
// rule, with and without a value, and through a key of a dictionary or of
// something that is no dictionary.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/ReplyText.h"
#include "platform/Decimal.h"
#include "platform/Json.h"

namespace {

namespace R = kesto::ReplyText;
using kesto::Text;
using platform::Value;

// What a reader answers, "described" standing for the value's "%@" description.
constexpr const char* kDescribed = "(described)";

// Dereferences the parse result unchecked, so it must be given valid JSON; with text that fails to
// parse there is no value to dereference.
Value json(const char* text) { return *platform::Json::read(std::string_view(text)).value; }

TEST(ReplyTextTest, EachRuleReadsEachKindOfValue) {
    // One row per kind of value and one column per reader. The five rules always give text for a
    // value that is present, so their columns are plain strings; the last two readers may refuse a
    // value, so theirs are optional.
    struct Case {
        const char* name;
        Value value;
        const char* businessObjects;
        const char* parsers;
        const char* shown;
        const char* asItComes;
        const char* described;
        std::optional<const char*> numberAsText;  // nullopt: nil
        std::optional<const char*> textOnly;
    };
    const char* D = kDescribed;
    const std::nullopt_t nil = std::nullopt;
    // The rules differ most in the null look-alikes and the containers. "<null>" is emptied by
    // businessObjects, parsers and shown, but "(null)" only by businessObjects and shown. A list
    // or dictionary is described by businessObjects, parsers and described, and empty for shown
    // and asItComes.
    const std::vector<Case> cases = {
        // name, value, businessObjects, parsers, shown, asItComes, described, numberAsText, textOnly
        {"text", Value("Kari"), "Kari", "Kari", "Kari", "Kari", "Kari", "Kari", "Kari"},
        {"empty text", Value(""), "", "", "", "", "", "", ""},
        {"null", Value(), "", "", "", "", "", nil, nil},
        {"<null>", Value("<null>"), "", "", "", "<null>", "<null>", "<null>", "<null>"},
        {"(null)", Value("(null)"), "", "(null)", "", "(null)", "(null)", "(null)", "(null)"},
        {"integer", json("[4011]").elements()[0], "4011", "4011", "4011", "4011", "4011", "4011", nil},
        {"double", json("[1.5]").elements()[0], "1.5", "1.5", "1.5", "1.5", "1.5", "1.5", nil},
        {"decimal", Value(platform::Decimal::fromString("150.50")), D, D, D, D, D, D, nil},
        {"flag", Value(true), "1", "1", "1", "1", "1", "1", nil},
        {"list", json(R"(["a", 1])"), D, D, "", "", D, nil, nil},
        {"dictionary", json(R"({"a": 1})"), D, D, "", "", D, nil, nil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken from the value itself, so the table need not spell out how a decimal, list or
        // dictionary is described.
        const std::string described = c.value.describe();
        // Swaps the marker for the real description. The text is wrapped in std::string because
        // comparing two const char* would compare addresses, not characters.
        auto expected = [&](const char* text) { return std::string(text) == kDescribed ? described : text; };
        const std::pair<R::Rule, const char*> rules[] = {{R::businessObjects, c.businessObjects},
                                                         {R::parsers, c.parsers},
                                                         {R::shown, c.shown},
                                                         {R::asItComes, c.asItComes},
                                                         {R::described, c.described}};
        for (const auto& [rule, text] : rules) {
            SCOPED_TRACE(text);
            // Since the value is present, even a null gives Text("") here and not nil; nil is kept
            // for a value that is absent.
            EXPECT_EQ(rule.text(&c.value), Text(expected(text)));
            EXPECT_EQ(rule.text(std::optional<Value>(c.value)), Text(expected(text)));
            EXPECT_EQ(rule.textOrEmpty(&c.value), expected(text));
            EXPECT_EQ(rule.textOrEmpty(std::optional<Value>(c.value)), expected(text));
            // The same value under a key must read exactly as it does when handed over directly,
            // by pointer or as an optional.
            Value object = Value::object();
            object.set("key", c.value);
            EXPECT_EQ(rule.text(object, "key"), Text(expected(text)));
            EXPECT_EQ(rule.textOrEmpty(object, "key"), expected(text));
        }
        // An empty column means nil is expected. That is not the same as an expected "", which is
        // what the empty text row asks for.
        EXPECT_EQ(R::numberAsText(&c.value), c.numberAsText ? Text(expected(*c.numberAsText)) : std::nullopt);
        EXPECT_EQ(R::textOnly(&c.value), c.textOnly ? Text(expected(*c.textOnly)) : std::nullopt);
    }
}

TEST(ReplyTextTest, AMissingValueIsNilOrEmptyByTheReadersName) {
    const Value object = json(R"({"present": "x"})");
    // The word "present" occurs here as a list element, not as a key, so a look-up by key must
    // find nothing and must not fail.
    const Value notADictionary = json(R"(["present"])");
    for (const R::Rule rule : {R::businessObjects, R::parsers, R::shown, R::asItComes, R::described}) {
        EXPECT_EQ(rule.text(nullptr), std::nullopt);
        EXPECT_EQ(rule.text(std::optional<Value>()), std::nullopt);
        EXPECT_EQ(rule.text(object, "absent"), std::nullopt);
        EXPECT_EQ(rule.text(notADictionary, "present"), std::nullopt);
        EXPECT_EQ(rule.textOrEmpty(nullptr), "");
        EXPECT_EQ(rule.textOrEmpty(std::optional<Value>()), "");
        EXPECT_EQ(rule.textOrEmpty(object, "absent"), "");
        EXPECT_EQ(rule.textOrEmpty(notADictionary, "present"), "");
        // The counterpart to the checks above: the same object answers for a key it has, so the
        // empty results come from the missing key.
        EXPECT_EQ(rule.textOrEmpty(object, "present"), "x");
    }
    EXPECT_EQ(R::numberAsText(nullptr), std::nullopt);
    EXPECT_EQ(R::textOnly(nullptr), std::nullopt);
}

}  // namespace
