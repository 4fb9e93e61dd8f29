#pragma once
// The payout account screen as the amount entry opens it from its account
// line (identifier "MyProfileAccountViewController"): the screen belongs to
// the profile's screens above this library and adopts this interface; the
// amount entry finds it with dynamic_cast. Main thread only.
#include <memory>
#include <string>

namespace kesto {

class CustomerProfile;

inline constexpr const char* kMyProfileAccountViewController = "MyProfileAccountViewController";

class PayoutAccountScreen {
public:
    virtual ~PayoutAccountScreen() = default;
    // The current number in its dotted form, and the profile whose account changes.
    virtual void setStrAccountNumber(const std::string& dotted) = 0;
    virtual void setObjLoginUserDetail(std::shared_ptr<CustomerProfile> profile) = 0;
};

}  // namespace kesto
