#pragma once
// The one screen on which every merchant payment is confirmed and paid: a
// till payment after its amount was typed, a merchant app's payment, a web
// shop's order or a merchant's payment request, and an invoice. It shows the
// payment in the receipt view, offers what fits the merchant kind (pay,
// reject, cancel, remove), runs the payment through the payment's own
// operations (3-D Secure page, approve, authenticate, in-app processing),
// asks for a BankID check when the transaction limit is reached, and then
// shows the outcome, counts one second down and takes the customer on: to
// the payment's detail page, the purchase history, home, or back to where
// the payment was opened. After a failure it waits for a tap.
//
// A payment whose answer never came back readable (a time-out, a server
// failure, a broken connection) is not called failed: the customer is told
// the outcome is unknown and to look at her purchases before paying again.
//
// Owned by its navigation controller; holds its payment; the receipt view,
// the 3-D Secure page and the BankID flow refer to it weakly. Main thread only.
#include <memory>
#include <string>

#include "backend/road/ResponseCompletion.h"
#include "cards/D3SecureVerifyViewController.h"
#include "merchant/PaymentOutcome.h"
#include "merchant/PaymentReceptInfoView.h"
#include "model/CardInfoBO.h"
#include "p2p/amount/MerchantPaymentScreens.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "shell/BaseViewViewController.h"
#include "shell/MerchantServices.h"
#include "shell/OnboardingServices.h"
#include "shell/OutcomeHold.h"

namespace kesto {

class P2bProcessPaymentViewController : public BaseViewViewController,
                                        public MerchantConfirmScreen,
                                        public MerchantPayScreen,
                                        public PaymentReceptInfoView_delegate,
                                        public d3SecurevalidationDelegate,
                                        public bankIDValidationDelegate {
public:
    // Alert tags.
    static constexpr int kCancelPaymentAlertTag = 100115;
    static constexpr int kRejectAlertTag = 100125;
    static constexpr int kBankIdAlertTag = 1000324;
    static constexpr int kRemoveAlertTag = 100126;

    ~P2bProcessPaymentViewController() override;

    void setTransactionInProcess(std::shared_ptr<P2BTransactionBMO> payment) override {
        transactionInProcess_ = std::move(payment);
    }
    void setIsFromTransactionHistory(bool value) override { isFromTransactionHistory_ = value; }
    void setIsFromSearchAndPayPopup(bool value) override { isFromSearchAndPayPopup_ = value; }
    void setIsFromDuePaymentsTab(bool value) { isFromDuePaymentsTab_ = value; }
    const std::shared_ptr<P2BTransactionBMO>& payment() const { return transactionInProcess_; }
    // A dictionary the opener may hand over; nothing reads it.
    void setDicPanhash(platform::Value value) { dicPanhash_ = std::move(value); }
    const platform::Value& dicPanhash() const { return dicPanhash_; }
    // The shell's pending payment from a push or another app.
    void setTransactionInProcess(std::shared_ptr<ExternalMerchantPayment> pending) override;
    std::shared_ptr<ExternalMerchantPayment> transactionInProcess() const override { return pending_; }
    void dismissViewController() override { dismissViewController(true); }
    void paymentGone() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // ---- actions
    void payButtonClick();
    void rejectButtonClick();
    void cancelButtonClick();
    void removeButtonClick();
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void d3SecureValidationSucceed(bool success, const std::string& transactionId) override;
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;

    // ---- outcome and return
    void paymentSucessStatus(const std::string& message);
    // Where her payment stands with the bank, in one step: the payment's
    // bankStage (what the in-app coordinator and the pending payment read), her hold on
    // what comes from outside (held while the bank has it or its card
    // issuer's page is up, until its outcome is drawn), and, when the bank
    // gets a merchant app's order, its coordinator told (the payment call on
    // the phone's record). False when that record refused her first Pay's
    // call: nothing changed, and no call may go.
    bool toBankStage(P2BTransactionBMO::BankStage stage);
    void updateViewAfterPaymentFailure() override;
    void handleTapOnAnywhereOnSceen();
    void timeOutFunctionCall();

    // ---- state (for tests and the device)
    PaymentOutcome paymentStatus() const { return paymentStatus_; }
    int intErrorCode() const { return intErrorCode_; }
    bool isBankIdRequired() const { return isBankIdRequired_; }
    bool safeCheck() const { return safeCheck_; }
    const std::shared_ptr<platform::ui::Button>& btnPay() const { return btnPay_; }
    const std::shared_ptr<PaymentReceptInfoView>& viewInapp() const { return viewInapp_; }
    const std::shared_ptr<platform::ui::Label>& failedTransactionProceedLabel() const {
        return failedTransactionProceedLabel_;
    }

    // The card choice the screen's layout once offered; no operation of the
    // screen makes or uses them.
    std::shared_ptr<platform::ui::Button> btnCardType;
    std::shared_ptr<platform::ui::Button> btnSendMoney;
    std::shared_ptr<platform::ui::View> viewPaymentSourceCard;
    std::shared_ptr<CardInfoBO> objSelectedCardInfo;

private:
    // What the merchant's kind decides, one row per kind (in the .cpp): the
    // title, the bar buttons, the pay button's title, what Pay sends, where
    // the screen lands after an outcome, what a push asks it to do at once.
    enum class Left;
    enum class Right;
    enum class Step;
    enum class Lands;
    struct KindRules;
    const KindRules& rules() const;
    // The back end's answers to a payment, each read by answered().
    enum class Answer { approve, authenticate, tillAuthenticate, inAppProcess };

    std::shared_ptr<P2bProcessPaymentViewController> self();
    MerchantType merchantType() const;
    bool isExpiredInvoice() const;
    void designNavigationBar();
    void checkBankIdRequired();
    void showBankIdAlert();
    // The transaction limit reached (ReplyCode::transactionLimitReached) in an
    // answer: the screen as it opened, and the BankID question.
    void askForBankIdAgain();
    // Pay and the bar buttons go while a request runs or the screen leaves.
    void takeNoMoreActions();
    void startPayment();
    // Approve pays with her card: her details (which name her default card)
    // are loaded first when the session holds none, then Pay goes on; without
    // a card of hers she is told so and nothing is sent.
    void payAfterLoadingHerCard();
    void check3DSecure();
    void open3DSecurePage();
    void approve();
    void reject();
    // Every payment answer: success, the mandatory error handling once,
    // the transaction limit reached, then the failure outcome.
    void answered(Answer answer, const std::shared_ptr<Response>& response);
    // The completion of a payment call: the answer goes to this screen, or,
    // when the screen is gone (the watch's log-on request, a logout), a
    // merchant app's order is answered with what the bank did.
    ResponseCompletion answerTo(Answer answer);
    // From the due-payments list back to it; otherwise the pending payment
    // is dropped and the screen is left.
    void backToDueListOrLeave();
    // After the merchant app was answered: home when the payment resumed
    // after the log-on, else the purchase history.
    void leaveMerchantAppPayment();
    // Outcome `outcome` after a failed reply: the reply's code is kept, and
    // an answer that never came back readable is reported as unknown.
    void failed(const std::shared_ptr<Response>& response, PaymentOutcome outcome);
    void countDownCompleted();
    // The status her tap tells the merchant app after a payment that did not go through.
    std::string merchantAppFailureStatus() const;
    void moveToDetailPage();
    void moveToPurchaseHistory();
    void goHome();
    void dismissViewController(bool animated);
    void releaseReceiptView();
    // Dismisses the alerts this screen shows.
    void takeDownOwnAlerts();
    // Its payment went before her Pay: the screen goes unpaid, with its
    // questions, and leaves the waiting payment be.
    void leaveUnpaid();

    std::shared_ptr<P2BTransactionBMO> transactionInProcess_;
    platform::Value dicPanhash_;  // null until set
    std::shared_ptr<ExternalMerchantPayment> pending_;
    bool isFromTransactionHistory_ = false;
    bool isFromDuePaymentsTab_ = false;
    bool isFromSearchAndPayPopup_ = false;
    std::shared_ptr<platform::ui::Button> btnPay_;
    std::shared_ptr<PaymentReceptInfoView> viewInapp_;
    PaymentOutcome paymentStatus_ = PaymentOutcome::notFailedYet;
    bool isBankIdRequired_ = false;
    platform::TimerHandle countDownTimer_;
    int countDownSeconds_ = 0;
    std::shared_ptr<platform::ui::Label> failedTransactionProceedLabel_;
    std::shared_ptr<platform::ui::TapGestureRecognizer> tapAnywhere_;
    bool safeCheck_ = false;
    int intErrorCode_ = 0;
    // The 3-D Secure page reports once per page.
    bool awaiting3DSecureReport_ = false;
    // Only while a payment another app asked for is open.
    platform::NotificationCenter::Subscription timeOutObserver_;
    // Until the check whether BankID is needed has run.
    platform::NotificationCenter::Subscription newDeviceObserver_;
    // From her Pay until she is shown the outcome (the card issuer's page
    // included): nothing from outside takes the screen meanwhile. Taken and
    // let go only by toBankStage.
    OutcomeHold::Token outcomeHold_;
    // Her outcome was drawn, or the screen goes before any: the bank's stage
    // may stay "at the bank" (a merchant app's order until its app is
    // answered), her hold goes.
    bool outcomeShownOrGone_ = false;
};

}  // namespace kesto
