/*
 * Copies the card fields of one reply element into the caller's card, in separate steps that each
 * overwrite only their own fields.
 */
#include "model/CardReplyFields.h"

#include "foundation/ReplyText.h"
#include "foundation/Utils/DataKey.h"

namespace kesto {

void CardReplyFields::readCard(CardInfoBO& card, const Reply& element) {
    card.strCardType = ReplyText::parsers.text(field(element, "paymentCardType"));
    // The number is deciphered before it is stored; strLast4CardNumber is not derived here, so it
    // keeps its earlier value.
    card.strCardNumber = Utils::decryptData(ReplyText::parsers.text(field(element, "paymentCardNumber")));
    card.strExpYear = ReplyText::parsers.text(field(element, "paymentCardExpiryYear"));
    card.strExpMonth = ReplyText::parsers.text(field(element, "paymentCardExpiryMonth"));
}

void CardReplyFields::readId(CardInfoBO& card, const Reply& element) {
    card.strCardId = ReplyText::parsers.text(field(element, "paymentCardDetailID"));
}

// Unlike the card number, this value is stored without going through decryptData.
void CardReplyFields::readCVV(CardInfoBO& card, const Reply& element) {
    card.strCVVNUmber = ReplyText::parsers.text(field(element, "paymentCardCVV"));
}

// All four flags are overwritten: "TRUE" sets one, while "1" clears it even if it was set before.
void CardReplyFields::readFlags(CardInfoBO& card, const Reply& element) {
    card.isCardExpired = isTrueText(ReplyText::parsers.text(field(element, "isExpired")));
    card.isCardDeleted = isTrueText(ReplyText::parsers.text(field(element, "isDeleted")));
    card.isCardActive = isTrueText(ReplyText::parsers.text(field(element, "isActive")));
    card.isDefaultCard = isTrueText(ReplyText::parsers.text(field(element, "isDefault")));
}

}  // namespace kesto
