#pragma once
// The screens and services of later subsystems that the base screens and the
// tab bar open, recognise or call: the storyboard identifiers they are made
// by, the interfaces a screen adopts next to its screen base (found with
// dynamic_cast), and the services reached through ShellServices (recording
// fakes in tests; one that is not installed is not called). Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iSerializableProtocol.h"
#include "foundation/Types.h"

namespace platform::ui {
class ViewController;
}

namespace kesto {

// ---- storyboards and identifiers
inline constexpr const char* kTabMenuStoryboard = "TabMenu";
// "TabMenu": the tab bar after a log-on, its three tabs, the info and action cards.
inline constexpr const char* kHomeTabBarController = "HomeTabBarController";
inline constexpr const char* kPeopleViewController = "PeopleViewController";
inline constexpr const char* kGroupViewController = "GroupViewController";
inline constexpr const char* kP2PPurchaseBaseViewController = "P2PPurchaseBaseViewController";
inline constexpr const char* kInfoCardViewController = "InfoCardViewController";
inline constexpr const char* kActionCardViewController = "ActionCardViewController";
// "MainStoryboard".
inline constexpr const char* kQEL_Setting_ViewController = "QEL_Setting_ViewController";
inline constexpr const char* kMyProfileVC = "MyProfileVC";
inline constexpr const char* kSplitBillViewController = "SplitBillViewController";
inline constexpr const char* kContactListViewController = "ContactListViewController";
inline constexpr const char* kPaymentSourceViewController = "PaymentSourceViewController";
// The forgotten-PIN screen; made fresh each time, its mode left at 0.
inline constexpr const char* kForGotPinViewController = "ForGotPinViewController";

// ---- screens recognised by interface
// The identity check of the set-up: abandoning the set-up there returns to
// the first screen without a back-end call.
class CustomerIdentificationScreen {
public:
    virtual ~CustomerIdentificationScreen() = default;
};

// The three tab screens whose bar carries the settings and plus buttons; the
// people tab also reloads after the pending-transaction check.
class PeopleTabScreen {
public:
    virtual ~PeopleTabScreen() = default;
};
class GroupTabScreen {
public:
    virtual ~GroupTabScreen() = default;
};
class PurchaseTabScreen {
public:
    virtual ~PurchaseTabScreen() = default;
};

// The contact list that starts a payment: 1 send money, 2 request money.
class ContactListScreen {
public:
    virtual ~ContactListScreen() = default;
    virtual void setRequestMoneyScreenType(int type) = 0;
};

// The split-bill screen opened from the plus menu.
class SplitBillScreen {
public:
    virtual ~SplitBillScreen() = default;
    virtual void setParentScreen(int parent) = 0;
    virtual void setGroupScreenStatus(int status) = 0;
};

// The payment-source list's modes (setSelectScreen).
namespace PaymentSourceMode {
inline constexpr int registration = 0;      // the first card at the end of the registration's card step
inline constexpr int oneCard = 1;           // handled, no opener: one row, done opens the profile
inline constexpr int duringPayment = 2;     // changing the default card during a payment (presented)
inline constexpr int profileCards = 3;      // the profile's card management (pushed)
inline constexpr int duringPaymentToo = 4;  // handled, no opener: done acts as during a payment
}  // namespace PaymentSourceMode

// The payment cards; profileCards opens it for the expired default card.
class PaymentSourceScreen {
public:
    virtual ~PaymentSourceScreen() = default;
    virtual void setSelectScreen(int selectScreen) = 0;
};

// What the profile screen tells the tab screen that opened it. The reason is
// "Logout" for a log-out; anything else means the profile was deleted.
class profileViewController_delegate {
public:
    virtual ~profileViewController_delegate() = default;
    virtual void logoutDeleteApplication(const std::string& reason) = 0;
};

// The profile screen; its delegate is not retained.
class MyProfileScreen {
public:
    virtual ~MyProfileScreen() = default;
    virtual void setCallBackMyprofile(std::weak_ptr<profileViewController_delegate> delegate) = 0;
};

// The info card after a log-on: shown over `presenter`; `completion` runs
// when the customer has closed it.
class InfoCardScreen {
public:
    virtual ~InfoCardScreen() = default;
    // The info card the look-up answered with (the answer's result object).
    virtual void setMainBusinessCumDataModel(std::shared_ptr<iSerializableProtocol> result) = 0;
    virtual void showActiveInfoCardDetailsOnViewController(
        const std::shared_ptr<platform::ui::ViewController>& presenter, std::function<void()> completion) = 0;
};

// The invoice action card (whether to receive invoices in the app).
class ActionCardScreen {
public:
    virtual ~ActionCardScreen() = default;
    virtual void showActiveActionCardDetailsOnViewController(
        const std::shared_ptr<platform::ui::ViewController>& presenter, std::function<void()> completion) = 0;
};

// ---- services
// Looks up the customer's unseen info card: the handler gets the answer, or
// nil when there is no unseen card.
class InfoCardLookup {
public:
    virtual ~InfoCardLookup() = default;
    virtual void checkAndfetchActiveInfoCardWithCompletionHandler(ResponseCompletion handler) = 0;
};

// The older reader of the active info card (the tab screen's
// loadInfoCardView, which no screen of the app calls): asks the back end for
// the card over the older road, and reads the pages out of the whole reply.
class OlderInfoCardReader {
public:
    // (the whole reply on success with code 0, else the message; code; tag).
    using Answer = std::function<void(const std::any& replyOrMessage, int32_t code, int32_t tag)>;
    virtual ~OlderInfoCardReader() = default;
    // Nothing in the app calls them.
    virtual void getActiveInfoCardDetailsgetActiveInfoCardDetailsForTokenID(const Text& tokenId,
                                                                          const Text& infoCardId, Answer block) = 0;
    virtual void initWithInfoCardsDictionary(const platform::Value& reply) = 0;
};

// The older info-card pager ("MainStoryboard"): shows the pages a reader read.
class OlderInfoCardScreen {
public:
    virtual ~OlderInfoCardScreen() = default;
    // Nothing in the app calls it.
    virtual void setCardArrayFrom(const OlderInfoCardReader& reader) = 0;
};

// The shared split-bill group of the group screens.
class SplitBillGroupAccess {
public:
    virtual ~SplitBillGroupAccess() = default;
    // Forgets the group's messages and settlement, then the shared group itself.
    virtual void removeMessageandSettlement() = 0;
    virtual void removeShareInstanceBO() = 0;
};

// The Touch ID token at the server.
class TouchIdServer {
public:
    virtual ~TouchIdServer() = default;
    // Asks the server to forget the Touch ID token; the handler gets the answer.
    virtual void disableTouchIdWithCompletionHandler(ResponseCompletion handler) = 0;
};

// The contacts permission: 0 not asked yet, 1 restricted, 2 denied, 3 granted.
class AddressBookAccess {
public:
    virtual ~AddressBookAccess() = default;
    virtual int authorizationStatus() const = 0;
    // Asks the customer; `completion` gets the answer on the main thread.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;
};

// The photo-library permission: 0 not asked yet, 1 restricted, 2 denied,
// 3 authorised.
class PhotoLibraryAccess {
public:
    virtual ~PhotoLibraryAccess() = default;
    virtual int authorizationStatus() const = 0;
    // Walks the albums, asking the customer first when not asked yet.
    // `onGroup` runs on the main thread for each album and once more at the
    // end (`last` set); setting `stop` ends the walk. `onFailure` runs instead
    // when access is refused.
    virtual void enumerateGroups(std::function<void(bool last, bool& stop)> onGroup,
                                 std::function<void()> onFailure) = 0;
};

}  // namespace kesto
