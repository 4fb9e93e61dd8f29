#pragma once
// Reads one object of the world fixture with the kinds checked: every area
// seeds its part of the world from its own section through it. A value of the
// wrong kind is reported through the fixture's failure (which throws, naming
// the file), since a double seeded from half a fixture would make tests pass
// or fail for the wrong reason. Missing values take the default.
//
// A short-lived view over a value the caller keeps (the parsed fixture);
// not thread-safe.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Decimal.h"
#include "platform/Value.h"

namespace kesto::sim {

class FixtureReader {
public:
    using Fail = std::function<void(const std::string&)>;  // must throw

    FixtureReader(const platform::Value& object, std::string where, Fail fail);

    std::string text(const char* key, const std::string& fallback = "") const;
    // A text that must be present and not empty.
    std::string requiredText(const char* key) const;
    // An object whose values are all texts (empty when missing).
    platform::Value texts(const char* key) const;
    bool flag(const char* key, bool fallback = false) const;
    // A decimal amount written as text ("1250.00"); `fallback` when missing.
    platform::Decimal decimal(const char* key, const char* fallback = "0") const;
    long long integer(const char* key, long long fallback = 0) const;
    // The elements of an array (none when missing), each checked to be an object.
    const platform::Value::Elements& objects(const char* key) const;
    // The object `key` read the same way (an empty one when missing).
    FixtureReader section(const char* key) const;
    // Whether the object has `key` at all.
    bool has(const char* key) const { return object_.find(key) != nullptr; }
    // The value of `key` as the fixture writes it (nullptr when missing), for
    // what the double hands on unread (a template, a picture's file or null).
    const platform::Value* find(const char* key) const { return object_.find(key); }
    // The whole object.
    const platform::Value& value() const { return object_; }
    // An element of one of this object's arrays, named `what` in failures.
    FixtureReader in(const platform::Value& element, const std::string& what) const;
    // Reports what is wrong with this object (a value that names nothing, say).
    [[noreturn]] void refuse(const std::string& what) const;
    // A section written as of one day ("asOf", dd.MM.yyyy) has its dates moved
    // on with the phone's today: the whole days from "asOf" to today (0 when
    // the section names no day).
    int64_t daysSinceAsOf() const;

private:
    [[noreturn]] void wrong(const char* key, const char* kind) const;

    const platform::Value& object_;
    std::string where_;
    Fail fail_;
};

// The day of a "dd.MM.yyyy ..." text (checked by the caller) as whole days
// since 1970; the phone's today the same way, counted in its time zone.
int64_t dayNumber(const std::string& stamp);
int64_t todayOnThePhone();
// "dd.MM.yyyy ..." moved on by `days` whole days; the time of day and the
// rest of the text stay. Text without a date stays as it is.
std::string movedByDays(const std::string& stamp, int64_t days);

}  // namespace kesto::sim
