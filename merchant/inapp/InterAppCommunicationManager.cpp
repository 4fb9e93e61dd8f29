#include "merchant/inapp/InterAppCommunicationManager.h"

#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/KeychainItems.h"
#include "merchant/PendingMerchantPayment.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"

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

// ---------------------------------------------------------------- status codes

int InterAppCommunicationManager::statusForRegistrationCode(int code) {
    const bool limitOrCard = (code >= 6001 && code <= 6006) || (code >= 9135 && code <= 9137);
    return limitOrCard ? InAppStatus::limitOrCard : InAppStatus::forRefusalCode(code);
}

int InterAppCommunicationManager::statusForValidationCode(int code) { return InAppStatus::forRefusalCode(code); }

// ---------------------------------------------------------------- state

void InterAppCommunicationManager::setAppIdentifierString(const std::string& identifier) {
    // The request at the bank keeps its own; the next URL's waits with it.
    if (atBankUnanswered()) {
        incomingIdentifier_ = identifier;
        return;
    }
    request().appIdentifierString = identifier;
}

bool InterAppCommunicationManager::atBankUnanswered() const { return atBank_ && !answered_ && pendingPayment(); }

int InterAppCommunicationManager::inAppTransactionTimeout() const { return request().inAppTransactionTimeout; }

void InterAppCommunicationManager::setInAppTransactionTimeout(int seconds) { request().inAppTransactionTimeout = seconds; }

void InterAppCommunicationManager::setTransactionIdString(const std::string& transactionId) {
    request().transactionIdString = transactionId;
}

InAppPaymentRequestTexts InterAppCommunicationManager::requestTexts() const {
    const auto& r = request();
    // Without a source application there is no identifier, and the calls leave the key out.
    std::optional<std::string> appIdentifier;
    if (!r.appIdentifierString.empty()) appIdentifier = r.appIdentifierString;
    return {r.actionString, r.appIdString, appIdentifier, r.amountString, r.orderIdString, r.messageString};
}

std::shared_ptr<P2BTransactionBMO> InterAppCommunicationManager::pendingPayment() const {
    auto payment = PendingMerchantPayment::of(AppDelegate::shared()->objExternalPaymentRequest());
    return payment && payment->enumTypeOfMerchant() == MerchantType::inApp ? payment : nullptr;
}

// ---------------------------------------------------------------- opening

void InterAppCommunicationManager::handleOpenUrl(const std::string& url) {
    // The request at the bank finishes first: its app gets the bank's
    // outcome and she sees it; the newer one (the last, if several) waits.
    if (atBankUnanswered()) {
        held_ = HeldRequest{url, incomingIdentifier_};
        return;
    }
    // A new request, to be answered once.
    answered_ = false;
    atBank_ = false;
    if (url.empty()) {
        request().clearAllData();
        intErrorTag_ = InAppStatus::invalid;
        showAlertWithMessage(localized("IN_APP_INPUT_IS_NOT_VALID"), kAnswerAlertTag);
        return;
    }
    request().readUrl(url);
    if (!request().isInAppDataValid() || !request().isActionSale()) {
        intErrorTag_ = request().isInAppDataValid() ? InAppStatus::notASale : InAppStatus::invalid;
        showAlertWithMessage(localized("IN_APP_INPUT_IS_NOT_VALID"), kAnswerAlertTag);
        return;
    }
    if (!movebackToInappApplicationForInactiveProfile()) return;
    initilizeExternalPayment();
}

bool InterAppCommunicationManager::movebackToInappApplicationForInactiveProfile() {
    const auto launched = platform::UserDefaults::standard()->stringForKey(kLaunchedFirstTimeKey);
    if (launched && !launched->empty() && !Utils::getMobileNumberFromKeychain().empty()) return true;
    intErrorTag_ = InAppStatus::noProfile;
    answerFailure(InAppStatus::noProfile);
    return false;
}

void InterAppCommunicationManager::initilizeExternalPayment() {
    shell()->makeExternalPaymentNil();
    auto payment = std::make_shared<P2BTransactionBMO>();
    payment->merchant->serialNumber = request().merchantSerialNumberString;
    payment->merchant->enumTypeOfMerchant = MerchantType::inApp;
    payment->transaction->amount = P2BTransactionInfo::amountToPay(platform::Value(request().amountString));
    payment->transaction->transactionText = request().messageString;
    payment->transaction->orderId = request().orderIdString;
    AppDelegate::shared()->setObjExternalPaymentRequest(std::make_shared<PendingMerchantPayment>(payment));
}

// ---------------------------------------------------------------- validation and log-on

void InterAppCommunicationManager::validateMerchantId() {
    auto payment = pendingPayment();
    if (!payment || payment->isValidateMerchant) return;
    shell()->showLoader();
    payment->isValidateMerchant = true;
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->validateMerchantWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        shell()->hideLoader();
        if (!self) return;
        if (response && response->isSuccess()) {
            shell()->startInAppTransactionTimer();
            AppDelegate::shared()->setStartTime(Utils::systemUpTime());
            return;
        }
        shell()->makeExternalPaymentNil();
        self->intErrorTag_ = statusForValidationCode(intResponseCode(response));
        // Without a message the text is the status code's, as designed.
        const std::string message = messageOf(response);
        if (!message.empty())
            self->showAlertWithMessage(message, kAnswerAlertTag);
        else
            self->handleServerErrorCode(self->intErrorTag_, kAnswerAlertTag);
    });
}

void InterAppCommunicationManager::getUserDetailsResponceWithStatusInapp(int code) {
    if (code == 0) {
        AppDelegate::shared()->setIsUserLogin(true);
        getTransactionDetailForPayment(true);
        return;
    }
    if (code == ReplyCode::noNetwork) {
        intErrorTag_ = InAppStatus::other;
        showAlertWithMessage(localized("IN_APP_NETWORK_UNAVAILABLE_TEXT"), kAnswerAlertTag);
        return;
    }
    intErrorTag_ = code == ReplyCode::fraudStop ? InAppStatus::fraudStop : InAppStatus::other;
    handleServerErrorCode(code, kAnswerAlertTag);
}

void InterAppCommunicationManager::handleMaxLoginAttempsReached() {
    intErrorTag_ = InAppStatus::passcodeLocked;
    showAlertWithMessage(localized("PIN_MAX_ATTEMPT_REACHED_TEXT"), kAnswerAlertTag);
}

void InterAppCommunicationManager::fordMessage() {
    intErrorTag_ = InAppStatus::fraudStop;
    showAlertWithMessage(localized("ERROR_CODE_7000"), kAnswerAlertTag);
}

// ---------------------------------------------------------------- registration

void InterAppCommunicationManager::getTransactionDetailForPayment(bool keepOpenFlows) {
    auto payment = pendingPayment();
    if (!payment) return;
    shell()->showLoader();
    if (!keepOpenFlows) shell()->dismissPreviousPayment();
    AppDelegate::shared()->setIsActivitTimeOut(true);
    platform::NotificationCenter::defaultCenter().post(kInactivityLogoutNotification);
    payment->isValidateMerchant = true;
    payment->isPaymentProcess = true;
    payment->isPaymentProcessStatus = true;
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->registerInAppWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        if (auto self = weak.lock()) self->registerPayment(messageOf(response), response && response->isSuccess() ? ReplyCode::success : intResponseCode(response));
    });
}

void InterAppCommunicationManager::registerPayment(const std::string& message, int code) {
    shell()->hideLoader();
    if (code == ReplyCode::success) {
        if (auto payment = pendingPayment(); payment && !payment->transaction->hasAmountToPay()) {
            registeredAmountRefused();
            return;
        }
        platform::MainLoop::main().scheduleTimer(0.5, false, [] { shell()->startProcessPayment(); });
        return;
    }
    if (code == ReplyCode::transactionLimitReached) {
        intErrorTag_ = kBankIdFirstTag;
        callMerchantDetailWebService();
        return;
    }
    transactionRegisterError(message, code);
}

void InterAppCommunicationManager::callMerchantDetailWebService() {
    auto payment = pendingPayment();
    if (!payment) return;
    shell()->showLoader();
    std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
    payment->fetchMerchantDetailWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        auto self = weak.lock();
        shell()->hideLoader();
        if (!self) return;
        if (response && response->isSuccess()) {
            platform::MainLoop::main().scheduleTimer(0.5, false, [] { shell()->startProcessPayment(); });
            return;
        }
        self->transactionRegisterError(messageOf(response), intResponseCode(response));
    });
}

void InterAppCommunicationManager::transactionRegisterError(const std::string& message, int code) {
    shell()->hideLoader();
    intErrorTag_ = statusForRegistrationCode(code);
    if (!message.empty())
        showAlertWithMessage(message, kAnswerAlertTag);
    else
        handleServerErrorCode(code, kAnswerAlertTag);
}

void InterAppCommunicationManager::registeredAmountRefused() {
    // No amount a bank could mean: nothing is offered for payment, she is
    // told as for a reply the app cannot use, and her tap answers the
    // merchant app.
    intErrorTag_ = InAppStatus::other;
    showAlertWithMessage(localized("SERVER_PROCESSING_ERROR"), kAnswerAlertTag);
}

void InterAppCommunicationManager::handleServerErrorCode(int code, int tag) {
    shell()->hideLoader();
    if (code == ReplyCode::serviceDown) {
        // The merchant app is answered before the service-down screen, so it never waits for ever.
        answerFailure(InAppStatus::other);
        AppDelegate::shared()->logoutAppDueToServerDown();
        return;
    }
    std::string text = Utils::getErrorMessage(code).value_or("");
    if (text.empty()) text = localized("SERVER_PROCESSING_ERROR");
    showAlertWithMessage(text, tag);
}

void InterAppCommunicationManager::checkErrorForInapp(int code, const std::string& message) {
    intErrorTag_ = code == InAppStatus::notASale ? InAppStatus::notASale : InAppStatus::other;
    const bool logsOut =
        code == ReplyCode::sessionExpired || code == ReplyCode::loggedOnElsewhere || code == ReplyCode::serviceDown;
    if (!message.empty()) {
        showAlertWithMessage(message, kAnswerAlertTag);
    } else if (!logsOut) {
        std::string text = Utils::getErrorMessage(code).value_or("");
        if (text.empty()) text = localized("SERVER_PROCESSING_ERROR");
        showAlertWithMessage(text, kAnswerAlertTag);
    } else {
        // The logout shows no alert whose dismissal would answer, so the
        // merchant app is answered now rather than left waiting for ever.
        answerFailure(intErrorTag_);
    }
    if (code == ReplyCode::sessionExpired || code == ReplyCode::loggedOnElsewhere) {
        shell()->makeExternalPaymentNil();
        AppDelegate::shared()->logoutAppDueToOtherDevice(code == ReplyCode::loggedOnElsewhere);
    } else if (code == ReplyCode::serviceDown) {
        AppDelegate::shared()->logoutAppDueToServerDown();
    }
}

// ---------------------------------------------------------------- answering

void InterAppCommunicationManager::handleInAppTransactionTimeout() {
    // Once she has tapped Pay the bank decides: its outcome is the answer.
    if (atBank_) return;
    answerFailure(InAppStatus::timeLimit);
}

void InterAppCommunicationManager::paymentSentToBank() {
    atBank_ = true;
    shell()->invalidateTimer();
}

void InterAppCommunicationManager::paymentReplaced() {
    if (!pendingPayment()) return;
    answerFailure(atBank_ ? InAppStatus::timeLimit : InAppStatus::other);
}

void InterAppCommunicationManager::answerFailure(int status) {
    openFallbackUrlWithStatusIsSuccess(false, "", InAppStatus::text(status));
}

void InterAppCommunicationManager::paymentCompletedWithSuccess(bool success, const std::string& message,
                                                               const std::string& code) {
    intErrorTag_ = kNoErrorTag;
    openFallbackUrlWithStatusIsSuccess(success, message, success ? InAppStatus::text(InAppStatus::paid) : code);
}

void InterAppCommunicationManager::openFallbackUrlWithStatusIsSuccess(bool success, const std::string&,
                                                                      const std::string& inAppErrorCode) {
    intErrorTag_ = kNoErrorTag;
    // One answer per request: a merchant app told an outcome is never told another.
    if (answered_) {
        shell()->hideLoader();
        return;
    }
    answered_ = true;
    shell()->hideLoader();
    shell()->invalidateTimer();
    if (!success) shell()->makeExternalPaymentNil();
    // A payment at the bank whose outcome never came back is not called failed
    // in the answer's text either: it may have gone through.
    const bool outcomeUnknown = !success && atBank_ && inAppErrorCode == InAppStatus::text(InAppStatus::timeLimit);
    request().errorMessageString =
        success          ? localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")
        : outcomeUnknown ? UnknownPaymentOutcome::message()
                         : localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    const std::string answer = request().getFallbackUrlWithIsSuccessStatus(success, inAppErrorCode);
    if (!answer.empty())
        if (auto app = ui::Application::shared()) app->openURL(answer);
    AppDelegate::shared()->setObjExternalPaymentRequest(nullptr);
    if (held_) {
        // The pay screen shows the outcome and leaves it first; a second later
        // the waiting request opens in its place.
        std::weak_ptr<InterAppCommunicationManager> weak = weak_from_this();
        platform::MainLoop::main().scheduleTimer(kHeldRequestDelay, false, [weak] {
            if (auto self = weak.lock()) self->openHeldRequest();
        });
    }
}

void InterAppCommunicationManager::openHeldRequest() {
    if (!held_) return;
    const HeldRequest next = *held_;
    held_.reset();
    request().appIdentifierString = next.appIdentifier;
    handleOpenUrl(next.url);
    // Opened while she is logged on, it is registered and shown now, as a
    // request the app resumes on its return; otherwise the log-on resumes it.
    if (pendingPayment() && AppDelegate::shared()->isUserLogin()) {
        shell()->startInAppTransactionTimer();
        getTransactionDetailForPayment(false);
    }
}

void InterAppCommunicationManager::showAlertWithMessage(const std::string& message, int tag) {
    shell()->hideLoader();
    auto alert = ui::AlertView::make(localized("ALERT_WORD_TEXT"), message,
                                     std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                     localized("OK"), {});
    alert->setTag(tag);
    AppDelegate::shared()->setSharedAlertView(alert);
    alert->show();
}

void InterAppCommunicationManager::clickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() != kAnswerAlertTag) return;
    if (shell()->isScreenFromPasscodeScreen()) platform::NotificationCenter::defaultCenter().post(kGotoHomeNotification);
    answerFailure(intErrorTag_);
}

}  // namespace kesto
