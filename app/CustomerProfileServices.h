#pragma once
// The customer profile joined to the shell on both sides: to the shell it is
// the profile service (CustomerProfileAccess) over the shared CustomerProfile;
// to the profile it is the host that reaches the shell manager's logout and
// the shell's session alert. AppMain installs one of each
// direction at start-up. Holds nothing of its own; main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

    // What the tab bar and the tab screens read.
    bool isUserdetailmodified() const override;
    void setIsUserdetailmodified(bool modified) override;
    void getUserLimitsdetailfromWebservice(std::function<void(const std::any& answer, int code)> block) override;
    bool isBankIDAuthenticated() const override;
    int invoiceStatus() const override;
    bool isCardExpire() const override;
    // nil reads as "".
    std::string firstName() const override;
    std::string lastName() const override;
    std::string profilePhotoId() const override;
    std::string ProfilePhotoUpdatedTime() const override;
    bool isImageAvailable() const override;
    bool isImageLoaded() const override;
    // nil when no picture was loaded.
    std::optional<std::string> getProfileImage() const override;
    void setProfileImage(const std::string& path) override;
};

class ShellCustomerProfileHost final : public CustomerProfileHost {
public:
    void dropExternalPaymentAndLogout() override;
    void showSharedAlert(const std::string& title, const std::string& message,
                         const std::optional<std::string>& cancelButton,
                         const std::vector<std::string>& otherButtons, int tag,
                         std::weak_ptr<platform::ui::AlertViewDelegate> delegate) override;
};

}  // namespace kesto
