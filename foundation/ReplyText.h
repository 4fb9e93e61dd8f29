#pragma once
// The one family that reads a reply's value as text. Each reader takes the
// value where it was found (nullptr or nil for a key the reply does not
// carry) and reads a text as itself and a number or a flag as its "%@" text;
// JSON null is "". What else counts as no value, and how a list reads, is the
// reader's rule; each rule is one that readers of the app kept, named by them
// or by what it does:
//
//   rule              "<null>"  "(null)"  a list or a dictionary
//   businessObjects   ""        ""        its "%@" description
//   parsers           ""        kept      its "%@" description
//   shown             ""        ""        ""
//   asItComes         kept      kept      ""
//   described         kept      kept      its "%@" description
//
// (Under a rule that does not describe lists, any value that is no text,
// number or flag reads as "".) A reader is called on its rule, which names
// it where it is used (ReplyText::shown.textOrEmpty(reply, "name")); what a
// missing value gives is the reader's name: `text` answers nil,
// `textOrEmpty` "". Two readers read fewer kinds: `numberAsText` (the reply
// information's) only a text, a number or a flag, and `textOnly` only a text.
// Stateless; never raises.
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto::ReplyText {

// A rule, and its readers.
struct Rule {
    bool nullTextIsEmpty;  // "<null>" reads as ""
    bool nilTextIsEmpty;   // "(null)" reads as ""
    bool listsDescribed;   // a list or dictionary reads as its "%@" description, not ""

    // A text: nil for a missing value, otherwise the value by the rule.
    Text text(const platform::Value* value) const;
    Text text(const std::optional<platform::Value>& value) const;
    // The value under `key` of `object` (missing when `object` is no dictionary).
    Text text(const platform::Value& object, std::string_view key) const;

    // A text or empty: "" for a missing value, otherwise the value by the rule.
    std::string textOrEmpty(const platform::Value* value) const;
    std::string textOrEmpty(const std::optional<platform::Value>& value) const;
    std::string textOrEmpty(const platform::Value& object, std::string_view key) const;
};

// The business objects' null rule (BaseBO::strConvertNulltoString): JSON
// null, "<null>" and "(null)" are "".
inline constexpr Rule businessObjects{true, true, true};
// The parsers' null rule (BaseParser::strConvertNulltoString): "(null)" stays.
inline constexpr Rule parsers{true, false, true};
// A text to show: the business objects' null rule, and a list or dictionary
// is no text to show.
inline constexpr Rule shown{true, true, false};
// A value taken as the service sent it: only JSON null is no text, and a
// list or dictionary is none either.
inline constexpr Rule asItComes{false, false, false};
// Every value but JSON null as "%@" writes it.
inline constexpr Rule described{false, false, true};

// A number as text: a text as itself, a number or a flag as its "%@" text;
// nil for anything else (a missing value, JSON null, a list, a dictionary).
Text numberAsText(const platform::Value* value);
// A text only: a text as itself; nil for anything else, a number too.
Text textOnly(const platform::Value* value);

}  // namespace kesto::ReplyText
