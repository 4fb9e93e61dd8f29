#include "model/GetAllPaymentSourceParser.h"

#include "model/CardReplyFields.h"

namespace kesto {

void GetAllPaymentSourceParser::parseJSONResponse(const Text& body) {
    using F = CardReplyFields;
    try {
        const Reply reply = F::readBody(body);
        const Reply list = F::field(reply, "paymentCardList");
        statusCode_ = F::intDirect(F::field(reply, "errorCode"));
        cardDetailsArray_.clear();
        if (!list) return;
        if (!list->isArray()) throw platform::UnrecognisedSelector("countByEnumeratingWithState", platform::Value::kindName(list->kind()));
        for (const auto& element : list->elements()) {
            auto card = std::make_shared<CardInfoBO>();
            F::readCard(*card, element);
            F::readCVV(*card, element);
            F::readId(*card, element);
            F::readFlags(*card, element);
            cardDetailsArray_.push_back(std::move(card));
        }
    } catch (const std::exception&) {
        statusCode_ = kUnreadableReply;
    }
}

}  // namespace kesto
