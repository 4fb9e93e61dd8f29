#include "merchant/RemoteNotificationECOMP2b.h"

#include "backend/road/ReplyCodes.h"
#include "merchant/PendingMerchantPayment.h"
#include "model/merchant/P2BTransactionInfo.h"
#include "platform/MainLoop.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/PushPayload.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"

namespace kesto {

namespace {

std::shared_ptr<RemoteNotificationECOMP2b>& sharedSlot() {
    static std::shared_ptr<RemoteNotificationECOMP2b> shared;
    return shared;
}

std::shared_ptr<AppDelegateExtension> manager() { return AppDelegateExtension::sharedManager(); }

// Details that name no status (the field stays as the push left it).
constexpr int kNoStatusNamed = 0;

// The details say the request, order or invoice no longer waits for her: paid,
// rejected, cancelled, refunded, archived, or any status but the two the due
// list offers (waiting, and an invoice past its due date, which the pay
// screen shows as expired). Offered for payment, the bank would refuse it,
// and she would be told to try again later.
bool noLongerWaiting(const P2BTransactionInfo& transaction) {
    const int status = transaction.kestoTransactionStatus;
    return status != kNoStatusNamed && status != MerchantTransactionStatus::pending &&
           status != MerchantTransactionStatus::expiredInvoice;
}

}  // namespace

std::shared_ptr<RemoteNotificationECOMP2b> RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b() {
    auto& slot = sharedSlot();
    if (!slot) slot = std::make_shared<RemoteNotificationECOMP2b>();
    return slot;
}

void RemoteNotificationECOMP2b::resetForTests() {
    if (auto& slot = sharedSlot()) slot->startTimer_.reset();
    sharedSlot().reset();
}

std::shared_ptr<P2BTransactionBMO> RemoteNotificationECOMP2b::pendingPayment() {
    return PendingMerchantPayment::of(AppDelegate::shared()->objExternalPaymentRequest());
}

void RemoteNotificationECOMP2b::receiveEcomP2bNotification(const platform::Value& aps, const std::string& identifier,
                                                            const std::string& action) {
    auto app = AppDelegate::shared();
    // Any waiting payment, merchant or person to person, gives way; a merchant
    // app waiting for its payment's outcome is answered first. Her answer on
    // this same transaction, waiting unopened, is taken over by this one.
    manager()->displace(
        AppDelegateExtension::Displacement::byMerchantPush(pushIdText(aps, "transactionId").value_or("")));
    auto payment = std::make_shared<P2BTransactionBMO>();
    payment->isPaymentProcess = false;
    payment->transaction->kestoTransactionId = pushIdText(aps, "transactionId").value_or("");
    if (action == kPushActionEcomm) {
        payment->merchant->enumTypeOfMerchant = MerchantType::webShop;
    } else if (action == kPushActionP2b) {
        payment->merchant->enumTypeOfMerchant = MerchantType::paymentRequest;
    } else if (action == kPushActionInvoice) {
        payment->merchant->enumTypeOfMerchant = MerchantType::invoice;
        payment->transaction->kestoInvoiceId = pushIdText(aps, "kestoInvoiceId").value_or("");
    }
    app->setObjExternalPaymentRequest(std::make_shared<PendingMerchantPayment>(payment));
    if (identifier == kRejectAction) {
        payment->notificationIdentifier = NotificationIdentifier::reject;
    } else if (identifier == kAcceptAction) {
        payment->notificationIdentifier = NotificationIdentifier::pay;
    } else if (identifier == kTapOnNotification) {
        payment->notificationIdentifier = NotificationIdentifier::show;
    } else if (identifier == kTapOnNotificationForeground) {
        payment->notificationIdentifier = NotificationIdentifier::show;
        getTransactionDetailForPayment(false);
    }
}

void RemoteNotificationECOMP2b::setLocalNotificationForEcomP2bNotification(const platform::Value& aps) {
    scheduleMerchantPushAsLocalNotification(aps);
}

void RemoteNotificationECOMP2b::getUserDetailsResponceWithStatusEcom(int code) {
    if (code != 0) {
        manager()->showErrorInWebservice(code, "");
        return;
    }
    AppDelegate::shared()->setIsUserLogin(true);
    getTransactionDetailForPayment(true);
}

void RemoteNotificationECOMP2b::getTransactionDetailForPayment(bool keepOpenFlows) {
    auto app = AppDelegate::shared();
    auto payment = pendingPayment();
    if (!app->isUserLogin() || !payment) return;
    ShellServices::shared().sessionPresence->armIdleLogout();
    manager()->showLoader();
    payment->isPaymentProcess = true;
    if (!keepOpenFlows) manager()->dismissPreviousPayment(OutsidePayment::merchant);
    callWebservceDetailOfPushNotificationEcom_P2b();
}

void RemoteNotificationECOMP2b::callWebservceDetailOfPushNotificationEcom_P2b() {
    auto payment = pendingPayment();
    if (!payment) return;
    payment->isPaymentProcess = true;
    payment->isPaymentProcessStatus = true;
    std::weak_ptr<RemoteNotificationECOMP2b> weak = shared_from_this();
    const bool invoice = payment->merchant->enumTypeOfMerchant == MerchantType::invoice;
    auto answered = [weak, payment, invoice](const std::shared_ptr<Response>& response) {
        if (auto self = weak.lock()) self->detailsAnswered(payment, !invoice, response);
    };
    if (invoice)
        payment->fetchInvoiceDetailwithCompletionHandler(std::move(answered));
    else
        payment->fetchPendingTransactionDetailWithCompletionHandler(std::move(answered));
}

void RemoteNotificationECOMP2b::detailsAnswered(const std::shared_ptr<P2BTransactionBMO>& payment, bool requestDetails,
                                                const std::shared_ptr<Response>& response) {
    // A later push or URL replaced this payment meanwhile: its answer is stale.
    if (pendingPayment() != payment) return;
    if (!response || !response->isSuccess()) {
        failed(response);
        return;
    }
    auto result = std::dynamic_pointer_cast<P2BTransactionBMO>(response->result());
    if (!result) result = payment;
    // Paid or rejected already (from an earlier push of it, or from her
    // lists): told as a person's request answered already is, and neither
    // paid nor rejected again, whichever button she pressed.
    if (noLongerWaiting(*result->transaction)) {
        notOffered(kAlreadyServedCode, bridge::localized("REQUEST_ALREADY_SERVED"));
        return;
    }
    // No amount a bank could mean: nothing is offered for payment (rejecting
    // it from its notification still goes on, as it pays nothing).
    if (!result->transaction->hasAmountToPay() && payment->notificationIdentifier != NotificationIdentifier::reject) {
        notOffered(ReplyCode::unreadableReply, bridge::localized("SERVER_PROCESSING_ERROR"));
        return;
    }
    if (requestDetails && result->merchant->enumTypeOfMerchant == MerchantType::till)
        result->merchant->enumTypeOfMerchant = MerchantType::paymentRequest;
    if (result != payment)
        AppDelegate::shared()->setObjExternalPaymentRequest(std::make_shared<PendingMerchantPayment>(result));
    // Only the payment these details are for: a merchant app's order that
    // took its place meanwhile is shown once its own registration answers.
    startTimer_ = platform::MainLoop::main().postAfter(kStartDelay, [result] {
        if (pendingPayment() == result) manager()->startProcessPayment(OutsidePayment::merchant);
    });
}

void RemoteNotificationECOMP2b::failed(const std::shared_ptr<Response>& response) {
    const auto info = response ? response->responseInfo() : nullptr;
    notOffered(info ? info->intResponseCode() : 0, info ? info->responseMessage().value_or("") : "");
}

void RemoteNotificationECOMP2b::notOffered(int code, const std::string& message) {
    // Dropped before she is told: the return home that follows the alert
    // finds nothing of hers left to tell about.
    ShellServices::shared().waitingPayment->drop();
    manager()->showErrorInWebservice(code, message);
}

void RemoteNotificationECOMP2b::rejectNotificationECOM_P2b() {
    auto payment = pendingPayment();
    if (!AppDelegate::shared()->isUserLogin() || !payment) return;
    std::weak_ptr<RemoteNotificationECOMP2b> weak = shared_from_this();
    payment->rejectRequestForTransactionId(payment->transaction->kestoTransactionId,
                                           [weak](const std::shared_ptr<Response>& response) {
                                               auto self = weak.lock();
                                               if (!self) return;
                                               if (response && response->isSuccess()) {
                                                   manager()->navigateToHomeScreen();
                                                   return;
                                               }
                                               self->failed(response);
                                           });
}

}  // namespace kesto
