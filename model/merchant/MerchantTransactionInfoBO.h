#pragma once
// An older form of a merchant transaction, read from older-road replies, on
// the older merchant base that checks those replies' envelope. The merchant
// flows use P2BTransactionInfo and P2BTransactionBMO; this form is kept for
// the replies of the older road that name their keys differently (the
// till's "netsTransactionId", "transactionAmount" and "orderNumber").
//
// Texts are "" until read; every text passes the null rule ("<null>",
// "(null)" and null read as ""). Made with std::make_shared; main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/road/CallOutcome.h"
#include "model/merchant/P2BTransactionInfo.h"
#include "platform/Value.h"

namespace kesto {

class MerchantBaseBO {
public:
    using WebserviceCallback = std::function<void(const std::string& message, int32_t code, int32_t tag)>;

    WebserviceCallback blockWebserviceCallback;
    int32_t enumMerchantTag = 0;

    virtual ~MerchantBaseBO() = default;

    // The older road's envelope check: no network 123456789, a failed call or
    // a status other than 200 12345678, a body that is not JSON 8787;
    // otherwise the code of "errorCode", then "responseInfo"."responseCode",
    // then "responseInfo"."errorCode" (the later wins) with the message of
    // "responseMessage", then "errorMessage". 9000 goes to
    // webserviceResponceParse, any other code to the block (or, without one,
    // to webServiceError).
    void checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag);
    // The null rule.
    static std::string strConvertNulltoString(const platform::Value& value);

protected:
    virtual void webserviceResponceParse(const platform::Value& /*reply*/, int32_t /*tag*/) {}
    virtual void webServiceError(int32_t /*code*/, int32_t /*tag*/, const std::string& /*message*/) {}
    // Does nothing; the older replies are answered through the block.
    // Nothing in the app calls it.
    virtual void showErrorCode(int32_t /*code*/) {}
};

class MerchantTransactionInfoBO : public MerchantBaseBO {
public:
    std::string strTransactionId;
    std::string strTransactionAmount;
    std::string strTransactionFee;
    std::string strOrderId;
    std::string strTransactionMessage;
    std::string strCardType;
    std::optional<double> dateTransactiondate;
    std::string transactionTimeStamp;  // as received
    std::string strTransactionTime;    // "dd.MM.yyyy - HH:mm"
    int checkOutStatus = CheckOutStatus::unknown;
    std::string str3dUrl;
    int enumTransactionStatus = 0;
    std::string totalReservedAmount;
    std::string totalRefundedAmount;
    std::string totalCapturedAmount;
    std::string strTransactionStatusText;
    std::string transferType;
    std::string category;
    std::string strCheckOutDate;  // "dd.MM.yyyy-HH:mm"
    bool hasCaptureAmounts = false;  // the reply's log was present and not empty
    std::string strCardNumber;       // masked
    std::string receiverAccountNumber;

    // The full reader.
    // Nothing in the app calls it.
    void parseTransactionInfo(const platform::Value& reply);
    // The reader of a normal till payment's reply.
    // Nothing in the app calls it.
    void parseTransactionInfoNormalP2b(const platform::Value& reply);
    // Card type, masked card number and receiver account, when "cardType" is present.
    // Nothing in the app calls it.
    void getTransactionCardInfo(const platform::Value& reply);
    std::string getCardType() const;
    // The same presentation as the newer record, without the archived row.
    // Nothing in the app calls it.
    static TransactionStatusAttributes getTransactionStatus(int status);
};

}  // namespace kesto
