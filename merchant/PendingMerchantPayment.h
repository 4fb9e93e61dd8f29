#pragma once
// A merchant payment started from outside the app (another app's URL, a
// push), as the shell holds it until it is paid, cancelled or times out: the
// shell sees it through ExternalMerchantPayment, the merchant screens reach
// the payment itself. Owned by the application delegate. Main thread only.
#include <memory>
#include <string>

#include "model/merchant/P2BTransactionBMO.h"
#include "shell/MerchantServices.h"

namespace kesto {

class PendingMerchantPayment : public ExternalMerchantPayment {
public:
    explicit PendingMerchantPayment(std::shared_ptr<P2BTransactionBMO> payment) : payment_(std::move(payment)) {}

    const std::shared_ptr<P2BTransactionBMO>& payment() const { return payment_; }

    MerchantType enumTypeOfMerchant() const override { return payment_->enumTypeOfMerchant(); }
    bool isPaymentProcess() const override { return payment_->isPaymentProcess; }
    bool isPaymentProcessStatus() const override { return payment_->isPaymentProcessStatus; }
    bool isValidateMerchant() const override { return payment_->isValidateMerchant; }
    int enumAplicationNavigation() const override { return payment_->enumAplicationNavigation; }
    void setEnumAplicationNavigation(int value) override { payment_->enumAplicationNavigation = value; }
    std::string transactionId() const override { return payment_->transaction->kestoTransactionId; }
    bool setAside() override {
        if (payment_->bankStage != P2BTransactionBMO::BankStage::notSent) return false;
        payment_->isPaymentProcess = payment_->isPaymentProcessStatus = false;
        return true;
    }

    // The payment behind the shell's pending payment; none when there is none
    // or it is not a merchant payment.
    static std::shared_ptr<P2BTransactionBMO> of(const std::shared_ptr<ExternalMerchantPayment>& pending) {
        auto merchant = std::dynamic_pointer_cast<PendingMerchantPayment>(pending);
        return merchant ? merchant->payment_ : nullptr;
    }

private:
    std::shared_ptr<P2BTransactionBMO> payment_;
};

}  // namespace kesto
