#pragma once
// What the shell uses of the onboarding and log-on screens. Those screens are made
// from the storyboard "MainStoryboard" by identifier; the shell finds out what a
// screen can do by asking it for one of these interfaces (dynamic_cast on the
// screen object), so a screen class adopts the interface next to its screen base.
// All calls are on the main thread.

#include <memory>
#include <string>

namespace kesto {

inline constexpr const char* kMainStoryboard = "MainStoryboard";
inline constexpr const char* kPasscodeNewViewController = "PasscodeNewViewController";
inline constexpr const char* kDemoViewController = "DemoViewController";
inline constexpr const char* kBankIDValidationViewController = "BankIDValidationViewController";

// The PIN screen's modes (selectScreen): what it shows, what a complete
// entry does and where it leads.
namespace PasscodeMode {
inline constexpr int chooseFirst = 0;   // registration: choose the first passcode
inline constexpr int confirmFirst = 1;  // registration: confirm it
inline constexpr int logOn = 2;
inline constexpr int changeCurrent = 3;  // change: the current passcode
inline constexpr int none = 4;           // shows a line, does nothing
inline constexpr int changeNew = 5;      // change: the new passcode
inline constexpr int changeConfirm = 6;  // change: confirm it
inline constexpr int chooseNew = 7;      // forgotten passcode or new phone: the new passcode
inline constexpr int confirmNew = 8;     // forgotten passcode or new phone: confirm it
inline constexpr int confirmAction = 9;  // confirm an action for a delegate
}  // namespace PasscodeMode

// The PIN screen (identifier "PasscodeNewViewController").
class PasscodeScreen {
public:
    virtual ~PasscodeScreen() = default;
    virtual int selectScreen() const = 0;
    virtual void setSelectScreen(int selectScreen) = 0;
    // Redraws the screen for its current mode (used when an existing PIN screen is
    // reused as the root).
    virtual void updatePasscodeScreen() = 0;
    // Offers the Touch ID log-on (after the security notice when one is pending).
    virtual void callTouchID() = 0;
};

// Answer of the BankID page when its check ends. The cancel flag tells that the
// user closed the page.
class bankIDValidationDelegate {
public:
    virtual ~bankIDValidationDelegate() = default;
    virtual void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) = 0;
};

// The BankID page (identifier "BankIDValidationViewController"). The delegate is
// not retained by the page.
class BankIDValidationScreen {
public:
    virtual ~BankIDValidationScreen() = default;
    virtual void setBankIdUrl(const std::string& bankIdUrl) = 0;
    virtual void setDelegate(std::weak_ptr<bankIDValidationDelegate> delegate) = 0;
    virtual void setBankIDScreenDetails(int bankIDScreenDetails) = 0;
};

}  // namespace kesto
