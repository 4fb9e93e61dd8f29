#include "platform/DateFormatter.h"

#include "platform/IcuText.h"

#include <unicode/gregocal.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <cmath>

namespace platform {
namespace {

// Years a four-digit pattern can mean; anything else comes from a short or
// garbled year ("15" read with "yyyy").
constexpr int32_t kEarliestYear = 1000;
constexpr int32_t kLatestYear = 9999;

// ICU answers an id it does not know with a GMT zone named "Etc/Unknown"
// instead of an error.
std::unique_ptr<icu::TimeZone> knownTimeZone(std::string_view id) {
    if (id.empty()) return nullptr;
    const icu::UnicodeString zoneId = IcuText::fromUtf8(id);
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(zoneId));
    if (!zone) return nullptr;
    icu::UnicodeString answered;
    zone->getID(answered);
    if (answered == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) return nullptr;
    return zone;
}

}  // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter(std::string_view pattern, std::string_view localeId,
                             std::string_view timeZoneId) {
    std::unique_ptr<icu::TimeZone> zone = knownTimeZone(timeZoneId);
    if (!zone) {
        error_ = Error::UnknownTimeZone;
        return;
    }
    const icu::Locale locale = IcuText::locale(localeId);
    if (locale.isBogus()) {
        error_ = Error::InvalidLocale;
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(IcuText::fromUtf8(pattern), locale, status);
    if (U_FAILURE(status)) {
        error_ = Error::InvalidPattern;
        return;
    }
    // The app's dates are Gregorian whatever the locale's own calendar is.
    auto calendar = std::make_unique<icu::GregorianCalendar>(*zone, locale, status);
    if (U_FAILURE(status)) {
        error_ = Error::InvalidLocale;
        return;
    }
    format->adoptCalendar(calendar.release());
    format->adoptTimeZone(zone.release());
    // Strict: 31 February and skipped wall-clock times are refused, not rolled over.
    format->setLenient(false);

    // ICU accepts any pattern at construction; an unknown field letter shows
    // up only when formatting.
    icu::UnicodeString probe;
    format->format(static_cast<UDate>(0), probe, nullptr, status);
    if (U_FAILURE(status)) {
        error_ = Error::InvalidPattern;
        return;
    }
    impl_ = std::make_unique<Impl>(Impl{std::move(format)});
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::optional<std::string> DateFormatter::format(double secondsSince1970) const {
    if (!impl_ || !std::isfinite(secondsSince1970)) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    impl_->format->format(static_cast<UDate>(secondsSince1970 * 1000.0), out, nullptr, status);
    if (U_FAILURE(status)) return std::nullopt;
    return IcuText::toUtf8(out);
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    if (!impl_ || text.empty()) return std::nullopt;
    const icu::UnicodeString input = IcuText::fromUtf8(text);
    icu::ParsePosition position(0);
    const UDate date = impl_->format->parse(input, position);
    // ICU stops quietly at trailing junk; the whole text must be the date.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(impl_->format->getCalendar()->clone());
    calendar->setLenient(true);
    calendar->setTime(date, status);
    const int32_t year = calendar->get(UCAL_EXTENDED_YEAR, status);
    if (U_FAILURE(status) || year < kEarliestYear || year > kLatestYear) return std::nullopt;
    return date / 1000.0;
}

bool DateFormatter::isKnownTimeZone(std::string_view timeZoneId) {
    return knownTimeZone(timeZoneId) != nullptr;
}

}  // namespace platform
