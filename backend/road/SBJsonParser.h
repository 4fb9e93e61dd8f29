#pragma once
// The system's own JSON parser (the writer's counterpart): UTF-8 text to a
// value, numbers as exact decimals, objects and arrays as containers. Nothing
// in the app reads replies through it (they go through the platform's reader),
// but it is kept with the writer as one family. A failed parse answers
// nullopt and leaves the reasons in the error trace.
#include <optional>
#include <string>
#include <string_view>

#include "backend/road/SBJsonBase.h"
#include "platform/Value.h"

namespace kesto {

class SBJsonParser : public SBJsonBase {
public:
    // The result must be an object or an array (error 4 otherwise).
    std::optional<platform::Value> objectWithString(const std::optional<std::string>& text);
    // Any value.
    std::optional<platform::Value> fragmentWithString(const std::optional<std::string>& text);

private:
    bool scanValue(platform::Value& out);
    bool scanRestOfArray(platform::Value& out);
    bool scanRestOfObject(platform::Value& out);
    bool scanRestOfString(std::string& out);
    bool scanUnicodeChar(char32_t& out);
    bool scanHexQuad(char32_t& out);
    bool scanNumber(platform::Value& out);
    bool scanLiteral(std::string_view word, const char* message);
    void skipWhitespace();
    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    bool atEnd() const { return position_ >= text_.size(); }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace kesto
