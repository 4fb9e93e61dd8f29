/*
 * Shows the card processor's page in a web view and turns its return address into a call to the
 * profile service. viewDidLoad loads the address the opener has set, and from then on
 * shouldStartLoadWithRequest checks each navigation and stops those under the return address. An
 * OK goes to callwebserviceForNextpayment, which picks the service call by mode, and the reply
 * ends in finishAdd, finishReplace or finishRegistration. The mode also decides how the page is
 * left: a first registration works on the navigation stack, the other modes dismiss the page.
 * Mode, address, transaction id and card must therefore be set before the view loads.
 */
#include "cards/CardDetailsViewController.h"

#include "cards/PaymentSourceViewController.h"
#include "cards/psp/RedirectionOutcome.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"
#include "model/UpdateCreditCardParser.h"

#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/profile/MultiplePaymentCardParser.h"
#include "backend/profile/ProfileServiceAccess.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr int kReloadIgnoringLocalAndRemoteCacheData = 4;
constexpr double kPageTimeout = 30;
// Sent as the status by all the service calls below; they are reached only after the provider's
// outcome was read as OK.
constexpr const char* kOkStatus = "OK";
}  // namespace

CardDetailsViewController::CardDetailsViewController() { setStoryboardIdentifier(kCardDetailsViewController); }

// Reads the provider's address once, so an address set after the view has loaded has no effect.
void CardDetailsViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(235, 235, 241));

    auto cancel = std::make_shared<ui::BarButtonItem>(bridge::localized("CANCEL_BUTTON_TEXT"),
                                                      ui::BarButtonItemStyle::Plain);
    cancel->setTarget(sharedAs<CardDetailsViewController>(), &CardDetailsViewController::cardDetailsCancelButtonClicked);
    navigationItem().setLeftBarButtonItem(cancel);
    showTitleoftheNavigationBarTitle(bridge::localized("PAYMENT_SOURCE_PSP_SCREEN_TITLE"), true, false);

    // Stays without text or size here, but it has to exist: finishAdd and finishRegistration hide
    // it without a null check.
    errorLabel_ = std::make_shared<ui::Label>(ui::Rect{});
    root->addSubview(errorLabel_);

    // The view may not be in a window yet when it loads; its own frame then gives the size.
    const ui::Size windowSize = root->window() ? root->window()->frame().size : root->frame().size;
    webViewPayment_ = std::make_shared<ui::WebView>(ui::Rect{{0, 0}, windowSize});
    webViewPayment_->setBackgroundColor(root->backgroundColor());
    webViewPayment_->setScalesPageToFit(true);
    // The provider's address may carry characters a URL cannot hold as they are.
    ui::WebRequest request(Utils::addPercentEscapes(strPspTransactUrlForPayment_));
    request.cachePolicy = kReloadIgnoringLocalAndRemoteCacheData;
    request.timeoutInterval = kPageTimeout;
    // Set before loadRequest, so that the very first navigation already passes through
    // shouldStartLoadWithRequest and the loading indicator.
    webViewPayment_->setDelegate(sharedAs<CardDetailsViewController>());
    webViewPayment_->loadRequest(request);
    root->addSubview(webViewPayment_);
}

// A first registration sits on the registration stack and has to go back through returnToRootView;
// in the other modes the page was presented and is dismissed.
void CardDetailsViewController::cardDetailsCancelButtonClicked() {
    if (cardDetailScreenName_ == registration)
        returnToRootView();
    else
        close();
}

void CardDetailsViewController::close() { dismissViewControllerAnimated(true); }

void CardDetailsViewController::showProcessingError() {
    AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("SERVER_PROCESSING_ERROR"),
                                       bridge::localized("OK_BUTTON_TEXT"));
}

// Returning true lets the web view load the address, false drops it. Addresses outside the return
// address always load, even after an OK; those under it never do, whatever their outcome.
bool CardDetailsViewController::shouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                           ui::WebViewNavigationType) {
    const auto outcome = psp::readRedirection(request.url, Utils::getRedirectionURL().value_or(""));
    if (!outcome.underRedirection) return true;
    // Tested before the outcome is looked at, so after an OK a later Cancel or error address is
    // dropped as well and cannot close the page while the service call is running.
    if (hasActedOnOk_) return false;
    // Every address under the return address stops here; only the provider's
    // id from the opener counts, nothing is read from the address.
    if (outcome.isOk()) {
        // Set before the call goes out, not when it is answered: a second OK arriving in between
        // must find it set.
        hasActedOnOk_ = true;
        callwebserviceForNextpayment();
    } else if (outcome.isCancel()) {
        hideLoader();
        if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
        // Only a registration still in progress has a set-up to abandon; a
        // customer who replaces or adds a card simply leaves the page.
        if (cardDetailScreenName_ == registration)
            returnToRootView();
        else
            close();
    } else {
        hideLoader();
        showProcessingError();
    }
    return false;
}

void CardDetailsViewController::webViewDidStartLoad(ui::WebView&) {
    Utils::showActivityIndicator(true, bridge::localized("Loading"));
}

void CardDetailsViewController::webViewDidFinishLoad(ui::WebView&) {
    Utils::showActivityIndicator(false, bridge::localized("Loading"));
}

void CardDetailsViewController::didFailLoadWithError(ui::WebView&, const ui::WebError&) {
    Utils::showActivityIndicator(false, bridge::localized("Loading"));
}

// Sends the provider's transaction id to the service call that belongs to the mode. The callbacks
// hold the page weakly, so a reply that comes after the page is gone is dropped.
void CardDetailsViewController::callwebserviceForNextpayment() {
    auto service = std::make_shared<ProfileServiceAccess>();
    std::weak_ptr<CardDetailsViewController> weakSelf = sharedAs<CardDetailsViewController>();
    const Text token = Utils::getTokenID();
    const Text transactionId = strPspTransactionId_;
    switch (cardDetailScreenName_) {
        case add:
            service->addPaymentCardForTokenID(token, transactionId, std::string(kOkStatus), false, Utils::getCardID(),
                                              [weakSelf](const CallOutcome& outcome) {
                                                  if (auto self = weakSelf.lock()) self->finishAdd(outcome);
                                              });
            break;
        case replace: {
            // Shown already before the call, which is why finishReplace, unlike finishAdd and
            // finishRegistration, does not bring the bar back itself.
            if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
            // Without a card from the opener a blank CardInfoBO stands in, so the fields read
            // below are its defaults and no null pointer is followed.
            const auto card = objCard_ ? objCard_ : std::make_shared<CardInfoBO>();
            service->updatePaymentCardForTokenID(token, transactionId, std::string(kOkStatus), card->isDefaultCard,
                                                 card->isCardExpired, card->strCardId,
                                                 [weakSelf](const CallOutcome& outcome) {
                                                     if (auto self = weakSelf.lock()) self->finishReplace(outcome);
                                                 });
            break;
        }
        case registration:
        case registrationReplacing:
            // Both registration modes share this call; the flag tells them apart: mode 0 passes
            // false, mode 2 passes true.
            service->registerCreditCardForTokenID(token, transactionId, std::string(kOkStatus),
                                                  cardDetailScreenName_ == registrationReplacing, Utils::getCardID(),
                                                  [weakSelf](const CallOutcome& outcome) {
                                                      if (auto self = weakSelf.lock()) self->finishRegistration(outcome);
                                                  });
            break;
        // The mode is a plain int that the setter does not check, so a value outside 0 to 3 ends
        // here and sends nothing.
        default:
            break;
    }
}

// Works through the outcome in stages: one already reported shows nothing more, one without a
// reply gives the general alert, and only a reply is parsed. A code other than success shows its
// message and leaves the page open.
void CardDetailsViewController::finishAdd(const CallOutcome& outcome) {
    if (outcome.isReportedByRoad()) return;
    if (!outcome.isReplied()) {
        showProcessingError();
        return;
    }
    const int32_t code = MultiplePaymentCardParser().parseJSONResponse(outcome.body());
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    errorLabel_->setHidden(true);
    CustomerProfile::customerProfileShareInsatnce()->setIsUserdetailmodified(true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    close();
    hideLoader();
}

void CardDetailsViewController::finishReplace(const CallOutcome& outcome) {
    if (outcome.isReportedByRoad()) return;
    // The status is not examined; a call without an answer reads as 8787,
    // which the error table leaves silent.
    const int32_t code = outcome.isTransportLevelFailure() ? ReplyCode::unreadableReply
                                                           : MultiplePaymentCardParser().parseJSONResponse(outcome.body());
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    // Must come before close(): CardSettingViewController reads this flag in viewWillAppear to
    // decide whether to fetch the profile again.
    CustomerProfile::customerProfileShareInsatnce()->setIsUserdetailmodified(true);
    close();
    hideLoader();
}

// Unlike the other two, this takes the new card straight from the reply into the profile and does
// not mark the profile as modified.
void CardDetailsViewController::finishRegistration(const CallOutcome& outcome) {
    if (outcome.isReportedByRoad()) return;
    if (!outcome.isReplied()) {
        showProcessingError();
        return;
    }
    UpdateCreditCardParser parser;
    const int32_t code = parser.parseJSONResponse(outcome.body());
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    errorLabel_->setHidden(true);
    if (auto nav = navigationController()) nav->setNavigationBarHidden(false, false);
    // The parser's card is used only past the success check above.
    CustomerProfile::customerProfileShareInsatnce()->setCreditCard(parser.objCardDetail());
    // In mode 0 the payment source list is pushed on top of this page, on the same stack; in mode
    // 2 the page was presented and closes.
    if (cardDetailScreenName_ == registration) {
        auto list = Utils::getViewControllerObjectFromStoryBoard(kPaymentSourceViewController);
        // The list is told its mode before the push. If the scene is not a PaymentSourceScreen it
        // is still pushed, just without a mode; if there is no scene, nothing is pushed.
        if (auto screen = std::dynamic_pointer_cast<PaymentSourceScreen>(list))
            screen->setSelectScreen(PaymentSourceMode::registration);
        if (auto nav = navigationController(); nav && list) nav->pushViewController(list, true);
    } else {
        close();
    }
    hideLoader();
}

}  // namespace kesto
