#include "backend/p2p/PaymentServiceAccess.h"

#include "backend/Utils/ServiceRequest.h"

namespace kesto {

void PaymentServiceAccess::getReceivePendingTransactionWithBlock(Completion completionBlock) {
    sendWithoutLoader(Utils::getP2PBaseURL() + "payment/getReceivePendingTransaction",
                      dictionaryBody({sessionTokenField()}), std::move(completionBlock));
}

}  // namespace kesto
