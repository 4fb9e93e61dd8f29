#pragma once
// One business (a merchant's sale unit) as the business search finds it and
// the contact picker lists it: names, serial number, distance from the
// customer and logo. The merchant payments fill the same record for their
// flows; the search fills only what it receives.
//
// Shared (std::shared_ptr) between the search's accumulated list and the
// picker's rows. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace kesto {

// A merchant logo reference: logoId 0 means none.
struct P2PImage {
    int64_t logoId = 0;
    std::string logoUrl;

    // From an "imageLogo" dictionary ("logoId" number or text, "logoUrl").
    static P2PImage fromValue(const platform::Value& logo);
};

class P2BMerchantInfo {
public:
    std::string saleUnitName;
    std::string companyName;
    std::string serialNumber;
    std::string saleUnitId;
    std::string distance;  // display text, "" when unknown
    P2PImage merchantImage;
    int status = 0;  // 100: active
    int pendingRequestCount = 0;
    // 1 till, 3 payment asked for by a merchant app, 4 web shop, 6 invoice,
    // 7 payment request.
    int enumTypeOfMerchant = 0;

    void setStatus(int value) { status = value; }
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
