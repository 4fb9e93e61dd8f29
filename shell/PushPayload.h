#pragma once
// Reading a push: the device token's text, the remote push payload (everything
// the app reads lies in its "aps" dictionary), the ids a push carries, and the
// local notification a merchant push becomes while a merchant pay screen is up.
//
// A payload whose fields have the wrong kind is refused here rather than half
// read: the dispatch ignores it, so no handler ever formats a missing or null id
// into the text "(null)" or "<null>" and sends it to the back end.

#include "platform/Value.h"
#include "platform/ui/LocalNotification.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

// Push actions and dispatch identifiers.
inline constexpr const char* kPushActionEcomm = "ECOMM";
inline constexpr const char* kPushActionP2b = "P2B";
inline constexpr const char* kPushActionInvoice = "INVOICE";
inline constexpr const char* kRejectAction = "REJECT_ACTION";
inline constexpr const char* kAcceptAction = "ACCEPT_ACTION";
inline constexpr const char* kTapOnNotification = "TAPONNOTIFICATION";
inline constexpr const char* kTapOnNotificationForeground = "TAPONNOTIFICATION_FOREGROUND";
// Categories of action buttons and of local notifications.
inline constexpr const char* kCategoryRequestPaymentFlow = "REQUEST_PAYMENT_FLOW";
inline constexpr const char* kCategoryInvoiceRequestPayment = "INVOICE_REQUEST_PAYMENT";
inline constexpr const char* kCategoryInvoiceReminder = "INVOICE_REMINDER";
inline constexpr const char* kCategoryLockScreenPayment = "LOCK_SCREEN_PAYMENT";
// The system sound that vibrates the device.
inline constexpr unsigned kVibrateSystemSound = 4095;

// The token's text: the lower-case hexadecimal digits of its bytes, in order.
std::string deviceTokenText(const std::vector<uint8_t>& token);

// "ECOMM", "P2B" or "INVOICE".
bool isMerchantPushAction(const std::string& action);

// An id of a push as the back end is sent it: a text as itself, an integer in
// decimal. Absent, null, empty, the texts "(null)" and "<null>", and every other
// kind give nullopt.
std::optional<std::string> pushIdText(const platform::Value& aps, const char* key);

// The parts of a push dictionary ("aps", or a local notification's user
// information) the dispatch reads.
struct PushPayload {
    platform::Value aps;
    // "" when absent.
    std::string action;
    // The "alert" text, or the "body" text of an "alert" dictionary; "" when absent.
    std::string alertText;
};

// Reads a push dictionary; nullopt when it is not a dictionary, its "action" is
// there but not a text (JSON null included), its "alert" is neither a text nor a dictionary with a
// text "body", or it lacks the ids its action needs: "transactionId" for "ECOMM"
// and "P2B", "kestoInvoiceId" for "INVOICE".
std::optional<PushPayload> readPushDictionary(const platform::Value& dictionary);
// Reads a remote push's user information: its "aps" dictionary as above.
std::optional<PushPayload> readRemotePush(const platform::Value& userInfo);

// The local notification a merchant push becomes: body the alert text, user
// information the whole "aps" dictionary, category by action (for "INVOICE":
// "INVOICE_REMINDER" when the push's "category" is that, else
// "INVOICE_REQUEST_PAYMENT"; otherwise "REQUEST_PAYMENT_FLOW"), one second after
// `now` (wall-clock seconds), no repeat.
platform::ui::LocalNotification merchantPushLocalNotification(const PushPayload& push, double now);
// Vibrates and schedules that notification with the application (only where the
// platform offers the newer notification settings, as the notification needs
// its category there). A payload that does not read is dropped.
void scheduleMerchantPushAsLocalNotification(const platform::Value& aps);

}  // namespace kesto
