#pragma once
// The last registration screen: the e-mail address typed twice, the terms of
// service to read, the acceptance box and the create-profile button. The
// button activates the profile with the address and then logs the new
// customer on for the first time with the passcode kept from the set-up; a
// successful log-on marks the app as launched and opens the tab bar, which
// greets the new customer.
//
// Once the service has activated the profile, the button retries only the
// log-on: activating an active profile again is not asked of the service.
// A BankID check the service asks for (1026) ends in "BankID_Notification",
// on which the activation is sent again.
//
// Owned by the navigation stack; answers hold it weakly. Main thread only.
#include <memory>
#include <string>

#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/forms/TextFieldCustomCell.h"
#include "shell/BaseViewViewController.h"

#include "foundation/Types.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;

class TermsAndConditionViewController : public BaseViewViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public platform::ui::TextFieldDelegate {
public:
    static constexpr int kEmailTag = 1000;
    static constexpr int kConfirmEmailTag = 1001;

    TermsAndConditionViewController();
    ~TermsAndConditionViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void hideKeyBoard() override;

    // ---- actions
    void checkboxButton();
    void createProfileAction();
    void termsAndConditionAction();
    void cancelButtonClicked();
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    // A touch on the screen outside its fields and controls puts the keyboard
    // away; on a 480-point screen, while the box is not ticked, it moves the
    // view, the form and the bottom area back to where they were made instead.
    void touchesBegan();
    // On a 480-point screen, while the box is not ticked: the form and the
    // bottom area move up for the keyboard (touchesBegan moves them back).
    void moveUpForKeyboard();

    // ---- checks and messages
    bool validateEmailIDs();
    void showErrorMessage(const std::string& message, const std::shared_ptr<TextFieldCustomCell>& row);
    void hideTableCellColor(const std::shared_ptr<TextFieldCustomCell>& row);

    // ---- the first log-on
    void loginUser();

    // ---- text fields
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;
    bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override { return true; }

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override;

    // ---- what tests and the simulated phone look at
    // Nothing in the app calls them.
    const std::shared_ptr<TextFieldCustomCell>& emailRow(int row) const { return rows_[row == 0 ? 0 : 1]; }
    const std::shared_ptr<platform::ui::Button>& checkbox() const { return checkboxButton_; }
    const std::shared_ptr<platform::ui::Button>& createProfileBtn() const { return createProfileBtn_; }
    const std::shared_ptr<platform::ui::Label>& termLabel() const { return termLabel_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<platform::ui::TableView>& formTable() const { return tableView_; }
    const std::shared_ptr<platform::ui::View>& bottomView() const { return bottomView_; }
    bool isActivated() const { return isActivated_; }

    // Moves the whole view in 0.3 s to 50 points above the top (YES) or back
    // to 64 points below it, under the navigation bar (NO). The screen lays
    // its small-screen moves out otherwise and does not call it.
    // Nothing in the app calls it.
    void setViewUp(bool up);

    // Kept for openers; the screen reads the box and the button themselves.
    const std::shared_ptr<platform::ui::Button>& submitButton() const { return submitButton_; }
    void setSubmitButton(std::shared_ptr<platform::ui::Button> button) { submitButton_ = std::move(button); }
    bool checkboxSelected() const { return checkboxSelected_; }
    void setCheckboxSelected(bool selected) { checkboxSelected_ = selected; }
    bool isValidated() const { return isValidated_; }
    void setIsValidated(bool validated) { isValidated_ = validated; }

private:
    void layOutBottom();
    void setCreateButtonEnabled(bool enabled);
    void activationAnswered(const CallOutcome& answer);
    void logOnWithRequestToken();
    void logOnAnswered(const CallOutcome& answer, const Bytes& nextKey);
    bool isValidAddress(const std::string& address) const;

    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<TextFieldCustomCell> rows_[2];
    std::shared_ptr<platform::ui::Label> termLabel_;
    std::shared_ptr<platform::ui::Button> checkboxButton_;
    std::shared_ptr<platform::ui::Label> acceptTermLabel_;
    std::shared_ptr<platform::ui::Button> createProfileBtn_;
    std::shared_ptr<platform::ui::View> bottomView_;
    // The view's and the bottom area's frames as made (`initialView`,
    // `initialBottomView`).
    platform::ui::Rect initialView_;
    platform::ui::Rect initialTable_;
    platform::ui::Rect initialBottomView_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // Where the keyboard stands, for the message line.
    forms::KeyboardFrame keyboard_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    platform::NotificationCenter::Subscription bankIdObserver_;
    bool isCancelButtonClick_ = false;
    bool isActivated_ = false;
    std::shared_ptr<platform::ui::Button> submitButton_;
    bool checkboxSelected_ = false;
    bool isValidated_ = false;
};

}  // namespace kesto
