#include "backend/road/Response.h"

namespace kesto {

using platform::Value;

std::shared_ptr<Response> Response::initWithEmptyResult(std::shared_ptr<iSerializableProtocol> result) {
    if (!result) return nullptr;
    std::shared_ptr<Response> response(new Response());
    response->result_ = std::move(result);
    response->responseInfo_ = std::make_shared<ResponseInfo>();
    return response;
}

void Response::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    // Writing must not fail: a reply that is not an object (a list or a bare
    // value) is not written anywhere and carries no reply information.
    if (!object.isObject()) return;
    if (result_) {
        const Value* payload = object.find("result");
        if (payload != nullptr && !payload->isNull()) {
            result_->writeToObject(*payload, std::nullopt);
        } else {
            result_->writeToObject(object, std::nullopt);
        }
    }
    if (!responseInfo_) return;
    if (const Value* info = object.find("responseInfo")) {
        // An envelope that is not an object gives no code and no message.
        responseInfo_->writeToObject(info->isObject() ? *info : Value::object(), std::nullopt);
        return;
    }
    const Value* code = object.find("errorCode");
    const Value* message = object.find("errorMessage");
    if (code != nullptr || message != nullptr) {
        Value older = Value::object();
        if (message != nullptr) older.set("errorMessage", *message);
        if (code != nullptr) older.set("errorCode", *code);
        responseInfo_->writeToObject(older, Value::object({{"isOldService", "YES"}}));
    }
}

Value Response::readObject(const std::optional<Value>& params) const {
    Value dictionary = Value::object();
    if (responseInfo_) dictionary.set("responseInfo", responseInfo_->readObject(params));
    if (result_) dictionary.set("result", result_->readObject(params));
    return dictionary;
}

bool Response::isSuccess() const { return responseInfo_ && responseInfo_->isSuccess(); }

int Response::intResponseCode() const { return responseInfo_ ? responseInfo_->intResponseCode() : 0; }

}  // namespace kesto
