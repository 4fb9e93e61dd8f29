#pragma once
// One writer and one parser behind a single object, for callers that both
// write and read JSON. On failure the facade copies the component's error
// trace into its own and hands back the last error through `error`.
// Also the short forms the rest of the system uses: JSONRepresentation (the
// compact text of a dictionary or array, nullopt on failure), JSONValue and
// JSONFragmentValue (text to value).
#include <optional>
#include <string>

#include "backend/road/SBJsonBase.h"
#include "backend/road/SBJsonParser.h"
#include "backend/road/SBJsonWriter.h"
#include "platform/Value.h"

namespace kesto {

class SBJSON : public SBJsonBase {
public:
    SBJSON();

    std::optional<std::string> stringWithObject(const platform::Value& value);
    std::optional<std::string> stringWithObject(const platform::Value& value, SBJsonError* error);
    std::optional<std::string> stringWithFragment(const platform::Value& value, SBJsonError* error);
    std::optional<std::string> stringWithObject(const platform::Value& value, bool allowScalar,
                                                SBJsonError* error);

    std::optional<platform::Value> objectWithString(const std::optional<std::string>& text);
    std::optional<platform::Value> objectWithString(const std::optional<std::string>& text,
                                                    SBJsonError* error);
    std::optional<platform::Value> fragmentWithString(const std::optional<std::string>& text,
                                                      SBJsonError* error);
    std::optional<platform::Value> objectWithString(const std::optional<std::string>& text, bool allowScalar,
                                                    SBJsonError* error);

    // Nothing in the app calls them.
    bool humanReadable() const { return jsonWriter_.humanReadable(); }
    void setHumanReadable(bool on) { jsonWriter_.setHumanReadable(on); }
    bool sortKeys() const { return jsonWriter_.sortKeys(); }
    void setSortKeys(bool on) { jsonWriter_.setSortKeys(on); }
    void setMaxDepth(uint32_t depth) override;

    SBJsonWriter& jsonWriter() { return jsonWriter_; }
    SBJsonParser& jsonParser() { return jsonParser_; }

private:
    template <typename Result>
    Result takeOutcome(Result result, const SBJsonBase& component, SBJsonError* error);

    SBJsonWriter jsonWriter_;
    SBJsonParser jsonParser_;
};

namespace SBJsonCategories {
// A fresh writer's compact text of `value` (object or array), or nullopt.
std::optional<std::string> JSONRepresentation(const platform::Value& value);
// A fresh parser's object or array from `text`, or nullopt.
std::optional<platform::Value> JSONValue(const std::optional<std::string>& text);
// A fresh parser's value of any kind from `text`, or nullopt.
std::optional<platform::Value> JSONFragmentValue(const std::optional<std::string>& text);
}  // namespace SBJsonCategories

}  // namespace kesto
