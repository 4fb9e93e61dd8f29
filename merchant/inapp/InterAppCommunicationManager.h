#pragma once
// Drives one payment a merchant app asked for, from the opened URL to the
// answer sent back through the merchant's fallback URL: it reads and checks
// the request, creates the pending merchant payment, has the merchant
// validated, registers the payment once the customer has logged on, hands
// over to the confirm-and-pay screen, and turns every failure into a status
// code with an alert. The shell decides when each step starts and calls in
// through InterAppCoordinator; the pay screen answers through
// InAppPaymentAnswer.
//
// Every failure that ends the payment answers the merchant app (999 when
// nothing more precise applies), so the merchant app never waits for ever;
// and each request is answered once: what would answer it again (a refused
// payment's later tap, a time limit after the answer) sends nothing. Once the
// customer has tapped Pay, the time limit no longer ends the payment: the
// answer follows the bank's outcome; and a second merchant app's request
// that arrives meanwhile waits until that answer is sent (she sees the first
// outcome), then opens.
//
// One instance for the process, installed by the app. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/road/Response.h"
#include "backend/session/SessionHost.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/ui/AlertView.h"
#include "shell/MerchantServices.h"

namespace kesto {

class InterAppCommunicationManager : public InterAppCoordinator,
                                     public InAppPaymentState,
                                     public InAppPaymentAnswer,
                                     public platform::ui::AlertViewDelegate,
                                     public std::enable_shared_from_this<InterAppCommunicationManager> {
public:
    static constexpr int kAnswerAlertTag = 100121;
    // Seconds between the answer to a request at the bank and the opening of
    // the request that waited for it.
    static constexpr double kHeldRequestDelay = 1.0;

    // ---- InterAppCoordinator
    void handleOpenUrl(const std::string& url) override;
    void validateMerchantId() override;
    void getUserDetailsResponceWithStatusInapp(int code) override;
    void getTransactionDetailForPayment(bool keepOpenFlows) override;
    void handleInAppTransactionTimeout() override;
    void checkErrorForInapp(int code, const std::string& message) override;
    void openFallbackUrlWithStatusIsSuccess(bool success, const std::string& message,
                                            const std::string& inAppErrorCode) override;
    void handleMaxLoginAttempsReached() override;
    void fordMessage() override;

    // ---- InAppPaymentState
    void setAppIdentifierString(const std::string& identifier) override;
    int inAppTransactionTimeout() const override;
    void setInAppTransactionTimeout(int seconds) override;

    // ---- InAppPaymentAnswer
    int intErrorTag() const override { return intErrorTag_; }
    void setIntErrorTag(int tag) override { intErrorTag_ = tag; }
    void transactionRegisterError(const std::string& message, int code) override;
    void registeredAmountRefused() override;
    void paymentCompletedWithSuccess(bool success, const std::string& message, const std::string& code) override;
    void setTransactionIdString(const std::string& transactionId) override;
    void paymentSentToBank() override;
    // Answered 401 (no outcome in time) when the payment is already at the
    // bank, else 999.
    void paymentReplaced() override;

    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // The request's texts for the merchant calls.
    InAppPaymentRequestTexts requestTexts() const override;
    // The pending in-app payment, if any.
    std::shared_ptr<P2BTransactionBMO> pendingPayment() const;

    // The status of a refused registration or merchant look-up.
    static int statusForRegistrationCode(int code);
    // The status of a refused merchant validation.
    static int statusForValidationCode(int code);

private:
    bool movebackToInappApplicationForInactiveProfile();
    void initilizeExternalPayment();
    void registerPayment(const std::string& message, int code);
    void callMerchantDetailWebService();
    void handleServerErrorCode(int code, int tag);
    void showAlertWithMessage(const std::string& message, int tag);
    void answerFailure(int status);
    // She tapped Pay for the current request and its app is not answered yet.
    bool atBankUnanswered() const;
    // The request that waited for the one at the bank: read and resumed now.
    void openHeldRequest();

    int intErrorTag_ = kNoErrorTag;
    // The current request has had its answer.
    bool answered_ = false;
    // She tapped Pay for the current request.
    bool atBank_ = false;
    // A merchant app's request (its URL and source application) that came
    // while the current one was at the bank.
    struct HeldRequest {
        std::string url;
        std::string appIdentifier;
    };
    std::optional<HeldRequest> held_;
    // The source application of the URL being handed on while one is at the bank.
    std::string incomingIdentifier_;
};

}  // namespace kesto
