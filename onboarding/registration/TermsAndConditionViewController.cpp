/*
 * Takes the new customer's e-mail address twice and her acceptance of the terms, then activates
 * her profile and logs her on. Ticking the box runs validateEmailIDs and opens the create button;
 * an edit in either field closes it again. createProfileAction sends the activation,
 * activationAnswered sets isActivated_ and asks for a request token, loginUser sends the log-on,
 * and logOnAnswered adopts the session and pushes the tab bar. Once isActivated_ is set, a further
 * attempt starts at the log-on. The service answers hold the screen weakly, so one that comes
 * after the screen is gone is dropped.
 */
#include "onboarding/registration/TermsAndConditionViewController.h"

#include <functional>

#include "model/Look.h"
#include "platform/ui/Image.h"

#include "onboarding/LogOnAdoption.h"
#include "onboarding/OnboardingScreens.h"
#include "onboarding/RequestTokenRule.h"
#include "onboarding/forms/FormScreenSupport.h"

#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/MerchantServices.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/UpdateEmailAddressParser.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "foundation/ValidationClass.h"

#include "platform/Resources.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

constexpr int kTabBarGreetsNewCustomer = 0;
constexpr int kAutocapitalizationNone = 0;

ui::Color teal() { return look::kBrand; }

// The screen's own view: a touch that reaches it, on no field or control
// (those take their touches themselves), is told to the screen.
class TouchesOutsideView : public ui::View {
public:
    TouchesOutsideView(ui::Rect frame, std::function<void()> began) : View(frame), began_(std::move(began)) {}
    void touchesBegan(const ui::Touch&) override {
        // An empty function is allowed: the touch then has no effect.
        if (began_) began_();
    }

private:
    std::function<void()> began_;
};
ui::Color paleRowPink() { return ui::Color::rgb(254, 221, 229); }

// Asked afresh when a log-on answer fails: while a merchant app's payment waits, logOnAnswered
// passes the error to the inter-app coordinator instead of showing it here.
bool inAppPaymentWaits() {
    return ShellServices::shared().waitingPayment->fromMerchantApp() != nullptr;
}

// Changes the ASCII letters only: 'Q' (81) becomes 81 - 65 + 97 = 113, 'q'. Digits, signs and the
// bytes of other letters pass through unchanged, and the result does not depend on the phone's
// language.
std::string lowerCased(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

TermsAndConditionViewController::TermsAndConditionViewController() {
    setStoryboardIdentifier(kTermsAndConditionViewController);
}

TermsAndConditionViewController::~TermsAndConditionViewController() {
    // The table is made in viewDidLoad, so there is none when the screen goes away without having
    // been loaded.
    if (tableView_) {
        tableView_->setDataSource({});
        tableView_->setDelegate({});
    }
}

void TermsAndConditionViewController::loadView() {
    // The screen holds the view and the view holds this closure; a shared pointer here would make
    // a cycle that keeps both alive.
    std::weak_ptr<TermsAndConditionViewController> weak = sharedAs<TermsAndConditionViewController>();
    auto root = std::make_shared<TouchesOutsideView>(loadFrame(), [weak] {
        if (auto self = weak.lock()) self->touchesBegan();
    });
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
}

void TermsAndConditionViewController::touchesBegan() {
    if (Utils::isIphone4or4s() && !checkboxButton_->isSelected()) {
        // These are the frames kept at the end of viewDidLoad, so the form returns to its first
        // place however often moveUpForKeyboard has run.
        view()->setFrame(initialView_);
        tableView_->setFrame(initialTable_);
        bottomView_->setFrame(initialBottomView_);
        return;
    }
    hideKeyBoard();
}

// Runs each time a field begins editing. It does nothing on taller phones, or once the box is
// ticked.
void TermsAndConditionViewController::moveUpForKeyboard() {
    if (!Utils::isIphone4or4s() || checkboxButton_->isSelected()) return;
    // The 3.5-inch phone's keyboard leaves 180 points under the bar: the form
    // and the bottom area move up by the form's empty header, so that the
    // address rows, the terms link and the box stand above the keyboard.
    const auto raised = [](ui::Rect frame) {
        frame.origin.y -= forms::kHeaderHeight;
        return frame;
    };
    // Counted from the kept frames, not from where the views stand now: going from one field to
    // the other calls this again, and the form would otherwise climb a further step each time. The
    // bottom area goes from kHeaderHeight + 2 * kRowHeight + 10 to 2 * kRowHeight + 10.
    tableView_->setFrame(raised(initialTable_));
    bottomView_->setFrame(raised(initialBottomView_));
}

void TermsAndConditionViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto self = sharedAs<TermsAndConditionViewController>();
    // The notification runs the same action as the create button. The observer is kept in a member
    // so that logOnAnswered can drop it once the log-on has succeeded.
    bankIdObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kBankIDNotification, platform::whileAlive(self, &TermsAndConditionViewController::createProfileAction));
    navigationItem().setLeftBarButtonItem(
        forms::barButton(self, localized("CANCEL_BUTTON_TEXT"), &TermsAndConditionViewController::cancelButtonClicked));
    showTitleoftheNavigationBarTitle(localized("TERMS_OF_SERVICE_SCREEN_TITLE"), true, false);
    navigationItem().setRightBarButtonItem(nullptr);
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    const double width = root->frame().size.width;

    // The two cells are made once and kept in rows_, and cellForRowAtIndexPath hands out the same
    // ones, so a reload of the table keeps the typed text. The addresses are stored nowhere else
    // in this class's code: validateEmailIDs and createProfileAction read them from these fields.
    for (int row = 0; row < 2; ++row) {
        auto cell = TextFieldCustomCell::make(ui::TableViewCellStyle::Default, "EmailCell", width, forms::kRowHeight);
        auto field = cell->txtInputFields();
        // The tag leads back to the row: textFieldShouldEndEditing takes kEmailTag away from it to
        // index rows_. kConfirmEmailTag must therefore be kEmailTag + 1, or the second field's
        // error would not find its row.
        field->setTag(kEmailTag + row);
        field->setPlaceholder(localized("EMAIL_PLACEHOLDER_TEXT"));
        field->setKeyboardType(ui::KeyboardType::EmailAddress);
        field->setAutocapitalizationType(kAutocapitalizationNone);
        field->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(self));
        cell->lblterm()->setText(localized(row == 0 ? "E-MAIL_LABEL" : "CONFIRM_EMAIL_LABEL_TEXT"));
        rows_[row] = cell;
    }
    // The form's two rows with room for the table's own margins; the bottom
    // area stands over the rest of it.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, 0}, root->frame().size});
    tableView_->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    tableView_->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    tableView_->setScrollEnabled(false);
    root->addSubview(tableView_);
    layOutBottom();
    // The line stands over the bottom area's button while the keyboard is up:
    // it takes the pale ground of the other registration forms' lines, so its
    // message reads over the button instead of through it.
    errorLabel_ = forms::makeMessageLine(root, ui::Color::rgb(254, 221, 229), keyboard_.height());
    // Kept before the first field becomes first responder: that begins editing, and
    // moveUpForKeyboard works from these frames. Taken afterwards, they could already be the
    // raised ones.
    initialView_ = root->frame();
    initialTable_ = tableView_->frame();
    initialBottomView_ = bottomView_->frame();
    tableView_->reloadData();
    rows_[0]->txtInputFields()->becomeFirstResponder();
}

// Places the area 10 points below the second row. On a view 320 wide the terms link is 290 wide;
// the box ends at 15 + 30 = 45 and its text runs from 50 to 50 + 255 = 305, which leaves the same
// margin of 15 on the right. The button ends at 85 + 44 = 129, inside the area's 140.
void TermsAndConditionViewController::layOutBottom() {
    auto root = view();
    const double width = root->frame().size.width;
    const double top = forms::kHeaderHeight + 2 * forms::kRowHeight + 10;
    bottomView_ = std::make_shared<ui::View>(ui::Rect{{0, top}, {width, 140}});
    root->addSubview(bottomView_);

    termLabel_ = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {width - 30, 30}});
    termLabel_->setText(localized("THE_TERMS_LABEL"));
    termLabel_->setBackgroundColor(ui::Color::whiteColor());
    termLabel_->setTextColor(teal());
    termLabel_->layer().cornerRadius = 5;
    termLabel_->setUserInteractionEnabled(true);
    // Weak for the same reason as in loadView: the label belongs to the screen, and its recognizer
    // keeps the closure.
    std::weak_ptr<TermsAndConditionViewController> weak = sharedAs<TermsAndConditionViewController>();
    termLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->termsAndConditionAction();
    }));
    bottomView_->addSubview(termLabel_);

    checkboxButton_ = std::make_shared<ui::Button>(ui::Rect{{15, 40}, {30, 30}});
    checkboxButton_->setAccessibilityLabel("acceptance box");
    // The box is seen: an empty square until she ticks it, a ticked one after
    // (the app's check-box pictures).
    checkboxButton_->setImage(ui::Image::named("uncheckBold"), ui::ControlStateNormal);
    checkboxButton_->setImage(ui::Image::named("checked-black"), ui::ControlStateSelected);
    checkboxButton_->addTarget(sharedAs<TermsAndConditionViewController>(), &TermsAndConditionViewController::checkboxButton,
                               ui::ControlEventTouchUpInside);
    bottomView_->addSubview(checkboxButton_);
    acceptTermLabel_ = std::make_shared<ui::Label>(ui::Rect{{50, 40}, {width - 65, 30}});
    acceptTermLabel_->setText(localized("I_ACCEPT_TEXT"));
    acceptTermLabel_->setTextAlignment(ui::TextAlignment::Center);
    bottomView_->addSubview(acceptTermLabel_);

    createProfileBtn_ = std::make_shared<ui::Button>(ui::Rect{{15, 85}, {width - 30, 44}});
    createProfileBtn_->setTitle(localized("CREATE_PROFILE_BUTTON_TITLE"), ui::ControlStateNormal);
    createProfileBtn_->layer().cornerRadius = 3;
    createProfileBtn_->addTarget(sharedAs<TermsAndConditionViewController>(),
                                 &TermsAndConditionViewController::createProfileAction, ui::ControlEventTouchUpInside);
    bottomView_->addSubview(createProfileBtn_);
    setCreateButtonEnabled(false);
}

// The ground colour does not follow the enabled state by itself, so both are set here together.
// Calling setEnabled on the button directly would leave it with the wrong colour.
void TermsAndConditionViewController::setCreateButtonEnabled(bool enabled) {
    createProfileBtn_->setEnabled(enabled);
    createProfileBtn_->setBackgroundColor(enabled ? teal() : ui::Color::rgb(191, 191, 191));
}

void TermsAndConditionViewController::setViewUp(bool up) {
    auto root = view();
    ui::View::animateWithDuration(0.3, [root, up] {
        ui::Rect frame = root->frame();
        frame.origin.y = up ? -50 : 64;
        root->setFrame(frame);
    });
}

void TermsAndConditionViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    hideKeyBoard();
}

void TermsAndConditionViewController::hideKeyBoard() {
    // Set before the fields resign, because resigning asks textFieldShouldEndEditing, which
    // returns at once when the flag is set. Otherwise leaving the screen with a half-typed address
    // would mark the row and show an error.
    isCancelButtonClick_ = true;
    if (txtTemp_) txtTemp_->resignFirstResponder();
    for (const auto& row : rows_) row->txtInputFields()->resignFirstResponder();
}

// ---------------------------------------------------------------- table

std::shared_ptr<ui::TableViewCell> TermsAndConditionViewController::cellForRowAtIndexPath(ui::TableView&,
                                                                                         ui::IndexPath indexPath) {
    return rows_[indexPath.row == 0 ? 0 : 1];
}

std::optional<double> TermsAndConditionViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return forms::kRowHeight;
}

std::optional<double> TermsAndConditionViewController::heightForHeaderInSection(ui::TableView&, int) {
    return forms::kHeaderHeight;
}

// ---------------------------------------------------------------- e-mail fields

bool TermsAndConditionViewController::isValidAddress(const std::string& address) const {
    // The empty text is turned away before the validator is asked. The check sees a lower-cased
    // copy, so capitals make no difference to the result, and the field keeps what was typed.
    return !address.empty() && ValidationClass::validateEmailWithString(lowerCased(address));
}

bool TermsAndConditionViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // Remembered so that hideKeyBoard can make this field resign.
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

void TermsAndConditionViewController::textFieldDidBeginEditing(ui::TextField& field) {
    moveUpForKeyboard();
    AppDelegate::shared()->setCurrentTextField(field.shared_from_this());
}

// Lets every change through without looking at it: an address is judged when its field is left or
// the box is tapped, not while it is half typed. The row's old error goes away, as it spoke of the
// text before this change.
bool TermsAndConditionViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange,
                                                                   const std::string&) {
    errorLabel_->setHidden(true);
    hideTableCellColor(rows_[field.tag() == kEmailTag ? 0 : 1]);
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    // Any edit withdraws an acceptance already given.
    checkboxButton_->setSelected(false);
    setCreateButtonEnabled(false);
    return true;
}

// Returns true in every case: a wrong address is marked, but it does not hold her in the field. An
// empty field counts as wrong too, since isValidAddress refuses it.
bool TermsAndConditionViewController::textFieldShouldEndEditing(ui::TextField& field) {
    if (isCancelButtonClick_) return true;
    if (field.tag() == kEmailTag || field.tag() == kConfirmEmailTag) {
        if (!isValidAddress(field.text()))
            showErrorMessage(localized("ERROR_VALID_EMAILID"), rows_[field.tag() - kEmailTag]);
    } else {
        errorLabel_->setHidden(true);
    }
    return true;
}

void TermsAndConditionViewController::showErrorMessage(const std::string& message,
                                                       const std::shared_ptr<TextFieldCustomCell>& row) {
    // Shown on the keyboard as it stands now (the box may be tapped before
    // any edit has placed the line).
    forms::moveAboveKeyboard(*errorLabel_, *view(), keyboard_.height());
    errorLabel_->setText(message);
    // The 3.5-inch phone gets the message as an alert and the line stays hidden. The row is marked
    // on both kinds of phone.
    if (Utils::isIphone4or4s()) {
        errorLabel_->setHidden(true);
        ShowAlertView(message, false, 0, "");
    } else {
        errorLabel_->setHidden(false);
    }
    row->setBackgroundColor(paleRowPink());
    row->lblterm()->setTextColor(ui::Color::rgb(224, 0, 118));
}

void TermsAndConditionViewController::hideTableCellColor(const std::shared_ptr<TextFieldCustomCell>& row) {
    row->setBackgroundColor(ui::Color::whiteColor());
    row->lblterm()->setTextColor(ui::Color::black());
}

// Stops at the first failure, so one message is shown at a time: first address, second address,
// then whether they agree. A mismatch is marked on the second row. The rows' colours are not reset
// on success; checkboxButton does that.
bool TermsAndConditionViewController::validateEmailIDs() {
    const std::string& first = rows_[0]->txtInputFields()->text();
    const std::string& second = rows_[1]->txtInputFields()->text();
    if (!isValidAddress(first)) {
        showErrorMessage(localized("ERROR_VALID_EMAILID"), rows_[0]);
        return false;
    }
    if (!isValidAddress(second)) {
        showErrorMessage(localized("ERROR_VALID_EMAILID"), rows_[1]);
        return false;
    }
    // Capitals do not count as a difference. The address sent later is the first field's text as
    // typed, not this lower-cased copy.
    if (lowerCased(first) != lowerCased(second)) {
        showErrorMessage(localized("ERROR_EMAILID_NOTCORRECT"), rows_[1]);
        return false;
    }
    errorLabel_->setHidden(true);
    return true;
}

// ---------------------------------------------------------------- box, terms, cancel

void TermsAndConditionViewController::checkboxButton() {
    // With a failed check the box keeps its state and the create button stays as it was.
    if (!validateEmailIDs()) return;
    for (const auto& row : rows_) hideTableCellColor(row);
    errorLabel_->setHidden(true);
    // The first tap selects the box and opens the button, a second tap clears it and closes the
    // button. The button's state is taken from the box after the change, so the two agree.
    checkboxButton_->setSelected(!checkboxButton_->isSelected());
    setCreateButtonEnabled(checkboxButton_->isSelected());
    hideKeyBoard();
}

void TermsAndConditionViewController::termsAndConditionAction() {
    auto page = Utils::getViewControllerObjectFromStoryBoard(kTermConditonDetailViewController);
    // Without a page in the storyboard the tap has no effect.
    if (!page) return;
    page->setTitle(localized("TERMS_OF_SERVICE_SCREEN_TITLE"));
    // A page that is no TermsDetailScreen is still pushed, only without the address of the terms.
    // When no address is known, the page gets an empty text.
    if (auto* terms = dynamic_cast<TermsDetailScreen*>(page.get())) terms->setStrMessage(Utils::getTermsURL().value_or(""));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void TermsAndConditionViewController::cancelButtonClicked() { returnToRootView(); }

void TermsAndConditionViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // The set-up is abandoned here whether or not someone is logged on.
    if (alert.tag() == kCancelSetUpAlertTag && buttonIndex == 1) deleteIncompleteProfile();
}

// ---------------------------------------------------------------- activation

void TermsAndConditionViewController::createProfileAction() {
    // The profile is active already and only the log-on is outstanding, for example after a
    // refused log-on or a request token that did not come. Activation is not sent a second time.
    if (isActivated_) {
        logOnWithRequestToken();
        return;
    }
    if (!Utils::isReachableOnNetWork()) {
        showInternetConnectionError();
        return;
    }
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<TermsAndConditionViewController> weak = sharedAs<TermsAndConditionViewController>();
    // One address is enough: the create button opens only after both fields were found to agree.
    service->activateProfileForTokenID(Utils::getTokenID(), rows_[0]->txtInputFields()->text(),
                                       [weak](const CallOutcome& answer) {
                                           if (auto self = weak.lock()) self->activationAnswered(answer);
                                       });
}

void TermsAndConditionViewController::activationAnswered(const CallOutcome& answer) {
    if (forms::answerEndedAtTransport(answer, *this)) return;
    UpdateEmailAddressParser parser;
    if (!forms::succeeded(parser.parseJSONResponse(answer.body()))) return;
    // Set only after a reply that reports success. After any other answer the fields stay open and
    // the next attempt sends the activation again.
    isActivated_ = true;
    // The addresses are the back end's now: a corrected one would never be sent.
    for (const auto& row : rows_) row->txtInputFields()->setEnabled(false);
    logOnWithRequestToken();
}

void TermsAndConditionViewController::logOnWithRequestToken() {
    std::weak_ptr<TermsAndConditionViewController> weak = sharedAs<TermsAndConditionViewController>();
    // When no token comes, only the activity indicator is taken away. The screen stays with
    // isActivated_ set, so she can tap the create button again and go on from here.
    withRequestToken(
        true,
        [weak] {
            if (auto self = weak.lock()) self->loginUser();
        },
        [] { Utils::showActivityIndicator(false, ""); });
}

void TermsAndConditionViewController::loginUser() {
    // Each attempt makes a new key. The encrypted form goes out with the log-on, and the plain one
    // is kept for the session that a successful answer opens.
    const auto nextKey = Utils::generateRandomData(32);
    const Text encryptionKey = nextKey ? Utils::encryptKeyData(*nextKey) : std::nullopt;
    const Text pin = Utils::encryptData(Utils::getPinNumber());
    const Text mobile = Utils::encryptData(Utils::getMobileNumber());
    bool sent = false;
    // Each of the four can be missing when its making or encrypting fails. Nothing is sent then,
    // and sent stays false.
    if (nextKey && encryptionKey && pin && mobile) {
        auto service = std::make_shared<UtilityServiceAccess>();
        std::weak_ptr<TermsAndConditionViewController> weak = sharedAs<TermsAndConditionViewController>();
        // The callback carries its own copy of the plain key, because nextKey is gone by the time
        // the answer arrives.
        sent = service->loginP2PForTokenID(
            Utils::getTokenID(), pin, platform::Resources::main().shortVersion(),
            deviceIdentifier::deviceVendorIdentifier(), std::nullopt, mobile, encryptionKey,
            Utils::getDeviceTokenForNotification(), false, std::string(),
            [weak, key = *nextKey](const CallOutcome& answer) {
                if (auto self = weak.lock()) self->logOnAnswered(answer, key);
            });
    }
    // Covers both a missing value above and a call that could not be started; in neither case is
    // an answer to be waited for.
    if (!sent) showServerErrorMessage();
}

void TermsAndConditionViewController::logOnAnswered(const CallOutcome& answer, const Bytes& nextKey) {
    // These answers end without a message from this screen.
    if (!answer.reachesCaller() || answer.isReportedByRoad()) return;
    auto interApp = ShellServices::shared().interAppCoordinator;
    // No reply came from the service, so there is no status code to read and the HTTP status is
    // passed on instead. The coordinator may be absent; the error is then shown on this screen,
    // even while a payment waits.
    if (!answer.isReplied()) {
        if (inAppPaymentWaits() && interApp)
            interApp->checkErrorForInapp(answer.httpStatus(), localized("SERVER_PROCESSING_ERROR"));
        else
            showServerErrorMessage();
        return;
    }
    LoginP2PUserParser parser;
    parser.parseJSONResponse(answer.body());
    // Stored before the status code is looked at, so a refused log-on can bring it as well. An
    // absent or empty one does not overwrite what is stored.
    if (parser.infoCardId() && !parser.infoCardId()->empty()) Utils::setInfoCardId(parser.infoCardId());
    const int32_t code = parser.statusCode();
    if (code != ReplyCode::success) {
        if (inAppPaymentWaits() && interApp)
            interApp->checkErrorForInapp(code, localized("SERVER_PROCESSING_ERROR"));
        else
            Utils::showErrorMessage(code);
        return;
    }
    // From here on a further notification must not start createProfileAction again, as she is
    // logged on.
    bankIdObserver_.reset();
    auto app = AppDelegate::shared();
    if (parser.isNewDevice()) app->updateNotificationToken();
    adoptLoggedOnSession(parser, nextKey);
    // Cleared only after success: loginUser reads the PIN at each attempt, so after a failure it
    // must still be there.
    Utils::setPinNumber(std::string());
    auto tabBar = ui::Storyboard::storyboardWithName(kTabMenuStoryboard)
                      ->instantiateViewControllerWithIdentifier(kHomeTabBarController);
    // Set before the push, so that the choice is in place when the tab bar is shown.
    if (auto* home = dynamic_cast<HomeTabBarController*>(tabBar.get())) home->setHomeActionSelector(kTabBarGreetsNewCustomer);
    if (auto nav = navigationController(); nav && tabBar) nav->pushViewController(tabBar, true);
    trackWebTrendEventsWithEventDescription("Reg_terms", "Create profile", 11);
}

}  // namespace kesto
