/*
 * Turns payment arguments into request bodies and passes each body, with its address and
 * completion, to a send function inherited from EndpointClient. Most person-to-person calls build
 * a dictionary body that starts from the session token or a P2pBodies field list, while two calls
 * fill a JSON template with a token given by the caller. The merchant calls near the end share
 * sendMerchantCall, which adds the token to the body and to the header. A body that cannot be
 * built travels on as an empty optional, so the decision not to send is made in one place, the
 * send function. No method keeps anything of its own between calls.
 */
#include "backend/p2p/PaymentServiceAccess.h"

#include "backend/loyalty/P2BSearchUserWebAcess.h"
#include "backend/merchant/MerchantBodies.h"
#include "backend/merchant/P2BTransactionRequest.h"
#include "backend/p2p/P2pBodies.h"
#include "backend/road/SBJSON.h"
#include "backend/Utils/JsonTemplate.h"
#include "backend/Utils/ServiceRequest.h"

namespace kesto {

using P2pBodies::p2pURL;
using platform::Value;

void PaymentServiceAccess::getReceivePendingTransactionWithBlock(Completion completionBlock) {
    // The token is the whole body, so without a session token dictionaryBody gives nothing and no
    // request is made.
    sendWithoutLoader(p2pURL("payment/getReceivePendingTransaction"), dictionaryBody({sessionTokenField()}),
                      std::move(completionBlock));
}

void PaymentServiceAccess::getSurChargeFee(const P2pUserFields& person, Completion completionBlock) {
    // The item's fields come from P2pBodies::feeBeforePayment, which
    // getvalueforSurchargefeebeforePayment also uses; a change there alters both calls.
    sendWithoutLoader(p2pURL("payment/getSurchargeFeeBeforePayment"),
                      dictionaryBody(P2pBodies::feeBeforePayment(person)), std::move(completionBlock));
}

void PaymentServiceAccess::getSurChargeFee(const P2BSurchargeFields& payment, Completion completionBlock) {
    // All four values must be present: an amount and a serial number without a saleUnitId give no
    // body at all, not a body of three fields. An empty string still counts as a value. The serial
    // number goes under "salesUnitNumber" and the id under "saleUnitId", and the two spellings
    // differ on purpose of the keys, so keep each as it is.
    sendWithoutLoader(Utils::getP2BBaseURL() + "payment/surchargeFee",
                      dictionaryBody({sessionTokenField(),
                                      {"transactionAmount", text(payment.amount)},
                                      {"salesUnitNumber", text(payment.serialNumber)},
                                      {"saleUnitId", text(payment.saleUnitId)}}),
                      std::move(completionBlock));
}

// ---- calls the app does not make

void PaymentServiceAccess::getTransactionDetailP2p(const P2pUserFields& person, Completion completeBlock) {
    sendWithoutLoader(p2pURL("payment/getTransactionDetailsV02"), dictionaryBody(P2pBodies::transactionDetail(person)),
                      std::move(completeBlock));
}

void PaymentServiceAccess::rejectRequestedPaymentForTokenId(const Text& tokenId, const Text& requestId,
                                                            Completion completionBlock) {
    // The values fill the %@ places from left to right, so the list must keep the order of the
    // keys. The template gives a plain string, so a missing argument does not stop this call the
    // way it stops a dictionary call.
    sendWithLoader(Utils::getURLFromPlistForKey("GET_REJECT_PAYMENT_URL"),
                   Utils::fillJsonTemplate(R"({"tokenID":"%@","requestPaymentId":"%@"})", {tokenId, requestId}),
                   std::move(completionBlock));
}

void PaymentServiceAccess::GetSurchargeFeeBeforePaymentForTokenId(const Text& tokenId, const Text& transactionAmount,
                                                                  Completion completionBlock) {
    // The token is the caller's argument here, whereas both getSurChargeFee calls work without one
    // being passed in.
    sendWithoutLoader(
        Utils::getURLFromPlistForKey("GET_SURCHARGE_FEE_BEFORE_PAYMENT"),
        Utils::fillJsonTemplate(R"({"tokenID":"%@","transactionAmount":"%@"})", {tokenId, transactionAmount}),
        std::move(completionBlock));
}

void PaymentServiceAccess::getvalueforSurchargefeebeforePayment(const P2pUserFields& person, const std::string& url,
                                                                Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody(P2pBodies::feeBeforePayment(person)), std::move(completionBlock));
}

void PaymentServiceAccess::processPaymentForBusiness(const P2BPaymentFields& payment, const std::string& url,
                                                     bool with3dSecureStaus, Completion completionBlock) {
    // The amount is formatted before the body is built, so tillProcess receives finished text and
    // not the caller's own value.
    const auto body = MerchantBodies::tillProcess(payment.netsTransactionId, payment.transactionText,
                                                  with3dSecureStaus, MerchantBodies::twoDigitAmount(payment.amount));
    // The body is read only when there is one; otherwise nullopt is handed on and the send
    // function refuses the call.
    sendWithoutLoader(url, body ? SBJsonCategories::JSONRepresentation(*body) : std::nullopt,
                      std::move(completionBlock));
}

void PaymentServiceAccess::getTransactionId(const Text& transactionAmount, const Text& cardID,
                                            Completion completionBlock) {
    sendWithoutLoader(p2pURL("payment/getSurchargeFee"),
                      dictionaryBody(P2pBodies::registration(transactionAmount, cardID)), std::move(completionBlock));
}

void PaymentServiceAccess::sendMerchantCall(const char* path, const std::optional<Value>& body,
                                            Completion completion) {
    // Stays empty when there is no body or no session token, and the request below then stays
    // empty too.
    std::optional<std::string> text;
    if (body) {
        std::vector<Field> fields{sessionTokenField()};
        // The entries follow the token in their own order: {"merchantSerialNumber":"123"} becomes
        // {"tokenID":"T","merchantSerialNumber":"123"}. The body has to be an object, since its
        // entries are read by key.
        for (const auto& [key, value] : body->entries()) fields.emplace_back(key, value);
        text = dictionaryBody(fields);
    }
    // The merchant service reads the token of these calls from the header.
    std::optional<platform::UrlRequest> request;
    // The header is added to a finished request, so the POST request must be created first.
    if (text) request = P2BSearchUserWebAcess::addTokenToheader(
                  Utils::createPostRequestForURLString(Utils::getP2BBaseURL() + path, *text));
    // This picks the overload that takes a request, because the one taking an address and a body
    // would leave no place to add the header.
    sendWithoutLoader(std::move(request), std::move(completion));
}

namespace {

std::optional<Value> transactionInfo(const Text& transactionId) {
    // A missing id gives no body, so both detail calls that use this function end without sending.
    if (!transactionId) return std::nullopt;
    P2BTransactionRequest request;
    request.kestoTransactionId = transactionId;
    return request.readObject(std::nullopt);
}

}  // namespace

void PaymentServiceAccess::getDetailOftheTransactionForEcom_P2b(const Text& transactionId,
                                                                Completion completionBlock) {
    // Sends the same body as getTransactionDetailPfP2b; only the path differs.
    sendMerchantCall("v1/payment/request/details", transactionInfo(transactionId), std::move(completionBlock));
}

void PaymentServiceAccess::processInappPayment(const Text& transactionId, bool with3dSecureStatus,
                                               Completion completionBlock) {
    sendMerchantCall("v1/payment/inapp/process", MerchantBodies::inAppProcess(transactionId, with3dSecureStatus),
                     std::move(completionBlock));
}

void PaymentServiceAccess::getTransactionDetailPfP2b(const Text& transactionId, Completion completeBlock) {
    sendMerchantCall("v2/merchant/transaction/details", transactionInfo(transactionId), std::move(completeBlock));
}

void PaymentServiceAccess::getMerchantDetailforBankid(const Text& merchantSerialNumber, Completion completeBlock) {
    std::optional<Value> body;
    // Only a missing serial number leaves the body empty; an empty string is put in and sent.
    if (merchantSerialNumber) body = Value::object({{"merchantSerialNumber", *merchantSerialNumber}});
    sendMerchantCall("v1/bankauthentication/fetchsaleunit", body, std::move(completeBlock));
}

void PaymentServiceAccess::getCheckOutdate(const Text& transactionId, const Text& saleUnitID,
                                           Completion completeBlock) {
    sendMerchantCall("v1/payment/p2b/checkout", MerchantBodies::checkOut(transactionId, saleUnitID),
                     std::move(completeBlock));
}

// ---- calls that do nothing

void PaymentServiceAccess::acceptPushNotification(const P2pUserFields&, Completion) {}
void PaymentServiceAccess::makeRejectMonetRequst(const P2pUserFields&, Completion) {}
void PaymentServiceAccess::requestMoneyToNormalUser(const P2pUserFields&, const std::string&, Completion) {}
void PaymentServiceAccess::requestMoneyForSpiltbill(const P2pUserFields&, const std::string&, Completion) {}
void PaymentServiceAccess::makePaymentForNormalUser(const P2pUserFields&, const std::string&, bool, bool, Completion) {}
void PaymentServiceAccess::sendMoneyForSpiltbill(const P2pUserFields&, const std::string&, bool, Completion) {}
void PaymentServiceAccess::seachUserDetail(const std::string&, Completion) {}
void PaymentServiceAccess::getPanhashWithBlock(Completion) {}

}  // namespace kesto
