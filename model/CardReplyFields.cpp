#include "model/CardReplyFields.h"

#include "foundation/Utils/DataKey.h"

namespace kesto {

void CardReplyFields::readNumber(CardInfoBO& card, const Reply& element) {
    card.strCardNumber = Utils::decryptData(textNullSafe(field(element, "paymentCardNumber")));
}

void CardReplyFields::readId(CardInfoBO& card, const Reply& element) {
    card.strCardId = textNullSafe(field(element, "paymentCardDetailID"));
}

void CardReplyFields::readCVV(CardInfoBO& card, const Reply& element) {
    card.strCVVNUmber = textNullSafe(field(element, "paymentCardCVV"));
}

void CardReplyFields::readFlags(CardInfoBO& card, const Reply& element) {
    card.isCardExpired = isTrueText(textNullSafe(field(element, "isExpired")));
    card.isCardDeleted = isTrueText(textNullSafe(field(element, "isDeleted")));
    card.isCardActive = isTrueText(textNullSafe(field(element, "isActive")));
    card.isDefaultCard = isTrueText(textNullSafe(field(element, "isDefault")));
}

}  // namespace kesto
