#include "backend/profile/GetBankNameParser.h"

namespace kesto {

void GetBankNameParser::parseJSONResponse(const Text& body) {
    // Everything is read before anything is stored: an unreadable answer changes nothing.
    (void)readReply(body, [&](const Reply& reply) {
        Text code = textNullSafe(field(reply, "errorCode"));
        Text name = textNullSafe(field(reply, "bankName"));
        Text account = textNullSafe(field(reply, "bankAccountNumber"));
        statusCode_ = std::move(code);
        bankName_ = std::move(name);
        bankAccountNumber_ = std::move(account);
    });
}

}  // namespace kesto
