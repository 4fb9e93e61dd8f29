/*
 * Turns JSON text into a Value by recursive descent over text_, with position_ as the cursor that
 * the scan functions share. fragmentWithString resets the state and starts scanValue, which picks
 * a scanner by the first character; the array and object scanners call scanValue again for their
 * contents. A scanner that fails adds an error and returns false, and the containers around it add
 * theirs, so the trace runs from the innermost cause outwards. objectWithString is the same parse
 * with a scalar result refused. Text, cursor, depth and trace are members, so one parser serves
 * one parse at a time.
 */
#include "backend/road/SBJsonParser.h"

#include "platform/Unicode.h"

#include <cstdio>

namespace kesto {

using platform::Decimal;
using platform::Value;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// No zero padding: the byte 1 becomes "0x1".
std::string hexByte(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}


// Length of the well-formed UTF-8 sequence at `at`, or 0 when it is broken.
size_t utf8SequenceLength(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length;
    char32_t code;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 lie past U+10FFFF, so
    // these fall through to 0, as does a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads length - 1 bytes past the lead.
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // Refuses overlong forms, surrogates and codes past U+10FFFF. Two-byte sequences need no
    // check, since the smallest lead, 0xC2, already gives at least 0x80.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF))) {
        return 0;
    }
    return length;
}

}  // namespace

std::optional<Value> SBJsonParser::objectWithString(const std::optional<std::string>& text) {
    auto value = fragmentWithString(text);
    if (!value) return std::nullopt;
    if (!value->isObject() && !value->isArray()) {
        // The parse itself succeeded and left the trace empty, so this is its only error. The text
        // "12" ends here.
        addErrorWithCode(EFRAGMENT, "Valid fragment, but not JSON");
        return std::nullopt;
    }
    return value;
}

std::optional<Value> SBJsonParser::fragmentWithString(const std::optional<std::string>& text) {
    // Cleared at the start, so the trace afterwards describes this call alone.
    clearErrorTrace();
    if (!text) {
        addErrorWithCode(EINPUT, "Input was 'nil'");
        return std::nullopt;
    }
    // A failed parse returns without undoing its depth count, so the count has to start afresh
    // here.
    depth_ = 0;
    text_ = *text;
    position_ = 0;
    Value value;
    const bool scanned = scanValue(value);
    if (scanned) {
        // Only whitespace may follow the value: "12 x" scans 12 and is then refused for the x.
        skipWhitespace();
        if (!atEnd()) {
            addErrorWithCode(ETRAILGARBAGE, "Garbage after JSON");
            text_ = {};
            return std::nullopt;
        }
    }
    text_ = {};
    if (!scanned) return std::nullopt;
    return value;
}

void SBJsonParser::skipWhitespace() {
    while (!atEnd()) {
        const char c = peek();
        // Vertical tab and form feed are skipped too, though JSON itself names only the other
        // four.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') break;
        ++position_;
    }
}

bool SBJsonParser::scanValue(Value& out) {
    skipWhitespace();
    if (atEnd()) {
        addErrorWithCode(EEOF, "Unexpected end of string");
        return false;
    }
    const char c = peek();
    switch (c) {
        case '{':
            ++position_;
            return scanRestOfObject(out);
        case '[':
            ++position_;
            return scanRestOfArray(out);
        case '"': {
            ++position_;
            std::string text;
            if (!scanRestOfString(text)) return false;
            out = Value(std::move(text));
            return true;
        }
        case 't':
            if (!scanLiteral("true", "Expected 'true'")) return false;
            out = Value(true);
            return true;
        case 'f':
            if (!scanLiteral("false", "Expected 'false'")) return false;
            out = Value(false);
            return true;
        case 'n':
            if (!scanLiteral("null", "Expected 'null'")) return false;
            out = Value::null();
            return true;
        case '+':
            addErrorWithCode(EPARSENUM, "Leading + disallowed in number");
            return false;
        default:
            // scanNumber relies on this check: without a minus, its first character is a digit.
            if (c == '-' || isDigit(c)) return scanNumber(out);
            addErrorWithCode(EPARSE, "Unrecognised leading character");
            return false;
    }
}

bool SBJsonParser::scanLiteral(std::string_view word, const char* message) {
    // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. What
    // follows the word is not checked here: in "truex" the x is left for the caller to refuse.
    if (text_.substr(position_, word.size()) != word) {
        addErrorWithCode(EPARSE, message);
        return false;
    }
    position_ += word.size();
    return true;
}

bool SBJsonParser::scanRestOfArray(Value& out) {
    // A limit of 0 switches the check off. Otherwise arrays and objects count together: with a
    // limit of 2, "[[1]]" passes and the third bracket of "[[[1]]]" is refused.
    if (maxDepth_ != 0 && ++depth_ > maxDepth_) {
        addErrorWithCode(EDEPTH, "Nested too deep");
        return false;
    }
    out = Value::array();
    while (!atEnd()) {
        skipWhitespace();
        if (peek() == ']') {
            ++position_;
            // Gives the level back, so the limit applies to nesting and not to the number of
            // arrays.
            --depth_;
            return true;
        }
        Value element;
        if (!scanValue(element)) {
            // Added on top of the error scanValue left, which remains as the underlying one.
            addErrorWithCode(EPARSE, "Expected value while parsing array");
            return false;
        }
        out.push(std::move(element));
        skipWhitespace();
        if (peek() == ',') {
            ++position_;
            skipWhitespace();
            // Looked for here because the top of the loop would take the bracket for the normal
            // end and let "[1,]" through.
            if (peek() == ']') {
                addErrorWithCode(ETRAILCOMMA, "Trailing comma disallowed in array");
                return false;
            }
        }
    }
    addErrorWithCode(EEOF, "End of input while parsing array");
    return false;
}

// Follows the same scheme as scanRestOfArray, with a quoted key and a colon before each value. The
// opening brace is already consumed.
bool SBJsonParser::scanRestOfObject(Value& out) {
    if (maxDepth_ != 0 && ++depth_ > maxDepth_) {
        addErrorWithCode(EDEPTH, "Nested too deep");
        return false;
    }
    out = Value::object();
    while (!atEnd()) {
        skipWhitespace();
        if (peek() == '}') {
            ++position_;
            --depth_;
            return true;
        }
        std::string key;
        if (peek() != '"') {
            addErrorWithCode(EPARSE, "Object key string expected");
            return false;
        }
        // scanRestOfString expects the cursor behind the opening quote.
        ++position_;
        if (!scanRestOfString(key)) {
            addErrorWithCode(EPARSE, "Object key string expected");
            return false;
        }
        skipWhitespace();
        if (peek() != ':') {
            addErrorWithCode(EPARSE, "Expected ':' separating key and value");
            return false;
        }
        ++position_;
        Value value;
        if (!scanValue(value)) {
            addErrorWithCode(EPARSE, "Object value expected for key: " + key);
            return false;
        }
        // A repeated key is not checked for; each occurrence is handed to set in text order.
        out.set(std::move(key), std::move(value));
        skipWhitespace();
        if (peek() == ',') {
            ++position_;
            skipWhitespace();
            if (peek() == '}') {
                addErrorWithCode(ETRAILCOMMA, "Trailing comma disallowed in object");
                return false;
            }
        }
    }
    addErrorWithCode(EEOF, "End of input while parsing object");
    return false;
}

// Appends the decoded text to `out` up to the closing quote, which it consumes. On failure `out`
// may hold part of the string, and the callers drop it.
bool SBJsonParser::scanRestOfString(std::string& out) {
    while (!atEnd()) {
        const char c = peek();
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            ++position_;
            return true;
        }
        if (c == '\\') {
            ++position_;
            const char escape = peek();
            // Moved on even when the backslash was the last character. position_ is then one past
            // the size of the text, which is how the default case tells the end of input from an
            // illegal escape.
            ++position_;
            switch (escape) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(escape);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    char32_t code = 0;
                    if (!scanUnicodeChar(code)) return false;
                    platform::Unicode::appendUtf8(out, code);
                    break;
                }
                default:
                    if (position_ > text_.size()) break;  // end of input: reported below
                    addErrorWithCode(EESCAPE, "Illegal escape sequence '" +
                                                  hexByte(static_cast<unsigned char>(escape)) + "'");
                    return false;
            }
            continue;
        }
        if (byte < 0x20) {
            addErrorWithCode(ECTRL, "Unescaped control character '" + hexByte(byte) + "'");
            return false;
        }
        // A multi-byte character is checked and copied as a whole, so broken UTF-8 never reaches
        // `out`.
        const size_t length = utf8SequenceLength(text_, position_);
        if (length == 0) {
            addErrorWithCode(EUNICODE, "Broken unicode character");
            return false;
        }
        out.append(text_.substr(position_, length));
        position_ += length;
    }
    addErrorWithCode(EEOF, "Unexpected EOF while parsing string");
    return false;
}

// Reads exactly four hex digits of either case, the highest first: "20aC" gives 0x20AC. On failure
// the cursor stays at the offending character.
bool SBJsonParser::scanHexQuad(char32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const char c = peek();
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            addErrorWithCode(EUNICODE, "Missing hex digit in quad");
            return false;
        }
        ++position_;
        out = out * 16 + digit;
    }
    return true;
}

bool SBJsonParser::scanUnicodeChar(char32_t& out) {
    char32_t high = 0;
    if (!scanHexQuad(high)) {
        addErrorWithCode(EUNICODE, "Missing hex quad");
        return false;
    }
    if (high >= 0xD800 && high < 0xDC00) {
        char32_t low = 0;
        // The order matters: once a backslash is seen, position_ + 1 is at most the size of the
        // text, which substr accepts.
        if (peek() != '\\' || text_.substr(position_ + 1, 1) != "u") {
            addErrorWithCode(EUNICODE, "Missing low character in surrogate pair");
            return false;
        }
        position_ += 2;
        if (!scanHexQuad(low)) {
            addErrorWithCode(EUNICODE, "Missing low character in surrogate pair");
            return false;
        }
        if (low < 0xDC00 || low > 0xDFFF) {
            addErrorWithCode(EUNICODE, "Invalid low surrogate char");
            return false;
        }
        out = (high - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
        return true;
    }
    if (high >= 0xDC00 && high < 0xE000) {
        addErrorWithCode(EUNICODE, "Invalid high character in surrogate pair");
        return false;
    }
    out = high;
    return true;
}

// Walks over the JSON number grammar first and converts afterwards, so the converter gets only
// text of that shape. "-0.5e3" passes, while "01", "-", "1." and "1e" each fail with their own
// message.
bool SBJsonParser::scanNumber(Value& out) {
    const size_t start = position_;
    if (peek() == '-') ++position_;
    if (peek() == '0') {
        ++position_;
        if (isDigit(peek())) {
            addErrorWithCode(EPARSENUM, "Leading 0 disallowed in number");
            return false;
        }
    } else if (!isDigit(peek()) && position_ != start) {
        addErrorWithCode(EPARSENUM, "No digits after initial minus");
        return false;
    }
    while (isDigit(peek())) ++position_;
    if (peek() == '.') {
        ++position_;
        if (!isDigit(peek())) {
            addErrorWithCode(EPARSENUM, "No digits after decimal point");
            return false;
        }
        while (isDigit(peek())) ++position_;
    }
    if (peek() == 'e' || peek() == 'E') {
        ++position_;
        if (peek() == '-' || peek() == '+') ++position_;
        if (!isDigit(peek())) {
            addErrorWithCode(EPARSENUM, "No digits after exponent");
            return false;
        }
        while (isDigit(peek())) ++position_;
    }
    // The whole token goes over as text, sign and exponent included, with no step through a double
    // that could round it.
    const Decimal number = Decimal::fromString(text_.substr(start, position_ - start));
    if (number.isNaN()) {
        addErrorWithCode(EPARSENUM, "Failed creating decimal instance");
        return false;
    }
    out = Value(number);
    return true;
}

}  // namespace kesto
