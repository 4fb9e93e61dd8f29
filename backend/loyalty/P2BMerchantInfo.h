#pragma once
// One business (a merchant's sale unit) as the business search finds it, the
// contact picker lists it and every merchant payment carries it: names, serial
// number, kind, account status, distance from the customer and logo.
//
// Filled key by key from reply dictionaries (writeToObject): a key is applied
// only when it is present and not null, so one record can be filled from
// several replies one after the other. Texts are "" until a reply sets them.
//
// Shared (std::shared_ptr) between the search's accumulated list, the
// picker's rows and the payment that owns it. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/merchant/MerchantType.h"
#include "backend/road/iSerializableProtocol.h"
#include "platform/Value.h"

namespace kesto {

// A merchant logo reference: logoId 0 means none. logoUrl is the picture
// loader's key, "<logoId>/<digits of updatedOn>", made at the end of every
// write so that a new version of a logo has a new key.
class P2PImage : public iSerializableProtocol {
public:
    int64_t logoId = 0;
    std::string updatedOn;
    std::string logoUrl;

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // A new reference read from an "imageLogo" dictionary.
    static P2PImage fromValue(const platform::Value& logo);
};

// The merchant account status as the app reads it ("status": "100" active,
// "400" gives 200, "200" gives 400, anything else 300).
namespace MerchantAccountStatus {
inline constexpr int active = 100;
}  // namespace MerchantAccountStatus

class P2BMerchantInfo : public iSerializableProtocol {
public:
    std::string saleUnitId;
    std::string serialNumber;
    std::string saleUnitName;
    std::string saleUnitType;
    std::string companyName;
    std::string distance;  // display text, "" when unknown (the business search sets it)
    std::string merchantId;  // no reply fills it
    int status = 0;          // 100: active; 0 until a reply says
    P2PImage merchantImage;
    bool canCheckout = false;
    int pendingRequestCount = 0;
    std::string merchantWebsite;
    std::string merchantAddress;  // one line: "address1, address2, postcode city"
    std::string merchantOrganisationNumber;
    bool isP2BMerchant = false;
    // 1 till, 2 sale-unit type 4, 3 payment asked for by a merchant app,
    // 4 web shop, 6 invoice, 7 payment request.
    MerchantType enumTypeOfMerchant = MerchantType::unknown;

    void setStatus(int value) { status = value; }
    // Sets the sale-unit type and the merchant kind it implies.
    void setSaleUnitType(const std::string& type);
    // The merchant kind from saleUnitType: 1 → till (a payment request keeps
    // its kind), 2 → in-app, 4 → 2, 5 → web shop, 6 → invoice; others change nothing.
    void assignMerchantType();

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // Merchant records are only ever filled: an empty dictionary.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // "#serial<between>company"; the company alone when the reply gave no
    // usable serial number (never "#NaN" or a lone "#").
    std::string numberedName(std::string_view between = " ") const;

    // The one-line address of an "address" dictionary.
    static std::string addressLine(const platform::Value& address);
};

// What the business search hands its caller: the section title (the
// localised "COMPANY_ORGANI") and the whole accumulated list; an empty list
// stands for the single no-result marker "No record business".
struct BusinessSearchSection {
    std::string key;
    std::vector<std::shared_ptr<P2BMerchantInfo>> businesses;

    bool isNoRecord() const { return businesses.empty(); }
};

}  // namespace kesto
