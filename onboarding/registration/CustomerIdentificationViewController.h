#pragma once
// The first registration screen: the new customer types the national identity
// number, the first and last name and the mobile number; each field is checked
// while it is typed (the identity number's day and month digits and its check
// digits, the names' character set and length, the mobile number's form), the
// rows are enabled in order, and Next asks the service to check the identity
// number against the mobile number. On success the service has sent an SMS
// code: the mobile number is kept as the app's number and the SMS-code screen
// is pushed. The identity number and the names stay here and at the service.
//
// The digits of the identity number and the mobile number are held apart from
// the fields ("mutableString..."), as they will stand after the change being
// typed; the fields show them once the change is accepted.
//
// Owned by the navigation stack; service answers hold it weakly. Main thread only.
#include <memory>
#include <string>

#include "onboarding/forms/FormScreenSupport.h"
#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;

class CustomerIdentificationViewController : public BaseViewViewController,
                                             public CustomerIdentificationScreen,
                                             public platform::ui::TableViewDataSource,
                                             public platform::ui::TableViewDelegate,
                                             public platform::ui::TextFieldDelegate {
public:
    enum Row { identityRow = 0, firstNameRow = 1, lastNameRow = 2, mobileRow = 3 };
    static constexpr size_t kMaxNameLength = 256;

    CustomerIdentificationViewController();
    ~CustomerIdentificationViewController() override;

    void viewDidLoad() override;
    void hideKeyBoard() override;

    // ---- bar actions
    void identificationCancelButtonClicked();
    void identificationNextBtnAction();

    // ---- text fields
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& text) override;
    bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField&) override { return false; }

    // ---- checks
    bool validateFields();
    bool checkEmptyFields();
    // Marks `row` (when given) and shows the message when `ssn` fails.
    bool checkSSN(const std::string& ssn, const std::shared_ptr<platform::ui::TableViewCell>& row);

    // ---- the identity check
    void validateSSNAndGenerateOTP();
    void handleValidateSSNAndGenerateOTPWithResponse(const CallOutcome& answer);

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 4; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }
    const std::shared_ptr<platform::ui::TableView>& informationTableView() const { return informationTableView_; }
    const std::shared_ptr<UITextFieldDiabledCP>& field(Row row) const { return fields_[row]; }
    // Nothing in the app calls it.
    const std::shared_ptr<platform::ui::TableViewCell>& rowCell(Row row) const { return rows_[row]; }
    const std::shared_ptr<platform::ui::Label>& lblCountryCode() const { return lblCountryCode_; }
    const std::string& mutableStringSSN() const { return mutableStringSSN_; }
    const std::string& mutableStringMobile() const { return mutableStringMobile_; }

private:
    void makeForm();
    bool changeIdentityNumber(platform::ui::TextField& field, platform::ui::TextRange range, const std::string& text);
    bool changeMobileNumber(platform::ui::TextField& field, platform::ui::TextRange range, const std::string& text);
    bool changeName(platform::ui::TextField& field, platform::ui::TextRange range, const std::string& text);
    // Rows 0 and 3: the trimmed text is written back; the change goes through
    // while it keeps within maxRange, or when it deletes.
    bool acceptDigitChange(platform::ui::TextField& field, platform::ui::TextRange range, const std::string& text);
    void showMessage(const std::string& key);
    void markRow(Row row);
    // Nothing in the app calls it.
    bool isNextEnabled() const;
    // Whether the keyboard, where it stands (or would stand), covers part of `row` as the form shows it now.
    bool keyboardWouldCover(Row row) const;
    Row rowOf(const platform::ui::TextField& field) const;
    bool isField(const platform::ui::TextField& field, Row row) const { return fields_[row].get() == &field; }

    std::shared_ptr<platform::ui::TableView> informationTableView_;
    std::shared_ptr<UITextFieldDiabledCP> fields_[4];
    std::shared_ptr<platform::ui::TableViewCell> rows_[4];
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // Where the keyboard stands, for the message line.
    forms::KeyboardFrame keyboard_;
    std::shared_ptr<platform::ui::Label> lblCountryCode_;
    std::shared_ptr<platform::ui::TextField> txtTemp_;
    std::string mutableStringSSN_;
    std::string mutableStringMobile_;
    size_t maxRange_ = 0;
    bool isSSNFieldActive_ = false;
    bool isMobileNumberFieldActive_ = false;
};

}  // namespace kesto
