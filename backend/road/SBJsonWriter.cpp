/*
 * Turns a value tree into JSON text by recursion. The two public calls clear the error trace, and
 * stringWithFragment resets the depth and hands a fresh string to appendValue, which writes
 * scalars itself and sends containers to appendArray or appendObject; these call back into
 * appendValue for their contents. All of them append to that one string, so a false from any level
 * unwinds the recursion and the partial text is dropped.
 */
#include "backend/road/SBJsonWriter.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cstdio>

namespace kesto {

using platform::Value;

// A bare scalar is refused before anything is written. This path clears the trace itself because
// it never reaches stringWithFragment, which does so for containers.
std::optional<std::string> SBJsonWriter::stringWithObject(const Value& value) {
    if (value.isObject() || value.isArray()) return stringWithFragment(value);
    clearErrorTrace();
    addErrorWithCode(EFRAGMENT, "Not valid type for JSON");
    return std::nullopt;
}

// Resetting depth_ here matters after a failed write: the containers return early without counting
// back down, so a leftover depth would otherwise carry into the next call on the same writer.
std::optional<std::string> SBJsonWriter::stringWithFragment(const Value& value) {
    clearErrorTrace();
    depth_ = 0;
    std::string text;
    text.reserve(128);
    if (!appendValue(value, text)) return std::nullopt;
    return text;
}

void SBJsonWriter::appendIndent(std::string& out) const {
    out.push_back('\n');
    out.append(static_cast<size_t>(depth_) * 2, ' ');
}

bool SBJsonWriter::appendValue(const Value& value, std::string& out) {
    switch (value.kind()) {
        case Value::Kind::Object:
            return appendObject(value, out);
        case Value::Kind::Array:
            return appendArray(value, out);
        case Value::Kind::Text:
            appendJsonString(*value.asText(), out);
            return true;
        case Value::Kind::Flag:
            out.append(*value.asFlag() ? "true" : "false");
            return true;
        case Value::Kind::Integer:
        case Value::Kind::Double:
        case Value::Kind::Decimal:
            out.append(value.describe());  // the number's own text
            return true;
        case Value::Kind::Null:
            out.append("null");
            return true;
        case Value::Kind::Bytes:
        case Value::Kind::Date:
            break;
    }
    // Bytes and dates have no JSON form here, so one such value anywhere in the tree fails the
    // whole write.
    addErrorWithCode(EUNSUPPORTED,
                     std::string("JSON serialisation not supported for ") + Value::kindName(value.kind()));
    return false;
}

// A maxDepth_ of 0 turns the nesting check off. With a limit of 2, [[1]] passes, as the inner
// array reaches depth 2, while [[[1]]] fails when the third array makes it 3.
bool SBJsonWriter::appendArray(const Value& value, std::string& out) {
    if (maxDepth_ != 0 && ++depth_ > maxDepth_) {
        addErrorWithCode(EDEPTH, "Nested too deep");
        return false;
    }
    out.push_back('[');
    bool first = true;
    for (const Value& element : value.elements()) {
        if (!first) out.push_back(',');
        first = false;
        if (humanReadable_) appendIndent(out);
        if (!appendValue(element, out)) return false;
    }
    --depth_;
    // An empty array gets no line break, so it stays "[]" even in human-readable form.
    if (humanReadable_ && value.count() > 0) appendIndent(out);
    out.push_back(']');
    return true;
}

bool SBJsonWriter::appendObject(const Value& value, std::string& out) {
    if (maxDepth_ != 0 && ++depth_ > maxDepth_) {
        addErrorWithCode(EDEPTH, "Nested too deep");
        return false;
    }
    out.push_back('{');
    std::vector<const Value::Entry*> entries;
    for (const auto& entry : value.entries()) entries.push_back(&entry);
    // UTF-16 order differs from UTF-8 byte order above U+FFFF: U+1F600 starts with the unit D83D
    // and so sorts before U+FF01, although its first UTF-8 byte, F0, is greater than EF. Without
    // sorting, the entries keep the order in which the value yields them.
    if (sortKeys_) {
        // The platform compares texts by UTF-16 code units.
        std::stable_sort(entries.begin(), entries.end(), [](const Value::Entry* a, const Value::Entry* b) {
            return platform::Unicode::toUtf16(a->first) < platform::Unicode::toUtf16(b->first);
        });
    }
    bool first = true;
    for (const Value::Entry* entry : entries) {
        if (!first) out.push_back(',');
        first = false;
        if (humanReadable_) appendIndent(out);
        // Keys of the value type are always texts, so the "key must be
        // string" failure of the family cannot arise here.
        appendJsonString(entry->first, out);
        out.append(humanReadable_ ? " : " : ":");
        if (!appendValue(entry->second, out)) {
            // Each enclosing object adds its own key as the failure unwinds, so for a date at
            // {"a":{"b":date}} the unsupported type is reported first, then b, then a. Arrays add
            // no entry of their own.
            addErrorWithCode(EUNSUPPORTED, "Unsupported value for key " + entry->first + " in object");
            return false;
        }
    }
    --depth_;
    if (humanReadable_ && value.count() > 0) appendIndent(out);
    out.push_back('}');
    return true;
}

// Appends to out without clearing it. Bytes from 0x80 up pass through unchanged, so UTF-8
// sequences stay whole; the casts to unsigned char keep them from looking like negative control
// characters where char is signed.
void appendJsonString(const std::string& text, std::string& out) {
    out.push_back('"');
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || c == '"' || c == '\\';
    });
    if (plain) {
        out.append(text);
    } else {
        for (const char c : text) {
            switch (c) {
                case '\b':
                    out.append("\\b");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                        out.append(escaped);
                    } else {
                        out.push_back(c);
                    }
            }
        }
    }
    out.push_back('"');
}

}  // namespace kesto
