/*
 * Fills merchant records and logo references from reply dictionaries and derives display values
 * from them. writeToObject reads one key at a time through F::present, so a key that is absent
 * leaves its field as an earlier reply set it. The sale-unit type goes through setSaleUnitType so
 * that the merchant kind follows it, and a logo is built afresh by P2PImage. numberedName and
 * addressLine only format text and change no record.
 */
#include "backend/loyalty/P2BMerchantInfo.h"

#include "backend/merchant/MerchantReplyFields.h"
#include "foundation/ReplyText.h"
#include "foundation/ServiceValueConverter.h"

namespace kesto {

using platform::Value;
namespace F = MerchantReplyFields;

void P2PImage::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (const Value* v = F::present(object, "logoId")) logoId = F::integer64(*v);
    if (const Value* v = F::present(object, "updatedOn")) updatedOn = ReplyText::asItComes.textOrEmpty(v);
    // The time stamp's digits only: "01.03.2026 10:15:00:000" gives "01032026101500000".
    std::string stamp;
    for (char c : updatedOn)
        if (c != ' ' && c != ':' && c != '-' && c != '.') stamp += c;
    // Built from the members, not the reply, so a reply with only one of the two keys still gives
    // a key for the current pair: logoId 7 with updatedOn "10:15" gives "7/1015".
    logoUrl = std::to_string(logoId) + "/" + stamp;
}

Value P2PImage::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

P2PImage P2PImage::fromValue(const Value& logo) {
    P2PImage image;
    image.writeToObject(logo, std::nullopt);
    return image;
}

void P2BMerchantInfo::setSaleUnitType(const std::string& type) {
    saleUnitType = type;
    assignMerchantType();
}

// The kind held beforehand matters: type "1" turns an invoice into a till but leaves a payment
// request alone.
void P2BMerchantInfo::assignMerchantType() {
    switch (Value::intValueOfText(saleUnitType)) {
        case 1:
            // A payment request announced by a push keeps its kind when its
            // details describe the merchant as a till.
            if (enumTypeOfMerchant == MerchantType::paymentRequest) break;
            enumTypeOfMerchant = MerchantType::till;
            isP2BMerchant = true;
            break;
        case 2:
            enumTypeOfMerchant = MerchantType::inApp;
            break;
        case 4:
            enumTypeOfMerchant = MerchantType::saleUnitType4;
            break;
        case 5:
            enumTypeOfMerchant = MerchantType::webShop;
            break;
        case 6:
            enumTypeOfMerchant = MerchantType::invoice;
            break;
        default:
            break;
    }
}

// With serial number 123 and company Kafe the default gives "#123 Kafe".
std::string P2BMerchantInfo::numberedName(std::string_view between) const {
    return serialNumber.empty() ? companyName : "#" + serialNumber + std::string(between) + companyName;
}

std::string P2BMerchantInfo::addressLine(const Value& address) {
    auto part = [&](const char* key) {
        const Value* v = F::present(address, key);
        return v ? ReplyText::asItComes.textOrEmpty(v) : std::string();
    };
    const std::string address1 = part("address1"), address2 = part("address2"), city = part("city"),
                      postalCode = part("postalCode");
    // Empty parts take their separators with them: address1 "Gate 1", no address2, postcode "0150"
    // and city "Oslo" give "Gate 1, 0150 Oslo".
    std::string line;
    if (!address1.empty()) line += address1 + ", ";
    if (!address2.empty()) line += address2 + ", ";
    if (!postalCode.empty()) line += postalCode + " ";
    return line + city;
}

void P2BMerchantInfo::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (const Value* v = F::present(object, "saleUnitId")) saleUnitId = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "serialNumber")) serialNumber = ServiceValueConverter::getIdentifierText(*v);
    if (const Value* v = F::present(object, "saleUnitName"))
        saleUnitName = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "saleUnitType"))
        setSaleUnitType(ReplyText::asItComes.textOrEmpty(v));
    if (const Value* v = F::present(object, "companyName")) companyName = ReplyText::asItComes.textOrEmpty(v);
    // The converter gets the status as text, whatever type the reply used for it.
    if (const Value* v = F::present(object, "status"))
        status = ServiceValueConverter::getAccountStatus(Value(ReplyText::asItComes.textOrEmpty(v)));
    // Replaces the whole logo instead of merging into it, so a logoId from an earlier reply does
    // not survive; a value that is no dictionary is ignored.
    if (const Value* v = F::present(object, "imageLogo"); v && v->isObject()) merchantImage = P2PImage::fromValue(*v);
    if (const Value* v = F::present(object, "canCheckout")) canCheckout = F::flag(*v);
    if (const Value* v = F::present(object, "pendingRequestCount")) pendingRequestCount = F::integer(*v);
    if (const Value* v = F::present(object, "merchantWebsite"))
        merchantWebsite = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "address"); v && v->isObject()) merchantAddress = addressLine(*v);
    if (const Value* v = F::present(object, "orgNumber"))
        merchantOrganisationNumber = ReplyText::asItComes.textOrEmpty(v);
}

Value P2BMerchantInfo::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

}  // namespace kesto
