/*
 * Reads typed values out of one fixture object and moves the fixture's dates on to the present.
 * `section` and `in` make readers for nested values and extend `where_`, so a failure names the
 * way down to the bad value. Kind errors go through `wrong` to `refuse`, which calls the caller's
 * `fail_`. For dates, `daysSinceAsOf` gives the shift and `movedByDays` applies it to a stamp.
 */
#include "sim/server/FixtureReader.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace kesto::sim {

using platform::Value;

FixtureReader::FixtureReader(const Value& object, std::string where, Fail fail)
    : object_(object), where_(std::move(where)), fail_(std::move(fail)) {
    if (!object_.isObject()) {
        fail_(where_ + " is not an object");
        // Reached only if `fail_` returns; without it a reader over something other than an object
        // would come into being.
        throw std::logic_error("fixture failure did not throw");
    }
}

void FixtureReader::refuse(const std::string& what) const {
    fail_(where_ + ": " + what);
    // The function is declared [[noreturn]], so it must throw even when `fail_` returns. The
    // getters rely on this: they dereference the value right after the kind check.
    throw std::logic_error("fixture failure did not throw");
}

void FixtureReader::wrong(const char* key, const char* kind) const {
    refuse(std::string("\"") + key + "\" is not " + kind);
}

std::string FixtureReader::text(const char* key, const std::string& fallback) const {
    const Value* value = object_.find(key);
    if (!value) return fallback;
    if (!value->isText()) wrong(key, "text");
    return *value->asText();
}

std::string FixtureReader::requiredText(const char* key) const {
    std::string value = text(key);
    // A missing key and an empty text both arrive as "" and are refused alike; a wrong kind was
    // already refused in `text`.
    if (value.empty()) wrong(key, "given");
    return value;
}

Value FixtureReader::texts(const char* key) const {
    const FixtureReader found = section(key);
    for (const auto& [name, entry] : found.value().entries())
        if (!entry.isText()) wrong(key, "an object of texts");
    return found.value();
}

platform::Decimal FixtureReader::decimal(const char* key, const char* fallback) const {
    // The fallback is parsed like a fixture value, so a default that is no number is refused too.
    const platform::Decimal amount = platform::Decimal::fromString(text(key, fallback));
    if (amount.isNaN()) wrong(key, "a decimal amount");
    return amount;
}

bool FixtureReader::flag(const char* key, bool fallback) const {
    const Value* value = object_.find(key);
    if (!value) return fallback;
    if (!value->isFlag()) wrong(key, "a flag");
    return *value->asFlag();
}

long long FixtureReader::integer(const char* key, long long fallback) const {
    const Value* value = object_.find(key);
    if (!value) return fallback;
    if (!value->isInteger()) wrong(key, "an integer");
    return *value->asInteger();
}

const Value::Elements& FixtureReader::objects(const char* key) const {
    // Static because the function returns a reference, which has to outlive the call.
    static const Value::Elements none;
    const Value* value = object_.find(key);
    if (!value) return none;
    if (!value->isArray()) wrong(key, "an array");
    for (const auto& element : value->elements())
        if (!element.isObject()) wrong(key, "an array of objects");
    return value->elements();
}

FixtureReader FixtureReader::section(const char* key) const {
    // Static for the same reason: the new reader keeps a reference to it, not a copy.
    static const Value empty = Value::object();
    const Value* value = object_.find(key);
    if (value && !value->isObject()) wrong(key, "an object");
    const std::string named = std::string("\"") + key + "\"";
    // With `where_` as "world", the key "limits" gives the name: world "limits".
    return FixtureReader(value ? *value : empty, where_.empty() ? named : where_ + " " + named, fail_);
}

FixtureReader FixtureReader::in(const Value& element, const std::string& what) const {
    return FixtureReader(element, where_.empty() ? what : where_ + " " + what, fail_);
}

namespace {

bool isDay(const std::string& text) {
    // The length is tested first so that the fixed positions exist. Longer text passes, since a
    // time of day may follow. Only the form is checked, not the calendar: "31.02.2024" passes, and
    // `dayNumber` counts it as 2 March.
    if (text.size() < 10 || text[2] != '.' || text[5] != '.') return false;
    for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

}  // namespace

int64_t FixtureReader::daysSinceAsOf() const {
    const std::string asOf = text("asOf");
    if (asOf.empty()) return 0;
    // `isDay` accepts text after the date, so the exact length is asked for here.
    if (asOf.size() != 10 || !isDay(asOf)) refuse("\"asOf\" is not dd.MM.yyyy: " + asOf);
    // Negative when "asOf" lies after today, which moves the dates back.
    return todayOnThePhone() - dayNumber(asOf);
}

int64_t dayNumber(const std::string& stamp) {
    std::tm date{};
    date.tm_mday = std::stoi(stamp.substr(0, 2));
    date.tm_mon = std::stoi(stamp.substr(3, 2)) - 1;
    date.tm_year = std::stoi(stamp.substr(6, 4)) - 1900;
    // timegm reads the date as midnight UTC, so the division by 86400 is exact, with no
    // daylight-saving shift: "02.01.1970" gives 1.
    return static_cast<int64_t>(timegm(&date)) / 86400;
}

int64_t todayOnThePhone() {
    const platform::DateFormatter day("dd.MM.yyyy", "en_US", platform::Clock::localTimeZoneId());
    // Takes the calendar day in the phone's zone first and numbers it afterwards, so differences
    // count dates, not spans of 24 hours. If formatting gives nothing, today becomes day 0.
    return dayNumber(day.format(platform::Clock::current()->now()).value_or("01.01.1970"));
}

std::string movedByDays(const std::string& stamp, int64_t days) {
    if (days == 0 || !isDay(stamp)) return stamp;
    // Going through the day number carries over months and years: "30.12.2023 10:15" moved by 3
    // becomes "02.01.2024 10:15".
    const std::time_t moved = static_cast<std::time_t>(dayNumber(stamp) + days) * 86400;
    std::tm out{};
    // Has to be UTC like timegm in `dayNumber`; local time could land on the neighbouring day.
    gmtime_r(&moved, &out);
    char text[40];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", out.tm_mday, out.tm_mon + 1, out.tm_year + 1900);
    return text + stamp.substr(10);
}

}  // namespace kesto::sim
