#pragma once
// One setting of the analytics library: its "wt_dc_" key, its default (always
// text) and three checks, one per form the value is read in (text, 32-bit
// integer, number). A check left out accepts every value. Immutable once made;
// shared freely between threads.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace kesto {

struct WTConfigSetting {
    using StringCheck = std::function<bool(const std::string&)>;
    using IntCheck = std::function<bool(int32_t)>;
    using NumberCheck = std::function<bool(int64_t)>;

    WTConfigSetting(std::string key, std::string defaultValue, StringCheck validateString = {},
                    IntCheck validateInt = {}, NumberCheck validateNumber = {})
        : key(std::move(key)),
          defaultValue(std::move(defaultValue)),
          validateString(std::move(validateString)),
          validateInt(std::move(validateInt)),
          validateNumber(std::move(validateNumber)) {}

    // Settings checked in one form only: the other two checks accept every value.
    // Nothing in the app calls them.
    static WTConfigSetting initWithKey_defaultValue_validateString(std::string key, std::string defaultValue,
                                                                   StringCheck validateString) {
        return {std::move(key), std::move(defaultValue), std::move(validateString)};
    }
    static WTConfigSetting initWithKey_defaultValue_validateInt(std::string key, std::string defaultValue,
                                                                IntCheck validateInt) {
        return {std::move(key), std::move(defaultValue), {}, std::move(validateInt)};
    }
    static WTConfigSetting initWithKey_defaultValue_validateNumber(std::string key, std::string defaultValue,
                                                                   NumberCheck validateNumber) {
        return {std::move(key), std::move(defaultValue), {}, {}, std::move(validateNumber)};
    }

    bool acceptsString(const std::string& value) const { return !validateString || validateString(value); }
    bool acceptsInt(int32_t value) const { return !validateInt || validateInt(value); }
    // Nothing in the app calls it.
    bool acceptsNumber(int64_t value) const { return !validateNumber || validateNumber(value); }

    std::string key;
    std::string defaultValue;
    StringCheck validateString;
    IntCheck validateInt;
    NumberCheck validateNumber;
};

}  // namespace kesto
