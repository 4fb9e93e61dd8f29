/*
 * Sends the merchant calls: lists, details, registration, approval, rejection, authentication,
 * archiving and checkout. A public method picks the path, builds the body from request models or a
 * key list, and hands both to post(), postTransactionRequest() or fetchPage(), which add the base
 * address and serialize. A body that could not be built, or a merchant kind without an endpoint,
 * ends in failWithoutSending(), so the completion is still handed on. The owner, bmoObject(),
 * supplies the merchant kind and is the result object of nearly all calls. Calls that settle a
 * payment also pass markForRemoval() as the step after the parsed reply.
 */
#include "backend/merchant/TransactionDataHandler.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/SBJSON.h"
#include "backend/session/SessionHost.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/merchant/MerchantBodies.h"
#include "backend/merchant/P2BInvoiceSecureURLInfo.h"
#include "backend/merchant/P2BRequest.h"
#include "backend/merchant/P2BTransactionOwner.h"
#include "backend/road/RequestBody.h"
#include "foundation/Utils/SessionValues.h"

namespace kesto {

using platform::Value;
using RequestBody::objectFromKeyList;

namespace {

using Owner = P2BTransactionOwner;

// The waiting in-app payment request's texts; all nil without a host.
InAppPaymentRequestTexts inAppRequest() {
    // Asked anew for each body, so a call carries the request waiting at that moment. With no host
    // the texts are nil, and the key lists built from them then give no body.
    auto host = SessionHost::shared();
    return host ? host->inAppPaymentRequest() : InAppPaymentRequestTexts{};
}

// The identifier of the app that opened the payment URL, for a body; the
// caller leaves the key out when the platform gave none (no source
// application), as for every value not set.
Text identifierOrEmpty(const InAppPaymentRequestTexts& inApp) { return inApp.appIdentifierString.value_or(""); }

}  // namespace

void TransactionDataHandler::initWithSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                                std::shared_ptr<iDataAccessProtocol> accessor) {
    assignSerializer(std::move(serializer), std::move(accessor));
}

void TransactionDataHandler::assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                              std::shared_ptr<iDataAccessProtocol> accessor) {
    storeSerializer(std::move(serializer), std::move(accessor));
}

void TransactionDataHandler::assignSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                              std::shared_ptr<iDataAccessProtocol> accessor,
                                              std::shared_ptr<iSerializableProtocol> owner) {
    storeSerializer(std::move(serializer), std::move(accessor), std::move(owner));
}

// The cast gives null both for a missing owner and for one that does not implement
// P2BTransactionOwner. Either counts as unknown, for which reject, approve and authenticate have
// no endpoint and fail without sending.
MerchantType TransactionDataHandler::merchantType() const {
    const auto* owner = dynamic_cast<const Owner*>(bmoObject().get());
    return owner ? owner->enumTypeOfMerchant() : MerchantType::unknown;
}

// The returned function holds its own reference to the owner taken now, so the owner stays alive
// until the reply is handled and the mark lands on the object the call was made for.
std::function<void()> TransactionDataHandler::markForRemoval() const {
    return [owner = bmoObject()] {
        if (auto* transactionOwner = dynamic_cast<Owner*>(owner.get()))
            transactionOwner->setTransactionIsNeedTobeRemoved(true);
    };
}

void TransactionDataHandler::post(const std::string& path, const platform::HeaderList& headers,
                                  const std::optional<Value>& body, std::function<void()> afterParsedReply,
                                  ResponseCompletion completion,
                                  std::shared_ptr<iSerializableProtocol> result) {
    // A missing body means a required value was not there. The call then fails locally, and the
    // result object and completion go the same way as they would for a sent call.
    if (!body) {
        failWithoutSending(std::move(result), std::move(completion));
        return;
    }
    send(Utils::getP2BBaseURL() + path, headers, serialized(*body), std::move(result),
         std::move(afterParsedReply), std::move(completion));
}

// The usual form: the owner itself is the result object. Calls that need a fresh one, such as the
// invoice address, use the longer form.
void TransactionDataHandler::post(const std::string& path, const platform::HeaderList& headers,
                                  const std::optional<Value>& body, std::function<void()> afterParsedReply,
                                  ResponseCompletion completion) {
    post(path, headers, body, std::move(afterParsedReply), std::move(completion), bmoObject());
}

// Shared by the latest, due and archived lists, which differ only in their path. Indexes 0 and 20
// give {"pageInfo": {"startIndex": 0, "endIndex": 20}}; an end of 0 is left out of the body.
void TransactionDataHandler::fetchPage(const std::string& path, int start, int end,
                                       ResponseCompletion completion) {
    P2BPageInfoRequest page;
    page.startIndex = start;
    page.endIndex = end;
    post(path, tokenHeader(), page.readObject(std::nullopt), nullptr, std::move(completion));
}

// For bodies that hold only a transaction part. Unlike the key-list bodies, a nil id does not stop
// the call here: the key is simply left out, and with no key at all the request goes out without a
// body.
void TransactionDataHandler::postTransactionRequest(const std::string& path,
                                                    const P2BTransactionRequest& request,
                                                    std::function<void()> afterParsedReply,
                                                    ResponseCompletion completion) {
    const Value body = request.readObject(std::nullopt);
    if (body.count() == 0) {
        // A transaction part with nothing set gives nothing to write, and
        // the call goes without a body rather than with an empty object.
        send(Utils::getP2BBaseURL() + path, tokenHeader(), std::nullopt, bmoObject(), std::move(afterParsedReply),
             std::move(completion));
        return;
    }
    post(path, tokenHeader(), body, std::move(afterParsedReply), std::move(completion));
}

void TransactionDataHandler::fetchPurchaseListFromIndex(int start, int end, ResponseCompletion completion) {
    fetchPage("v2/merchant/transaction/latest", start, end, std::move(completion));
}

// The transaction and authentication parts stay untouched and so add nothing. A nil sale unit
// leaves "merchantInfo" out, and the body then names only the page.
void TransactionDataHandler::fetchTransactionsForSaleUnitId(const Text& saleUnitId, int start, int end,
                                                            ResponseCompletion completion) {
    P2BRequest request;
    request.pageInfoRequest->startIndex = start;
    request.pageInfoRequest->endIndex = end;
    request.merchantInfoRequest->saleUnitId = saleUnitId;
    post("v2/merchant/transaction", tokenHeader(), request.readObject(std::nullopt), nullptr,
         std::move(completion));
}

void TransactionDataHandler::fetchTransactionHistoryDetailsForTransactionId(const Text& transactionId,
                                                                            ResponseCompletion completion) {
    P2BTransactionRequest request;
    request.kestoTransactionId = transactionId;
    postTransactionRequest("v2/merchant/transaction/details", request, nullptr, std::move(completion));
}

void TransactionDataHandler::fetchDuePaymentListFromIndex(int start, int end, ResponseCompletion completion) {
    fetchPage("v2/merchant/transaction/due", start, end, std::move(completion));
}

void TransactionDataHandler::fetchArchivedPaymentListFromIndex(int start, int end,
                                                               ResponseCompletion completion) {
    fetchPage("v2/merchant/transaction/archive", start, end, std::move(completion));
}

void TransactionDataHandler::fetchPendingTransactionDetailsForTransactionId(const Text& transactionId,
                                                                            ResponseCompletion completion) {
    P2BTransactionRequest request;
    request.kestoTransactionId = transactionId;
    postTransactionRequest("v1/payment/request/details", request, nullptr, std::move(completion));
}

// The merchant kind picks the endpoint, with till and payment request sharing one. Other kinds,
// invoices and in-app payments among them, have no reject call here and fail without sending. No
// removal mark is set after a rejection.
void TransactionDataHandler::rejectRequestForId(const Text& transactionId, ResponseCompletion completion) {
    std::string path;
    switch (merchantType()) {
        case MerchantType::till:
        case MerchantType::paymentRequest:
            path = "v1/payment/p2b/reject";
            break;
        case MerchantType::webShop:
            path = "v1/payment/ecomm/reject";
            break;
        default:
            failWithoutSending(bmoObject(), std::move(completion));
            return;
    }
    P2BTransactionRequest request;
    request.kestoTransactionId = transactionId;
    postTransactionRequest(path, request, nullptr, std::move(completion));
}

void TransactionDataHandler::approveRequestForId(const Text& requestId, ResponseCompletion completion) {
    P2BTransactionRequest request;
    request.paymentCardId = Utils::paymentCardID();
    // Checked by hand because the request model would silently leave a missing card out, and the
    // approval would go out without naming what to pay with.
    if (!request.paymentCardId) {
        failWithoutSending(bmoObject(), std::move(completion));
        return;
    }
    std::string path;
    switch (merchantType()) {
        case MerchantType::paymentRequest:
            path = "v1/payment/p2b/approve";
            request.kestoTransactionId = requestId;
            break;
        case MerchantType::invoice:
            path = "v1/payment/invoice/approve";
            // An invoice is named by "kestoInvoiceId", the other two kinds by
            // "kestoTransactionId"; the same requestId fills whichever key the endpoint takes.
            request.kestoInvoiceId = requestId;
            break;
        case MerchantType::webShop:
            path = "v1/payment/ecomm/approve";
            request.kestoTransactionId = requestId;
            break;
        default:
            failWithoutSending(bmoObject(), std::move(completion));
            return;
    }
    // The removal mark is bound to the owner before sending and set once the reply has been
    // parsed.
    postTransactionRequest(path, request, markForRemoval(), std::move(completion));
}

// Reports the outcome of the 3-D Secure check to the endpoint of the merchant's kind. The removal
// mark is passed whether the check passed or not, since it does not depend on `passed`.
void TransactionDataHandler::authenticatePushNotificationRequestForTransactionId(
    const Text& transactionId, bool passed, ResponseCompletion completion) {
    std::string path;
    switch (merchantType()) {
        case MerchantType::paymentRequest:
            path = "v1/payment/p2b/authenticate";
            break;
        case MerchantType::invoice:
            path = "v1/payment/invoice/authenticate";
            break;
        case MerchantType::webShop:
            path = "v1/payment/ecomm/authenticate";
            break;
        default:
            failWithoutSending(bmoObject(), std::move(completion));
            return;
    }
    P2BRequest request;
    // Dropped because a page part always writes its start index, which would add "pageInfo" to
    // this body.
    request.pageInfoRequest = nullptr;
    request.transactionInfoRequest->kestoTransactionId = transactionId;
    request.authInfoRequest->status =
        passed ? P2BAuthenticationRequest::kStatusPassed : P2BAuthenticationRequest::kStatusNotPassed;
    // With id "T1" and a passed check the body is {"transactionInfo": {"kestoTransactionId":
    // "T1"}, "authenticationInfo": {"3DSecureStatus": "true"}}. The status is always one of the
    // two known values here, so the body is never empty and post() can be used directly.
    post(path, tokenHeader(), request.readObject(std::nullopt), markForRemoval(), std::move(completion));
}

// Shares its endpoint with processInAppForTransactionId; what differs is the check's outcome in
// the body and the removal mark. The merchant kind is not asked, as the path is fixed.
void TransactionDataHandler::authenticateInAppRequestForTransactionId(const Text& transactionId, bool passed,
                                                                      ResponseCompletion completion) {
    post("v1/payment/inapp/process", tokenHeader(),
         MerchantBodies::inAppProcess(transactionId, passed), markForRemoval(),
         std::move(completion));
}

// Turns a price as displayed into the plain form the till payment sends: "1 234,50" becomes
// "1234.50". Nil stays nil, which later voids the body, while an empty text stays empty.
Text TransactionDataHandler::normalisedPrice(const Text& price) {
    if (!price) return std::nullopt;
    std::string text;
    for (size_t i = 0; i < price->size(); ++i) {
        const char c = (*price)[i];
        if (c == ' ') continue;
        // The no-break space takes two bytes in UTF-8, so both are compared and the extra step
        // skips the second. At the last byte compare() sees only one character and cannot match.
        if (price->compare(i, 2, "\xC2\xA0") == 0) {  // a no-break space between thousands
            ++i;
            continue;
        }
        text += c == ',' ? '.' : c;
    }
    return text;
}

// Sent without the token header: the token travels in the body as "tokenID". A nil price, payment
// id or token therefore gives no body, and the call fails locally.
void TransactionDataHandler::authenticateP2BRequestForTransactionId(const Text& paymentId, const Text& price,
                                                                    const Text& transactionText, bool passed,
                                                                    ResponseCompletion completion) {
    post("v1/payment/process", {},
         MerchantBodies::tillProcess(paymentId, transactionText, passed, normalisedPrice(price)), markForRemoval(),
         std::move(completion));
}

// Registers a till payment, with the token in the body instead of the headers. An amount that is
// not a number turns nil in twoDigitAmount() and so stops the call before anything is sent.
void TransactionDataHandler::registerP2BForSalesUnitId(const Text& saleUnitId, const Text& salesUnitNumber,
                                                       const Text& amount, ResponseCompletion completion) {
    const auto body = objectFromKeyList({
        {"tokenID", RequestBody::text(Utils::getTokenID())},
        {"transactionAmount", RequestBody::text(MerchantBodies::twoDigitAmount(amount))},
        {"paymentCardId", RequestBody::text(Utils::paymentCardID())},
        {"salesUnitNumber", RequestBody::text(salesUnitNumber)},
        {"receiverMobileNumber", Value("")},
        {"saleUnitId", RequestBody::text(saleUnitId)},
    });
    post("payment/register", {}, body, nullptr, std::move(completion));
}

// Registers the payment a merchant app asked for. Apart from the serial number and the card, its
// details come from the waiting request; a nil order id, amount, action or message voids its inner
// dictionary and so the whole body.
void TransactionDataHandler::registerInAppForSalesUnitNumber(const Text& merchantSerialNumber,
                                                             ResponseCompletion completion) {
    const auto inApp = inAppRequest();
    auto body = objectFromKeyList({
        {"merchantInfo", objectFromKeyList({{"appId", RequestBody::text(inApp.appIdString)},
                                            {"appIdentifier", RequestBody::text(identifierOrEmpty(inApp))},
                                            {"serialNumber", RequestBody::text(merchantSerialNumber)}})},
        {"customerInfo", Value::object({{"deviceOS", "iOS"}, {"isSaleUnitDetailsRequired", "true"}})},
        {"transactionInfo",
         objectFromKeyList({{"action", RequestBody::text(inApp.actionString)},
                            {"amount", RequestBody::text(inApp.amountString)},
                            {"paymentCardId", RequestBody::text(Utils::paymentCardID())},
                            {"transactionSupportData",
                             objectFromKeyList({{"orderId", RequestBody::text(inApp.orderIdString)}})},
                            {"transactionText", RequestBody::text(inApp.messageString)}})},
    });
    // A nil identifier would void the whole body, so the list was given an empty text in its
    // place. The key is removed again here, because a missing identifier must not be sent as an
    // empty one.
    if (body && !inApp.appIdentifierString)
        if (Value* merchant = body->find("merchantInfo")) merchant->remove("appIdentifier");
    post("v1/payment/inapp/register", tokenHeader(), body, nullptr, std::move(completion));
}

// The same call as authenticateInAppRequestForTransactionId but for a payment with no check to
// report: nullopt leaves "authenticationInfo" out, and no removal mark is set.
void TransactionDataHandler::processInAppForTransactionId(const Text& transactionId,
                                                          ResponseCompletion completion) {
    post("v1/payment/inapp/process", tokenHeader(),
         MerchantBodies::inAppProcess(transactionId, std::nullopt), nullptr,
         std::move(completion));
}

void TransactionDataHandler::fetchMerchantDetailforSerialNo(const Text& merchantSerialNumber,
                                                            ResponseCompletion completion) {
    const auto body = objectFromKeyList({{"merchantSerialNumber", RequestBody::text(merchantSerialNumber)}});
    // post() makes this test for the other key-list calls, but it also serializes the body in its
    // own way, so this call goes to send() directly and has to test for itself.
    if (!body) {
        failWithoutSending(bmoObject(), std::move(completion));
        return;
    }
    // This body is written by the app's own JSON writer, not the serializer.
    send(Utils::getP2BBaseURL() + "v1/bankauthentication/fetchsaleunit", tokenHeader(),
         SBJsonCategories::JSONRepresentation(*body), bmoObject(), nullptr, std::move(completion));
}

// Asks whether the merchant app may be paid, before a registration. The token goes both in the
// headers and in the body, and the fields lie at the top level instead of under "merchantInfo".
void TransactionDataHandler::validateMerchantForMerchantSerialNo(const Text& merchantSerialNumber,
                                                                 ResponseCompletion completion) {
    const auto inApp = inAppRequest();
    auto body = objectFromKeyList({
        {"tokenID", RequestBody::text(Utils::getTokenID())},
        {"appId", RequestBody::text(inApp.appIdString)},
        {"appIdentifier", RequestBody::text(identifierOrEmpty(inApp))},
        {"deviceOS", Value("iOS")},
        {"serialNumber", RequestBody::text(merchantSerialNumber)},
    });
    // As in the registration, the empty text only kept the list whole; the key goes out only when
    // the platform named the app.
    if (body && !inApp.appIdentifierString) body->remove("appIdentifier");
    post("validate/v01/inApp", tokenHeader(), body, nullptr, std::move(completion));
}

void TransactionDataHandler::archiveTransactionForInvoiceId(const Text& invoiceId,
                                                            ResponseCompletion completion) {
    P2BTransactionRequest request;
    request.kestoInvoiceId = invoiceId;
    // Taken before the call so that the function below can hold a copy; it runs after the reply,
    // when this handler's own state is no longer needed for the mark.
    auto mark = markForRemoval();
    postTransactionRequest(
        "v1/payment/invoice/archive", request,
        [mark] {
            // Tells the app that its archived invoices are out of date. This and the removal mark
            // run only after a parsed reply, so a call that fails locally changes neither.
            if (auto app = AppDelegateServices::shared()) app->setIsRefreshRequiredForArchivedInvoice(true);
            mark();
        },
        std::move(completion));
}

void TransactionDataHandler::fetchInvoiceDetailForInvoiceId(const Text& invoiceId,
                                                            ResponseCompletion completion) {
    P2BTransactionRequest request;
    request.kestoInvoiceId = invoiceId;
    postTransactionRequest("v1/payment/invoice/details", request, nullptr, std::move(completion));
}

// Both values are required, so a nil id or address sends nothing. The result is a new
// P2BInvoiceSecureURLInfo, which keeps the owner's own fields untouched by an answer that holds
// only an address.
void TransactionDataHandler::fetchInvoiceSecureURLForInvoiceId(const Text& invoiceId, const Text& documentUrl,
                                                               ResponseCompletion completion) {
    const auto body = objectFromKeyList({
        {"invoiceInfo", objectFromKeyList({{"kestoInvoiceId", RequestBody::text(invoiceId)},
                                           {"invoiceURL", RequestBody::text(documentUrl)}})},
    });
    post("v1/merchant/invoice/geturl", tokenHeader(), body, nullptr, std::move(completion),
         std::make_shared<P2BInvoiceSecureURLInfo>());
}

// Starts the checkout of a transaction at a sale unit; both ids are required, and a nil one fails
// the call locally. No removal mark is passed, so the transaction stays as it is after the answer.
void TransactionDataHandler::initiateCheckOutForTransactionId(const Text& transactionId,
                                                              const Text& saleUnitId,
                                                              ResponseCompletion completion) {
    post("v1/payment/p2b/checkout", tokenHeader(), MerchantBodies::checkOut(transactionId, saleUnitId), nullptr,
         std::move(completion));
}

}  // namespace kesto
