#include "model/merchant/MerchantTransactionInfoBO.h"

#include <algorithm>

#include "backend/merchant/MerchantReplyFields.h"
#include "backend/road/SBJSON.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Dates.h"

namespace kesto {

using platform::Value;
namespace F = MerchantReplyFields;

namespace {

// The null rule on the value at `key`; "" when missing.
std::string textAt(const Value& reply, const char* key) {
    const Value* v = reply.isObject() ? reply.find(key) : nullptr;
    return v ? MerchantBaseBO::strConvertNulltoString(*v) : "";
}

std::string fromMinorUnits(const std::string& text) { return ServiceValueConverter::convertOerAmountToDecimal(text); }

std::string redated(const std::string& text, const char* format, std::optional<double>* date = nullptr) {
    const auto parsed = Utils::dateFromString(text, P2BTransactionInfo::kReplyDateFormat);
    if (date) *date = parsed;
    return parsed ? P2BTransactionInfo::relativeDateStringForDate(*parsed, format) : "";
}

}  // namespace

std::string MerchantBaseBO::strConvertNulltoString(const Value& value) {
    return P2BTransactionInfo::strConvertNulltoString(value);
}

void MerchantBaseBO::checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag) {
    auto report = [&](int32_t code, const std::string& message) {
        if (blockWebserviceCallback)
            blockWebserviceCallback(message, code, tag);
        else
            webServiceError(code, tag, message);
    };
    if (outcome.kind() == CallOutcome::Kind::offline) return report(ReplyCode::noNetwork, "");
    if (!outcome.isReplied()) return report(ReplyCode::transportFailure, "");
    const auto reply = SBJsonCategories::JSONValue(outcome.body());
    if (!reply || !reply->isObject()) return report(ReplyCode::unreadableReply, "");
    std::string code;
    std::string message;
    if (const Value* v = F::present(*reply, "errorCode")) code = F::text(*v);
    if (const Value* info = F::present(*reply, "responseInfo"); info && info->isObject()) {
        if (const Value* v = F::present(*info, "responseCode")) code = F::text(*v);
        if (const Value* v = F::present(*info, "errorCode")) code = F::text(*v);
        if (const Value* v = F::present(*info, "responseMessage")) message = F::text(*v);
        if (const Value* v = F::present(*info, "errorMessage")) message = F::text(*v);
    }
    const int32_t value = Value::intValueOfText(code);
    if (value == ReplyCode::success) return webserviceResponceParse(*reply, tag);
    report(value, message);
}

void MerchantTransactionInfoBO::parseTransactionInfo(const Value& reply) {
    strTransactionId = textAt(reply, "kestoTransactionId");
    strTransactionAmount = fromMinorUnits(textAt(reply, "amount"));
    strTransactionFee = Utils::convertStringToTwoDigit(textAt(reply, "surcharge"));
    std::replace(strTransactionFee.begin(), strTransactionFee.end(), '.', ',');
    // The top-level order id wins over the one inside "transactionSupportData".
    strOrderId = textAt(reply, "orderId");
    if (strOrderId.empty())
        if (const Value* support = F::present(reply, "transactionSupportData"))
            strOrderId = textAt(*support, "orderId");
    strTransactionMessage = textAt(reply, "transactionText");
    strCardType = textAt(reply, "cardType");
    transactionTimeStamp = textAt(reply, "transactionTimeStamp");
    strTransactionTime = redated(transactionTimeStamp, P2BTransactionInfo::kDisplayDateFormat, &dateTransactiondate);
    checkOutStatus = F::present(reply, "isCheckedOut")
                         ? ServiceValueConverter::toCheckOutStatus(textAt(reply, "isCheckedOut"))
                         : CheckOutStatus::unknown;
    str3dUrl = textAt(reply, "terminalURL");
    enumTransactionStatus = Value::intValueOfText(textAt(reply, "kestoTransactionStatus"));
    totalReservedAmount = fromMinorUnits(textAt(reply, "totalReservedAmount"));
    totalRefundedAmount = fromMinorUnits(textAt(reply, "totalRefundedAmount"));
    totalCapturedAmount = fromMinorUnits(textAt(reply, "totalCapturedAmount"));
    strTransactionStatusText = textAt(reply, "statusText");
    transferType = textAt(reply, "transactionType");
    category = textAt(reply, "category");
    strCheckOutDate = redated(textAt(reply, "checkOutTime"), P2BTransactionInfo::kCheckOutDateFormat);
    const Value* log = F::present(reply, "transactionLogHistory");
    hasCaptureAmounts = log && log->isArray() && log->count() > 0;
    getTransactionCardInfo(reply);
}

void MerchantTransactionInfoBO::parseTransactionInfoNormalP2b(const Value& reply) {
    strTransactionId = textAt(reply, "netsTransactionId");
    // Kroner rounded down to øre, then shown like every minor-unit amount.
    const platform::Decimal kroner = Utils::convertStringToDecimal(textAt(reply, "transactionAmount"));
    strTransactionAmount = kroner.isNaN() ? "" : fromMinorUnits(kroner.multipliedByPowerOf10(2).toString());
    strTransactionFee = fromMinorUnits(textAt(reply, "surchargeFee"));
    strOrderId = textAt(reply, "orderNumber");
    str3dUrl = textAt(reply, "terminalUrl");
}

void MerchantTransactionInfoBO::getTransactionCardInfo(const Value& reply) {
    if (!F::present(reply, "cardType")) return;
    strCardType = textAt(reply, "cardType");
    const std::string card = Utils::decryptData(textAt(reply, "senderCardNumber")).value_or("");
    strCardNumber = P2BTransactionInfo::maskedCardNumber(card);
    receiverAccountNumber = Utils::decryptData(textAt(reply, "receiverAccountNumber")).value_or("");
}

std::string MerchantTransactionInfoBO::getCardType() const {
    P2BTransactionInfo info;
    info.cardType = strCardType;
    return info.getCardType();
}

TransactionStatusAttributes MerchantTransactionInfoBO::getTransactionStatus(int status) {
    // Status 20 has no row of its own in the older form.
    if (status == MerchantTransactionStatus::archived) return P2BTransactionInfo::getTransactionStatus(-1);
    return P2BTransactionInfo::getTransactionStatus(status);
}

}  // namespace kesto
