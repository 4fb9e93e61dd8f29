#pragma once
// The one screen on which the customer types the four-digit passcode, whatever
// it is for. The mode (`selectScreen`, set by the opener before the screen
// loads) decides what the screen shows, what a complete entry does and where it
// leads:
//   0 choose the first passcode (registration)   1 confirm it (add-passcode request)
//   2 log on                                     3 change: current passcode
//   4 nothing                                    5 change: new passcode
//   6 change: confirm                            7 new passcode (forgotten passcode or new phone)
//   8 confirm it                                 9 confirm an action for a delegate
// Digits are typed on the number pad into a hidden field that refuses copy and
// paste; only the dots show the entry. A fourth digit is judged 0.1 s later; a
// fifth is refused.
//
// The log-on (mode 2) lives in PasscodeLogOn.cpp: the token rule (the session is
// reopened when no unauthorised token is held), a fresh request token, the
// request carrying the next data key, and the reply's routing (tab bar, terms
// page, locked-profile alert, a waiting payment, or the code's message under the
// dots).
//
// Ownership: owned by its navigation stack; requests and timers hold it weakly.
// The typed passcode and its copies live only in this object. Main thread only.

#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeControls.h"
#include "onboarding/PasscodeField.h"

#include "shell/BaseViewViewController.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellScreens.h"

#include "backend/road/CallOutcome.h"
#include "foundation/Types.h"

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace kesto {

class UITextFieldDiabledCP;

// Told by mode 9 when the typed passcode was accepted.
class passcodeCompetedDelegate {
public:
    virtual ~passcodeCompetedDelegate() = default;
    virtual void passCodeVerifiedWithObject(const std::shared_ptr<platform::ui::ViewController>& screen,
                                            const std::string& passcode) = 0;
};

class PasscodeNewViewController : public BaseViewViewController,
                                  public PasscodeScreen,
                                  public termsConditionDelegate,
                                  public platform::ui::TextFieldDelegate {
public:
    // Alert tags this screen answers (the base screen's): kCancelSetUpAlertTag
    // and kMaxPinAttemptsAlertTag.
    // The splash cover's view tag.
    static constexpr int kSplashImageTag = 1234;
    // Seconds between the fourth digit and its judgement.
    static constexpr double kJudgementDelay = 0.1;

    PasscodeNewViewController();
    ~PasscodeNewViewController() override;

    // ---- PasscodeScreen
    int selectScreen() const override { return selectScreen_; }
    void setSelectScreen(int selectScreen) override { selectScreen_ = selectScreen; }
    void updatePasscodeScreen() override;
    // Offers the fingerprint log-on (PasscodeFingerprint.cpp): not while logged
    // on, without a stored fingerprint token, or while the alert about a log-on
    // on another phone is up.
    void callTouchID() override;
    void checkForTouchID();
    void touchIdSecurityMessage();

    // ---- opener's settings
    bool isForBankID() const { return isForBankID_; }
    void setIsForBankID(bool value) { isForBankID_ = value; }
    bool isForBankIDMobile() const { return isForBankIDMobile_; }
    void setIsForBankIDMobile(bool value) { isForBankIDMobile_ = value; }
    const std::string& maskedCardNo() const { return maskedCardNo_; }
    void setMaskedCardNo(std::string value) { maskedCardNo_ = std::move(value); }
    const std::string& existingPIN() const { return existingPIN_; }
    void setExistingPIN(std::string value) { existingPIN_ = std::move(value); }
    void setDelegate(std::weak_ptr<passcodeCompetedDelegate> delegate) { delegate_ = std::move(delegate); }
    // Kept for openers; the screen counts its mismatches in wrongAttempts.
    int failedAttempt() const { return failedAttempt_; }
    void setFailedAttempt(int value) { failedAttempt_ = value; }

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
    // Judges a complete entry by mode.
    void ValidatethePINCode();
    static bool isValidPasscode(const std::string& passcode);
    void hideKeyBoard() override;
    void showKeyboard();

    // ---- controls
    void ForgotPin();
    void loadForgotControl();
    void cancelButtonClicked();
    void BackButtonClickForHome() override;
    void checkForInternet();
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // ---- change, recovery and verify (PasscodeChange.cpp)
    void reactivateProfileByBankID();
    void reactivateProfileByCard();

    // ---- log-on (PasscodeLogOn.cpp)
    void loginUser();
    void loginFromTouchId(bool fromTouchId);
    void loginNotificaion();
    void termsAcceptedWithSuccess(bool success) override;
    void navigateTohomeScreen();
    void gotoHomeScreen();
    void showDefaultImage();
    // Uncovers the screen again: the splash cover goes, the forgot button
    // shows, and the logo, the bar tint and the forgot icon come back.
    // Nothing in the app calls it.
    void hideDefaultImage();
    // A merchant payment that waited behind the log-on reports its failures
    // here; the passcode screen has nothing to do with them.
    // Nothing in the app calls them.
    void errorIngettinguserDetail(int32_t) {}
    void errorInprocessPayment() {}

    // ---- state, for the app around it and tests
    int wrongAttempts() const { return wrongAttempts_; }
    bool isWebServiceCalling() const { return isWebServiceCalling_; }
    bool isForTermsAccepted() const { return isForTermsAccepted_; }
    bool isGodirectlyPaymentScreen() const { return isGodirectlyPaymentScreen_; }
    const std::string& tempPasscodeString() const { return tempPasscodeString_; }
    const std::shared_ptr<UITextFieldDiabledCP>& dummyTextField() const { return controls_.dummyTextField; }
    const std::shared_ptr<PasscodeField>& passcodeView() const { return controls_.passcodeView; }
    const std::shared_ptr<platform::ui::Label>& lblEnterPasscode() const { return controls_.lblEnterPasscode; }
    const std::shared_ptr<platform::ui::Label>& wrongPasswordLabel() const { return controls_.wrongPasswordLabel; }
    const std::shared_ptr<platform::ui::Label>& lblSuggestion() const { return lblSuggestion_; }
    const std::shared_ptr<platform::ui::Button>& forgotPINLabel() const { return controls_.forgotPINLabel; }
    const std::shared_ptr<platform::ui::BarButtonItem>& barButtonItem() const { return barButtonItem_; }

private:
    void initializeControls();
    // Empties the entry and redraws the dots.
    void clearEntry();
    void showError(const std::string& text);
    void setLine(const std::string& key);
    // A new passcode (modes 0, 5, 7): refused when weak, else on to its confirmation.
    void judgeNewPasscode(int confirmMode, const std::string& confirmLine);
    // A confirmation (modes 1, 6, 8) that differs from the first entry.
    void confirmMismatch(int firstMode);
    void addPasscode();
    void addPasscodeAnswered(const CallOutcome& answer);
    void showForgotIcon();
    void observeBankIdNotification();
    void observeHomeNotifications();
    void stopObservingHomeNotifications();
    std::shared_ptr<platform::ui::ViewController> openHomeTabBar(int homeActionSelector);
    // The token rule: `step` runs at once while an unauthorised request token
    // is held, otherwise after the session chain has opened the session again.
    void withRequestToken(std::function<void()> step);
    // Log-on parts (PasscodeLogOn.cpp).
    void sendLogOn(bool fromTouchId);
    // Ends an attempt that sent nothing (or whose token step gave up): the
    // busy flag and the loader come down and the keyboard can come back.
    void endAttemptWithoutReply();
    void logOnAnswered(const CallOutcome& answer, const Bytes& nextKey);
    void logOnSucceeded(const class LoginP2PUserParser& parser, const Bytes& nextKey);
    void showTermsPage();
    void logOnRefused(int32_t code);
    void showMaxAttemptsAlert();
    void sendWatchMessage(const std::string& dataType);

    // Change, recovery and verify parts (PasscodeChange.cpp).
    // Modes 3 and 9: the typed passcode checked by the back end.
    void validateTypedPasscode();
    void currentPasscodeAnswered(const CallOutcome& answer);
    void verifiedPasscodeAnswered(const CallOutcome& answer);
    // Mode 6: the confirmed new passcode replaces the verified current one.
    void updatePasscode();
    void updatePasscodeAnswered(const CallOutcome& answer);
    void reactivationAnswered(const CallOutcome& answer, bool byBankID);
    void reactivationSucceeded();
    // A call that got no readable reply: the server-error alert (unless the
    // road told the customer already) and the entry cleared. False then.
    bool repliedElseAlert(const CallOutcome& answer);
    static void showServerErrorAlert();

    std::shared_ptr<PasscodeNewViewController> strongSelf();
    std::weak_ptr<PasscodeNewViewController> weakSelf();

    // opener's settings
    int selectScreen_ = 0;
    bool isForBankID_ = false;
    bool isForBankIDMobile_ = false;
    std::string maskedCardNo_;
    std::string existingPIN_;
    std::weak_ptr<passcodeCompetedDelegate> delegate_;
    int failedAttempt_ = 0;

    // controls
    // The hidden field, the instruction and error lines, the dots and the
    // forgot-passcode button, as every passcode entry has them.
    PasscodeControls controls_;
    std::shared_ptr<platform::ui::Label> changePINLabel_;
    std::shared_ptr<platform::ui::Label> lblSuggestion_;
    std::shared_ptr<platform::ui::BarButtonItem> barButtonItem_;
    std::shared_ptr<platform::ui::ImageView> imageViewSpalsh_;

    // screen state
    int wrongAttempts_ = 0;
    std::string tempPasscodeString_;
    std::string tempPassString_;
    bool isForTermsAccepted_ = false;
    bool isWebServiceCalling_ = false;
    bool isGodirectlyPaymentScreen_ = false;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    std::unique_ptr<PasscodeEntry> entry_;
    // The passcode of the log-on under way (empty for a fingerprint log-on),
    // read once when it started, and how it was started.
    std::string attemptPasscode_;
    bool lastLogOnByFingerprint_ = false;

    platform::NotificationCenter::Subscription bankIdObserver_;
    platform::NotificationCenter::Subscription gotoHomeObserver_;
    platform::NotificationCenter::Subscription showImageObserver_;
};

}  // namespace kesto
