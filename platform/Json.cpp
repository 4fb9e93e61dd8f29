/*
 * Turns JSON text into a Value tree and a tree back into text. For reading, the parser sends
 * events to a ValueBuilder, which keeps a stack of the containers still open and puts each
 * finished value into the innermost one, or makes it the root when none is open. A callback that
 * answers false stops the parse, and read() turns the recorded error into its result. Writing
 * walks the tree recursively, appending to one string, and stops at the first value that JSON
 * cannot hold.
 */
#include "platform/Json.h"

#include "platform/Unicode.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <exception>

namespace platform {

namespace {

// Builds the Value tree from the parser's events, keeping the kinds apart.
class ValueBuilder {
public:
    using json = nlohmann::json;

    bool null() { return add(Value::null()); }
    bool boolean(bool v) { return add(Value(v)); }
    bool number_integer(json::number_integer_t v) { return add(Value(static_cast<int64_t>(v))); }
    bool number_unsigned(json::number_unsigned_t v) { return add(Value(static_cast<uint64_t>(v))); }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        // The parser hands integers past 64 bits over as doubles; the text
        // still holds every digit, so keep it exact as a decimal.
        if (text.find_first_of(".eE") == std::string::npos) {
            // 18446744073709551616, one past the largest unsigned 64-bit integer, has no point or
            // exponent and is kept as a decimal, while 1e2 skips this branch and becomes the
            // double 100. Digits that give no decimal fall through to the double.
            const Decimal exact = Decimal::fromString(text);
            if (!exact.isNaN()) return add(Value(exact));
        }
        if (!std::isfinite(v)) return fail("number out of range: " + text);
        return add(Value(static_cast<double>(v)));
    }
    bool string(json::string_t& v) { return add(Value(std::move(v))); }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Value::object()); }
    bool key(json::string_t& k) {
        // The key waits in its own object's frame until the value arrives. A nested object has a
        // frame of its own, so its keys don't overwrite this one. The stack can't be empty here,
        // since the parser reports keys only inside an open object.
        stack_.back().key = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (!error_) error_ = Json::Error{ex.what(), position};
        return false;
    }

    std::optional<Value> root;
    std::optional<Json::Error> error_;
    size_t position = 0;

private:
    struct Open {
        Value container;
        std::string key;
    };

    bool fail(std::string message) {
        if (!error_) error_ = Json::Error{std::move(message), position};
        return false;
    }

    // In [1,{"a":2}] the 2 goes into the object under "a", the closed object goes into the array,
    // and the closed array finds the stack empty and becomes the root.
    bool add(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Open& top = stack_.back();
        if (top.container.isArray()) top.container.push(std::move(v));
        else top.container.set(std::move(top.key), std::move(v));
        return true;
    }

    bool open(Value container) {
        // The check comes before the push, so 512 containers may be open at once and the 513th is
        // refused.
        if (stack_.size() >= Json::maxDepth) return fail("nested deeper than the limit");
        stack_.push_back(Open{std::move(container), {}});
        return true;
    }

    bool close() {
        // The container is moved out and its frame popped before add() runs, so that add() sees
        // the parent on top, not the container itself.
        Value done = std::move(stack_.back().container);
        stack_.pop_back();
        return add(std::move(done));
    }

    std::vector<Open> stack_;
};

bool writeJsonString(std::string& out, std::string_view text) {
    // Checking the whole text first means that refused text appends nothing, and that the loop can
    // copy the bytes of multi-byte characters one by one.
    if (!Unicode::isValidUtf8(text)) return false;
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return true;
}

bool writeJsonValue(std::string& out, const Value& value, size_t depth) {
    // The top container is at depth 0, so a number inside 512 nested arrays is at depth 512 and
    // still passes.
    if (depth > Json::maxDepth) return false;
    switch (value.kind()) {
    case Value::Kind::Null: out += "null"; return true;
    case Value::Kind::Flag: out += *value.asFlag() ? "true" : "false"; return true;
    case Value::Kind::Integer: out += std::to_string(*value.asInteger()); return true;
    case Value::Kind::Double:
        if (!std::isfinite(*value.asDouble())) return false;
        out += value.describe();
        return true;
    case Value::Kind::Decimal:
        if (value.asDecimal()->isNaN()) return false;
        out += value.asDecimal()->toString();
        return true;
    case Value::Kind::Text: return writeJsonString(out, *value.asText());
    case Value::Kind::Bytes:
    case Value::Kind::Date: return false;
    case Value::Kind::Array: {
        out += '[';
        bool first = true;
        for (const Value& element : value.elements()) {
            if (!first) out += ',';
            first = false;
            // A failure leaves half-written text in `out`, so the caller must throw the string
            // away, as write() does.
            if (!writeJsonValue(out, element, depth + 1)) return false;
        }
        out += ']';
        return true;
    }
    case Value::Kind::Object: {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.entries()) {
            if (!first) out += ',';
            first = false;
            if (!writeJsonString(out, key)) return false;
            out += ':';
            if (!writeJsonValue(out, element, depth + 1)) return false;
        }
        out += '}';
        return true;
    }
    }
    return false;
}

}  // namespace

Json::ReadResult Json::read(std::string_view text, ReadOptions options) {
    ReadResult result;
    // The parser takes a NUL byte for the end of the input and would ignore
    // whatever follows it; JSON never holds a raw NUL, so refuse it here.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        result.error = Error{"NUL byte in JSON text", nul};
        return result;
    }
    ValueBuilder builder;
    try {
        // The final `true` asks for strict parsing: anything but white space after the first value
        // is an error.
        const bool ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder,
                                                  nlohmann::json::input_format_t::json, true);
        if (!ok || !builder.root) {
            result.error = builder.error_ ? *builder.error_ : Error{"invalid JSON text", 0};
            return result;
        }
    } catch (const std::exception& e) {
        // Exceptions thrown while parsing or building values, such as a failed allocation, end
        // here as an error value.
        result.error = Error{e.what(), 0};
        return result;
    }
    // This runs after the parse, so broken text reports its syntax error first; a lone 7 parses
    // well and is refused only here.
    if (!options.allowFragments && !builder.root->isArray() && !builder.root->isObject()) {
        result.error = Error{"JSON text is not an array or object", 0};
        return result;
    }
    result.value = std::move(builder.root);
    return result;
}

Json::ReadResult Json::read(const std::vector<uint8_t>& bytes, ReadOptions options) {
    return read(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options);
}

std::optional<std::string> Json::write(const Value& value) {
    if (!value.isArray() && !value.isObject()) return std::nullopt;
    std::string out;
    if (!writeJsonValue(out, value, 0)) return std::nullopt;
    return out;
}

}  // namespace platform
