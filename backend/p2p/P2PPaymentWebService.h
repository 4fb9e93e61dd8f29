#pragma once
// The older road's person-to-person calls for one counter-party person:
// messages, the user search, money requests, payments and their
// registration. The person makes one object on first use and sends every
// call through it; each call reads the person's values from a P2pUserFields
// record and hands the caller's completion to the runner unchanged.
//
// Bodies always start with the session token; mobile numbers are enciphered
// under the session data key here. They are sent whole or not at all: a
// required value that is missing (token, amount, message, ids, card id, a
// number that cannot be enciphered), or a payment kind the call does not
// serve, sends nothing and completes with the local failure on a later turn.
// Every call runs without the loader and only with the network reachable.
//
// Owned by its person (std::make_shared); main thread only.
#include "backend/p2p/P2pRequestFields.h"
#include "backend/road/EndpointClient.h"

namespace kesto {

class P2PPaymentWebService : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // "chatV01/sendMessageV01": the text and the person's number.
    void sendMessageToUser(const P2pUserFields& person, const Text& text, Completion completionBlock);
    // "profile/searchP2PProfile": a list holding the person's number alone.
    void validateUserInKestoDatabase(const P2pUserFields& person, Completion completionBlock);
    // "payment/rejectRequestPayment": the item's request id.
    void rejectMoneyRequst(const P2pUserFields& person, Completion completionBlock);
    // "payment/getTransactionDetailsV02": the item's transaction id.
    void getTransactionDetail(const P2pUserFields& person, Completion completionBlock);
    // "chatV01/getUserDetailsV01": the item's request id. (The empty call of
    // the same name on PaymentServiceAccess is not this one.)
    void acceptPushNotification(const P2pUserFields& person, Completion completionBlock);
    // Kind 2 "payment/requestPaymentV02" (the person's number), kind 4
    // "splitBillPayment/requestPayment" (the settlement id).
    void requestMoney(const P2pUserFields& person, Completion completionBlock);
    // Kinds 1 and 5 "payment/makePaymentV02" (5 adds the request id), kind 3
    // "splitBillPayment/makePayment" (adds the settlement id). A missing fee is
    // sent as "", a missing 3-D Secure address as "false".
    void processP2pPayment(const P2pUserFields& person, bool autheticationRequired, Completion completionBlock);
    // Reads the payment kind and sends nothing; the block is never called.
    // Nothing in the app calls it.
    void autheticateP2pPayment(const P2pUserFields& person, Completion completionBlock);
    // Kinds 1, 3 and 5: "payment/getSurchargeFee" with the amount (spaces
    // removed) and the session's card id.
    void registerP2pPayment(const P2pUserFields& person, Completion completionBlock);
};

}  // namespace kesto
