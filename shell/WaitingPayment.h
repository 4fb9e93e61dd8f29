#pragma once
// The merchant payment started from outside the app (a merchant app's order by
// URL, or a web shop's, an invoice's or a payment request's push) that waits to
// be paid or dropped. The shell services hold the one instance; what is
// asked about the waiting payment (is there one, did a merchant app open it, has
// she opened it, is it at the bank) is asked here, so every caller reads it by
// the same rules.
//
// Ownership: made and held by ShellServices; it holds the payment
// strongly until it is replaced or dropped. Main thread only.

#include "shell/MerchantServices.h"

#include <memory>
#include <optional>

namespace kesto {

class WaitingPayment {
public:
    // The waiting payment, or nullptr.
    const std::shared_ptr<ExternalMerchantPayment>& payment() const { return payment_; }
    explicit operator bool() const { return static_cast<bool>(payment_); }
    // Replaces whatever waited (nullptr: nothing waits).
    void hold(std::shared_ptr<ExternalMerchantPayment> payment) { payment_ = std::move(payment); }
    void drop() { payment_.reset(); }

    // The waiting payment when a merchant app opened it (its order is answered
    // to that app), otherwise nullptr.
    std::shared_ptr<ExternalMerchantPayment> fromMerchantApp() const;
    // The merchant kind of the waiting payment; nullopt when none waits.
    std::optional<MerchantType> merchantType() const;
    // She has opened it: its details are fetched, or its pay screen is being
    // prepared or shown.
    bool underWay() const;
    // Its pay screen is being prepared or shown.
    bool payScreenUp() const;

private:
    std::shared_ptr<ExternalMerchantPayment> payment_;
};

}  // namespace kesto
