#include "backend/p2p/PendingTransactionBL.h"

namespace kesto {

using platform::Value;

namespace {

// Whether one pending element needs BankID: its "isBankIDRequired" read as a
// flag; an element that is no dictionary, or a missing or null value, does not.
bool needsBankId(const Value& element) {
    if (!element.isObject()) return false;
    const Value* required = element.find("isBankIDRequired");
    if (!required || !(required->isFlag() || required->isNumber() || required->isText())) return false;
    return required->boolValue();
}

}  // namespace

void PendingTransactionBL::chekMemoryForWebAcessLayer() {
    if (!objWebAcessPendingTransaction_)
        objWebAcessPendingTransaction_ = std::make_shared<PaymentServiceAccess>();
}

void PendingTransactionBL::cancelPendingTransactionRequest() {
    if (objWebAcessPendingTransaction_) objWebAcessPendingTransaction_->removeConnection();
}

void PendingTransactionBL::callPendingTransactionWithBlock(WebserviceCallback block) {
    chekMemoryForWebAcessLayer();
    setBlockWebserviceCallback(std::move(block));
    std::weak_ptr<BaseBO> weakSelf = weak_from_this();
    objWebAcessPendingTransaction_->getReceivePendingTransactionWithBlock(
        [weakSelf](const CallOutcome& outcome) {
            if (auto self = weakSelf.lock())
                self->checkErrorMessageForWebservice(outcome, ServiceTag::receivePendingTransaction);
        });
}

void PendingTransactionBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag != ServiceTag::receivePendingTransaction) return;
    // The call has finished; this drops what it held.
    cancelPendingTransactionRequest();
    // Any element that needs BankID makes the whole list need it, wherever it
    // stands in the list.
    bool required = false;
    const Value* list = reply ? reply->find("lstTransactionDTO") : nullptr;
    if (list && list->isArray()) {
        for (const Value& element : list->elements()) required = required || needsBankId(element);
    }
    isBankIdRequiredForPeningTransaction_ = required;
    if (auto block = blockWebserviceCallback()) block({}, 0, tag);
}

}  // namespace kesto
