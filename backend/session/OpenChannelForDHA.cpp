#include "backend/session/OpenChannelForDHA.h"

namespace kesto {

int32_t OpenChannelForDHA::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        const int32_t code = intDirect(field(reply, "errorCode"));
        primeNumber_ = textNullSafe(field(reply, "modulo"));
        generator_ = textNullSafe(field(reply, "primitiveRootModulo"));
        keySharedByServer_ = textNullSafe(field(reply, "publicKey"));
        length_ = intDirect(field(reply, "length"));
        return code;
    } catch (const std::exception&) {
        return kUnreadableReply;
    }
}

}  // namespace kesto
