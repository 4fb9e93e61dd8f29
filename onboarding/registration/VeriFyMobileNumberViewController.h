#pragma once
// The SMS-code screen: the service has sent a four-digit code to the app's
// mobile number, the customer types it and Next sends it back for checking.
// Road 1 (a new customer's registration) continues with the payout account,
// road 0 (a profile reactivated on this phone) keeps the number in the
// keychain and continues with the passcode log-on. The customer may ask for a
// new code. After too many wrong codes the service answers 2006 and the screen
// freezes all input (an overlay over the whole window, navigation bar
// included) for the configured freeze time.
//
// Opened by storyboard identifier kVeriFyMobileNumberViewController; the
// opener sets the road (VerifyMobileNumberScreen) before pushing it. Owned by
// the navigation stack; service answers and the freeze timer hold it weakly.
// Main thread only.
#include <memory>
#include <string>

#include "onboarding/OnboardingScreens.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "shell/BaseViewViewController.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/Timer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;

class VeriFyMobileNumberViewController : public BaseViewViewController,
                                         public VerifyMobileNumberScreen,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate {
public:
    static constexpr int kRegistration = 1;
    static constexpr int kReactivation = 0;

    VeriFyMobileNumberViewController();
    ~VeriFyMobileNumberViewController() override;

    int otpValidationScreen() const { return otpValidationScreen_; }
    void setOtpValidationScreen(int road) override { otpValidationScreen_ = road; }
    bool isProfileReactive() const { return isProfileReactive_; }
    void setIsProfileReactive(bool reactive) override { isProfileReactive_ = reactive; }

    void viewDidLoad() override;
    void hideKeyBoard() override;

    // ---- actions
    void nextBtnAction();
    void sendNewSmsCodeAction();
    void cancelButtonClicked();
    // Ends a freeze.
    void removeScreen();

    // ---- answers
    void handleValidateOTPforTokenIDCompletionBlockWithResponse(const CallOutcome& answer);
    void handleGenerateOTPforTokenIDCompletionBlockWithResponse(const CallOutcome& answer);

    // ---- text field
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<UITextFieldDiabledCP>& otpTxtField() const { return otpTxtField_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<platform::ui::Label>& sendNewCodeLabel() const { return sendNewCodeLabel_; }
    const std::shared_ptr<platform::ui::Label>& lblVerifyFooterTitle() const { return lblVerifyFooterTitle_; }
    // The freeze overlay while a freeze lasts.
    const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
    // Nothing in the app calls it.
    bool isFrozen() const { return backgroundView_ != nullptr; }

private:
    void designUI();
    void startFreeze();

    int otpValidationScreen_ = kRegistration;
    bool isProfileReactive_ = false;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::TableViewCell> backgroundTableCell_;
    std::shared_ptr<UITextFieldDiabledCP> otpTxtField_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // Where the keyboard stands, for the message line.
    forms::KeyboardFrame keyboard_;
    std::shared_ptr<platform::ui::Label> lblVerifyFooterTitle_;
    std::shared_ptr<platform::ui::Label> sendNewCodeLabel_;
    std::shared_ptr<platform::ui::View> backgroundView_;
    platform::TimerHandle timer_;
};

}  // namespace kesto
