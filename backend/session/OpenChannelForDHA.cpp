#include "backend/session/OpenChannelForDHA.h"

namespace kesto {

int32_t OpenChannelForDHA::parseJSONResponse(const Text& body) {
    return readCodeForm(body, [&](const Reply& reply) {
        const int32_t code = intDirect(field(reply, "errorCode"));
        primeNumber_ = textNullSafe(field(reply, "modulo"));
        generator_ = textNullSafe(field(reply, "primitiveRootModulo"));
        keySharedByServer_ = textNullSafe(field(reply, "publicKey"));
        length_ = intDirect(field(reply, "length"));
        return code;
    });
}

}  // namespace kesto
