#include "backend/p2p/PaymentServiceAccess.h"

#include "backend/p2p/P2pBodies.h"
#include "backend/Utils/ServiceRequest.h"

namespace kesto {

using P2pBodies::p2pURL;

void PaymentServiceAccess::getReceivePendingTransactionWithBlock(Completion completionBlock) {
    sendWithoutLoader(p2pURL("payment/getReceivePendingTransaction"), dictionaryBody({sessionTokenField()}),
                      std::move(completionBlock));
}

void PaymentServiceAccess::getSurChargeFee(const P2pUserFields& person, Completion completionBlock) {
    sendWithoutLoader(p2pURL("payment/getSurchargeFeeBeforePayment"),
                      dictionaryBody({sessionTokenField(),
                                      {"transactionAmount", text(person.transaction.strTransactionAmount)}}),
                      std::move(completionBlock));
}

void PaymentServiceAccess::getSurChargeFee(const P2BSurchargeFields& payment, Completion completionBlock) {
    sendWithoutLoader(Utils::getP2BBaseURL() + "payment/surchargeFee",
                      dictionaryBody({sessionTokenField(),
                                      {"transactionAmount", text(payment.amount)},
                                      {"salesUnitNumber", text(payment.serialNumber)},
                                      {"saleUnitId", text(payment.saleUnitId)}}),
                      std::move(completionBlock));
}

}  // namespace kesto
