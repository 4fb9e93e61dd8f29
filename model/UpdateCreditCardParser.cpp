/*
 * Hands the reader a callback that takes the code from errorCode and fills a fresh CardInfoBO,
 * even when that code reports a failure.
 */
#include "model/UpdateCreditCardParser.h"

#include "model/CardReplyFields.h"

namespace kesto {

int32_t UpdateCreditCardParser::parseJSONResponse(const Text& body) {
    using F = CardReplyFields;
    return F::readCodeForm(body, [&](const Reply& reply) {
        const int32_t code = F::intAsText(F::field(reply, "errorCode"));
        objCardDetail_ = std::make_shared<CardInfoBO>();
        F::readCard(*objCardDetail_, reply);
        return code;
    });
}

}  // namespace kesto
