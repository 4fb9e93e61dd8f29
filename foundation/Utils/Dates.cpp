#include "foundation/Utils/Dates.h"

#include "foundation/Utils/DeviceAndText.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/DeviceInfo.h"
#include "platform/Format.h"
#include "platform/Localized.h"
#include "platform/TextCompare.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace kesto::Utils {

namespace {

// Formatters and calendars are kept per thread (a formatter is for one thread
// at a time) and made again only for a format, zone or locale not seen
// before: building ICU's formatter and calendar was most of a call's time,
// paid for every due item and row. The few formats the app uses stay well
// inside kKept; past it the cache starts over.
constexpr std::size_t kKept = 32;

template <typename Made>
Made& kept(std::map<std::pair<std::string, std::string>, Made>& cache, const std::string& first,
           const std::string& second, const std::function<Made()>& make) {
    auto key = std::make_pair(first, second);
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    if (cache.size() >= kKept) cache.clear();
    return cache.emplace(std::move(key), make()).first->second;
}

const platform::DateFormatter& serverFormatter(const std::string& format) {
    thread_local std::map<std::pair<std::string, std::string>, platform::DateFormatter> formatters;
    const std::string zone = platform::Clock::localTimeZoneId();
    return kept<platform::DateFormatter>(formatters, format, zone, [&] {
        return platform::DateFormatter(format, "en_US", zone);
    });
}

const std::optional<platform::Calendar>& localCalendar() {
    thread_local std::map<std::pair<std::string, std::string>, std::optional<platform::Calendar>> calendars;
    const std::string zone = platform::Clock::localTimeZoneId();
    const std::string locale = currentLocaleIdentifier();
    return kept<std::optional<platform::Calendar>>(calendars, zone, locale, [&] {
        return platform::Calendar::make(zone, locale);
    });
}

// The time as the output format shows it, read back: what the format leaves
// out (the time of day, say) no longer takes part in comparisons.
std::optional<double> throughFormat(const platform::DateFormatter& formatter, double date) {
    const auto text = formatter.format(date);
    if (!text) return std::nullopt;
    return formatter.parse(*text);
}

}  // namespace

std::optional<double> dateFromString(const Text& text, const std::string& format) {
    if (!text) return std::nullopt;
    return serverFormatter(format).parse(*text);
}

Text relativeDateStringForDate(double date, const std::string& format) { return serverFormatter(format).format(date); }

std::string relativeDateStringForDate(const Text& dateText, const std::string& inputFormat,
                                      const std::string& outputFormat) {
    const auto read = dateFromString(dateText, inputFormat);
    if (!read) return "";
    const platform::DateFormatter& output = serverFormatter(outputFormat);
    const auto given = throughFormat(output, *read);
    const auto reference = throughFormat(output, platform::Clock::current()->now());
    const auto& calendar = localCalendar();
    if (!given || !reference || !calendar) return "";

    const auto d = calendar->difference(*given, *reference, {.years = true, .months = true, .weeks = true, .days = true});
    if (d.years <= 0 && d.months <= 0 && d.weeks <= 0 && d.days <= 0) {
        return platform::localized("TODAY_TEXT");
    }
    if (d.days > 1 || d.weeks > 0 || d.months > 0 || d.years > 0) return output.format(*given).value_or("");
    return platform::localized("YESTERDAY_TEXT");
}

std::string getDateFromString(double date) {
    static constexpr const char* kMonthKeys[] = {"JAN_TEXT", "FEB_TEXT", "MAR_TEXT", "APR_TEXT",
                                                 "MAY_TEXT", "JUNE_TEXT", "JULY_TEXT", "AUG_TEXT",
                                                 "SEP_TEXT", "OCT_TEXT", "NOV_TEXT", "DEC_TEXT"};
    const std::string zone = platform::Clock::localTimeZoneId();
    const platform::DateFormatter weekdayFormatter("EEE", currentLocaleIdentifier(), zone);
    std::string weekday = weekdayFormatter.format(date).value_or("");
    std::erase(weekday, '.');
    weekday = platform::localized(platform::TextCompare::lowercased(weekday));

    const auto& calendar = localCalendar();
    const platform::CalendarComponents parts = calendar ? calendar->components(date) : platform::CalendarComponents{};
    const std::string month =
        parts.month >= 1 && parts.month <= 12 ? platform::localized(kMonthKeys[parts.month - 1]) : "";
    const long day = parts.day;

    const auto languages = platform::DeviceInfo::current().preferredLanguages();
    if (!languages.empty() && languages.front() == "en") {
        return platform::format("%@, %@ %ld.", weekday, month, day);
    }
    return platform::format("%@, %ld. %@", weekday, day, month);
}

}  // namespace kesto::Utils
