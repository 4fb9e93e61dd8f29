#pragma once
// Reads one object of the world fixture field by field for an area's seeding:
// a missing field gives the default, a field of the wrong kind calls `fail`
// (which throws, naming the fixture), since a world seeded from half an entry
// would make tests pass or fail for the wrong reason.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Value.h"

namespace kesto::sim {

class FixtureEntry {
public:
    using Fail = std::function<void(const std::string&)>;

    FixtureEntry(const platform::Value& entry, std::string what, const Fail& fail)
        : entry_(entry), what_(std::move(what)), fail_(fail) {
        if (!entry_.isObject()) fail_(what_ + " is not an object");
    }

    std::string text(const char* key, std::string fallback = "") const {
        const auto* value = entry_.find(key);
        if (!value) return fallback;
        if (!value->isText()) fail_(what_ + "'s \"" + key + "\" is not text");
        return *value->asText();
    }
    int64_t integer(const char* key, int64_t fallback = 0) const {
        const auto* value = entry_.find(key);
        if (!value) return fallback;
        if (!value->isInteger()) fail_(what_ + "'s \"" + key + "\" is not a whole number");
        return *value->asInteger();
    }
    bool flag(const char* key, bool fallback = false) const {
        const auto* value = entry_.find(key);
        if (!value) return fallback;
        if (!value->isFlag()) fail_(what_ + "'s \"" + key + "\" is not true or false");
        return *value->asFlag();
    }
    // The nested object `key` (an empty object when missing).
    FixtureEntry object(const char* key) const {
        const auto* value = entry_.find(key);
        return FixtureEntry(value ? *value : empty(), what_ + "'s \"" + key + "\"", fail_);
    }
    // The array `key` (empty when missing), each element read by `each`.
    void forEach(const char* key, const std::function<void(const FixtureEntry&)>& each) const {
        const auto* value = entry_.find(key);
        if (!value) return;
        if (!value->isArray()) fail_(what_ + "'s \"" + key + "\" is not an array");
        for (const auto& element : value->elements())
            each(FixtureEntry(element, std::string("an entry of \"") + key + "\"", fail_));
    }
    const platform::Value& value() const { return entry_; }

private:
    static const platform::Value& empty() {
        static const platform::Value object = platform::Value::object();
        return object;
    }

    const platform::Value& entry_;
    std::string what_;
    const Fail& fail_;
};

}  // namespace kesto::sim
