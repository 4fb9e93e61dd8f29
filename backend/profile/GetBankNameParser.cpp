#include "backend/profile/GetBankNameParser.h"

#include "foundation/ReplyText.h"

namespace kesto {

void GetBankNameParser::parseJSONResponse(const Text& body) {
    // Everything is read before anything is stored: an unreadable answer changes nothing.
    (void)readReply(body, [&](const Reply& reply) {
        Text code = ReplyText::parsers.text(field(reply, "errorCode"));
        Text name = ReplyText::parsers.text(field(reply, "bankName"));
        Text account = ReplyText::parsers.text(field(reply, "bankAccountNumber"));
        statusCode_ = std::move(code);
        bankName_ = std::move(name);
        bankAccountNumber_ = std::move(account);
    });
}

}  // namespace kesto
