/*
 * Carries out the accept or reject button pressed on a money request's notification. The press
 * becomes a P2pUser held in the app's shared waiting answer, not in this object, and later steps
 * fetch it again through pendingPerson because it may have been replaced or dropped meanwhile.
 * processTransaction starts the work once the customer is logged in: a rejection is sent directly,
 * while an acceptance first loads the request's details and opens the payment only if it is still
 * waiting. Failures end by telling her and showing an error.
 */
#include "p2p/conversation/RemoteNotificationP2p.h"

#include "backend/p2p/P2pPaymentType.h"
#include "platform/MainLoop.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"

namespace kesto {

namespace {

// Returned by reference so that resetForTests can empty the slot and the next call makes a fresh
// instance.
std::shared_ptr<RemoteNotificationP2p>& sharedSlot() {
    static std::shared_ptr<RemoteNotificationP2p> shared;
    return shared;
}

std::shared_ptr<AppDelegateExtension> manager() { return AppDelegateExtension::sharedManager(); }

bool loggedIn() { return AppDelegate::shared()->isUserLogin(); }

// The button a notification's action identifier names (0: none this handler knows).
int buttonOf(const std::string& identifier) {
    if (identifier == RemoteNotificationP2p::kRejectAction) return RemoteNotificationP2p::kReject;
    if (identifier == RemoteNotificationP2p::kAcceptAction) return RemoteNotificationP2p::kAccept;
    return 0;
}

}  // namespace

std::shared_ptr<RemoteNotificationP2p> RemoteNotificationP2p::sharedNotificationManagerP2P() {
    auto& slot = sharedSlot();
    // Held by a shared_ptr from the start, since the callbacks below are made with
    // shared_from_this.
    if (!slot) slot = std::make_shared<RemoteNotificationP2p>();
    return slot;
}

void RemoteNotificationP2p::resetForTests() {
    // Dropped explicitly, because another holder of the instance could keep it, and its timer,
    // alive after the slot is emptied.
    if (auto& slot = sharedSlot()) slot->startTimer_.reset();
    sharedSlot().reset();
}

std::string P2pPushPayment::requestId() const {
    const auto& item = person_->objP2pTransactionHistory;
    return item ? item->strRequestId.value_or("") : "";
}

// The waiting answer can be of another kind or absent; the cast gives null for both, so callers
// need a single test.
std::shared_ptr<P2pUser> RemoteNotificationP2p::pendingPerson() {
    auto payment = std::dynamic_pointer_cast<P2pPushPayment>(ShellServices::shared().waitingAnswer->answer());
    return payment ? payment->person() : nullptr;
}

void RemoteNotificationP2p::answerCarriedOut(const std::shared_ptr<P2pUser>& person) {
    // Compares the object and not the request id, so an older payment that finishes late cannot
    // drop the newer answer that took its place.
    if (!person || pendingPerson() != person) return;
    ShellServices::shared().waitingAnswer->drop();
    manager()->herAnswerCarriedOut();
}

void RemoteNotificationP2p::toldOfWaitingAnswer() {
    if (auto payment = std::dynamic_pointer_cast<P2pPushPayment>(ShellServices::shared().waitingAnswer->answer()))
        payment->tellHer();
}

// Pressing accept twice on one request stops at the second press. Accept followed by reject on the
// same request does not match, since the button differs, and goes on to replace the first answer.
void RemoteNotificationP2p::receiveP2PNotification(const platform::Value& aps, const std::string& identifier) {
    manager()->removeUIPopUpOnLogout();
    const std::string requestId = pushIdText(aps, "requestId").value_or("");
    // The same press on the same request again is the answer that waits, or
    // is on its way to her screen: one answer, one screen.
    if (const auto pending = pendingPerson(); pending && pending->objP2pTransactionHistory &&
                                              pending->objP2pTransactionHistory->strRequestId.value_or("") == requestId &&
                                              pending->notificationIdentifier == buttonOf(identifier))
        return;
    // A newer answer replaces the waiting one; one never carried out (on
    // another request) is told to her.
    manager()->displace(AppDelegateExtension::Displacement::byHerAnswer(requestId));
    auto person = std::make_shared<P2pUser>();
    person->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::SucessfulWebService>(shared_from_this()));
    // Stays false while the answer only waits; processTransaction sets it when the work begins.
    person->isPaymentProcess = false;
    person->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    person->objP2pTransactionHistory->strRequestId = pushIdText(aps, "requestId");
    // An unknown identifier gives 0 and is held all the same; processTransaction then tells her
    // and goes to the home screen.
    person->notificationIdentifier = buttonOf(identifier);
    if (person->notificationIdentifier == kAccept) person->paymentType = P2pPaymentType::payRequest;
    // Held before the arrival is announced, so that work started by the announcement finds it
    // through pendingPerson.
    ShellServices::shared().waitingAnswer->hold(std::make_shared<P2pPushPayment>(person));
    manager()->herAnswerArrived();
}

void RemoteNotificationP2p::processTransaction(bool fromPasscode) {
    auto person = pendingPerson();
    // Without a login nothing is lost: the answer stays held and this can be called again after
    // the login.
    if (!loggedIn() || !person) return;
    manager()->showLoader();
    ShellServices::shared().sessionPresence->armIdleLogout();
    person->isPaymentProcess = true;
    if (person->notificationIdentifier == kReject) {
        rejectP2pRequest();
    } else if (person->notificationIdentifier == kAccept) {
        getP2PNotificationDetail(fromPasscode);
    } else {
        // No button this handler knows: nothing to carry out.
        toldOfWaitingAnswer();
        manager()->navigateToHomeScreen();
    }
}

void RemoteNotificationP2p::getUserDetailsResponceWithStatusP2P(int code) {
    if (code != 0) {
        toldOfWaitingAnswer();
        manager()->showErrorInWebservice(code, "");
        return;
    }
    // Must come before processTransaction, which returns at once while nobody counts as logged in.
    // The argument true tells it that the login has just happened, so no earlier payment flow is
    // dismissed.
    AppDelegate::shared()->setIsUserLogin(true);
    processTransaction(true);
}

void RemoteNotificationP2p::rejectP2pRequest() {
    auto person = pendingPerson();
    if (!loggedIn() || !person) return;
    manager()->showLoader();
    // Set again right before the call, so the result comes back here even if the person's callback
    // was pointed elsewhere while the answer waited.
    person->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::SucessfulWebService>(shared_from_this()));
    person->rejectP2pTransactionRquest();
}

void RemoteNotificationP2p::getP2PNotificationDetail(bool fromPasscode) {
    auto person = pendingPerson();
    if (!loggedIn() || !person) return;
    // Already logged in: a payment flow may be open; it gives way to this one.
    if (!fromPasscode) manager()->dismissPreviousPayment(OutsidePayment::personToPerson);
    person->callBackP2pUser = std::static_pointer_cast<P2pUser_Delegate>(
        std::static_pointer_cast<P2pUserCallback::SucessfulWebService>(shared_from_this()));
    person->getUserDetailForNotification();
}

// Reacts only to the details asked for by getP2PNotificationDetail; other tags are ignored.
void RemoteNotificationP2p::sucessfulWebService(int32_t tag) {
    if (tag != ServiceTag::userDetailsForNotification) return;
    auto person = pendingPerson();
    const auto& item = person ? person->objP2pTransactionHistory : nullptr;
    // Status 5 is a request still waiting for an answer. Another status, a missing one or a
    // waiting answer that has gone leads to the already-served message below.
    if (item && item->strTransactionStatus.value_or("") == "5") {
        // Only the request these details are for: a payment that took its
        // place meanwhile is shown by its own road.
        startTimer_ = platform::MainLoop::main().postAfter(kStartDelay, [person] {
            // The lambda holds the person itself, so its address cannot be reused by another
            // object during the delay and the comparison stays reliable.
            if (pendingPerson() == person) manager()->startProcessPayment(OutsidePayment::personToPerson);
        });
        return;
    }
    toldOfWaitingAnswer();
    manager()->showErrorInWebservice(1, bridge::localized("REQUEST_ALREADY_SERVED"));
}

// The rejection needs no payment screen, so the road ends here: she is told first, then taken
// home.
void RemoteNotificationP2p::rejectP2pTransactionSucessful() {
    toldOfWaitingAnswer();
    manager()->navigateToHomeScreen();
}

// Serves a failed rejection and a failed details call alike. The tag and the text are ignored, and
// the message shown depends on the code alone.
void RemoteNotificationP2p::webServiceError(int32_t code, int32_t, const std::string&) {
    toldOfWaitingAnswer();
    manager()->showErrorInWebservice(code, "");
    manager()->navigateToHomeScreen();
}

}  // namespace kesto
