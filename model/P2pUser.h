#pragma once
// One counter-party person of a person-to-person payment: a registered user
// found by mobile number, a phone-book contact, an entry of the People list or
// the sender of a push. Besides identity and statuses the person carries the
// one item being worked on with it (objP2pTransactionHistory) and the payment
// kind, and talks to the back end through its own P2PPaymentWebService (made
// on first use and reused for every call). Every result reaches the one
// delegate, callBackP2pUser, which the callers set before each operation.
//
// Payment kinds (paymentType, P2pPaymentType): send money, request money,
// group settlement send and request, pay a money request the person sent.
// startPayment registers the paying kinds (tag 1582) and answers the
// requesting kinds at once; processPayment pays or sends the request with
// tag 1583. Any other kind sends nothing and the delegate hears a
// local failure (12345678) with the step's tag on a later turn.
//
// The delegate's callbacks are optional: a delegate implements the ones it
// wants by deriving from the matching interface of P2pUserCallback, and the
// person calls a callback only when the delegate is set and implements it
// (the reject success changes the item's status only then).
//
// Ownership: made with std::make_shared and owned by the list or screen that
// holds it; the delegate is not retained (weak). The person's service object
// and its current item are its own. Completions and picture loads refer back
// weakly, so a dropped person hears nothing. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/p2p/P2PPaymentWebService.h"
#include "backend/p2p/P2pPaymentType.h"
#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/BaseBO.h"
#include "model/P2pTransactionHistory.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"

namespace kesto {

class P2pUser;

// Where a person's payment flow started (enumAplicationNavigation), which
// decides where the customer lands once it is done.
namespace P2pNavigation {
inline constexpr int contactPicker = 1;
inline constexpr int conversation = 2;  // a conversation opened from a list
inline constexpr int peopleTab = 3;
inline constexpr int resumedAfterLogOn = 5;
inline constexpr int settlement = 6;    // a split-bill settlement line
inline constexpr int outsidePayment = 8;  // a payment started from a push action
}  // namespace P2pNavigation

// The delegate of a person. It declares nothing itself: each callback is one
// of the interfaces below, so whether a delegate answers a callback is known.
class P2pUser_Delegate {
public:
    virtual ~P2pUser_Delegate() = default;
};

namespace P2pUserCallback {

// startPayment finished: at once for kinds 2 and 4, after the registration
// answer (1582) for kinds 1, 3 and 5.
class SucessfulRegisterP2pPayment : public virtual P2pUser_Delegate {
public:
    virtual void sucessfulRegisterP2pPayment() = 0;
};
// The payment or the money request was accepted (1583).
class SucessfulPaymentProcess : public virtual P2pUser_Delegate {
public:
    virtual void sucessfulPaymentProcess() = 0;
};
// The registration asked for 3-D Secure (always YES): run the card
// verification, then call autheticatePayment.
class Is3dSecureAutheticateRequired : public virtual P2pUser_Delegate {
public:
    virtual void is3dSecureAutheticateRequired(bool required) = 0;
};
// A money request was rejected (1554).
class RejectP2pTransactionSucessful : public virtual P2pUser_Delegate {
public:
    virtual void rejectP2pTransactionSucessful() = 0;
};
// Any call failed: (code, service tag, message), the message always "".
class WebServiceError : public virtual P2pUser_Delegate {
public:
    virtual void webServiceError(int32_t code, int32_t tag, const std::string& message) = 0;
};
// The user search finished (1524).
class CompletionValidateKestoUser : public virtual P2pUser_Delegate {
public:
    virtual void completionValidateKestoUser(const std::shared_ptr<P2pUser>& person) = 0;
};
// A message was sent (1508), the transaction detail (1557) or the push
// detail (1568) arrived.
class SucessfulWebService : public virtual P2pUser_Delegate {
public:
    virtual void sucessfulWebService(int32_t tag) = 0;
};
// validateKestoUser was asked for the customer's own mobile number.
class CanNotPerformActionSameMobileNumber : public virtual P2pUser_Delegate {
public:
    virtual void canNotPerformActionSameMobileNumber() = 0;
};

}  // namespace P2pUserCallback

class P2pUser : public BaseBO, public WebServiceErrorHook, public platform::ui::AlertViewDelegate {
public:
    // (the person, the file path as the loader gave it: nil when none)
    using ImageUpdateCallback = std::function<void(const std::shared_ptr<P2pUser>& person, const Text& path)>;

    // The picture type of a contact's photo.
    static constexpr int kContactImageType = 1;
    // The People list's time stamps on the wire.
    static constexpr const char* kWireDateFormat = P2pTransactionHistory::kWireDateFormat;

    P2pUser() = default;

    std::weak_ptr<P2pUser_Delegate> callBackP2pUser;
    bool isRegisterP2P = false;
    bool isSerchCompleted = false;
    bool isQELAccount = false;  // only the answer's exact text "true"
    bool isBankIDRequired = false;
    bool isPaymentProcess = false;
    int intUnreadCount = 0;
    Text strProfileId;  // "" or "0": not registered
    Text strUserName;
    Text strFirstCharacter;
    Text strRegisterInP2P;         // "N": not registered (the contact picker reads it)
    Text strMobileNumber;          // plain, deciphered from the answers
    Text profileStatus;            // "200" blocked, "300" deleted
    Text accountStatus;            // "200" bank account blocked
    Text strTempMessageToDisplay;  // the People tab's summary line
    Text isAccountActive;
    std::shared_ptr<P2pTransactionHistory> objP2pTransactionHistory;
    int enumAplicationNavigation = 0;  // set and read by the screens
    int notificationIdentifier = 0;    // 1 accept, 2 reject
    int paymentType = 0;               // a P2pPaymentType kind (see above)
    Text profilePhotoId;
    Text ProfilePhotoUpdatedTime;
    Text profileImage;  // the cached photo's file, nil when none
    int tag = 0;
    platform::ui::IndexPath index;
    std::optional<double> lastMessageTimeStamp;

    // The last photo load has finished.
    bool isImageLoaded() const { return isImageLoaded_; }
    // YES while a load runs; after it YES only when a file path came back.
    bool isImageAvailable() const { return isImageAvailable_; }

    // The current item's message; an empty text becomes the localized
    // "KESTO_TEXT" (kinds 1, 3, 5) or "REQUEST_MONEY_DEFAULT_MESSAGE" (2, 4),
    // and leaves the message as it was for any other kind. Without a current
    // item nothing changes.
    void updateMessage(const Text& text);
    // YES when the account or the profile is blocked ("200").
    bool checkProfileStatusBlock() const;
    // YES for a registered person neither blocked nor deleted; otherwise shows
    // the matching alert and answers NO.
    bool checkUserStatus();

    // Identity and statuses from a user-information entry.
    void parserUserInformation(const platform::Value& entry);
    // The current item (made when missing) from a user-information entry.
    void parserTransactionInfo(const platform::Value& entry);
    // One entry of the recent-conversations answer, with the summary line.
    void parserLatestTransactionforPeopleTab(const platform::Value& entry);
    // The user-search answer: every entry of "searchProfileList" in turn.
    void parserValidateKesto(const platform::Value& reply);
    // Account, card, card type and fee of the current item.
    void parseTransactionDetail(const platform::Value& reply);
    // Transaction id, 3-D Secure address and fee from the registration.
    void parserRegisterPayment(const platform::Value& reply);

    // Starts the photo load. A person without a photo id is shown with the
    // placeholder at once: no load starts, and the waiting callbacks hear nil.
    void loadImage();
    // Called once, with the next load's answer (or at once for a person
    // without a photo), in the order added.
    void addImageUpdateCallback(ImageUpdateCallback callback);

    void initlizeP2pPaymentWebService();
    // Gives up the running call, keeping the service object.
    void cancelAllOperation();

    void validateKestoUser();                  // 1524, refused for the customer's own number
    void sendMessageToUser(const Text& text);  // 1508
    void startPayment();
    void processPayment();
    // Pays after a passed 3-D Secure verification (1583); the flag is unused.
    void autheticatePayment(bool authenticated);
    void registrPaymentSucessFul();
    void rejectP2pTransactionRquest();    // 1554
    void getTransactionDetail();          // 1557
    void getUserDetailForNotification();  // 1568
    void processPaymentP2pUser();         // 1583, or the 3-D Secure hand-off
    void processPaymentRequestMoney();    // 1583
    void registerP2pPayment();            // 1582

    // The reply check's success entry.
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    // The reply check's failure entry: forwarded unchanged to the delegate.
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

    // What the person-to-person bodies read from the person and its item.
    P2pUserFields requestFields() const;

private:
    std::shared_ptr<P2pUser> self() { return std::static_pointer_cast<P2pUser>(shared_from_this()); }
    // Runs `call` on the person's service object; its completion hands the
    // outcome with `tag` to the reply check.
    void send(int32_t tag, const std::function<void(P2PPaymentWebService&, const P2pUserFields&,
                                                    ConnectionUtility::Completion)>& call);
    void sendPayment();
    void imageLoaded(const Text& path);
    void showErrorAlert(const char* messageKey);

    template <class Callback, class Call>
    void tell(Call call) {
        if (auto delegate = callBackP2pUser.lock())
            if (auto* callback = dynamic_cast<Callback*>(delegate.get())) call(*callback);
    }

    std::shared_ptr<P2PPaymentWebService> webServiceP2pPayment_;
    std::vector<ImageUpdateCallback> imageCallBackHandlerList_;
    bool isImageLoaded_ = false;
    bool isImageAvailable_ = false;
};

// A phone-book contact: the person with the contact's own photo.
class P2pUserLocal : public P2pUser {
public:
    platform::ui::ImagePtr userImage;  // none when the contact has no photo
};

}  // namespace kesto
