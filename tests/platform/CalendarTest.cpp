/*
 * Pins calendar arithmetic to fixed moments, mostly in Oslo, where the change to summer time makes
 * one day 23 hours long. Two ways of counting stand side by side: difference counts completed
 * units and respects the time of day, while daysBetween compares the dates on which the two
 * moments fall. The moments are absolute seconds, so the zone given to Calendar::make decides
 * which day they belong to, and its locale decides how weeks are numbered.
 */
#include "platform/Calendar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace platform {
// GoogleTest finds this printer through the argument's namespace, so it has to stand in platform;
// elsewhere a failed comparison would not show the four counts in this form.
void PrintTo(const CalendarDifference& d, std::ostream* os) {
    *os << "{y" << d.years << " m" << d.months << " w" << d.weeks << " d" << d.days << "}";
}
}  // namespace platform

namespace {

using platform::Calendar;
using platform::CalendarDifference;
using platform::CalendarUnits;

// The flags stand for years, months, weeks and days, in that order. A unit that is left out is
// counted in the smaller ones: the same week is {0, 0, 1, 0} with all units and {0, 0, 0, 7} with
// days only.
constexpr CalendarUnits allUnits{true, true, true, true};
constexpr CalendarUnits daysOnly{false, false, false, true};
constexpr CalendarUnits weeksAndDays{false, false, true, true};

// Local times in Europe/Oslo, as seconds since 1970.
constexpr double mar12_2359 = 1426201140, mar13_0001 = 1426201260;
constexpr double mar12_1000 = 1426150800, mar13_0959 = 1426237140, mar13_1000 = 1426237200;
constexpr double mar18_1000 = 1426669200, mar19_1000 = 1426755600, mar20_1000 = 1426842000;
constexpr double jan31_1000 = 1422694800, feb28_1000 = 1425114000, jan15_2014_1000 = 1389776400;
constexpr double mar28_1200 = 1427540400, mar29_1200 = 1427623200;  // 23 hours apart
constexpr double oct25_1200 = 1445770800;

TEST(Calendar, CountsDifferencesLargestUnitFirst) {
    const auto oslo = Calendar::make("Europe/Oslo", "nb_NO");
    ASSERT_TRUE(oslo);
    struct Case {
        const char* name;
        double from, to;
        CalendarUnits units;
        CalendarDifference expected;
    };
    // Larger units are taken out first and the rest is passed down: from 15 January 2014 to 20
    // March 2015 one year leads to 15 January 2015, two months to 15 March, and five days remain,
    // too few for a week. In the autumn row, 86400 seconds before noon is 13:00 the day before,
    // because that day has 25 hours, so a full calendar day has not yet passed.
    const std::vector<Case> cases = {
        {"two minutes across midnight", mar12_2359, mar13_0001, allUnits, {0, 0, 0, 0}},
        {"one minute short of a day", mar12_1000, mar13_0959, allUnits, {0, 0, 0, 0}},
        {"exactly a day", mar12_1000, mar13_1000, allUnits, {0, 0, 0, 1}},
        {"six days", mar12_1000, mar18_1000, weeksAndDays, {0, 0, 0, 6}},
        {"a week", mar12_1000, mar19_1000, weeksAndDays, {0, 0, 1, 0}},
        {"a week and a day", mar12_1000, mar20_1000, allUnits, {0, 0, 1, 1}},
        {"a week counted in days", mar12_1000, mar19_1000, daysOnly, {0, 0, 0, 7}},
        {"backwards", mar13_1000, mar12_1000, allUnits, {0, 0, 0, -1}},
        {"backwards a week", mar19_1000, mar12_1000, allUnits, {0, 0, -1, 0}},
        {"31 January to 28 February is a month", jan31_1000, feb28_1000, allUnits, {0, 1, 0, 0}},
        {"the same in days", jan31_1000, feb28_1000, daysOnly, {0, 0, 0, 28}},
        {"years, months, weeks and days", jan15_2014_1000, mar20_1000, allUnits, {1, 2, 0, 5}},
        // 23 hours of clock time, yet one calendar day (summer time starts).
        {"the short spring day", mar28_1200, mar29_1200, daysOnly, {0, 0, 0, 1}},
        {"the long autumn day", oct25_1200 - 86400, oct25_1200, daysOnly, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(oslo->difference(c.from, c.to, c.units), c.expected);
    }
}

TEST(Calendar, DaysBetweenCountsFromTheStartOfEachDay) {
    const auto oslo = Calendar::make("Europe/Oslo", "nb_NO");
    const auto tokyo = Calendar::make("Asia/Tokyo", "en_US");
    ASSERT_TRUE(oslo && tokyo);
    // Two minutes apart, yet one day, because midnight lies between them; difference gives 0 for
    // the same pair.
    EXPECT_EQ(oslo->daysBetween(mar12_2359, mar13_0001), 1);
    EXPECT_EQ(oslo->daysBetween(mar13_0001, mar12_2359), -1);
    EXPECT_EQ(oslo->daysBetween(mar12_1000, mar12_2359), 0);
    EXPECT_EQ(oslo->daysBetween(mar12_1000, mar19_1000), 7);
    // 23:59 in Oslo on 12 March is already 13 March in Tokyo.
    EXPECT_EQ(tokyo->daysBetween(mar12_1000, mar12_2359), 1);

    EXPECT_EQ(oslo->startOfDay(mar12_2359), 1426114800);
    // The moment is 10:00 in Tokyo, so the day began 36000 seconds earlier.
    EXPECT_EQ(tokyo->startOfDay(1426122000), 1426086000);
    // In São Paulo in 2018 the clocks went from 00:00 straight to 01:00 on
    // 4 November: the day starts at 01:00.
    const auto saoPaulo = Calendar::make("America/Sao_Paulo", "en_US");
    ASSERT_TRUE(saoPaulo);
    // The moment is noon, but only 11 hours (39600 seconds) after the start of the day, since the
    // hour from midnight was skipped.
    EXPECT_EQ(saoPaulo->startOfDay(1541340000), 1541300400);
}

TEST(Calendar, ComponentsFollowTheZoneAndTheLocaleWeek) {
    // The first two calendars share a zone and differ in locale, so a different week number can
    // only come from the locale. The third differs from the second in its zone alone.
    const auto nb = Calendar::make("Europe/Oslo", "nb_NO");
    const auto us = Calendar::make("Europe/Oslo", "en_US");
    const auto utc = Calendar::make("UTC", "en_US");
    ASSERT_TRUE(nb && us && utc);

    const auto c = nb->components(1426151700);  // Thursday 12 March 2015 10:15 in Oslo
    EXPECT_EQ(c.year, 2015);
    EXPECT_EQ(c.month, 3);
    EXPECT_EQ(c.day, 12);
    EXPECT_EQ(c.hour, 10);
    EXPECT_EQ(c.minute, 15);
    EXPECT_EQ(c.second, 0);
    // Thursday is 5, so the count starts with Sunday as 1.
    EXPECT_EQ(c.weekday, 5);
    EXPECT_EQ(utc->components(1426151700).hour, 9);

    struct Case {
        double time;
        int nbWeek, usWeek;
    };
    const std::vector<Case> cases = {
        {1451602800, 53, 1},  // Friday 1 January 2016: ISO week 53 of 2015, US week 1
        {1426417200, 11, 12},  // Sunday 15 March 2015: last day of an ISO week, first of a US one
        {1426151700, 11, 11},
    };
    for (const auto& w : cases) {
        SCOPED_TRACE(w.time);
        EXPECT_EQ(nb->components(w.time).weekOfYear, w.nbWeek);
        EXPECT_EQ(us->components(w.time).weekOfYear, w.usWeek);
    }

    // An unknown or empty zone name gives no calendar; it does not fall back to another zone.
    EXPECT_FALSE(Calendar::make("Europe/Osloo", "nb_NO"));
    EXPECT_FALSE(Calendar::make("", "nb_NO"));

    // A copy is independent of the original.
    Calendar copy = *nb;
    EXPECT_EQ(copy.components(1451602800).weekOfYear, 53);
}

}  // namespace
