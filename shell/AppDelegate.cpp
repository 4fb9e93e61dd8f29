/*
 * Holds the app-wide state behind the window and decides what she sees when the session starts or
 * ends: the first screen, alerts and their answers, forced logouts, the service-down screen and
 * BankID. Log-on and payment state lives in ShellServices, and many methods here only pass calls
 * on to it. The first screen follows from the launched flag in the user defaults and the number in
 * the keychain. Alerts shown with a tag come back to one handler that picks the next step by that
 * tag. Reachability, keyboard size, the cover image and incoming URLs are handled here too.
 */
#include "shell/AppDelegate.h"

#include "shell/AppDelegateExtension.h"
#include "shell/LoadingOverlay.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/AlertView.h"

#include "backend/road/Reachability.h"
#include "backend/Utils/ErrorMessages.h"

#include "foundation/Utils/KeychainItems.h"
#include "foundation/HmacSha512.h"

#include "platform/WeakCallback.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

std::shared_ptr<AppDelegate>& sharedSlot() {
    static std::shared_ptr<AppDelegate> instance;
    return instance;
}

const char* const kSwitchKey = "switchKey";

}  // namespace

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    // Pairs with startNotifier() in configureReachability(), so the monitor does not go on
    // reporting after its owner is gone.
    if (serverReachability_) serverReachability_->stopNotifier();
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    auto& slot = sharedSlot();
    // The first call also registers the instance under the two interfaces AppDelegateServices and
    // SessionHost, so code that knows only one of those reaches this same object. Owning it by
    // shared_ptr is also what lets weak_from_this() work in the callbacks below.
    if (!slot) {
        slot = std::make_shared<AppDelegate>();
        AppDelegateServices::setShared(slot);
        SessionHost::setShared(slot);
    }
    return slot;
}

void AppDelegate::resetForTests() {
    // The two registrations are taken back only when an instance was made here; without one,
    // whatever a test registered itself is left alone.
    if (sharedSlot()) {
        AppDelegateServices::setShared(nullptr);
        SessionHost::setShared(nullptr);
    }
    sharedSlot().reset();
}

// ---------------------------------------------------------------- the names of the services' state

bool AppDelegate::isUserLogin() const { return ShellServices::shared().sessionPresence->loggedOn(); }

// These accessors keep no state of their own. sessionPresence and waitingPayment are used without
// a null test, so both must be installed before the first call, unlike the optional services
// below.
void AppDelegate::setIsUserLogin(bool v) { ShellServices::shared().sessionPresence->setLoggedOn(v); }

void AppDelegate::setIsActivitTimeOut(bool v) { ShellServices::shared().sessionPresence->setIdleLogoutArmed(v); }

void AppDelegate::setStartTime(double t) { ShellServices::shared().sessionPresence->setIdleSince(t); }

void AppDelegate::setIsLoginFromWatch(bool v) { ShellServices::shared().sessionPresence->setLogOnAskedByWatch(v); }

std::shared_ptr<ExternalMerchantPayment> AppDelegate::objExternalPaymentRequest() const {
    return ShellServices::shared().waitingPayment->payment();
}

void AppDelegate::setObjExternalPaymentRequest(std::shared_ptr<ExternalMerchantPayment> p) {
    ShellServices::shared().waitingPayment->hold(std::move(p));
}

void AppDelegate::setIsFromApplicationLunch(bool v) {
    isFromApplicationLunch_ = v;
    // Once the launch is over, a URL equal to the launch URL is a new request.
    if (!v) launchURL_.reset();
}

// ---------------------------------------------------------------- the session chain's side

void AppDelegate::showActivityIndicator(bool show, const std::string& message) {
    Utils::showActivityIndicator(show, message);
}

std::optional<MerchantType> AppDelegate::externalPaymentRequestMerchantType() const {
    return ShellServices::shared().waitingPayment->merchantType();
}

void AppDelegate::checkErrorForInapp(int code, const std::string& message) {
    // Optional service: without a coordinator the error is dropped. The in-app state and the watch
    // link below are handled the same way.
    if (auto coordinator = ShellServices::shared().interAppCoordinator) coordinator->checkErrorForInapp(code, message);
}

void AppDelegate::setInAppTransactionTimeout(int seconds) {
    if (auto state = ShellServices::shared().inAppPaymentState) state->setInAppTransactionTimeout(seconds);
}

InAppPaymentRequestTexts AppDelegate::inAppPaymentRequest() const {
    auto state = ShellServices::shared().inAppPaymentState;
    // Without the in-app state the caller gets empty texts, so it needs no null test of its own.
    return state ? state->requestTexts() : InAppPaymentRequestTexts{};
}

void AppDelegate::validateMerchantForInappAfterUnuthKey() {
    AppDelegateExtension::sharedManager()->validateMerchantForInappAfterUnuthKey();
}

void AppDelegate::checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) {
    if (auto watch = ShellServices::shared().watchLink) watch->checkConnectivityAndSendSyncOrAsyncDataToWatch(message);
}

// ---------------------------------------------------------------- first screen

std::shared_ptr<ui::ViewController> AppDelegate::makeWalkthroughRoot() {
    auto walkthrough = Utils::getViewControllerObjectFromStoryBoard(kDemoViewController);
    return ui::NavigationController::withRoot(walkthrough);
}

void AppDelegate::replaceRootViewController(const std::shared_ptr<ui::ViewController>& root) {
    auto window = this->window();
    // Without a window nothing at all happens, and held outcomes are not released either.
    if (!window) return;
    // Every screen of hers goes with the old first screen, a paying one too,
    // whoever still holds it: no outcome is left to draw, so nothing waits
    // for one (the log-on screen the watch's request puts up comes this way,
    // not through a logout).
    OutcomeHold::shared().releaseAll();
    // A presented screen is dismissed before the root is swapped, and without animation, so it is
    // not left over the new first screen or still moving while the swap happens.
    if (auto old = window->rootViewController(); old && old->presentedViewController())
        old->dismissViewControllerAnimated(false);
    window->setRootViewController(root);
}

// Reads the same two values as chooseFirstScreen() and changes neither. The placeholder counts as
// no number, so a launched flag with the placeholder in the keychain gives false.
bool phoneHoldsAProfile() {
    if (bridge::userDefaultText(kLaunchedFirstTimeKey).empty()) return false;
    const std::string number = bridge::getMobileNumberFromKeychain();
    return !number.empty() && number != Utils::kNoMobileNumberPlaceholder;
}

void AppDelegate::applicationFirstLaunchActivity() {
    ShellServices::shared().sessionPresence->loggedOff();
    isLuanchedApp_ = true;
    // A first screen chosen ends the launch, whoever chose it: when the
    // launch's own chain failed and her watch's log-on request chose it, no
    // chain would ever say the launch is over, and no return to the app would
    // resume what waits (a merchant app's order).
    isFromApplicationLunch_ = false;
    isBankIdRequired_ = false;
    // Runs after the launch flags are settled, because it puts screens up at once and they may
    // read those flags.
    chooseFirstScreen();
    // Over the first screen: a deletion the bank did not confirm, of which an
    // ended app could not tell her.
    if (auto deletion = ShellServices::shared().profileDeletion) deletion->tellOfAnUnconfirmedDeletion();
}

// Three ways out: no launched flag gives the walkthrough, a flag without a number gives the
// walkthrough too, and a flag with a number gives the passcode screen in log-on mode. The launched
// flag is only read here, so the first way is taken again at each choice until the flag is set
// elsewhere.
void AppDelegate::chooseFirstScreen() {
    const std::string launched = bridge::userDefaultText(kLaunchedFirstTimeKey);
    if (launched.empty()) {
        // First use on this device: any number left in the keychain by an earlier
        // install must read as no number.
        clearStoredData();
        bridge::setMobileNumberInKeychain(Utils::kNoMobileNumberPlaceholder);
        replaceRootViewController(makeWalkthroughRoot());
        return;
    }

    std::string number = bridge::getMobileNumberFromKeychain();
    auto profile = ShellServices::shared().customerProfile;
    if (profile) {
        // The number goes through the profile and is read back, so the value the profile ends up
        // holding decides. The placeholder is turned into "" there, so readers of the profile do
        // not meet it as if it were a number.
        profile->setStrUserMobileNumber(number);
        if (profile->strUserMobileNumber() == Utils::kNoMobileNumberPlaceholder ||
            profile->strUserMobileNumber().empty()) {
            profile->setStrUserMobileNumber("");
        }
        number = profile->strUserMobileNumber();
    } else if (number == Utils::kNoMobileNumberPlaceholder) {
        number.clear();
    }

    if (number.empty()) {
        // No number means no customer on this phone, so the Touch ID token and its switch go
        // before the walkthrough starts.
        clearStoredData();
        replaceRootViewController(makeWalkthroughRoot());
        return;
    }

    auto rootNav = window() ? std::dynamic_pointer_cast<ui::NavigationController>(window()->rootViewController())
                           : nullptr;
    if (rootNav) {
        auto visible = rootNav->visibleViewController();
        // A passcode screen already showing is turned to log-on mode in place and not replaced.
        // This way out skips replaceRootViewController(), so nothing is dismissed, no held outcome
        // is released and pinScreen_ stays as it was.
        if (auto* pin = dynamic_cast<PasscodeScreen*>(visible.get())) {
            pin->setSelectScreen(PasscodeMode::logOn);
            pin->updatePasscodeScreen();
            return;
        }
    }
    auto pin = Utils::getViewControllerObjectFromStoryBoard(kPasscodeNewViewController);
    // Kept because alert answers and a finished BankID later start Touch ID on this screen through
    // pinScreen_.
    pinScreen_ = pin;
    auto nav = ui::NavigationController::withRoot(pin);
    removeNavigationBarDefaultLine(nav);
    // The mode is set before the screen reaches the window, so it does not first come up in
    // another mode.
    if (auto* screen = dynamic_cast<PasscodeScreen*>(pin.get())) screen->setSelectScreen(PasscodeMode::logOn);
    replaceRootViewController(nav);
}

// The four HMAC forms pass straight on to HmacSha512; they differ only in whether the key comes as
// bytes or text and whether the result is returned as bytes or text.
Bytes AppDelegate::doHmacSha512ToData(const Bytes& message, const Bytes& keyData) const {
    return HmacSha512::doHmacSha512ToData(message, keyData);
}

Bytes AppDelegate::doHmacSha512ToData(const Bytes& message, const std::string& key) const {
    return HmacSha512::doHmacSha512ToData(message, key);
}

std::string AppDelegate::doHmacSha512ToString(const Bytes& message, const Bytes& keyData) const {
    return HmacSha512::doHmacSha512ToString(message, keyData);
}

std::string AppDelegate::doHmacSha512ToString(const Bytes& message, const std::string& key) const {
    return HmacSha512::doHmacSha512ToString(message, key);
}

std::string AppDelegate::convertHMACToString(const Bytes& mac) const { return HmacSha512::convertHMACToString(mac); }

// Token and switch are reset together, so the switch is not left on without a token behind it. The
// phone number is not touched here; callers deal with it themselves.
void AppDelegate::clearStoredData() {
    bridge::resetTouchIdTokenInKeyChain();
    bridge::setUserDefaultBool(kSwitchKey, false);
}

// ---------------------------------------------------------------- alerts

void AppDelegate::customAlert(const std::string& title, const std::string& message, const std::string& button) {
    // Shown without a delegate, so the button only closes it. An alert whose answer matters goes
    // through showAlert() with a tag.
    AlertView::make(title, message, button, {})->showWithDelegate({});
}

void AppDelegate::showAlert(const AppAlert& alert) {
    auto shown =
        AlertView::make(alert.title.value_or(""), alert.message, alert.cancelButton, alert.otherButtons);
    // The tag must be set before the alert is shown, since clickedButtonAtIndex() has nothing else
    // to tell alerts apart. The delegate is passed weakly, so an open alert does not keep this
    // object alive.
    shown->setTag(alert.tag);
    shown->showWithDelegate(weak_from_this());
}

void AppDelegate::showErrorAlert(const std::string& message, bool fromResource, std::function<void()> onDismiss) {
    auto alert = AlertView::makeWithType(0, message, fromResource);
    // The handler runs whichever button closed the alert, and an empty `onDismiss` is allowed.
    alert->showWithDismissHandler([onDismiss = std::move(onDismiss)](int, const std::string&) {
        if (onDismiss) onDismiss();
    });
}

void AppDelegate::showAlertForNewDeviceLogin() {
    // Lowered before she answers, so the flag is down after a cancel as well as after OK.
    isLoginFromNewDevice_ = false;
    showAlert(AppAlert{bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_HEADING"),
                       bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT"),
                       bridge::localized("CANCEL_BUTTON_TEXT"),
                       {bridge::localized("OK_BUTTON_TEXT")},
                       kNewDeviceAlertTag});
}

// Button 0 is the cancel button and the other buttons count from 1: in the new-device question
// "cancel" arrives as 0 and "OK" as 1. A tag not listed here is ignored, so a new tagged alert
// needs its own branch.
void AppDelegate::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    const int tag = alert.tag();
    // Shared by the forced-update and other-device answers: the phone counts as active again and
    // Touch ID starts on the kept passcode screen. Without such a screen only the flag changes.
    auto otherDeviceButton = [this] {
        isPhoneDeactivated_ = false;
        if (auto* pin = dynamic_cast<PasscodeScreen*>(pinScreen_.get())) pin->callTouchID();
    };
    if (tag == kForcedUpdateAlertTag) {
        if (buttonIndex == 1) {
            moveToAppStore();
            otherDeviceButton();
        }
    } else if (tag == kNewDeviceAlertTag) {
        // Only OK has an effect; after a cancel the stored registration setting stays as it is and
        // no notification is posted.
        if (buttonIndex == 1) {
            bridge::setUserDefaultText(kRegisterForNotificationsKey, kRegisterForNotificationsValue);
            updateNotificationToken();
            platform::NotificationCenter::defaultCenter().post(kBankidAutheticationNotification);
        }
    } else if (tag == kBankIdFor1026AlertTag) {
        if (buttonIndex == 0) {
            bridge::setBankidAuthReqFor1026(false);
        } else if (buttonIndex == 1 || buttonIndex == 2) {
            // Button 1 asks for BankID on mobile (true) and button 2 for the other form (false).
            // This object is passed as the delegate, so the outcome comes back to
            // bankIDValidationCompletedWithSuccess().
            auto presenter = window() ? window()->rootViewController() : nullptr;
            setupBankIDForMobile(buttonIndex == 1, presenter, 3, weak_from_this());
        }
    } else if (tag == kOtherDeviceAlertTag) {
        otherDeviceButton();
    }
}

void AppDelegate::moveToAppStore() {
    // openURL() answers false when the address cannot be opened; the alert then tells her, as
    // otherwise the button would seem to do nothing.
    if (!ui::Application::shared()->openURL(appDownloadURL_)) {
        customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("SERVER_ERROR_MESSAGE"),
                    bridge::localized("OK_BUTTON_TEXT"));
    }
}

void AppDelegate::updateNotificationToken() { AppDelegateExtension::sharedManager()->updateNotificationToken(); }

// ---------------------------------------------------------------- forced logouts

void AppDelegate::logoutAppDueToOtherDevice(bool otherDevice) {
    // Calls that answer 1003 or 1031 together make one logout: one alert and
    // one logout at the back end, until the next first screen is chosen.
    auto& presence = *ShellServices::shared().sessionPresence;
    // The first call gets true and does the work; the others return before they touch the loader,
    // the alerts or the back end.
    if (!presence.beginForcedLogout()) return;
    auto manager = AppDelegateExtension::sharedManager();
    // The overlay blocks every touch on the window; the alert below must stay usable.
    manager->hideLoader();
    manager->dropWithEndedSession();
    if (otherDevice) {
        presence.setLoggedOn(false);
        // Stays set until she answers the alert below, whose tag leads to the branch that lowers
        // it, or until a BankID validation succeeds.
        isPhoneDeactivated_ = true;
        showAlert(AppAlert{bridge::localized("LOGGED_ON_ANOTHER_DEVICE_HEADING"),
                           bridge::localized("LOGGED_ON_ANOTHER_DEVICE_TEXT"),
                           bridge::localized("OK_BUTTON_TEXT"),
                           {},
                           kOtherDeviceAlertTag});
    } else {
        // An expired session needs no follow-up to its answer, so this alert has no tag and leaves
        // the deactivated flag alone.
        customAlert("", bridge::localized("SESSION_EXPIRED"), bridge::localized("OK_BUTTON_TEXT"));
    }
    // The session reads as logged off before logoutApplication() starts, for both kinds of logout.
    presence.setLoggedOn(false);
    manager->logoutApplication();
}

void AppDelegate::logoutAppDueToServerDown() {
    auto manager = AppDelegateExtension::sharedManager();
    // Hidden first: the service-down screen's only button must take touches.
    manager->hideLoader();
    manager->dropWithEndedSession();
    bridge::setDeviceTokenId("");
    auto serviceDown = Utils::getViewControllerObjectFromStoryBoard(kKestoDownViewController);
    // Taken from the key window and may be null; then no screen is presented, but the session is
    // still ended below.
    auto top = topViewController();
    // The background view is taken off the window so that it does not lie over the service-down
    // screen.
    if (windowBGView_) windowBGView_->removeFromSuperview();
    // A second service-down answer does not stack a second screen on the first.
    const bool alreadyShown = dynamic_cast<ServiceDownScreen*>(top.get()) != nullptr;
    if (top && !alreadyShown) top->presentViewController(serviceDown, true);
    isKestoDown_ = true;
    // Unlike logoutAppDueToOtherDevice(), this ends the session on the phone only and does not
    // call logoutApplication().
    ShellServices::shared().sessionPresence->setLoggedOn(false);
}

void AppDelegate::removeUserDetailsFromDevice() {
    AppDelegateExtension::sharedManager()->hideLoader();
    // Writes "" and not the placeholder; chooseFirstScreen() and phoneHoldsAProfile() read both as
    // no number. The launched flag stays, so a later choice of first screen still ends at the
    // walkthrough, by way of the missing number.
    bridge::setMobileNumberInKeychain("");
    bridge::setMobileNumber("");
    auto walkthrough = Utils::getViewControllerObjectFromStoryBoard(kDemoViewController);
    auto nav = ui::NavigationController::withRoot(walkthrough);
    removeNavigationBarDefaultLine(nav);
    replaceRootViewController(nav);
    // Shown after the root was replaced, so the dismissal in replaceRootViewController() comes
    // before the alert and cannot concern it.
    customAlert("", Utils::getErrorMessage(4002).value_or(""), bridge::localized("OK_BUTTON_TEXT"));
}

// ---------------------------------------------------------------- BankID

void AppDelegate::initilizeApplicationBO() {
    // Made at most once until removeApplicationBO() drops it. Without a factory the member stays
    // null, which setupBankIDForMobile() tests for.
    if (objApplicationBL_) return;
    auto& make = ShellServices::shared().makeApplicationCalls;
    if (make) objApplicationBL_ = make();
}

void AppDelegate::removeApplicationBO() { objApplicationBL_.reset(); }

void AppDelegate::setupBankIDForMobile(bool bankIdMobile, std::shared_ptr<ui::ViewController> presenter,
                                       int screenDetails, std::weak_ptr<bankIDValidationDelegate> delegate) {
    AppDelegateExtension::sharedManager()->showLoader();
    initilizeApplicationBO();
    // The local copy keeps the calls object alive for the whole request, even if the answer
    // arrives during the call and the callback resets the member.
    auto calls = objApplicationBL_;
    if (!calls) {
        // The loader went up before this test, so it has to come down on this early way out too,
        // or it would go on blocking touches.
        AppDelegateExtension::sharedManager()->hideLoader();
        return;
    }
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    calls->getbankidAndbankIdMobileAuthetication(
        bankIdMobile, [weakSelf, presenter, screenDetails, delegate](const std::string& url, int code) {
            auto self = weakSelf.lock();
            if (!self) return;
            AppDelegateExtension::sharedManager()->hideLoader();
            self->removeApplicationBO();
            // 0 is success. With another code the address is not used: she sees the error and no
            // BankID page opens.
            if (code != 0) {
                Utils::showErrorMessage(code);
                return;
            }
            self->navigateBankIdAutheicationPageWithScreenDetail(screenDetails, delegate, url, presenter);
        });
}

void AppDelegate::navigateBankIdAutheicationPageWithScreenDetail(int screenDetails,
                                                                 std::weak_ptr<bankIDValidationDelegate> delegate,
                                                                 const std::string& bankIdUrl,
                                                                 std::shared_ptr<ui::ViewController> presenter) {
    auto page = Utils::getViewControllerObjectFromStoryBoard(kBankIDValidationViewController);
    if (auto* bankId = dynamic_cast<BankIDValidationScreen*>(page.get())) {
        // Address, delegate and details are handed over before the page is presented, so they are
        // in place when it appears. The details number passes through unchanged; the alert branch
        // above sends 3.
        bankId->setBankIdUrl(bankIdUrl);
        bankId->setDelegate(std::move(delegate));
        bankId->setBankIDScreenDetails(screenDetails);
    }
    auto nav = ui::NavigationController::withRoot(page);
    removeNavigationBarDefaultLine(nav);
    // Without a presenter the page is made but not shown, and the delegate hears nothing.
    if (presenter) presenter->presentViewController(nav, true);
}

void AppDelegate::bankIDValidationCompletedWithSuccess(bool success, bool /*clickOnCancelButton*/) {
    // Recorded for both outcomes, 1 or 0, before the early return. A failed or cancelled
    // validation changes nothing else here.
    bridge::setBankIDStatus(success ? 1 : 0);
    if (!success) return;
    platform::NotificationCenter::defaultCenter().post(kBankIDNotification);
    isPhoneDeactivated_ = false;
    // Same ending as the answer to the other-device alert: the phone is active again and the kept
    // passcode screen goes on with Touch ID.
    if (auto* pin = dynamic_cast<PasscodeScreen*>(pinScreen_.get())) pin->callTouchID();
}

// ---------------------------------------------------------------- screens

void AppDelegate::removeNavigationBarDefaultLine(const std::shared_ptr<ui::NavigationController>& /*nav*/) {
    // Works through the app-wide appearance and not on the controller passed in, so one call
    // concerns navigation bars throughout the app. The empty images take the place of the default
    // background and shadow line.
    auto& bar = ui::Appearance::shared().navigationBar;
    bar.backgroundImage = ui::Image::withSize(ui::Size{0, 0});
    bar.shadowImage = ui::Image::withSize(ui::Size{0, 0});
}

double AppDelegate::windowWidth(double withoutWindow) const {
    auto main = window();
    return main ? main->frame().width() : withoutWindow;
}

std::shared_ptr<ui::ViewController> AppDelegate::topViewController() const {
    // Starts from the key window, which can be another one than the app's own window(), for
    // example while an alert has a window of its own.
    auto key = ui::Application::shared()->keyWindow();
    return topViewController(key ? key->rootViewController() : nullptr);
}

// Follows presented screens down to the last. If the root presents a plain navigation controller
// holding A and B, and B presents C, the result is C; without C it is B. A root navigation
// controller that presents nothing is returned itself, not the screen pushed on it.
std::shared_ptr<ui::ViewController> AppDelegate::topViewController(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return nullptr;
    auto presented = screen->presentedViewController();
    if (!presented) return screen;
    // Only the plain navigation controller is looked into; a subclass counts as a
    // screen of its own.
    const ui::ViewController& shown = *presented;
    // typeid on a reference gives the object's actual class, so after this test the static cast is
    // right. An empty stack goes on with the controller itself, which keeps back() from being
    // called on an empty list.
    if (typeid(shown) == typeid(ui::NavigationController)) {
        auto nav = std::static_pointer_cast<ui::NavigationController>(presented);
        auto stack = nav->viewControllers();
        return topViewController(stack.empty() ? presented : stack.back());
    }
    return topViewController(presented);
}

void AppDelegate::globalResignFirstResponder() {
    auto key = ui::Application::shared()->keyWindow();
    if (!key) return;
    globalResignFirstResponderRec(key);
}

void AppDelegate::globalResignFirstResponderRec(const std::shared_ptr<ui::View>& view) {
    // The current first responder is not tracked, so each view below the window is told to resign,
    // parents before their children. The window itself is not asked.
    for (const auto& sub : view->subviews()) {
        sub->resignFirstResponder();
        globalResignFirstResponderRec(sub);
    }
}

// ---------------------------------------------------------------- reachability, keyboard

void AppDelegate::configureReachability() {
    reachabilityObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kReachabilityChangedNotification, platform::whileAlive(weak_from_this(), &AppDelegate::reachabilityChanged));
    // A repeated call stops the old monitor before replacing it, so two do not report side by
    // side. The observer above is replaced by its assignment.
    if (serverReachability_) serverReachability_->stopNotifier();
    serverReachability_ = Reachability::reachabilityForInternetConnection();
    if (!serverReachability_) return;
    serverReachability_->startNotifier();
    // The status is read once right after the start, so the flag is right before the first change
    // is reported.
    updateInterfaceWithReachability(serverReachability_->currentReachabilityStatus());
}

void AppDelegate::reachabilityChanged(const platform::Notification& notification) {
    // Only the app's own monitor is read: a change posted by another object may
    // arrive after that object is gone.
    if (serverReachability_ && notification.sender == serverReachability_.get()) {
        updateInterfaceWithReachability(serverReachability_->currentReachabilityStatus());
    }
}

void AppDelegate::updateInterfaceWithReachability(int status) {
    // Any other status leaves the flag at its last known value.
    if (status == 1 || status == 2) {
        IsInterNetAvailbaleOrnot_ = true;
    } else if (status == 0) {
        IsInterNetAvailbaleOrnot_ = false;
    }
}

void AppDelegate::addKeyboardDidShowNotification() {
    // Bound weakly to this object, and a second call replaces the subscription, so one keyboard
    // showing is not handled twice.
    keyboardDidShowObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardDidShowNotification, platform::whileAlive(weak_from_this(), &AppDelegate::keyboardDidShow));
}

void AppDelegate::removeKeyboardDidShowNotification() { keyboardDidShowObserver_.reset(); }

void AppDelegate::keyboardDidShow(const platform::Notification& notification) {
    // Uses the frame at the start of the animation, of which only the size is kept. A notification
    // without a frame gives a size of zero.
    const ui::Rect frame =
        ui::Keyboard::frameFromUserInfo(notification.userInfo.get(), ui::kKeyboardFrameBeginUserInfoKey)
            .value_or(ui::Rect{});
    sizeKeyboard_ = frame.size;
    // Keeps the first height that is not zero, while sizeKeyboard_ follows each showing. Heights
    // of 216 and then 260 leave 216 here and 260 there; after a showing without a frame this is
    // still 0 and the next one sets it.
    if (HeightOfkeyBoard_ == 0) HeightOfkeyBoard_ = static_cast<float>(frame.size.height);
}

void AppDelegate::keyboardDidHide(const platform::Notification& /*notification*/) {}

// ---------------------------------------------------------------- cover image

void AppDelegate::showDefaultimage() {
    // An earlier cover goes first, so repeated calls do not stack covers.
    removeSpalshImage();
    auto windows = ui::Application::shared()->windows();
    if (windows.empty()) return;
    // The cover has the size of the app's window but is added to the last window of the list, so
    // that it lies over the windows before it. The tag is how removeSpalshImage() finds it again.
    const ui::Rect frame = window() ? window()->frame() : windows.back()->frame();
    auto cover = std::make_shared<ui::ImageView>(frame);
    cover->setTag(kCoverImageTag);
    // An unset phone type compares unequal to the name, so it gets the general picture.
    cover->setImage(ui::Image::named(iPhoneType_ == std::optional<std::string>("iPhone4s")
                                         ? "iPhone4_multitask image.jpg"
                                         : "multitask image.jpg"));
    windows.back()->addSubview(cover);
}

void AppDelegate::removeSpalshImage() {
    auto windows = ui::Application::shared()->windows();
    if (windows.empty()) return;
    auto cover = windows.back()->viewWithTag(kCoverImageTag);
    // Touches are switched on again whether or not a cover was found, so calling this without one
    // still leaves the window usable.
    if (window()) window()->setUserInteractionEnabled(true);
    if (cover) cover->removeFromSuperview();
}

// ---------------------------------------------------------------- message overlay

void AppDelegate::crossButtonclick() { removeMessageView(); }

void AppDelegate::removeMessageView() {
    auto overlay = viewMessageView_;
    if (!overlay) return;
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // Fades for 0.3 seconds and empties the overlay only afterwards, so its content stays visible
    // during the fade. Both blocks hold the overlay themselves, so it lasts to the end even if
    // this object goes.
    ui::View::animateWithDuration(
        0.3, [overlay] { overlay->setAlpha(0); },
        [weakSelf, overlay](bool) {
            const auto subviews = overlay->subviews();  // a copy: removing changes the list
            for (const auto& sub : subviews) sub->removeFromSuperview();
            auto self = weakSelf.lock();
            // Compared before the reset because another overlay may have been set during the fade;
            // that one must stay.
            if (self && self->viewMessageView_ == overlay) self->viewMessageView_.reset();
        });
}

// ---------------------------------------------------------------- URLs

bool AppDelegate::openURL(const std::string& url, const std::string& sourceApplication) {
    // Flag and address must both match. applicationFirstLaunchActivity() lowers the flag without
    // clearing the launch URL, and the flag test keeps that leftover from swallowing a later
    // request.
    if (isFromApplicationLunch_ && launchURL_ && *launchURL_ == url) {
        // The launch already passed this URL on.
        launchURL_.reset();
        return true;
    }
    // Any other URL reaches the merchant flow even while the launch is still
    // waiting (an offline launch can wait long), so the merchant app gets an answer.
    AppDelegateExtension::sharedManager()->openURLProcessingforInapp(url, sourceApplication);
    return true;
}

bool AppDelegate::openURL(ui::Application& /*application*/, const std::string& url,
                          const std::optional<std::string>& sourceApplication, const platform::Value& /*annotation*/) {
    // An unknown source app becomes "", and the two platform arguments are not used.
    return openURL(url, sourceApplication.value_or(""));
}

void AppDelegate::openLaunchURL(const std::string& url, const std::string& sourceApplication) {
    // Recorded before it is processed, so openURL() can recognise the same address when it is
    // delivered again. For an address U: this call processes it, the first openURL(U) during the
    // launch is swallowed and forgets it, and a second openURL(U) is processed as new.
    launchURL_ = url;
    AppDelegateExtension::sharedManager()->openURLProcessingforInapp(url, sourceApplication);
}

}  // namespace kesto
