#pragma once
// Gregorian calendar arithmetic in a time zone, backed by ICU: the calendar
// components of a time, the start of its day, and the differences between two
// times counted largest unit first (years, then months, then weeks, then days)
// as the platform's calendar does. Times are seconds since 1970 as doubles.
// The locale decides the first day of the week and so the week of year.
// A Calendar owns its ICU calendar and is meant for one thread at a time.

#include <memory>
#include <optional>
#include <string_view>

namespace platform {

struct CalendarComponents {
    int year = 0;
    int month = 0;       // 1..12
    int day = 0;         // 1..31
    int hour = 0;        // 0..23
    int minute = 0;
    int second = 0;
    int weekday = 0;     // 1 = Sunday .. 7 = Saturday
    int weekOfYear = 0;  // by the locale's week rules

    bool operator==(const CalendarComponents&) const = default;
};

// Which units a difference is counted in. A unit left out is folded into the
// next smaller one that is asked for (without months, 40 days are 5 weeks and
// 5 days, not 1 month, 1 week and ...).
struct CalendarUnits {
    bool years = false;
    bool months = false;
    bool weeks = false;
    bool days = false;
};

struct CalendarDifference {
    int years = 0;
    int months = 0;
    int weeks = 0;
    int days = 0;

    bool operator==(const CalendarDifference&) const = default;
};

class Calendar {
public:
    // nullopt when the zone id is unknown.
    static std::optional<Calendar> make(std::string_view timeZoneId, std::string_view localeId);

    ~Calendar();
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    CalendarComponents components(double secondsSince1970) const;
    // Midnight of the time's day in the zone (or the first moment of the day
    // when midnight itself is skipped by a daylight-saving change).
    double startOfDay(double secondsSince1970) const;
    // From `from` to `to`: positive when `to` is later, each unit truncated
    // toward zero after the larger units are taken off.
    CalendarDifference difference(double from, double to, CalendarUnits units) const;
    // Calendar days from the start of `from`'s day to the start of `to`'s day.
    int daysBetween(double from, double to) const;

private:
    struct Impl;
    explicit Calendar(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
