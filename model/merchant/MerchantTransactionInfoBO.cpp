/*
 * Decides whether a merchant call succeeded and fills a transaction from reply objects.
 * checkErrorMessageForWebservice boils an outcome down to one code and message, then passes a
 * successful reply to webserviceResponceParse and a failure to the block or to webServiceError.
 * The two parse methods read differently named fields into the same members, and both store
 * amounts as texts ready to show, so later code should not calculate with them.
 */
#include "model/merchant/MerchantTransactionInfoBO.h"

#include <algorithm>

#include "backend/merchant/MerchantReplyFields.h"
#include "foundation/ReplyText.h"
#include "backend/road/SBJSON.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Dates.h"

namespace kesto {

using platform::Value;
namespace F = MerchantReplyFields;

namespace {

std::string fromMinorUnits(const std::string& text) { return ServiceValueConverter::convertOerAmountToDecimal(text); }

// A text that does not parse gives an empty result and also clears the date passed in, so a date
// from an earlier reply does not survive.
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
    // A set block replaces webServiceError for failures; the two are not both called. Mind the
    // order of arguments: the block takes the message first, the method takes it last.
    auto report = [&](int32_t code, const std::string& message) {
        if (blockWebserviceCallback)
            blockWebserviceCallback(message, code, tag);
        else
            webServiceError(code, tag, message);
    };
    // Offline is asked first so that it is reported as noNetwork and not as the general
    // transportFailure.
    if (outcome.kind() == CallOutcome::Kind::offline) return report(ReplyCode::noNetwork, "");
    if (!outcome.isReplied()) return report(ReplyCode::transportFailure, "");
    const auto reply = SBJsonCategories::JSONValue(outcome.body());
    if (!reply || !reply->isObject()) return report(ReplyCode::unreadableReply, "");
    // Later fields override earlier ones: with a top-level errorCode of 1, a responseCode of 2 and
    // an inner errorCode of 3, the code is 3. The message comes only from responseInfo, where
    // errorMessage wins over responseMessage, so a failure without responseInfo reports an empty
    // message.
    std::string code;
    std::string message;
    if (const Value* v = F::present(*reply, "errorCode")) code = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* info = F::present(*reply, "responseInfo"); info && info->isObject()) {
        if (const Value* v = F::present(*info, "responseCode")) code = ReplyText::asItComes.textOrEmpty(v);
        if (const Value* v = F::present(*info, "errorCode")) code = ReplyText::asItComes.textOrEmpty(v);
        if (const Value* v = F::present(*info, "responseMessage"))
            message = ReplyText::asItComes.textOrEmpty(v);
        if (const Value* v = F::present(*info, "errorMessage")) message = ReplyText::asItComes.textOrEmpty(v);
    }
    const int32_t value = Value::intValueOfText(code);
    // Success bypasses the block: even when one is set, the reply goes to webserviceResponceParse,
    // and the message read above is dropped.
    if (value == ReplyCode::success) return webserviceResponceParse(*reply, tag);
    report(value, message);
}

void MerchantTransactionInfoBO::parseTransactionInfo(const Value& reply) {
    strTransactionId = ReplyText::shown.textOrEmpty(reply, "kestoTransactionId");
    strTransactionAmount = fromMinorUnits(ReplyText::shown.textOrEmpty(reply, "amount"));
    // Unlike the amounts, the surcharge is not converted from minor units here; it only gets its
    // two digits and a decimal comma, so 2.50 becomes 2,50.
    strTransactionFee = Utils::convertStringToTwoDigit(ReplyText::shown.textOrEmpty(reply, "surcharge"));
    std::replace(strTransactionFee.begin(), strTransactionFee.end(), '.', ',');
    // The top-level order id wins over the one inside "transactionSupportData".
    strOrderId = ReplyText::shown.textOrEmpty(reply, "orderId");
    if (strOrderId.empty())
        if (const Value* support = F::present(reply, "transactionSupportData"))
            strOrderId = ReplyText::shown.textOrEmpty(*support, "orderId");
    strTransactionMessage = ReplyText::shown.textOrEmpty(reply, "transactionText");
    strCardType = ReplyText::shown.textOrEmpty(reply, "cardType");
    transactionTimeStamp = ReplyText::shown.textOrEmpty(reply, "transactionTimeStamp");
    // The raw text stays in transactionTimeStamp, while this call sets both the display text and
    // dateTransactiondate.
    strTransactionTime = redated(transactionTimeStamp, P2BTransactionInfo::kDisplayDateFormat, &dateTransactiondate);
    checkOutStatus =
        F::present(reply, "isCheckedOut")
            ? ServiceValueConverter::toCheckOutStatus(ReplyText::shown.textOrEmpty(reply, "isCheckedOut"))
            : CheckOutStatus::unknown;
    str3dUrl = ReplyText::shown.textOrEmpty(reply, "terminalURL");
    enumTransactionStatus =
        Value::intValueOfText(ReplyText::shown.textOrEmpty(reply, "kestoTransactionStatus"));
    totalReservedAmount = fromMinorUnits(ReplyText::shown.textOrEmpty(reply, "totalReservedAmount"));
    totalRefundedAmount = fromMinorUnits(ReplyText::shown.textOrEmpty(reply, "totalRefundedAmount"));
    totalCapturedAmount = fromMinorUnits(ReplyText::shown.textOrEmpty(reply, "totalCapturedAmount"));
    strTransactionStatusText = ReplyText::shown.textOrEmpty(reply, "statusText");
    transferType = ReplyText::shown.textOrEmpty(reply, "transactionType");
    category = ReplyText::shown.textOrEmpty(reply, "category");
    strCheckOutDate =
        redated(ReplyText::shown.textOrEmpty(reply, "checkOutTime"), P2BTransactionInfo::kCheckOutDateFormat);
    const Value* log = F::present(reply, "transactionLogHistory");
    // Only a non-empty array counts; its entries are not read here.
    hasCaptureAmounts = log && log->isArray() && log->count() > 0;
    getTransactionCardInfo(reply);
}

// Sets just the id, amount, fee, order id and 3-D Secure address; when an object is reused, its
// other members keep what they held.
void MerchantTransactionInfoBO::parseTransactionInfoNormalP2b(const Value& reply) {
    strTransactionId = ReplyText::shown.textOrEmpty(reply, "netsTransactionId");
    // Kroner rounded down to øre, then shown like every minor-unit amount.
    const platform::Decimal kroner =
        Utils::convertStringToDecimal(ReplyText::shown.textOrEmpty(reply, "transactionAmount"));
    // The conversion expects minor units, so kroner are scaled up first: 125.50 becomes 12550. A
    // text that is no number gives an empty amount.
    strTransactionAmount = kroner.isNaN() ? "" : fromMinorUnits(kroner.multipliedByPowerOf10(2).toString());
    strTransactionFee = fromMinorUnits(ReplyText::shown.textOrEmpty(reply, "surchargeFee"));
    strOrderId = ReplyText::shown.textOrEmpty(reply, "orderNumber");
    str3dUrl = ReplyText::shown.textOrEmpty(reply, "terminalUrl");
}

void MerchantTransactionInfoBO::getTransactionCardInfo(const Value& reply) {
    // Without a cardType the method leaves the card number and receiver account as they were.
    if (!F::present(reply, "cardType")) return;
    strCardType = ReplyText::shown.textOrEmpty(reply, "cardType");
    // Only the masked form of the card number is stored; the deciphered text stays in this local.
    // A value that cannot be deciphered counts as empty.
    const std::string card =
        Utils::decryptData(ReplyText::shown.textOrEmpty(reply, "senderCardNumber")).value_or("");
    strCardNumber = P2BTransactionInfo::maskedCardNumber(card);
    receiverAccountNumber =
        Utils::decryptData(ReplyText::shown.textOrEmpty(reply, "receiverAccountNumber")).value_or("");
}

std::string MerchantTransactionInfoBO::getCardType() const {
    // A temporary P2BTransactionInfo carrying only the card type gives the answer, so the mapping
    // lives in one place.
    P2BTransactionInfo info;
    info.cardType = strCardType;
    return info.getCardType();
}

TransactionStatusAttributes MerchantTransactionInfoBO::getTransactionStatus(int status) {
    // Status 20 has no row of its own in the older form.
    if (status == MerchantTransactionStatus::archived) return P2BTransactionInfo::getTransactionStatus(-1);
    // Other statuses pass through unchanged, so a new merchant status needs either a row in
    // P2BTransactionInfo or its own case above.
    return P2BTransactionInfo::getTransactionStatus(status);
}

}  // namespace kesto
