#pragma once
// Asks for the passcode once more when the customer switches the fingerprint
// log-on on in the settings, and proves it to the back end with the
// fingerprint switch-on request. A passed check keeps the fingerprint token
// the back end issued (with this installation's vendor identifier), posts
// "TouchEnabled" and returns to the settings; a refused one shows the reason
// under the dots and clears the entry. Cancel returns to the root of the
// navigation stack.
//
// It looks and takes digits as the passcode screen does, with one mode: the
// entry holds four digits at most (a fifth is refused) and is judged 0.1 s
// after the fourth; while the judgement is out no digit is taken, so the
// passcode sent is exactly the four digits typed.
//
// Ownership: owned by its navigation stack; the request and the timer hold it
// weakly. The typed passcode lives only in its dots view and is cleared once
// judged. Main thread only.
#include <memory>
#include <string>

#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeControls.h"
#include "onboarding/PasscodeField.h"

#include "shell/BaseViewViewController.h"

#include "backend/road/ResponseCompletion.h"

#include "platform/ui/TextField.h"

namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace kesto {

class UITextFieldDiabledCP;

inline constexpr const char* kVerifyPasscodeViewController = "VerifyPasscodeViewController";

class VerifyPasscodeViewController : public BaseViewViewController,
                                     public termsConditionDelegate,
                                     public platform::ui::TextFieldDelegate {
public:
    // Seconds between the fourth digit and its judgement.
    static constexpr double kJudgementDelay = 0.1;
    // The back end's answer for a profile that is locked or not active.
    static constexpr int32_t kProfileLockedCode = ReplyCode::profileInactive;

    VerifyPasscodeViewController();
    ~VerifyPasscodeViewController() override;

    // ---- lifecycle
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ---- entry
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    // Nothing in the app calls them.
    void backspaceButtonClicked();
    void keyPressed(const std::string& text);
    // Sends the complete entry with the fingerprint switch-on request.
    void ValidatethePINCode();
    void hideKeyBoard() override;
    void showKeyboard();
    // Opens the keyboard and forgets earlier wrong attempts.
    void updatePasscodeScreen();
    // The passcode screen's weak-passcode check; this screen leaves the
    // judgement to the back end and does not call it.
    // Nothing in the app calls it.
    static bool isValidPasscode(const std::string& passcode);

    // ---- what the passcode screen does after a log-on or for a waiting
    // payment; this screen logs nobody on, so these do nothing.
    // Nothing in the app calls them.
    void errorIngettinguserDetail(int32_t) {}
    void errorInprocessPayment() {}
    void navigateTohomeScreen() {}
    void gotoHomeScreen() {}
    void showDefaultImage() {}
    void hideDefaultImage() {}

    // ---- kept as the passcode screen has them; nothing sets or reads them here
    bool isForBankID() const { return isForBankID_; }
    void setIsForBankID(bool value) { isForBankID_ = value; }
    const std::string& existingPIN() const { return existingPIN_; }
    void setExistingPIN(std::string value) { existingPIN_ = std::move(value); }
    int failedAttempt() const { return failedAttempt_; }
    void setFailedAttempt(int value) { failedAttempt_ = value; }
    const std::string& maskedCardNo() const { return maskedCardNo_; }
    void setMaskedCardNo(std::string value) { maskedCardNo_ = std::move(value); }

    // ---- controls
    void ForgotPin();
    void loadForgotControl();
    void cancelButtonClicked();
    void BackButtonClickForHome() override;
    void termsAcceptedWithSuccess(bool) override {}

    // ---- state, for tests
    bool isWebServiceCalling() const { return isWebServiceCalling_; }
    int wrongAttempts() const { return wrongAttempts_; }
    const std::shared_ptr<UITextFieldDiabledCP>& dummyTextField() const { return controls_.dummyTextField; }
    const std::shared_ptr<PasscodeField>& passcodeView() const { return controls_.passcodeView; }
    const std::shared_ptr<platform::ui::Label>& lblEnterPasscode() const { return controls_.lblEnterPasscode; }
    const std::shared_ptr<platform::ui::Label>& wrongPasswordLabel() const { return controls_.wrongPasswordLabel; }
    const std::shared_ptr<platform::ui::Button>& forgotPINLabel() const { return controls_.forgotPINLabel; }

private:
    void initializeControls();
    void judged(const std::shared_ptr<class Response>& response);
    void clearEntry();
    std::weak_ptr<VerifyPasscodeViewController> weakSelf();

    // The hidden field, the instruction and error lines, the dots and the
    // forgot-passcode button, as every passcode entry has them.
    PasscodeControls controls_;
    std::shared_ptr<platform::ui::Label> changePINLabel_;
    std::shared_ptr<platform::ui::Label> lblSuggestion_;
    std::shared_ptr<platform::ui::BarButtonItem> barButtonItem_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    std::unique_ptr<PasscodeEntry> entry_;
    int wrongAttempts_ = 0;
    bool isForTermsAccepted_ = false;
    bool isWebServiceCalling_ = false;
    bool isGodirectlyPaymentScreen_ = false;
    bool isForBankID_ = false;
    std::string existingPIN_;
    int failedAttempt_ = 0;
    std::string maskedCardNo_;
    // Fields of the passcode screen this one never uses.
    std::string tempPasscodeString_;
    std::string tempPassString_;
    std::shared_ptr<platform::ui::ImageView> imageViewSpalsh_;
};

}  // namespace kesto
