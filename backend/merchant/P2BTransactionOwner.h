#pragma once
// What the merchant data handler reads and writes of its owner, the merchant
// payment model of the merchant payments (which implements this beside
// iSerializableProtocol): the merchant's kind, which picks the endpoint of a
// reject, approve or authenticate, and the transaction's removal mark, set
// after an approve, authenticate or archive was answered. An owner that does
// not implement it counts as a merchant of no kind. Main thread only.

#include "backend/merchant/MerchantType.h"

namespace kesto {

class P2BTransactionOwner {
public:
    virtual ~P2BTransactionOwner() = default;
    // `merchant.enumTypeOfMerchant`; unknown when there is no merchant.
    virtual MerchantType enumTypeOfMerchant() const = 0;
    // `transaction.isNeedTobeRemoved`; nothing happens when there is no transaction.
    virtual void setTransactionIsNeedTobeRemoved(bool value) = 0;
};

}  // namespace kesto
