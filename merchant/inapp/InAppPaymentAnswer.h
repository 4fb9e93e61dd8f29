#pragma once
// What the confirm-and-pay screen tells the in-app payment coordinator about
// a payment a merchant app asked for, and asks it: whether the payment's
// registration wants BankID first, a failed re-registration or one with no
// amount to pay, and the end of the payment, which the coordinator answers to
// the merchant app through its fallback address. Each call names the payment
// it is about, and the coordinator answers that payment's own order. The
// coordinator installs itself; without one a screen answers nobody. Main
// thread only.
#include <memory>
#include <string>

namespace kesto {

class P2BTransactionBMO;
class Response;

class InAppPaymentAnswer {
public:
    virtual ~InAppPaymentAnswer() = default;
    // The registration of `payment` answered that her transaction limit is
    // reached, so its pay screen asks for BankID before paying. Told once:
    // the question is the screen's from then on.
    virtual bool takeBankIdFirst(const std::shared_ptr<P2BTransactionBMO>& payment) = 0;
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
    // She tapped Pay for `payment` (or the card issuer's page reported): the
    // screen sets its bankStage to atBank, so the time limit no longer
    // ends it and the answer follows the bank's outcome. While its bankStage
    // says the bank asks her something first (BankID again, the card
    // issuer's page), a link that comes meanwhile still waits, but whatever
    // drops it answers it as before Pay, the bank having nothing of it.
    // False when the order is not open, or when the disk did not take the
    // phone's record of her Pay: the order then stays as before her tap, and
    // her Pay's call must not go.
    [[nodiscard]] virtual bool recordPaymentCall(const std::shared_ptr<P2BTransactionBMO>& payment) = 0;
    // The bank answered `payment` and no pay screen is left to tell it (the
    // watch's log-on request or a logout took it away): its merchant app is
    // answered with what the bank did.
    virtual void bankAnsweredUnseen(const std::shared_ptr<P2BTransactionBMO>& payment,
                                    const std::shared_ptr<Response>& response) = 0;
    static std::shared_ptr<InAppPaymentAnswer> shared();
    static void setShared(std::shared_ptr<InAppPaymentAnswer> answer);
};

}  // namespace kesto
