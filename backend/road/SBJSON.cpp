/*
 * Pairs a writer and a parser and gives their calls one way of reporting failure. Each call runs
 * on the component, which keeps its own trace, and the result then passes through takeOutcome,
 * which copies that trace here if the call failed. The functions in SBJsonCategories do without
 * the pair and make a fresh writer or parser per call.
 */
#include "backend/road/SBJSON.h"

namespace kesto {

using platform::Value;

SBJSON::SBJSON() { setMaxDepth(512); }

// The limit is held three times, here and in each component, and the components check their own
// copy, so all three must change together.
void SBJSON::setMaxDepth(uint32_t depth) {
    SBJsonBase::setMaxDepth(depth);
    jsonWriter_.setMaxDepth(depth);
    jsonParser_.setMaxDepth(depth);
}

// The component has finished by the time the body runs, and it comes by reference, so the trace
// read here is that of the call that gave `result`. On success neither this object's trace nor
// *error is touched, so callers must judge by the result.
template <typename Result>
Result SBJSON::takeOutcome(Result result, const SBJsonBase& component, SBJsonError* error) {
    if (!result) {
        setErrorTrace(component.errorTrace());
        // The last error is the outermost one: for {"a":tru} it is "Object value expected for key:
        // a", with "Expected 'true'" as its underlying error.
        if (error != nullptr && !errorTrace().empty()) *error = errorTrace().back();
    }
    return result;
}

std::optional<std::string> SBJSON::stringWithObject(const Value& value) {
    return stringWithObject(value, nullptr);
}

std::optional<std::string> SBJSON::stringWithObject(const Value& value, SBJsonError* error) {
    return takeOutcome(jsonWriter_.stringWithObject(value), jsonWriter_, error);
}

std::optional<std::string> SBJSON::stringWithFragment(const Value& value, SBJsonError* error) {
    return takeOutcome(jsonWriter_.stringWithFragment(value), jsonWriter_, error);
}

std::optional<std::string> SBJSON::stringWithObject(const Value& value, bool allowScalar,
                                                    SBJsonError* error) {
    return allowScalar ? stringWithFragment(value, error) : stringWithObject(value, error);
}

std::optional<Value> SBJSON::objectWithString(const std::optional<std::string>& text) {
    return objectWithString(text, nullptr);
}

std::optional<Value> SBJSON::objectWithString(const std::optional<std::string>& text, SBJsonError* error) {
    return takeOutcome(jsonParser_.objectWithString(text), jsonParser_, error);
}

std::optional<Value> SBJSON::fragmentWithString(const std::optional<std::string>& text, SBJsonError* error) {
    return takeOutcome(jsonParser_.fragmentWithString(text), jsonParser_, error);
}

std::optional<Value> SBJSON::objectWithString(const std::optional<std::string>& text, bool allowScalar,
                                              SBJsonError* error) {
    return allowScalar ? fragmentWithString(text, error) : objectWithString(text, error);
}

namespace SBJsonCategories {

// The writer and its trace end with the call, so a failure shows only as nullopt.
std::optional<std::string> JSONRepresentation(const Value& value) {
    SBJsonWriter writer;
    return writer.stringWithObject(value);
}

std::optional<Value> JSONValue(const std::optional<std::string>& text) {
    SBJsonParser parser;
    return parser.objectWithString(text);
}

// Takes scalars too: "12" gives a number here but nullopt from JSONValue.
std::optional<Value> JSONFragmentValue(const std::optional<std::string>& text) {
    SBJsonParser parser;
    return parser.fragmentWithString(text);
}

}  // namespace SBJsonCategories

}  // namespace kesto
