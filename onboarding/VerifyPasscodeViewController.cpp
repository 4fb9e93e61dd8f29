/*
 * Collects a passcode, sends it through TouchIdUnlock and keeps the token that comes back.
 * viewDidLoad builds the controls and the entry that the other methods rely on. Typed text passes
 * through shouldChangeCharactersInRange into the entry, whose callback starts ValidatethePINCode;
 * the answer arrives in judged, which either stores the token and pops the screen or shows an
 * error line. isWebServiceCalling_ ties these together: it is raised before the request, blocks
 * typing and a second request meanwhile, and is lowered first thing in judged.
 */
#include "onboarding/VerifyPasscodeViewController.h"

#include "model/Look.h"
#include "onboarding/PasscodeNewViewController.h"

#include "onboarding/OnboardingNotifications.h"
#include "onboarding/PasscodeControls.h"
#include "onboarding/RequestTokenRule.h"
#include "onboarding/TouchIdUnlock.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "backend/application/TouchId.h"
#include "backend/road/Response.h"
#include "backend/road/ResponseInfo.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"

#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The code a failed answer is shown with: the reply's code, 0 when it has none
// that reads as a number.
int32_t codeOf(const Response& response) {
    return response.intResponseCode();
}

}  // namespace

VerifyPasscodeViewController::VerifyPasscodeViewController() {
    setStoryboardIdentifier(kVerifyPasscodeViewController);
}

VerifyPasscodeViewController::~VerifyPasscodeViewController() = default;

std::weak_ptr<VerifyPasscodeViewController> VerifyPasscodeViewController::weakSelf() {
    return sharedAs<VerifyPasscodeViewController>();
}

// ---- lifecycle ---------------------------------------------------------------

void VerifyPasscodeViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isGodirectlyPaymentScreen_ = false;
    initializeControls();
}

void VerifyPasscodeViewController::initializeControls() {
    wrongAttempts_ = 0;
    txtTemp_.reset();
    isForTermsAccepted_ = false;

    auto root = view();
    const double width = root->frame().size.width;
    root->setBackgroundColor(screenBackgroundColor());
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        bridge::localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain,
        [weak = weakSelf()](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->cancelButtonClicked();
        }));
    // Cancel reads white on the teal bar, as every other screen's Cancel.
    changeColorRightButtombar();
    setTitle(bridge::localized("CONFIRM_PIN"));

    // Comes before entry_, which is built over the dots view made here.
    controls_ = PasscodeControls::build(root, sharedAs<ui::TextFieldDelegate>(), [weak = weakSelf()] {
        if (auto self = weak.lock()) self->ForgotPin();
    });
    // The forgot button is built as on the passcode screen and not placed: the
    // settings are the way to the forgotten-passcode road.
    entry_ = std::make_unique<PasscodeEntry>(controls_.passcodeView, kJudgementDelay, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->ValidatethePINCode();
    });

    changePINLabel_ = std::make_shared<ui::Label>(ui::Rect{{0, 0}, {width, 30}});
    changePINLabel_->setHidden(true);
    // Placed from the bottom edge: on a root 320 wide and 568 high the label sits at y = 568 - 216
    // - 30 - 20 = 302 and is 300 wide.
    lblSuggestion_ =
        std::make_shared<ui::Label>(ui::Rect{{10, root->frame().size.height - 216 - 30 - 20}, {width - 20, 20}});
    lblSuggestion_->setText(bridge::localized("PIN_SUGGESTION_TEXT"));
    lblSuggestion_->setFont(ui::Font::systemFont(10));
    lblSuggestion_->setTextColor(look::kBrand);
    lblSuggestion_->setTextAlignment(ui::TextAlignment::Center);
    lblSuggestion_->setHidden(true);
    root->addSubview(lblSuggestion_);
}

void VerifyPasscodeViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto app = ui::Application::shared()) app->setStatusBarStyle(ui::StatusBarStyle::Default);
    // Has to come before showKeyboard: while the flag is up, textFieldShouldBeginEditing refuses
    // the field, so a flag left up would keep the keyboard away.
    if (!isForTermsAccepted_) isWebServiceCalling_ = false;
    showKeyboard();
}

void VerifyPasscodeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    // The field may not take the keyboard before the screen is on the window.
    if (!controls_.dummyTextField->isFirstResponder()) showKeyboard();
}

void VerifyPasscodeViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto app = ui::Application::shared()) app->setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

bool VerifyPasscodeViewController::isValidPasscode(const std::string& passcode) {
    return PasscodeNewViewController::isValidPasscode(passcode);
}

void VerifyPasscodeViewController::updatePasscodeScreen() {
    showKeyboard();
    wrongAttempts_ = 0;
}

// ---- entry -------------------------------------------------------------------

bool VerifyPasscodeViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                                 const std::string& replacement) {
    // The entry being judged stays as it was sent.
    return entry_ && !isWebServiceCalling_ && entry_->change(replacement);
}

// Needs viewDidLoad to have run, because entry_ is null until then.
void VerifyPasscodeViewController::backspaceButtonClicked() { entry_->deleteLast(); }

void VerifyPasscodeViewController::keyPressed(const std::string& text) { entry_->append(text); }

void VerifyPasscodeViewController::ValidatethePINCode() {
    // Called before the early return, so the entry hears of it even when nothing is sent.
    entry_->judgementStarted();
    // Only a complete entry is judged (a digit may have been taken back since).
    if (!entry_->isComplete() || isWebServiceCalling_) return;
    Utils::checkNetworkConnection();
    // Raised before the request, because authenticateTouchIdWithPIN can run its completion before
    // it returns; raised afterwards, it would undo the reset in judged and the screen would take
    // no more digits.
    isWebServiceCalling_ = true;
    TouchIdUnlock::authenticateTouchIdWithPIN(controls_.passcodeView->mutablePasscode(),
                                              [weak = weakSelf()](const std::shared_ptr<Response>& response) {
                                                  // The locked pointer keeps the screen alive through
                                                  // judged, even if popping it there releases the
                                                  // navigation stack's hold.
                                                  if (auto self = weak.lock()) self->judged(response);
                                              });
}

void VerifyPasscodeViewController::judged(const std::shared_ptr<Response>& response) {
    isWebServiceCalling_ = false;
    if (response && response->isSuccess()) {
        // A result of another type casts to null, leaves the token unset and ends at the
        // server-error line below, as a failed decipher or keychain write does.
        const auto reply = std::dynamic_pointer_cast<TouchId>(response->result());
        const Text token = reply ? Utils::decryptData(reply->touchIdToken()) : std::nullopt;
        // Switched on only once the phone keeps the token: a reply whose token
        // is missing or does not decipher leaves fingerprint log-on off.
        if (token && !token->empty() && Utils::setTouchIdTokenInKeychain(token)) {
            // The typed passcode is wiped before the notification goes out and the screen is
            // popped.
            clearEntry();
            platform::NotificationCenter::defaultCenter().post(kTouchEnabledNotification);
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
            return;
        }
        controls_.wrongPasswordLabel->setText(bridge::localized("SERVER_ERROR_MESSAGE"));
        controls_.wrongPasswordLabel->setHidden(false);
        clearEntry();
        return;
    }
    const int32_t code = response ? codeOf(*response) : 0;
    // A locked profile has its message shown and is logged out, then still falls through to the
    // error line and the clearing, so the passcode is wiped on this way too.
    if (code == kProfileLockedCode) {
        Utils::showErrorMessage(code);
        AppDelegateExtension::sharedManager()->logoutApplication();
    }
    // A code with no message empties the line, so the text of an earlier failure does not linger.
    controls_.wrongPasswordLabel->setText(Utils::getErrorMessage(code).value_or(""));
    controls_.wrongPasswordLabel->setHidden(false);
    clearEntry();
}

void VerifyPasscodeViewController::clearEntry() { entry_->clear(); }

bool VerifyPasscodeViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (isWebServiceCalling_) return false;
    // The accepted field is remembered for hideKeyBoard, which resigns it. shared_from_this relies
    // on the field being owned by a shared_ptr.
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

void VerifyPasscodeViewController::hideKeyBoard() {
    // The field is forgotten only when it really held the keyboard; otherwise the call changes
    // nothing.
    if (txtTemp_ && txtTemp_->isFirstResponder()) {
        txtTemp_->resignFirstResponder();
        txtTemp_.reset();
    }
}

void VerifyPasscodeViewController::showKeyboard() {
    if (controls_.dummyTextField) controls_.dummyTextField->becomeFirstResponder();
}

// ---- controls ----------------------------------------------------------------

void VerifyPasscodeViewController::ForgotPin() {
    AppDelegate::shared()->checkConnectivityAndSendSyncOrAsyncDataToWatch(
        platform::Value::object({{"dataType", "keyPress"}}));
    trackWebTrendEventsWithEventDescription("Login", "Forgot pin", 11);
    // The give-up task is left empty: this screen raises no busy flag for the call, so a chain
    // that ends without a token leaves nothing here to undo.
    withRequestToken(true, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->loadForgotControl();
    }, {});
}

void VerifyPasscodeViewController::loadForgotControl() {
    auto screen = Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController);
    // No locked state is stored: it is read back from the error line that judged filled, so it
    // depends on getErrorMessage giving exactly the PROFILE_LOCKED_TEXT wording. A match selects
    // 1, any other text 2.
    const bool locked = controls_.wrongPasswordLabel->text() == bridge::localized("PROFILE_LOCKED_TEXT");
    // A screen that is not a ForgotPinScreen skips the setting and is still pushed.
    if (auto* forgot = dynamic_cast<ForgotPinScreen*>(screen.get())) forgot->setForgotScreen(locked ? 1 : 2);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void VerifyPasscodeViewController::cancelButtonClicked() {
    // Drops the whole stack down to its root, whereas BackButtonClickForHome and a passed check go
    // back one screen.
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

void VerifyPasscodeViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
