/*
 * Reads the status first, then turns the card array into new card objects, passing each element
 * through four shared field readers.
 */
#include "model/GetAllPaymentSourceParser.h"

#include "model/CardReplyFields.h"

namespace kesto {

void GetAllPaymentSourceParser::parseJSONResponse(const Text& body) {
    using F = CardReplyFields;
    F::readStatusForm(body, statusCode_, [&](const Reply& reply) {
        const Reply list = F::field(reply, "paymentCardList");
        statusCode_ = F::intDirect(F::field(reply, "errorCode"));
        cardDetailsArray_.clear();  // filled whatever the code
        if (!list) return;
        // A missing list ends with an empty array. One of another kind raises, by which time the
        // code is set and the earlier cards are gone.
        if (!list->isArray())
            throw platform::UnrecognisedSelector("countByEnumeratingWithState", platform::Value::kindName(list->kind()));
        for (const auto& element : list->elements()) {
            auto card = std::make_shared<CardInfoBO>();
            F::readCard(*card, element);
            F::readCVV(*card, element);
            F::readId(*card, element);
            F::readFlags(*card, element);
            cardDetailsArray_.push_back(std::move(card));
        }
    });
}

}  // namespace kesto
