#include "backend/road/ResponseInfo.h"
#include "backend/road/ReplyCodes.h"

namespace kesto {

using platform::Value;

namespace {

bool isOldService(const std::optional<Value>& params) { return params && params->contains("isOldService"); }

// A code or message as the text its readers compare and measure.
std::optional<std::string> textOf(const Value* value) {
    if (value == nullptr) return std::nullopt;
    if (value->isText()) return *value->asText();
    if (value->isNumber()) return value->describe();
    return std::nullopt;
}

}  // namespace

void ResponseInfo::writeToObject(const Value& object, const std::optional<Value>& params) {
    const bool old = isOldService(params);
    responseCode_ = textOf(object.find(old ? "errorCode" : "responseCode"));
    responseMessage_ = textOf(object.find(old ? "errorMessage" : "responseMessage"));
}

Value ResponseInfo::readObject(const std::optional<Value>& params) const {
    const bool old = isOldService(params);
    Value dictionary = Value::object();
    if (responseCode_) dictionary.set(old ? "errorCode" : "responseCode", *responseCode_);
    if (responseMessage_) dictionary.set(old ? "errorMessage" : "responseMessage", *responseMessage_);
    return dictionary;
}

bool ResponseInfo::isSuccess() const { return responseCode_ == ReplyCode::successText; }

bool ResponseInfo::isClientError() const { return clientErrorCode_ && !clientErrorCode_->empty(); }

int ResponseInfo::intResponseCode() const { return responseCode_ ? Value::intValueOfText(*responseCode_) : 0; }

}  // namespace kesto
