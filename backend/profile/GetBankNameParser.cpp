#include "backend/profile/GetBankNameParser.h"

namespace kesto {

void GetBankNameParser::parseJSONResponse(const Text& body) {
    try {
        const Reply reply = readBody(body);
        Text code = textNullSafe(field(reply, "errorCode"));
        Text name = textNullSafe(field(reply, "bankName"));
        Text account = textNullSafe(field(reply, "bankAccountNumber"));
        statusCode_ = std::move(code);
        bankName_ = std::move(name);
        bankAccountNumber_ = std::move(account);
    } catch (const std::exception&) {
        // An unreadable answer changes nothing.
    }
}

}  // namespace kesto
