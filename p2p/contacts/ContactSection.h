#pragma once
// The contact picker's list: sections, each with one key and its rows. A row
// is a person (an address-book contact or a person the server confirmed), a
// business of the business search, or a placeholder text ("No record", "No
// record business", "loading").
//
// Rows share their people and businesses with the lists they came from. Main
// thread only.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "backend/loyalty/P2BMerchantInfo.h"
#include "model/P2pUser.h"
#include "platform/ui/Image.h"

namespace kesto {

using ContactRow = std::variant<std::shared_ptr<P2pUser>, std::shared_ptr<P2BMerchantInfo>, std::string>;

struct ContactSection {
    std::string key;
    std::vector<ContactRow> rows;
};

namespace ContactRows {
inline constexpr const char* kNoRecord = "No record";
inline constexpr const char* kNoRecordBusiness = "No record business";
inline constexpr const char* kLoading = "loading";
// The key of search hits in the alphabet layout, shown without a header.
inline constexpr const char* kSearchKey = "spiltbillAndRequestMoney";

inline const std::string* text(const ContactRow& row) { return std::get_if<std::string>(&row); }
inline std::shared_ptr<P2pUser> person(const ContactRow& row) {
    const auto* p = std::get_if<std::shared_ptr<P2pUser>>(&row);
    return p ? *p : nullptr;
}
inline std::shared_ptr<P2BMerchantInfo> business(const ContactRow& row) {
    const auto* b = std::get_if<std::shared_ptr<P2BMerchantInfo>>(&row);
    return b ? *b : nullptr;
}
}  // namespace ContactRows

}  // namespace kesto
