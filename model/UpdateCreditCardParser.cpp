#include "model/UpdateCreditCardParser.h"

#include "model/CardReplyFields.h"

namespace kesto {

int32_t UpdateCreditCardParser::parseJSONResponse(const Text& body) {
    using F = CardReplyFields;
    try {
        const Reply reply = F::readBody(body);
        const int32_t code = F::intAsText(F::field(reply, "errorCode"));
        objCardDetail_ = std::make_shared<CardInfoBO>();
        objCardDetail_->strCardType = textNullSafe(F::field(reply, "paymentCardType"));
        F::readNumber(*objCardDetail_, reply);
        objCardDetail_->strExpYear = textNullSafe(F::field(reply, "paymentCardExpiryYear"));
        objCardDetail_->strExpMonth = textNullSafe(F::field(reply, "paymentCardExpiryMonth"));
        return code;
    } catch (const std::exception&) {
        return kUnreadableReply;
    }
}

}  // namespace kesto
