/*
 * Reads XML property lists into a Value tree and writes such a tree back as XML. read() feeds the
 * text to expat, whose callbacks drive a Reader: opening a tag pushes a frame, text collects in
 * it, and closing pops the frame and attaches the finished value to its parent, until the plist
 * element has its root. The first failure is recorded in the Reader and stops the parser. write()
 * walks the tree by recursion and gives up at the first value it cannot express. Both directions
 * apply the same date range.
 */
#include "platform/PropertyList.h"

#include "platform/Base64.h"
#include "platform/FileSystem.h"
#include "platform/Unicode.h"

#include <expat.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <locale.h>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Joins message pieces (written this way rather than with operator+ on
// temporaries, which trips a false overlap warning in this compiler).
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out.append(part);
    return out;
}

// Numbers in a file use "." whatever locale the process runs in. Made once and kept for the life
// of the process.
const locale_t& cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

std::string trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<Value> parseInteger(const std::string& text) {
    // Just an optional sign and digits pass, so "1.0" and "1e3" are refused before Decimal sees
    // them.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    const Decimal exact = Decimal::fromString(text);
    if (exact.isNaN()) return std::nullopt;
    // Going to int64_t and back shows whether the number fits: 42 survives and becomes an Integer,
    // while 9223372036854775808, one above the largest int64_t, cannot come back equal and stays a
    // Decimal.
    const int64_t asInt = exact.truncatedInt64();
    if (Decimal::fromInteger(asInt) == exact) return Value(asInt);
    return Value(exact);
}

std::optional<double> parseReal(const std::string& text) {
    if (text == "nan") return std::nan("");
    if (text == "+infinity" || text == "inf" || text == "+inf") return HUGE_VAL;
    if (text == "-infinity" || text == "-inf") return -HUGE_VAL;
    // strtod_l also takes hexadecimal and other spellings of infinity and not-a-number; these
    // letters bar them, while "1e5" passes. Empty text must be caught here because strtod_l would
    // consume nothing and the end check below would accept it as 0.
    if (text.empty() || text.find_first_of("xXnNiI") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale());
    if (end != text.c_str() + text.size()) return std::nullopt;
    return value;
}

// Dates the four-digit year form can hold: 0001-01-01 to 9999-12-31 (UTC).
bool writableDate(double seconds) { return seconds >= -62135596800.0 && seconds < 253402300800.0; }

// "2015-03-12T09:15:00Z", in the years the writer can write back: a file with
// year 0 in it would read but could then never be saved again.
std::optional<double> parseDate(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail = 0;
    if (text.size() != 20 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 7 || tail != 'Z')
        return std::nullopt;
    // Second 60 allows for a leap second, which timegm carries into the next minute: 23:59:60
    // becomes 00:00:00 of the next day. On 9999-12-31 that lands on 253402300800 and the range
    // check refuses it.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    std::tm parts{};
    parts.tm_year = y - 1900;
    parts.tm_mon = mo - 1;
    parts.tm_mday = d;
    parts.tm_hour = h;
    parts.tm_min = mi;
    parts.tm_sec = s;
    const auto seconds = static_cast<double>(timegm(&parts));
    if (!writableDate(seconds)) return std::nullopt;
    return seconds;
}

std::string formatDate(double seconds) {
    // Rounds down rather than toward zero, so times before 1970 keep their second: -0.5 becomes
    // -1, which is 1969-12-31T23:59:59Z. writeValue() checks writableDate first, which keeps the
    // year within four digits.
    const auto whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts{};
    gmtime_r(&whole, &parts);
    // Always four year digits: strftime's %Y writes year 15 as "15", which
    // the reader (rightly) refuses.
    char buffer[96];  // room for any int the compiler thinks a field may hold
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return buffer;
}

// Holds one frame per open element, with the plist frame at the bottom. Key and scalar frames get
// no children. The parser is borrowed and must outlive the parsing, and expat keeps the Reader's
// address, so the object must stay in place until the parse is done.
class Reader {
public:
    explicit Reader(XML_Parser parser) : parser_(parser) {}

    static void onStart(void* self, const XML_Char* name, const XML_Char**) {
        static_cast<Reader*>(self)->start(name);
    }
    static void onEnd(void* self, const XML_Char* name) { static_cast<Reader*>(self)->end(name); }
    static void onText(void* self, const XML_Char* text, int length) {
        static_cast<Reader*>(self)->characters(std::string_view(text, static_cast<size_t>(length)));
    }
    // Any declaration stops the read, so a document cannot define text that expands when used. The
    // built-in entities, such as the one for "&", need no declaration and still work.
    static void onEntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                    const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<Reader*>(self)->fail("entity declarations are not allowed");
    }

    void fail(std::string message) {
        // Keeps the first error, with the line the parser is at. XML_FALSE below makes the stop
        // final, so XML_Parse returns an error to read().
        if (!error) error = PropertyList::Error{std::move(message), XML_GetCurrentLineNumber(parser_)};
        XML_StopParser(parser_, XML_FALSE);
    }

    std::optional<PropertyList::Error> error;
    std::optional<Value> root;

private:
    enum class Role { Plist, Dict, Array, Key, Scalar };
    struct Frame {
        Role role;
        std::string tag;
        Value container;
        std::optional<std::string> pendingKey;
        std::string text;
        bool hasValue = false;  // for the plist element
    };

    // scalar() treats whatever it does not test for as a date, so a tag added here needs its own
    // branch there.
    static bool isScalarTag(std::string_view tag) {
        return tag == "string" || tag == "integer" || tag == "real" || tag == "true" || tag == "false" ||
               tag == "data" || tag == "date";
    }

    void start(std::string_view tag) {
        if (error) return;
        // Tested before the push, so the stack never grows past maxDepth frames; the plist and key
        // frames count too.
        if (stack_.size() >= PropertyList::maxDepth) return fail("nested deeper than the limit");
        if (stack_.empty()) {
            if (tag != "plist") return fail(join({"the document is not a property list: <", tag, ">"}));
            stack_.push_back(Frame{Role::Plist, std::string(tag), {}, {}, {}, false});
            return;
        }
        Frame& parent = stack_.back();
        if (parent.role == Role::Key || parent.role == Role::Scalar)
            return fail(join({"<", tag, "> inside <", parent.tag, ">"}));
        if (tag == "key") {
            if (parent.role != Role::Dict) return fail("<key> outside a dict");
            // Keys and values must alternate: a second key while one is pending is refused here,
            // and a value with none pending is refused below.
            if (parent.pendingKey) return fail(join({"key \"", *parent.pendingKey, "\" has no value"}));
            stack_.push_back(Frame{Role::Key, "key", {}, {}, {}, false});
            return;
        }
        if (tag != "dict" && tag != "array" && !isScalarTag(tag))
            return fail(join({"unknown element <", tag, ">"}));
        if (parent.role == Role::Dict && !parent.pendingKey) return fail(join({"<", tag, "> without a key"}));
        if (parent.role == Role::Plist && parent.hasValue) return fail("more than one top-level value");
        if (tag == "dict") stack_.push_back(Frame{Role::Dict, "dict", Value::object(), {}, {}, false});
        else if (tag == "array") stack_.push_back(Frame{Role::Array, "array", Value::array(), {}, {}, false});
        else stack_.push_back(Frame{Role::Scalar, std::string(tag), {}, {}, {}, false});
    }

    void characters(std::string_view text) {
        if (error || stack_.empty()) return;
        Frame& top = stack_.back();
        if (top.role == Role::Key || top.role == Role::Scalar) {
            // expat may deliver one run of text in several pieces, so it is added up until the end
            // tag.
            top.text.append(text);
        } else if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) {
            fail(join({"text outside a value in <", top.tag, ">"}));
        }
    }

    void end(std::string_view) {
        // expat can still report the end of an empty element after a stop. For a refused element
        // no frame was pushed, so without this check the wrong frame, or none, would be popped.
        if (error) return;
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.role == Role::Plist) {
            if (!frame.hasValue) return fail("the property list is empty");
            return;
        }
        if (frame.role == Role::Key) {
            stack_.back().pendingKey = std::move(frame.text);
            return;
        }
        std::optional<Value> value;
        if (frame.role == Role::Dict) {
            if (frame.pendingKey) return fail(join({"key \"", *frame.pendingKey, "\" has no value"}));
            value = std::move(frame.container);
        } else if (frame.role == Role::Array) {
            value = std::move(frame.container);
        } else {
            value = scalar(frame.tag, frame.text);
            if (!value) return;  // failed
        }
        attach(std::move(*value));
    }

    std::optional<Value> scalar(const std::string& tag, const std::string& text) {
        // Strings keep their white space; the other kinds are trimmed.
        if (tag == "string") return Value(text);
        if (tag == "true" || tag == "false") {
            if (!trim(text).empty()) return fail(join({"text inside <", tag, ">"})), std::nullopt;
            return Value(tag == "true");
        }
        const std::string content = trim(text);
        if (tag == "integer") {
            if (auto v = parseInteger(content)) return v;
            return fail(join({"not an integer: \"", content, "\""})), std::nullopt;
        }
        if (tag == "real") {
            if (auto v = parseReal(content)) return Value(*v);
            return fail(join({"not a real number: \"", content, "\""})), std::nullopt;
        }
        if (tag == "data") {
            if (auto v = Base64::decode(content, /*skipWhitespace=*/true)) return Value::fromBytes(std::move(*v));
            return fail("data is not valid Base64"), std::nullopt;
        }
        if (auto v = parseDate(content)) return Value::fromDate(*v);
        return fail(join({"not a date: \"", content, "\""})), std::nullopt;
    }

    void attach(Value value) {
        Frame& parent = stack_.back();
        switch (parent.role) {
        case Role::Plist:
            root = std::move(value);
            parent.hasValue = true;
            break;
        case Role::Dict:
            parent.container.set(std::move(*parent.pendingKey), std::move(value));
            // Moving from the optional leaves it set, so without the reset the next key would be
            // refused as following one that has no value.
            parent.pendingKey.reset();
            break;
        case Role::Array: parent.container.push(std::move(value)); break;
        default: break;
        }
    }

    XML_Parser parser_;
    std::vector<Frame> stack_;
};

bool validXmlText(std::string_view text, std::string* whyNot) {
    for (size_t i = 0; i < text.size();) {
        // decodeUtf8Strictly moves i past the character it reads, which is why the loop has no
        // step of its own.
        const auto cp = Unicode::decodeUtf8Strictly(text, i);
        // XML 1.0 has no way to write these characters, not even as a reference, so the text is
        // refused rather than escaped.
        if (cp && *cp < 0x20 && *cp != '\t' && *cp != '\n' && *cp != '\r') {
            if (whyNot) *whyNot = "text holds a control character";
            return false;
        }
        if (!cp || *cp == 0xFFFE || *cp == 0xFFFF) {
            if (whyNot) *whyNot = "text is not valid UTF-8";
            return false;
        }
    }
    return true;
}

void appendEscaped(std::string& out, std::string_view text) {
    // Working byte by byte suits UTF-8, since the bytes of longer characters are all 0x80 or above
    // and match none of the cases.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a raw CR would read back as LF
        default: out += c;
        }
    }
}

// Appends the value at the given depth, one tab per level. A false return can leave out half
// written, so the outermost caller must throw it away; whyNot may be null.
bool writeValue(std::string& out, const Value& value, size_t depth, std::string* whyNot) {
    if (depth > PropertyList::maxDepth) {
        if (whyNot) *whyNot = "nested deeper than the limit";
        return false;
    }
    const std::string indent(depth, '\t');
    out += indent;
    switch (value.kind()) {
    case Value::Kind::Null:
        if (whyNot) *whyNot = "a property list cannot hold null";
        return false;
    case Value::Kind::Flag: out += *value.asFlag() ? "<true/>\n" : "<false/>\n"; return true;
    case Value::Kind::Integer:
        out += join({"<integer>", std::to_string(*value.asInteger()), "</integer>\n"});
        return true;
    case Value::Kind::Double: {
        const double d = *value.asDouble();
        out += "<real>";
        // These spellings of not-a-number and the infinities are ones parseReal() accepts.
        out += std::isnan(d) ? "nan" : std::isinf(d) ? (d < 0 ? "-infinity" : "+infinity") : value.describe();
        out += "</real>\n";
        return true;
    }
    case Value::Kind::Decimal:
        out += "<real>";
        out += value.asDecimal()->isNaN() ? "nan" : value.asDecimal()->toString();
        out += "</real>\n";
        return true;
    case Value::Kind::Text:
        if (!validXmlText(*value.asText(), whyNot)) return false;
        out += "<string>";
        appendEscaped(out, *value.asText());
        out += "</string>\n";
        return true;
    case Value::Kind::Bytes: out += join({"<data>", Base64::encode(*value.asBytes()), "</data>\n"}); return true;
    case Value::Kind::Date:
        if (!writableDate(*value.asDate())) {  // also NaN and the infinities
            if (whyNot) *whyNot = "a date outside the years 1 to 9999";
            return false;
        }
        out += join({"<date>", formatDate(*value.asDate()), "</date>\n"});
        return true;
    case Value::Kind::Array:
        if (value.count() == 0) {
            out += "<array/>\n";
            return true;
        }
        out += "<array>\n";
        for (const Value& element : value.elements())
            if (!writeValue(out, element, depth + 1, whyNot)) return false;
        out += join({indent, "</array>\n"});
        return true;
    case Value::Kind::Object:
        if (value.count() == 0) {
            out += "<dict/>\n";
            return true;
        }
        out += "<dict>\n";
        for (const auto& [key, element] : value.entries()) {
            if (!validXmlText(key, whyNot)) return false;
            out += join({indent, "\t<key>"});
            appendEscaped(out, key);
            out += "</key>\n";
            if (!writeValue(out, element, depth + 1, whyNot)) return false;
        }
        out += join({indent, "</dict>\n"});
        return true;
    }
    return false;
}

}  // namespace

PropertyList::ReadResult PropertyList::read(std::string_view xml) {
    ReadResult result;
    // unique_ptr frees the parser on each return path. The encoding named here overrides the one
    // in the document's own declaration.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                                         &XML_ParserFree);
    if (!parser) {
        result.error = Error{"could not create the XML parser", 0};
        return result;
    }
    Reader reader(parser.get());
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), &Reader::onStart, &Reader::onEnd);
    XML_SetCharacterDataHandler(parser.get(), &Reader::onText);
    XML_SetEntityDeclHandler(parser.get(), &Reader::onEntityDeclaration);
    // Feed in slices so sizes beyond int are handled.
    constexpr size_t slice = 1 << 20;
    size_t offset = 0;
    // Runs at least once, so empty text still reaches expat as a final slice and comes back as an
    // error. A text of 2.5 MiB goes in as slices of 1, 1 and 0.5 MiB, with the last flag set on
    // the third.
    do {
        const size_t length = std::min(slice, xml.size() - offset);
        const bool last = offset + length == xml.size();
        if (XML_Parse(parser.get(), xml.data() + offset, static_cast<int>(length), last ? XML_TRUE : XML_FALSE) ==
            XML_STATUS_ERROR) {
            // After fail() expat itself would just report an aborted parse, so the Reader's
            // message comes first.
            result.error = reader.error ? *reader.error
                                        : Error{XML_ErrorString(XML_GetErrorCode(parser.get())),
                                                XML_GetCurrentLineNumber(parser.get())};
            return result;
        }
        offset += length;
    } while (offset < xml.size());
    if (reader.error) {
        result.error = reader.error;
    } else if (!reader.root) {
        result.error = Error{"the property list is empty", 0};
    } else {
        result.value = std::move(reader.root);
    }
    return result;
}

PropertyList::ReadResult PropertyList::readFile(const std::filesystem::path& path) {
    const auto contents = FileSystem::readText(path);
    if (!contents) {
        ReadResult result;
        result.error = Error{join({"cannot read ", path.string()}), 0};
        return result;
    }
    return read(*contents);
}

std::optional<std::string> PropertyList::write(const Value& value, std::string* whyNot) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    std::string body;
    if (!writeValue(body, value, 0, whyNot)) return std::nullopt;
    out += body;
    out += "</plist>\n";
    return out;
}

// Runs a full write and drops the text, so the answer cannot differ from that of write(); it costs
// as much as writing.
bool PropertyList::isPropertyListValue(const Value& value) { return write(value).has_value(); }

}  // namespace platform
