#pragma once
// The older road's payment calls outside one person's payment: the received
// pending transactions after log-on and the surcharge fee shown before a
// payment (of a person on the person-to-person service, of a merchant payment
// on the merchant service, the token in the body either way). Bodies are sent
// whole or not at all: a missing value sends nothing and completes with the
// local failure on a later turn. Calls run without the loader and only with
// the network reachable, except the two template calls that say otherwise.
//
// The app calls only the first three; the others stay for callers that may
// come: detail, reject and fee calls of their own, the till payment, and the
// merchant calls the newer road carries (here on the older road: the token
// first in the body as every older call, and in the "Authorization" header,
// where the merchant service reads it). The calls listed last do nothing.
//
// One object per business object (std::make_shared); main thread only.
#include <string>

#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/EndpointClient.h"

namespace kesto {

class PaymentServiceAccess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // "payment/getReceivePendingTransaction": the session token alone.
    void getReceivePendingTransactionWithBlock(Completion completionBlock);
    // "payment/getSurchargeFeeBeforePayment": the item's amount unchanged.
    void getSurChargeFee(const P2pUserFields& person, Completion completionBlock);
    // Merchant base "payment/surchargeFee": amount, sale-unit number and id.
    void getSurChargeFee(const P2BSurchargeFields& payment, Completion completionBlock);

    // "payment/getTransactionDetailsV02": the item's transaction id.
    // Nothing in the app calls it.
    void getTransactionDetailP2p(const P2pUserFields& person, Completion completeBlock);
    // The configured reject address: {"tokenID","requestPaymentId"} from the
    // template, with the loader.
    // Nothing in the app calls it.
    void rejectRequestedPaymentForTokenId(const Text& tokenId, const Text& requestId, Completion completionBlock);
    // The configured fee address: {"tokenID","transactionAmount"} from the
    // template.
    // Nothing in the app calls it.
    void GetSurchargeFeeBeforePaymentForTokenId(const Text& tokenId, const Text& transactionAmount,
                                                Completion completionBlock);
    // `url`: the person's surcharge-fee body ("transactionAmount").
    // Nothing in the app calls it.
    void getvalueforSurchargefeebeforePayment(const P2pUserFields& person, const std::string& url,
                                              Completion completionBlock);
    // `url`: the till payment, its amount with two decimals and no grouping.
    // Nothing in the app calls it.
    void processPaymentForBusiness(const P2BPaymentFields& payment, const std::string& url, bool with3dSecureStaus,
                                   Completion completionBlock);
    // "payment/getSurchargeFee": the payment's registration with the amount
    // and card id given.
    // Nothing in the app calls it.
    void getTransactionId(const Text& transactionAmount, const Text& cardID, Completion completionBlock);

    // Merchant base "v1/payment/request/details": the pending payment's detail.
    // Nothing in the app calls it.
    void getDetailOftheTransactionForEcom_P2b(const Text& transactionId, Completion completionBlock);
    // Merchant base "v1/payment/inapp/process": the merchant app's payment,
    // with the 3-D Secure outcome.
    // Nothing in the app calls it.
    void processInappPayment(const Text& transactionId, bool with3dSecureStatus, Completion completionBlock);
    // Merchant base "v2/merchant/transaction/details": a purchase's detail.
    // Nothing in the app calls it.
    void getTransactionDetailPfP2b(const Text& transactionId, Completion completeBlock);
    // Merchant base "v1/bankauthentication/fetchsaleunit": the sale unit of a
    // merchant serial number.
    // Nothing in the app calls it.
    void getMerchantDetailforBankid(const Text& merchantSerialNumber, Completion completeBlock);
    // Merchant base "v1/payment/p2b/checkout".
    // Nothing in the app calls it.
    void getCheckOutdate(const Text& transactionId, const Text& saleUnitID, Completion completeBlock);

    // These do nothing: no request, no answer.
    //
    // Not the call that fetches a pushed request's details: that is
    // P2PPaymentWebService::acceptPushNotification ("chatV01/getUserDetailsV01"),
    // which P2pUser sends. This one, of the same name, is declared and empty;
    // the mark makes any call of it stop the build.
    // Nothing in the app calls them.
    [[deprecated("does nothing and never answers; the live call is P2PPaymentWebService::acceptPushNotification")]]
    void acceptPushNotification(const P2pUserFields& person, Completion completionBlock);
    void makeRejectMonetRequst(const P2pUserFields& person, Completion completionBlock);
    void requestMoneyToNormalUser(const P2pUserFields& person, const std::string& url, Completion completionBlock);
    void requestMoneyForSpiltbill(const P2pUserFields& person, const std::string& url, Completion completionBlock);
    void makePaymentForNormalUser(const P2pUserFields& person, const std::string& url,
                                  bool is3DSecuredAuthenticated, bool isAcceptMoneyRequest,
                                  Completion completionBlock);
    void sendMoneyForSpiltbill(const P2pUserFields& person, const std::string& url, bool is3DSecuredAuthenticated,
                               Completion completionBlock);
    void seachUserDetail(const std::string& url, Completion completionBlock);
    void getPanhashWithBlock(Completion completionBlock);

private:
    // POSTs {tokenID, then the entries of `body`} to `path` on the merchant
    // base, the token in the header too.
    // Nothing in the app calls it.
    void sendMerchantCall(const char* path, const std::optional<platform::Value>& body, Completion completion);
};

}  // namespace kesto
