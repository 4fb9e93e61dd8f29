// The passcode screen's log-on: the token rule, the request with the next data
// key, and the reply's routing.
#include "onboarding/OnboardingNotifications.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/LogOnAdoption.h"
#include "onboarding/RequestTokenRule.h"

#include "backend/road/ReplyCodes.h"
#include "backend/merchant/InAppStatus.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "model/CustomerProfile.h"

#include "backend/session/LoginP2PUserParser.h"
#include "backend/session/SessionChain.h"
#include "backend/session/UtilityServiceAccess.h"
#include "backend/Utils/ErrorMessages.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/WeakCallback.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

constexpr int32_t kProfileRemoved = 4002;
constexpr int32_t kBankIdRequired = ReplyCode::bankIdRequired;
constexpr int32_t kMerchantAppCode = ReplyCode::fraudStop;
constexpr int32_t kTermsChanged = 9139;
constexpr int kTermsPageWithAcceptButton = 2;

// True only for a waiting payment that came from a merchant app; with any other payment, or none,
// the merchant app steps are left out.
bool merchantAppWaits() {
    return ShellServices::shared().waitingPayment->fromMerchantApp() != nullptr;
}

// May be null, so callers test it before use.
std::shared_ptr<InterAppCoordinator> interApp() { return ShellServices::shared().interAppCoordinator; }

}  // namespace

// The log-on with the typed passcode; the dots must be filled before it is called.
void PasscodeNewViewController::loginUser() { loginFromTouchId(false); }

// Starts one log-on attempt: the request token is fetched, then sendLogOn() sends and
// logOnAnswered() routes the reply. isWebServiceCalling_ stays up from here until one of the ends
// of the attempt lowers it.
void PasscodeNewViewController::loginFromTouchId(bool fromTouchId) {
    sendWatchMessage("keyPress");
    isWebServiceCalling_ = true;
    // The passcode is read once, here: what the attempt sends and keeps for a
    // second log-on (terms, BankID) is what was typed when it started.
    lastLogOnByFingerprint_ = fromTouchId;
    // A fingerprint attempt keeps an empty passcode, and loginNotificaion() later tells by that
    // emptiness that there is nothing to send again.
    attemptPasscode_ = fromTouchId ? std::string() : controls_.passcodeView->mutablePasscode();
    // Offline the attempt ends before a token is asked for, and the flag raised above has to come
    // down here.
    if (!AppDelegate::shared()->IsInterNetAvailbaleOrnot()) {
        checkForInternet();
        isWebServiceCalling_ = false;
        return;
    }
    Utils::showActivityIndicator(true, bridge::localized("Loading..."));
    auto chain = ShellServices::shared().sessionChain;
    if (!chain) {
        endAttemptWithoutReply();
        return;
    }
    // The token callback holds this watch and reports to it. The function given here is the way
    // out for an attempt whose token step ends without running its callback, so that the screen
    // does not stay waiting.
    auto watch = std::make_shared<TokenStepWatch>([weak = weakSelf()] {
        if (auto self = weak.lock()) self->endAttemptWithoutReply();
    });
    chain->getRequestToken(false, false, [weak = weakSelf(), watch, fromTouchId] {
        // Reported before the screen is looked up, so the watch knows the step came through even
        // if the screen has gone.
        watch->ran();
        if (auto self = weak.lock()) self->sendLogOn(fromTouchId);
    });
}

// Ends an attempt that got no answer. The flag guards it: called a second time, or after the
// answer has lowered the flag, it does nothing and leaves a newly typed entry alone.
void PasscodeNewViewController::endAttemptWithoutReply() {
    if (!isWebServiceCalling_) return;
    isWebServiceCalling_ = false;
    attemptPasscode_.clear();
    clearEntry();
    Utils::showActivityIndicator(false, bridge::localized("Loading..."));
    // The focus goes back to the field so that the passcode can be typed again at once.
    if (txtTemp_) txtTemp_->becomeFirstResponder();
}

// Prepares the values that may fail as optionals and sends only when they could all be made. In
// these an empty string is a proper value, while an unset one means that making it failed.
void PasscodeNewViewController::sendLogOn(bool fromTouchId) {
    // The next data key travels wrapped under the one the token step just made.
    const auto nextKey = Utils::generateRandomData(32);
    // Without a new key there is nothing to wrap; the value stays unset and stops the sending
    // below.
    const Text encryptionKey = nextKey ? Utils::encryptKeyData(*nextKey) : std::nullopt;
    const Text mobile = Utils::encryptData(Utils::getMobileNumberFromKeychain());
    Text pinNumber;
    // Empty is what a passcode log-on sends here. It is unset only when the hash for a fingerprint
    // log-on could not be made.
    Text touchToken = std::string();
    const std::string storedTouchToken = fromTouchId ? Utils::getTouchIdTokenFromKeychain() : "";
    if (!storedTouchToken.empty()) {
        // The hash is made from the stored token and the current data key, which is kept as Base64
        // and must decode first. The stored token itself is not put in the request.
        const auto dataKey = TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey());
        if (dataKey)
            touchToken = AppDelegate::shared()->doHmacSha512ToString(
                Bytes(storedTouchToken.begin(), storedTouchToken.end()), *dataKey);
        else
            touchToken.reset();
        // The empty passcode goes as it is, without encryption, and still counts as present in the
        // test below.
        pinNumber = std::string();
    } else {
        pinNumber = Utils::encryptData(attemptPasscode_);
    }
    // A value that could not be made is never sent as "(null)": the attempt
    // ends here as a failed call would.
    bool sent = false;
    if (nextKey && encryptionKey && mobile && pinNumber && touchToken) {
        auto service = std::make_shared<UtilityServiceAccess>();
        // The call can also report that nothing was sent; that ends the attempt in the same way as
        // a missing value.
        sent = service->loginP2PForTokenID(
            Utils::getTokenID(), pinNumber, platform::Resources::main().shortVersion(),
            deviceIdentifier::deviceVendorIdentifier(), std::nullopt, mobile, encryptionKey,
            Utils::getDeviceTokenForNotification(), isForTermsAccepted_, touchToken,
            [weak = weakSelf(), key = *nextKey](const CallOutcome& answer) {
                // The unwrapped key waits in the callback and is adopted only on a successful
                // log-on. After a refusal the data key in use is still the old one.
                if (auto self = weak.lock()) self->logOnAnswered(answer, key);
            });
    }
    if (!sent) {
        // Lowers the flag and the activity indicator before the alert is shown.
        endAttemptWithoutReply();
        showServerErrorAlert();
        clearEntry();
    }
}

// Takes the attempt's answer: the waiting state is undone first for every kind of answer, then a
// failure without a reply is handled, and last the status code picks success, changed terms or
// refusal.
void PasscodeNewViewController::logOnAnswered(const CallOutcome& answer, const Bytes& nextKey) {
    isWebServiceCalling_ = false;
    Utils::showActivityIndicator(false, "");
    if (txtTemp_) txtTemp_->becomeFirstResponder();
    if (!answer.reachesCaller()) return;
    if (!answer.isReplied()) {
        // The alert is left out when the failure has been reported already.
        if (!answer.isReportedByRoad()) showServerErrorAlert();
        clearEntry();
        attemptPasscode_.clear();
        if (lastLogOnByFingerprint_) showKeyboard();
        return;
    }
    LoginP2PUserParser parser;
    parser.parseJSONResponse(answer.body());
    // Kept whatever the status code says, but an absent or empty id does not overwrite the one
    // stored before.
    if (parser.infoCardId() && !parser.infoCardId()->empty()) Utils::setInfoCardId(parser.infoCardId());
    // The profile is fetched again after the log-on.
    CustomerProfile::customerProfileShareInsatnce()->setIsUserdetailmodified(true);
    const int32_t code = parser.statusCode();
    if (code == ReplyCode::success && !parser.authorisedTokenID()) {
        // A log-on answered without a session token gives nothing to go on
        // with: the failure it is, the session-expired path an empty token
        // takes, never a tab bar that asks for nothing and says nothing.
        clearEntry();
        AppDelegate::shared()->logoutAppDueToOtherDevice(false);
    } else if (code == ReplyCode::success) {
        logOnSucceeded(parser, nextKey);
    } else if (code == kTermsChanged) {
        // Kept because the log-on is sent again once the terms are accepted, and attemptPasscode_
        // is emptied at the end of this method.
        tempPassString_ = attemptPasscode_;
        showTermsPage();
    } else {
        logOnRefused(code);
    }
    // Must stay last: the terms branch and logOnRefused() copy the passcode from here for a second
    // log-on.
    attemptPasscode_.clear();
}

// Finishes a log-on that brought a session token. The new session is adopted before anything below
// is started, and then a waiting payment or answer decides whether the customer goes on with it or
// goes home.
void PasscodeNewViewController::logOnSucceeded(const LoginP2PUserParser& parser, const Bytes& nextKey) {
    // Once logged on, the screen has no second log-on after a BankID check to wait for.
    bankIdObserver_.reset();
    trackWebTrendEventsWithEventDescription("Login", "Login Event", 11);
    // The passcode is not kept once it has done its work: a screen shown again
    // (a later log-on in the same process) starts with an empty entry.
    clearEntry();
    tempPassString_.clear();
    // From here on the data key is the one this request carried.
    adoptLoggedOnSession(parser, nextKey);
    auto app = AppDelegate::shared();
    app->updateNotificationToken();
    if (parser.isNewDevice()) app->setIsLoginFromNewDevice(true);
    if (*ShellServices::shared().waitingPayment || *ShellServices::shared().waitingAnswer) {
        hideKeyBoard();
        // Set before the check below starts, so that a notification posted during it already finds
        // its observer.
        observeHomeNotifications();
        AppDelegateExtension::sharedManager()->checkForInAppInstoreEcomP2bNotification();
    } else {
        // Nothing is waiting, so what may be left of an external payment is dropped before the
        // home screen opens.
        AppDelegateExtension::sharedManager()->dropExternalPayment(PaymentDrop::abandoned);
        navigateTohomeScreen();
    }
    // The watch is told on both paths, after the new key has been adopted.
    app->checkConnectivityAndSendSyncOrAsyncDataToWatch(SessionChain::watchKeyMessage());
}

void PasscodeNewViewController::showTermsPage() {
    auto page = Utils::getViewControllerObjectFromStoryBoard(kTermConditonDetailViewController);
    page->setTitle(bridge::localized("TERMS_OF_SERVICE_SCREEN_TITLE"));
    // The page is made by its storyboard name, so its type is tested. The settings must be in
    // place before it is pushed.
    if (auto* terms = dynamic_cast<TermsDetailScreen*>(page.get())) {
        // This screen is the delegate: the customer's choice comes back through
        // termsAcceptedWithSuccess().
        terms->setDelegate(std::shared_ptr<termsConditionDelegate>(strongSelf()));
        terms->setStrMessage(Utils::getTermsURL().value_or(""));
        terms->setDetailScreenType(kTermsPageWithAcceptButton);
    }
    auto nav = navigationController();
    if (!nav) return;
    AppDelegate::removeNavigationBarDefaultLine(nav);
    nav->pushViewController(page, false);
}

// Handles every status code other than success and changed terms. Some codes have a step of their
// own first; after that they all clear the entry and show the code's text under the dots.
void PasscodeNewViewController::logOnRefused(int32_t code) {
    if (code == kProfileRemoved) {
        AppDelegate::shared()->removeUserDetailsFromDevice();
        // A merchant app that waits for its payment is answered with a failure, since without a
        // profile this payment cannot go on.
        if (merchantAppWaits())
            if (auto coordinator = interApp()) coordinator->openFallbackUrlWithStatusIsSuccess(false, "", InAppStatus::text(InAppStatus::noProfile));
    } else if (code == ReplyCode::passcodeLocked || code == ReplyCode::profileInactive) {
        // Kept beyond this attempt because loginNotificaion() can send it again; clearing the
        // entry below does not touch it.
        tempPassString_ = attemptPasscode_;
        // When a merchant app waits, the coordinator takes over the locked passcode in place of
        // the screen's own alert.
        if (merchantAppWaits()) {
            if (auto coordinator = interApp()) coordinator->handleMaxLoginAttempsReached();
        } else {
            showMaxAttemptsAlert();
        }
    } else if (code == kBankIdRequired) {
        // No alert here: the passcode is kept for the log-on that loginNotificaion() sends, and
        // the error line below tells the customer why this one stopped.
        tempPassString_ = attemptPasscode_;
    }
    clearEntry();
    // A refused fingerprint log-on leaves the customer her passcode to type.
    if (lastLogOnByFingerprint_) showKeyboard();
    showError(Utils::getErrorMessage(code).value_or(""));
    // Comes after the error line is set, and only when a merchant app waits.
    if (code == kMerchantAppCode && merchantAppWaits())
        if (auto coordinator = interApp()) coordinator->fordMessage();
}

// Offers reactivation beside a plain OK. The tag lets the alert's answer be told from that of
// other alerts.
void PasscodeNewViewController::showMaxAttemptsAlert() {
    showAlert(bridge::localized("ALERT_WRONG_PIN_INACTIVE_PROFILE_HEADING"), bridge::localized("PIN_MAX_ATTEMPT_REACHED_TEXT"),
              bridge::localized("OK_BUTTON_TEXT"), bridge::localized("ALERT_REACTIVATE_BUTTON_TITLE"),
              kMaxPinAttemptsAlertTag);
}

// ---- second log-ons ----------------------------------------------------------

void PasscodeNewViewController::termsAcceptedWithSuccess(bool success) {
    // Terms not accepted: no log-on goes out, and the screen is left with an empty entry and no
    // error line.
    if (!success) {
        controls_.wrongPasswordLabel->setHidden(true);
        clearEntry();
        return;
    }
    // The first attempt cleared the dots, and loginFromTouchId() reads the passcode from them, so
    // it is put back first. After a fingerprint log-on the kept passcode is empty and so are the
    // dots.
    controls_.passcodeView->setMutablePasscode(tempPassString_);
    selectScreen_ = PasscodeMode::logOn;
    // sendLogOn() passes this on with the request, and checkForTouchID() starts no log-on while it
    // is up. It comes down when the home screen opens.
    isForTermsAccepted_ = true;
    // The second log-on goes the way the first did: a fingerprint log-on
    // again proves the fingerprint, never an empty passcode.
    const bool byFingerprint = lastLogOnByFingerprint_;
    // The choice is carried by value, because loginFromTouchId() writes lastLogOnByFingerprint_
    // anew.
    withRequestToken([weak = weakSelf(), byFingerprint] {
        if (auto self = weak.lock()) self->loginFromTouchId(byFingerprint);
    });
}

void PasscodeNewViewController::loginNotificaion() {
    // After a fingerprint log-on no passcode is kept: the fingerprint check
    // that runs again after the BankID check logs on, and nothing goes from here.
    if (tempPassString_.empty()) return;
    // The dots are filled again because loginUser() sends what they hold.
    controls_.passcodeView->setMutablePasscode(tempPassString_);
    withRequestToken([weak = weakSelf()] {
        if (auto self = weak.lock()) self->loginUser();
    });
}

// ---- going home --------------------------------------------------------------

std::shared_ptr<ui::ViewController> PasscodeNewViewController::openHomeTabBar(int homeActionSelector) {
    auto tabBar =
        ui::Storyboard::storyboardWithName(kTabMenuStoryboard)->instantiateViewControllerWithIdentifier(kHomeTabBarController);
    // Set before the push, so that the tab bar has its selector by the time it is shown.
    if (auto* home = dynamic_cast<HomeTabBarController*>(tabBar.get())) home->setHomeActionSelector(homeActionSelector);
    // Without a navigation controller nothing is shown, but the tab bar is still returned.
    if (auto nav = navigationController()) nav->pushViewController(tabBar, true);
    return tabBar;
}

// The direct way home after a log-on with nothing waiting. The terms flag comes down here so that
// a later log-on does not claim an acceptance again.
void PasscodeNewViewController::navigateTohomeScreen() {
    isForTermsAccepted_ = false;
    hideKeyBoard();
    openHomeTabBar(1);
    isGodirectlyPaymentScreen_ = false;
}

// The way home when a notification asks for it, after a log-on that found a payment or an answer
// waiting. What is left of the external payment is dropped before the tab bar opens.
void PasscodeNewViewController::gotoHomeScreen() {
    hideKeyBoard();
    auto manager = AppDelegateExtension::sharedManager();
    manager->dropExternalPayment(PaymentDrop::abandoned);
    manager->setIsScreenFromPasscodeScreen(false);
    isForTermsAccepted_ = false;
    openHomeTabBar(2);
    // Stopped once the tab bar is open, so that a repeated notification does not push a second
    // one.
    stopObservingHomeNotifications();
    isGodirectlyPaymentScreen_ = false;
}

void PasscodeNewViewController::showDefaultImage() {
    isGodirectlyPaymentScreen_ = true;
    // The picture and the title cover are built once; a repeated call finds them and only takes
    // the bar buttons away again.
    if (!imageViewSpalsh_) {
        auto window = AppDelegate::shared()->window();
        // The window's size is preferred, since the picture is to cover the whole screen; the
        // view's own size serves when there is no window.
        const ui::Size size = window ? window->frame().size : view()->frame().size;
        auto cover = std::make_shared<ui::View>(ui::Rect{{-10, 0}, {size.width, 64}});
        cover->setBackgroundColor(ui::Color::whiteColor());
        navigationItem().setTitleView(cover);
        // Starts 64 points above the view's top, the same height as the title cover.
        imageViewSpalsh_ = std::make_shared<ui::ImageView>(ui::Rect{{0, -64}, size});
        imageViewSpalsh_->setImage(ui::Image::named("splashScreen"));
        imageViewSpalsh_->setTag(kSplashImageTag);
        view()->addSubview(imageViewSpalsh_);
    }
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
}

// Takes the picture away and puts back the title image and the forgot-passcode control. It may be
// called with no picture up; the rest is then still restored.
void PasscodeNewViewController::hideDefaultImage() {
    if (imageViewSpalsh_) {
        imageViewSpalsh_->removeFromSuperview();
        // Let go as well as removed, because showDefaultImage() builds a new picture only when
        // this is empty.
        imageViewSpalsh_.reset();
    }
    if (controls_.forgotPINLabel) controls_.forgotPINLabel->setHidden(false);
    setNavigationTitleImage();
    showForgotIcon();
}

// Each observer is registered only if it is not there yet, so a second log-on on the same screen
// does not make one notification act twice. The handlers hold the screen weakly.
void PasscodeNewViewController::observeHomeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    if (!gotoHomeObserver_)
        gotoHomeObserver_ = center.observe(kGotoHomeNotification,
                                           platform::whileAlive(weakSelf(), &PasscodeNewViewController::gotoHomeScreen));
    if (!showImageObserver_)
        showImageObserver_ = center.observe(kShowImageNotification,
                                            platform::whileAlive(weakSelf(), &PasscodeNewViewController::showDefaultImage));
}

// Emptying the handles ends the observing and lets observeHomeNotifications() register anew after
// a later log-on.
void PasscodeNewViewController::stopObservingHomeNotifications() {
    gotoHomeObserver_.reset();
    showImageObserver_.reset();
}

}  // namespace kesto
