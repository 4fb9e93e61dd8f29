/*
 * Reads one card from the top level of the reply and hands the code back to the caller.
 */
#include "model/GetCardInfoParser.h"

#include "model/CardReplyFields.h"

namespace kesto {

int32_t GetCardInfoParser::parseJSONResponse(const Text& body) {
    using F = CardReplyFields;
    const int32_t code = F::readCodeForm(body, [&](const Reply& reply) {
        const int32_t read = F::intAsText(F::field(reply, "errorCode"));
        // A new object each time, so whoever still holds the previous card sees no change in it.
        objCardDetail_ = std::make_shared<CardInfoBO>();
        F::readCard(*objCardDetail_, reply);
        F::readId(*objCardDetail_, reply);
        return read;
    });
    if (code == ReplyCode::unreadableReply) {
        // This parser also keeps the failure and drops the half-read card.
        statusCode_ = ReplyCode::unreadableReply;
        objCardDetail_.reset();
    }
    return code;
}

}  // namespace kesto
