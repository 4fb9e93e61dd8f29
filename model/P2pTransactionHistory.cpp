/*
 * Fills one conversation item from a reply entry, from a message just typed or from a
 * transaction-detail answer, and hands its payment values on through requestFields(). Each filler
 * writes only its own fields and leaves the others as they were. The time fields come from one
 * wire-format stamp, so they agree with each other.
 */
#include "model/P2pTransactionHistory.h"

#include <algorithm>

#include "backend/p2p/MessageServiceAcess.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "foundation/ReplyText.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Dates.h"
#include "foundation/Utils/DeviceAndText.h"
#include "platform/Clock.h"
#include "platform/Decimal.h"
#include "platform/NumberFormatter.h"

namespace kesto {

using platform::Value;

std::string P2pTransactionHistory::maskedCardNumber(const Text& plainNumber) {
    if (!plainNumber || plainNumber->empty()) return "";
    const size_t length = plainNumber->size();
    // "12345678" becomes "x.5678", while "123" becomes "x.123". The length test also keeps length
    // - 4 from wrapping below zero.
    return "x." + (length > 4 ? plainNumber->substr(length - 4) : *plainNumber);
}

void P2pTransactionHistory::parserTransactionHistoryNormalUser(const Value& entry) {
    strCategory = ReplyText::businessObjects.textOrEmpty(entry, "category");
    strType = ReplyText::businessObjects.textOrEmpty(entry, "type");
    const std::string stamp = ReplyText::businessObjects.textOrEmpty(entry, "messageTimeStamp");
    strTransactionId = ReplyText::businessObjects.textOrEmpty(entry, "transactionId");
    strMessage = ReplyText::businessObjects.textOrEmpty(entry, "message");
    strTransactionStatus = ReplyText::businessObjects.textOrEmpty(entry, "transactionStatus");
    strTransactionAmount = ReplyText::businessObjects.textOrEmpty(entry, "transactionAmount");
    dateMessage = convertStringToDate(stamp, kWireDateFormat);
    strDate = Utils::relativeDateStringForDate(stamp, kWireDateFormat, "dd.MM.yyyy");
    // A stamp of "05.03.2024 02:07:09 PM" gives "05.03.2024-14:07" here and "14:07" below. Without
    // a date both become empty, so no time from an earlier parse stays behind.
    strTransactiondetailtime = dateMessage ? convertDateToSting(*dateMessage, "dd.MM.yyyy-HH:mm") : std::string();
    strdateTime = dateMessage ? convertDateToSting(*dateMessage, "HH:mm") : std::string();
    // Only a money request is its own request. Other types clear the field, so that an id from an
    // earlier parse is not sent along with a payment.
    strRequestId = strType == "300" ? strTransactionId : std::nullopt;
}

void P2pTransactionHistory::insertMessageForChatList(const Text& text) {
    strMessage = text;
    strCategory = std::string("Sent");
    strType = std::string("100");
    // The date is read back from the text instead of taken from the clock, so it compares evenly
    // with dates parsed from replies.
    const Text now = convertDateToSting(platform::Clock::current()->now(), kWireDateFormat);
    dateMessage = convertStringToDate(now, kWireDateFormat);
    strDate = Utils::relativeDateStringForDate(now, kWireDateFormat, "dd.MM.yyyy");
    strdateTime = dateMessage ? convertDateToSting(*dateMessage, "HH:mm") : std::string();
}

void P2pTransactionHistory::parseTransactionDetail(const Value& reply) {
    strAccountNumber =
        Utils::decryptData(ReplyText::businessObjects.textOrEmpty(reply, "receiverAccountNumber"));
    // The card number is masked as soon as it is deciphered, so the item keeps only the short
    // form, unlike the account number above.
    strCardNumber = maskedCardNumber(
        Utils::decryptData(ReplyText::businessObjects.textOrEmpty(reply, "senderCardNumber")));
    strCardType = ReplyText::businessObjects.textOrEmpty(reply, "cardType");
    strTransactionFee = ReplyText::businessObjects.textOrEmpty(reply, "surchargeFee");
}

P2pTransactionFields P2pTransactionHistory::requestFields() const {
    return {strTransactionAmount, strMessage, strTransactionId, strRequestId, str3dUrl, strTransactionFee};
}

std::string P2pTransactionHistory::numberFormatter(const Text& text) {
    std::string digits = text.value_or("");
    std::erase(digits, ',');
    const platform::NumberFormatter formatter(Utils::currentLocaleIdentifier());
    // In a locale that groups with commas and has a decimal point, "1,234.5" is read as 1234.5,
    // formatted as "1,234.5" and returned as "1 234.5".
    std::string shown = formatter.formatDecimal(platform::Decimal::fromString(digits).toString())
                            .value_or(formatter.notANumberSymbol());
    std::replace(shown.begin(), shown.end(), ',', ' ');
    return shown;
}

void P2pTransactionHistory::checkmemoryPayment() {
    if (!paymentServiceAccess_) paymentServiceAccess_ = std::make_shared<PaymentServiceAccess>();
}

void P2pTransactionHistory::checkmemoryForMessageScreen() {
    if (!messageServiceAcess_) messageServiceAcess_ = std::make_shared<MessageServiceAcess>();
}

void P2pTransactionHistory::cancelAllOperation() {
    if (paymentServiceAccess_) paymentServiceAccess_->removeConnection();
    if (messageServiceAcess_) messageServiceAcess_->removeConnection();
}

void P2pTransactionHistory::removeWebAcessObject() {
    paymentServiceAccess_.reset();
    messageServiceAcess_.reset();
}

void P2pTransactionHistory::webserviceResponceParse(const std::optional<platform::Value>& /*reply*/,
                                                    int32_t /*tag*/) {
    // Cancelling must come first: once the pointers are reset there is nothing left to cancel
    // through, and a running call would still answer.
    cancelAllOperation();
    removeWebAcessObject();
}

}  // namespace kesto
