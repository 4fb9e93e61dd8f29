/*
 * Collects an identity number, two names and a mobile number in four rows, checks them during
 * typing and again on Next, then has the service validate them and opens the mobile-number
 * verification page. Typing goes through shouldChangeCharactersInRange, which runs before the
 * field changes; the held digit strings are therefore one digit ahead of the fields, and
 * checkEmptyFields allows for that. On Next, two rounds of checks come before the request token,
 * the service call and its answer. One busy indicator spans that chain, so each way out has to
 * switch it off.
 */
#include "onboarding/registration/CustomerIdentificationViewController.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/RequestTokenRule.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/forms/FormScreenSupport.h"
#include "onboarding/registration/RegistrationText.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/ValidateSSNANDMobileNumberParser.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "foundation/ValidationClass.h"

#include "platform/TextCompare.h"
#include "platform/Unicode.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// Indexed by Row in makeForm, like the placeholders below, so both lists must keep the order
// identity number, first name, last name, mobile number.
const char* const kTitleKeys[4] = {"IDENTITY_NUMBER_TEXT", "FIRST_NAME", "LAST_NAME_TEXT", "MOBILE_NUMBER"};
const char* const kPlaceholderKeys[4] = {"DIGIT_PLACEHOLDER", "FIRST_NAME_PLACEHOLDER", "LAST_NAME_PLACEHOLDER",
                                         " 99 88 77 66"};
constexpr int kAutocapitalizeWords = 1;
constexpr int kAutocorrectionOff = 1;

ui::Color countryCodeGrey() { return ui::Color::rgb(199, 199, 204); }

}  // namespace

CustomerIdentificationViewController::CustomerIdentificationViewController() {
    setStoryboardIdentifier(kCustomerIdentificationViewController);
}

CustomerIdentificationViewController::~CustomerIdentificationViewController() {
    // The table is null if viewDidLoad never ran. When there is one, it must stop asking a screen
    // that is going away for its rows.
    if (informationTableView_) {
        informationTableView_->setDataSource({});
        informationTableView_->setDelegate({});
    }
}

void CustomerIdentificationViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto self = sharedAs<CustomerIdentificationViewController>();
    navigationItem().setLeftBarButtonItem(forms::barButton(
        self, localized("CANCEL_BUTTON_TEXT"), &CustomerIdentificationViewController::identificationCancelButtonClicked));
    navigationItem().setRightBarButtonItem(forms::barButton(
        self, localized("NEXT_BUTTON_TEXT"), &CustomerIdentificationViewController::identificationNextBtnAction));
    showTitleoftheNavigationBarTitle(localized("CUSTOMER_IDENTIFICATION_TITLE"), true, true);
    disableNextButton();
    auto app = AppDelegate::shared();
    // While this flag is set, textFieldShouldEndEditing refuses to let a field go and
    // textFieldDidEndEditing does nothing. It is cleared on load, on focus and on each keystroke,
    // which brings the normal checks back.
    app->setIsFromBackGround(false);
    app->setCurrentView(view());
    // makeForm asks for the focus before errorLabel_ exists, so the begin-editing handlers must
    // not use the message line.
    makeForm();
    // On the 3.5-inch phone the line stands over the form's third row: it
    // takes the pale ground of the other registration forms' lines, so the
    // message reads over the row instead of through it.
    errorLabel_ = forms::makeMessageLine(
        view(), Utils::isIphone4or4s() ? std::optional(ui::Color::rgb(254, 221, 229)) : std::nullopt,
        keyboard_.height());
    backGroudColorForCreateProfile();
}

void CustomerIdentificationViewController::makeForm() {
    auto root = view();
    const double width = root->frame().size.width;
    informationTableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    informationTableView_->setDataSource(sharedAs<CustomerIdentificationViewController>());
    informationTableView_->setDelegate(sharedAs<CustomerIdentificationViewController>());
    informationTableView_->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    auto delegate = sharedAs<CustomerIdentificationViewController>();
    // The row number serves as tag, array index and table position at once. rowOf and
    // cellForRowAtIndexPath rely on fields_ and rows_ being filled in this order.
    for (int row = identityRow; row <= mobileRow; ++row) {
        auto field = std::make_shared<UITextFieldDiabledCP>();
        field->setTag(row);
        field->setPlaceholder(localized(kPlaceholderKeys[row]));
        field->setAutocorrectionType(kAutocorrectionOff);
        field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(delegate));
        const bool digits = row == identityRow || row == mobileRow;
        field->setKeyboardType(digits ? ui::KeyboardType::NumberPad : ui::KeyboardType::Default);
        if (row == identityRow) field->setTextContentType(ui::TextContentType::IdentityNumber);
        if (row == firstNameRow) field->setAutocapitalizationType(kAutocapitalizeWords);
        // Only the identity row is open at first. checkSSN unlocks the first name once the number
        // is valid, and changeName unlocks the last name and then the mobile number.
        field->setEnabled(row == identityRow);
        fields_[row] = field;
        rows_[row] = forms::makeFormRow("IdentificationCell", localized(kTitleKeys[row]), field, width);
    }
    // The label ends just left of the middle: on a form 320 points wide it starts at 320 / 2 - 62
    // = 98 and ends at 140, 20 points short of the middle. It is display only; neither the field
    // nor the held digits contain the country code.
    lblCountryCode_ = std::make_shared<ui::Label>(ui::Rect{{width / 2 - 62, 0}, {42, forms::kRowHeight}});
    lblCountryCode_->setText("(+47)");
    lblCountryCode_->setTextColor(countryCodeGrey());
    rows_[mobileRow]->addSubview(lblCountryCode_);
    root->addSubview(informationTableView_);
    informationTableView_->reloadData();
    fields_[identityRow]->becomeFirstResponder();
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::TableViewCell> CustomerIdentificationViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                              ui::IndexPath indexPath) {
    // An index outside 0 to 3 gets the nearest row instead of reading past the array.
    return rows_[std::clamp(indexPath.row, 0, 3)];
}

std::optional<double> CustomerIdentificationViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return forms::kRowHeight;
}

std::optional<double> CustomerIdentificationViewController::heightForHeaderInSection(ui::TableView&, int) {
    return forms::kHeaderHeight;
}

std::optional<std::string> CustomerIdentificationViewController::titleForHeaderInSection(ui::TableView&, int) {
    return platform::TextCompare::uppercased(localized("TELL_US_WHO_YOU_ARE"));
}

// ---------------------------------------------------------------- helpers

void CustomerIdentificationViewController::showMessage(const std::string& key) {
    // The line is placed anew each time, since the keyboard's height may have changed after it was
    // last shown.
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    forms::showMessage(*errorLabel_, localized(key));
}

void CustomerIdentificationViewController::markRow(Row row) { ErrorCell::errorCellView(rows_[row]); }

CustomerIdentificationViewController::Row CustomerIdentificationViewController::rowOf(
    const ui::TextField& field) const {
    // Compares addresses, not tags. A field that is none of the four is reported as the identity
    // row, so callers get a usable index in either case.
    for (int row = identityRow; row <= mobileRow; ++row)
        if (fields_[row].get() == &field) return static_cast<Row>(row);
    return identityRow;
}

void CustomerIdentificationViewController::hideKeyBoard() {
    if (txtTemp_) txtTemp_->resignFirstResponder();
    // Forgotten after the focus is given up, so a second call does nothing until a field is edited
    // again.
    txtTemp_.reset();
}

// ---------------------------------------------------------------- typing

bool CustomerIdentificationViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    const Row row = rowOf(field);
    field.setKeyboardType(row == identityRow || row == mobileRow ? ui::KeyboardType::NumberPad
                                                                 : ui::KeyboardType::Default);
    return true;
}

void CustomerIdentificationViewController::textFieldDidBeginEditing(ui::TextField& field) {
    auto app = AppDelegate::shared();
    app->setIsFromBackGround(false);
    const Row row = rowOf(field);
    // On the 3.5-inch phone the keyboard leaves room for about three rows:
    // the last name, and any row the keyboard would cover, is brought to the
    // top of the form so that it and the row after it stay in sight.
    if (Utils::isIphone4or4s() && (row == lastNameRow || keyboardWouldCover(row))) {
        informationTableView_->setContentOffset({0, informationTableView_->rectForRowAtIndexPath({0, row}).minY()});
    } else if (row == firstNameRow) {
        informationTableView_->setContentOffset({0, 0});
    }
    // Black while the number is being edited. textFieldDidEndEditing turns it grey again when the
    // field is left empty, so the code matches a placeholder or a typed number.
    if (row == mobileRow) lblCountryCode_->setTextColor(ui::Color::black());
    app->setCurrentTextField(field.shared_from_this());
}

// Tells whether the row's lower edge, in window coordinates, lies below the top of the keyboard.
// With a 480-point screen and a 216-point keyboard the limit is 264: an edge at 270 is covered,
// one at exactly 264 is not.
bool CustomerIdentificationViewController::keyboardWouldCover(Row row) const {
    // Before the keyboard has told where it stands, the phone's own height of it.
    const double keyboard =
        keyboard_.height() > 0 ? keyboard_.height() : static_cast<double>(AppDelegate::shared()->HeightOfkeyBoard());
    const auto& cell = rows_[row];
    const double rowBottom = cell->convertToWindow({0, cell->bounds().maxY()}).y;
    return rowBottom > ui::Screen::mainBounds().height() - keyboard;
}

// Runs before the field takes the change, so field.text() is still the old text here and in the
// helpers. Names are settled by changeName; a digit change first updates the held string and then
// has to pass the length limit in acceptDigitChange. The return value decides whether the field
// carries out the edit.
bool CustomerIdentificationViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                        const std::string& text) {
    AppDelegate::shared()->setIsFromBackGround(false);
    // A new keystroke withdraws the last complaint first; the checks further down may show one
    // again.
    errorLabel_->setHidden(true);
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    const Row row = rowOf(field);
    ErrorCell::removeErrorView(rows_[row]);

    if (row == mobileRow && range.length == 0 && range.location >= 7) {
        isMobileNumberFieldActive_ = true;
        if (ValidationClass::validateMobileNumber(field.text())) {
            if (checkEmptyFields()) enableNextButton();
        } else {
            showMessage("ERROR_MOBILE_NUMBER_VALID");
            markRow(mobileRow);
        }
    }
    if (row == firstNameRow || row == lastNameRow) return changeName(field, range, text);
    // Checked before the held digits change, so that nothing but a digit is
    // ever held (the number pad offers nothing else, but a hardware keyboard does).
    if (!registration::isDigits(text)) return false;
    const bool held = row == identityRow ? changeIdentityNumber(field, range, text)
                                         : changeMobileNumber(field, range, text);
    // A digit refused by its position has not been added to the held string, so refusing it in the
    // field as well keeps the two alike.
    if (!held) return false;
    return acceptDigitChange(field, range, text);
}

bool CustomerIdentificationViewController::changeName(ui::TextField& field, ui::TextRange, const std::string& text) {
    const Row row = rowOf(field);
    // A name may not begin with a typed space. A space further on is left to validateName.
    if (text == " " && field.text().empty()) return false;
    if (text.empty()) {
        // The only character left is about to go, which empties the name, so Next cannot stay on.
        if (platform::Unicode::utf16Length(field.text()) == 1) disableNextButton();
        return true;
    }
    if (checkEmptyFields()) enableNextButton();
    // One typed character is enough to open the next row: the first name opens the last name, and
    // the last name opens the mobile number. Deleting it later does not lock the row again.
    fields_[row == firstNameRow ? lastNameRow : mobileRow]->setEnabled(true);
    // Counted in UTF-16 units, so "ø" is one and a character outside the basic plane is two. The
    // text is the one before this keystroke: once it has kMaxNameLength units, more typing is
    // refused. Deletions have returned earlier and remain possible.
    if (platform::Unicode::utf16Length(field.text()) >= kMaxNameLength) {
        showMessage(row == firstNameRow ? "ERROR_FIRST_NAME_LENGTH_EXCEEDED" : "ERROR_LAST_NAME_LENGTH_EXCEEDED");
        return false;
    }
    // Judges only the newly entered text, not the whole name.
    return ValidationClass::validateName(text);
}

// Keeps mutableStringSSN_ in step with the field and vets the first digits of day and month as
// they come. Which rule applies depends on how many digits are held, not on where the cursor
// stands.
bool CustomerIdentificationViewController::changeIdentityNumber(ui::TextField& field, ui::TextRange range,
                                                               const std::string& text) {
    disableNextButton();
    // The limit acceptDigitChange uses, measured before the new digit: ten shown digits may grow
    // to eleven, eleven may not grow further.
    maxRange_ = 10;
    const bool insertion = !text.empty();
    const size_t shown = field.text().size();
    if (!insertion) {
        registration::eraseAt(mutableStringSSN_, range.location);
    } else if (mutableStringSSN_.empty()) {
        // The first digit of the day of birth.
        if (text != "0" && text != "1" && text != "2" && text != "3") return false;
        mutableStringSSN_ = text;
    } else if (mutableStringSSN_.size() == 2) {
        // The first digit of the month.
        if (text != "0" && text != "1") return false;
        // With "31" held, a "1" gives "311". A "2" has been turned away above, since no month
        // begins with 2.
        registration::insertAt(mutableStringSSN_, range.location, text);
    } else if (mutableStringSSN_.size() <= 10) {
        registration::insertAt(mutableStringSSN_, range.location, text);
        // The held string reaches eleven while the field still shows ten, so the check runs on the
        // very keystroke that completes the number. When eleven are already held, no branch
        // applies and the string stays as it is.
        if (mutableStringSSN_.size() == 11) checkSSN(mutableStringSSN_, rows_[identityRow]);
    }
    // shown is the length before this keystroke. At 11 the number was already full: the extra
    // digit moves the focus on to the first name, and acceptDigitChange then refuses it because 11
    // is more than 10.
    if (insertion && shown == 11 && fields_[firstNameRow]->isEnabled()) fields_[firstNameRow]->becomeFirstResponder();
    // At 10 this keystroke brings the eleventh digit. The flag tells checkEmptyFields to expect
    // ten shown digits, so that Next can come on at once when the identity number is filled in
    // last.
    if (insertion && shown == 10) {
        isSSNFieldActive_ = true;
        if (checkEmptyFields()) enableNextButton();
    }
    return true;
}

bool CustomerIdentificationViewController::changeMobileNumber(ui::TextField&, ui::TextRange range,
                                                             const std::string& text) {
    disableNextButton();
    // Seven shown digits may become eight, but eight may not become nine.
    maxRange_ = 7;
    const bool insertion = !text.empty();
    if (!insertion)
        registration::eraseAt(mutableStringMobile_, range.location);
    else if (mutableStringMobile_.size() <= 7)
        registration::insertAt(mutableStringMobile_, range.location, text);
    // True on the eighth digit and also on a ninth, which is not inserted. On the eighth the field
    // shows 7 digits and complete(11, 7) applies. On the ninth it shows 8, so checkEmptyFields
    // falls through to complete(11, 8) and Next comes back although it was switched off above.
    if (mutableStringMobile_.size() == 8) {
        if (ValidationClass::validateMobileNumber(mutableStringMobile_)) {
            if (insertion) {
                isMobileNumberFieldActive_ = true;
                if (checkEmptyFields()) enableNextButton();
            }
        } else {
            showMessage("ERROR_MOBILE_NUMBER_VALID");
            markRow(mobileRow);
        }
    }
    return true;
}

// The last gate for the two digit rows. It measures the old text against maxRange_, which
// changeIdentityNumber or changeMobileNumber must have set for this row in the same keystroke.
// Deletion passes at any length.
bool CustomerIdentificationViewController::acceptDigitChange(ui::TextField& field, ui::TextRange,
                                                            const std::string& text) {
    const std::string shown = registration::trimmed(field.text());
    field.setText(shown);
    return shown.size() <= maxRange_ || text.empty();
}

// ---------------------------------------------------------------- checks

bool CustomerIdentificationViewController::checkSSN(const std::string& ssn,
                                                    const std::shared_ptr<ui::TableViewCell>& row) {
    // Does more than answer. A valid number unlocks the first name and clears the message; an
    // invalid one shows the message, marks the row and turns Next off. checkEmptyFields calls this
    // too, so asking whether the form is complete can change what is on the screen.
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    if (ValidationClass::isValidSSN(ssn)) {
        fields_[firstNameRow]->setEnabled(true);
        errorLabel_->setText("");
        errorLabel_->setHidden(true);
        return true;
    }
    showMessage("ERROR_NATIONAL_IDENTITY_SSN_NUMBER");
    ErrorCell::errorCellView(row);
    disableNextButton();
    return false;
}

// Decides whether Next may be on. Lengths come from the fields, which lag one digit behind during
// typing, while validity is judged on the held strings, which are already up to date. A complete
// form can thus show 10 and 8 digits while the eleventh identity digit is coming, 11 and 7 while
// the eighth mobile digit is coming, and 11 and 8 otherwise.
bool CustomerIdentificationViewController::checkEmptyFields() {
    // The order of the tests matters: checkSSN, which can show a message, is reached only when the
    // identity and mobile lengths fit and both names are filled, so a half-filled form raises no
    // complaint from here.
    auto complete = [this](size_t identityShown, size_t mobileShown) {
        return fields_[identityRow]->text().size() == identityShown && !fields_[firstNameRow]->text().empty() &&
               !fields_[lastNameRow]->text().empty() && fields_[mobileRow]->text().size() == mobileShown &&
               checkSSN(mutableStringSSN_, nullptr) && ValidationClass::validateMobileNumber(mutableStringMobile_);
    };
    // Each flag is good for one call. It is cleared before the test, so a later call cannot take a
    // short number for a full one. If the test fails, the ordinary lengths are still tried below.
    if (isSSNFieldActive_) {
        isSSNFieldActive_ = false;
        if (complete(10, 8)) return true;
    }
    if (isMobileNumberFieldActive_) {
        isMobileNumberFieldActive_ = false;
        if (complete(11, 7)) return true;
    }
    return complete(11, 8);
}

bool CustomerIdentificationViewController::textFieldShouldEndEditing(ui::TextField& field) {
    // The field keeps the focus while the flag is set, and no check runs.
    if (AppDelegate::shared()->isFromBackGround()) return false;
    if (!mutableStringSSN_.empty() && isField(field, identityRow)) {
        const bool valid = checkSSN(mutableStringSSN_, rows_[identityRow]);
        // Typing vets the first digit, but a deletion can still bring a larger one to the front:
        // take the 0 from "0412" and "412" is left, which begins with 4.
        const bool dayOrMonthWrong =
            mutableStringSSN_[0] > '3' || (mutableStringSSN_.size() >= 3 && mutableStringSSN_[2] > '3');
        // A wrong number does not trap the customer in the field: the row is marked, and the
        // function still returns true.
        if (!valid || dayOrMonthWrong) {
            markRow(identityRow);
            if (!checkEmptyFields()) disableNextButton();
        }
    }
    return true;
}

void CustomerIdentificationViewController::textFieldDidEndEditing(ui::TextField& field) {
    if (AppDelegate::shared()->isFromBackGround()) return;
    // Hidden first, then shown again only if the field just left is empty, too short or, for a
    // name, caught by checkOnlyNumbers.
    errorLabel_->setHidden(true);
    const Row row = rowOf(field);
    const std::string& text = field.text();
    switch (row) {
        case firstNameRow:
        case lastNameRow:
            if (text.empty()) {
                showMessage(row == firstNameRow ? "ERROR_FIRST_NAME" : "ERROR_LAST_NAME");
            } else if (Utils::checkOnlyNumbers(text)) {
                markRow(row);
                showMessage("Please enter valid name");
            }
            break;
        case identityRow:
        case mobileRow: {
            // Nine identity digits get the eleven-digit message and six mobile digits the
            // eight-digit one. A number of full length is not judged again here.
            const size_t full = row == identityRow ? 11 : 8;
            if (text.empty()) {
                lblCountryCode_->setTextColor(countryCodeGrey());
                markRow(row);
                showMessage(row == identityRow ? "ERROR_EMPTY_NATIONAL_IDENTITY_NUMBER" : "ERROR_EMPTY_MOBILE_NUMBER");
            } else if (text.size() < full) {
                markRow(row);
                showMessage(row == identityRow ? "ERROR_NATIONAL_IDENTITY_11_DIGIT" : "ERROR_MOBILE_NUMBER_8_DIGIT");
            }
            break;
        }
    }
}

// The first of the two rounds on Next. It goes down the form in row order and stops at the first
// failure, so the customer sees one message at a time.
bool CustomerIdentificationViewController::validateFields() {
    errorLabel_->setHidden(false);
    const std::string& ssn = fields_[identityRow]->text();
    const std::string& first = fields_[firstNameRow]->text();
    const std::string& last = fields_[lastNameRow]->text();
    const std::string& mobile = fields_[mobileRow]->text();
    auto fail = [this](const std::string& key, std::optional<Row> row = std::nullopt) {
        showMessage(key);
        if (row) markRow(*row);
        return false;
    };
    if (ssn.empty()) return fail("ERROR_EMPTY_NATIONAL_IDENTITY_NUMBER");
    if (ssn.size() < 11) return fail("ERROR_NATIONAL_IDENTITY_11_DIGIT");
    if (!ValidationClass::isValidSSN(ssn)) return fail("ERROR_NATIONAL_IDENTITY_SSN_NUMBER");
    if (first.empty()) return fail("ERROR_FIRST_NAME");
    if (Utils::checkOnlyNumbers(first)) return fail("ERROR_INVALID_FIRST_NAME", firstNameRow);
    if (last.empty()) return fail("ERROR_LAST_NAME");
    if (Utils::checkOnlyNumbers(last)) return fail("ERROR_INVALID_LAST_NAME", lastNameRow);
    if (mobile.empty()) return fail("ERROR_EMPTY_MOBILE_NUMBER");
    // A shorter number, say seven digits, passes this line. It is stopped by the length entry in
    // identificationNextBtnAction, which has a message of its own.
    if (mobile.size() >= 8 && !ValidationClass::validateMobileNumber(mobile)) return fail("ERROR_MOBILE_NUMBER_VALID");
    errorLabel_->setHidden(true);
    return true;
}

// ---------------------------------------------------------------- Next

void CustomerIdentificationViewController::identificationCancelButtonClicked() { cancelButtonClickToRoot(); }

void CustomerIdentificationViewController::identificationNextBtnAction() {
    if (!validateFields()) return;
    // Trimmed names are written back to the fields, so the second round and the request both use
    // what is then shown. A name that trimming leaves empty is caught by the table below.
    for (Row row : {firstNameRow, lastNameRow}) fields_[row]->setText(registration::trimmed(fields_[row]->text()));
    const std::string& ssn = fields_[identityRow]->text();
    const std::string& mobile = fields_[mobileRow]->text();
    struct Check {
        bool failed;
        Row row;
        const char* key;
    };
    // The first failed entry is the one reported, so within a row the entries go from empty to too
    // short to invalid. An empty mobile number is already caught by "ERROR_MOBILE_NUMBER" and not
    // by the length entry after it. All conditions are worked out when the array is built, so each
    // has to cope with empty text.
    const Check checks[] = {
        {ssn.empty(), identityRow, "ERROR_NATIONAL_IDENTITY"},
        {ssn.size() < 11, identityRow, "ERROR_NATIONAL_IDENTITY_11_DIGIT"},
        {!ValidationClass::isValidSSN(ssn), identityRow, "ERROR_NATIONAL_IDENTITY_SSN_NUMBER"},
        {fields_[firstNameRow]->text().empty() || Utils::checkOnlyNumbers(fields_[firstNameRow]->text()), firstNameRow,
         "ERROR_FIRST_NAME"},
        {fields_[lastNameRow]->text().empty() || Utils::checkOnlyNumbers(fields_[lastNameRow]->text()), lastNameRow,
         "ERROR_LAST_NAME"},
        {mobile.empty(), mobileRow, "ERROR_MOBILE_NUMBER"},
        {mobile.size() < 8, mobileRow, "ERROR_MOBILE_NUMBER_8_DIGIT"},
        {!ValidationClass::validateMobileNumber(mobile), mobileRow, "ERROR_MOBILE_NUMBER_VALID"},
    };
    for (const auto& check : checks) {
        if (!check.failed) continue;
        ChangeBorderToredColorOftextFiled(fields_[check.row], check.key);
        return;
    }
    // From here on every way out must turn the indicator off again: a failed token, a screen that
    // is gone, no network, a value that could not be enciphered, or the answer itself.
    Utils::showActivityIndicator(true, localized("Loading..."));
    std::weak_ptr<CustomerIdentificationViewController> weak = sharedAs<CustomerIdentificationViewController>();
    // The service call is made only from the success callback, because validateSSNAndGenerateOTP
    // sends the token it gets from getTokenID.
    withRequestToken(
        false,
        [weak] {
            if (auto self = weak.lock()) self->validateSSNAndGenerateOTP();
            else Utils::showActivityIndicator(false, "");
        },
        [] { Utils::showActivityIndicator(false, ""); });
}

void CustomerIdentificationViewController::validateSSNAndGenerateOTP() {
    if (!Utils::isReachableOnNetWork()) {
        Utils::showActivityIndicator(false, "");
        showInternetConnectionError();
        return;
    }
    const Text ssn = Utils::encryptData(fields_[identityRow]->text());
    const Text mobile = Utils::encryptData(fields_[mobileRow]->text());
    // Both values are needed. If either could not be enciphered, nothing is sent and the customer
    // gets the server-error message.
    if (!ssn || !mobile) {
        Utils::showActivityIndicator(false, "");
        showServerErrorMessage();
        return;
    }
    auto service = std::make_shared<ProfileServiceAccess>();
    // This screen already shows an indicator and takes it down in the callback, so the service is
    // told not to use its own.
    service->setIsActivityIndicatorRequired(false);
    std::weak_ptr<CustomerIdentificationViewController> weak = sharedAs<CustomerIdentificationViewController>();
    // Names are written by the JSON writer like every value, so a quote or
    // backslash in a name the service sent back cannot break the body.
    service->validateSSNAndMobileNumForTokenID(Utils::getTokenID(), ssn, mobile, fields_[firstNameRow]->text(),
                                               fields_[lastNameRow]->text(), [weak](const CallOutcome& answer) {
                                                   // Done before the lock, so the indicator goes away
                                                   // even if the screen no longer exists.
                                                   Utils::showActivityIndicator(false, "");
                                                   if (auto self = weak.lock())
                                                       self->handleValidateSSNAndGenerateOTPWithResponse(answer);
                                               });
}

void CustomerIdentificationViewController::handleValidateSSNAndGenerateOTPWithResponse(const CallOutcome& answer) {
    Utils::showActivityIndicator(false, "");
    if (forms::answerEndedAtTransport(answer, *this)) return;
    ValidateSSNANDMobileNumberParser parser;
    parser.parseJSONResponse(answer.body());
    // Names in the reply replace the typed ones even when the status below is not success. An
    // absent or empty name leaves the customer's own in place.
    if (parser.firstName() && !parser.firstName()->empty()) fields_[firstNameRow]->setText(*parser.firstName());
    if (parser.lastName() && !parser.lastName()->empty()) fields_[lastNameRow]->setText(*parser.lastName());
    const int32_t code = parser.statusCode();
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    // Stored only after success, and before the verification page is created.
    Utils::setMobileNumber(fields_[mobileRow]->text());
    hideKeyBoard();
    trackWebTrendEventsWithEventDescription("Reg_identity", "Reg_identity_next", 11);
    auto next = Utils::getViewControllerObjectFromStoryBoard(kVeriFyMobileNumberViewController);
    // The page gets its settings before it is pushed. If no page was made, the cast gives null,
    // this block is skipped, and the test below prevents the push.
    if (auto* sms = dynamic_cast<VerifyMobileNumberScreen*>(next.get())) {
        sms->setIsProfileReactive(false);
        sms->setOtpValidationScreen(1);
    }
    if (auto nav = navigationController(); nav && next) nav->pushViewController(next, true);
}

}  // namespace kesto
