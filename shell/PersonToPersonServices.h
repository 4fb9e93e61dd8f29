#pragma once
// What the shell uses of the person-to-person payments: the waiting payment that a
// push action started, the push handler that resumes it, and the payment screens the
// shell closes or opens. The waiting payment is a counter-party person with its
// current transaction; it reaches the shell through this interface so that the
// shell does not depend on how the person is built. Screens adopt their interface
// next to their screen base and are found with dynamic_cast. Main thread only.

#include "platform/Value.h"

#include <memory>
#include <string>

namespace kesto {

inline constexpr const char* kInitiatePaymentViewController = "InitiatePaymentViewController";

// The person-to-person payment started from a push action and not yet finished.
class ExternalP2pPayment {
public:
    virtual ~ExternalP2pPayment() = default;
    // A payment for it is under way.
    virtual bool isPaymentProcess() const = 0;
    // Where the payment screens return afterwards: 8 resumed from outside, 5 resumed
    // right after the PIN screen.
    virtual int enumAplicationNavigation() const = 0;
    virtual void setEnumAplicationNavigation(int value) = 0;
    virtual int paymentType() const = 0;
    virtual void setPaymentType(int paymentType) = 0;
    // The request her answer is on ("" when none): a press on the same
    // request again is that answer, not another.
    virtual std::string requestId() const { return {}; }
    // Its own flow told her what became of it (the request was already
    // answered, her Reject went through, an error alert): dropped after
    // that, there is nothing more to tell. Until then, one dropped, opened
    // or not, was never carried out.
    virtual bool toldHer() const { return false; }
};

// The person-to-person push handler's shared instance.
class P2pPushHandler {
public:
    virtual ~P2pPushHandler() = default;
    // An action button pressed on a person-to-person push: its "aps" dictionary
    // (with a "requestId" that passed pushIdText) and the button's identifier.
    virtual void receiveP2PNotification(const platform::Value& aps, const std::string& identifier) = 0;
    // Moves the waiting payment on (reject, or fetch and present the amount screen).
    virtual void processTransaction(bool keepOpenFlows) = 0;
    // Answer of the user-details refresh made before resuming.
    virtual void getUserDetailsResponceWithStatusP2P(int code) = 0;
};

// The amount screen (identifier "InitiatePaymentViewController").
class AmountScreen {
public:
    virtual ~AmountScreen() = default;
    virtual void setObjSeletedUser(std::shared_ptr<ExternalP2pPayment> user) = 0;
    virtual void setTransactionProcess(int transactionProcess) = 0;
    // It shows `payment` (one screen per payment: a second is not presented).
    virtual bool shows(const std::shared_ptr<ExternalP2pPayment>& payment) const = 0;
    // Closes the screen so that a new payment can start.
    virtual void disMissViewControllerForNewPaymnet() = 0;
};

// The contact picker.
class ContactPickerScreen {
public:
    virtual ~ContactPickerScreen() = default;
    // Closes the picker and returns home.
    virtual void cancelButtonClickedToHomeViewController() = 0;
};

// The payment preview.
class PreviewScreen {
public:
    virtual ~PreviewScreen() = default;
    virtual void dismissViewController() = 0;
};

}  // namespace kesto
