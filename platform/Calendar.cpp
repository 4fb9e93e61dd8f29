/*
 * Answers questions about dates by loading a time into a throwaway copy of one configured ICU
 * calendar and then reading, setting or stepping its fields. make() checks the zone and fixes the
 * locale and leniency once; later copies inherit them through clone(). Times go into ICU as
 * milliseconds and come back as seconds. daysBetween() is built from startOfDay() and
 * difference().
 */
#include "platform/Calendar.h"

#include "platform/IcuText.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

namespace platform {

struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;

    // A fresh copy set to the time, so that const queries never disturb the
    // shared calendar.
    std::unique_ptr<icu::Calendar> at(double secondsSince1970) const {
        std::unique_ptr<icu::Calendar> copy(calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        copy->setTime(static_cast<UDate>(secondsSince1970 * 1000.0), status);
        return copy;
    }
};

std::optional<Calendar> Calendar::make(std::string_view timeZoneId, std::string_view localeId) {
    if (timeZoneId.empty()) return std::nullopt;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(IcuText::fromUtf8(timeZoneId)));
    icu::UnicodeString answered;
    // For an id it does not know, ICU returns a zone named as unknown rather than null, so the
    // name has to be checked too.
    if (!zone || zone->getID(answered) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The calendar takes ownership of the zone, hence release().
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), IcuText::locale(localeId), status);
    if (U_FAILURE(status)) return std::nullopt;
    // Lenient, so that setting midnight on a day whose midnight is skipped
    // lands on the first moment of the day instead of failing.
    calendar->setLenient(true);
    return Calendar(std::make_unique<Impl>(Impl{std::move(calendar)}));
}

Calendar::Calendar(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Calendar::~Calendar() = default;
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;
// A copy gets an ICU calendar of its own. The source must not have been moved from, because its
// impl_ is then null.
Calendar::Calendar(const Calendar& other)
    : impl_(std::make_unique<Impl>(Impl{std::unique_ptr<icu::Calendar>(other.impl_->calendar->clone())})) {}
Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) *this = Calendar(other);
    return *this;
}

CalendarComponents Calendar::components(double secondsSince1970) const {
    const auto cal = impl_->at(secondsSince1970);
    UErrorCode status = U_ZERO_ERROR;
    CalendarComponents out;
    out.year = cal->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January comes out as 1; its weekdays already start at Sunday =
    // 1.
    out.month = cal->get(UCAL_MONTH, status) + 1;
    out.day = cal->get(UCAL_DATE, status);
    out.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    out.minute = cal->get(UCAL_MINUTE, status);
    out.second = cal->get(UCAL_SECOND, status);
    out.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    out.weekOfYear = cal->get(UCAL_WEEK_OF_YEAR, status);
    return out;
}

double Calendar::startOfDay(double secondsSince1970) const {
    const auto cal = impl_->at(secondsSince1970);
    cal->set(UCAL_HOUR_OF_DAY, 0);
    cal->set(UCAL_MINUTE, 0);
    cal->set(UCAL_SECOND, 0);
    // Without this a fraction of a second would survive, and two times of one day could get
    // different starts.
    cal->set(UCAL_MILLISECOND, 0);
    UErrorCode status = U_ZERO_ERROR;
    const UDate start = cal->getTime(status);
    return U_FAILURE(status) ? secondsSince1970 : start / 1000.0;
}

CalendarDifference Calendar::difference(double from, double to, CalendarUnits units) const {
    const auto cal = impl_->at(from);
    const UDate target = static_cast<UDate>(to * 1000.0);
    CalendarDifference out;
    UErrorCode status = U_ZERO_ERROR;
    // Each step moves the calendar forward by the whole units it counted, so
    // the next smaller unit counts only what is left.
    if (units.years) out.years = cal->fieldDifference(target, UCAL_YEAR, status);
    // With months, weeks and days asked for, 10 January to 25 March counts 2 months (now at 10
    // March), 2 weeks (24 March) and 1 day. The calls must stay in this order, largest unit first.
    if (units.months) out.months = cal->fieldDifference(target, UCAL_MONTH, status);
    if (units.weeks) out.weeks = cal->fieldDifference(target, UCAL_WEEK_OF_YEAR, status);
    if (units.days) out.days = cal->fieldDifference(target, UCAL_DATE, status);
    if (U_FAILURE(status)) return {};
    return out;
}

int Calendar::daysBetween(double from, double to) const {
    CalendarUnits days;
    days.days = true;
    // Measuring between day starts makes 23:00 to 01:00 the next morning one day; the raw times
    // are two hours apart and would count as 0.
    return difference(startOfDay(from), startOfDay(to), days).days;
}

}  // namespace platform
