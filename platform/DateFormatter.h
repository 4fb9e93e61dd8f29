#pragma once
// Date formatting and parsing with a pattern ("dd.MM.yyyy HH:mm"), a locale
// and a time zone, backed by ICU. A time is seconds since 1970-01-01T00:00Z as
// a double, like the platform's date values.
//
// Parsing is strict: a date that does not exist (31 February, a wall-clock time
// skipped by a daylight-saving change) is refused rather than rolled over, the
// whole text must be consumed, and a year outside 1000..9999 is refused so that
// "12.03.15" read with "yyyy" is not taken for the year 15. A wall-clock time
// that occurs twice (the hour repeated when summer time ends) resolves to the
// later instant.
//
// The formatter owns its ICU objects and is meant for one thread at a time.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DateFormatter {
public:
    enum class Error {
        None,
        UnknownTimeZone,  // ICU answers an unknown id with GMT silently; we do not
        InvalidPattern,
        InvalidLocale,
    };

    // Make a formatter; check isValid() / error() before use. A formatter that
    // is not valid answers nullopt to every call.
    DateFormatter(std::string_view pattern, std::string_view localeId, std::string_view timeZoneId);
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    bool isValid() const { return error_ == Error::None; }
    Error error() const { return error_; }

    // The time in the formatter's pattern, locale and zone (UTF-8).
    std::optional<std::string> format(double secondsSince1970) const;
    // The time the text denotes, or nullopt when it does not parse strictly.
    std::optional<double> parse(std::string_view text) const;

    // True when ICU knows the zone id ("Europe/Oslo", "UTC", "GMT+01:00").
    static bool isKnownTimeZone(std::string_view timeZoneId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Error error_ = Error::None;
};

}  // namespace platform
