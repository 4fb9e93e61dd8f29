#pragma once
// Lets a page in a web view record analytics events: a load of a "wtdc:" URL
// whose query (percent escapes removed) is a small JSON array [name, [args]]
// is read with the library's own reader, turned into the named event and
// tracked; the page never navigates there. Every other load goes ahead.
// A call of any other shape is refused without harm.
//
// Holds only the reader's position; one delegate per web view, main thread only.
#include "platform/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kesto {

class WTEvent;

class WTUIWebViewDelegate : public platform::ui::WebViewDelegate {
public:
    // A value of the reader: a text (a quoted string's inside, or a bare
    // word), a punctuation mark, an array or an object (keys in order).
    struct JsonValue;
    struct JsonMember;
    using JsonArray = std::vector<JsonValue>;
    // A struct, not a pair: a pair of a still incomplete value cannot be
    // named inside the value's own definition with every standard library.
    using JsonObject = std::vector<JsonMember>;
    struct Mark {
        char symbol;
    };
    struct JsonValue {
        std::variant<std::string, Mark, JsonArray, JsonObject> value;
        const std::string* text() const { return std::get_if<std::string>(&value); }
        const Mark* mark() const { return std::get_if<Mark>(&value); }
        const JsonArray* array() const { return std::get_if<JsonArray>(&value); }
        const JsonObject* object() const { return std::get_if<JsonObject>(&value); }
    };
    struct JsonMember {
        std::string key;
        JsonValue value;
    };
    using Token = std::variant<std::string, Mark>;

    bool shouldStartLoadWithRequest(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                                    platform::ui::WebViewNavigationType type) override;
    // Reads the URL of a load; false when it was a "wtdc:" call (handled or refused).
    bool shouldStartLoad(const std::string& url);

    // The reader. An error leaves no value and the error's message in `error`.
    std::optional<JsonValue> parseJson(const std::string& text, std::string& error);
    static std::vector<Token> tokenizeJson(const std::string& text, std::string& error);
    static std::string stripQuotes(const std::string& text);

    // Tracks the event with the custom pairs of args[position], if an object.
    void trackEvent(const std::shared_ptr<WTEvent>& event, const JsonArray& args, size_t customParametersAt);

private:
    std::optional<JsonValue> parseTokenizedJson(const std::vector<Token>& tokens, std::string& error);
    std::optional<JsonValue> arrayParseTokenizedJson(const std::vector<Token>& tokens, std::string& error);
    std::optional<JsonValue> dictionaryParseTokenizedJson(const std::vector<Token>& tokens, std::string& error);
    bool dispatch(const std::string& name, const JsonArray& args);

    long currentToken_ = -1;
};

}  // namespace kesto
