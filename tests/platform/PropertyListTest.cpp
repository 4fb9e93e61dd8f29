/*
 * Checks that property lists survive writing and reading, and that both directions refuse what
 * they cannot represent. The writer returns optional text and gives its reason through a string
 * argument; the reader returns a result holding either a value or an error with message and line.
 * Tests look for a fragment of the message, so the wording may change as long as that fragment
 * stays. Dates are seconds since 1970, limited to years 1 to 9999 on both sides, so whatever date
 * is read can be written again.
 */
#include "platform/PropertyList.h"

#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace {

using platform::PropertyList;
using platform::Value;

// Kinds are checked as well as values, because numbers, flags and dates could otherwise come back
// equal in content but changed in type.
TEST(PropertyList, RoundTripKeepsEveryKindAndKeyOrder) {
    // The "big" entry is 2^53 + 1, the first positive integer a double cannot hold, so a detour
    // through double would return it one lower. The "text" entry keeps leading and trailing spaces
    // and a carriage return, which an XML parser turns into a newline unless it is written as a
    // character reference.
    const Value settings = Value::object({
        {"zeta", "last & <first>"},
        {"host.example", Value::array({Value::fromBytes({0x30, 0x82, 0x01, 0x0a}), Value::fromBytes({})})},
        {"count", -42},
        {"big", int64_t{9007199254740993}},
        {"ratio", 0.1},
        {"whole", 100.0},
        {"on", true},
        {"off", false},
        {"when", Value::fromDate(1426151700)},
        {"nested", Value::object({{"empty", Value::object()}, {"list", Value::array()}})},
        {"text", "  spaced\nlines\r\tand ünïcode "},
        {"", "empty key"},
    });
    std::string whyNot;
    const auto xml = PropertyList::write(settings, &whyNot);
    ASSERT_TRUE(xml.has_value()) << whyNot;
    const auto back = PropertyList::read(*xml);
    ASSERT_TRUE(back.ok()) << back.error->message << " at line " << back.error->line << "\n" << *xml;
    EXPECT_EQ(*back.value, settings) << back.value->describe();
    // Compares the key sequences directly, so the order is checked on its own.
    EXPECT_EQ(back.value->keys(), settings.keys());
    EXPECT_TRUE(back.value->get("count")->isInteger());
    EXPECT_TRUE(back.value->get("ratio")->isDouble());
    EXPECT_TRUE(back.value->get("on")->isFlag());
    EXPECT_TRUE(back.value->get("when")->isDate());
    EXPECT_TRUE(back.value->get("host.example")->at(0)->isBytes());
    // A decimal is written with every digit and reads back as a real.
    const auto decimal = PropertyList::read(*PropertyList::write(Value::array({platform::Decimal::fromString("0.29")})));
    ASSERT_TRUE(decimal.ok());
    EXPECT_EQ(decimal.value->at(0)->describe(), "0.29");
}

// Covers forms a person may type: indentation between elements, Base64 split over lines, an
// exponent in a real, and a self-closing string.
TEST(PropertyList, ReadsFilesAsWrittenByHand) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
	<key>CFBundleDisplayName</key>
	<string>Kesto</string>
	<key>Pins</key>
	<array>
		<data>
		AQID
		BA==
		</data>
	</array>
	<key>Huge</key>
	<integer>18446744073709551616</integer>
	<key>Real</key>
	<real>-1.5e3</real>
	<key>Empty</key>
	<string/>
</dict>
</plist>
)";
    const auto result = PropertyList::read(xml);
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.value->get("CFBundleDisplayName")->describe(), "Kesto");
    // The whitespace inside the data element is skipped and the two lines decode as one run of
    // four bytes.
    EXPECT_EQ(result.value->get("Pins")->at(0)->describe(), "<01020304>");
    // This is 2^64, one more than the largest unsigned 64-bit integer, and every digit must
    // survive.
    EXPECT_EQ(result.value->get("Huge")->describe(), "18446744073709551616");
    EXPECT_EQ(result.value->get("Real")->doubleValue(), -1500.0);
    // The self-closing element gives an empty string, not a null or an absent key.
    EXPECT_EQ(*result.value->get("Empty"), Value(""));

    const platform::testing::TemporaryFolder folder{"kesto-plist"};
    const std::string path = folder / "read.plist";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the file is read.
    std::ofstream(path) << xml;
    EXPECT_EQ(*PropertyList::readFile(path).value, *result.value);
    std::remove(path.c_str());
    // With the file gone, the failure must arrive as a result that is not ok.
    EXPECT_FALSE(PropertyList::readFile(path).ok());
}

TEST(PropertyList, MalformedInputGivesAnErrorWithTheReason) {
    // Leaves the plist element open; each row that uses it closes it or deliberately does not.
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case {
        std::string xml;
        const char* reason;  // a word the message must contain
    };
    // Each row breaks one rule, and the fragment tells which check must catch it. A dict needs
    // strict key and value pairs, so two keys in a row count as a missing value. An entity
    // declaration is refused even when its expansion is tiny.
    const Case cases[] = {
        {"", "no element"},
        {"not xml at all", "syntax"},
        {head + "<dict><key>a</key><string>x</string>", "no element"},   // cut short
        {head + "<dict><key>a</key></dict></plist>", "no value"},
        {head + "<dict><string>x</string></dict></plist>", "without a key"},
        {head + "<dict><key>a</key><key>b</key></dict></plist>", "no value"},
        {head + "<array><key>a</key></array></plist>", "outside a dict"},
        {head + "<dict><key>a</key><float>1</float></dict></plist>", "unknown element"},
        {head + "<integer>12abc</integer></plist>", "not an integer"},
        {head + "<integer></integer></plist>", "not an integer"},
        {head + "<real>1,5</real></plist>", "not a real"},
        {head + "<data>@@@@</data></plist>", "Base64"},
        {head + "<data>QUJD=</data></plist>", "Base64"},
        {head + "<date>2015-13-01T00:00:00Z</date></plist>", "not a date"},
        {head + "<date>yesterday</date></plist>", "not a date"},
        {head + "<true>yes</true></plist>", "text inside"},
        {head + "<array>loose<string>x</string></array></plist>", "text outside"},
        {head + "<string><string>x</string></string></plist>", "inside <string>"},
        {head + "<string>a</string><string>b</string></plist>", "more than one"},
        {head + "</plist>", "empty"},
        {"<?xml version=\"1.0\"?><dict></dict>", "not a property list"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]><plist><string>&a;</string></plist>",
         "entity"},
        {head + [] {
             // Taking the limit from maxDepth keeps this row one level too deep if the limit
             // changes. The arrays are never closed, so the depth check has to report before the
             // missing end tags do.
             std::string s;
             for (size_t i = 0; i < PropertyList::maxDepth + 1; ++i) s += "<array>";
             return s;
         }(),
         "deeper"},
        {head + "<string>\xff</string></plist>", "invalid token"},
    };
    for (const Case& c : cases) {
        const auto result = PropertyList::read(c.xml);
        EXPECT_FALSE(result.ok()) << c.xml;
        // Stops here on a missing error, since the next check reads through it.
        ASSERT_TRUE(result.error.has_value()) << c.xml;
        EXPECT_NE(result.error->message.find(c.reason), std::string::npos)
            << c.xml << "\nmessage: " << result.error->message;
    }
}

// The writer must refuse these up front, with a reason, instead of producing text that the reader
// would reject.
TEST(PropertyList, RefusesValuesItCannotHold) {
    struct Case {
        Value value;
        const char* reason;
    };
    // The null inside an object shows that nested values are checked, and the lone lead byte \xc3
    // that keys are checked too. XML 1.0 has no way to hold the bell character, not even as a
    // reference.
    const Case cases[] = {
        {Value::null(), "null"},
        {Value::object({{"k", Value::null()}}), "null"},
        {Value::array({std::string("bell\x07")}), "control character"},
        {Value::object({{std::string("\xc3"), 1}}), "UTF-8"},
        {Value::fromDate(std::nan("")), "date outside"},
        {Value::fromDate(1e300), "date outside"},
        {Value::fromDate(253402300800.0), "date outside"},  // year 10000
    };
    for (const Case& c : cases) {
        std::string whyNot;
        EXPECT_FALSE(PropertyList::write(c.value, &whyNot).has_value()) << c.value.describe();
        EXPECT_NE(whyNot.find(c.reason), std::string::npos) << whyNot;
        // The predicate has to agree with the writer: what one refuses, the other must deny.
        EXPECT_FALSE(PropertyList::isPropertyListValue(c.value));
    }
    EXPECT_TRUE(PropertyList::isPropertyListValue(Value::object({{"k", "v"}})));
    // The last second of year 9999 still reads back.
    const auto last = PropertyList::write(Value::array({Value::fromDate(253402300799.0)}));
    ASSERT_TRUE(last.has_value());
    EXPECT_NE(last->find("9999-12-31T23:59:59Z"), std::string::npos) << *last;
    EXPECT_EQ(*PropertyList::read(*last).value->elementAt(0)->asDate(), 253402300799.0);
}

// Back ends send 0001-01-01 as a placeholder; a short year would make the
// reader refuse the whole file the next time it is read.
TEST(PropertyList, DatesRoundTripWithFourDigitYearsFromYearOneTo9999) {
    struct Case {
        double seconds;
        const char* text;
    };
    // The years have one, three and four significant digits, so missing zero padding would show.
    // The second and third rows are 86400 seconds apart and straddle the step from 0999 to 1000.
    const Case cases[] = {
        {-62135596800.0, "0001-01-01T00:00:00Z"},
        {-30610310400.0, "0999-12-31T00:00:00Z"},
        {-30610224000.0, "1000-01-01T00:00:00Z"},
        {-58979923200.0, "0101-01-01T00:00:00Z"},
        {-62104104000.0, "0001-12-31T12:00:00Z"},
        {253402300799.0, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        const auto xml = PropertyList::write(Value::object({{"when", Value::fromDate(c.seconds)}}));
        ASSERT_TRUE(xml.has_value()) << c.text;
        // The tags are part of the search, so extra characters around the date would fail it.
        EXPECT_NE(xml->find(std::string("<date>") + c.text + "</date>"), std::string::npos) << *xml;
        const auto back = PropertyList::read(*xml);
        ASSERT_TRUE(back.ok()) << c.text << ": " << back.error->message;
        // Exact comparison works because a double holds whole seconds of this size without
        // rounding.
        EXPECT_EQ(*back.value->get("when")->asDate(), c.seconds) << c.text;
    }
    // Year 0 is refused when read: the writer could never save it back.
    const auto yearZero = PropertyList::read("<plist><array><date>0000-12-31T23:59:59Z</date></array></plist>");
    ASSERT_FALSE(yearZero.ok());
    EXPECT_NE(yearZero.error->message.find("not a date"), std::string::npos) << yearZero.error->message;
}

}  // namespace
