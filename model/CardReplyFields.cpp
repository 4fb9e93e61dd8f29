#include "model/CardReplyFields.h"

#include "foundation/Utils/DataKey.h"

namespace kesto {

void CardReplyFields::readCard(CardInfoBO& card, const Reply& element) {
    card.strCardType = textNullSafe(field(element, "paymentCardType"));
    card.strCardNumber = Utils::decryptData(textNullSafe(field(element, "paymentCardNumber")));
    card.strExpYear = textNullSafe(field(element, "paymentCardExpiryYear"));
    card.strExpMonth = textNullSafe(field(element, "paymentCardExpiryMonth"));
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
