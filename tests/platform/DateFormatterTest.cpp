/*
 * Checks how DateFormatter turns text into seconds since 1970 and back for a fixed pattern, locale
 * and zone. Each test walks a table and builds a fresh formatter per row. A bad zone or pattern
 * does not stop construction but leaves an error to query, so validity is checked before or
 * alongside use. Parsing and formatting both answer with an optional, which tells a refusal apart
 * from the valid time 0. The formatting table feeds its own output back to parse where the text
 * still holds the whole instant.
 */
#include "platform/DateFormatter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::DateFormatter;

TEST(DateFormatter, ParsesStrictlyInTheGivenZone) {
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        const char* text;
        // Seconds since 1970 in UTC; nullopt means that parse must refuse the text.
        std::optional<double> expected;
    };
    // Several rows share one wall-clock reading, so the zone's effect shows in the numbers:
    // 10:15:00 on 12 March 2015 is 1426155300 in UTC, 3600 less in Oslo and 19800 less in Kolkata,
    // which is 5 h 30 min ahead. New York is already on summer time that day, 4 hours behind,
    // hence 14400 more. A pattern without a time means local midnight.
    const std::vector<Case> cases = {
        {"dd.MM.yyyy HH:mm:ss", "nb_NO", "Europe/Oslo", "12.03.2015 10:15:00", 1426151700},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "28.02.2015", 1425078000},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "29.02.2016", 1456700400},
        {"dd.MM.yyyy HH:mm:ss", "en_US", "UTC", "12.03.2015 10:15:00", 1426155300},
        {"yyyy-MM-dd HH:mm:ss.SSS", "en_US", "America/New_York", "2015-03-12 10:15:00.250",
         1426169700.25},
        {"dd.MM.yyyy HH:mm:ss", "en_US", "Asia/Kolkata", "12.03.2015 10:15:00", 1426135500},
        {"dd.MM.yyyy hh:mm:ss a", "en_US", "Europe/Oslo", "12.03.2015 10:15:00 PM", 1426194900},
        {"dd.MM.yyyy HH:mm:ss:SSS", "en_US", "Europe/Oslo", "01.07.2015 23:59:59:000", 1435787999},
        {"dd.MM.yy", "en_US", "Europe/Oslo", "12.03.15", 1426114800},
        // Dates that do not exist are refused, not rolled over.
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "31.02.2015", std::nullopt},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "29.02.2015", std::nullopt},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "12.13.2015", std::nullopt},
        // The whole text must be the date.
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "12.03.2015x", std::nullopt},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "12.03.2015 10:15", std::nullopt},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "", std::nullopt},
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "today", std::nullopt},
        // A two-digit year under a four-digit pattern is not the year 15.
        {"dd.MM.yyyy", "en_US", "Europe/Oslo", "12.03.15", std::nullopt},
        // Summer time starts in Oslo at 02:00 on 29 March 2015: 02:30 never
        // happens there; 03:30 is CEST.
        {"dd.MM.yyyy HH:mm", "en_US", "Europe/Oslo", "29.03.2015 02:30", std::nullopt},
        {"dd.MM.yyyy HH:mm", "en_US", "Europe/Oslo", "29.03.2015 03:30", 1427592600},
        // Summer time ends at 03:00 on 25 October 2015: 02:30 happens twice;
        // the later (standard time) instant is taken.
        {"dd.MM.yyyy HH:mm", "en_US", "Europe/Oslo", "25.10.2015 02:30", 1445736600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " | " + c.zone + " | " + c.text);
        DateFormatter f(c.pattern, c.locale, c.zone);
        ASSERT_TRUE(f.isValid());
        EXPECT_EQ(f.parse(c.text), c.expected);
    }
}

TEST(DateFormatter, FormatsInTheGivenZoneAndLocaleAndParsesItBack) {
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        double time;
        const char* expected;
        bool roundTrips;
    };
    // roundTrips is false where the text loses part of the instant. HH:mm drops the date and MMMM
    // the day and year. yyyy-MM-dd drops the hour: time 0 is 01:00 in Oslo, so parsing its text
    // would give local midnight, -3600.
    const std::vector<Case> cases = {
        {"dd.MM.yyyy - HH:mm", "en_US", "Europe/Oslo", 1426151700, "12.03.2015 - 10:15", true},
        {"dd.MM.yyyy - HH:mm", "en_US", "UTC", 1426151700, "12.03.2015 - 09:15", true},
        {"dd.MM.yyyy - HH:mm", "en_US", "America/New_York", 1426151700, "12.03.2015 - 05:15", true},
        {"yyyy-MM-dd HH:mm:ss.SSS", "en_US", "Europe/Oslo", 1426169700.25, "2015-03-12 15:15:00.250",
         true},
        {"dd.MM.yyyy hh:mm:ss a", "en_US", "Europe/Oslo", 1426194900, "12.03.2015 10:15:00 PM", true},
        {"HH:mm", "en_US", "Europe/Oslo", 1445736600, "02:30", false},
        // Each repeated hour in October shows the same wall-clock time.
        {"HH:mm", "en_US", "Europe/Oslo", 1445736600 - 3600, "02:30", false},
        {"MMMM", "en_US", "Europe/Oslo", 1426151700, "March", false},
        {"MMMM", "nb_NO", "Europe/Oslo", 1426151700, "mars", false},
        {"dd \n MMM", "en_US", "Europe/Oslo", 1426151700, "12 \n Mar", false},
        {"yyyy-MM-dd", "en_US", "Europe/Oslo", 0, "1970-01-01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " | " + c.zone + " | " + c.expected);
        DateFormatter f(c.pattern, c.locale, c.zone);
        ASSERT_TRUE(f.isValid());
        EXPECT_EQ(f.format(c.time), std::optional<std::string>(c.expected));
        if (c.roundTrips) {
            // Exact equality of doubles works here because the one fractional time ends in .25,
            // which binary holds exactly.
            EXPECT_EQ(f.parse(c.expected), c.time);
        }
    }
}

TEST(DateFormatter, RefusesUnknownZonesAndBadPatterns) {
    struct Case {
        const char* pattern;
        const char* zone;
        DateFormatter::Error expected;
    };
    // The jjj row has a good zone, so its error can come from the pattern alone.
    const std::vector<Case> cases = {
        {"dd.MM.yyyy", "Europe/Osloo", DateFormatter::Error::UnknownTimeZone},
        {"dd.MM.yyyy", "", DateFormatter::Error::UnknownTimeZone},
        {"dd.MM.yyyy", "Etc/Unknown", DateFormatter::Error::UnknownTimeZone},
        {"dd.MM.yyyy jjj", "Europe/Oslo", DateFormatter::Error::InvalidPattern},
        {"dd.MM.yyyy", "GMT+01:00", DateFormatter::Error::None},
        {"dd.MM.yyyy", "UTC", DateFormatter::Error::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " | " + c.zone);
        DateFormatter f(c.pattern, "en_US", c.zone);
        EXPECT_EQ(f.error(), c.expected);
        EXPECT_EQ(f.isValid(), c.expected == DateFormatter::Error::None);
        // This static check looks at the zone only, so it stays true for the row whose pattern is
        // bad.
        EXPECT_EQ(DateFormatter::isKnownTimeZone(c.zone),
                  c.expected != DateFormatter::Error::UnknownTimeZone);
        if (!f.isValid()) {
            EXPECT_FALSE(f.format(0));
            EXPECT_FALSE(f.parse("01.01.1970"));
        } else {
            // In UTC this date is 0.0. The check asks whether the optional is filled, not whether
            // the number is nonzero.
            EXPECT_TRUE(f.parse("01.01.1970"));
        }
    }
    // A fixed offset zone formats with that offset.
    DateFormatter plusOne("dd.MM.yyyy HH:mm", "en_US", "GMT+01:00");
    EXPECT_EQ(plusOne.format(0), std::optional<std::string>("01.01.1970 01:00"));
}

}  // namespace
