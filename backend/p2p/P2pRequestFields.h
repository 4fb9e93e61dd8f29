#pragma once
// What the person-to-person service classes read from the counter-party
// person and its current transaction-history item, which live in a higher
// library: plain records the person fills from its own properties for one
// call (see P2pUser::requestFields), and the merchant payment's three values
// that the merchant surcharge fee sends.
//
// Plain values copied per call; nil stands for a property that is not set.
#include "backend/p2p/P2pPaymentType.h"
#include "foundation/Types.h"

namespace kesto {

// The person's current item, as the payment and message bodies send it.
struct P2pTransactionFields {
    Text strTransactionAmount;
    Text strMessage;
    Text strTransactionId;   // after the registration: the payment provider's id
    Text strRequestId;       // the money request answered, or the settlement id
    Text str3dUrl;           // the 3-D Secure page address from the registration
    Text strTransactionFee;  // the surcharge fee from the registration
};

// The counter-party person, as the person-to-person bodies send it.
struct P2pUserFields {
    Text strMobileNumber;  // plain; enciphered by the service classes
    int paymentType = 0;   // a P2pPaymentType kind
    Text strProfileId;
    P2pTransactionFields transaction;
};

// A merchant payment, as the merchant surcharge-fee body sends it.
struct P2BSurchargeFields {
    Text amount;        // the transaction's amount
    Text serialNumber;  // the merchant's sale-unit number
    Text saleUnitId;
};

// A merchant till payment, as the older road's business payment sends it.
struct P2BPaymentFields {
    Text amount;             // the transaction's amount
    Text netsTransactionId;  // the payment provider's id from the registration
    Text transactionText;
};

}  // namespace kesto
