/*
 * Runs the passcode entry screen through its modes: it builds the controls for the starting mode,
 * collects digits, and decides what a complete entry leads to. A key goes from the hidden field
 * through shouldChangeCharactersInRange into entry_, whose delayed callback reaches
 * ValidatethePINCode, and that method branches on selectScreen_. Choosing and confirming a
 * passcode happen on the same screen object: selectScreen_ moves on, tempPasscodeString_ carries
 * the first entry across, and wrongAttempts_ counts mismatches. The opener must set the mode
 * before the view loads, because initializeControls reads it once to pick titles, buttons and
 * notes.
 */
#include "model/Look.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/PasscodeControls.h"
#include "onboarding/RequestTokenRule.h"

#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/UpdatePINParser.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <array>

namespace kesto {

namespace ui = platform::ui;

namespace {

// Passcodes too easy to guess: repeated digits and runs up or down.
constexpr std::array<const char*, 24> kWeakPasscodes = {
    "1111", "2222", "3333", "4444", "5555", "6666", "7777", "8888", "9999", "0000", "1234", "2345",
    "3456", "4567", "5678", "6789", "0123", "9876", "8765", "7654", "6543", "5432", "4321", "3210",
};

}  // namespace

PasscodeNewViewController::PasscodeNewViewController() = default;

PasscodeNewViewController::~PasscodeNewViewController() = default;

// shared_from_this needs a shared_ptr that already owns the screen, so this and weakSelf cannot be
// used in the constructor or the destructor. The first callbacks are therefore made from
// viewDidLoad on.
std::shared_ptr<PasscodeNewViewController> PasscodeNewViewController::strongSelf() {
    return std::static_pointer_cast<PasscodeNewViewController>(shared_from_this());
}

// The callbacks below capture this instead of a strong pointer. Several are stored in objects the
// screen itself holds, such as entry_, and a strong capture there would keep the screen alive
// through its own members.
std::weak_ptr<PasscodeNewViewController> PasscodeNewViewController::weakSelf() { return strongSelf(); }

// ---- lifecycle ---------------------------------------------------------------

void PasscodeNewViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isGodirectlyPaymentScreen_ = false;
    initializeControls();
}

// Called once, from viewDidLoad. Later mode changes inside the screen do not come back here; they
// adjust the lines and labels one by one, in judgeNewPasscode and confirmMismatch.
void PasscodeNewViewController::initializeControls() {
    wrongAttempts_ = 0;
    txtTemp_.reset();
    isForTermsAccepted_ = false;

    auto root = view();
    const double width = root->frame().size.width;
    root->setBackgroundColor(ui::Color::rgb(249, 249, 249));

    // Log-on offers no way back, so the back button is hidden and the title is an image. The other
    // modes get a Cancel button, whose effect cancelButtonClicked picks from the mode current at
    // the tap, not the one the screen was opened with.
    if (selectScreen_ == PasscodeMode::logOn) {
        navigationItem().setHidesBackButton(true);
        setNavigationTitleImage();
    } else {
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            bridge::localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain,
            [weak = weakSelf()](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->cancelButtonClicked();
            }));
        // Cancel reads white on the teal bar, as every other screen's Cancel;
        // left in the bar's default tint it was blue on teal.
        changeColorRightButtombar();
        // The last setTitle that applies wins: chooseFirst and chooseNew end with
        // SET_YOUR_PIN_TITLE, changeCurrent ends with CHANGE_PIN_CODE_TEXT, and the remaining
        // modes keep the literal set here.
        setTitle(selectScreen_ == PasscodeMode::changeCurrent ? bridge::localized("Change PIN-Code")
                                                              : "Set your pin");
        if (selectScreen_ == PasscodeMode::chooseFirst || selectScreen_ == PasscodeMode::chooseNew)
            setTitle(bridge::localized("SET_YOUR_PIN_TITLE"));
        if (selectScreen_ == PasscodeMode::changeCurrent) setTitle(bridge::localized("CHANGE_PIN_CODE_TEXT"));
    }

    // Must come before entry_ is made, which is given controls_.passcodeView, and before the
    // labels below, which attach to controls_.dummyTextField.
    controls_ = PasscodeControls::build(root, std::shared_ptr<ui::TextFieldDelegate>(strongSelf()),
                                            [weak = weakSelf()] {
                                                if (auto self = weak.lock()) self->ForgotPin();
                                            });
    // The forgot button is made with its action, but only the bar icon is placed (log-on mode).
    entry_ = std::make_unique<PasscodeEntry>(controls_.passcodeView, kJudgementDelay, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->ValidatethePINCode();
    });

    changePINLabel_ = std::make_shared<ui::Label>(ui::Rect{{0, 0}, {width, 30}});
    changePINLabel_->setHidden(true);
    if (selectScreen_ == PasscodeMode::chooseFirst) {
        changePINLabel_->setText(bridge::localized("PIN_CHANGE_TEXT"));
        changePINLabel_->setFont(ui::Font::systemFont(12));
        changePINLabel_->setTextColor(ui::Color{1, 1, 1, 0.5});
        changePINLabel_->setHidden(false);
        controls_.dummyTextField->setInputAccessoryView(changePINLabel_);
    } else if (selectScreen_ == PasscodeMode::chooseNew) {
        // The note is attached here while still hidden and without text. It still makes
        // inputAccessoryView() non-null, so the placeMessage call below applies to chooseNew as
        // well as to chooseFirst.
        controls_.dummyTextField->setInputAccessoryView(changePINLabel_);
    }

    // Its bottom 30 points above the keyboard of this phone (the PIN screens'
    // keyboard height, known from launch, so the line stands there before the
    // keyboard comes).
    const double keyboard = AppDelegate::shared()->HeightOfkeyBoard();
    // The 30 is the height of the note above the keys and the 20 is this label's own height. With
    // a view 667 high and a keyboard of 216, y is 667 - 216 - 30 - 20 = 401, so the label ends at
    // 421 and the note fills 421 to 451, where the keyboard begins.
    lblSuggestion_ =
        std::make_shared<ui::Label>(ui::Rect{{10, root->frame().size.height - keyboard - 30 - 20}, {width - 20, 20}});
    lblSuggestion_->setText(bridge::localized("PIN_SUGGESTION_TEXT"));
    lblSuggestion_->setFont(ui::Font::systemFont(10));
    lblSuggestion_->setTextColor(look::kBrand);
    lblSuggestion_->setTextAlignment(ui::TextAlignment::Center);
    lblSuggestion_->setHidden(
        !(selectScreen_ == PasscodeMode::chooseFirst || selectScreen_ == PasscodeMode::chooseNew));
    root->addSubview(lblSuggestion_);
    // With the note above the keys the suggestion stands on the note: the
    // error line keeps clear of both.
    if (controls_.dummyTextField->inputAccessoryView()) controls_.placeMessage(lblSuggestion_->frame().minY());

    // Only the modes a screen normally starts in set a line here. The confirming modes get theirs
    // from judgeNewPasscode when the first entry is accepted.
    switch (selectScreen_) {
        case PasscodeMode::logOn:
            setLine("ENTER_EXISTING_PIN_TITLE");
            break;
        case PasscodeMode::changeCurrent:
            setLine("CURRENT_PIN_TITLE");
            break;
        case PasscodeMode::chooseNew:
            setLine("SET_NEW_PIN");
            break;
        case PasscodeMode::chooseFirst:
            setLine("ENTER_PIN_REGISTRATION_TITLE");
            break;
        default: break;
    }
}

void PasscodeNewViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto app = ui::Application::shared()) app->setStatusBarStyle(ui::StatusBarStyle::Default);
    // Once the terms are accepted the rest is skipped: the busy flag keeps its value and the
    // fingerprint log-on is not offered again.
    if (isForTermsAccepted_) return;
    // Cleared before viewDidAppear asks for the keyboard, since textFieldShouldBeginEditing
    // refuses focus while this flag is set. Left set, it would also make
    // shouldChangeCharactersInRange refuse each key.
    isWebServiceCalling_ = false;
    if (selectScreen_ == PasscodeMode::logOn && !isGodirectlyPaymentScreen_) {
        showForgotIcon();
        observeBankIdNotification();
        lblSuggestion_->setHidden(true);
        callTouchID();
    }
}

void PasscodeNewViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    showKeyboard();
    if (selectScreen_ == PasscodeMode::logOn && !isGodirectlyPaymentScreen_) {
        showForgotIcon();
        lblSuggestion_->setHidden(true);
    }
}

// Gives the status bar its light style for the next screen; viewWillAppear sets the dark-on-light
// default again when this one returns.
void PasscodeNewViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto app = ui::Application::shared()) app->setStatusBarStyle(ui::StatusBarStyle::LightContent);
}

void PasscodeNewViewController::showForgotIcon() {
    if (auto nav = navigationController()) nav->navigationBar()->setBarTintColor(ui::Color::rgb(249, 249, 249));
    // Built on first use and kept, because viewWillAppear and viewDidAppear both call this method
    // on each log-on appearance. If the icon image is not found, the button still gets a 24 by 24
    // touch area.
    if (!barButtonItem_) {
        auto image = ui::Image::named("forgot_pin_icon");
        auto button = std::make_shared<ui::Button>(
            ui::Rect{{0, 0}, image ? image->size() : ui::Size{24, 24}});
        button->setImage(image, ui::ControlStateNormal);
        button->setExclusiveTouch(true);
        button->addTarget(
            [weak = weakSelf()](ui::Control&) {
                if (auto self = weak.lock()) self->ForgotPin();
            },
            ui::ControlEventTouchUpInside);
        barButtonItem_ = std::make_shared<ui::BarButtonItem>(button);
    }
    navigationItem().setRightBarButtonItem(barButtonItem_);
}

void PasscodeNewViewController::observeBankIdNotification() {
    if (bankIdObserver_) return;  // one registration, however often the screen appears
    bankIdObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kBankIDNotification, platform::whileAlive(weakSelf(), &PasscodeNewViewController::loginNotificaion));
}

// Resets only the mismatch count and asks for the keyboard. The mode, the typed digits and
// tempPasscodeString_ stay, so a confirmation under way goes on with its full three tries.
void PasscodeNewViewController::updatePasscodeScreen() {
    showKeyboard();
    wrongAttempts_ = 0;
}

// ---- entry -------------------------------------------------------------------

bool PasscodeNewViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                                              const std::string& replacement) {
    // While an attempt is under way its passcode is fixed: a delete and a
    // digit would otherwise make a second, different attempt.
    if (isWebServiceCalling_ || !entry_ || !entry_->change(replacement)) return false;
    // An accepted key is answered YES: the field applies it itself, so it
    // holds the digits of the entry (no copy is written into it, which the
    // field would then add the key to a second time). The entry empties the
    // field with it after every attempt, so earlier entries never pile up.
    return true;
}

// This and keyPressed go straight to entry_, which exists only after initializeControls has run,
// so the view must be loaded first.
void PasscodeNewViewController::backspaceButtonClicked() { entry_->deleteLast(); }

void PasscodeNewViewController::keyPressed(const std::string& text) { entry_->append(text); }

// Refuses exact matches with the list and nothing else: "1234" is refused, "1243" and "1212" pass.
// Length is not checked, so an empty string would pass too; callers rely on ValidatethePINCode
// having let only complete entries through.
bool PasscodeNewViewController::isValidPasscode(const std::string& passcode) {
    return std::none_of(kWeakPasscodes.begin(), kWeakPasscodes.end(),
                        [&](const char* weak) { return passcode == weak; });
}

// Runs from the timer callback of entry_, kJudgementDelay after the entry was filled. entry_ is
// told first that the judgement has begun, before the early return for an entry that is no longer
// complete.
void PasscodeNewViewController::ValidatethePINCode() {
    entry_->judgementStarted();
    // Only a complete entry is judged (a digit may have been taken back since).
    if (!entry_->isComplete()) return;
    const std::string entry = controls_.passcodeView->mutablePasscode();
    // The modes for a new passcode name the confirming mode to move on to, and the confirming
    // modes name the mode to fall back to. The pairs are chooseFirst with confirmFirst, changeNew
    // with changeConfirm, and chooseNew with confirmNew; a new mode needs both directions.
    switch (selectScreen_) {
        case PasscodeMode::chooseFirst:
            judgeNewPasscode(PasscodeMode::confirmFirst, "CONFIRM_PIN");
            break;
        case PasscodeMode::changeNew:
            judgeNewPasscode(PasscodeMode::changeConfirm, "RE-ENTER_NEW_PIN_TITLE");
            break;
        case PasscodeMode::chooseNew:
            judgeNewPasscode(PasscodeMode::confirmNew, "CONFIRM_PIN_TITLE");
            break;
        case PasscodeMode::confirmFirst:
            if (entry == tempPasscodeString_) addPasscode();
            else
                confirmMismatch(PasscodeMode::chooseFirst);
            break;
        case PasscodeMode::changeConfirm:
            if (entry == tempPasscodeString_) updatePasscode();
            else
                confirmMismatch(PasscodeMode::changeNew);
            break;
        case PasscodeMode::confirmNew:
            // Recovery ends in one of two requests, and the opener's isForBankID_ setting decides
            // which. A mismatch is tested first, so neither is sent for an entry that differs from
            // the first.
            if (entry != tempPasscodeString_)
                confirmMismatch(PasscodeMode::chooseNew);
            else if (isForBankID_) reactivateProfileByBankID();
            else reactivateProfileByCard();
            break;
        case PasscodeMode::changeCurrent:
        case PasscodeMode::confirmAction:
            validateTypedPasscode();
            break;
        case PasscodeMode::logOn:
            Utils::checkNetworkConnection();
            // loginUser waits until a request token is held. If none can be had, withRequestToken
            // empties the entry and the screen stays in log-on mode.
            withRequestToken([weak = weakSelf()] {
                if (auto self = weak.lock()) self->loginUser();
            });
            break;
        default:  // none does nothing
            break;
    }
}

// Either refusal below leaves selectScreen_, tempPasscodeString_ and wrongAttempts_ as they were,
// so the customer simply types another passcode in the same mode. Only an accepted entry moves on
// to confirmMode.
void PasscodeNewViewController::judgeNewPasscode(int confirmMode, const std::string& confirmLine) {
    const std::string entry = controls_.passcodeView->mutablePasscode();
    if (!isValidPasscode(entry)) {
        showError(bridge::localized("ERROR_INVALID_PIN"));
        clearEntry();
        return;
    }
    // A change must choose another passcode than the current one.
    if (selectScreen_ == PasscodeMode::changeNew && entry == existingPIN_) {
        showError(bridge::localized("ERROR_SAME_PIN"));
        clearEntry();
        return;
    }
    // Gives each confirmation a fresh count, whatever was left from an earlier round that
    // confirmMismatch sent back.
    wrongAttempts_ = 0;
    // Tested before selectScreen_ is overwritten below; after that assignment the mode would be
    // confirmMode and the event would not be tracked.
    if (selectScreen_ == PasscodeMode::chooseNew)
        trackWebTrendEventsWithEventDescription("Forgot pin", "Set new PIN", 11);
    // No controller is pushed. The animation on the navigation view makes the change of mode look
    // like a new screen, while the same object and its state carry on.
    if (auto nav = navigationController()) nav->view()->layer().addAnimation(showPushAnimationFromRight(), "animation");
    selectScreen_ = confirmMode;
    setLine(confirmLine);
    tempPasscodeString_ = entry;
    clearEntry();
    controls_.passcodeView->hideRoundBorder();
    controls_.wrongPasswordLabel->setHidden(true);
    lblSuggestion_->setHidden(true);
    if (confirmMode == PasscodeMode::confirmNew) changePINLabel_->setHidden(true);
}

// Allows three tries. wrongAttempts_ starts at 0, so the first two mismatches read before as 0 and
// 1 and return with the error showing and the first entry kept. The third reads 2 and goes back to
// firstMode, where a passcode has to be chosen anew.
void PasscodeNewViewController::confirmMismatch(int firstMode) {
    animationShake(controls_.passcodeView);
    clearEntry();
    showError(bridge::localized("ERROR_PINCODE_MISMATCH_TEXT"));
    const int before = wrongAttempts_++;
    if (before < 2) return;
    if (auto nav = navigationController()) nav->view()->layer().addAnimation(showPushAnimationFromLeft(), "animation");
    selectScreen_ = firstMode;
    setLine("ENTER_PIN_TITLE");
    // The first entry is dropped, so the next confirmation is compared only with what
    // judgeNewPasscode stores after this. The mismatch error shown above is hidden again as well,
    // because the instruction line now asks for a new passcode.
    tempPasscodeString_.clear();
    controls_.passcodeView->hideRoundBorder();
    controls_.wrongPasswordLabel->setHidden(true);
    lblSuggestion_->setHidden(false);
    if (firstMode == PasscodeMode::changeNew) wrongAttempts_ = 0;
}

// The hidden field applies accepted keys itself and so holds its own digits; both it and entry_
// must be emptied or they would disagree on the next key. tempPasscodeString_ is left alone, which
// lets a failed confirmation be typed again.
void PasscodeNewViewController::clearEntry() {
    entry_->clear();
    if (controls_.dummyTextField) controls_.dummyTextField->setText("");
}

// The label's text is also state: loadForgotControl compares it with PROFILE_LOCKED_TEXT to tell
// whether the profile is locked. Hiding the label does not clear that text.
void PasscodeNewViewController::showError(const std::string& text) {
    controls_.wrongPasswordLabel->setText(text);
    controls_.wrongPasswordLabel->setHidden(false);
}

void PasscodeNewViewController::setLine(const std::string& key) { controls_.lblEnterPasscode->setText(bridge::localized(key)); }

// Remembers the field that takes focus, for hideKeyBoard and for withRequestToken, which gives it
// the focus back when no token could be had.
bool PasscodeNewViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    if (isWebServiceCalling_) return false;
    txtTemp_ = std::static_pointer_cast<ui::TextField>(field.shared_from_this());
    return true;
}

// Forgets the field once it has given up focus. Until editing begins again, withRequestToken then
// has no field to return to and leaves the keyboard down.
void PasscodeNewViewController::hideKeyBoard() {
    if (txtTemp_ && txtTemp_->isFirstResponder()) {
        txtTemp_->resignFirstResponder();
        txtTemp_.reset();
    }
}

// Focus is requested through the main loop, two seconds later when isForBankIDMobile_ is set. The
// screen may be gone by then, so the callback locks a weak pointer first, and
// textFieldShouldBeginEditing can still refuse.
void PasscodeNewViewController::showKeyboard() {
    auto open = [weak = weakSelf()] {
        auto self = weak.lock();
        if (self && self->controls_.dummyTextField) self->controls_.dummyTextField->becomeFirstResponder();
    };
    if (isForBankIDMobile_) platform::MainLoop::main().postAfter(2.0, open);
    else platform::MainLoop::main().post(open);
}

// ---- the first passcode (mode 1) -------------------------------------------

void PasscodeNewViewController::addPasscode() {
    Utils::checkNetworkConnection();
    auto service = std::make_shared<ProfileServiceAccess>();
    // Reached only from confirmFirst with an entry equal to tempPasscodeString_, so the digits
    // sent here, in encrypted form, are the ones addPasscodeAnswered stores on success.
    service->addPINForTokenID(Utils::getTokenID(), Utils::encryptData(controls_.passcodeView->mutablePasscode()),
                              [weak = weakSelf()](const CallOutcome& answer) {
                                  if (auto self = weak.lock()) self->addPasscodeAnswered(answer);
                              });
}

// The checks run in order: an outcome not meant for the caller changes nothing, one without a
// readable reply is handled by repliedElseAlert, and only then is the body parsed for its code.
void PasscodeNewViewController::addPasscodeAnswered(const CallOutcome& answer) {
    if (!answer.reachesCaller()) return;
    if (!repliedElseAlert(answer)) return;
    UpdatePINParser parser;
    const int32_t code = parser.parseJSONResponse(answer.body());
    // A refusal empties the entry but keeps confirmFirst and tempPasscodeString_, so typing the
    // same four digits again sends the request again.
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        clearEntry();
        return;
    }
    hideKeyBoard();
    trackWebTrendEventsWithEventDescription("Reg_pincode", "Set new PIN", 11);
    // Stored only after the back end reported success, so a refused passcode does not become the
    // stored one.
    Utils::setPinNumber(tempPasscodeString_);
    if (auto nav = navigationController())
        nav->pushViewController(Utils::getViewControllerObjectFromStoryBoard(kTermsAndConditionViewController), true);
}

// ---- controls ----------------------------------------------------------------

void PasscodeNewViewController::ForgotPin() {
    sendWatchMessage("keyPress");
    trackWebTrendEventsWithEventDescription("Login", "Forgot pin", 11);
    // The recovery screen opens only when a request token is held; otherwise the typed digits are
    // cleared and the customer stays here.
    withRequestToken([weak = weakSelf()] {
        if (auto self = weak.lock()) self->loadForgotControl();
    });
}

void PasscodeNewViewController::loadForgotControl() {
    auto screen = Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController);
    // The locked state is read from the error line, where clickedButtonAtIndex puts this same
    // localized text. Showing other wording for a locked profile would make this choose 2 instead
    // of 1.
    const bool locked = controls_.wrongPasswordLabel->text() == bridge::localized("PROFILE_LOCKED_TEXT");
    if (auto* forgot = dynamic_cast<ForgotPinScreen*>(screen.get())) forgot->setForgotScreen(locked ? 1 : 2);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

void PasscodeNewViewController::cancelButtonClicked() {
    auto nav = navigationController();
    if (!nav) return;
    switch (selectScreen_) {
        case PasscodeMode::changeCurrent:
        case PasscodeMode::changeNew:
        case PasscodeMode::changeConfirm: {
            // Back to the settings screen, however many screens lie between.
            const auto& stack = nav->viewControllers();
            auto settings = std::find_if(stack.begin(), stack.end(), [](const auto& screen) {
                return screen->storyboardIdentifier() == kQEL_Setting_ViewController;
            });
            // The search starts at the bottom of the stack, so with two settings screens it
            // returns to the lower one.
            if (settings != stack.end()) {
                nav->popToViewController(*settings, true);
                break;
            }
            // Opened from elsewhere: back to the screen that opened it.
            auto found = std::find(stack.begin(), stack.end(), shared_from_this());
            // Nothing happens when this screen is the root, with no screen beneath it, or is not
            // in the stack at all. In a stack of home, card, passcode the iterator points at the
            // third entry and the pop goes to card.
            if (found != stack.begin() && found != stack.end()) nav->popToViewController(*(found - 1), true);
            break;
        }
        // One pop is enough from confirmNew too, because choosing and confirming share this one
        // controller.
        case PasscodeMode::chooseNew:
        case PasscodeMode::confirmNew:
            nav->popViewControllerAnimated(true);
            break;
        case PasscodeMode::confirmAction:
            nav->popToRootViewControllerAnimated(true);
            break;
        default:  // chooseFirst, confirmFirst, none: ask before abandoning the set-up
            cancelButtonClickToRoot();
            break;
    }
}

void PasscodeNewViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// Performs no check of its own: it is the reaction to a missing connection, emptying the entry,
// bringing the keyboard back and showing the alert.
void PasscodeNewViewController::checkForInternet() {
    clearEntry();
    showKeyboard();
    AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("NETWORK_NOT_AVAILABLE"),
                                       bridge::localized("OK_BUTTON_TEXT"));
}

void PasscodeNewViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Only this screen's own alerts are answered here; any other alert that
    // names the screen as its delegate changes nothing.
    if (alert.tag() == kMaxPinAttemptsAlertTag && selectScreen_ == PasscodeMode::logOn) {
        // Button 1 goes to recovery with the value 1, as loadForgotControl does for a locked
        // profile. Button 0 stays here and writes the locked text, so a later tap on the forgot
        // icon also passes 1.
        if (buttonIndex == 1) {
            auto nav = navigationController();
            if (!nav) return;
            auto screen = Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController);
            if (auto* forgot = dynamic_cast<ForgotPinScreen*>(screen.get())) forgot->setForgotScreen(1);
            auto self = shared_from_this();  // stays alive while it is replaced
            // Popping without animation before the push puts the recovery screen in this one's
            // place, so going back from it does not lead here. A root screen cannot be popped,
            // hence the size test; it stays underneath instead.
            if (nav->viewControllers().size() > 1 && nav->topViewController() == self) nav->popViewControllerAnimated(false);
            nav->pushViewController(screen, true);
        } else if (buttonIndex == 0) {
            controls_.wrongPasswordLabel->setText(bridge::localized("PROFILE_LOCKED_TEXT"));
        }
    } else if (alert.tag() == kCancelSetUpAlertTag && buttonIndex == 1) {
        if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
    }
}

void PasscodeNewViewController::sendWatchMessage(const std::string& dataType) {
    AppDelegate::shared()->checkConnectivityAndSendSyncOrAsyncDataToWatch(
        platform::Value::object({{"dataType", dataType}}));
}

// The call below needs its kesto:: prefix: inside the class the plain name finds this one-argument
// member, which hides the free function of the same name.
void PasscodeNewViewController::withRequestToken(std::function<void()> step) {
    // A chain that ends without a token has told her why; the digits she typed
    // go, so she can type them again (a full row of dots takes no more).
    kesto::withRequestToken(true, std::move(step), [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        self->clearEntry();
        if (self->txtTemp_) self->txtTemp_->becomeFirstResponder();
    });
}

}  // namespace kesto
