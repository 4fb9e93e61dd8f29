/*
 * Keeps a reply's code and message as text under one pair of fields, whichever pair of key names
 * the service used. Response::writeToObject passes the "isOldService" parameter for the older
 * shape, and the same parameter makes readObject write the older keys back.
 */
#include "backend/road/ResponseInfo.h"

#include "backend/road/ReplyCodes.h"
#include "foundation/ReplyText.h"

namespace kesto {

using platform::Value;

namespace {

// Only the presence of the key counts; its value is not looked at.
bool isOldService(const std::optional<Value>& params) { return params && params->contains("isOldService"); }

}  // namespace

// Both fields are assigned each time, so a key missing from this reply also clears what an earlier
// one left. The client error code stays as it was.
void ResponseInfo::writeToObject(const Value& object, const std::optional<Value>& params) {
    const bool old = isOldService(params);
    // A code or message as the text its readers compare and measure.
    responseCode_ = ReplyText::numberAsText(object.find(old ? "errorCode" : "responseCode"));
    responseMessage_ = ReplyText::numberAsText(object.find(old ? "errorMessage" : "responseMessage"));
}

Value ResponseInfo::readObject(const std::optional<Value>& params) const {
    const bool old = isOldService(params);
    Value dictionary = Value::object();
    if (responseCode_) dictionary.set(old ? "errorCode" : "responseCode", *responseCode_);
    if (responseMessage_) dictionary.set(old ? "errorMessage" : "responseMessage", *responseMessage_);
    return dictionary;
}

// Compared as text: an unset code is unequal, and so is "09000".
bool ResponseInfo::isSuccess() const { return responseCode_ == ReplyCode::successText; }

bool ResponseInfo::isClientError() const { return clientErrorCode_ && !clientErrorCode_->empty(); }

int ResponseInfo::intResponseCode() const { return responseCode_ ? Value::intValueOfText(*responseCode_) : 0; }

}  // namespace kesto
