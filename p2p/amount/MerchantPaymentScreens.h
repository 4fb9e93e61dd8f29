#pragma once
// The merchant payment screens the person-to-person screens open (the amount
// screen pushes the confirm-and-pay screen after a till registration). They
// live above this library and adopt these interfaces; the screens are found
// by their storyboard identifiers. Main thread only.
#include <memory>

#include "model/merchant/P2BTransactionBMO.h"

namespace kesto {

inline constexpr const char* kP2bPaymentDetailViewController = "P2bPaymentDetailViewController";
inline constexpr const char* kP2bPurchaseHistoryViewController = "P2bPurchaseHistoryViewController";

// The confirm-and-pay screen (identifier "P2bProcessPaymentViewController").
class MerchantConfirmScreen {
public:
    virtual ~MerchantConfirmScreen() = default;
    virtual void setTransactionInProcess(std::shared_ptr<P2BTransactionBMO> payment) = 0;
    virtual void setIsFromTransactionHistory(bool value) = 0;
    virtual void setIsFromSearchAndPayPopup(bool value) = 0;
};

// The payment detail page (identifier "P2bPaymentDetailViewController").
class MerchantDetailPage {
public:
    virtual ~MerchantDetailPage() = default;
    virtual void setTransactionBMO(std::shared_ptr<P2BTransactionBMO> payment) = 0;
    virtual void setIsFromTransactionHistory(bool value) = 0;
    virtual void setIsFromDuePaymentsTab(bool value) = 0;
    virtual void setIsFromSendPaymentPopOver(bool value) = 0;
};

// The purchase history with one merchant (identifier "P2bPurchaseHistoryViewController").
class MerchantHistoryPage {
public:
    virtual ~MerchantHistoryPage() = default;
    virtual void setObjMerchantTransactionHistory(std::shared_ptr<P2BTransactionBMO> payment) = 0;
};

}  // namespace kesto
