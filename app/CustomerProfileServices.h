#pragma once
// The customer profile joined to the shell on both sides: to the shell it is
// the profile service (CustomerProfileAccess) over the shared CustomerProfile;
// to the profile it is the host that reaches the shell manager's logout and
// the application delegate's current alert. AppMain installs one of each
// direction at start-up. Holds nothing of its own; main thread only.
#include <functional>
#include <memory>
#include <string>

#include "model/CustomerProfileHost.h"
#include "shell/SessionServices.h"

namespace kesto {

class CustomerProfileService final : public CustomerProfileAccess {
public:
    void makeCustomerProfileobjectNilAfterlogout() override;
    std::string strUserMobileNumber() const override;
    void setStrUserMobileNumber(const std::string& number) override;
    // The shell's block hears the code only: 0 on success.
    void getUserdetailfromWebservice(std::function<void(int code)> block) override;
};

class ShellCustomerProfileHost final : public CustomerProfileHost {
public:
    void makeExternalPaymentNilAndLogout() override;
    void setSharedAlertView(std::shared_ptr<platform::ui::AlertView> alert) override;
};

}  // namespace kesto
