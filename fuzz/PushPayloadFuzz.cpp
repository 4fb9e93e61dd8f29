// Push payloads as the platform hands them over: any JSON document read as a
// remote push's user information. Properties: reading never throws; a payload
// that reads has a text action (or none) and the alert text of its "alert"; a
// merchant push that reads carries the ids its handler sends, none of them
// empty, "(null)" or "<null>"; and its local notification keeps the whole "aps"
// dictionary and one of the three categories.
#include "fuzz/FuzzCheck.h"
#include "platform/Json.h"
#include "shell/PushPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    const auto read = platform::Json::read(kesto::fuzz::text(data, size));
    if (!read.ok()) return 0;
    const auto push = kesto::readRemotePush(*read.value);
    if (!push) return 0;
    const platform::Value* aps = read.value->find("aps");
    check(aps && aps->isObject(), "a push that reads has an aps dictionary");
    const platform::Value* action = aps->find("action");
    check(push->action.empty() || (action && action->asText() && *action->asText() == push->action),
          "the action is the aps text action");
    const platform::Value* alert = aps->find("alert");
    if (!alert || alert->isNull()) check(push->alertText.empty(), "no alert gives an empty text");
    auto goodId = [&](const char* key) {
        const auto id = kesto::pushIdText(push->aps, key);
        return id && !id->empty() && *id != "(null)" && *id != "<null>";
    };
    if (push->action == kesto::kPushActionEcomm || push->action == kesto::kPushActionP2b)
        check(goodId("transactionId"), "a merchant push has a transaction id");
    if (push->action == kesto::kPushActionInvoice) check(goodId("kestoInvoiceId"), "an invoice push has an invoice id");
    if (kesto::isMerchantPushAction(push->action)) {
        const auto local = kesto::merchantPushLocalNotification(*push, 100);
        check(local.userInfo.isEqual(*aps), "the local notification keeps the whole aps");
        check(local.alertBody == push->alertText, "its body is the alert text");
        check(local.category == kesto::kCategoryRequestPaymentFlow ||
                  local.category == kesto::kCategoryInvoiceRequestPayment ||
                  local.category == kesto::kCategoryInvoiceReminder,
              "its category is one of the three");
        check(local.fireDate == 101.0, "it fires one second later");
        const auto again = kesto::readPushDictionary(local.userInfo);
        check(again && again->action == push->action, "its user information reads as the same push");
    }
    return 0;
}
