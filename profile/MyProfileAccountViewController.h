#pragma once
// The payout account, the bank account into which the customer receives
// money: the current number with its bank's name, and a new eleven-digit
// number typed in groups of 4, 2 and 5 ("1503.27.48217"). A whole number that
// passes the account-number rule is looked up at the bank (its bank's name,
// and whether the bank knows the account already); Done then hands it to the
// identity screen, which makes the change and returns to the profile or the
// amount entry.
//
// The screen writes the field itself: typed digits always go to the end and a
// deletion always takes the last character, wherever the cursor stands.
//
// Owned by its navigation stack; the opener sets the number and the profile
// before the view loads; lookups hold the screen. Main thread only.
#include "onboarding/recovery/ForGotPinViewController.h"
#include "p2p/PayoutAccountScreen.h"
#include "shell/BaseViewViewController.h"

#include "backend/profile/BankNameBO.h"

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace kesto {

class CallOutcome;
class CustomerProfile;
class UITextFieldDiabledCP;

class MyProfileAccountViewController : public BaseViewViewController,
                                       public PayoutAccountChangeScreen,
                                       public PayoutAccountScreen,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::TextFieldDelegate {
public:
    MyProfileAccountViewController();

    // ---- opener's settings
    void setStrAccountNumber(const std::string& dotted) override { strAccountNumber_ = dotted; }
    void setObjLoginUserDetail(std::shared_ptr<CustomerProfile> profile) override {
        objLoginUserDetail_ = std::move(profile);
    }
    std::string strChangedAccountNumber() const override { return strChangedAccountNumber_; }

    // ---- lifecycle and actions
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BackButtonClickForHome() override;
    void saveBtnAction();
    void callGetBankNameService();
    void resetBankNameField();
    void moveToVerificationDetails();

    // ---- field
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldClear(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    // Shows strAccountNumber and judges it after an edit at `location` that
    // replaced `length` characters.
    void textFieldText(size_t location, size_t length);

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 45;
    }
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 45; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int) override;

    // ---- what tests and the simulated phone look at
    const std::string& strAccountNumber() const { return strAccountNumber_; }
    const std::shared_ptr<UITextFieldDiabledCP>& accountNumberText() const { return accountNumberText_; }
    const std::shared_ptr<platform::ui::Label>& lblBankName() const { return lblBankName_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<BankNameBO>& bankNameObject() const { return bankNameObject_; }
    const std::shared_ptr<platform::ui::TableView>& myTableView() const { return myTableView_; }
    bool isAccountCheckRequired() const { return isAccountCheckRequired_; }

private:
    void bankNameAnswered(const CallOutcome& answer);
    void showWrongNumber();
    void clearWrongNumber();

    std::string strAccountNumber_;
    std::string newReplacedString_;
    std::string strChangedAccountNumber_;
    std::shared_ptr<CustomerProfile> objLoginUserDetail_;
    std::shared_ptr<BankNameBO> bankNameObject_;
    bool isAccountCheckRequired_ = false;
    std::shared_ptr<UITextFieldDiabledCP> accountNumberText_;
    std::shared_ptr<platform::ui::Label> lblBankName_;
    std::shared_ptr<platform::ui::TableViewCell> bgCell_;
    std::shared_ptr<platform::ui::TableViewCell> bankCell_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    std::shared_ptr<platform::ui::TableView> myTableView_;
};

}  // namespace kesto
