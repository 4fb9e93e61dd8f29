/*
 * Pins the helpers that turn amounts, dates, languages and device facts into text, plus a modular
 * power. Most of them read process-wide state (locale, preferred languages, clock, time zone,
 * resource folder), so tests set that state before calling and the fixtures put it back
 * afterwards. The tests are mostly tables of input and expected text, run under several locales
 * where the locale could change the answer. Failed input has its own fixed answer per helper, such
 * as "NaN", "" or nil.
 */
#include <gtest/gtest.h>

#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/Arithmetic.h"
#include "foundation/Utils/Dates.h"
#include "foundation/Utils/DeviceAndText.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/Resources.h"
#include "platform/VirtualClock.h"
#include "platform/testing/TemporaryFolder.h"

#include <fstream>
#include <set>

namespace kesto {
namespace {

using platform::Decimal;

// Named because these characters look like an ordinary space and hyphen in the expected texts,
// while the comparison is byte by byte.
const std::string kNbsp = "\u00A0";
const std::string kMinus = "\u2212";

Decimal amount(const char* text) { return Decimal::fromString(text); }

// Only the clean-up is shared; each test sets the state it needs. A derived fixture with its own
// TearDown has to call this one, or its locale and clock leak into later tests.
class DeviceLocaleTest : public ::testing::Test {
protected:
    void TearDown() override {
        platform::DeviceInfo::resetForTests();
        platform::Clock::resetForTests();
    }
};

TEST_F(DeviceLocaleTest, RequestAmountsAreTheSameInEveryLocale) {
    // Nil counts as zero, but an empty text is "NaN". Half to even looks at the digit before the
    // 5: in 1.005 it is 0, which is even and stays; in 1.015 it is 1, which goes up to 2.
    const struct {
        Text amount;
        std::string expected;
    } cases[] = {
        {"1234.5", "1234.50"},
        {std::nullopt, "0.00"},
        {"0", "0.00"},
        {"-1234.5", "-1234.50"},  // ASCII minus, never U+2212
        {"1234567.891", "1234567.89"},
        {"1.005", "1.00"},  // half to even, as the platform formatter rounds
        {"1.015", "1.02"},
        {"0.29", "0.29"},
        {"  12 ", "12.00"},
        {"abc", "NaN"},
        {"12,5", "NaN"},  // never read with a decimal comma
        {"", "NaN"},
    };
    for (const char* locale : {"nb_NO", "en_US", "de_DE"}) {
        platform::DeviceInfo::current().setLocaleIdentifier(locale);
        for (const auto& c : cases) {
            EXPECT_EQ(Utils::convertStringToTwoDigit(c.amount), c.expected)
                << locale << " " << c.amount.value_or("(nil)");
        }
        // The input counts hundredths, so the last two digits go behind the comma, and "-5" is
        // filled up with zeros to "-0,05". The comma stays in every locale and thousands are not
        // grouped.
        EXPECT_EQ(ServiceValueConverter::convertOerAmountToDecimal("123456"), "1234,56") << locale;
        EXPECT_EQ(ServiceValueConverter::convertOerAmountToDecimal("-5"), "-0,05") << locale;
    }
}

TEST_F(DeviceLocaleTest, DisplayAmounts) {
    // The first two texts must not move with the device locale; the third does. The form without
    // fraction still shows digits that are there, as in "234,5", and only leaves out the zeros
    // that fill up to two. The minus is U+2212 in the nb_NO forms but ASCII under en_US.
    const struct {
        const char* locale;
        Decimal number;
        std::string currency;        // convertCurrencyToLocale: always nb_NO
        std::string withoutFraction;  // convertCurrencyToLocaleWithoutFraction: always nb_NO
        std::string twoDigit;        // convertDecimalToTwoDigit: the device's grouping, "." as point
    } cases[] = {
        {"nb_NO", amount("1234.5"), "1" + kNbsp + "234,50", "1" + kNbsp + "234,5", "1" + kNbsp + "234.50"},
        {"en_US", amount("1234.5"), "1" + kNbsp + "234,50", "1" + kNbsp + "234,5", "1,234.50"},
        {"de_DE", amount("1234.5"), "1" + kNbsp + "234,50", "1" + kNbsp + "234,5", "1.234.50"},
        {"nb_NO", amount("0"), "0,00", "0", "0.00"},
        {"en_US", amount("1234"), "1" + kNbsp + "234,00", "1" + kNbsp + "234", "1,234.00"},
        {"nb_NO", amount("1.2345"), "1,234", "1,234", "1.23"},  // at most 3 fraction digits
        {"en_US", amount("-1234.5"), kMinus + "1" + kNbsp + "234,50", kMinus + "1" + kNbsp + "234,5", "-1,234.50"},
        {"de_DE", amount("1234567.891"), "1" + kNbsp + "234" + kNbsp + "567,891", "1" + kNbsp + "234" + kNbsp + "567,891",
         "1.234.567.89"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.number.toString());
        platform::DeviceInfo::current().setLocaleIdentifier(c.locale);
        EXPECT_EQ(Utils::convertCurrencyToLocale(c.number), c.currency);
        EXPECT_EQ(Utils::convertCurrencyToLocaleWithoutFraction(c.number), c.withoutFraction);
        EXPECT_EQ(Utils::convertDecimalToTwoDigit(c.number), c.twoDigit);
    }
}

TEST(Amounts, SpacesDecimalsAndComparisons) {
    // The answer is true for a text without an ordinary space, whether or not it holds a
    // non-breaking one; nil gives false.
    const struct {
        Text text;
        bool expected;
    } spaces[] = {{"1 234", false}, {"1234", true}, {"1" + kNbsp + "234", true}, {"", true}, {std::nullopt, false}};
    for (const auto& c : spaces) EXPECT_EQ(Utils::isNonBreakingSpaceExist(c.text), c.expected) << c.text.value_or("(nil)");

    // Cuts to two digits by rounding down, towards minus infinity: 12.349 becomes 12.34, but
    // -12.341 becomes -12.35. Missing digits are not filled up, and nil is "NaN" here, unlike in
    // convertStringToTwoDigit.
    const struct {
        Text text;
        std::string expected;
    } decimals[] = {{"12.349", "12.34"}, {"12.3", "12.3"}, {"-12.341", "-12.35"}, {"7", "7"},
                    {"abc", "NaN"},       {std::nullopt, "NaN"}};
    for (const auto& c : decimals) {
        EXPECT_EQ(Utils::convertStringToDecimal(c.text).toString(), c.expected) << c.text.value_or("(nil)");
    }

    // The pairs would come out differently as text: "2" sorts after "10", and "1.10" is not "1.1".
    // The five predicates have to agree with the sign of the one order.
    const struct {
        const char* a;
        const char* b;
        int order;
    } comparisons[] = {{"1.10", "1.1", 0}, {"2", "10", -1}, {"10", "2", 1}, {"-0.01", "0", -1}};
    for (const auto& c : comparisons) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const Decimal a = amount(c.a), b = amount(c.b);
        EXPECT_EQ(Utils::compareFirstNumber(a, b), c.order);
        EXPECT_EQ(Utils::isFirstNumber_EqualsToSecondNumber(a, b), c.order == 0);
        EXPECT_EQ(Utils::isFirstNumber_greaterThanSecondNumber(a, b), c.order > 0);
        EXPECT_EQ(Utils::isFirstNumber_greaterThanOrEqualToSecondNumber(a, b), c.order >= 0);
        EXPECT_EQ(Utils::isFirstNumber_lessThanSecondNumber(a, b), c.order < 0);
        EXPECT_EQ(Utils::isFirstNumber_lessThanOrEqualToSecondNumber(a, b), c.order <= 0);
    }
}

// 2015-04-01 10:00 in Oslo (UTC+2, summer time).
constexpr double kAprilFirst = 1427875200.0;

// The test keeps its own pointer to the clock it installs, so setNow takes effect in the code
// under test at once. A new fixture is built for each test, so every test starts again at
// kAprilFirst.
class RelativeDateTest : public DeviceLocaleTest {
protected:
    void SetUp() override {
        platform::Clock::setLocalTimeZoneId("Europe/Oslo");
        platform::Clock::setCurrent(clock);
        platform::DeviceInfo::current().setLocaleIdentifier("nb_NO");
    }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(kAprilFirst);
};

TEST_F(RelativeDateTest, TodayYesterdayOrTheDate) {
    // Read from the resources instead of written out, so the test holds whatever the texts are.
    const std::string today = platform::Resources::main().text("TODAY_TEXT");
    const std::string yesterday = platform::Resources::main().text("YESTERDAY_TEXT");
    // Calendar days decide, not elapsed hours: with now at 10:00, both 23:59 (about 10 hours back)
    // and 00:00 (34 hours back) on 31 March are yesterday. The 2014 rows show that the year counts
    // too, and a date that does not exist, such as 31 February, gives "".
    const struct {
        double now;
        std::string text;
        std::string expected;
    } cases[] = {
        {kAprilFirst, "01.04.2015 08:00:00", today},
        {kAprilFirst, "01.04.2015 23:59:59", today},
        {kAprilFirst, "05.04.2015 12:00:00", today},  // a later date reads as today
        {kAprilFirst, "31.03.2015 23:59:00", yesterday},  // across the month boundary
        {kAprilFirst, "31.03.2015 00:00:00", yesterday},
        {kAprilFirst, "30.03.2015 12:00:00", "30.03.2015"},
        {kAprilFirst, "29.03.2015 12:00:00", "29.03.2015"},
        {kAprilFirst, "01.04.2014 10:00:00", "01.04.2014"},
        {kAprilFirst, "31.03.2014 10:00:00", "31.03.2014"},  // a year and a day back
        {1451642400.0, "31.12.2015 18:00:00", yesterday},  // 2016-01-01 11:00 Oslo: across the year boundary
        {1451642400.0, "30.12.2015 18:00:00", "30.12.2015"},
        {kAprilFirst, "not a date", ""},
        {kAprilFirst, "31.02.2015 10:00:00", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clock->setNow(c.now);
        EXPECT_EQ(Utils::relativeDateStringForDate(c.text, "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy"), c.expected);
    }
    EXPECT_EQ(Utils::relativeDateStringForDate(std::nullopt, "dd.MM.yyyy", "dd.MM.yyyy"), "");
}

TEST_F(RelativeDateTest, ServerDatesUseEnglishNames) {
    // Month names are English although the device locale is nb_NO, so "Mar" is read and "mars" is
    // refused. The offset comes from the parsed date: 12 March is still winter time, UTC+1, so
    // 10:15 is 09:15 UTC even though the clock stands in summer time.
    const auto date = Utils::dateFromString("12 Mar 2015 10:15", "dd MMM yyyy HH:mm");
    ASSERT_TRUE(date);
    EXPECT_DOUBLE_EQ(*date, 1426151700.0);  // 09:15 UTC
    // This overload takes seconds and one format, and writes the date out without the today and
    // yesterday wording.
    EXPECT_EQ(Utils::relativeDateStringForDate(*date, "EEEE d MMMM yyyy, HH:mm"), Text{"Thursday 12 March 2015, 10:15"});
    EXPECT_EQ(Utils::dateFromString("12 mars 2015 10:15", "dd MMM yyyy HH:mm"), std::nullopt);
    EXPECT_EQ(Utils::dateFromString(std::nullopt, "dd MMM yyyy"), std::nullopt);
}

TEST_F(DeviceLocaleTest, LanguageCodeAndUptime) {
    // Only the first language counts, up to its first hyphen. An empty list and an empty part
    // before the hyphen both fall back to "en".
    const struct {
        std::vector<std::string> languages;
        std::string code;
    } cases[] = {{{"nb-NO", "en-US"}, "nb"}, {{"en"}, "en"}, {{"zh-Hans-CN"}, "zh"}, {{}, "en"}, {{"-NO"}, "en"}};
    for (const auto& c : cases) {
        platform::DeviceInfo::current().setPreferredLanguages(c.languages);
        EXPECT_EQ(Utils::getCurrentLanguageCode(), c.code);
    }

    // The second argument is the uptime, kept apart from the date; advance moves it on, and -1
    // stands for an uptime that cannot be read.
    auto clock = std::make_shared<platform::VirtualClock>(kAprilFirst, 3600.5);
    platform::Clock::setCurrent(clock);
    EXPECT_DOUBLE_EQ(Utils::systemUpTime(), 3600.5);
    clock->advance(10);
    EXPECT_DOUBLE_EQ(Utils::systemUpTime(), 3610.5);
    clock->setUptimeAvailable(false);
    EXPECT_DOUBLE_EQ(Utils::systemUpTime(), -1.0);
}

TEST(DeviceAndText, CharactersOfAText) {
    EXPECT_TRUE(Utils::convertNSStringToNSArray("").empty());
    // A letter of several UTF-8 bytes stays one element.
    EXPECT_EQ(Utils::convertNSStringToNSArray("Åb1 ø"), (std::vector<std::string>{"Å", "b", "1", " ", "ø"}));
    // The literal is split because "\xFFb" would be read as one longer hex escape. A byte that is
    // not valid UTF-8 becomes an element of its own, so nothing of the text is lost.
    EXPECT_EQ(Utils::convertNSStringToNSArray("a\xFF" "b"), (std::vector<std::string>{"a", "\xFF", "b"}));
    EXPECT_EQ(Utils::convertNSStringToNSArray("\xC3"), (std::vector<std::string>{"\xC3"}));
}

// Points the main resources at a folder holding only three texts, so a test sees both a found text
// and a key that answers with itself.
class DayLineTest : public DeviceLocaleTest {
protected:
    void SetUp() override {
        // Texts for some of the keys the day line reads; the others answer
        // with the key itself.
        std::ofstream(folder_.path() / "Localizable.strings", std::ios::binary)
            << "\"JAN_TEXT\" = \"januar\";\n\"JUNE_TEXT\" = \"juni\";\n\"man\" = \"Mandag\";\n";
        // The stream above is a temporary and closes at the end of its statement, so the file is
        // complete before the resources are pointed at the folder.
        platform::Resources::setMainFolder(folder_.path());
        platform::Clock::setLocalTimeZoneId("Europe/Oslo");
    }
    void TearDown() override {
        // The folder object lives until the fixture is destroyed, after TearDown, so the resources
        // let go of the path while it still exists.
        platform::Resources::resetMain();
        DeviceLocaleTest::TearDown();
    }
    platform::testing::TemporaryFolder folder_{"kesto-day-line"};
};

TEST_F(DayLineTest, WeekdayMonthAndDayInTheDevicesLanguage) {
    constexpr double kMondayNoon = 1767610800;        // 5 January 2026, 12:00 in Oslo
    constexpr double kJuneFirstHalfPast = 1780266600;  // 1 June 2026, 00:30 in Oslo (31 May in UTC)
    constexpr double kSaturday = 1797062400;           // 12 December 2026, 09:00 in Oslo
    // Locale and languages steer different parts. The locale gives the short weekday name, which
    // is lower-cased, loses its point and is looked up as a key: "man" finds "Mandag", while "mon"
    // has no text and stays. The languages only decide whether day or month comes first, so "en"
    // in second place changes nothing.
    const struct {
        double date;
        std::string locale;
        std::vector<std::string> languages;
        std::string line;
    } cases[] = {
        // "man." without its point, looked up as a key.
        {kMondayNoon, "nb_NO", {"nb-NO"}, "Mandag, 5. januar"},
        // Only a first language of exactly "en" puts the month first.
        {kMondayNoon, "en_US", {"en"}, "mon, januar 5."},
        {kMondayNoon, "en_US", {"en-US"}, "mon, 5. januar"},
        {kMondayNoon, "de_DE", {"de-DE", "en"}, "mo, 5. januar"},
        {kMondayNoon, "nb_NO", {}, "Mandag, 5. januar"},
        // The day is the device's, not UTC's.
        {kJuneFirstHalfPast, "nb_NO", {"nb-NO"}, "Mandag, 1. juni"},
        // A key without a text shows as the key; lower case beyond ASCII.
        {kSaturday, "nb_NO", {"nb-NO"}, "lør, 12. DEC_TEXT"},
        {kSaturday, "en_US", {"en"}, "sat, DEC_TEXT 12."},
    };
    for (const auto& c : cases) {
        platform::DeviceInfo::current().setLocaleIdentifier(c.locale);
        platform::DeviceInfo::current().setPreferredLanguages(c.languages);
        EXPECT_EQ(Utils::getDateFromString(c.date), c.line) << c.locale;
    }
}

TEST_F(DeviceLocaleTest, RandomStringsAndTheSlowestNetworks) {
    // With 32 hexadecimal digits a chance repeat within 100 calls is practically impossible, so a
    // smaller set means the generator repeats itself.
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string text = Utils::generateRandomString();
        ASSERT_EQ(text.size(), 32u);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u) << "every call answers a new text";

    using Radio = platform::DeviceInfo::RadioAccessTechnology;
    // Only GPRS and EDGE count as slowest; no radio at all and the CDMA kinds answer false.
    const struct {
        Radio radio;
        bool slowest;
    } cases[] = {{Radio::none, false}, {Radio::gprs, true},   {Radio::edge, true},     {Radio::wcdma, false},
                 {Radio::hsdpa, false}, {Radio::cdma1x, false}, {Radio::ehrpd, false}, {Radio::lte, false}};
    for (const auto& c : cases) {
        platform::DeviceInfo::current().setCurrentRadioAccessTechnology(c.radio);
        EXPECT_EQ(Utils::is2GNetwork(), c.slowest) << static_cast<int>(c.radio);
    }
}

TEST(Arithmetic, PowerModuloAWord) {
    // Power 0 gives 1, even for base 0, but modulus 1 leaves only 0. The row with base 4294967295
    // can be checked by hand: the base is 4 modulo 4294967291, which is prime, so the power
    // shrinks modulo 4294967290 to 5, and 4^5 is 1024. Powers this large also rule out multiplying
    // once per unit of the power.
    const struct {
        uint32_t base, power, modulus, result;
    } cases[] = {
        {4, 13, 497, 445},
        {2, 10, 1000, 24},
        {3, 0, 7, 1},
        {0, 0, 5, 1},
        {5, 3, 1, 0},
        {7, 4294967295u, 13, 5},
        {2, 31, 2147483647u, 1},
        // Operands near 2^32: the squares need all 64 bits.
        {4294967295u, 4294967295u, 4294967291u, 1024},
        {123456789u, 987654321u, 4294967295u, 1028846019u},
        // No remainders modulo 0.
        {10, 20, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::powerMod(c.base, c.power, c.modulus), c.result)
            << c.base << "^" << c.power << " mod " << c.modulus;
    }
}

}  // namespace
}  // namespace kesto
