#pragma once
// The business object of the one call that asks, after log-on, for the
// received person-to-person payments not yet dealt with, to learn whether any
// of them needs a BankID authentication before it can be completed. It keeps
// that one flag.
//
// The tab bar makes one (std::make_shared) and keeps it; each call replaces
// the stored block. The object owns its service object, made on first use and
// then reused; the service's block refers back weakly, so dropping this object
// drops the answer. Main thread only.
#include <memory>

#include "backend/p2p/PaymentServiceAccess.h"
#include "backend/road/BaseBO.h"

namespace kesto {

class PendingTransactionBL : public BaseBO {
public:
    // Makes the service object when there is none.
    void chekMemoryForWebAcessLayer();
    // Cancels the running call; no block is called for it.
    void cancelPendingTransactionRequest();
    // Stores the block and sends the request; the answer goes through the
    // reply check with tag 1558. On success the block gets (nil, 0, 1558);
    // on failure (nil, code, 1558) and the flag keeps its earlier value.
    void callPendingTransactionWithBlock(WebserviceCallback block);

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    // Whether any received pending payment needs BankID; valid after a
    // successful answer until the next answer.
    bool isBankIdRequiredForPeningTransaction() const { return isBankIdRequiredForPeningTransaction_; }
    void setIsBankIdRequiredForPeningTransaction(bool value) {
        isBankIdRequiredForPeningTransaction_ = value;
    }

    const std::shared_ptr<PaymentServiceAccess>& objWebAcessPendingTransaction() const {
        return objWebAcessPendingTransaction_;
    }

private:
    std::shared_ptr<PaymentServiceAccess> objWebAcessPendingTransaction_;
    bool isBankIdRequiredForPeningTransaction_ = false;
};

}  // namespace kesto
