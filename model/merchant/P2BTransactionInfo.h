#pragma once
// The transaction of one merchant payment and the entries of its log, as the
// confirm-and-pay screen, the receipts and the merchant lists show them.
// Filled key by key from the "transactionInfo" dictionaries of merchant
// replies (and a detail reply's "customerInfo"/"invoiceInfo"): a key that is
// missing or null leaves its field as it was. Amounts arrive in minor units
// and are kept in their display form ("123,45"); reply dates
// ("dd.MM.yyyy HH:mm:ss:SSS", en_US, the device's zone) are kept parsed and in
// display form. Texts are "" until a reply sets them.
//
// Owned (std::shared_ptr) by its P2BTransactionBMO or a history list. Main
// thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/iSerializableProtocol.h"
#include "platform/ui/Color.h"
#include "platform/Value.h"

namespace kesto {

// One entry of a transaction's log (captures, refunds), shown on the receipt.
class SubTransactionInfo : public iSerializableProtocol {
public:
    std::string dateTime;  // "dd.MM.yyyy"
    std::string amount;    // display form
    std::string kestoTransactionId;
    int enumTransactionStatus = 0;

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

// How a transaction status is shown: line colour, status picture, whether the
// paying card is shown, and the status text's colour (none outside the table).
struct TransactionStatusAttributes {
    platform::ui::Color transactionColor;
    std::string transactionImage;
    std::string showCard;  // "1" or "0"
    std::optional<platform::ui::Color> transactionSatusColor;
};

// The transaction statuses other parts of the app act on.
namespace MerchantTransactionStatus {
inline constexpr int paid = 3;
inline constexpr int pending = 5;
inline constexpr int archived = 20;
inline constexpr int expiredInvoice = 21;
}  // namespace MerchantTransactionStatus

// The check-out states of a reserved purchase.
namespace CheckOutStatus {
inline constexpr int checkedOut = 0;
inline constexpr int notCheckedOut = 1;
inline constexpr int notApplicable = 2;
inline constexpr int unknown = 3;
}  // namespace CheckOutStatus

class P2BTransactionInfo : public iSerializableProtocol {
public:
    // The reply's date pattern and the display forms.
    static constexpr const char* kReplyDateFormat = "dd.MM.yyyy HH:mm:ss:SSS";
    static constexpr const char* kDisplayDateFormat = "dd.MM.yyyy - HH:mm";
    static constexpr const char* kCheckOutDateFormat = "dd.MM.yyyy-HH:mm";
    // The largest amount, in øre, the app offers to pay: 999 999,99 kr, the
    // most a merchant app may ask for and more than any limit the bank gives
    // a customer, so that no amount above it is one the bank could mean.
    static constexpr int64_t kLargestAmountToPay = 99'999'999;

    // The display form of a reply's amount that may be offered for payment:
    // a whole, positive number of øre no larger than kLargestAmountToPay, as
    // a number or as its decimal digits. "" for anything else (not a number,
    // "NaN", a text in another notation such as "1e3", a fraction of an øre,
    // 0, a negative or larger amount, a flag, a list), so that no road shows
    // it with Pay. Every road that offers a payment reads its amount through
    // here.
    static std::string amountToPay(const platform::Value& value);
    // An amount to pay was read (from a reply or a merchant app's request).
    bool hasAmountToPay() const { return !amount.empty(); }
    // Two display forms ("150", "150,00", "150.5") name the same amount;
    // false when either is empty or no amount.
    static bool sameAmount(const std::string& shown, const std::string& asked);

    // Display form of the minor units: "123,45"; "" when the reply's amount
    // is no amount to pay (see amountToPay), which no screen pays.
    std::string amount;
    int category = 0;
    std::string checkOutTime;  // "dd.MM.yyyy-HH:mm"
    std::string orderId;
    std::string statusText;
    std::string totalCapturedAmount;  // as received
    std::string totalRefundedAmount;  // no reply fills it
    std::vector<std::shared_ptr<SubTransactionInfo>> transactionLogHistory;
    std::string transactionText;
    std::string cardType;
    std::string receiverAccountNumber;  // deciphered
    std::string senderCardNumber;       // masked: "x.xx12"
    // The card issuer's 3-D Secure page, "" when none. This decides whether a
    // payment needs 3-D Secure: the pay screen opens the page exactly when it
    // is set (is3DAuthenticationRequired and the payment's
    // secureValidationRequired are kept as the records define them, and no
    // flow reads them).
    std::string secure3dUrl;
    std::string transactionTimeStamp;   // "dd.MM.yyyy - HH:mm"
    std::string kestoTransactionId;
    int kestoTransactionStatus = 0;
    int transactionType = 0;
    int checkOutStatus = 0;  // CheckOutStatus
    std::optional<double> transactionDate;  // seconds since 1970
    std::string transactionMonth;           // "December 2015"
    std::string dueDate;                    // "dd.MM.yyyy - HH:mm"
    std::string invoiceURL;
    std::string kestoInvoiceId;
    std::string dueIn;  // days, as decimal digits
    bool is3DAuthenticationRequired = false;  // no reply fills it; secure3dUrl decides
    std::string duePaymentMonth;
    // Set once an approve, authenticate or archive was answered, so the list
    // that opened the payment drops its row.
    bool isNeedTobeRemoved = false;

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // Only ever filled: an empty dictionary.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // The display attributes of a transaction status.
    static TransactionStatusAttributes getTransactionStatus(int status);
    // "logo_mastercard_small", "logo_visa_small" or "" by the card type.
    std::string getCardType() const;
    // "" for "<null>", "(null)" and null; the text itself otherwise.
    static std::string strConvertNulltoString(const platform::Value& value);
    // The date in the pattern, en_US.
    static std::string relativeDateStringForDate(double date, const std::string& format);
    // "<localised month name> <year>" of a date: the grouping key of the
    // purchase history's month sections.
    static std::string monthLabel(double date);
    // The display form of a deciphered card number: "x.xx" and its last two
    // characters (a number of three characters or fewer whole); "" for "".
    static std::string maskedCardNumber(const std::string& clearNumber);
};

}  // namespace kesto
