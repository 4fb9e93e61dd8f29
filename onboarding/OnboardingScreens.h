#pragma once
// The screens the passcode screen opens by storyboard identifier and what it
// sets on them before they load: the terms page (shown when the terms of
// service have changed, answering through termsConditionDelegate), the
// registration's terms screen, and the forgotten-passcode screen. A screen
// class adopts the interface next to its screen base and is found with
// dynamic_cast; one that does not adopt it is shown as it is. Main thread only.

#include <memory>
#include <string>

namespace kesto {

inline constexpr const char* kTermConditonDetailViewController = "TermConditonDetailViewController";
inline constexpr const char* kTermsAndConditionViewController = "TermsAndConditionViewController";
inline constexpr const char* kForgotPinViewControllerIdentifier = "ForGotPinViewController";

// The answer of the terms page: YES when the customer accepted the terms.
class termsConditionDelegate {
public:
    virtual ~termsConditionDelegate() = default;
    virtual void termsAcceptedWithSuccess(bool success) = 0;
};

// The terms page (identifier "TermConditonDetailViewController"). Type 2 shows
// an accept button; the delegate is not retained.
class TermsDetailScreen {
public:
    virtual ~TermsDetailScreen() = default;
    virtual void setDetailScreenType(int type) = 0;
    virtual void setStrMessage(const std::string& address) = 0;
    virtual void setDelegate(std::weak_ptr<termsConditionDelegate> delegate) = 0;
};

// The forgotten-passcode screen (identifier "ForGotPinViewController"):
// 1 reactivates a locked profile, 2 recovers a forgotten passcode.
class ForgotPinScreen {
public:
    virtual ~ForgotPinScreen() = default;
    virtual void setForgotScreen(int forgotScreen) = 0;
};

}  // namespace kesto
