#include "backend/session/OpenChannelForDHA.h"

#include <utility>

#include "foundation/ReplyText.h"

namespace kesto {

namespace {

// The key-agreement values are texts (Base64 of decimal digits). A number,
// array or object is no value at all (nil, which the session chain refuses)
// rather than read through its description.
bool isTextOrNull(const std::optional<platform::Value>& value) {
    return !value || value->asText() != nullptr || value->isNull();
}

}  // namespace

int32_t OpenChannelForDHA::parseJSONResponse(const Text& body) {
    return readCodeForm(body, [&](const Reply& reply) {
        const int32_t code = intDirect(field(reply, "errorCode"));
        for (auto [key, slot] : {std::pair{"modulo", &primeNumber_}, std::pair{"primitiveRootModulo", &generator_},
                                 std::pair{"publicKey", &keySharedByServer_}}) {
            const auto value = field(reply, key);
            *slot = isTextOrNull(value) ? ReplyText::parsers.text(value) : std::nullopt;
        }
        length_ = intDirect(field(reply, "length"));
        return code;
    });
}

}  // namespace kesto
