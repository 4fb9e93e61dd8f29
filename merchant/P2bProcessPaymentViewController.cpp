#include "merchant/P2bProcessPaymentViewController.h"

#include "backend/merchant/InAppStatus.h"
#include "backend/road/ErrorHandler.h"
#include "backend/road/ReplyCodes.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/Utils/SessionValues.h"
#include "merchant/PendingMerchantPayment.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "onboarding/OnboardingNotifications.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;
using BankStage = P2BTransactionBMO::BankStage;

// ---------------------------------------------------------------- what each kind gets

// The left bar button: the base screen's back button, or Cancel.
enum class P2bProcessPaymentViewController::Left { backButton, cancel };
// The right bar button: none, Cancel (which rejects) or Remove.
enum class P2bProcessPaymentViewController::Right { none, reject, remove };
// What Pay sends: nothing (the progress stays), the 3-D Secure check, or approve.
enum class P2bProcessPaymentViewController::Step { none, check3DSecure, approve };
// Where the screen goes once an outcome was shown:
// leaves - the detail page after a payment, else the screen is left;
// merchantApp - the merchant app is answered, then home or the purchase history;
// list - the detail page after a payment or a rejection; after a failure
//        her tap leads to the purchase history.
enum class P2bProcessPaymentViewController::Lands { leaves, merchantApp, list };

struct P2bProcessPaymentViewController::KindRules {
    const char* title;
    const char* expiredTitle = nullptr;  // an expired invoice's title; nullptr: the kind has none
    Left left = Left::backButton;
    // The back button's title; nullptr: "HOME_SCREEN_TITLE" when the payment came
    // back to the home screen (return code 3 or 5) and was not opened from a
    // list, else "BACK_BUTTON_TITLE".
    const char* backTitle = nullptr;
    Right right = Right::none;
    Step step = Step::none;
    Lands lands = Lands::leaves;
    const char* payTitle = "PAY_BUTTON_TEXT";
    bool paysOnPush = false;     // notificationIdentifier 1 pays as the screen opens
    bool rejectsOnPush = false;  // notificationIdentifier 2 rejects as the screen opens
    bool refusedBankIdRestoresBar = false;
};

const P2bProcessPaymentViewController::KindRules& P2bProcessPaymentViewController::rules() const {
    static const KindRules till{.title = "PAYMENT_DETAIL_TEXT",
                                .backTitle = "EDIT_BUTTON_TEXT",
                                .step = Step::check3DSecure};
    static const KindRules saleUnitType4{.title = "RECEPT_TEXT", .left = Left::cancel};
    static const KindRules inApp{.title = "CONFIRM_PAYMENT",
                                 .left = Left::cancel,
                                 .step = Step::check3DSecure,
                                 .lands = Lands::merchantApp,
                                 .refusedBankIdRestoresBar = true};
    // A web shop's payment and a merchant's payment request.
    static const KindRules request{.title = "CONFIRM_PAYMENT",
                                   .right = Right::reject,
                                   .step = Step::approve,
                                   .lands = Lands::list,
                                   .paysOnPush = true,
                                   .rejectsOnPush = true,
                                   .refusedBankIdRestoresBar = true};
    static const KindRules invoice{.title = "CONFIRM_INVOICE",
                                   .expiredTitle = "EXPIRED_INVOICE",
                                   .backTitle = "BACK_BUTTON_TITLE",
                                   .right = Right::remove,
                                   .step = Step::approve,
                                   .lands = Lands::list,
                                   .payTitle = "PAY_NOW_BUTTON_TEXT",
                                   .paysOnPush = true};
    // Kind 5, unknown and any other number: a till's screen without a payment step.
    static const KindRules other{.title = "PAYMENT_DETAIL_TEXT", .backTitle = "EDIT_BUTTON_TEXT"};
    switch (merchantType()) {
        case MerchantType::till:
            return till;
        case MerchantType::saleUnitType4:
            return saleUnitType4;
        case MerchantType::inApp:
            return inApp;
        case MerchantType::webShop:
        case MerchantType::paymentRequest:
            return request;
        case MerchantType::invoice:
            return invoice;
        default:
            return other;
    }
}

namespace {

void post(const std::string& name) { platform::NotificationCenter::defaultCenter().post(name); }

bool isClientError(const std::shared_ptr<Response>& response) {
    return response && response->responseInfo() && response->responseInfo()->isClientError();
}

std::shared_ptr<ResponseInfo> infoOf(const std::shared_ptr<Response>& response) {
    return response ? response->responseInfo() : nullptr;
}

}  // namespace

P2bProcessPaymentViewController::~P2bProcessPaymentViewController() { releaseReceiptView(); }

std::shared_ptr<P2bProcessPaymentViewController> P2bProcessPaymentViewController::self() {
    return sharedAs<P2bProcessPaymentViewController>();
}

MerchantType P2bProcessPaymentViewController::merchantType() const {
    return transactionInProcess_ ? transactionInProcess_->enumTypeOfMerchant() : MerchantType::unknown;
}

bool P2bProcessPaymentViewController::isExpiredInvoice() const {
    return rules().expiredTitle &&
           transactionInProcess_->transaction->kestoTransactionStatus == MerchantTransactionStatus::expiredInvoice;
}

// ---------------------------------------------------------------- opening

void P2bProcessPaymentViewController::setTransactionInProcess(std::shared_ptr<ExternalMerchantPayment> pending) {
    pending_ = pending;
    if (auto payment = PendingMerchantPayment::of(pending)) transactionInProcess_ = payment;
}

void P2bProcessPaymentViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    if (!transactionInProcess_) transactionInProcess_ = std::make_shared<P2BTransactionBMO>();
    auto app = AppDelegate::shared();
    ShellServices::shared().sessionPresence->armIdleLogout();
    transactionInProcess_->isPaymentProcess = true;
    ShellServices::shared().sessionPresence->setLoggedOn(true);

    view()->setBackgroundColor(look::kBrand);
    const double width = app->windowWidth(view()->frame().width());
    auto window = app->window();
    const double height = window ? window->frame().height() : view()->frame().height();
    viewInapp_ = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, width - 30, height - 129});
    viewInapp_->setBackgroundColor(ui::Color::clear());
    viewInapp_->setCallBackPaymentFlow(std::static_pointer_cast<PaymentReceptInfoView_delegate>(self()));
    viewInapp_->designTransactionView(transactionInProcess_);
    view()->addSubview(viewInapp_);
    designNavigationBar();

    const KindRules& kind = rules();
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    if (kind.lands == Lands::merchantApp)
        timeOutObserver_ = center.observe(kTimeOutNotification,
                                          platform::whileAlive(weak, &P2bProcessPaymentViewController::timeOutFunctionCall));

    btnPay_ = std::make_shared<ui::Button>(ui::Rect{15, height - 120, width - 30, 45});
    btnPay_->titleLabel()->setFont(look::medium(18));
    btnPay_->setTitle(localized(kind.payTitle), ui::ControlStateNormal);
    btnPay_->setBackgroundImage(ui::Image::named("buttonBackground"), ui::ControlStateNormal);
    btnPay_->setTitleColor(look::kBrand, ui::ControlStateNormal);
    btnPay_->layer().cornerRadius = 5;
    btnPay_->setClipsToBounds(true);
    btnPay_->setExclusiveTouch(true);
    btnPay_->addTarget(self(), &P2bProcessPaymentViewController::payButtonClick, ui::ControlEventTouchUpInside);
    if (isExpiredInvoice()) {
        // An expired invoice cannot be paid: the button becomes a notice.
        btnPay_->setBackgroundColor(ui::Color::clear());
        btnPay_->setBackgroundImage(nullptr, ui::ControlStateNormal);
        btnPay_->titleLabel()->setFont(look::light(13));
        btnPay_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        btnPay_->setTitle(localized("EXPIRED_INVOICE_MESSAGE"), ui::ControlStateNormal);
        btnPay_->titleLabel()->setNumberOfLines(2);
        btnPay_->setUserInteractionEnabled(false);
    }
    view()->addSubview(btnPay_);

    newDeviceObserver_ = center.observe(kBankidAutheticationNotification,
                                        platform::whileAlive(weak, &P2bProcessPaymentViewController::checkBankIdRequired));
    if (AppDelegate::shared()->isLoginFromNewDevice())
        AppDelegate::shared()->showAlertForNewDeviceLogin();
    else
        checkBankIdRequired();

    const int identifier = transactionInProcess_->notificationIdentifier;
    if (kind.paysOnPush && identifier == NotificationIdentifier::pay)
        startPayment();
    else if (kind.rejectsOnPush && identifier == NotificationIdentifier::reject)
        reject();
}

void P2bProcessPaymentViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    post(kShowImageNotification);
}

void P2bProcessPaymentViewController::checkBankIdRequired() {
    newDeviceObserver_.reset();
    auto inApp = InAppPaymentAnswer::shared();
    if (inApp && inApp->takeBankIdFirst(transactionInProcess_)) {
        isBankIdRequired_ = true;
        showBankIdAlert();
    }
}

void P2bProcessPaymentViewController::showBankIdAlert() {
    showAlert(localized("ALERT_REACHED_TRANSACTION_LIMIT_HEADING"), localized("ALERT_REACHED_TRANSACTION_LIMIT_TEXT"),
              localized("CANCEL_BUTTON_TEXT"), localized("BANKID_MOBILE_SCREEN_TITLE"), localized("BANKID_SCREEN_TITLE"),
              kBankIdAlertTag);
}

bool P2bProcessPaymentViewController::toBankStage(BankStage stage) {
    const BankStage before = transactionInProcess_->bankStage;
    if (stage == BankStage::atBank && before != BankStage::atBank && rules().lands == Lands::merchantApp) {
        const auto inApp = InAppPaymentAnswer::shared();
        if (inApp && inApp->isOrderOpen(transactionInProcess_)) {
            // The order moves to after her Pay, on the phone's record before
            // the call leaves it, whatever is decided next.
            const bool recorded = inApp->recordPaymentCall(transactionInProcess_);
            // At her Pay a refused write stops the call; after the card
            // issuer's page the call is on the record already, and the report goes.
            if (!recorded && before != BankStage::issuerPage) return false;
        }
    }
    transactionInProcess_->bankStage = stage;
    const bool holds = (stage == BankStage::atBank || stage == BankStage::issuerPage) && !outcomeShownOrGone_;
    if (holds && !outcomeHold_.holds()) outcomeHold_ = OutcomeHold::shared().take();
    if (!holds) outcomeHold_.release();
    return true;
}

void P2bProcessPaymentViewController::askForBankIdAgain() {
    // The bank's question is what she is shown; paying after BankID holds anew.
    toBankStage(BankStage::bankIdAgain);
    designNavigationBar();
    showBankIdAlert();
}

void P2bProcessPaymentViewController::designNavigationBar() {
    auto& item = navigationItem();
    item.setTitleView(nullptr);
    item.setLeftBarButtonItem(nullptr);
    item.setRightBarButtonItem(nullptr);
    item.setHidesBackButton(true);
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    auto barButton = [weak](const std::string& title, void (P2bProcessPaymentViewController::*action)()) {
        return std::make_shared<ui::BarButtonItem>(title, ui::BarButtonItemStyle::Plain, [weak, action](ui::BarButtonItem&) {
            if (auto s = weak.lock()) ((*s).*action)();
        });
    };
    const KindRules& kind = rules();
    if (kind.left == Left::cancel) {
        item.setLeftBarButtonItem(barButton(localized("CANCEL_BUTTON_TEXT"), &P2bProcessPaymentViewController::cancelButtonClick));
    } else if (kind.backTitle) {
        customBackButton(localized(kind.backTitle));
    } else {
        const int code = transactionInProcess_->enumAplicationNavigation;
        const bool cameHome =
            !isFromTransactionHistory_ && !isFromDuePaymentsTab_ &&
            (code == MerchantNavigation::peopleTab || code == MerchantNavigation::resumedAfterLogOn);
        customBackButton(localized(cameHome ? "HOME_SCREEN_TITLE" : "BACK_BUTTON_TITLE"));
    }
    if (kind.right == Right::reject)
        item.setRightBarButtonItem(barButton(localized("CANCEL_BUTTON_TEXT"), &P2bProcessPaymentViewController::rejectButtonClick));
    else if (kind.right == Right::remove)
        item.setRightBarButtonItem(barButton(localized("REMOVE_TEXT"), &P2bProcessPaymentViewController::removeButtonClick));
    // A kind that answers a merchant app or a list keeps room for a right button.
    showTitleoftheNavigationBarTitle(localized(isExpiredInvoice() ? kind.expiredTitle : kind.title), true,
                                     kind.lands != Lands::leaves);
    if (auto button = item.rightBarButtonItem()) button->setEnabled(true);
    if (viewInapp_) viewInapp_->showRecept();
    if (btnPay_) btnPay_->setHidden(false);
}

// ---------------------------------------------------------------- paying

void P2bProcessPaymentViewController::payButtonClick() {
    if (rules().lands == Lands::merchantApp && isBankIdRequired_) {
        showBankIdAlert();
        return;
    }
    startPayment();
}

void P2bProcessPaymentViewController::takeNoMoreActions() {
    btnPay_->setHidden(true);
    navigationItem().setLeftBarButtonItem(nullptr);
    navigationItem().setRightBarButtonItem(nullptr);
}

void P2bProcessPaymentViewController::startPayment() {
    // A payment without an amount to pay is never paid, tapped or accepted
    // from a notification.
    if (!transactionInProcess_->transaction->hasAmountToPay()) {
        showServerErrorMessage();
        return;
    }
    const KindRules& kind = rules();
    auto inApp = kind.lands == Lands::merchantApp ? InAppPaymentAnswer::shared() : nullptr;
    if (inApp && !inApp->isOrderOpen(transactionInProcess_)) {
        // Its merchant app was answered meanwhile (a push took its place).
        leaveUnpaid();
        return;
    }
    // Her card first: an approve never goes without the card it pays with.
    if (kind.step == Step::approve && !Utils::paymentCardID()) {
        payAfterLoadingHerCard();
        return;
    }
    // At the bank from here: a push she answers from its notification
    // meanwhile does not replace it. Her order is on the phone's record
    // before her Pay's call leaves it: a disk that does not take it sends
    // nothing, and Pay stays hers to tap.
    if (kind.step != Step::none && !toBankStage(BankStage::atBank)) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("PAYMENT_NOT_KEPT_ON_PHONE_TEXT"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    takeNoMoreActions();
    // From here the bank decides: the time limit no longer closes the
    // screen, and the merchant app is told the bank's outcome.
    if (inApp) timeOutObserver_.reset();
    setWhiteNavigationTitleImage();
    if (viewInapp_) viewInapp_->showStartPayment(localized("IN_APP_PAYMENT_PROCESSING_TEXT"));
    switch (kind.step) {
        case Step::check3DSecure:
            check3DSecure();
            break;
        case Step::approve:
            approve();
            break;
        case Step::none:
            break;  // no payment step for these kinds
    }
}

void P2bProcessPaymentViewController::payAfterLoadingHerCard() {
    // The loader takes every touch until her details answer; a failure the
    // profile handles itself (an alert, a logout) takes the loader down.
    showLoader();
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [weak](const BaseBO::WebserviceObject&, int32_t code, int32_t) {
            auto s = weak.lock();
            if (!s) return;
            s->hideLoader();
            // No answer to read (offline, a time-out): told as for any call,
            // and Pay stays hers. A refused answer the profile told itself.
            if (code == ReplyCode::noNetwork) {
                s->showInternetConnectionError();
                return;
            }
            if (code != 0) {
                s->showServerErrorMessage();
                return;
            }
            if (!Utils::paymentCardID()) {
                // Nothing was sent: the payment waits at the bank, and Pay
                // stays hers to tap once she has added a card.
                AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("NO_PAYMENT_CARD_TEXT"),
                                                   localized("OK_BUTTON_TEXT"));
                return;
            }
            s->startPayment();
        });
}

void P2bProcessPaymentViewController::check3DSecure() {
    if (!transactionInProcess_->transaction->secure3dUrl.empty()) {
        open3DSecurePage();
        return;
    }
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    if (merchantType() == MerchantType::till) {
        transactionInProcess_->authenticateRequestFor3DSecureStatus(false, answerTo(Answer::tillAuthenticate));
    } else {
        transactionInProcess_->processInAppForTransactionId(transactionInProcess_->transaction->kestoTransactionId,
                                                            answerTo(Answer::inAppProcess));
    }
}

void P2bProcessPaymentViewController::open3DSecurePage() {
    trackWebTrendEventsWithEventDescription("send_summary page", "Send_payment", 11);
    // The bank has the payment again only once the page reports; her hold
    // goes on through the page.
    toBankStage(BankStage::issuerPage);
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiate<D3SecureVerifyViewController>(kD3SecureVerifyViewController);
    page->setHeldByOpener();
    page->setD3SecureUrl(transactionInProcess_->transaction->secure3dUrl);
    page->setDelegate(std::static_pointer_cast<d3SecurevalidationDelegate>(self()));
    page->setIsFromMerchnatPaymnet(true);
    awaiting3DSecureReport_ = true;
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void P2bProcessPaymentViewController::d3SecureValidationSucceed(bool success, const std::string&) {
    // A page reports once: a second address that reads as an outcome sends nothing more.
    if (!awaiting3DSecureReport_) return;
    awaiting3DSecureReport_ = false;
    hideLoader();
    const auto inApp = rules().lands == Lands::merchantApp ? InAppPaymentAnswer::shared() : nullptr;
    // Its merchant app was answered while the page was open (the order was
    // dropped): nothing is paid, and the screen goes.
    if (inApp && !inApp->isOrderOpen(transactionInProcess_)) {
        dismissViewControllerAnimated(true);
        return;
    }
    // The page's report goes to the bank, which answers it with the outcome.
    // Her Pay put the order's call on the phone's record already: the report
    // goes whether or not the disk takes this write.
    toBankStage(BankStage::atBank);
    transactionInProcess_->authenticateRequestFor3DSecureStatus(success, answerTo(Answer::authenticate));
    if (auto nav = navigationController(); nav && nav->topViewController().get() != this) nav->popViewControllerAnimated(false);
}

void P2bProcessPaymentViewController::approve() {
    const auto& payment = *transactionInProcess_;
    const std::string id = !payment.netsTransactionId.empty()           ? payment.netsTransactionId
                           : !payment.transaction->kestoInvoiceId.empty() ? payment.transaction->kestoInvoiceId
                                                                          : payment.transaction->kestoTransactionId;
    transactionInProcess_->approveRequestForTransactionId(id, answerTo(Answer::approve));
}

ResponseCompletion P2bProcessPaymentViewController::answerTo(Answer answer) {
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    return [weak, answer, payment = transactionInProcess_](const std::shared_ptr<Response>& response) {
        if (auto s = weak.lock()) {
            s->answered(answer, response);
            return;
        }
        if (payment->enumTypeOfMerchant() == MerchantType::inApp)
            if (auto inApp = InAppPaymentAnswer::shared()) inApp->bankAnsweredUnseen(payment, response);
    };
}

void P2bProcessPaymentViewController::answered(Answer answer, const std::shared_ptr<Response>& response) {
    // The till's authenticate ends its registration whatever it answers.
    if (answer == Answer::tillAuthenticate) transactionInProcess_->netsTransactionId.clear();
    if (response && response->isSuccess()) {
        // An approve may answer the card issuer's page; then the authenticate pays.
        if (answer == Answer::approve && !transactionInProcess_->transaction->secure3dUrl.empty()) {
            open3DSecurePage();
            return;
        }
        paymentStatus_ = PaymentOutcome::paid;
        paymentSucessStatus("");
        return;
    }
    // A logout, the service-down screen or the bank's own BankID question takes over.
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    ErrorHandler::instance().handleError(infoOf(response), true, [weak, answer, response](bool tookOver) {
        auto s = weak.lock();
        if (!s) return;
        if (tookOver) {
            s->toBankStage(BankStage::answered);
            if (s->viewInapp_) s->viewInapp_->stopPaymentProcessAnimation();
            // No tap on this screen follows: the merchant app hears the
            // bank's refusal now.
            if (s->rules().lands == Lands::merchantApp) {
                s->intErrorCode_ = intResponseCode(response);
                s->paymentStatus_ = UnknownPaymentOutcome::isUnknown(infoOf(response)) ? PaymentOutcome::unknown
                                                                                        : PaymentOutcome::refused;
                if (auto inApp = InAppPaymentAnswer::shared())
                    inApp->paymentCompletedWithSuccess(s->transactionInProcess_, false, "",
                                                       s->merchantAppFailureStatus());
            }
            return;
        }
        if (answer == Answer::inAppProcess) s->hideLoader();
        if (answer != Answer::tillAuthenticate &&
            intResponseCode(response) == ReplyCode::transactionLimitReached) {
            s->askForBankIdAgain();
            return;
        }
        if (answer == Answer::inAppProcess && !UnknownPaymentOutcome::isUnknown(infoOf(response))) {
            // The merchant app's payment is refused with the bank's own words, a client error too.
            s->intErrorCode_ = intResponseCode(response);
            s->paymentStatus_ = PaymentOutcome::refused;
            s->paymentSucessStatus(infoOf(response) ? infoOf(response)->responseMessage().value_or("") : "");
            return;
        }
        s->failed(response, isClientError(response) ? PaymentOutcome::clientError : PaymentOutcome::refused);
    });
}

void P2bProcessPaymentViewController::failed(const std::shared_ptr<Response>& response, PaymentOutcome outcome) {
    intErrorCode_ = intResponseCode(response);
    const auto info = infoOf(response);
    // A payment the bank may have made is never shown as failed.
    paymentStatus_ = UnknownPaymentOutcome::isUnknown(info) ? PaymentOutcome::unknown : outcome;
    paymentSucessStatus(paymentStatus_ == PaymentOutcome::unknown ? UnknownPaymentOutcome::message()
                                                                  : ErrorHandler::instance().getErrorMessage(info));
}

// ---------------------------------------------------------------- reject, cancel, remove, back

void P2bProcessPaymentViewController::rejectButtonClick() {
    showAlert(localized("ALERT_TITLE_TEXT"), localized("REJECT_PAYMENT_REQUEST_SUBTITLE"),
              localized("OK") + " " + platform::TextCompare::lowercased(localized("REJECT_TEXT")),
              localized("CLOSE_BUTTON_TEXT"), kRejectAlertTag);
}

void P2bProcessPaymentViewController::reject() {
    takeNoMoreActions();
    if (viewInapp_) viewInapp_->showStartPayment(localized("PAYMENT_CANCEL_TEXT"));
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    transactionInProcess_->rejectRequestForTransactionId(
        transactionInProcess_->transaction->kestoTransactionId, [weak](const std::shared_ptr<Response>& response) {
            auto s = weak.lock();
            if (!s) return;
            if (response && response->isSuccess()) {
                s->paymentStatus_ = PaymentOutcome::rejected;
                s->paymentSucessStatus("");
                return;
            }
            s->intErrorCode_ = intResponseCode(response);
            s->paymentStatus_ = isClientError(response) ? PaymentOutcome::clientError : PaymentOutcome::rejectFailed;
            s->paymentSucessStatus(ErrorHandler::instance().getErrorMessage(infoOf(response)));
        });
}

void P2bProcessPaymentViewController::cancelButtonClick() {
    // Only a merchant app's payment is cancelled; the other kind with Cancel has nothing to cancel.
    if (rules().lands != Lands::merchantApp) {
        showLoader();
        return;
    }
    showAlert(localized("ALERT_TITLE_TEXT"), localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT"), localized("YES_TEXT"),
              localized("NO_TEXT"), kCancelPaymentAlertTag);
}

void P2bProcessPaymentViewController::removeButtonClick() {
    showAlert(localized("REMOVE_INVOICE_TEXT"), localized("REMOVE_ALERT_MESSAGE"), localized("CANCEL_BUTTON_TEXT"),
              localized("REMOVE_CONFIRM"), kRemoveAlertTag);
}

void P2bProcessPaymentViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag()) {
        case kBankIdAlertTag:
            if (buttonIndex == 1 || buttonIndex == 2)
                AppDelegate::shared()->setupBankIDForMobile(buttonIndex == 1, self(), 2,
                                                            std::static_pointer_cast<bankIDValidationDelegate>(self()));
            return;
        case kRejectAlertTag:
            if (buttonIndex == 0) reject();
            return;
        case kCancelPaymentAlertTag:
            if (buttonIndex != 0) return;
            if (auto inApp = InAppPaymentAnswer::shared())
                inApp->paymentCompletedWithSuccess(transactionInProcess_, false, "",
                                                   InAppStatus::text(InAppStatus::cancelled));
            AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
            backToDueListOrLeave();
            return;
        case kRemoveAlertTag: {
            if (buttonIndex != 1) return;
            showLoader();
            std::weak_ptr<P2bProcessPaymentViewController> weak = self();
            transactionInProcess_->archiveTransactionwithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
                auto s = weak.lock();
                if (!s) return;
                s->hideLoader();
                if (!response || !response->isSuccess()) {
                    ErrorHandler::instance().handleError(infoOf(response), false, [](bool) {});
                    return;
                }
                s->backToDueListOrLeave();
            });
            return;
        }
        default:
            BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
    }
}

void P2bProcessPaymentViewController::backToDueListOrLeave() {
    if (isFromDuePaymentsTab_) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
    dismissViewController(true);
}

void P2bProcessPaymentViewController::BackButtonClickForHome() {
    if (rules().lands == Lands::list) {
        backToDueListOrLeave();
        return;
    }
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void P2bProcessPaymentViewController::bankIDValidationCompletedWithSuccess(bool success, bool) {
    const KindRules& kind = rules();
    if (success) {
        if (auto profile = CustomerProfile::customerProfileShareInsatnce()) profile->getUserLimitsdetailfromWebservice(nullptr);
        if (kind.lands != Lands::merchantApp) {
            startPayment();
            return;
        }
        isBankIdRequired_ = false;
        showLoader();
        std::weak_ptr<P2bProcessPaymentViewController> weak = self();
        transactionInProcess_->registerInAppWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
            auto s = weak.lock();
            if (!s) return;
            const bool registered = response && response->isSuccess();
            if (registered && s->transactionInProcess_->transaction->hasAmountToPay()) {
                s->hideLoader();
                if (s->viewInapp_) s->viewInapp_->showRecept();
                return;
            }
            // The refusal is the merchant app's answer: this payment is over,
            // so the screen takes no more payment and goes, once the
            // coordinator holds the answer its note gives.
            auto inApp = InAppPaymentAnswer::shared();
            if (inApp && registered)
                inApp->registeredAmountRefused();
            else if (inApp)
                inApp->transactionRegisterError(infoOf(response) ? infoOf(response)->responseMessage().value_or("") : "",
                                                intResponseCode(response));
            s->takeNoMoreActions();
            s->dismissViewController(true);
        });
        return;
    }
    // A merchant app's payment still needs BankID before it may be paid.
    if (kind.lands == Lands::merchantApp) isBankIdRequired_ = true;
    if (kind.refusedBankIdRestoresBar) designNavigationBar();
}

// ---------------------------------------------------------------- outcome and return

void P2bProcessPaymentViewController::paymentSucessStatus(const std::string& message) {
    if (viewInapp_) viewInapp_->paymentCompletedWithStatus(true, message, paymentStatus_);
    // She is shown the outcome: what came meanwhile follows once the screen
    // moved on. A merchant app's payment stays at the bank until its app is
    // answered, which drops it (the coordinator keeps what comes meanwhile).
    outcomeShownOrGone_ = true;
    toBankStage(rules().lands == Lands::merchantApp ? transactionInProcess_->bankStage : BankStage::answered);
    if (rules().lands == Lands::merchantApp) {
        countDownCompleted();
        return;
    }
    countDownSeconds_ = 1;
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    countDownTimer_ = platform::MainLoop::main().scheduleTimer(1.0, true, [weak] {
        auto s = weak.lock();
        if (!s) return;
        const int before = s->countDownSeconds_--;
        if (before <= 1) {
            s->countDownSeconds_ = 0;
            s->countDownCompleted();
        }
    });
}

std::string P2bProcessPaymentViewController::merchantAppFailureStatus() const {
    // A payment whose outcome is unknown may have gone through: the merchant
    // app is told there was no outcome in time, not that it failed.
    return InAppStatus::text(
        InAppStatus::forRefusal(InAppStatus::Step::payment, intErrorCode_, paymentStatus_ == PaymentOutcome::unknown));
}

void P2bProcessPaymentViewController::countDownCompleted() {
    countDownTimer_.reset();
    // Her purchases are read again unless the request never left the phone:
    // after an unknown outcome she is told to look at them.
    if (paymentStatus_ != PaymentOutcome::clientError) AppDelegate::shared()->setIsRefreshRequiredForPurchaseList(true);
    switch (rules().lands) {
        case Lands::merchantApp:
            if (paymentStatus_ != PaymentOutcome::paid) {
                // Her tap tells the merchant app; the coordinator keeps the
                // outcome in case the screen goes before her tap.
                if (auto inApp = InAppPaymentAnswer::shared())
                    inApp->outcomeAwaitsTap(transactionInProcess_, merchantAppFailureStatus());
                return;
            }
            if (auto inApp = InAppPaymentAnswer::shared())
                inApp->paymentCompletedWithSuccess(transactionInProcess_, true, "", InAppStatus::text(InAppStatus::paid));
            leaveMerchantAppPayment();
            return;
        case Lands::list:
            if (paymentStatus_ == PaymentOutcome::paid || paymentStatus_ == PaymentOutcome::rejected) moveToDetailPage();
            return;  // after a failure the tap decides
        case Lands::leaves:
            if (paymentStatus_ == PaymentOutcome::paid) {
                moveToDetailPage();
            } else if (!safeCheck_) {
                // A failure waits for her tap ("Tap to go on"): left after
                // its one second, it would go before she could read it.
                dismissViewController(true);
            }
            return;
    }
}

void P2bProcessPaymentViewController::leaveMerchantAppPayment() {
    if (transactionInProcess_->enumAplicationNavigation == MerchantNavigation::resumedAfterLogOn) {
        timeOutObserver_.reset();
        goHome();
    } else {
        moveToPurchaseHistory();
    }
}

void P2bProcessPaymentViewController::moveToDetailPage() {
    if (paymentStatus_ != PaymentOutcome::paid && paymentStatus_ != PaymentOutcome::rejected) return;
    transactionInProcess_->isPaymentProcessStatus = false;
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kP2bPaymentDetailViewController);
    if (auto detail = std::dynamic_pointer_cast<MerchantDetailPage>(page)) {
        detail->setTransactionBMO(transactionInProcess_);
        if (isFromDuePaymentsTab_) {
            detail->setIsFromDuePaymentsTab(true);
        } else {
            detail->setIsFromTransactionHistory(isFromTransactionHistory_);
            detail->setIsFromSendPaymentPopOver(isFromSearchAndPayPopup_);
        }
    }
    if (auto nav = navigationController()) nav->pushViewController(page, true);
    releaseReceiptView();
}

void P2bProcessPaymentViewController::moveToPurchaseHistory() {
    if (rules().lands == Lands::merchantApp) timeOutObserver_.reset();
    if (isFromTransactionHistory_) {
        std::weak_ptr<P2bProcessPaymentViewController> weak = self();
        dismissViewControllerAnimated(true, [weak] {
            if (auto s = weak.lock()) s->releaseReceiptView();
        });
        return;
    }
    transactionInProcess_->isPaymentProcessStatus = false;
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiateViewControllerWithIdentifier(kP2bPurchaseHistoryViewController);
    if (auto history = std::dynamic_pointer_cast<MerchantHistoryPage>(page)) history->setObjMerchantTransactionHistory(transactionInProcess_);
    if (auto nav = navigationController(); nav && page) nav->pushViewController(page, true);
    releaseReceiptView();
}

void P2bProcessPaymentViewController::goHome() {
    const int code = transactionInProcess_->enumAplicationNavigation;
    dismissViewControllerAnimated(false, [code] {
        if (code == MerchantNavigation::resumedAfterLogOn) post(kGotoHomeNotification);
        AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
    });
}

void P2bProcessPaymentViewController::updateViewAfterPaymentFailure() {
    const auto frame = btnPay_->frame();
    failedTransactionProceedLabel_ = Utils::createLable(frame, localized("TAP_TO_PROCEED_TEXT"),
                                                        look::light(18), ui::TextAlignment::Center,
                                                        ui::Color::whiteColor());
    view()->addSubview(failedTransactionProceedLabel_);
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    tapAnywhere_ = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto s = weak.lock()) s->handleTapOnAnywhereOnSceen();
    });
    if (auto nav = navigationController())
        nav->view()->addGestureRecognizer(tapAnywhere_);
    else
        view()->addGestureRecognizer(tapAnywhere_);
    safeCheck_ = true;
}

void P2bProcessPaymentViewController::handleTapOnAnywhereOnSceen() {
    if (!safeCheck_) return;
    safeCheck_ = false;
    if (tapAnywhere_) {
        if (auto nav = navigationController()) nav->view()->removeGestureRecognizer(tapAnywhere_);
        view()->removeGestureRecognizer(tapAnywhere_);
        tapAnywhere_.reset();
    }
    switch (rules().lands) {
        case Lands::merchantApp:
            if (auto inApp = InAppPaymentAnswer::shared())
                inApp->paymentCompletedWithSuccess(transactionInProcess_, false, "", merchantAppFailureStatus());
            leaveMerchantAppPayment();
            return;
        case Lands::list:
            if (isFromDuePaymentsTab_) transactionInProcess_->enumAplicationNavigation = MerchantNavigation::backToTabBar;
            moveToPurchaseHistory();
            return;
        case Lands::leaves:
            dismissViewController(true);
            return;
    }
}

void P2bProcessPaymentViewController::dismissViewController(bool animated) {
    countDownTimer_.reset();
    if (rules().lands == Lands::merchantApp) timeOutObserver_.reset();
    if (isFromTransactionHistory_) {
        dismissViewControllerAnimated(animated);
        return;
    }
    dismissTransactionProcess(transactionInProcess_->enumAplicationNavigation, animated);
}

void P2bProcessPaymentViewController::timeOutFunctionCall() {
    // The screen goes: no outcome of it is to come before her eyes.
    outcomeShownOrGone_ = true;
    toBankStage(transactionInProcess_->bankStage);
    AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
    // Whatever the screen put up goes with it: its question (BankID, cancel)
    // would stay over the home tab and lead nowhere, and its loader.
    takeDownOwnAlerts();
    hideLoader();
    dismissViewController(true);
}

void P2bProcessPaymentViewController::paymentGone() {
    // Settled on the next turn: the drop may come from this screen's own
    // leaving (its time limit, her cancel), which has taken it away by then.
    std::weak_ptr<P2bProcessPaymentViewController> weak = self();
    platform::MainLoop::main().post([weak] {
        auto screen = weak.lock();
        if (!screen || screen->transactionInProcess_->bankStage != BankStage::notSent || screen->outcomeShownOrGone_)
            return;
        const auto nav = screen->navigationController();
        if (!nav || !nav->presentingViewController()) return;
        screen->leaveUnpaid();
    });
}

void P2bProcessPaymentViewController::leaveUnpaid() {
    outcomeShownOrGone_ = true;
    takeNoMoreActions();
    timeOutObserver_.reset();
    countDownTimer_.reset();
    takeDownOwnAlerts();
    dismissViewControllerAnimated(true);
}

void P2bProcessPaymentViewController::takeDownOwnAlerts() {
    const auto visible = ui::AlertCenter::shared().visible();
    for (const auto& shown : visible) {
        auto alert = std::dynamic_pointer_cast<ui::AlertView>(shown);
        if (alert && alert->delegate().get() == static_cast<ui::AlertViewDelegate*>(this))
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    }
}

void P2bProcessPaymentViewController::releaseReceiptView() {
    if (!viewInapp_) return;
    viewInapp_->setCallBackPaymentFlow({});
    viewInapp_->stopPaymentProcessAnimation();
    viewInapp_->removeFromSuperview();
    viewInapp_.reset();
}

}  // namespace kesto
