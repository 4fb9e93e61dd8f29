/*
 * Decides whether a failed payment may still have gone through, for both request roads, and
 * supplies the message for that case.
 */
#include "backend/road/UnknownPaymentOutcome.h"

#include "platform/Localized.h"

namespace kesto::UnknownPaymentOutcome {

// Missing info counts as not unknown, and any response code rules it out.
bool isUnknown(const std::shared_ptr<ResponseInfo>& info) {
    return info && !info->responseCode() && info->leavesOutcomeUnknown();
}

bool isUnknown(const BaseBO& payment) { return payment.isLastOutcomeUnknown(); }

std::string message() { return platform::localized(kMessageKey); }

}  // namespace kesto::UnknownPaymentOutcome
