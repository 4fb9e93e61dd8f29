#pragma once
// The older road's payment calls outside one person's payment: the received
// pending transactions after log-on and the surcharge fee shown before a
// payment (of a person on the person-to-person service, of a merchant payment
// on the merchant service, the token in the body either way). Bodies are sent
// whole or not at all: a missing value sends nothing and completes with the
// local failure on a later turn. Calls run without the loader and only with
// the network reachable.
//
// One object per business object (std::make_shared); main thread only.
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
};

}  // namespace kesto
