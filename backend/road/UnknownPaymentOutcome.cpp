#include "backend/road/UnknownPaymentOutcome.h"

#include "platform/Resources.h"

namespace kesto::UnknownPaymentOutcome {

bool isUnknown(const std::shared_ptr<ResponseInfo>& info) {
    return info && !info->responseCode() && info->leavesOutcomeUnknown();
}

bool isUnknown(const BaseBO& payment) { return payment.isLastOutcomeUnknown(); }

std::string message() { return platform::Resources::main().text(kMessageKey); }

}  // namespace kesto::UnknownPaymentOutcome
