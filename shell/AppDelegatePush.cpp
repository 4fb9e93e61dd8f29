// The application delegate's push callbacks and the shell manager's merchant
// dispatch: every push, push action and local notification goes to the merchant
// or the person-to-person push handler, or shows the in-app banner, by the app's
// state. A payload that does not read (PushPayload.h) is ignored.

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/widgets/AGPushNoteView.h"

#include "platform/ui/Application.h"

#include <exception>

namespace kesto {

namespace ui = platform::ui;
using platform::Value;

namespace {

// A merchant pay screen is being prepared or shown for the waiting merchant request.
bool merchantPayScreenUp() {
    return AppDelegate::shared()->waitingPayment().payScreenUp();
}

// She has paid the waiting merchant request and the bank has it: its outcome
// is still to be told.
bool merchantPaymentAtBank() {
    return AppDelegate::shared()->waitingPayment().atBank();
}

// A notification button she pressed: handed on, unless a payment is at the
// bank. That payment is not replaced (its outcome is told and a merchant app
// answered once, with the bank's outcome); the push waits as a local
// notification, as one arriving during a payment does.
void handOnMerchantAction(const Value& aps, const std::string& identifier, const std::string& action) {
    auto handler = ShellServices::shared().merchantPushHandler;
    if (!handler) return;
    if (merchantPaymentAtBank())
        handler->setLocalNotificationForEcomP2bNotification(aps);
    else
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
    if (!push) return;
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
    if (const auto push = readRemotePush(remoteUserInfo)) {
        if (isMerchantPushAction(push->action)) {
            handOnMerchantAction(push->aps, identifier, push->action);
        } else if (pushIdText(push->aps, "requestId")) {
            if (auto handler = ShellServices::shared().p2pPushHandler)
                handler->receiveP2PNotification(push->aps, identifier);
        }
    }
    if (completionHandler) completionHandler();
}

// ---------------------------------------------------------------- local notifications

void AppDelegate::handleActionWithIdentifier(ui::Application&, const std::string& identifier,
                                             const ui::LocalNotification& notification,
                                             std::function<void()> completionHandler) {
    if (const auto push = readPushDictionary(notification.userInfo); push && isMerchantPushAction(push->action))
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
    if (!push || !isMerchantPushAction(push->action) || merchantPayScreenUp()) return;
    handOnMerchantPush(push->aps, kTapOnNotification, push->action);
}

// ---------------------------------------------------------------- merchant dispatch

void AppDelegateExtension::processEcommP2bTransaction(const Value& aps, const std::string& action) {
    removeUIPopUpOnLogout();
    if (!isMerchantPushAction(action) || !readPushDictionary(aps)) return;
    auto handler = ShellServices::shared().merchantPushHandler;
    if (!handler) return;
    // The running payment is not disturbed: the push waits as a local notification.
    if (merchantPayScreenUp()) {
        handler->setLocalNotificationForEcomP2bNotification(aps);
        return;
    }
    const bool foreground = AppDelegate::shared()->isApplicationOnForeGround();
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
