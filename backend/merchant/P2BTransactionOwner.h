#pragma once
// What the merchant data handler reads and writes of its owner, the merchant
// payment model of the merchant payments (which implements this beside
// iSerializableProtocol): the merchant's kind, which picks the endpoint of a
// reject, approve or authenticate, and the transaction's removal mark, set
// after an approve, authenticate or archive was answered. An owner that does
// not implement it counts as a merchant of no kind. Main thread only.

namespace kesto {

class P2BTransactionOwner {
public:
    // Merchant kinds the data handler tells apart.
    static constexpr int kMerchantTypeInStore = 1;
    static constexpr int kMerchantTypeInApp = 3;
    static constexpr int kMerchantTypeWebShop = 4;
    static constexpr int kMerchantTypeInvoice = 6;
    static constexpr int kMerchantTypePaymentRequest = 7;

    virtual ~P2BTransactionOwner() = default;
    // `merchant.enumTypeOfMerchant`; 0 when there is no merchant.
    virtual int enumTypeOfMerchant() const = 0;
    // `transaction.isNeedTobeRemoved`; nothing happens when there is no transaction.
    virtual void setTransactionIsNeedTobeRemoved(bool value) = 0;
};

}  // namespace kesto
