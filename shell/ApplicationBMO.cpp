#include "shell/ApplicationBMO.h"

#include "backend/road/P2PDataHandlerFactory.h"
#include "foundation/ReplyText.h"
#include "backend/road/ResponseInfo.h"

namespace kesto {

using platform::Value;

namespace {

// A count as the tabs show it: a text as it came, a number as its decimal
// text. Null, a missing key and any other kind are no count.
std::optional<std::string> countFrom(const Value& result, const char* key) {
    return ReplyText::numberAsText(result.find(key));
}

void merge(std::optional<std::string>& property, std::optional<std::string> count) {
    if (count) property = std::move(count);
}

}  // namespace

void ApplicationBMO::fetchUnreadCountForAllTabsWithCompletionHandler(ResponseCompletion handler) {
    auto dataHandler = P2PDataHandlerFactory::createApplictionDataHandlerForType(0, shared_from_this());
    if (!dataHandler) return;
    dataHandler->fetchAllTabUnreadCountwithcompletionHandler(
        [handler = std::move(handler)](const std::shared_ptr<Response>& response) {
            if (handler) handler(response);
        });
}

void ApplicationBMO::updateReceiveInvoiceStatus(bool optIn, ResponseInfoCompletion handler) {
    auto dataHandler = P2PDataHandlerFactory::createApplictionDataHandlerForType(0, shared_from_this());
    if (!dataHandler) return;
    dataHandler->updateReceiveInvoiceStatus(
        optIn, [handler = std::move(handler)](const std::shared_ptr<Response>& response) {
            if (handler) handler(response ? response->responseInfo() : nullptr);
        });
}

Value ApplicationBMO::readObject(const std::optional<Value>&) const { return Value::object(); }

void ApplicationBMO::writeToObject(const Value& object, const std::optional<Value>&) {
    if (!object.isObject()) return;
    merge(peopleUnreadCount_, countFrom(object, "peopleUnreadCount"));
    merge(groupUnreadCount_, countFrom(object, "groupUnreadCount"));
    // Both purchase counts come from the one key.
    merge(purchaseUnreadCount_, countFrom(object, "purchaseUnreadCount"));
    merge(duePaymentsUnreadCount_, countFrom(object, "purchaseUnreadCount"));
}

}  // namespace kesto
