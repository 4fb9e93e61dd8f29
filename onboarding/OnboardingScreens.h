#pragma once
// Storyboard identifiers of the onboarding screens and what the walkthrough
// and the passcode screen set on the screens they open. Those screens adopt
// the interfaces next to their screen base; the openers find them with
// dynamic_cast (a screen that does not adopt one is shown as it is). Main
// thread only.

#include <memory>
#include <string>

namespace kesto {

inline constexpr const char* kCustomerIdentificationViewController = "CustomerIdentificationViewController";
inline constexpr const char* kReactivateViewContoller = "ReactivateViewContoller";
inline constexpr const char* kTermConditonDetailViewController = "TermConditonDetailViewController";
inline constexpr const char* kTermsAndConditionViewController = "TermsAndConditionViewController";
inline constexpr const char* kVeriFyMobileNumberViewController = "VeriFyMobileNumberViewController";
inline constexpr const char* kAccountNumberViewController = "AccountNumberViewController";
inline constexpr const char* kCardDetailsViewController = "CardDetailsViewController";

// The reactivation screen (identifier "ReactivateViewContoller").
class ReactivationScreen {
public:
    virtual ~ReactivationScreen() = default;
    // Which road opened the screen; the walkthrough opens it with 0.
    virtual void setReactivateScreenDetails(int details) = 0;
    // Replaces the system back button by the screen's own, titled `title`.
    virtual void customBackButton(const std::string& title) = 0;
};

// The answer of the terms page: YES when the customer accepted the terms.
class termsConditionDelegate {
public:
    virtual ~termsConditionDelegate() = default;
    virtual void termsAcceptedWithSuccess(bool success) = 0;
};

// The terms page (identifier "TermConditonDetailViewController"), shown when
// the terms of service have changed. Type 2 shows an accept button; the
// delegate is not retained.
class TermsDetailScreen {
public:
    virtual ~TermsDetailScreen() = default;
    virtual void setDetailScreenType(int type) = 0;
    virtual void setStrMessage(const std::string& address) = 0;
    virtual void setDelegate(std::weak_ptr<termsConditionDelegate> delegate) = 0;
};

// The forgotten-passcode screen (identifier kForGotPinViewController):
// 1 reactivates a locked profile, 2 recovers a forgotten passcode.
class ForgotPinScreen {
public:
    virtual ~ForgotPinScreen() = default;
    virtual void setForgotScreen(int forgotScreen) = 0;
};

// The SMS-code screen (identifier kVeriFyMobileNumberViewController): road 1
// checks the number of a new customer, road 0 the number of a profile being
// reactivated on this phone. Set before the screen is pushed.
class VerifyMobileNumberScreen {
public:
    virtual ~VerifyMobileNumberScreen() = default;
    virtual void setOtpValidationScreen(int road) = 0;
    virtual void setIsProfileReactive(bool reactive) = 0;
};

// The card processor's page (identifier kCardDetailsViewController): mode 0
// registers the first card of a new customer with the processor's
// transaction id and terminal address.
class CardProcessorScreen {
public:
    virtual ~CardProcessorScreen() = default;
    virtual void setCardDetailScreenName(int mode) = 0;
    virtual void setStrPspTransactUrlForPayment(std::string url) = 0;
    virtual void setStrPspTransactionId(std::string id) = 0;
};

}  // namespace kesto
