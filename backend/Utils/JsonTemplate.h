#pragma once
// Fixed JSON text templates for request bodies: every "%@" in the template (which
// stands inside quotes) is replaced, in order, by the next value written with the
// JSON writer's string rule, so that a quote, a backslash or a control character
// in a name, an e-mail address or a status can neither break the body nor add
// keys. Ordinary values come out exactly as they are. A nil value is written as
// "(null)", as "%@" writes nil. Stateless.
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/Types.h"

namespace kesto::Utils {

// The template with its "%@" placeholders filled; a placeholder without a
// value stays "(null)", a value without a placeholder is ignored.
std::string fillJsonTemplate(std::string_view templateText, std::initializer_list<Text> values);

// The inside of a JSON string literal for `text` (no surrounding quotes).
std::string escapeJsonStringContent(const std::string& text);

}  // namespace kesto::Utils
