#include "foundation/Utils/Dates.h"

#include "foundation/Utils/DeviceAndText.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Resources.h"

namespace kesto::Utils {

namespace {

platform::DateFormatter serverFormatter(const std::string& format) {
    return platform::DateFormatter(format, "en_US", platform::Clock::localTimeZoneId());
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
    const platform::DateFormatter output = serverFormatter(outputFormat);
    const auto given = throughFormat(output, *read);
    const auto reference = throughFormat(output, platform::Clock::current()->now());
    const auto calendar = platform::Calendar::make(platform::Clock::localTimeZoneId(), currentLocaleIdentifier());
    if (!given || !reference || !calendar) return "";

    const auto d = calendar->difference(*given, *reference, {.years = true, .months = true, .weeks = true, .days = true});
    if (d.years <= 0 && d.months <= 0 && d.weeks <= 0 && d.days <= 0) {
        return platform::Resources::main().text("TODAY_TEXT");
    }
    if (d.days > 1 || d.weeks > 0 || d.months > 0 || d.years > 0) return output.format(*given).value_or("");
    return platform::Resources::main().text("YESTERDAY_TEXT");
}

}  // namespace kesto::Utils
