#pragma once
// Base of the reply parsers: small classes, one per kind of answer, that read a
// reply body's top-level "errorCode" and fields into read-only properties (or a
// model object). A parser is made per answer, asked once and dropped.
//
// Reading follows the platform's reply reader: a body that is empty or not JSON
// gives no reply, so every field reads as nil and the code as 0; a missing body
// (nil), a reply that is not an object, or a JSON null where an integer is read
// directly raises, and the parser turns the raise into the code 8787 (the
// fields read before it keep their values). The helpers here raise exactly in
// those cases, and every parser reads through the one skeleton below
// (readReply and its code and status forms), which holds the guard; a
// parser says only which fields it reads, how, and what survives a raise.
// A text field is read by the null rule below (ReplyText::parsers.text: nil
// for nil, "" for null and "<null>", a number as its "%@" text).
// Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backend/road/ReplyCodes.h"
#include "foundation/Types.h"
#include "platform/Value.h"

namespace kesto {

class BaseParser {
public:
    virtual ~BaseParser() = default;

    // The empty text for a JSON null and for the text "<null>"; any other
    // value, and nil, unchanged. (Unlike the business objects' rule, "(null)"
    // stays as it is.)
    static std::optional<platform::Value> strConvertNulltoString(const std::optional<platform::Value>& value);

protected:
    using Reply = std::optional<platform::Value>;

    // The skeleton: parses the body and hands the reply to `readFields`
    // inside the guard. Answers false when reading raised; whatever
    // `readFields` stored before that keeps its value.
    template <class ReadFields>
    [[nodiscard]] static bool readReply(const Text& body, ReadFields&& readFields) {
        try {
            readFields(readBody(body));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }
    // Code form: the code `readFields` answers, or 8787 when reading raised.
    template <class ReadFields>
    static int32_t readCodeForm(const Text& body, ReadFields&& readFields) {
        int32_t code = 0;
        const bool read = readReply(body, [&](const Reply& reply) { code = readFields(reply); });
        return read ? code : ReplyCode::unreadableReply;
    }
    // Status form: `readFields` stores the code in `statusCode` itself;
    // 8787 is stored there when reading raised.
    template <class ReadFields>
    static void readStatusForm(const Text& body, int32_t& statusCode, ReadFields&& readFields) {
        if (!readReply(body, std::forward<ReadFields>(readFields))) statusCode = ReplyCode::unreadableReply;
    }

    // The parsed body: nullopt for an empty body or one that is not JSON;
    // raises for a missing body.
    static Reply readBody(const Text& body);
    // The reply's value for `key`: nil for no reply or no key; raises when the
    // reply is not an object.
    static Reply field(const Reply& reply, std::string_view key);

    // The three ways of reading the code (or any integer):
    // direct: the value's own integer value (nil 0; a JSON null raises);
    static int32_t intDirect(const Reply& value);
    // as text: the value's "%@" text read as an integer (null and nil give 0);
    static int32_t intAsText(const Reply& value);
    // null-safe: the null rule first, then as text.
    static int32_t intNullSafe(const Reply& value);
    // The null rule, then "%@" (nil gives "(null)").
    static std::string describeNullSafe(const Reply& value);
    // YES when the text, lower-cased, is "true".
    static bool isTrueText(const Text& text);
};

}  // namespace kesto
