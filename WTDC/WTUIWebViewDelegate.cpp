/*
 * Lets a web page report analytics events by navigating to a wtdc address whose query holds a
 * percent-encoded call. shouldStartLoad decodes the query, parseJson turns it into a value tree,
 * and dispatch finds the handler that builds the event. trackEvent then adds the page's own
 * parameters and hands the event to WTDC. The reader works in two stages, tokens first and then a
 * recursive descent, and its functions share currentToken_, so one delegate can run one parse at a
 * time.
 */
#include "WTDC/WTUIWebViewDelegate.h"

#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"
#include "WTDC/WTLog.h"
#include "platform/PercentDecoding.h"

#include <functional>

namespace kesto {

namespace {

// Deeper nesting than any call needs is refused rather than read (the reader
// recurses once per level).
constexpr int kMaxDepth = 64;
// Counts the arrays and objects open on this thread's reader; per thread, so parses running
// elsewhere don't use up each other's allowance.
thread_local int depth = 0;

// Gives the level back on each way out, errors included. Otherwise a failed parse would leave the
// thread with less depth for the next one.
struct DepthGuard {
    DepthGuard() { ++depth; }
    ~DepthGuard() { --depth; }
};

bool isMark(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':'; }

using JsonArray = WTUIWebViewDelegate::JsonArray;

// The argument at `index` as text; absent when missing or not a text.
WTEvent::Text arg(const JsonArray& args, size_t index) {
    if (index >= args.size()) return std::nullopt;
    if (const auto* text = args[index].text()) return *text;
    return std::nullopt;
}

// A missing or non-array argument is absent, while an empty array gives an empty list. Entries
// that aren't texts are dropped, so the positions in the result may differ from the page's.
std::optional<std::vector<std::string>> names(const JsonArray& args, size_t index) {
    if (index >= args.size() || !args[index].array()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& entry : *args[index].array()) {
        if (const auto* text = entry.text()) out.push_back(*text);
    }
    return out;
}

// Ties a call name to the maker of its event. customAt is the argument position of the object with
// the page's own parameters; make must not read that position as one of its own arguments.
struct Handler {
    const char* name;
    size_t customAt;
    std::function<std::shared_ptr<WTEvent>(const JsonArray&)> make;
};

// Built once and then only read. Where customAt is 3, the fixed arguments take 0 to 2 and the rest
// resume at 4: onAdClickEvent gets [path, description, type, {custom}, adName]. Changing customAt
// without moving those later indexes would mix the two up.
const std::vector<Handler>& handlers() {
    static const std::vector<Handler> table = {
        {"onApplicationStart", 1,
         [](const JsonArray& a) { return WTEvent::eventForAppLaunch(-1, arg(a, 0).value_or("")); }},
        {"onApplicationError", 1, [](const JsonArray& a) { return WTEvent::eventForError(arg(a, 0)); }},
        {"onApplicationTerminate", 1,
         [](const JsonArray& a) { return WTEvent::eventForAppExit(arg(a, 0).value_or("")); }},
        {"onApplicationForeground", 1,
         [](const JsonArray& a) { return WTEvent::eventForAppForeground(arg(a, 0).value_or("")); }},
        {"onApplicationBackground", 1,
         [](const JsonArray& a) { return WTEvent::eventForAppBackground(arg(a, 0).value_or("")); }},
        {"onApplicationNotify", 1,
         [](const JsonArray& a) { return WTEvent::eventForNotification(arg(a, 0).value_or("")); }},
        {"onAdClickEvent", 3,
         [](const JsonArray& a) { return WTEvent::eventForAdClick(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4)); }},
        {"onAdImpressionEvent", 3,
         [](const JsonArray& a) { return WTEvent::eventForAdImpression(arg(a, 0), arg(a, 1), arg(a, 2), names(a, 4)); }},
        {"onButtonClick", 3, [](const JsonArray& a) { return WTEvent::eventForAction(arg(a, 0), arg(a, 1), arg(a, 2)); }},
        {"onConversionEvent", 3,
         [](const JsonArray& a) {
             return WTEvent::eventForConversion(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4), arg(a, 5));
         }},
        {"onCustomEvent", 2, [](const JsonArray& a) { return WTEvent::eventWithPath(arg(a, 0), arg(a, 1)); }},
        {"onMediaEvent", 3,
         [](const JsonArray& a) {
             return WTEvent::eventForMediaView(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4), arg(a, 5), arg(a, 6),
                                               arg(a, 7));
         }},
        {"onProductView", 3,
         [](const JsonArray& a) {
             return WTEvent::eventForProductView(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4), arg(a, 5), arg(a, 6));
         }},
        {"onContentView", 3,
         [](const JsonArray& a) { return WTEvent::eventForContentView(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4)); }},
        {"onScreenView", 3,
         [](const JsonArray& a) { return WTEvent::eventForScreenView(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4)); }},
        {"onSearchEvent", 3,
         [](const JsonArray& a) {
             return WTEvent::eventForSearchEvent(arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 4), arg(a, 5));
         }},
    };
    return table;
}

}  // namespace

bool WTUIWebViewDelegate::shouldStartLoadWithRequest(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                                     platform::ui::WebViewNavigationType) {
    return shouldStartLoad(request.url);
}

// Returns true to let the web view load the address. A wtdc address always gets false, even when
// its call is broken or unknown, since it is a message and not a page.
bool WTUIWebViewDelegate::shouldStartLoad(const std::string& url) {
    const auto colon = url.find(':');
    // The scheme must match exactly, in lower case; an address with no colon loads normally.
    if (colon == std::string::npos || url.compare(0, colon, "wtdc") != 0) return true;
    std::string query;
    if (auto mark = url.find('?'); mark != std::string::npos) {
        query = url.substr(mark + 1);
        // The fragment is cut before decoding, so a "%23" inside the call survives as a "#" in its
        // text.
        if (auto hash = query.find('#'); hash != std::string::npos) query.resize(hash);
    }
    const bool logging = WTDC::WT_DC_DEBUG();
    const auto call = platform::percentDecoded(query, platform::PercentDecoding::brokenEscapeFails);
    if (!call) {
        if (logging) WTLog::line("JSON deserialization error: Syntax error, (null)");
        return false;
    }
    if (logging) WTLog::line("Intercepted WTDC event: " + *call);
    std::string error;
    const auto parsed = parseJson(*call, error);
    if (!parsed) {
        if (logging) WTLog::line("JSON deserialization error: " + error + ", (null)");
        return false;
    }
    // The call's shape: [name, [arguments...]]; anything else is refused.
    const auto* entries = parsed->array();
    // The size is tested before the entries are indexed. Entries after the second are ignored.
    if (!entries || entries->size() < 2 || !(*entries)[0].text() || !(*entries)[1].array()) return false;
    // dispatch stands first in the condition so that it runs whether or not logging is on.
    if (!dispatch(*(*entries)[0].text(), *(*entries)[1].array()) && logging) {
        WTLog::line("Unknown event name \"" + *(*entries)[0].text() + "\"");
    }
    return false;
}

// True means the name is known, not that an event was sent: a handler may return no event, for
// example when the path is blank.
bool WTUIWebViewDelegate::dispatch(const std::string& name, const JsonArray& args) {
    for (const auto& handler : handlers()) {
        if (name != handler.name) continue;
        trackEvent(handler.make(args), args, handler.customAt);
        return true;
    }
    return false;
}

void WTUIWebViewDelegate::trackEvent(const std::shared_ptr<WTEvent>& event, const JsonArray& args,
                                     size_t customParametersAt) {
    if (!event) return;
    // The page's parameters go in before the event is handed over, because tracking turns it into
    // its string at once. They are optional: a short argument list or a non-object at this
    // position just adds none.
    if (customParametersAt < args.size()) {
        if (const auto* pairs = args[customParametersAt].object()) {
            for (const auto& [key, value] : *pairs) {
                // Only texts are parameter values; nested arrays and objects are left out.
                if (const auto* text = value.text()) event->setValue(*text, key);
            }
        }
    }
    WTDC::trackEvent(event);
}

// ---------------------------------------------------------------- the reader

std::vector<WTUIWebViewDelegate::Token> WTUIWebViewDelegate::tokenizeJson(const std::string& text, std::string& error) {
    constexpr size_t kNone = std::string::npos;
    std::vector<Token> tokens;
    bool inString = false;
    bool escaped = false;
    char quote = 0;
    size_t start = kNone;  // where the pending token began
    // Runs one step past the end, where the '\0' acts as a blank and closes a bare word that ends
    // the text.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (inString) {
            if (escaped) {
                // Nothing is unescaped: the backslash stays too, so \n in a string remains two
                // characters.
                escaped = false;  // the escaped character stays in the text, a quote too
                continue;
            }
            if (c == '\\') {
                escaped = true;
                continue;
            }
            if (c == quote) {
                // Quoted and bare words give the same kind of token, so 12, true and null reach
                // the handlers as texts. An empty pair of quotes still yields an empty text.
                tokens.emplace_back(text.substr(start, i - start));
                start = kNone;
                inString = false;
            }
            continue;
        }
        if (c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (start != kNone) tokens.emplace_back(text.substr(start, i - start));
            start = kNone;
        } else if (c == '"' || c == '\'') {
            inString = true;
            quote = c;
            start = i + 1;
        } else if (isMark(c)) {
            // A mark ends the word before it and is a token itself: [a,1] gives five tokens.
            if (start != kNone) tokens.emplace_back(text.substr(start, i - start));
            start = kNone;
            tokens.emplace_back(Mark{c});
        } else if (start == kNone) {
            start = i;
        }
    }
    if (inString) error = "Unterminated string";
    return tokens;
}

// The tokenizer has already removed the outer quotes, so this matters for a key such as '"a"',
// which becomes a. The size test keeps a lone quote from counting as both ends.
std::string WTUIWebViewDelegate::stripQuotes(const std::string& text) {
    if (text.size() > 1 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
    return text;
}

std::optional<WTUIWebViewDelegate::JsonValue> WTUIWebViewDelegate::parseJson(const std::string& text,
                                                                            std::string& error) {
    error.clear();
    const auto tokens = tokenizeJson(text, error);
    if (!error.empty()) return std::nullopt;
    // Starts before the first token because the reader advances before it reads.
    currentToken_ = -1;
    auto value = parseTokenizedJson(tokens, error);
    if (!error.empty()) return std::nullopt;
    // A lone closer or separator, such as "]", comes back as a mark and is not a value.
    if (value && value->mark()) {
        error = "Syntax error";
        return std::nullopt;
    }
    // The position must rest on the last token. For "[a] b" it stops at 2 of four tokens, and 3 !=
    // 4 refuses the text.
    if (currentToken_ + 1 != static_cast<long>(tokens.size())) {
        error = "Unprocessed tokens";
        return std::nullopt;
    }
    return value;
}

// Reads one value and leaves currentToken_ on its last token, which the callers rely on. An absent
// result comes with error set.
std::optional<WTUIWebViewDelegate::JsonValue> WTUIWebViewDelegate::parseTokenizedJson(const std::vector<Token>& tokens,
                                                                                     std::string& error) {
    ++currentToken_;
    if (currentToken_ >= static_cast<long>(tokens.size())) {
        error = "Unexpected end of JSON stream";
        return std::nullopt;
    }
    const Token& token = tokens[static_cast<size_t>(currentToken_)];
    if (const auto* mark = std::get_if<Mark>(&token)) {
        if (mark->symbol == '{' || mark->symbol == '[') {
            // Tested before entering, so 64 nested levels are read and the 65th is refused.
            if (depth >= kMaxDepth) {
                error = "Syntax error";
                return std::nullopt;
            }
            DepthGuard guard;
            return mark->symbol == '{' ? dictionaryParseTokenizedJson(tokens, error)
                                       : arrayParseTokenizedJson(tokens, error);
        }
        // Commas, colons and closers are returned as marks, so the array and object readers can
        // tell where they stand.
        return JsonValue{*mark};
    }
    return JsonValue{std::get<std::string>(token)};
}

std::optional<WTUIWebViewDelegate::JsonValue> WTUIWebViewDelegate::arrayParseTokenizedJson(
    const std::vector<Token>& tokens, std::string& error) {
    JsonArray array;
    for (;;) {
        auto value = parseTokenizedJson(tokens, error);
        if (!value) return std::nullopt;
        if (const auto* mark = value->mark()) {
            // Commas are simply skipped, so elements are told apart by their tokens: [a,b] and [a
            // b] both give two.
            if (mark->symbol == ',') continue;
            if (mark->symbol == ']') return JsonValue{std::move(array)};
            // The message shows the mark's character code: a stray ':' gives 58.
            error = "Expected comma or end of array, intstead got " + std::to_string(static_cast<int>(mark->symbol));
            return std::nullopt;
        }
        array.push_back(std::move(*value));
    }
}

std::optional<WTUIWebViewDelegate::JsonValue> WTUIWebViewDelegate::dictionaryParseTokenizedJson(
    const std::vector<Token>& tokens, std::string& error) {
    JsonObject object;
    for (;;) {
        auto key = parseTokenizedJson(tokens, error);
        if (!key) return std::nullopt;
        if (const auto* mark = key->mark()) {
            if (mark->symbol == ',') continue;
            if (mark->symbol == '}') return JsonValue{std::move(object)};
            error = "Expected comma or end of object, intstead got " + std::to_string(static_cast<int>(mark->symbol));
            return std::nullopt;
        }
        // The key slot held an array or an object.
        if (!key->text()) {
            error = "Dictionary keys should be strings";
            return std::nullopt;
        }
        const std::string name = stripQuotes(*key->text());
        // The colon is taken straight from the tokens. For {a:1} the position goes from the key at
        // 1 to the colon at 2, and the next read takes the value at 3.
        ++currentToken_;
        const bool colon = currentToken_ < static_cast<long>(tokens.size()) &&
                           std::holds_alternative<Mark>(tokens[static_cast<size_t>(currentToken_)]) &&
                           std::get<Mark>(tokens[static_cast<size_t>(currentToken_)]).symbol == ':';
        if (!colon) {
            error = "Expected colon between object key and value";
            return std::nullopt;
        }
        auto value = parseTokenizedJson(tokens, error);
        if (!value) return std::nullopt;
        // Catches a missing value, as in {a:}, where the closer would otherwise be stored as one.
        if (value->mark()) {
            error = "Expected object value";
            return std::nullopt;
        }
        // A repeated key keeps its first place but takes the last value: {a:1,b:2,a:3} gives a=3,
        // b=2.
        auto existing = std::find_if(object.begin(), object.end(), [&](const auto& entry) { return entry.key == name; });
        if (existing != object.end()) {
            existing->value = std::move(*value);
        } else {
            object.push_back(JsonMember{name, std::move(*value)});
        }
    }
}

}  // namespace kesto
