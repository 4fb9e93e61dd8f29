/*
 * Gives the screens built on it their common look and their common answers to trouble: bar buttons
 * and titles, alerts, loader, service errors, photo picking and a few permissions. A service
 * answer enters through checkWebservicewithResponce, which hands success to a hook and turns
 * failure codes into messages, or through webServiceError, which can also log the app out. Alerts
 * raised through showSharedAlert come back to clickedButtonAtIndex, where the alert's tag selects
 * what happens next. Button taps and results go to hooks that are empty here, so a screen
 * overrides those it needs. Callbacks that may outlive the screen hold it weakly and do nothing
 * once it is gone.
 */
#include "shell/BaseViewViewController.h"

#include <algorithm>
#include <iterator>

#include "backend/road/BaseBO.h"
#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "model/Look.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ImageCodec.h"
#include "platform/ui/ImageDrawing.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/FeatureScreens.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"
#include "shell/ViewUtilities.h"
#include "shell/widgets/AlertView.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

ui::TextAttributes titleAttributes(const char* font, double size, double whiteAlpha) {
    ui::TextAttributes attributes;
    attributes.font = ui::Font::named(font, size);
    attributes.foregroundColor = ui::Color::white(1, whiteAlpha);
    return attributes;
}

// A missing item is skipped silently, so callers may style both sides of the bar without checking.
// The price is that styling has to come after the item is set on the navigation item.
void styleItem(const std::shared_ptr<ui::BarButtonItem>& item, const ui::TextAttributes& attributes) {
    if (item) item->setTitleTextAttributes(attributes, ui::ControlStateNormal);
}

void postNotification(const std::string& name) { platform::NotificationCenter::defaultCenter().post(name); }

// An image button of the bar: custom type, exclusive touch, 40 x 40.
std::shared_ptr<ui::Button> barImageButton(const std::string& image, ui::EdgeInsets insets) {
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40}, ui::ButtonType::Custom);
    button->setExclusiveTouch(true);
    button->setImage(ui::Image::named(image), ui::ControlStateNormal);
    // The negative insets passed by callers push the image towards the outer edge of the screen,
    // past the button's own 40-point frame, while the touch area stays where it is.
    button->setImageEdgeInsets(insets);
    return button;
}

}  // namespace

// Decides whether a failed call also reaches errorForSendAndRequestMoney. A new send or request
// call must have its tag in ServiceTag::sendAndRequestMoneyTags, or the screen gets the alert but
// not the hook.
bool BaseViewViewController::isSendAndRequestMoneyTag(int32_t tag) {
    const auto& tags = ServiceTag::sendAndRequestMoneyTags;
    return std::find(std::begin(tags), std::end(tags), tag) != std::end(tags);
}

// ---------------------------------------------------------------- loading

void BaseViewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(screenBackgroundColor());
    // A screen shown outside a navigation controller has no bar to style, and the rest of the
    // set-up goes on without it.
    if (auto nav = navigationController()) {
        auto& bar = nav->navigationBar();
        bar->setBarTintColor(barTintColor());
        bar->setTranslucent(false);
        bar->setTitleTextAttributes(titleAttributes(look::kMedium, 18, 0.7));
    }
    // Sets a colour but no font. It reaches only items that exist by now; those made later get
    // their look from the methods that create or restyle them.
    ui::TextAttributes white;
    white.foregroundColor = ui::Color::whiteColor();
    styleItem(navigationItem().leftBarButtonItem(), white);
    styleItem(navigationItem().rightBarButtonItem(), white);
    // trackWebTrendEventsWithEventDescription passes this path on, so events should be tracked
    // after the view has loaded. Without a sandbox the path keeps its previous value.
    if (auto sandbox = platform::Sandbox::current()) documentsDirectoryPath_ = sandbox->documents().string();
    // Exclusive touch keeps two buttons from being pressed at once. The loop covers only direct
    // children of the view, so buttons nested deeper or added later must set it themselves, as the
    // bar buttons here do.
    for (const auto& subview : view()->subviews())
        if (std::dynamic_pointer_cast<ui::Button>(subview)) subview->setExclusiveTouch(true);
}

// ---------------------------------------------------------------- hooks

void BaseViewViewController::webserviceResponce(const Answer&, int32_t) {}
// Called before the error alert is shown, and only for tags accepted by isSendAndRequestMoneyTag.
void BaseViewViewController::errorForSendAndRequestMoney(int32_t, int32_t) {}
// Receives the JPEG bytes of the picked photo from didFinishPickingMediaWithInfo; it is not called
// when no picture could be encoded.
void BaseViewViewController::updateUserPhoto(const std::vector<uint8_t>&) {}
// Runs right after webServiceError has started a forced log-out, the place for a screen to let go
// of what it holds.
void BaseViewViewController::removeMemory() {}
void BaseViewViewController::hideKeyBoard() {}
void BaseViewViewController::BackButtonClickForHome() {}
void BaseViewViewController::backButtonClick() {}
void BaseViewViewController::rightButtonClick() {}

// ---------------------------------------------------------------- bar

void BaseViewViewController::showTitleoftheNavigationBarTitle(const std::string& title, bool styleLeftItem,
                                                              bool styleRightItem) {
    navigationItem().setTitle(title);
    // The bar belongs to the navigation controller, not to this screen, so this replaces the title
    // style from viewDidLoad and stays in force for other screens of the stack until one sets its
    // own.
    if (auto nav = navigationController())
        nav->navigationBar()->setTitleTextAttributes(titleAttributes(look::kBook, 20, 1));
    if (styleLeftItem) styleItem(navigationItem().leftBarButtonItem(), titleAttributes(look::kBook, 15, 1));
    // The "next" button starts looking disabled.
    if (styleRightItem)
        styleItem(navigationItem().rightBarButtonItem(), titleAttributes(look::kMedium, 15, 0.5));
}

// Undoes disableNextButton: the item accepts taps again and its alpha goes from 0.5 back to 1.
// Does nothing while the bar has no right item.
void BaseViewViewController::enableNextButton() {
    auto right = navigationItem().rightBarButtonItem();
    if (!right) return;
    right->setEnabled(true);
    styleItem(right, titleAttributes(look::kMedium, 15, 1));
}

// Blocks taps as well as dimming the text. showTitleoftheNavigationBarTitle changes only the look,
// so a screen that must refuse taps from the start has to call this too.
void BaseViewViewController::disableNextButton() {
    auto right = navigationItem().rightBarButtonItem();
    if (!right) return;
    right->setEnabled(false);
    styleItem(right, titleAttributes(look::kMedium, 15, 0.5));
}

// Gives both items the same font and full alpha. A later enableNextButton or disableNextButton
// puts the right item back to the medium 15-point style.
void BaseViewViewController::changeColorRightButtombar() {
    styleItem(navigationItem().rightBarButtonItem(), titleAttributes(look::kBook, 16, 1));
    styleItem(navigationItem().leftBarButtonItem(), titleAttributes(look::kBook, 16, 1));
}

void BaseViewViewController::customBackButton(const std::string& title) {
    // The system's own back button has to go, or it could show beside or instead of the custom
    // one. Going back is then entirely up to BackButtonClickForHome, which is empty here.
    navigationItem().setHidesBackButton(true);
    const double width =
        Utils::getSizeOftheString(title, look::book(13), {200, 40}).width + 20;
    auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, width, 40}, ui::ButtonType::Custom);
    button->setExclusiveTouch(true);
    button->setImage(ui::Image::named("back"), ui::ControlStateNormal);
    button->setImageEdgeInsets({0, -25, 0, 0});
    button->setTitleEdgeInsets({0, -17, 0, 0});
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(look::book(16));
    button->addTarget(sharedAs<BaseViewViewController>(), &BaseViewViewController::BackButtonClickForHome,
                      ui::ControlEventTouchUpInside);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
}

// A false flag means "leave that side alone", not "remove it": an item set earlier stays. The
// system back button is hidden in either case, so a screen passing false for the left side must
// offer another way back.
void BaseViewViewController::createCustomNavigationBarWithBackButton(bool leftButton,
                                                                     const std::string& leftImage,
                                                                     bool rightButton,
                                                                     const std::string& rightImage) {
    navigationItem().setHidesBackButton(true);
    auto self = sharedAs<BaseViewViewController>();
    if (leftButton) {
        auto button = barImageButton(leftImage, {0, -25, 0, 0});
        button->addTarget(self, &BaseViewViewController::backButtonClick, ui::ControlEventTouchUpInside);
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }
    if (rightButton) {
        auto button = barImageButton(rightImage, {0, 0, 0, -20});
        // rightButtonClick is virtual and the member pointer dispatches virtually, so a derived
        // screen's override receives the tap without registering a target of its own.
        button->addTarget(self, &BaseViewViewController::rightButtonClick, ui::ControlEventTouchUpInside);
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }
}

namespace {
std::shared_ptr<ui::ImageView> logoView(const std::string& image) {
    // Centres the 107-point logo by the window's width, not the bar's: for a window 320 wide, x is
    // (320 - 107) / 2 = 106.5.
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{(BaseViewViewController::windowWidth() - 107) / 2, 20, 107, 24});
    logo->setImage(ui::Image::named(image));
    return logo;
}
}  // namespace

void BaseViewViewController::setNavigationTitleImage() {
    navigationItem().setTitleView(logoView("kestologo_green_top"));
}

void BaseViewViewController::setWhiteNavigationTitleImage() {
    navigationItem().setTitleView(logoView("kestologo_top"));
}

void BaseViewViewController::removeNavigationBarDefaultLine(
    const std::shared_ptr<ui::NavigationController>& nav) {
    AppDelegate::removeNavigationBarDefaultLine(nav);
}

void BaseViewViewController::backGroudColorForCreateProfile() {
    view()->setBackgroundColor(screenBackgroundColor());
}

namespace {
// Only describes the transition; nothing moves until the caller adds the result to a layer.
ui::LayerAnimation pushTransition(const char* subtype) {
    ui::LayerAnimation transition;
    transition.kind = "transition";
    transition.type = "push";
    transition.subtype = subtype;
    transition.fromValue = {0};  // start progress
    transition.toValue = {1};    // end progress
    return transition;
}
}  // namespace

ui::LayerAnimation BaseViewViewController::showPushAnimationFromRight() {
    return pushTransition("fromRight");
}
ui::LayerAnimation BaseViewViewController::showPushAnimationFromLeft() { return pushTransition("fromLeft"); }

// ---------------------------------------------------------------- navigation

void BaseViewViewController::CrossButtonClick() {
    // The keyboard hook comes first, while this screen is still on the stack; the pop may take the
    // screen away.
    hideKeyBoard();
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(true);
}

// Only asks. The work happens in cancelSetUpConfirmed once clickedButtonAtIndex sees this tag
// together with button 1.
void BaseViewViewController::cancelButtonClickToRoot() {
    showAlert(localized("CANCEL_SET_UP_HEADING"), localized("CANCEL_SET_UP_TEXT"),
              localized("CANCEL_BUTTON_TEXT"), localized("OK_BUTTON_TEXT"), kCancelSetUpAlertTag);
}

// Ends a payment flow in the way the code asks for. The codes differ in three things: whether the
// screen is dismissed or popped, whether a waiting external payment is dropped, and which
// notification tells the rest of the app.
void BaseViewViewController::dismissTransactionProcess(int code, bool animated) {
    auto dismiss = [this, animated] { dismissViewControllerAnimated(animated, [] {}); };
    switch (code) {
        case MerchantNavigation::closeAndDismiss:
            dismiss();
            postNotification(kDismissviewValueNotification);
            break;
        case MerchantNavigation::back:
            if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
            break;
        case MerchantNavigation::backToTabBar: {
            if (auto nav = navigationController()) {
                // Walks the stack from the bottom and returns to the first tab bar screen found.
                // The external payment is dropped only if there is one, but the go-home
                // notification below is posted either way.
                for (const auto& screen : nav->viewControllers()) {
                    if (!dynamic_cast<HomeTabBarScreen*>(screen.get())) continue;
                    nav->popToViewController(screen, true);
                    AppDelegateExtension::sharedManager()->dropExternalPayment(PaymentDrop::abandoned);
                    // The loop must end here, because the pop has just changed the stack it is
                    // walking.
                    break;
                }
            }
            postNotification(kGotoHomeNotification);
            break;
        }
        case MerchantNavigation::resumedAfterLogOn:
            // There is no search for a tab bar on this path: the payment is dropped
            // unconditionally, before the dismissal and before listeners hear that the app goes
            // home.
            AppDelegateExtension::sharedManager()->dropExternalPayment(PaymentDrop::abandoned);
            dismiss();
            postNotification(kGotoHomeNotification);
            break;
        default:  // close, outsidePayment and the people tab's own values
            dismiss();
            break;
    }
}

// ---------------------------------------------------------------- alerts

void BaseViewViewController::showSharedAlert(const std::string& title, const std::string& message,
                                             const std::optional<std::string>& cancel,
                                             const std::vector<std::string>& others, int tag) {
    auto alert = AlertView::make(title, message, cancel, others);
    // The tag must be set before the alert is shown, since it is all that clickedButtonAtIndex has
    // to tell one alert from another.
    alert->setTag(tag);
    alert->showWithDelegate(sharedAs<ui::AlertViewDelegate>());
}

// This screen is made the delegate whatever the flag says; ShowAlertView is the variant that
// respects its flag.
void BaseViewViewController::ShowAlertWithTitle(const std::string& title, const std::string& message,
                                                const std::string& cancel, const std::string& ok,
                                                bool /*withDelegate*/, int tag) {
    showSharedAlert(title, message, cancel, {ok}, tag);
}

void BaseViewViewController::showAlert(const std::string& title, const std::string& message,
                                       const std::string& cancel, const std::string& ok, int tag) {
    showSharedAlert(title, message, cancel, {ok}, tag);
}

// The base clickedButtonAtIndex reacts to index 1 alone, so a screen that gives the other choices
// a meaning must override it.
void BaseViewViewController::showAlert(const std::string& title, const std::string& message,
                                       const std::string& cancel, const std::string& first,
                                       const std::string& second, int tag) {
    showSharedAlert(title, message, cancel, {first, second}, tag);
}

void BaseViewViewController::ShowAlertView(const std::string& message, bool withDelegate, int tag,
                                           const std::string& title) {
    if (withDelegate) {
        showSharedAlert(title, message, std::nullopt, {localized("OK_BUTTON_TEXT")}, tag);
        return;
    }
    // Without a delegate nobody hears the answer, so the tag is not set either.
    AlertView::make(title, message, std::nullopt, {localized("OK_BUTTON_TEXT")})->showWithDelegate({});
}

void BaseViewViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    // Button 1 is the confirming choice; any other index, cancel included, closes the alert with
    // no further action. Overrides that handle their own tags should pass the rest on to this
    // method, or cancelling set-up and the forgotten-PIN route stop working.
    if (buttonIndex != 1) return;
    if (alert.tag() == kCancelSetUpAlertTag)
        cancelSetUpConfirmed();
    else if (alert.tag() == kMaxPinAttemptsAlertTag)
        presentForgottenPin();
}

void BaseViewViewController::cancelSetUpConfirmed() {
    // The bar is brought back without animation before leaving, in case the set-up screen had
    // hidden it.
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // From the identification screen it is enough to return to the root, with no server call.
    // Other screens ask the server to delete the half-made profile, but only while no user is
    // logged in, so an existing customer's profile is not touched from here.
    if (dynamic_cast<CustomerIdentificationScreen*>(this)) {
        CrossButtonClick();
        return;
    }
    if (!AppDelegate::shared()->isUserLogin()) deleteIncompleteProfile();
}

void BaseViewViewController::presentForgottenPin() {
    auto forgotten = Utils::getViewControllerObjectFromStoryBoard(kForGotPinViewController);
    // Wrapped in its own navigation controller because it is presented over the current screen,
    // outside this screen's stack.
    presentViewController(ui::NavigationController::withRoot(forgotten), true);
}

// Checks the network, asks the server to delete, then leaves the set-up only on a confirmed
// success. Any other result keeps the customer on the screen, so the deletion can be tried again.
void BaseViewViewController::deleteIncompleteProfile() {
    if (!Utils::isReachableOnNetWork()) {
        showInternetConnectionError();
        return;
    }
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<BaseViewViewController> weakSelf = sharedAs<BaseViewViewController>();
    // The service is kept by the running call until its answer.
    service->deleteIncompleteProfileForTokenId(Utils::getTokenID(), [weakSelf](const CallOutcome& outcome) {
        auto self = weakSelf.lock();
        // Two cases end quietly: the screen is already gone, or the outcome is marked as reported
        // elsewhere and a second message would repeat it.
        if (!self || outcome.isReportedByRoad()) return;
        if (!outcome.isReplied()) {
            self->showServerErrorMessage();
            return;
        }
        // The half-made profile is gone only when the reply says so (9000).
        const auto reply = platform::Json::read(outcome.body().value_or(""));
        // A reply must be a JSON object with at least one of the two code fields before its code
        // is read. {"responseCode": 9000} passes; {} or a bare list counts as a server error and
        // not as a deletion.
        const bool carriesCode =
            reply.ok() && reply.value->isObject() &&
            (reply.value->contains("errorCode") || reply.value->contains("responseCode"));
        if (!carriesCode) {
            self->showServerErrorMessage();
            return;
        }
        const int32_t code = BaseBO::errorCodeFromWebservice(reply.value);
        if (code != ReplyCode::success) {
            self->showErrorForCode(code);
            return;
        }
        // Reached only after success. The failure paths above return first, so the stored token
        // survives them.
        bridge::setDeviceTokenId("");
        self->CrossButtonClick();
    });
}

// ---------------------------------------------------------------- loader and messages

void BaseViewViewController::showLoader() { Utils::showActivityIndicator(true, localized("Loading...")); }

void BaseViewViewController::hideLoader() { Utils::showActivityIndicator(false, localized("Loading...")); }

void BaseViewViewController::showInternetConnectionError() {
    AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("NETWORK_NOT_AVAILABLE"),
                                       localized("OK_BUTTON_TEXT"));
}

void BaseViewViewController::showPaymentOutcomeUnknown() {
    // Titled as a notice, not an error: the payment may well have gone through.
    AppDelegate::shared()->customAlert(localized("ALERT_TITLE_TEXT"), UnknownPaymentOutcome::message(),
                                       localized("OK_BUTTON_TEXT"));
}

// The unknown outcome is tested before the code, because an ordinary failure message could lead
// the customer to pay a second time.
void BaseViewViewController::showPaymentFailure(const BaseBO& payment, int32_t code) {
    if (UnknownPaymentOutcome::isUnknown(payment)) {
        showPaymentOutcomeUnknown();
    } else {
        Utils::showErrorMessage(code);
    }
}

void BaseViewViewController::showServerErrorMessage() {
    AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("SERVER_PROCESSING_ERROR"),
                                       localized("OK_BUTTON_TEXT"));
}

// ---------------------------------------------------------------- service answers

void BaseViewViewController::checkWebservicewithResponce(const Answer& answer, int32_t code, int32_t tag) {
    // Both 0 and the success code count as success. The loader is left running on this path, so a
    // webserviceResponce override has to hide it when its work is done; on failure it is hidden
    // here, before any alert.
    if (code == 0 || code == ReplyCode::success) {
        webserviceResponce(answer, tag);
        return;
    }
    hideLoader();
    // The screen's hook goes first, so it can reset its state before the customer sees the
    // message.
    sendAndRequestMoneyError(code, tag);
    // These two codes have fixed messages of their own; the others go through showErrorForCode,
    // which may choose to show nothing.
    if (code == ReplyCode::transportFailure)
        showServerErrorMessage();
    else if (code == ReplyCode::noNetwork)
        showInternetConnectionError();
    else
        showErrorForCode(code);
}

void BaseViewViewController::sendAndRequestMoneyError(int32_t code, int32_t tag) {
    if (isSendAndRequestMoneyTag(tag)) errorForSendAndRequestMoney(code, tag);
}

void BaseViewViewController::showErrorForCode(int32_t code) {
    // A refused certificate produces no message here, so callers should not count on an alert for
    // every code.
    if (code == ReplyCode::certificateRefused) return;
    if (code == ReplyCode::unreadableReply) {
        showServerErrorMessage();
        return;
    }
    Utils::showErrorMessage(code);
}

// Handles the codes in order of weight: lost sessions and a service that is down end in a log-out
// and return at once, so no error alert follows. Next comes the server's own text if there is one,
// and the app's message for the code only as a last resort.
void BaseViewViewController::webServiceError(int32_t code, int32_t, const std::string& message) {
    hideLoader();
    if (code == ReplyCode::sessionExpired || code == ReplyCode::loggedOnElsewhere) {
        // The flag separates the two reasons: true when the customer logged on elsewhere, false
        // when the session simply expired.
        AppDelegate::shared()->logoutAppDueToOtherDevice(code == ReplyCode::loggedOnElsewhere);
        removeMemory();
        return;
    }
    if (code == ReplyCode::serviceDown) {
        AppDelegate::shared()->logoutAppDueToServerDown();
        removeMemory();
        return;
    }
    if (!message.empty()) {
        AppDelegateExtension::sharedManager()->showAlert("", message, kErrorMessageAlertTag);
        return;
    }
    showErrorForCode(code);
}

// ---------------------------------------------------------------- fields, permissions, analytics

void BaseViewViewController::ChangeBorderToredColorOftextFiled(const std::shared_ptr<ui::TextField>& field,
                                                               const std::string& key) {
    if (!field) return;
    field->layer().borderColor = ui::Color::red_();
    field->layer().borderWidth = 1;
    field->layer().cornerRadius = 3;
    // Takes away the previous message first, so this method keeps at most one on the screen even
    // when several fields fail in turn.
    if (lblErroMessage_) lblErroMessage_->removeFromSuperview();
    const ui::Rect frame = field->frame();
    // Places the message 3 points below the field: a field at y 100 with height 40 puts it at y
    // 143. The field's frame is used as it is, so the field should be a direct child of the view
    // for the two to line up.
    lblErroMessage_ =
        createLable({10, frame.maxY() + 3, view()->frame().width() - 20, 20}, localized(key),
                    look::light(12), ui::TextAlignment::Left, ui::Color::red_());
    view()->addSubview(lblErroMessage_);
}

// Refreshes isContactAccessPermissionGranted_. With no address book service the answer is no.
void BaseViewViewController::checkContactListAccess() {
    auto book = ShellServices::shared().addressBook;
    if (!book) {
        isContactAccessPermissionGranted_ = false;
        return;
    }
    switch (book->authorizationStatus()) {
        // The customer is asked here, and the flag keeps its old value until the callback runs;
        // code that reads it straight after this call may see an outdated answer.
        case 0: {
            std::weak_ptr<BaseViewViewController> weakSelf = sharedAs<BaseViewViewController>();
            book->requestAccess([weakSelf](bool granted) {
                if (auto self = weakSelf.lock()) self->isContactAccessPermissionGranted_ = granted;
            });
            break;
        }
        case 3:
            isContactAccessPermissionGranted_ = true;
            break;
        default:  // restricted or denied
            isContactAccessPermissionGranted_ = false;
            break;
    }
}

void BaseViewViewController::checkStatusoftheOftheImageControllerForlabum(
    const std::shared_ptr<ui::ImagePickerController>& picker) {
    auto library = ShellServices::shared().photoLibrary;
    if (!picker || !library) return;
    switch (library->authorizationStatus()) {
        case 0: {
            // Walking the albums is what asks the customer; the first album
            // heard means yes.
            std::weak_ptr<BaseViewViewController> weakSelf = sharedAs<BaseViewViewController>();
            library->enumerateGroups(
                [weakSelf, picker](bool, bool& stop) {
                    // Guards against a further call after the stop was requested, which would
                    // otherwise present the picker twice.
                    if (stop) return;
                    stop = true;
                    if (auto self = weakSelf.lock()) self->presentViewController(picker, true);
                },
                [picker] { picker->dismissViewControllerAnimated(true); });
            break;
        }
        case 3:
            presentViewController(picker, true);
            break;
        // Nothing is presented and no message is shown; the caller gets no sign that the picker
        // stayed closed.
        default:  // restricted or denied
            break;
    }
}

void BaseViewViewController::didFinishPickingMediaWithInfo(ui::ImagePickerController& picker,
                                                           const ui::ImagePickerMediaInfo& info) {
    ui::ImagePtr image = info.originalImage;
    // Shrinks only when both sides exceed 120. A picture of 500 x 100 is therefore passed on in
    // its own size and shape.
    if (image && image->size().width > 120 && image->size().height > 120) {
        // Goes down in two steps, 120 and then 60. If the first step yields no image, the second
        // returns null as well and the encoding below is skipped.
        image = squareAndSmall(image, {120, 120});
        image = squareAndSmall(image, {60, 60});
    }
    std::optional<std::vector<uint8_t>> jpeg;
    if (image && !image->pixels().empty())
        jpeg = platform::ImageCodec::encodeJpeg(image->pixelWidth(), image->pixelHeight(), image->pixels(), 1.0);
    if (jpeg) updateUserPhoto(*jpeg);
    // The picker closes whether or not a photo was delivered, so an unusable picture does not
    // leave the customer stuck in it.
    picker.dismissViewControllerAnimated(true);
}

ui::ImagePtr BaseViewViewController::squareAndSmall(const ui::ImagePtr& image, ui::Size size) {
    // Written as "not greater than zero" so that NaN is refused along with zero and negative
    // sizes, before the divisions below.
    if (!image || !(image->size().width > 0) || !(image->size().height > 0)) return nullptr;
    // The larger ratio makes the picture fill the square, with the overflow cut off. For 400 x 300
    // into 120 x 120 the ratios are 0.3 and 0.4; 0.4 gives 160 x 120 drawn at x = -20, losing 20
    // points on each side.
    const double scale =
        std::max(size.width / image->size().width, size.height / image->size().height);
    const ui::Size drawn{image->size().width * scale, image->size().height * scale};
    const ui::Rect rect{(size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height};
    return ui::drawImageInNewContext(image, rect, size, false, ui::Screen::scale());
}

void BaseViewViewController::trackWebTrendEventsWithEventDescription(const std::string& description,
                                                                     const std::string& value,
                                                                     int parameter) {
    auto analytics = ShellServices::shared().analytics;
    // Analytics is optional: without the service, or when it returns no event, the call does
    // nothing and the screen carries on.
    if (!analytics) return;
    webtrendEvent_ = analytics->eventWithPath(documentsDirectoryPath_, description);
    if (!webtrendEvent_) return;
    // The value has to be on the event before trackEvent receives it.
    webtrendEvent_->setValue(value, parameter);
    analytics->trackEvent(webtrendEvent_);
}

std::shared_ptr<ui::Label> BaseViewViewController::createLable(ui::Rect frame, const std::string& text,
                                                               const ui::Font& font,
                                                               ui::TextAlignment alignment,
                                                               ui::Color textColor) {
    return Utils::createLable(frame, text, font, alignment, textColor);
}

// Swings the view 10 points to either side of its centre: from x 150 to 170 for a centre at 160.
// Each pass takes 0.05 seconds and is reversed, and the pair runs twice, about 0.2 seconds in all.
// The view's own centre is not changed.
void BaseViewViewController::animationShake(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    const ui::Point centre = view->center();
    ui::LayerAnimation shake;
    shake.kind = "basic";
    shake.keyPath = "position";
    shake.duration = 0.05;
    shake.repeatCount = 2;
    shake.autoreverses = true;
    shake.fromValue = {centre.x - 10, centre.y};
    shake.toValue = {centre.x + 10, centre.y};
    view->layer().addAnimation(shake, "position");
}

double BaseViewViewController::windowWidth() { return AppDelegate::shared()->windowWidth(320); }

// Returns the time of day, such as "14:05", with no date in it. The result is empty when the
// conversion fails.
std::string BaseViewViewController::getCurrentDate() {
    return BaseBO::convertDateToSting(platform::Clock::current()->now(), "HH:mm").value_or("");
}

}  // namespace kesto
