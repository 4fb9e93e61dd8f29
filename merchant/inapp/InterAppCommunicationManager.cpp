#include "merchant/inapp/InterAppCommunicationManager.h"

#include <algorithm>
#include <utility>

#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/KeychainItems.h"
#include "merchant/PendingMerchantPayment.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/ThreadCheck.h"
#include "platform/UserDefaults.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/widgets/AlertView.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

InAppPaymentProcessManager& request() { return InAppPaymentProcessManager::sharedManager(); }
std::shared_ptr<AppDelegateExtension> shell() { return AppDelegateExtension::sharedManager(); }

std::string messageOf(const std::shared_ptr<Response>& response) {
    if (!response || !response->responseInfo()) return "";
    return response->responseInfo()->responseMessage().value_or("");
}

}  // namespace

// ---------------------------------------------------------------- state

void InterAppCommunicationManager::setAppIdentifierString(const std::string& identifier) {
    KESTO_MAIN_THREAD_ONLY();
    // The next URL's, read with it; the order at the bank keeps its own.
    incomingIdentifier_ = identifier;
    if (anyOrderAfterPay()) return;
    request().appIdentifierString = identifier;
}

bool InterAppCommunicationManager::orderAwaitsItsAnswer() const {
    KESTO_MAIN_THREAD_ONLY();
    return anyOrderAfterPay();
}

bool InterAppCommunicationManager::anyOrderAfterPay() const {
    for (const auto& order : open_)
        if (order->afterPay()) return true;
    return false;
}

int InterAppCommunicationManager::inAppTransactionTimeout() const { return request().inAppTransactionTimeout; }

void InterAppCommunicationManager::setInAppTransactionTimeout(int seconds) { request().inAppTransactionTimeout = seconds; }

InAppPaymentRequestTexts InterAppCommunicationManager::requestTexts() const {
    KESTO_MAIN_THREAD_ONLY();
    // The calls for the waiting payment send its own order's values.
    const auto order = concernedOrder();
    const auto& r = order ? order->request : request();
    // Without a source application there is no identifier, and the calls leave the key out.
    std::optional<std::string> appIdentifier;
    if (!r.appIdentifierString.empty()) appIdentifier = r.appIdentifierString;
    return {r.actionString, r.appIdString, appIdentifier, r.amountString, r.orderIdString, r.messageString};
}

std::shared_ptr<P2BTransactionBMO> InterAppCommunicationManager::pendingPayment() const {
    KESTO_MAIN_THREAD_ONLY();
    return PendingMerchantPayment::of(ShellServices::shared().waitingPayment->fromMerchantApp());
}

InterAppCommunicationManager::OrderPtr InterAppCommunicationManager::orderOf(
    const std::shared_ptr<P2BTransactionBMO>& payment) const {
    if (!payment) return nullptr;
    for (const auto& order : open_)
        if (order->payment == payment) return order;
    return nullptr;
}

InterAppCommunicationManager::OrderPtr InterAppCommunicationManager::concernedOrder() const {
    if (auto order = pendingOrder()) return order;
    return latest_;
}

std::string InterAppCommunicationManager::orderKey(const InAppPaymentProcessManager& request) {
    // Read on a copy: the check sets values of its own (the version, the message).
    InAppPaymentProcessManager checked = request;
    if (!checked.isInAppDataValid()) return "";
    return checked.appIdString + '\n' + checked.orderIdString;
}

bool InterAppCommunicationManager::isOpenOrder(const std::string& key) const {
    if (key.empty()) return false;
    // Open, or refused and waiting for her tap on its note.
    const auto names = [&](const OrderPtr& order) { return orderKey(order->request) == key; };
    return std::any_of(open_.begin(), open_.end(), names) || std::any_of(noted_.begin(), noted_.end(), names);
}

bool InterAppCommunicationManager::joinsOpenOrder(const std::string& url) const {
    KESTO_MAIN_THREAD_ONLY();
    if (url.empty()) return false;
    InAppPaymentProcessManager link;
    link.readUrl(url);
    return isOpenOrder(orderKey(link));
}

bool InterAppCommunicationManager::takeBankIdFirst(const std::shared_ptr<P2BTransactionBMO>& payment) {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = orderOf(payment);
    if (!order || !order->bankIdFirst) return false;
    order->bankIdFirst = false;
    return true;
}

// ---------------------------------------------------------------- opening

void InterAppCommunicationManager::handleOpenUrl(const std::string& url) {
    KESTO_MAIN_THREAD_ONLY();
    // The link is read on its own: the shared request keeps what it holds
    // until the link turns out to be a new order. Its app identifier is the source
    // application's, which the query's own "appIdentifier" replaces.
    InAppPaymentProcessManager link;
    link.appIdentifierString = incomingIdentifier_;
    if (!url.empty()) link.readUrl(url);
    openLink(url, std::move(link));
}

void InterAppCommunicationManager::openLink(const std::string& url, InAppPaymentProcessManager link) {
    const std::string key = orderKey(link);
    // A link that names an order still waiting, at the bank or under its
    // note is that order: it joins it, so the order keeps its one screen
    // and its one answer.
    if (isOpenOrder(key)) return;
    // One the bank was asked to pay, in this start of the app or an earlier
    // one, is never registered or paid again: its merchant app, asking
    // again, hears the order's first answer again. One no payment call went
    // out for (she cancelled, its time limit, another order took its place,
    // a refusal) opens as a new attempt below.
    if (!key.empty()) {
        if (auto entry = MerchantOrderRecord::find(link.appIdString, link.orderIdString); entry && entry->paymentCalled) {
            answerAgain(std::move(link), std::move(*entry));
            return;
        }
    }
    // A new request, to be answered once, from the values of its own URL.
    auto order = std::make_shared<Order>();
    latest_ = order;
    if (url.empty()) {
        request().clearAllData();
        order->request = request();
        showAlertWithMessage(localized("IN_APP_INPUT_IS_NOT_VALID"), kAnswerAlertTag, order, InAppStatus::invalid);
        return;
    }
    request().takeRequestOf(link);
    const bool valid = request().isInAppDataValid();
    order->request = request();
    if (!valid || !request().isActionSale()) {
        showAlertWithMessage(localized("IN_APP_INPUT_IS_NOT_VALID"), kAnswerAlertTag, order,
                             valid ? InAppStatus::notASale : InAppStatus::invalid);
        return;
    }
    if (!movebackToInappApplicationForInactiveProfile(order)) return;
    initilizeExternalPayment(order);
}

bool InterAppCommunicationManager::movebackToInappApplicationForInactiveProfile(const OrderPtr& order) {
    if (phoneHoldsAProfile()) return true;
    answerFailure(order, InAppStatus::noProfile);
    return false;
}

void InterAppCommunicationManager::initilizeExternalPayment(const OrderPtr& order) {
    // The order it replaces is answered as the payment goes (999: it was not
    // paid); when that order had got as far as validation or registration,
    // the new one takes its place there, from its own registration.
    const auto replaced = pendingPayment();
    const bool takesOver = replaced && (replaced->isValidateMerchant || replaced->isPaymentProcess);
    shell()->dropExternalPayment(PaymentDrop::abandoned);
    auto payment = std::make_shared<P2BTransactionBMO>();
    payment->merchant->serialNumber = order->request.merchantSerialNumberString;
    payment->merchant->enumTypeOfMerchant = MerchantType::inApp;
    payment->transaction->amount = P2BTransactionInfo::amountToPay(platform::Value(order->request.amountString));
    payment->transaction->transactionText = order->request.messageString;
    payment->transaction->orderId = order->request.orderIdString;
    order->payment = payment;
    open_.push_back(order);
    AppDelegate::shared()->setObjExternalPaymentRequest(std::make_shared<PendingMerchantPayment>(payment));
    if (!takesOver) return;
    if (AppDelegate::shared()->isUserLogin()) {
        shell()->startInAppTransactionTimer();
        getTransactionDetailForPayment(false);
    } else {
        validateMerchantId();
    }
}

// ---------------------------------------------------------------- validation and log-on

void InterAppCommunicationManager::validateMerchantId() {
    KESTO_MAIN_THREAD_ONLY();
    auto payment = pendingPayment();
    if (!payment || payment->isValidateMerchant) return;
    shell()->showLoader();
    payment->isValidateMerchant = true;
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->validateMerchantWithCompletionHandler([weak, payment](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        shell()->hideLoader();
        // An order answered meanwhile (replaced, dropped) hears nothing more;
        // nor one registered meanwhile (her log-on does not wait for the
        // validation): the registration spoke for the merchant, and a late
        // failure must not end a payment she may have made.
        if (!self || self->pendingPayment() != payment || payment->isPaymentProcess) return;
        if (response && response->isSuccess()) {
            shell()->startInAppTransactionTimer();
            AppDelegate::shared()->setStartTime(Utils::systemUpTime());
            return;
        }
        const auto order = self->orderOf(payment);
        // The note about it answers it.
        shell()->dropMerchantPayment(PaymentDrop::answered);
        const int status = InAppStatus::forRefusal(InAppStatus::Step::validation, intResponseCode(response));
        // Without a message the text is the status code's, as designed.
        const std::string message = messageOf(response);
        if (!message.empty())
            self->showAlertWithMessage(message, kAnswerAlertTag, order, status);
        else
            self->handleServerErrorCode(status, kAnswerAlertTag, order, status);
    });
}

void InterAppCommunicationManager::getUserDetailsResponceWithStatusInapp(int code) {
    KESTO_MAIN_THREAD_ONLY();
    if (code == 0) {
        AppDelegate::shared()->setIsUserLogin(true);
        getTransactionDetailForPayment(true);
        return;
    }
    if (code == ReplyCode::noNetwork) {
        showAlertWithMessage(localized("IN_APP_NETWORK_UNAVAILABLE_TEXT"), kAnswerAlertTag, concernedOrder(),
                             InAppStatus::other);
        return;
    }
    handleServerErrorCode(code, kAnswerAlertTag, concernedOrder(),
                          code == ReplyCode::fraudStop ? InAppStatus::fraudStop : InAppStatus::other);
}

void InterAppCommunicationManager::handleMaxLoginAttempsReached() {
    KESTO_MAIN_THREAD_ONLY();
    showAlertWithMessage(localized("PIN_MAX_ATTEMPT_REACHED_TEXT"), kAnswerAlertTag, concernedOrder(),
                         InAppStatus::passcodeLocked);
}

void InterAppCommunicationManager::fordMessage() {
    KESTO_MAIN_THREAD_ONLY();
    showAlertWithMessage(localized("ERROR_CODE_7000"), kAnswerAlertTag, concernedOrder(), InAppStatus::fraudStop);
}

// ---------------------------------------------------------------- registration

void InterAppCommunicationManager::getTransactionDetailForPayment(bool keepOpenFlows) {
    KESTO_MAIN_THREAD_ONLY();
    auto payment = pendingPayment();
    // A registration already under way for it is not sent twice.
    if (!payment || registering_ == payment) return;
    registering_ = payment;
    shell()->showLoader();
    if (!keepOpenFlows) shell()->dismissPreviousPayment(OutsidePayment::merchant);
    ShellServices::shared().sessionPresence->armIdleLogout();
    payment->isValidateMerchant = true;
    payment->isPaymentProcess = true;
    payment->isPaymentProcessStatus = true;
    // Written before the bank hears of it. A write the disk refuses costs
    // nothing that rests on it: no payment call went out for the order yet,
    // and an order the record does not know opens anew, as a waiting one does.
    if (const auto order = orderOf(payment)) static_cast<void>(recordOrder(*order));
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->registerInAppWithCompletionHandler([weak, payment](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        if (!self) return;
        if (self->registering_ == payment) self->registering_.reset();
        self->registerPayment(payment, messageOf(response),
                              response && response->isSuccess() ? ReplyCode::success : intResponseCode(response));
    });
}

void InterAppCommunicationManager::registerPayment(const std::shared_ptr<P2BTransactionBMO>& payment,
                                                   const std::string& message, int code) {
    shell()->hideLoader();
    // The registration of an order dropped meanwhile shows nothing; for one
    // dropped while it was under way, the bank's reply is what became of it,
    // and its merchant app is told that (a refusal by its code, else 999).
    if (pendingPayment() != payment) {
        if (const auto order = orderOf(payment); order && order->awaitsRegistration) {
            const bool refused = code != ReplyCode::success && code != ReplyCode::transactionLimitReached;
            answerFailure(order, refused ? InAppStatus::forRefusal(InAppStatus::Step::registration, code) : InAppStatus::other);
        }
        return;
    }
    if (code == ReplyCode::success) {
        // No amount a bank could mean, or not the amount the merchant app asked for.
        if (!payment->transaction->hasAmountToPay()) {
            registeredAmountRefused();
            return;
        }
        // With the bank's id of its payment; refused, the write at her Pay
        // (which stops the call when refused) carries the id.
        if (const auto order = orderOf(payment)) static_cast<void>(recordOrder(*order));
        presentPayScreenFor(payment);
        return;
    }
    if (code == ReplyCode::transactionLimitReached) {
        if (const auto order = orderOf(payment)) order->bankIdFirst = true;
        callMerchantDetailWebService();
        return;
    }
    registrationRefused(orderOf(payment), InAppStatus::Step::registration, message, code);
}

void InterAppCommunicationManager::presentPayScreenFor(const std::shared_ptr<P2BTransactionBMO>& payment) {
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    platform::MainLoop::main().scheduleTimer(0.5, false, [weak, payment] {
        auto self = weak.lock();
        // The screen shows the waiting order only: one replaced meanwhile is not shown.
        if (self && self->pendingPayment() == payment) shell()->startProcessPayment(OutsidePayment::merchant);
    });
}

void InterAppCommunicationManager::callMerchantDetailWebService() {
    auto payment = pendingPayment();
    if (!payment) return;
    shell()->showLoader();
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->fetchMerchantDetailWithCompletionHandler([weak, payment](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        shell()->hideLoader();
        if (!self || self->pendingPayment() != payment) return;
        if (response && response->isSuccess()) {
            self->presentPayScreenFor(payment);
            return;
        }
        self->registrationRefused(self->orderOf(payment), InAppStatus::Step::merchantDetails, messageOf(response),
                                  intResponseCode(response));
    });
}

void InterAppCommunicationManager::transactionRegisterError(const std::string& message, int code) {
    KESTO_MAIN_THREAD_ONLY();
    registrationRefused(concernedOrder(), InAppStatus::Step::registration, message, code);
}

void InterAppCommunicationManager::registrationRefused(const OrderPtr& order, InAppStatus::Step step,
                                                       const std::string& message, int code) {
    shell()->hideLoader();
    const int status = InAppStatus::forRefusal(step, code);
    if (!message.empty())
        showAlertWithMessage(message, kAnswerAlertTag, order, status);
    else
        handleServerErrorCode(code, kAnswerAlertTag, order, status);
}

void InterAppCommunicationManager::registeredAmountRefused() {
    KESTO_MAIN_THREAD_ONLY();
    // No amount a bank could mean, or another than the one asked: nothing is
    // offered for payment, she is told as for a reply the app cannot use,
    // and her tap answers the merchant app.
    showAlertWithMessage(localized("SERVER_PROCESSING_ERROR"), kAnswerAlertTag, concernedOrder(), InAppStatus::other);
}

void InterAppCommunicationManager::handleServerErrorCode(int code, int tag, const OrderPtr& order, int status) {
    shell()->hideLoader();
    if (code == ReplyCode::serviceDown) {
        // The merchant app is answered before the service-down screen, so it never waits for ever.
        answerFailure(order, InAppStatus::other);
        AppDelegate::shared()->logoutAppDueToServerDown();
        return;
    }
    std::string text = Utils::getErrorMessage(code).value_or("");
    if (text.empty()) text = localized("SERVER_PROCESSING_ERROR");
    showAlertWithMessage(text, tag, order, status);
}

void InterAppCommunicationManager::checkErrorForInapp(int code, const std::string& message) {
    KESTO_MAIN_THREAD_ONLY();
    // A failed call of the session says nothing of a payment the bank has:
    // its outcome, on her screen or still to come, is its order's answer.
    // The note then names no order, and a logout drops it as any other.
    const auto concerned = concernedOrder();
    const bool bankHasIt = concerned && concerned->bankHasIt();
    const auto order = bankHasIt ? nullptr : concerned;
    const int status = code == InAppStatus::notASale ? InAppStatus::notASale : InAppStatus::other;
    const bool logsOut =
        code == ReplyCode::sessionExpired || code == ReplyCode::loggedOnElsewhere || code == ReplyCode::serviceDown;
    if (!message.empty()) {
        showAlertWithMessage(message, kAnswerAlertTag, order, status);
    } else if (!logsOut) {
        std::string text = Utils::getErrorMessage(code).value_or("");
        if (text.empty()) text = localized("SERVER_PROCESSING_ERROR");
        showAlertWithMessage(text, kAnswerAlertTag, order, status);
    } else {
        // The logout shows no alert whose dismissal would answer, so the
        // merchant app is answered now rather than left waiting for ever.
        answerFailure(order, status);
    }
    if (code == ReplyCode::sessionExpired || code == ReplyCode::loggedOnElsewhere) {
        // Its order is answered, or its note answers it; the bank's outcome
        // answers one the bank has.
        shell()->dropExternalPayment(bankHasIt ? PaymentDrop::abandoned : PaymentDrop::answered);
        AppDelegate::shared()->logoutAppDueToOtherDevice(code == ReplyCode::loggedOnElsewhere);
    } else if (code == ReplyCode::serviceDown) {
        AppDelegate::shared()->logoutAppDueToServerDown();
    }
}

// ---------------------------------------------------------------- answering

void InterAppCommunicationManager::handleInAppTransactionTimeout() {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = pendingOrder();
    // Once she has tapped Pay the bank decides: its outcome is the answer.
    if (!order || order->afterPay()) return;
    answerFailure(order, knownStatusOr(*order, InAppStatus::timeLimit));
}

int InterAppCommunicationManager::knownStatusOr(const Order& order, int status) {
    // A refusal on her screen is the order's outcome already: what ends the
    // order before her tap tells that, not a status of its own.
    return order.note.lock() ? order.noteStatus : status;
}

bool InterAppCommunicationManager::recordPaymentCall(const std::shared_ptr<P2BTransactionBMO>& payment) {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = orderOf(payment);
    if (!order) return false;
    // On the phone before the call leaves it: an end of the app from here on
    // never lets a repeated link pay the order again.
    const bool calledBefore = order->paymentCalled;
    const Stage stageBefore = order->stage;
    order->stage = Stage::afterPay;
    order->paymentCalled = true;
    if (!recordOrder(*order) && !calledBefore) {
        // The disk did not take it: the order stays as it was before her tap,
        // in the record too, its time limit running, and no call goes.
        order->stage = stageBefore;
        order->paymentCalled = false;
        // Refused again, the disk still holds the state from before her tap.
        static_cast<void>(recordOrder(*order));
        return false;
    }
    if (payment == pendingPayment()) shell()->invalidateTimer();
    return true;
}

void InterAppCommunicationManager::outcomeAwaitsTap(const std::shared_ptr<P2BTransactionBMO>& payment,
                                                    const std::string& status) {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = orderOf(payment);
    if (!order) return;
    // A payment no longer waiting has had its drop: nothing else would answer it.
    if (payment != pendingPayment()) {
        answer(order, false, status);
        return;
    }
    order->outcomeShown = status;
}

void InterAppCommunicationManager::pendingPaymentDropped(PaymentDrop reason) {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = pendingOrder();
    if (!order || reason == PaymentDrop::answered) return;
    const bool bankHasIt = order->bankHasIt();
    // Its registration is under way: whatever drops it, the bank's reply
    // tells its merchant app what became of it (a refusal is that answer).
    if (order->payment && registering_ == order->payment) {
        order->awaitsRegistration = true;
        return;
    }
    if (reason == PaymentDrop::replacedByPush) {
        // A push takes its place: at the bank its outcome is not the app's to know.
        answerFailure(order, bankHasIt ? InAppStatus::timeLimit : knownStatusOr(*order, InAppStatus::other));
        return;
    }
    // At the bank, the bank's outcome answers it: now, when it is on her
    // screen waiting for her tap that will not come; else when it comes.
    // Asking her something before the bank has it, it is answered as before
    // Pay. A note about it answers it when it goes.
    if (order->outcomeShown) {
        answer(order, false, *order->outcomeShown);
        return;
    }
    if (bankHasIt || order->note.lock()) return;
    answerFailure(order, InAppStatus::other);
}

void InterAppCommunicationManager::bankAnsweredUnseen(const std::shared_ptr<P2BTransactionBMO>& payment,
                                                      const std::shared_ptr<Response>& response) {
    KESTO_MAIN_THREAD_ONLY();
    const auto order = orderOf(payment);
    if (!order) return;
    if (response && response->isSuccess()) {
        answer(order, true, InAppStatus::text(InAppStatus::paid));
        return;
    }
    const auto info = response ? response->responseInfo() : nullptr;
    answerFailure(order, InAppStatus::forRefusal(InAppStatus::Step::payment, intResponseCode(response),
                                                 UnknownPaymentOutcome::isUnknown(info)));
}

void InterAppCommunicationManager::answerFailure(OrderPtr order, int status) {
    answer(std::move(order), false, InAppStatus::text(status));
}

void InterAppCommunicationManager::paymentCompletedWithSuccess(const std::shared_ptr<P2BTransactionBMO>& payment,
                                                               bool success, const std::string&,
                                                               const std::string& code) {
    KESTO_MAIN_THREAD_ONLY();
    answer(orderOf(payment), success, success ? InAppStatus::text(InAppStatus::paid) : code);
}

void InterAppCommunicationManager::openFallbackUrlWithStatusIsSuccess(bool success, const std::string&,
                                                                      const std::string& inAppErrorCode) {
    KESTO_MAIN_THREAD_ONLY();
    answer(concernedOrder(), success, inAppErrorCode);
}

void InterAppCommunicationManager::answer(OrderPtr order, bool success, const std::string& status) {
    shell()->hideLoader();
    // One answer per order: a merchant app told an outcome is never told another.
    if (!order || order->answered()) return;
    // A payment at the bank whose outcome never came back is not called failed
    // in the answer's text either: it may have gone through.
    const bool wasAfterPay = order->afterPay();
    const bool outcomeUnknown = !success && wasAfterPay && status == InAppStatus::text(InAppStatus::timeLimit);
    order->stage = Stage::answered;
    std::erase(open_, order);
    std::erase(noted_, order);
    // The waiting payment goes with its answer; another order's stays.
    if (order->payment && order->payment == pendingPayment()) {
        shell()->invalidateTimer();
        shell()->dropMerchantPayment(PaymentDrop::answered);
    }
    auto& told = order->request;
    told.errorMessageString = success          ? localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")
                              : outcomeUnknown ? UnknownPaymentOutcome::message()
                                               : localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    if (success && order->payment) told.transactionIdString = order->payment->transaction->kestoTransactionId;
    // Its first answer, on the phone before it goes: a link that repeats an
    // order a payment call went out for is told it again. Refused, such a
    // link is told the outcome is unknown (401), and nothing is paid again:
    // the record took the payment call before it went.
    static_cast<void>(recordOrder(*order, MerchantOrderAnswer{success, status,
                                                             success ? told.transactionIdString : std::string(),
                                                             success ? std::string() : told.errorMessageString}));
    const std::string url = told.getFallbackUrlWithIsSuccessStatus(success, status);
    if (!url.empty())
        if (auto app = ui::Application::shared()) app->openURL(url);
    if (wasAfterPay && !anyOrderAfterPay()) {
        // What came meanwhile waited for this answer (OutcomeHold): the pay
        // screen shows the outcome and leaves it first; a second later the
        // hold hands on what waits in its place.
        OutcomeHold::shared().lookAfterAnswer();
    }
}

bool InterAppCommunicationManager::recordOrder(const Order& order, const std::optional<MerchantOrderAnswer>& told) {
    if (orderKey(order.request).empty()) return true;
    // With her profile gone from the phone (a deletion, or none made yet)
    // nothing of her payments is kept: only an order the bank was asked to
    // pay, by its merchant app and order id.
    const bool hers = phoneHoldsAProfile();
    if (!hers && !order.paymentCalled) return true;
    MerchantOrderEntry entry;
    entry.appID = order.request.appIdString;
    entry.orderID = order.request.orderIdString;
    entry.state = told || order.answered() ? MerchantOrderState::answered
                  : order.afterPay()       ? MerchantOrderState::atTheBank
                                           : MerchantOrderState::waiting;
    entry.paymentCalled = order.paymentCalled;
    if (order.payment && hers) entry.transactionId = order.payment->transaction->kestoTransactionId;
    if (hers) entry.answer = told;
    else if (told) entry.state = MerchantOrderState::afterHerDeletion;
    return MerchantOrderRecord::put(std::move(entry));
}

void InterAppCommunicationManager::answerAgain(InAppPaymentProcessManager link, MerchantOrderEntry entry) {
    // An order at the bank when the app ended, or whose answer was lost, is
    // told as a lost answer is: the outcome is not known to the phone, and
    // that is its first answer from now on.
    if (!entry.answer) {
        entry.answer = MerchantOrderAnswer{false, InAppStatus::text(InAppStatus::timeLimit), "",
                                           UnknownPaymentOutcome::message()};
        entry.state = MerchantOrderState::answered;
        // Not on the disk, the next link finds no answer again and is told
        // the same: nothing rests on this write.
        static_cast<void>(MerchantOrderRecord::put(entry));
    }
    const MerchantOrderAnswer& told = *entry.answer;
    link.transactionIdString = told.transactionId;
    link.errorMessageString = told.errorMessage;
    const std::string url = link.getFallbackUrlWithIsSuccessStatus(told.success, told.status);
    if (!url.empty())
        if (auto app = ui::Application::shared()) app->openURL(url);
}

void InterAppCommunicationManager::showAlertWithMessage(const std::string& message, int tag, const OrderPtr& order,
                                                        int status) {
    shell()->hideLoader();
    auto alert = AlertView::make(localized("ALERT_WORD_TEXT"), message, localized("OK"), {});
    alert->setTag(tag);
    const std::weak_ptr<ui::AlertView> note = alert->activeAlert();
    // Notes that went without a word to the coordinator answer nothing more.
    std::erase_if(noted_, [](const OrderPtr& noted) { return noted->note.expired(); });
    if (order && !order->answered()) {
        order->note = note;
        order->noteStatus = status;
        if (std::find(noted_.begin(), noted_.end(), order) == noted_.end()) noted_.push_back(order);
    }
    const std::weak_ptr<InterAppCommunicationManager> self = shared_from_this();
    alert->showWithDismissHandler(
        platform::whileAlive(
            self, [note](InterAppCommunicationManager& coordinator) { coordinator.noteGoes(note, true); }),
        platform::whileAlive(
            self, [note](InterAppCommunicationManager& coordinator) { coordinator.noteGoes(note, false); }));
}

InterAppCommunicationManager::OrderPtr InterAppCommunicationManager::orderOfNote(const ui::AlertView& alert) const {
    for (const auto& order : noted_)
        if (order->note.lock().get() == &alert) return order;
    return nullptr;
}

void InterAppCommunicationManager::noteGoes(const std::weak_ptr<ui::AlertView>& note, bool herTap) {
    KESTO_MAIN_THREAD_ONLY();
    const auto alert = note.lock();
    if (!alert || alert->tag() != kAnswerAlertTag) return;
    if (herTap && shell()->isScreenFromPasscodeScreen())
        platform::NotificationCenter::defaultCenter().post(kGotoHomeNotification);
    if (const auto order = orderOfNote(*alert)) answerFailure(order, order->noteStatus);
}

}  // namespace kesto
