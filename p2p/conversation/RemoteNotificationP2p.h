#pragma once
// The accept and reject buttons of a money-request push. An action is
// recorded as the app's waiting person-to-person payment (the person, the
// request id, which button); once the customer is logged in it is carried
// out: a reject is sent to the back end, an accept fetches the request and,
// while it still waits, opens the amount entry with its amount half a second
// later. Afterwards the app goes home. A newer action replaces a waiting one.
//
// The waiting payment reaches the shell as a P2pPushPayment, which owns the
// person. The loader, the error alert, the start of the payment and the
// return home are the shell manager's (its shared instance keeps the mark
// that the flow comes from the passcode screen).
//
// One shared instance (sharedNotificationManagerP2P), kept for the process
// and reset between tests; the person refers back to it weakly. Main thread only.
#include <memory>
#include <string>

#include "model/P2pUser.h"
#include "platform/Timer.h"
#include "platform/Value.h"
#include "shell/PersonToPersonServices.h"

namespace kesto {

// The waiting person-to-person payment: the person with the request as its
// current transaction.
class P2pPushPayment : public ExternalP2pPayment {
public:
    explicit P2pPushPayment(std::shared_ptr<P2pUser> person) : person_(std::move(person)) {}

    const std::shared_ptr<P2pUser>& person() const { return person_; }

    bool isPaymentProcess() const override { return person_->isPaymentProcess; }
    int enumAplicationNavigation() const override { return person_->enumAplicationNavigation; }
    void setEnumAplicationNavigation(int value) override { person_->enumAplicationNavigation = value; }
    int paymentType() const override { return person_->paymentType; }
    void setPaymentType(int paymentType) override { person_->paymentType = paymentType; }
    std::string requestId() const override;
    bool toldHer() const override { return toldHer_; }
    void tellHer() { toldHer_ = true; }

private:
    std::shared_ptr<P2pUser> person_;
    bool toldHer_ = false;
};

class RemoteNotificationP2p : public P2pPushHandler,
                              public P2pUserCallback::SucessfulWebService,
                              public P2pUserCallback::RejectP2pTransactionSucessful,
                              public P2pUserCallback::WebServiceError,
                              public std::enable_shared_from_this<RemoteNotificationP2p> {
public:
    static constexpr const char* kAcceptAction = "ACCEPT_ACTION";
    static constexpr const char* kRejectAction = "REJECT_ACTION";
    static constexpr int kAccept = 1;
    static constexpr int kReject = 2;
    // The amount entry opens this long after the request was fetched.
    static constexpr double kStartDelay = 0.5;

    static std::shared_ptr<RemoteNotificationP2p> sharedNotificationManagerP2P();
    static void resetForTests();

    void receiveP2PNotification(const platform::Value& aps, const std::string& identifier) override;
    void processTransaction(bool fromPasscode) override;
    void getUserDetailsResponceWithStatusP2P(int code) override;
    void rejectP2pRequest();
    void getP2PNotificationDetail(bool fromPasscode);

    void sucessfulWebService(int32_t tag) override;
    void rejectP2pTransactionSucessful() override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // The waiting person, null when none.
    static std::shared_ptr<P2pUser> pendingPerson();
    // Her payment of the request of `person` is done (its outcome is told):
    // when it is the waiting one,
    // it goes, alone. A merchant's order that waited beside it is what waits
    // now, carried out at her next return or log-on (or answered by its time
    // limit); kept, her spent answer would stand before that order for ever.
    static void answerCarriedOut(const std::shared_ptr<P2pUser>& person);
    // What became of the waiting answer is told to her by its own flow
    // now (an alert, her Reject gone through): its drop that follows tells
    // nothing more.
    static void toldOfWaitingAnswer();

    // Declared for a posted push's details; nothing fills or reads it.
    const platform::Value& dicReceivePostNotification() const { return dicReceivePostNotification_; }
    void setDicReceivePostNotification(platform::Value value) {
        dicReceivePostNotification_ = std::move(value);
    }

private:
    platform::TimerHandle startTimer_;
    platform::Value dicReceivePostNotification_;
};

}  // namespace kesto
