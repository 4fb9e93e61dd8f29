/*
 * Checks printf-style formatting against a table of finished strings. The rows call format while
 * the table is being built, with arguments of several types, and a loop then compares the stored
 * results with the expected text. The object named reply supplies present, null and absent values,
 * so the rows also cover what a lookup that finds nothing prints.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

namespace {

using platform::Decimal;
using platform::Value;
using platform::format;

TEST(Format, SpecifiersTheAppUses) {
    // A key holding null and a key that is not there print differently: "gone" gives "<null>",
    // while "mobile", which is not set here, gives "(null)".
    const Value reply = Value::object({{"name", "Kari"}, {"count", 3}, {"flag", true}, {"gone", Value::null()}});
    const std::optional<std::string> noText;
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Some results need working out. The double nearest 1.005 lies just below it, so two decimals
    // give 1.00; 2.5 is a tie and goes to the even 2. 1e300 has 301 digits before the point, which
    // with the point and 600 decimals makes 902 characters. The row for %lX expects a 64-bit long.
    const Case cases[] = {
        {format("%@ kr", Value(12.5)), "12.5 kr"},
        {format("%@", "text"), "text"},
        {format("%@", std::string("text")), "text"},
        {format("%@+QEL", reply.get("mobile")), "(null)+QEL"},
        {format("%@", reply.get("gone")), "<null>"},
        {format("%@/%@", reply.get("name"), reply.get("flag")), "Kari/1"},
        {format("%@", 42), "42"},
        {format("%@", 100.0), "100"},
        {format("%@", Decimal::fromString("0.29")), "0.29"},
        {format("%@", nullptr), "(null)"},
        {format("%@", noText), "(null)"},
        {format("%d items", 3), "3 items"},
        {format("%d", -17), "-17"},
        {format("%d", *reply.get("count")), "3"},
        {format("%ld", int64_t{9000000000}), "9000000000"},
        {format("%lu", size_t{18}), "18"},
        {format("%lld", -1LL), "-1"},
        {format("%f", 1.5), "1.500000"},
        {format("%.2f", 1234.5), "1234.50"},
        {format("%.2f", 1.005), "1.00"},
        {format("%.2f", -0.001), "-0.00"},
        {format("%0.2lf", 123.456), "123.46"},
        {format("%.600f", 1e300).substr(0, 6), "100000"},  // past any fixed buffer
        {std::to_string(format("%.600f", 1e300).size()), "902"},
        {format("%.0f", 2.5), "2"},
        {format("%2.0f", 7.0), " 7"},
        {format("%4.2f", 3.14159), "3.14"},
        {format("%.2f", Decimal::fromString("1234.565")), "1234.57"},
        {format("%.2f", 3), "3.00"},
        {format("%02X", 10), "0A"},
        {format("%02X", uint8_t{255}), "FF"},
        {format("%02x", 0), "00"},
        {format("%04x", 0xbeef), "beef"},
        {format("%#x", 255), "0xff"},
        {format("%X", -1), "FFFFFFFF"},
        {format("%lX", -1L), "FFFFFFFFFFFFFFFF"},
        {format("%s", "abc"), "abc"},
        {format("%s", static_cast<const char*>(nullptr)), "(null)"},
        {format("100%%"), "100%"},
        {format("%5d|%-5d|%05d", 42, 42, -42), "   42|42   |-0042"},
        {format("%+d % d", 5, 5), "+5  5"},
        {format("%.3s", "abcdef"), "abc"},
        {format("%6@|", "ab"), "    ab|"},
        {format("%e", 12345.678), "1.234568e+04"},
        {format("%g", 0.0001), "0.0001"},
        {format("%g", 100000.0), "100000"},
        {format("%g", 1e6), "1e+06"},
        {format("%c", 'A'), "A"},
        // Arguments a conversion cannot take are written as "%@" would write them.
        {format("%d", "12abc"), "12abc"},
        {format("%.2f", Value::null()), "<null>"},
        // Missing arguments and unknown conversions.
        {format("%@ and %d"), "(null) and 0"},
        {format("%y %"), "%y %"},
        {format("no specifiers", 1, 2), "no specifiers"},
    };
    // The left side is a std::string, so this compares characters and not pointers.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

}  // namespace
