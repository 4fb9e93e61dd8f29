/*
 * Answers each question by asking the held payment afresh, so a change in its state shows at once;
 * the null check comes first, giving nullptr, nullopt or false when nothing waits.
 */
#include "shell/WaitingPayment.h"

namespace kesto {

std::shared_ptr<ExternalMerchantPayment> WaitingPayment::fromMerchantApp() const {
    return payment_ && payment_->enumTypeOfMerchant() == MerchantType::inApp ? payment_ : nullptr;
}

std::optional<MerchantType> WaitingPayment::merchantType() const {
    if (!payment_) return std::nullopt;
    return payment_->enumTypeOfMerchant();
}

bool WaitingPayment::underWay() const {
    return payment_ && (payment_->isPaymentProcess() || payment_->isPaymentProcessStatus());
}

bool WaitingPayment::payScreenUp() const { return payment_ && payment_->isPaymentProcessStatus(); }

}  // namespace kesto
