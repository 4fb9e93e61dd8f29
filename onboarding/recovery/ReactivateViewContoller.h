#pragma once
// The first step for a customer who has a profile and starts the app on a new
// (or reset) phone: she types the mobile number of her profile, the bank sends
// an SMS code for a reactivation, and the SMS-code screen takes over; a right
// code leads to the log-on with the passcode she already has.
//
// Opened from the walkthrough by storyboard identifier
// kReactivateViewContoller. Owned by its navigation stack; the request holds it
// weakly. Main thread only.
#include <memory>
#include <string>

#include "onboarding/OnboardingScreens.h"
#include "shell/BaseViewViewController.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;

class ReactivateViewContoller : public BaseViewViewController,
                                public ReactivationScreen,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::TextFieldDelegate {
public:
    // Digits of a mobile number.
    static constexpr size_t kMobileLength = 8;

    ReactivateViewContoller();
    ~ReactivateViewContoller() override;

    // ---- opener's settings (the walkthrough sets 0; the screen does not read it)
    void setReactivateScreenDetails(int details) override { reactivateScreenDetails_ = details; }
    int reactivateScreenDetails() const { return reactivateScreenDetails_; }
    // The opener's back button; replaced by the screen's cancel button when it loads.
    void customBackButton(const std::string& title) override;
    // The title the opener gave its back button.
    const std::string& openerBackTitle() const { return openerBackTitle_; }

    void viewDidLoad() override;
    void reactivateCancelButtonClicked();
    void btnNextClick();
    // Reactivation by BankID from this screen: nothing to do here, the
    // BankID road goes through the identity screen instead.
    // Nothing in the app calls it.
    void reactivatUsingBankId() {}
    void verifyMobileAndGenerateOTP();
    void handleGenerateOTPWithResponse(const CallOutcome& answer);

    // ---- text field
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView& table, int) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<UITextFieldDiabledCP>& mobileNumTextField() const { return mobileNumTextField_; }
    const std::string& mutableStringMobile() const { return mutableStringMobile_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<platform::ui::TableViewCell>& backgroundTableCell() const { return backgroundTableCell_; }
    const std::shared_ptr<platform::ui::TableView>& informationTableView() const { return informationTableView_; }

private:
    int reactivateScreenDetails_ = 0;
    std::string openerBackTitle_;
    size_t maxRange_ = 0;
    std::string mutableStringMobile_;
    std::shared_ptr<UITextFieldDiabledCP> mobileNumTextField_;
    std::shared_ptr<platform::ui::Label> lblCountryCode_;
    std::shared_ptr<platform::ui::TableView> informationTableView_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    std::shared_ptr<platform::ui::TableViewCell> row_;
    std::shared_ptr<platform::ui::TableViewCell> backgroundTableCell_;
    // The BankID button of reactivatUsingBankId; the screen never makes it.
    std::shared_ptr<platform::ui::Button> btnBankIdReactiavtion_;
};

}  // namespace kesto
