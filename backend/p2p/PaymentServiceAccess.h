#pragma once
// The payment calls of the person-to-person service on the older road. Today
// it sends the list of received payments still waiting to be dealt with; the
// caller hands the outcome to its reply check with the call's service tag.
//
// Bodies carry the session token (none: nothing is sent, the call fails
// locally); calls run without the loader and only with the network reachable.
// Same ownership as ConnectionUtility. Main thread only.
#include "backend/road/EndpointClient.h"

namespace kesto {

class PaymentServiceAccess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // "payment/getReceivePendingTransaction" with {"tokenID": the session token}.
    void getReceivePendingTransactionWithBlock(Completion completionBlock);
};

}  // namespace kesto
