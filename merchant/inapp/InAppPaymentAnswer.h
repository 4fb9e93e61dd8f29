#pragma once
// What the confirm-and-pay screen (and the merchant push handler, when a push
// replaces the payment) tells the in-app payment coordinator about a payment
// a merchant app asked for: the registration's error tag (kBankIdFirstTag
// asks for BankID first), a failed re-registration or one with no amount to
// pay, and the end of the
// payment, which the coordinator answers to the merchant app through its
// fallback address. The coordinator installs itself; without one a screen
// answers nobody. Main thread only.
#include <memory>
#include <string>

#include "backend/road/ReplyCodes.h"

namespace kesto {

class P2BTransactionBMO;
class Response;

class InAppPaymentAnswer {
public:
    // The error tag holds a merchant app's status (InAppStatus) after a
    // failure, or one of these two: nothing to act on, and the registration
    // answered that the transaction limit is reached (the bank's own code,
    // no status), so the pay screen asks for BankID first.
    static constexpr int kNoErrorTag = 0;
    static constexpr int kBankIdFirstTag = ReplyCode::transactionLimitReached;

    virtual ~InAppPaymentAnswer() = default;
    virtual int intErrorTag() const = 0;
    virtual void setIntErrorTag(int tag) = 0;
    // A registration after BankID was refused: shown, then answered.
    virtual void transactionRegisterError(const std::string& message, int code) = 0;
    // A registration answered with no amount to pay (none a bank could mean,
    // or not the amount asked): shown, then answered 999.
    virtual void registeredAmountRefused() = 0;
    // The payment `payment` ended, with its status (InAppStatus::text):
    // paid (the answer carries its kestoTransactionId), cancelled, failed or
    // fraudStop, or timeLimit when the bank's answer never came back. The
    // answer goes to the order of that payment, whatever came since.
    virtual void paymentCompletedWithSuccess(const std::shared_ptr<P2BTransactionBMO>& payment, bool success,
                                             const std::string& message, const std::string& code) = 0;
    // The bank refused `payment` (or its outcome never came back): the screen
    // shows it and her tap answers the merchant app with `status`. Whatever
    // takes the screen away before her tap (a logout, the watch's log-on
    // request) answers the order with it then.
    virtual void outcomeAwaitsTap(const std::shared_ptr<P2BTransactionBMO>& payment, const std::string& status) = 0;
    // The order of `payment` still waits for its answer: one answered already
    // (a push took its place) is not paid.
    virtual bool isOrderOpen(const std::shared_ptr<P2BTransactionBMO>& payment) const = 0;
    // She tapped Pay for `payment`: it is at the bank, so the time limit no
    // longer ends it; the answer follows the bank's outcome.
    virtual void paymentSentToBank(const std::shared_ptr<P2BTransactionBMO>& payment) = 0;
    // She is asked something before the bank has `payment` (BankID, after
    // the bank turned it back; the card issuer's 3-D Secure page): a link
    // that comes meanwhile still waits, but whatever drops it answers it as
    // before Pay, the bank having nothing of it.
    virtual void paymentAwaitsHer(const std::shared_ptr<P2BTransactionBMO>& payment) = 0;
    // The bank answered `payment` and no pay screen is left to tell it (the
    // watch's log-on request or a logout took it away): its merchant app is
    // answered with what the bank did.
    virtual void bankAnsweredUnseen(const std::shared_ptr<P2BTransactionBMO>& payment,
                                    const std::shared_ptr<Response>& response) = 0;
    // A merchant push replaces the waiting in-app payment: its merchant app
    // is answered before the payment is dropped.
    virtual void paymentReplaced() = 0;

    static std::shared_ptr<InAppPaymentAnswer> shared();
    static void setShared(std::shared_ptr<InAppPaymentAnswer> answer);
};

}  // namespace kesto
