/*
 * Turns the loosely typed dictionary of a push into a checked PushPayload, or into nothing. A
 * remote push is unwrapped to its "aps" and then goes through readPushDictionary, the same check a
 * bare dictionary gets before it is scheduled as a local notification. That notification carries
 * the whole dictionary as its user information, so the same function can read it again. No state
 * is kept between calls.
 */
#include "shell/PushPayload.h"

#include "foundation/ReplyText.h"

#include "platform/Clock.h"
#include "platform/ui/Application.h"

namespace kesto {

using platform::Value;

std::string deviceTokenText(const std::vector<uint8_t>& token) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(token.size() * 2);
    for (uint8_t byte : token) {
        // High half first, and a leading zero is kept: the byte 0x0a gives "0a", so the text is
        // always twice as long as the token.
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

bool isMerchantPushAction(const std::string& action) {
    return action == kPushActionEcomm || action == kPushActionP2b || action == kPushActionInvoice;
}

std::optional<std::string> pushIdText(const Value& aps, const char* key) {
    if (!aps.isObject()) return std::nullopt;
    const Value* value = aps.find(key);
    // An integer in decimal or a text; "(null)" and "<null>" read as no text.
    if (!value || !(value->isInteger() || value->isText())) return std::nullopt;
    std::string text = ReplyText::businessObjects.textOrEmpty(value);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<PushPayload> readPushDictionary(const Value& dictionary) {
    if (!dictionary.isObject()) return std::nullopt;
    PushPayload push;
    push.aps = dictionary;
    // A JSON null is not a text either: such a push is refused, not read as one without an action.
    if (const Value* action = dictionary.find("action")) {
        const std::string* text = action->asText();
        if (!text) return std::nullopt;
        push.action = *text;
    }
    // Unlike "action", a null "alert" counts as absent and leaves alertText empty.
    if (const Value* alert = dictionary.find("alert"); alert && !alert->isNull()) {
        if (const std::string* text = alert->asText()) {
            push.alertText = *text;
        } else if (const Value* body = alert->isObject() ? alert->find("body") : nullptr; body && body->asText()) {
            push.alertText = *body->asText();
        } else {
            return std::nullopt;
        }
    }
    // An integer 42 or the text "42" passes as the id; an empty text refuses the whole push. An
    // absent or unknown action needs no id and passes.
    if ((push.action == kPushActionEcomm || push.action == kPushActionP2b) && !pushIdText(dictionary, "transactionId"))
        return std::nullopt;
    if (push.action == kPushActionInvoice && !pushIdText(dictionary, "kestoInvoiceId")) return std::nullopt;
    return push;
}

std::optional<PushPayload> readRemotePush(const Value& userInfo) {
    if (!userInfo.isObject()) return std::nullopt;
    const Value* aps = userInfo.find("aps");
    if (!aps) return std::nullopt;
    return readPushDictionary(*aps);
}

platform::ui::LocalNotification merchantPushLocalNotification(const PushPayload& push, double now) {
    platform::ui::LocalNotification notification;
    notification.alertBody = push.alertText;
    notification.userInfo = push.aps;
    if (push.action == kPushActionInvoice) {
        const Value* category = push.aps.find("category");
        // Compared only once it is known to be a text; an absent "category", or one of another
        // kind, falls back to the payment request.
        const bool reminder = category && category->asText() && *category->asText() == kCategoryInvoiceReminder;
        notification.category = reminder ? kCategoryInvoiceReminder : kCategoryInvoiceRequestPayment;
    } else {
        notification.category = kCategoryRequestPaymentFlow;
    }
    notification.fireDate = now + 1;
    notification.repeatInterval = 0;
    return notification;
}

void scheduleMerchantPushAsLocalNotification(const Value& aps) {
    auto application = platform::ui::Application::shared();
    if (!application->offersUserNotificationSettings()) return;
    const auto push = readPushDictionary(aps);
    // Read before the vibration, so a refused payload neither vibrates nor schedules anything.
    if (!push) return;
    application->playSystemSound(kVibrateSystemSound);
    application->scheduleLocalNotification(merchantPushLocalNotification(*push, platform::Clock::current()->now()));
}

}  // namespace kesto
