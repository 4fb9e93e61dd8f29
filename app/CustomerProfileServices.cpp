#include "app/CustomerProfileServices.h"

#include "model/CustomerProfile.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"

namespace kesto {

namespace {
std::shared_ptr<CustomerProfile> profile() { return CustomerProfile::customerProfileShareInsatnce(); }
}  // namespace

void CustomerProfileService::makeCustomerProfileobjectNilAfterlogout() {
    profile()->makeCustomerProfileobjectNilAfterlogout();
}

std::string CustomerProfileService::strUserMobileNumber() const { return profile()->strUserMobileNumber(); }

void CustomerProfileService::setStrUserMobileNumber(const std::string& number) {
    profile()->setStrUserMobileNumber(number);
}

void CustomerProfileService::getUserdetailfromWebservice(std::function<void(int code)> block) {
    profile()->getUserdetailfromWebservice(
        [block = std::move(block)](const BaseBO::WebserviceObject&, int32_t code, int32_t) {
            if (block) block(code);
        });
}

void ShellCustomerProfileHost::makeExternalPaymentNilAndLogout() {
    auto manager = AppDelegateExtension::sharedManager();
    manager->makeExternalPaymentNil();
    manager->logoutApplication();
}

void ShellCustomerProfileHost::setSharedAlertView(std::shared_ptr<platform::ui::AlertView> alert) {
    AppDelegate::shared()->setSharedAlertView(std::move(alert));
}

}  // namespace kesto
