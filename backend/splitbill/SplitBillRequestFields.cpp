/*
 * Keeps the shared group in a function-local static, built on first use, so setShared works even
 * while other files' statics are being initialised.
 */
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto {

namespace {

std::shared_ptr<SplitBillCurrentGroup>& currentGroupSlot() {
    static std::shared_ptr<SplitBillCurrentGroup> group;
    return group;
}

}  // namespace

std::shared_ptr<SplitBillCurrentGroup> SplitBillCurrentGroup::shared() { return currentGroupSlot(); }

void SplitBillCurrentGroup::setShared(std::shared_ptr<SplitBillCurrentGroup> group) {
    currentGroupSlot() = std::move(group);
}

}  // namespace kesto
