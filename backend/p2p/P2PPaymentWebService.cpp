/*
 * Turns one person's record into one request per call: an address from p2pURL, a field list that
 * starts with the session token, and the inherited sender, which takes the caller's completion.
 * The calls that depend on the payment kind check it first and hand the completion to refuse when
 * they do not serve it. Paying takes two steps: registerP2pPayment, then processP2pPayment, which
 * sends the transaction id and fee the registration gave. Nothing is kept here between the two, so
 * the record for the second must already carry those values.
 */
#include "backend/p2p/P2PPaymentWebService.h"

#include "backend/p2p/P2pBodies.h"
#include "backend/p2p/P2pPaymentType.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using P2pBodies::encipheredNumber;
using P2pBodies::p2pURL;
using P2pBodies::textOr;
using platform::Value;

namespace {

// The registration sends the amount without the blanks of its display form:
// plain spaces and the no-break spaces of the app's own grouping.
Text withoutSpaces(const Text& amount) {
    // Nil stays nil, so a missing amount holds the registration back instead of going out as an
    // empty text.
    if (!amount) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < amount->size(); ++i) {
        if ((*amount)[i] == ' ') continue;
        // A no-break space is two bytes in UTF-8: this skips one and the loop's own step the
        // other. "1 234,50" with such a space is nine bytes and comes out as the seven of
        // "1234,50"; the comma stays. Near the end compare looks only at the bytes left, so it
        // cannot read past the text.
        if (amount->compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        if (amount->compare(i, 3, "\xE2\x80\xAF") == 0) {  // narrow no-break space
            i += 2;
            continue;
        }
        out += (*amount)[i];
    }
    return out;
}

}  // namespace

// The parameter must not be called text as in the header: that name would hide the inherited
// text() used in the body.
void P2PPaymentWebService::sendMessageToUser(const P2pUserFields& person, const Text& message,
                                             Completion completionBlock) {
    sendWithoutLoader(p2pURL("chatV01/sendMessageV01"),
                      dictionaryBody({sessionTokenField(),
                                      {"message", text(message)},
                                      {"mobileNumber", encipheredNumber(person.strMobileNumber)}}),
                      std::move(completionBlock));
}

void P2PPaymentWebService::validateUserInKestoDatabase(const P2pUserFields& person, Completion completionBlock) {
    // Enciphered ahead of the list because only a number that exists may be put into the array.
    // Without one the field itself is missing, which stops the call; an empty list would be sent.
    const auto number = encipheredNumber(person.strMobileNumber);
    sendWithoutLoader(p2pURL("profile/searchP2PProfile"),
                      dictionaryBody({sessionTokenField(),
                                      {"isImageNotRequired", Value("Y")},
                                      {"searchMobileNumbers",
                                       number ? std::optional<Value>(Value::array({*number})) : std::nullopt}}),
                      std::move(completionBlock));
}

void P2PPaymentWebService::rejectMoneyRequst(const P2pUserFields& person, Completion completionBlock) {
    sendWithoutLoader(p2pURL("payment/rejectRequestPayment"),
                      dictionaryBody({sessionTokenField(),
                                      {"requestPaymentId", text(person.transaction.strRequestId)}}),
                      std::move(completionBlock));
}

void P2PPaymentWebService::getTransactionDetail(const P2pUserFields& person, Completion completionBlock) {
    sendWithoutLoader(p2pURL("payment/getTransactionDetailsV02"), dictionaryBody(P2pBodies::transactionDetail(person)),
                      std::move(completionBlock));
}

void P2PPaymentWebService::acceptPushNotification(const P2pUserFields& person, Completion completionBlock) {
    sendWithoutLoader(p2pURL("chatV01/getUserDetailsV01"),
                      dictionaryBody({sessionTokenField(), {"requestID", text(person.transaction.strRequestId)}}),
                      std::move(completionBlock));
}

void P2PPaymentWebService::requestMoney(const P2pUserFields& person, Completion completionBlock) {
    const auto& item = person.transaction;
    std::vector<Field> fields = {sessionTokenField(),
                                 {"transactionAmount", text(item.strTransactionAmount)},
                                 {"transactionText", text(item.strMessage)}};
    // Set only by the two kinds served below; any other kind, such as the record's default 0,
    // leaves through refuse before the path is read.
    const char* path = nullptr;
    if (person.paymentType == P2pPaymentType::requestMoney) {
        path = "payment/requestPaymentV02";
        fields.emplace_back("senderMobileNumber", encipheredNumber(person.strMobileNumber));
    } else if (person.paymentType == P2pPaymentType::settlementRequest) {
        path = "splitBillPayment/requestPayment";
        fields.emplace_back("expenseSettlementId", text(item.strRequestId));
    } else {
        // The completion is moved away here, so the return is needed to keep it from being used
        // again below.
        refuse(std::move(completionBlock));
        return;
    }
    sendWithoutLoader(p2pURL(path), dictionaryBody(fields), std::move(completionBlock));
}

// The item's strRequestId has two meanings here: for kind 3 it goes out as expenseSettlementId,
// for kind 5 as requestPaymentId, and for kind 1 it is not sent at all.
void P2PPaymentWebService::processP2pPayment(const P2pUserFields& person, bool autheticationRequired,
                                             Completion completionBlock) {
    const int kind = person.paymentType;
    if (!isPayingKind(kind)) {
        refuse(std::move(completionBlock));
        return;
    }
    const auto& item = person.transaction;
    std::vector<Field> fields = {sessionTokenField(),
                                 {"transactionAmount", text(item.strTransactionAmount)},
                                 {"transactionText", text(item.strMessage)}};
    if (kind == P2pPaymentType::settlementSend) fields.emplace_back("expenseSettlementId", text(item.strRequestId));
    fields.emplace_back("netsTransactionId", text(item.strTransactionId));
    // Tells only whether the item holds a 3-D Secure address, with nil and empty counting alike;
    // the address itself is not sent.
    fields.emplace_back("authenticated3dsecure", flagText(item.str3dUrl && !item.str3dUrl->empty()));
    fields.emplace_back("cardId", text(Utils::getCardID()));
    // A missing fee must not hold the payment back, so it goes through textOr; a plain text()
    // field without a value would stop the body.
    fields.emplace_back("surchargeFee", textOr(item.strTransactionFee, ""));
    fields.emplace_back("receiverMobileNumber", encipheredNumber(person.strMobileNumber));
    fields.emplace_back("secureValidationRequired", flagText(autheticationRequired));
    if (kind == P2pPaymentType::payRequest) fields.emplace_back("requestPaymentId", text(item.strRequestId));
    sendWithoutLoader(p2pURL(kind == P2pPaymentType::settlementSend ? "splitBillPayment/makePayment" : "payment/makePaymentV02"),
                      dictionaryBody(fields), std::move(completionBlock));
}

void P2PPaymentWebService::autheticateP2pPayment(const P2pUserFields& person, Completion /*completionBlock*/) {
    // The kind is read, and no kind leads to a request.
    static_cast<void>(person.paymentType);
}

// Serves the same kinds as processP2pPayment. Only the amount sent here loses its blanks; the
// payment itself sends the item's text unchanged.
void P2PPaymentWebService::registerP2pPayment(const P2pUserFields& person, Completion completionBlock) {
    if (!isPayingKind(person.paymentType)) {
        refuse(std::move(completionBlock));
        return;
    }
    sendWithoutLoader(p2pURL("payment/getSurchargeFee"),
                      dictionaryBody(P2pBodies::registration(withoutSpaces(person.transaction.strTransactionAmount),
                                                             Utils::getCardID())),
                      std::move(completionBlock));
}

}  // namespace kesto
