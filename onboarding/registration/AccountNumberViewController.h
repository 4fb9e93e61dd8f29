#pragma once
// The payout-account step of the registration: the new customer types the
// eleven-digit account number into which received money is paid; the screen
// shows it grouped 4.2.5 ("7777.66.55555"), checks it with the account-number
// rule, looks up the owning bank's name and shows it, and Next registers the
// account. The answer carries the card processor's transaction id and
// terminal address, with which the card processor's page is pushed in its
// registration mode for the first card.
//
// The screen writes the field itself: every keystroke is applied at the end of
// the shown text, wherever the cursor stands. A bank-name answer counts only
// while the field still holds the number it was asked for.
//
// Owned by the navigation stack; answers hold it weakly. Main thread only.
#include <memory>
#include <string>

#include "backend/profile/BankNameBO.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "shell/BaseViewViewController.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;

class AccountNumberViewController : public BaseViewViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextFieldDelegate {
public:
    AccountNumberViewController();
    ~AccountNumberViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void hideKeyBoard() override;

    // ---- actions
    void nextBtnAction();
    void cancelButtonClicked();

    // ---- text field
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;
    void textFieldDidEndEditing(platform::ui::TextField&) override { isReceivedBankName_ = false; }
    bool textFieldShouldClear(platform::ui::TextField& field) override;
    // Shows `shown` and runs the checks of a change (`insertion` tells which kind).
    void textFieldText(const std::string& shown, bool insertion);

    // ---- the bank name
    void callGetBankNameService();
    void resetBankNameField();
    // A second look-up by the first four digits as shown, unenciphered: while
    // no bank name has come, it puts the bank's name into the name label.
    // Nothing in the registration calls it.
    // Nothing in the app calls it.
    void setBankNameFromService();

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 2; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int) override;
    std::optional<std::string> titleForFooterInSection(platform::ui::TableView&, int) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<UITextFieldDiabledCP>& txtAccountNumber() const { return txtAccountNumber_; }
    const std::shared_ptr<platform::ui::Label>& lblBankName() const { return lblBankName_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<BankNameBO>& bankNameObject() const { return bankNameObject_; }
    const std::string& strActualAccountNumber() const { return strActualAccountNumber_; }
    bool isReceivedBankName() const { return isReceivedBankName_; }

private:
    void bankNameAnswered(const CallOutcome& answer, const std::string& askedFor);
    // Nothing in the app calls it.
    void bankNameFromServiceAnswered(const CallOutcome& answer);
    // A look-up that was not answered, or refused with the code: Next is
    // off and the customer is told.
    void bankNameNotAnswered();
    void bankNameRefused(int32_t code);
    void accountAnswered(const CallOutcome& answer);
    void showBankName();

    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::TableViewCell> backGroundTableCell_;
    std::shared_ptr<platform::ui::TableViewCell> bankRow_;
    std::shared_ptr<platform::ui::Label> accountTitle_;
    std::shared_ptr<UITextFieldDiabledCP> txtAccountNumber_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    std::shared_ptr<platform::ui::Label> lblBankName_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // Where the keyboard stands, for the message line.
    forms::KeyboardFrame keyboard_;
    std::shared_ptr<BankNameBO> bankNameObject_;
    std::string strAccountNumber_;
    std::string strActualAccountNumber_;
    bool isReceivedBankName_ = false;
};

}  // namespace kesto
