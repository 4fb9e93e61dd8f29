#pragma once
// The system's own JSON writer, which turns the request bodies built from
// dictionaries into text: no white space between tokens (unless
// human-readable), object keys in the dictionary's own order (or sorted),
// strings escaped only where JSON requires it ("/" and non-ASCII text are
// written as they are), flags as true/false and other numbers as their text.
// A failed write answers nullopt and leaves the reasons in the error trace.
#include <optional>
#include <string>

#include "backend/road/SBJsonBase.h"
#include "platform/Value.h"

namespace kesto {

class SBJsonWriter : public SBJsonBase {
public:
    // Top level must be an object or an array (error 4 otherwise).
    std::optional<std::string> stringWithObject(const platform::Value& value);
    // Any value.
    std::optional<std::string> stringWithFragment(const platform::Value& value);

    bool humanReadable() const { return humanReadable_; }
    void setHumanReadable(bool on) { humanReadable_ = on; }
    bool sortKeys() const { return sortKeys_; }
    void setSortKeys(bool on) { sortKeys_ = on; }

private:
    bool appendValue(const platform::Value& value, std::string& out);
    bool appendArray(const platform::Value& value, std::string& out);
    bool appendObject(const platform::Value& value, std::string& out);
    void appendIndent(std::string& out) const;

    bool humanReadable_ = false;
    bool sortKeys_ = false;
};

// The writer's string rule: a quoted JSON string.
void appendJsonString(const std::string& text, std::string& out);

}  // namespace kesto
