// The application delegate's push callbacks and the shell manager's merchant
// dispatch: every push, push action and local notification goes to the merchant
// or the person-to-person push handler, or shows the in-app banner, by the app's
// state. A payload that does not read (PushPayload.h) is ignored. While a
// payment of hers is at the bank, or its outcome was not yet before her eyes
// (OutcomeHold.h), nothing of this takes its screen: a merchant push waits as
// a local notification, and a notification she opened waits until she has
// been shown that payment's outcome.

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/widgets/AGPushNoteView.h"

#include "platform/ui/Application.h"

#include <cstdint>
#include <exception>

namespace kesto {

namespace ui = platform::ui;
using platform::Value;

namespace {

// A phone that holds no profile (after her deletion, before a registration)
// has no one to pay with: a push, its buttons and its notifications are
// dropped, so none waits to be paid by a profile made here later.
bool noOneToPay() { return !phoneHoldsAProfile(); }

// A merchant pay screen is being prepared or shown for the waiting merchant request.
bool merchantPayScreenUp() {
    return ShellServices::shared().waitingPayment->payScreenUp();
}

// A payment of hers is at the bank, or its outcome stands: drawn, and not yet
// shown to her in front for its moment.
bool herOutcomeNotYetSeen() {
    const auto& hold = OutcomeHold::shared();
    return hold.holding() || hold.outcomeStands();
}

// A notification button she pressed: handed on, unless a payment is at the
// bank. That payment is not replaced (its outcome is told and a merchant app
// answered once, with the bank's outcome); the push waits as a local
// notification, as one arriving during a payment does. Pressed while her
// outcome stands, it is what she chose after the payment: it waits, as a
// notification she opened does, and is handed on once she saw her outcome.
void handOnMerchantAction(const Value& aps, const std::string& identifier, const std::string& action) {
    auto handler = ShellServices::shared().merchantPushHandler;
    if (!handler) return;
    // A merchant app's payment stays at the bank until its app is answered,
    // which may come after she was shown its outcome.
    if (OutcomeHold::shared().paymentAtBank()) {
        handler->setLocalNotificationForEcomP2bNotification(aps);
        return;
    }
    const OutcomeHold::Key key{OutcomeHold::Key::Kind::action, {identifier, aps.describe()}};
    if (OutcomeHold::shared().keep(key, [aps, identifier, action] {
            if (auto handler = ShellServices::shared().merchantPushHandler)
                handler->receiveEcomP2bNotification(aps, identifier, action);
        }))
        return;
    handler->receiveEcomP2bNotification(aps, identifier, action);
}

void handOnMerchantPush(const Value& aps, const std::string& identifier, const std::string& action) {
    if (auto handler = ShellServices::shared().merchantPushHandler)
        handler->receiveEcomP2bNotification(aps, identifier, action);
}

}  // namespace

// ---------------------------------------------------------------- registration and token

void AppDelegate::didRegisterUserNotificationSettings(ui::Application& application,
                                                      const ui::UserNotificationSettings&) {
    application.registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(ui::Application&,
                                                                   const std::vector<uint8_t>& token) {
    // The bytes themselves, never a printed form of them.
    strDeviceToken_ = deviceTokenText(token);
    bridge::setNotificationTokenInKeychain(strDeviceToken_);
}

// ---------------------------------------------------------------- remote pushes

namespace {

void dispatchRemotePush(ui::Application& application, const Value& userInfo) {
    const auto push = readRemotePush(userInfo);
    if (!push || noOneToPay()) return;
    try {
        if (isMerchantPushAction(push->action)) {
            AppDelegateExtension::sharedManager()->processEcommP2bTransaction(push->aps, push->action);
            return;
        }
        if (application.applicationState() == ui::ApplicationState::Active && AppDelegate::shared()->isUserLogin()) {
            AGPushNoteView::showWithNotificationMessage(push->alertText);
            // A tap only closes the banner.
            AGPushNoteView::setMessageAction([](const std::optional<std::string>&) {});
        }
    } catch (const std::exception&) {
        // A push must never end the app; this one is dropped.
    }
}

}  // namespace

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const Value& userInfo) {
    isRefreshRequiredForPurchaseList_ = true;
    dispatchRemotePush(application, userInfo);
}

void AppDelegate::didReceiveRemoteNotification(ui::Application& application, const Value& userInfo,
                                               std::function<void(ui::BackgroundFetchResult)> completionHandler) {
    dispatchRemotePush(application, userInfo);
    // The push is handed on; the app fetched nothing of its own.
    if (completionHandler) completionHandler(ui::BackgroundFetchResult::NoData);
}

void AppDelegate::handleActionWithIdentifier(ui::Application&, const std::string& identifier,
                                             const Value& remoteUserInfo, std::function<void()> completionHandler) {
    if (const auto push = readRemotePush(remoteUserInfo); push && !noOneToPay()) {
        if (isMerchantPushAction(push->action)) {
            handOnMerchantAction(push->aps, identifier, push->action);
        } else if (const auto requestId = pushIdText(push->aps, "requestId")) {
            const Value aps = push->aps;
            // Its place among the links is the moment she pressed, whenever it is handed on.
            const uint64_t place = AppDelegateExtension::sharedManager()->takeArrivalPlace();
            auto handOn = [aps, identifier, place] {
                auto manager = AppDelegateExtension::sharedManager();
                manager->handingOnPressOf(place);
                if (auto handler = ShellServices::shared().p2pPushHandler) handler->receiveP2PNotification(aps, identifier);
                manager->handingOnPressOf(0);
            };
            const OutcomeHold::Key key{OutcomeHold::Key::Kind::request, {identifier, *requestId}};
            if (!OutcomeHold::shared().keep(key, handOn)) handOn();
        }
    }
    if (completionHandler) completionHandler();
}

// ---------------------------------------------------------------- local notifications

void AppDelegate::handleActionWithIdentifier(ui::Application&, const std::string& identifier,
                                             const ui::LocalNotification& notification,
                                             std::function<void()> completionHandler) {
    if (const auto push = readPushDictionary(notification.userInfo);
        push && isMerchantPushAction(push->action) && !noOneToPay())
        handOnMerchantAction(push->aps, identifier, push->action);
    if (completionHandler) completionHandler();
}

void AppDelegate::handleActionWithIdentifier(ui::Application& application, const std::string& identifier,
                                             const ui::LocalNotification& notification, const Value&,
                                             std::function<void()> completionHandler) {
    handleActionWithIdentifier(application, identifier, notification, std::move(completionHandler));
}

void AppDelegate::didReceiveLocalNotification(ui::Application&, const ui::LocalNotification& notification) {
    const std::string& category = notification.category;
    if (category != kCategoryRequestPaymentFlow && category != kCategoryInvoiceRequestPayment &&
        category != kCategoryInvoiceReminder)
        return;
    const auto push = readPushDictionary(notification.userInfo);
    if (!push || !isMerchantPushAction(push->action) || merchantPayScreenUp() || noOneToPay()) return;
    const Value aps = push->aps;
    const std::string action = push->action;
    const OutcomeHold::Key key{OutcomeHold::Key::Kind::notification, {aps.describe()}};
    if (OutcomeHold::shared().keep(key, [aps, action] {
            if (!merchantPayScreenUp()) handOnMerchantPush(aps, kTapOnNotification, action);
        }))
        return;
    handOnMerchantPush(aps, kTapOnNotification, action);
}

// ---------------------------------------------------------------- merchant dispatch

void AppDelegateExtension::processEcommP2bTransaction(const Value& aps, const std::string& action) {
    auto handler = ShellServices::shared().merchantPushHandler;
    // Her payment at the bank keeps its screen and whatever alert tells her its
    // outcome: the push waits as a local notification, as one that comes while
    // a merchant pay screen is up.
    if (herOutcomeNotYetSeen()) {
        if (handler && isMerchantPushAction(action) && readPushDictionary(aps))
            handler->setLocalNotificationForEcomP2bNotification(aps);
        return;
    }
    if (!isMerchantPushAction(action) || !readPushDictionary(aps)) {
        removeUIPopUpOnLogout();
        return;
    }
    // What came before it and was kept for her outcome is still to be handed
    // on: the push waits behind it, in the order they came, so that it is the
    // newer and takes the older's place, never the other way round. It is
    // handed on as it came, from away or in front.
    const bool foreground = AppDelegate::shared()->isApplicationOnForeGround();
    const OutcomeHold::Key key{OutcomeHold::Key::Kind::push, {action, aps.describe()}};
    if (OutcomeHold::shared().keep(key, [aps, action, foreground] {
            sharedManager()->handOnMerchantPushAsCame(aps, action, foreground);
        }))
        return;
    handOnMerchantPushAsCame(aps, action, foreground);
}

void AppDelegateExtension::handOnMerchantPushAsCame(const Value& aps, const std::string& action, bool foreground) {
    removeUIPopUpOnLogout();
    auto handler = ShellServices::shared().merchantPushHandler;
    if (!handler) return;
    // The running payment is not disturbed: the push waits as a local notification.
    if (merchantPayScreenUp()) {
        handler->setLocalNotificationForEcomP2bNotification(aps);
        return;
    }
    if (action == kPushActionInvoice) {
        if (foreground)
            handler->setLocalNotificationForEcomP2bNotification(aps);
        else
            handler->receiveEcomP2bNotification(aps, kTapOnNotification, action);
        return;
    }
    if (foreground) {
        ui::Application::shared()->playSystemSound(kVibrateSystemSound);
        handler->receiveEcomP2bNotification(aps, kTapOnNotificationForeground, action);
    } else {
        handler->receiveEcomP2bNotification(aps, kTapOnNotification, action);
    }
}

}  // namespace kesto
