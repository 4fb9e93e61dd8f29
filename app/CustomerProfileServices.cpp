/*
 * Passes profile calls on to the one shared CustomerProfile, and carries out logout and alerts
 * through the app's shell. The service's methods here fetch that shared profile for each call and
 * keep no copy of its values, so a setter's change goes straight to the profile. On the way they
 * reshape some results: absent texts become empty strings, an empty picture path becomes no value,
 * and web service answers are cut down to what the callback takes.
 */
#include "app/CustomerProfileServices.h"

#include "model/CustomerProfile.h"
#include "shell/AppDelegateExtension.h"
#include "shell/widgets/AlertView.h"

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
    // The callback is moved into the lambda, so it outlives this call if the answer comes later.
    // The answer object and the last number are dropped; just the code goes on.
    profile()->getUserdetailfromWebservice(
        [block = std::move(block)](const BaseBO::WebserviceObject&, int32_t code, int32_t) {
            // Calling an empty std::function throws, so a caller that wants no answer may pass
            // none.
            if (block) block(code);
        });
}

void CustomerProfileService::getUserLimitsdetailfromWebservice(std::function<void(const std::any& answer, int code)> block) {
    profile()->getUserLimitsdetailfromWebservice(
        [block = std::move(block)](const BaseBO::WebserviceObject& answer, int32_t code, int32_t) {
            // Unlike the details call above, this one hands on the answer itself along with the
            // code.
            if (block) block(answer, code);
        });
}

bool CustomerProfileService::isUserdetailmodified() const { return profile()->isUserdetailmodified(); }
void CustomerProfileService::setIsUserdetailmodified(bool modified) { profile()->setIsUserdetailmodified(modified); }
bool CustomerProfileService::isBankIDAuthenticated() const { return profile()->isBankIDAuthenticated(); }
int CustomerProfileService::invoiceStatus() const { return profile()->invoiceStatus(); }
bool CustomerProfileService::isCardExpire() const { return profile()->isCardExpire(); }
// A missing name and an empty one look the same to the caller, here and in the three getters
// below.
std::string CustomerProfileService::firstName() const { return profile()->firstName().value_or(""); }
std::string CustomerProfileService::lastName() const { return profile()->lastName().value_or(""); }
std::string CustomerProfileService::profilePhotoId() const { return profile()->profilePhotoId().value_or(""); }
std::string CustomerProfileService::ProfilePhotoUpdatedTime() const {
    return profile()->ProfilePhotoUpdatedTime().value_or("");
}
bool CustomerProfileService::isImageAvailable() const { return profile()->isImageAvailable(); }
bool CustomerProfileService::isImageLoaded() const { return profile()->isImageLoaded(); }

std::optional<std::string> CustomerProfileService::getProfileImage() const {
    const std::string& path = profile()->getProfileImage();
    // The opposite of the name getters: an empty path comes out as nullopt, so a returned path has
    // at least one character.
    if (path.empty()) return std::nullopt;
    return path;
}

void CustomerProfileService::setProfileImage(const std::string& path) { profile()->setProfileImage(path); }

void ShellCustomerProfileHost::dropExternalPaymentAndLogout() {
    auto manager = AppDelegateExtension::sharedManager();
    // The pending external payment is dropped as abandoned before the logout begins.
    manager->dropExternalPayment(PaymentDrop::abandoned);
    manager->logoutApplication();
}

void ShellCustomerProfileHost::showSharedAlert(const std::string& title, const std::string& message,
                                               const std::optional<std::string>& cancelButton,
                                               const std::vector<std::string>& otherButtons, int tag,
                                               std::weak_ptr<platform::ui::AlertViewDelegate> delegate) {
    auto alert = AlertView::make(title, message, cancelButton, otherButtons);
    // Set before the alert is shown, so the tag is in place by the time the delegate hears of a
    // button.
    alert->setTag(tag);
    // The delegate is held weakly here, so its owner must keep it alive to get the answer.
    alert->showWithDelegate(std::move(delegate));
}

}  // namespace kesto
