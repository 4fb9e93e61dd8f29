/*
 * Edits an eleven-digit account number that is shown with dots, as in 1234.56.78901, and looks up
 * the bank it belongs to. strAccountNumber_ holds the dotted text and is the source for the field:
 * shouldChangeCharactersInRange changes it, and textFieldText shows it and judges a complete
 * number. A valid one goes to callGetBankNameService, whose reply lands in bankNameAnswered and
 * sets bankNameObject_, the bank row and the Done button. saveBtnAction relies on that last reply
 * before it opens the identity screen.
 */
#include "profile/MyProfileAccountViewController.h"

#include "model/Look.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/registration/RegistrationText.h"

#include "model/CustomerProfile.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/GetBankNameForAccountNumberParser.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "foundation/ValidationClass.h"

#include "platform/TextCompare.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using registration::withoutDots;

namespace {

constexpr const char* kAccountCellIdentifier = "tableCellIndifier";
// Counts digits only. With its two dots a full number is 13 characters long, so lengths are
// compared with this only after withoutDots.
constexpr size_t kAccountDigits = 11;

}  // namespace

MyProfileAccountViewController::MyProfileAccountViewController() {
    setStoryboardIdentifier(kMyProfileAccountViewController);
}

void MyProfileAccountViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // An empty object stands in until the first reply, so the bank row has a name to read, though
    // a blank one.
    bankNameObject_ = std::make_shared<BankNameBO>();
    view()->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    // Both bar buttons belong to the screen's own navigation item, so their handlers hold the
    // screen weakly to avoid a circle of ownership.
    std::weak_ptr<MyProfileAccountViewController> weak = sharedAs<MyProfileAccountViewController>();
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->BackButtonClickForHome();
        }));
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        localized("Done_Text"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->saveBtnAction();
        }));
    showTitleoftheNavigationBarTitle(localized("Account_Number_Title"), true, true);
    disableNextButton();

    const double width = windowWidth();
    myTableView_ = std::make_shared<ui::TableView>(view()->bounds());
    myTableView_->setBackgroundColor(ui::Color::clear());
    myTableView_->setScrollEnabled(false);
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, width, 40});
    auto line = std::make_shared<ui::View>(ui::Rect{0, 0, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb(178, 179, 183));
    footer->addSubview(line);
    auto info = createLable({15, 0.5, width - 30, 29}, localized("ACCOUNT_NUMBER_SCREEN_INFO"),
                            look::book(11), ui::TextAlignment::Left,
                            ui::Color::rgb(109, 109, 114));
    info->setNumberOfLines(0);
    footer->addSubview(info);
    myTableView_->setTableFooterView(footer);
    myTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
    myTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
    view()->addSubview(myTableView_);

    // The frame at the top is only a start: the label is hidden, and showWrongNumber moves it
    // above the keyboard before showing it.
    errorLabel_ = createLable({0, 0, view()->frame().width(), 30}, localized("ERROR_ACCOUNTNUMBER_VALID"),
                              look::light(13), ui::TextAlignment::Center,
                              ui::Color::rgb(224, 0, 118));
    errorLabel_->setHidden(true);
    view()->addSubview(errorLabel_);
    myTableView_->reloadData();
}

void MyProfileAccountViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The number on show is looked up again, without the existence check
    // (also when the customer comes back from the identity screen).
    isAccountCheckRequired_ = false;
    // The call reads isAccountCheckRequired_ from the member, so the flag has to be reset first;
    // it may still be true from a number typed earlier.
    callGetBankNameService();
}

void MyProfileAccountViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::View> MyProfileAccountViewController::viewForHeaderInSection(ui::TableView& table, int) {
    const double width = table.frame().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 45});
    header->addSubview(createLable({15, 12.5, width - 20, 25},
                                   platform::TextCompare::uppercased(localized("YOUR_NORWEGIAN_BANK_ACCOUNT_TEXT")),
                                   look::medium(12), ui::TextAlignment::Left,
                                   ui::Color::rgb(146, 146, 146)));
    auto line = std::make_shared<ui::View>(ui::Rect{0, 44.5, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb(178, 179, 183));
    header->addSubview(line);
    return header;
}

std::shared_ptr<ui::TableViewCell> MyProfileAccountViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath indexPath) {
    // Values sit in a column 150 wide that ends 10 points from the right edge: in a table 320 wide
    // it runs from 160 to 310.
    const double width = table.frame().width();
    const ui::Rect valueFrame{width - 160, 0, 150, 44};
    if (indexPath.row == 0) {
        // Field, label and both rows are made on first use and kept, so a reload returns the same
        // objects and only refreshes their text from strAccountNumber_ and bankNameObject_.
        if (!accountNumberText_) {
            accountNumberText_ = std::make_shared<UITextFieldDiabledCP>(valueFrame);
            accountNumberText_->setFont(look::book(15));
            accountNumberText_->setTextColor(ui::Color::rgb(41, 133, 141));
            accountNumberText_->setKeyboardType(ui::KeyboardType::NumberPad);
            accountNumberText_->setTextContentType(ui::TextContentType::AccountNumber);
            accountNumberText_->setClearButtonMode(ui::TextFieldViewMode::Always);
            accountNumberText_->setAutocorrectionType(1);
            accountNumberText_->setDelegate(sharedAs<ui::TextFieldDelegate>());
        }
        accountNumberText_->setText(strAccountNumber_);
        if (!bgCell_) {
            bgCell_ = forms::makeFormRow(kAccountCellIdentifier, localized("Account_Number_Title"),
                                         accountNumberText_, width, valueFrame);
            bgCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        return bgCell_;
    }
    if (!lblBankName_) {
        lblBankName_ = createLable(valueFrame, "", look::book(15), ui::TextAlignment::Left,
                                   ui::Color::rgb(199, 199, 204));
        lblBankName_->setAdjustsFontSizeToFitWidth(true);
    }
    lblBankName_->setText(bankNameObject_ ? bankNameObject_->bankName().value_or("") : "");
    if (!bankCell_) {
        bankCell_ = forms::makeFormRow(kAccountCellIdentifier, localized("ASSOCIATED_BANK_NAME_TEXT"),
                                       lblBankName_, width, valueFrame);
        bankCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return bankCell_;
}

// ---------------------------------------------------------------- typing

bool MyProfileAccountViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                   const std::string& replacement) {
    // Returns false on every path, because the edit is made on strAccountNumber_ and written to
    // the field by textFieldText; letting the field apply it too would enter the digit twice.
    // Digits are added and removed at the end, whatever the range says. This first test refuses
    // input once eleven digits are in, and does so before Done or the bank name is touched; a
    // deletion has an empty replacement and gets past it.
    if (!replacement.empty() && withoutDots(strAccountNumber_).size() >= kAccountDigits) return false;
    // From here on the number may change, so Done is closed until the new one has been judged.
    disableNextButton();
    forms::moveAboveKeyboard(*errorLabel_, *view(), AppDelegate::shared()->sizeKeyboard().height);
    if (replacement.empty()) {
        if (!strAccountNumber_.empty()) {
            // A digit right after a dot goes together with the dot.
            if (strAccountNumber_.size() == 6 || strAccountNumber_.size() == 9) strAccountNumber_.pop_back();
            // From "1234.5", six characters, the pop above takes the 5 and this one the dot,
            // leaving "1234"; from "1234.56.7", nine characters, "1234.56" is left. At other
            // lengths only this pop runs, so a dot is never left at the end.
            strAccountNumber_.pop_back();
        }
        textFieldText(range.location, range.length);
        return false;
    }
    if (!ValidationClass::validateNumber(replacement)) return false;
    // The first test counted the digits held in strAccountNumber_; this one counts those the field
    // shows. If the field is already full, the digit is dropped and the field is written again
    // from the held text.
    newReplacedString_ = withoutDots(field.text());
    if (newReplacedString_.size() >= kAccountDigits) {
        textFieldText(range.location, range.length);
        return false;
    }
    // A dot is added only when the digit after it arrives: "1234" and 5 give "1234.5", and
    // "1234.56" and 7 give "1234.56.7". The deletion branch above counts on this layout.
    if (!strAccountNumber_.empty() && (strAccountNumber_.size() == 4 || strAccountNumber_.size() == 7))
        strAccountNumber_ += '.';
    strAccountNumber_ += replacement;
    // The range still describes the text before the digit was added, which is what textFieldText
    // expects.
    textFieldText(range.location, range.length);
    return false;
}

void MyProfileAccountViewController::clearWrongNumber() {
    errorLabel_->setHidden(true);
    ErrorCell::removeErrorView(bgCell_);
}

// Places the label anew each time, since the keyboard's height may have changed since it was last
// shown. clearWrongNumber undoes both the message and the marking of the row.
void MyProfileAccountViewController::showWrongNumber() {
    forms::moveAboveKeyboard(*errorLabel_, *view(), AppDelegate::shared()->sizeKeyboard().height);
    forms::showMessage(*errorLabel_, localized("ERROR_ACCOUNTNUMBER_VALID"));
    ErrorCell::errorCellView(bgCell_);
}

// Every accepted edit ends here. The location and length are those of the edit in the old text.
// The bank name is hidden because it belongs to the number before the edit; bankNameAnswered shows
// it again.
void MyProfileAccountViewController::textFieldText(size_t location, size_t length) {
    if (accountNumberText_) accountNumberText_->setText(strAccountNumber_);
    newReplacedString_ = withoutDots(strAccountNumber_);
    if (lblBankName_) lblBankName_->setHidden(true);
    clearWrongNumber();
    // Only the eleventh digit typed at the end of a ten-digit entry judges
    // the number.
    if (location < 12 || length != 0) {
        // Ten digits make "1234.56.7890", twelve characters, so the eleventh digit comes in at
        // location 12 with length 0 and goes on to the check. Deleting the last character of a
        // full number also has location 12, but its length is 1, so it stops here.
        disableNextButton();
        return;
    }
    if (ValidationClass::isValidAccountNumber(newReplacedString_)) {
        // A number just typed has to be checked for an existing account, unlike the one looked up
        // in viewWillAppear. Set before the call, which reads the flag.
        isAccountCheckRequired_ = true;
        callGetBankNameService();
        // Done opens without waiting for the bank's name; bankNameAnswered closes it again when
        // the reply brings a failure.
        enableNextButton();
    } else {
        // Done needs no call here, since shouldChangeCharactersInRange disabled it before coming
        // to this method.
        showWrongNumber();
    }
}

// Clears everything itself and returns false so that the field does not do it too.
// strAccountNumber_ must be emptied along with the field, or the next digit would be added to the
// old number.
bool MyProfileAccountViewController::textFieldShouldClear(ui::TextField&) {
    disableNextButton();
    newReplacedString_.clear();
    if (accountNumberText_) accountNumberText_->setText("");
    strAccountNumber_.clear();
    clearWrongNumber();
    resetBankNameField();
    return false;
}

// Return only warns and ends the editing; it does not save or start a lookup, which is left to
// Done and to the eleventh digit.
bool MyProfileAccountViewController::textFieldShouldReturn(ui::TextField& field) {
    const std::string text = field.text();
    if (text.empty()) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("Please enter your account number."),
                                           localized("OK_BUTTON_TEXT"));
    } else if (text.size() <= 10) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("ERROR_ACCOUNTNUMBER_VALID"),
                                           localized("OK_BUTTON_TEXT"));
    }
    field.resignFirstResponder();
    return false;
}

// ---------------------------------------------------------------- bank name

void MyProfileAccountViewController::resetBankNameField() {
    if (!bankNameObject_) bankNameObject_ = std::make_shared<BankNameBO>();
    bankNameObject_->setBankName(std::string());
    bankNameObject_->setIsAccountExist(false);
    if (myTableView_) myTableView_->reloadRowsAtIndexPaths({{0, 1}});
}

// Looks up the bank for the number in strAccountNumber_, sent encrypted and without dots. Without
// a network it shows an alert and returns before anything is hidden, so bankNameObject_ keeps the
// last result.
void MyProfileAccountViewController::callGetBankNameService() {
    if (!Utils::isReachableOnNetWork()) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("NETWORK_NOT_AVAILABLE"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    if (lblBankName_) lblBankName_->setHidden(true);
    // The reply's handler holds the screen strongly, so the screen is still there when
    // bankNameAnswered runs, even if the customer has left it meanwhile.
    auto self = sharedAs<MyProfileAccountViewController>();
    auto service = std::make_shared<ProfileServiceAccess>();
    service->getBankNameForAccountNumberWithTokenId(Utils::getTokenID(),
                                                    Utils::encryptData(withoutDots(strAccountNumber_)),
                                                    isAccountCheckRequired_,
                                                    [self](const CallOutcome& answer) { self->bankNameAnswered(answer); });
}

void MyProfileAccountViewController::bankNameAnswered(const CallOutcome& answer) {
    // These replies end here without a message: bankNameObject_ and Done stay as they were, and
    // the label stays hidden.
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return;
    // A status of 500 counts as a failure and 200 does not. A status of 0 says nothing by itself
    // and is left to isTransportLevelFailure.
    const bool transportFailure = answer.isTransportLevelFailure() || (answer.httpStatus() != 0 && answer.httpStatus() != 200);
    if (transportFailure) showServerErrorMessage();
    GetBankNameForAccountNumberParser parser;
    auto found = parser.parseJSONResponse(answer.body());
    // Replaced after a failure as well, so no name or account flag of an earlier number lives on.
    // An empty object takes the place of a null result, which lets the lines below use the pointer
    // without a check.
    bankNameObject_ = found ? found : std::make_shared<BankNameBO>();
    if (transportFailure || parser.statusCode() != ReplyCode::success) {
        disableNextButton();
        // A transport failure has already shown its message above, so the customer sees one
        // message for each failure.
        if (!transportFailure) Utils::showErrorMessage(parser.statusCode());
        return;
    }
    // This also opens Done after the lookup in viewWillAppear, when the number may be unchanged;
    // saveBtnAction then simply goes back.
    enableNextButton();
    // The label is null until the table has asked for the bank row. In that case the name is not
    // lost, as the row reads it from bankNameObject_ when it is built.
    if (lblBankName_) {
        lblBankName_->setText(bankNameObject_->bankName().value_or(""));
        lblBankName_->setHidden(false);
    }
    if (myTableView_) myTableView_->reloadRowsAtIndexPaths({{0, 1}});
}

// ---------------------------------------------------------------- done

void MyProfileAccountViewController::saveBtnAction() {
    // Takes what the field shows, and falls back to the held text when the account row has not
    // been built yet. The checks then run in order: empty, valid, unchanged, already registered.
    newReplacedString_ = withoutDots(accountNumberText_ ? accountNumberText_->text() : strAccountNumber_);
    if (newReplacedString_.empty()) {
        showWrongNumber();
        return;
    }
    if (!ValidationClass::isValidAccountNumber(newReplacedString_)) return;
    // Without a profile this is empty and cannot match, because an empty entry was turned away
    // above. The entry is compared without its dots, against the profile's number as it stands.
    const std::string current = objLoginUserDetail_ ? objLoginUserDetail_->accountNumber().value_or("") : "";
    if (newReplacedString_ == current) {
        // Nothing to change.
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    // An account the bank already knows is not taken, and she is told so
    // (before, Done did nothing and said nothing).
    if (bankNameObject_ && bankNameObject_->isAccountExist()) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("ACCOUNT_ALREADY_REGISTERED_TEXT"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    moveToVerificationDetails();
}

// Opens the identity screen for a change of payout account. If that screen cannot be made, or
// there is no navigation controller, it returns with nothing changed.
void MyProfileAccountViewController::moveToVerificationDetails() {
    auto identity = std::dynamic_pointer_cast<ForGotPinViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController));
    auto nav = navigationController();
    if (!identity || !nav) return;
    // The identity screen gets this screen, its purpose, the card and the profile before it is
    // pushed, so all of them are in place when it appears.
    identity->setObjMyProfileAccountScreen(sharedAs<MyProfileAccountViewController>());
    identity->setForgotScreen(ForGotPinViewController::changePayoutAccount);
    // The loop does not stop at the first match, so with two default cards the later one is used;
    // with none, setObjCard is not called.
    if (objLoginUserDetail_)
        for (const auto& card : objLoginUserDetail_->paymentCardInfoArray())
            if (card && card->isDefaultCard) identity->setObjCard(card);
    identity->setObjCustProfileMyProfileAccount(objLoginUserDetail_);
    nav->pushViewController(identity, true);
    // Records the number, as digits only, that was on its way to be confirmed when the identity
    // screen opened.
    strChangedAccountNumber_ = withoutDots(strAccountNumber_);
}

}  // namespace kesto
