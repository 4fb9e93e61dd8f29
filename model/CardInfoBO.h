#pragma once
// One payment card of the user as the app shows and sends it: its id on the
// service, the decrypted number and its short masked form, the brand, the
// expiry month and year, four status flags, and the brand logos. A plain value
// object: the customer profile and the card reply parsers fill it, the profile
// and the card screens share it (shared_ptr). The card number is secret and is
// never logged.
#include <cstdint>
#include <string>

#include "foundation/Types.h"
#include "platform/ui/Image.h"

namespace kesto {

class CardInfoBO {
public:
    CardInfoBO() = default;

    // The brand logo for the card's own type ("MASTERCARD" or "VISA", any
    // letter case); nil for any other type. The argument is not consulted.
    platform::ui::ImagePtr getCardTypeImage(const Text& cardType) const;
    // The same with the small logos.
    platform::ui::ImagePtr getCardSmallTypeImage(const Text& cardType) const;

    Text strCardname = std::string();
    Text strCardNumber = std::string();
    Text strExpireDate = std::string();
    Text strCardType = std::string();
    Text strName = std::string();
    Text strExpMonth = std::string();
    Text strExpYear = std::string();
    Text strCVVNUmber = std::string();
    Text strCardId;  // absent until a reply gives it
    Text strLast4CardNumber = std::string();
    int32_t intExpire = 1;
    int32_t intDefaultpaymentSource = 1;
    bool isCardExpired = false;
    bool isCardDeleted = false;
    bool isDefaultCard = false;
    bool isCardActive = false;
};

}  // namespace kesto
