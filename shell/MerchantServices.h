#pragma once
// What the shell uses of the merchant payments: the waiting merchant request (a
// merchant payment model), the inter-app coordinator and the in-app payment state
// for requests that other apps open by URL, the merchant push handler, and the
// merchant pay and detail screens. Screens adopt their interface next to their
// screen base and are found with dynamic_cast. Main thread only.

#include "backend/merchant/MerchantType.h"
#include "backend/session/SessionHost.h"
#include "platform/Value.h"

#include <memory>
#include <string>

namespace kesto {

inline constexpr const char* kP2bProcessPaymentViewController = "P2bProcessPaymentViewController";

// The merchant payment started from outside the app and not yet finished.
class ExternalMerchantPayment {
public:
    virtual ~ExternalMerchantPayment() = default;
    // The merchant's kind.
    virtual MerchantType enumTypeOfMerchant() const = 0;
    // A payment for it is under way.
    virtual bool isPaymentProcess() const = 0;
    // Its pay screen is being prepared or shown.
    virtual bool isPaymentProcessStatus() const = 0;
    // The merchant app's request was validated by the back end.
    virtual bool isValidateMerchant() const = 0;
    virtual int enumAplicationNavigation() const = 0;
    virtual void setEnumAplicationNavigation(int value) = 0;
    // The bank's transaction id a push named it by ("" when none: a merchant
    // app's order): a push for the same transaction again is the same payment.
    virtual std::string transactionId() const { return {}; }
    // Her answer on a person's request takes its screen: before her Pay it
    // is no longer under way, and opens again, as one that waited unopened
    // does, once that answer's outcome was told (true). Past her Pay it
    // stays as it is (false): it is never paid twice.
    virtual bool setAside() = 0;
};

// Why the waiting outside payment is dropped, which tells a merchant app's
// order how it is answered.
// The two waiting outside payments: the merchant's (a merchant app's order, a
// web shop's order, an invoice, a payment request), and her Accept or Reject
// on a person's request's push. Both can wait at once.
enum class OutsidePayment { merchant, personToPerson };

enum class PaymentDrop {
    // Its order has been answered, or the coordinator's note about it answers
    // it: nothing more is told.
    answered,
    // Left unpaid: a logout, the watch's log-on request, another order, the
    // screens leaving, an error. Before Pay its order is answered 999; at the
    // bank the bank's outcome answers it when it comes.
    abandoned,
    // A merchant push takes its place: before Pay 999; at the bank 401, the
    // outcome being the bank's and unknown here.
    replacedByPush,
};

// The inter-app payment coordinator's shared instance.
class InterAppCoordinator {
public:
    virtual ~InterAppCoordinator() = default;
    // Reads and checks a merchant app's payment URL and acts on it (making
    // the waiting request). The shell stores the source application's
    // identifier first (InAppPaymentState::setAppIdentifierString); a query
    // value "appIdentifier" replaces it.
    virtual void handleOpenUrl(const std::string& url) = 0;
    // The URL names an order still open (waiting, at the bank, held, or
    // refused with its note up): it joins that order rather than opening one.
    virtual bool joinsOpenOrder(const std::string& url) const = 0;
    virtual void validateMerchantId() = 0;
    virtual void getUserDetailsResponceWithStatusInapp(int code) = 0;
    virtual void getTransactionDetailForPayment(bool keepOpenFlows) = 0;
    // Answers the merchant app through its fallback URL with the time-out status.
    virtual void handleInAppTransactionTimeout() = 0;
    // A failure while a merchant app waits: answered to that app instead of the user.
    virtual void checkErrorForInapp(int code, const std::string& message) = 0;
    // Answers the merchant app through its fallback URL with the status and
    // the code text (InAppStatus::text; the log-on sends noProfile when the profile was removed).
    virtual void openFallbackUrlWithStatusIsSuccess(bool success, const std::string& message,
                                                    const std::string& inAppErrorCode) = 0;
    // The log-on found the passcode locked: the merchant app gets status 303.
    virtual void handleMaxLoginAttempsReached() = 0;
    // The log-on answered 7000: the merchant app gets status 451.
    virtual void fordMessage() = 0;
    // The waiting merchant app's payment is about to be dropped for `reason`:
    // its order is answered first as the reason says.
    virtual void pendingPaymentDropped(PaymentDrop /*reason*/) {}
    // An order she paid is not answered yet (at the bank, or its outcome on
    // her screen): what comes from outside waits for its answer
    // (OutcomeHold), after which the coordinator asks the hold for its look
    // a second later (OutcomeHold::lookAfterAnswer).
    virtual bool orderAwaitsItsAnswer() const { return false; }
};

// The one in-app payment state.
class InAppPaymentState {
public:
    virtual ~InAppPaymentState() = default;
    // The waiting request's texts that the merchant calls send.
    virtual InAppPaymentRequestTexts requestTexts() const { return {}; }
    virtual void setAppIdentifierString(const std::string& identifier) = 0;
    // The in-app payment time limit in seconds.
    virtual int inAppTransactionTimeout() const = 0;
    virtual void setInAppTransactionTimeout(int seconds) = 0;
};

// The merchant push handler's shared instance.
class MerchantPushHandler {
public:
    virtual ~MerchantPushHandler() = default;
    // A merchant push (its "aps" dictionary, or a local notification's user
    // information) with the dispatch identifier ("REJECT_ACTION", "ACCEPT_ACTION",
    // "TAPONNOTIFICATION", "TAPONNOTIFICATION_FOREGROUND") and its action ("ECOMM",
    // "P2B", "INVOICE"). The dispatch hands on only payloads whose ids passed
    // pushIdText (PushPayload.h); the handler reads them through it too.
    virtual void receiveEcomP2bNotification(const platform::Value& aps, const std::string& identifier,
                                            const std::string& action) = 0;
    // Turns a merchant push into a local notification one second ahead (vibrates
    // first). The shell's own form of it (scheduleMerchantPushAsLocalNotification)
    // is what the handler is expected to run.
    virtual void setLocalNotificationForEcomP2bNotification(const platform::Value& aps) = 0;
    virtual void getUserDetailsResponceWithStatusEcom(int code) = 0;
    virtual void getTransactionDetailForPayment(bool keepOpenFlows) = 0;
};

// The merchant pay screen (identifier "P2bProcessPaymentViewController").
class MerchantPayScreen {
public:
    virtual ~MerchantPayScreen() = default;
    virtual void setTransactionInProcess(std::shared_ptr<ExternalMerchantPayment> payment) = 0;
    virtual std::shared_ptr<ExternalMerchantPayment> transactionInProcess() const = 0;
    virtual void dismissViewController() = 0;
    // Its payment went (its order answered, another in its place, her return
    // home): still offering Pay, the screen goes with it, so no Pay stands
    // for a payment that is gone; past her Pay it stays to tell its outcome.
    virtual void paymentGone() = 0;
};

// The merchant payment detail screen; the shell only recognises it.
class MerchantPaymentDetailScreen {
public:
    virtual ~MerchantPaymentDetailScreen() = default;
};

}  // namespace kesto
