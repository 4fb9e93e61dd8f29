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
// Each request is an order of its own: the values its URL carried (fallback
// URL, order id, amount, merchant serial), the payment made for it, the note
// shown about it and the status that note answers are kept together, and its
// answer is built from them, whatever URL came since. A link that names an
// order still open (the same merchant app and order id: waiting, at the
// bank, or refused under its note) is that order, not a new one. Where each order stands lives
// on the phone (MerchantOrderRecord), written before its registration goes
// to the bank, before her Pay's call and at its answer, so across ends of
// the app an order the bank was asked to pay is never registered or paid
// again: a link that repeats it is told the order's first answer again (401
// when the app ended before that answer or the answer was lost). A link
// that repeats an order no payment call went out for opens it anew.
// Every failure that ends the payment answers the merchant app (999 when
// nothing more precise applies), so the merchant app never waits for ever;
// and each order is answered once: what would answer it again (a refused
// payment's later tap, a time limit after the answer) sends nothing. Whatever
// drops the waiting payment (another order, the watch's log-on request, a
// logout) answers its order first: 999 before Pay. Once the customer has
// tapped Pay, neither the time limit nor a drop ends the order: the answer
// follows the bank's outcome; and a second merchant app's request that
// arrives meanwhile waits (OutcomeHold, which asks orderAwaitsItsAnswer) until
// that answer is sent, then opens.
//
// One instance for the process, installed by the app. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/merchant/InAppStatus.h"
#include "backend/road/Response.h"
#include "backend/session/SessionHost.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/ui/AlertView.h"
#include "shell/MerchantServices.h"

namespace kesto {

class InterAppCommunicationManager : public InterAppCoordinator,
                                     public InAppPaymentState,
                                     public InAppPaymentAnswer,
                                     public std::enable_shared_from_this<InterAppCommunicationManager> {
public:
    static constexpr int kAnswerAlertTag = 100121;

    // ---- InterAppCoordinator
    void handleOpenUrl(const std::string& url) override;
    bool joinsOpenOrder(const std::string& url) const override;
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
    bool takeBankIdFirst(const std::shared_ptr<P2BTransactionBMO>& payment) override;
    void transactionRegisterError(const std::string& message, int code) override;
    void registeredAmountRefused() override;
    void paymentCompletedWithSuccess(const std::shared_ptr<P2BTransactionBMO>& payment, bool success,
                                     const std::string& message, const std::string& code) override;
    bool isOrderOpen(const std::shared_ptr<P2BTransactionBMO>& payment) const override { return orderOf(payment) != nullptr; }
    bool recordPaymentCall(const std::shared_ptr<P2BTransactionBMO>& payment) override;
    void outcomeAwaitsTap(const std::shared_ptr<P2BTransactionBMO>& payment, const std::string& status) override;
    void bankAnsweredUnseen(const std::shared_ptr<P2BTransactionBMO>& payment,
                            const std::shared_ptr<Response>& response) override;
    // ---- the waiting payment's drop (InterAppCoordinator)
    void pendingPaymentDropped(PaymentDrop reason) override;
    bool orderAwaitsItsAnswer() const override;

    // The waiting order's texts for the merchant calls.
    InAppPaymentRequestTexts requestTexts() const override;
    // The pending in-app payment, if any.
    std::shared_ptr<P2BTransactionBMO> pendingPayment() const;


private:
    // One merchant app's request: the values its URL carried, the payment
    // made for it (none for a request refused at once), and what it has been
    // told.
    // Where an order stands, one state at a time.
    enum class Stage {
        // Opened, before her tap on Pay (or answered before it).
        waiting,
        // After her tap on Pay (whatever the bank does with it: `paid` names
        // only what the bank paid): where it stands with the bank its
        // payment's bankStage tells. At the bank only the bank's outcome
        // answers it; while the bank asks her something first (BankID again,
        // the card issuer's page) a drop answers it as before Pay.
        afterPay,
        // Its merchant app was told its answer.
        answered,
    };
    struct Order {
        InAppPaymentProcessManager request;
        std::shared_ptr<P2BTransactionBMO> payment;
        Stage stage = Stage::waiting;
        // Her Pay's payment call went to the bank (it reached
        // Stage::afterPay), and it keeps that once answered: it is never paid
        // again, and a link that repeats it is told its first answer.
        bool paymentCalled = false;
        // Dropped while its registration was under way: the bank's reply answers it.
        bool awaitsRegistration = false;
        // Its registration asked for BankID first; its pay screen takes it.
        bool bankIdFirst = false;
        // The bank's outcome, shown to her and told at her tap.
        std::optional<std::string> outcomeShown;
        // The coordinator's note about it, and the status her tap on it answers.
        std::weak_ptr<platform::ui::AlertView> note;
        int noteStatus = InAppStatus::other;

        bool answered() const { return stage == Stage::answered; }
        // After her Pay and not answered yet (Stage::afterPay), wherever it stands
        // with the bank.
        bool afterPay() const { return stage == Stage::afterPay; }
        // After her Pay, not answered, and the bank has it (not the card
        // issuer's page, not BankID again).
        bool bankHasIt() const { return afterPay() && payment && payment->bankHasIt(); }
    };
    using OrderPtr = std::shared_ptr<Order>;

    // Which order a request names: its merchant app and order id; "" for a
    // request that does not read, which names none.
    static std::string orderKey(const InAppPaymentProcessManager& request);
    // An open order or an order whose note is up that
    // `key` names: a link that names it joins it and opens nothing of its own.
    bool isOpenOrder(const std::string& key) const;
    // Tells the merchant app of a link that repeats an order the bank was
    // asked to pay the order's first answer again (401 when none was
    // recorded: the answer was lost, or the app ended before it).
    void answerAgain(InAppPaymentProcessManager link, MerchantOrderEntry entry);
    // Writes where `order` stands to the phone's record of orders; true when
    // it is on the disk or the record keeps nothing of it.
    [[nodiscard]] static bool recordOrder(const Order& order,
                                          const std::optional<MerchantOrderAnswer>& told = std::nullopt);
    bool movebackToInappApplicationForInactiveProfile(const OrderPtr& order);
    void initilizeExternalPayment(const OrderPtr& order);
    void registerPayment(const std::shared_ptr<P2BTransactionBMO>& payment, const std::string& message, int code);
    void callMerchantDetailWebService();
    // A refused registration or merchant look-up (`step`) of `order`: shown, then answered.
    void registrationRefused(const OrderPtr& order, InAppStatus::Step step, const std::string& message, int code);
    // The note about `order` with the error table's text for `code`; her tap answers `status`.
    void handleServerErrorCode(int code, int tag, const OrderPtr& order, int status);
    // The coordinator's note about `order`: her tap on it (or its going
    // without one) answers the order with `status`.
    void showAlertWithMessage(const std::string& message, int tag, const OrderPtr& order, int status);
    // The order a note of the coordinator's is about, if it is still up.
    OrderPtr orderOfNote(const platform::ui::AlertView& alert) const;
    // A note of the coordinator's goes, at her tap or taken away without one
    // (a logout, another URL): either answers its order.
    void noteGoes(const std::weak_ptr<platform::ui::AlertView>& note, bool herTap);
    // Presents the pay screen half a second on, if `payment` still waits then.
    void presentPayScreenFor(const std::shared_ptr<P2BTransactionBMO>& payment);
    // The open order of `payment`, or of the waiting payment; none when answered.
    OrderPtr orderOf(const std::shared_ptr<P2BTransactionBMO>& payment) const;
    OrderPtr pendingOrder() const { return orderOf(pendingPayment()); }
    // The waiting order, else the latest request.
    OrderPtr concernedOrder() const;
    // Sends `order` its answer, once; it drops the waiting payment when it is
    // the order's.
    void answer(OrderPtr order, bool success, const std::string& status);
    void answerFailure(OrderPtr order, int status);
    // The status her note about `order` answers while it is up, else `status`.
    static int knownStatusOr(const Order& order, int status);
    // An open order is after her Pay (Stage::afterPay): at the bank, at the card
    // issuer's page or asked BankID again.
    bool anyOrderAfterPay() const;
    // A link read (`link`, from `url`): joins the order it names, tells an
    // order paid before its first answer, or opens as a new order.
    void openLink(const std::string& url, InAppPaymentProcessManager link);

    // Every order with a payment not answered yet (one, or two when one at
    // the bank lost its payment to a logout), and the latest request.
    std::vector<OrderPtr> open_;
    OrderPtr latest_;
    // The payment whose registration is on its way.
    std::shared_ptr<P2BTransactionBMO> registering_;
    // The orders whose note is up, each answered by its own note.
    std::vector<OrderPtr> noted_;
    // The source application of the URL being handed on, as the shell stored it.
    std::string incomingIdentifier_;
};

}  // namespace kesto
