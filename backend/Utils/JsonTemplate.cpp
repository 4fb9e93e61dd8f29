/*
 * Fills the "%@" marks of a JSON template from left to right, escaping each value for use inside
 * quotes.
 */
#include "backend/Utils/JsonTemplate.h"

#include "backend/road/SBJsonWriter.h"

namespace kesto::Utils {

std::string escapeJsonStringContent(const std::string& text) {
    std::string quoted;
    appendJsonString(text, quoted);
    // The writer adds surrounding quotes, which are cut off because the template has its own.
    return quoted.substr(1, quoted.size() - 2);
}

std::string fillJsonTemplate(std::string_view templateText, std::initializer_list<Text> values) {
    std::string out;
    auto value = values.begin();
    size_t position = 0;
    while (true) {
        const size_t marker = templateText.find("%@", position);
        if (marker == std::string_view::npos) break;
        out.append(templateText.substr(position, marker - position));
        if (value != values.end() && *value) out += escapeJsonStringContent(**value);
        else out += "(null)";
        if (value != values.end()) ++value;
        // The search moves on in the template only, so a "%@" inside a value is never filled.
        position = marker + 2;
    }
    out.append(templateText.substr(position));
    return out;
}

}  // namespace kesto::Utils
