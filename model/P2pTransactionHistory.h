#pragma once
// One item of a person-to-person conversation: a chat message, a payment or a
// money request between the customer and one counter-party person. The
// conversation keeps a list of them per person, the People tab the latest one
// inside the person, and the payment flow the person's current one, which
// carries amount, message, ids, fee and the 3-D Secure address from step to
// step (requestFields() hands them to the payment bodies). It sends no
// requests of its own: it can hold a payment and a conversation service
// object (made by checkmemoryPayment and checkmemoryForMessageScreen, which
// nothing in the app calls), and cancels and drops them on request.
//
// Reply values are read through the null-to-empty rule; a value that is
// missing from the reply reads as the empty text as well, never as "(null)".
// Dates are read and written in the en_US locale and the device's time zone.
//
// Made with std::make_shared and owned by the list or person that holds it.
// Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/BaseBO.h"

namespace kesto {

class MessageServiceAcess;
class PaymentServiceAccess;

class P2pTransactionHistory : public BaseBO {
public:
    // The conversation's time stamps on the wire (12-hour clock with AM/PM).
    static constexpr const char* kWireDateFormat = "dd.MM.yyyy hh:mm:ss a";

    Text strMessage;
    Text strdateTime;            // "HH:mm"
    Text strDate;                // the localized today or yesterday, else "dd.MM.yyyy"
    Text strLastMessageTime;     // never filled
    Text strCategory;            // "Sent" or "Received"
    Text strType;                // "100" message, "200" payment, "300" money request
    Text strTransactionId;
    Text strTransactionStatus;   // "7" is set locally once a money request was rejected
    Text strTransactionAmount;
    Text strTransactionFee;
    Text strCardType;
    Text strCardNumber;          // "x.1234", "" when none
    Text strRequestId;           // the request answered (type "300": the item's own id), or a settlement id
    Text str3dUrl;               // "" when no verification is needed
    std::optional<double> dateMessage;
    Text strTransactiondetailtime;  // "dd.MM.yyyy-HH:mm"
    Text strAccountNumber;          // plain, deciphered
    Text strLastMessageTimeFormated;  // never filled
    int transationType = 0;         // People-tab kind: 1 payment, 2 request, 3 chat

    // Fills the item from one entry of the conversation answer's "messages".
    // A time stamp that is missing or does not match the wire pattern leaves
    // no date and empty day label, receipt time and time of day.
    void parserTransactionHistoryNormalUser(const platform::Value& entry);
    // Turns the item into a chat message the customer has just sent, stamped
    // now (to the second, as the wire form keeps it).
    void insertMessageForChatList(const Text& text);
    // Account, card, card type and fee from a transaction-detail answer.
    void parseTransactionDetail(const platform::Value& reply);

    // The payment bodies' view of the item.
    P2pTransactionFields requestFields() const;

    // An amount text for display: every "," removed, the rest read as a
    // decimal number and formatted in the device locale's decimal style (at
    // most three decimals), with every "," of the result turned into a blank.
    // A text that is not a number gives the formatter's not-a-number text.
    // Nothing in the app calls it.
    static std::string numberFormatter(const Text& text);

    // The service objects the item may hold: each maker makes its object
    // when the item holds none, and keeps the one it holds.
    // Nothing in the app calls them.
    void checkmemoryPayment();
    void checkmemoryForMessageScreen();
    const std::shared_ptr<PaymentServiceAccess>& paymentServiceAccess() const { return paymentServiceAccess_; }
    const std::shared_ptr<MessageServiceAcess>& messageServiceAcess() const { return messageServiceAcess_; }
    // Cancels the held objects' running calls (their blocks are never
    // called); the objects stay.
    // Nothing in the app calls it.
    void cancelAllOperation();
    // Lets go of both objects; a call they run still answers.
    // Nothing in the app calls it.
    void removeWebAcessObject();
    // Success hook: cancels, then lets go of both objects. The item runs no
    // call of its own through the reply check.
    // Nothing in the app calls it.
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    // The display form of a deciphered card number: "x." and its last four
    // characters (a shorter number whole), "" for nil or "".
    static std::string maskedCardNumber(const Text& plainNumber);

private:
    std::shared_ptr<PaymentServiceAccess> paymentServiceAccess_;
    std::shared_ptr<MessageServiceAcess> messageServiceAcess_;
};

}  // namespace kesto
