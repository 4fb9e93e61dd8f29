#pragma once
// How the card reply parsers read the card fields of a reply element into a
// CardInfoBO: every value through the parser base's null rule, the number
// deciphered with the session data key, the flags YES for the text "true" in
// any letter case. Used by GetAllPaymentSourceParser, GetCardInfoParser and
// UpdateCreditCardParser only.
#include "backend/road/BaseParser.h"
#include "model/CardInfoBO.h"

namespace kesto {

class CardReplyFields : public BaseParser {
public:
    using BaseParser::Reply;

    // Type, number and expiry month and year: the fields every card reply has.
    static void readCard(CardInfoBO& card, const Reply& element);
    static void readId(CardInfoBO& card, const Reply& element);
    static void readCVV(CardInfoBO& card, const Reply& element);
    static void readFlags(CardInfoBO& card, const Reply& element);

    using BaseParser::field;
    using BaseParser::intAsText;
    using BaseParser::intDirect;
    using BaseParser::readBody;
    using BaseParser::readCodeForm;
    using BaseParser::readStatusForm;
};

}  // namespace kesto
