/*
 * Builds a two-row account form, edits the number itself and carries a finished number through two
 * service calls. shouldChangeCharactersInRange alters the dotted string; textFieldText then copies
 * it to the field, derives the bare digits and, at eleven valid ones, starts the bank-name
 * look-up. bankNameAnswered compares those bare digits with the number its request carried, so
 * they must be up to date before a request starts. Next enciphers what the field shows, and
 * accountAnswered hands the reply's transaction values to the card page before pushing it. The
 * handlers use widgets made in viewDidLoad, which therefore has to run first.
 */
#include "onboarding/registration/AccountNumberViewController.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/registration/RegistrationText.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/GetBankNameForAccountNumberParser.h"
#include "backend/profile/GetBankNameParser.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/UpdateBankDetailParser.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "foundation/ValidationClass.h"

#include "platform/TextCompare.h"
#include "platform/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Counts digits only. The full number as shown has 13 characters, because the grouping adds two
// dots, so a length is compared with this after the dots are taken out.
constexpr size_t kAccountDigits = 11;
constexpr int kCardPageRegistration = 0;

}  // namespace

AccountNumberViewController::AccountNumberViewController() { setStoryboardIdentifier(kAccountNumberViewController); }

AccountNumberViewController::~AccountNumberViewController() {
    // There is no table if viewDidLoad never ran. Otherwise its links back to this screen are cut
    // here, since the view hierarchy shares the table and may keep it longer than the screen
    // lives.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void AccountNumberViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto self = sharedAs<AccountNumberViewController>();
    navigationItem().setLeftBarButtonItem(
        forms::barButton(self, localized("CANCEL_BUTTON_TEXT"), &AccountNumberViewController::cancelButtonClicked));
    navigationItem().setRightBarButtonItem(
        forms::barButton(self, localized("NEXT_BUTTON_TEXT"), &AccountNumberViewController::nextBtnAction));
    bankNameObject_ = std::make_shared<BankNameBO>();
    showTitleoftheNavigationBarTitle(localized("Account_Number_Title"), true, true);
    disableNextButton();
    backGroudColorForCreateProfile();

    auto root = view();
    const double width = root->frame().size.width;
    txtAccountNumber_ = std::make_shared<UITextFieldDiabledCP>();
    txtAccountNumber_->setKeyboardType(ui::KeyboardType::NumberPad);
    txtAccountNumber_->setTextContentType(ui::TextContentType::AccountNumber);
    txtAccountNumber_->setClearButtonMode(ui::TextFieldViewMode::Never);
    txtAccountNumber_->setAutocorrectionType(1);
    txtAccountNumber_->setPlaceholder(localized("7777.66.55555"));
    // The screen owns the field, so the field gets only a weak link back; a strong one would form
    // a cycle and neither would be freed.
    txtAccountNumber_->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
    // Both rows are built once and kept with the screen. They and lblBankName_ must exist before
    // reloadData, because cellForRowAtIndexPath hands them out without a check.
    backGroundTableCell_ =
        forms::makeFormRow("AccountNumberCell", localized("Account_Number_Title"), txtAccountNumber_, width);
    lblBankName_ = std::make_shared<ui::Label>();
    lblBankName_->setTextColor(ui::Color::rgb(199, 199, 204));
    bankRow_ = forms::makeFormRow("BankNameCell", localized("ASSOCIATED_BANK_NAME_TEXT"), lblBankName_, width);

    tableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    root->addSubview(tableView_);
    errorLabel_ = forms::makeMessageLine(root, ui::Color::rgb(254, 221, 229), keyboard_.height());
    tableView_->reloadData();
    txtAccountNumber_->becomeFirstResponder();
}

void AccountNumberViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The flag does not outlast one appearance or one editing session: it also goes back to false
    // in textFieldDidEndEditing and when three or fewer digits are left.
    isReceivedBankName_ = false;
}

void AccountNumberViewController::hideKeyBoard() {
    // txtTemp_ is null until a field has begun editing, hence the test. txtAccountNumber_ is taken
    // as present, so this must not be called before viewDidLoad.
    if (txtTemp_) txtTemp_->resignFirstResponder();
    txtAccountNumber_->resignFirstResponder();
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::TableViewCell> AccountNumberViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                     ui::IndexPath indexPath) {
    if (indexPath.row == 0) return backGroundTableCell_;
    // Reloading the second row rewrites the label from bankNameObject_, so a new name has to be in
    // that object before the row is reloaded. Whether the label is visible is left as it was.
    lblBankName_->setText(bankNameObject_ ? bankNameObject_->bankName().value_or("") : "");
    return bankRow_;
}

std::optional<double> AccountNumberViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return forms::kRowHeight;
}

std::optional<double> AccountNumberViewController::heightForHeaderInSection(ui::TableView&, int) {
    return forms::kHeaderHeight;
}

std::optional<double> AccountNumberViewController::heightForFooterInSection(ui::TableView&, int) { return 40; }

std::optional<std::string> AccountNumberViewController::titleForHeaderInSection(ui::TableView&, int) {
    return platform::TextCompare::uppercased(localized("YOUR_NORWEGIAN_BANK_ACCOUNT_TEXT"));
}

std::optional<std::string> AccountNumberViewController::titleForFooterInSection(ui::TableView&, int) {
    return localized("ACCOUNT_NUMBER_SCREEN_INFO");
}

// ---------------------------------------------------------------- typing

bool AccountNumberViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // Kept so that hideKeyBoard can take the focus from the field in use. shared_from_this needs
    // the field to be owned by a shared_ptr already, as viewDidLoad arranges.
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

// Applies the change to strAccountNumber_ itself and returns false on every path: textFieldText
// has already written the result, and the field's own edit would apply the change a second time.
// An empty text means a deletion.
bool AccountNumberViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                               const std::string& text) {
    const bool insertion = !text.empty();
    // With eleven digits held, further input is refused before anything changes, so Next and the
    // shown bank name stay as they are. Deletion still goes through.
    if (insertion && registration::withoutDots(strAccountNumber_).size() >= kAccountDigits) return false;
    // Only digits are ever held (the number pad offers nothing else).
    if (insertion && !registration::isDigits(text)) return false;
    // A change makes the earlier verdict stale, so Next goes off and the error mark is removed.
    // textFieldText turns Next on again if the new number passes.
    disableNextButton();
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    ErrorCell::removeErrorView(backGroundTableCell_);
    if (!insertion) {
        // Lengths here include the dots. "1234.56.7" has 9 characters and loses two, leaving
        // "1234.56"; "1234.5" has 6 and becomes "1234". At other lengths one digit goes, and an
        // empty string is left alone.
        const size_t length = strAccountNumber_.size();
        // A digit that opens a group goes with the separator before it.
        if (length == 6 || length == 9)
            strAccountNumber_.resize(length - 2);
        else if (length > 0)
            strAccountNumber_.pop_back();
    } else {
        // The dot is added only when the next digit arrives, so typing leaves no dot at the end:
        // "1234" plus 5 gives "1234.5", and "1234.56" plus 7 gives "1234.56.7".
        if (strAccountNumber_.size() == 4 || strAccountNumber_.size() == 7) strAccountNumber_ += '.';
        strAccountNumber_ += text;
    }
    textFieldText(strAccountNumber_, insertion);
    return false;
}

// Brings the field, the bare digits and both labels into line with the new text. The number is
// judged only on an insertion that reaches eleven digits; after a deletion, or with fewer digits,
// Next ends up off.
void AccountNumberViewController::textFieldText(const std::string& shown, bool insertion) {
    txtAccountNumber_->setText(shown);
    strActualAccountNumber_ = registration::withoutDots(shown);
    errorLabel_->setHidden(true);
    // The name belonged to the previous number, so it stays hidden until a look-up has answered
    // for the new one.
    lblBankName_->setHidden(true);
    if (strActualAccountNumber_.size() <= 3) {
        isReceivedBankName_ = false;
        // An emptied number also wipes the stored name before the row is reloaded, because the
        // reload would otherwise write the old bank's name back into the label.
        if (strActualAccountNumber_.empty()) {
            resetBankNameField();
            tableView_->reloadRowsAtIndexPaths({{0, 1}});
        }
    }
    // The number is judged once it is whole, wherever the cursor stood: the
    // digit is always added at the end.
    if (insertion && strActualAccountNumber_.size() == kAccountDigits) {
        // This check is local and comes first, so a mistyped number costs no request. Next is
        // turned on while the look-up is still running; bankNameNotAnswered or bankNameRefused can
        // turn it off later.
        if (ValidationClass::isValidAccountNumber(strActualAccountNumber_)) {
            callGetBankNameService();
            enableNextButton();
        } else {
            forms::showMessage(*errorLabel_, localized("ACCOUNT_NOT_VALID"));
            ErrorCell::errorCellView(backGroundTableCell_);
        }
        return;
    }
    disableNextButton();
}

bool AccountNumberViewController::textFieldShouldClear(ui::TextField& field) {
    // The held strings are emptied along with the field. If the dotted string survived, the next
    // keystroke would be appended to the old digits and bring them back.
    field.setText("");
    strAccountNumber_.clear();
    strActualAccountNumber_.clear();
    ErrorCell::removeErrorView(backGroundTableCell_);
    errorLabel_->setHidden(true);
    return true;
}

// ---------------------------------------------------------------- bank name

void AccountNumberViewController::resetBankNameField() {
    bankNameObject_ = std::make_shared<BankNameBO>();
    bankNameObject_->setBankName(std::string());
    bankNameObject_->setIsAccountExist(false);
}

void AccountNumberViewController::callGetBankNameService() {
    if (!Utils::isReachableOnNetWork()) {
        showInternetConnectionError();
        return;
    }
    lblBankName_->setHidden(true);
    // A copy, since strActualAccountNumber_ may go on changing while the request is under way. It
    // travels with the callback as the number bankNameAnswered compares against.
    const std::string askedFor = strActualAccountNumber_;
    auto service = std::make_shared<ProfileServiceAccess>();
    // If the screen is gone when the answer comes, lock() yields null and the answer is dropped.
    std::weak_ptr<AccountNumberViewController> weak = sharedAs<AccountNumberViewController>();
    service->getBankNameForAccountNumberWithTokenId(Utils::getTokenID(), Utils::encryptData(askedFor), false,
                                                    [weak, askedFor](const CallOutcome& answer) {
                                                        if (auto self = weak.lock())
                                                            self->bankNameAnswered(answer, askedFor);
                                                    });
}

// The number is compared before a failure is looked at, so a failed look-up for an old number
// neither alerts the customer nor turns Next off for the new one. Deleting the last digit and
// typing it again starts a second request for the same number; both answers then match and both
// are applied.
void AccountNumberViewController::bankNameAnswered(const CallOutcome& answer, const std::string& askedFor) {
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return;
    // The customer changed the number meanwhile: the answer is about another one.
    if (askedFor != strActualAccountNumber_) return;
    if (!answer.isReplied()) {
        bankNameNotAnswered();
        return;
    }
    GetBankNameForAccountNumberParser parser;
    auto found = parser.parseJSONResponse(answer.body());
    // showBankName follows this pointer without a test, so a reply that parses to nothing is
    // replaced by an empty object.
    bankNameObject_ = found ? found : std::make_shared<BankNameBO>();
    if (parser.statusCode() != ReplyCode::success) {
        bankNameRefused(parser.statusCode());
        return;
    }
    // Next may be off although the number is the same, for instance after an earlier look-up for
    // it was refused, so success turns it on again.
    enableNextButton();
    isReceivedBankName_ = true;
    showBankName();
}

void AccountNumberViewController::bankNameNotAnswered() {
    showServerErrorMessage();
    disableNextButton();
    resetBankNameField();
}

void AccountNumberViewController::bankNameRefused(int32_t code) {
    disableNextButton();
    Utils::showErrorMessage(code);
}

void AccountNumberViewController::setBankNameFromService() {
    const std::string shown = txtAccountNumber_->text();
    if (isReceivedBankName_ || shown.size() != 4) return;
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<AccountNumberViewController> weak = sharedAs<AccountNumberViewController>();
    service->getBankNameForTokenId(Utils::getTokenID(), shown, [weak](const CallOutcome& answer) {
        if (auto self = weak.lock()) self->bankNameFromServiceAnswered(answer);
    });
}

void AccountNumberViewController::bankNameFromServiceAnswered(const CallOutcome& answer) {
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return;
    if (!answer.isReplied()) {
        bankNameNotAnswered();
        return;
    }
    GetBankNameParser parser;
    parser.parseJSONResponse(answer.body());
    const int32_t code = platform::Value::intValueOfText(parser.statusCode().value_or(""));
    if (code != ReplyCode::success) {
        bankNameRefused(code);
        return;
    }
    lblBankName_->setText(parser.bankName().value_or(""));
    isReceivedBankName_ = true;
}

// Shows the label again after callGetBankNameService hid it. bankNameObject_ must already hold the
// new name, because the row reload writes the label from it once more.
void AccountNumberViewController::showBankName() {
    lblBankName_->setText(bankNameObject_->bankName().value_or(""));
    lblBankName_->setHidden(false);
    tableView_->reloadRowsAtIndexPaths({{0, 1}});
}

// ---------------------------------------------------------------- registering the account

void AccountNumberViewController::nextBtnAction() {
    if (!Utils::isReachableOnNetWork()) {
        showInternetConnectionError();
        return;
    }
    // The dots are only for display: "1234.56.78901" is enciphered as 12345678901. If enciphering
    // yields nothing, the customer gets the server-error message and no request goes out.
    const Text account = Utils::encryptData(registration::withoutDots(txtAccountNumber_->text()));
    if (!account) {
        showServerErrorMessage();
        return;
    }
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<AccountNumberViewController> weak = sharedAs<AccountNumberViewController>();
    service->addBankDetailsForTokenID(Utils::getTokenID(), account, [weak](const CallOutcome& answer) {
        if (auto self = weak.lock()) self->accountAnswered(answer);
    });
}

void AccountNumberViewController::accountAnswered(const CallOutcome& answer) {
    if (forms::answerEndedAtTransport(answer, *this)) return;
    UpdateBankDetailParser parser;
    if (!forms::succeeded(parser.parseJSONResponse(answer.body()))) return;
    hideKeyBoard();
    // Tracked once the service has accepted the account, even if the transaction id then proves to
    // be empty.
    trackWebTrendEventsWithEventDescription("Reg_account number", "Reg_account number_next", 11);
    const std::string transactionId = parser.strPspTransactionId().value_or("");
    // A successful status does not guarantee an id. Without one the customer gets an alert and
    // stays here, since the card page would have no transaction to work on.
    if (transactionId.empty()) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("Psp Connection error."),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    auto page = Utils::getViewControllerObjectFromStoryBoard(kCardDetailsViewController);
    // The values are set before the push, so the page has them when it appears. A page that is not
    // a CardProcessorScreen would be pushed without them.
    if (auto* processor = dynamic_cast<CardProcessorScreen*>(page.get())) {
        processor->setCardDetailScreenName(kCardPageRegistration);
        processor->setStrPspTransactUrlForPayment(parser.strPspTransactUrlForPayment().value_or(""));
        processor->setStrPspTransactionId(transactionId);
    }
    if (auto nav = navigationController(); nav && page) nav->pushViewController(page, true);
}

void AccountNumberViewController::cancelButtonClicked() { returnToRootView(); }

}  // namespace kesto
