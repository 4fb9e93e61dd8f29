/*
 * Holds the one installed coordinator in a function-local static, which starts null and hands back
 * whatever setShared last stored.
 */
#include "merchant/inapp/InAppPaymentAnswer.h"

namespace kesto {

namespace {
std::shared_ptr<InAppPaymentAnswer>& installed() {
    static std::shared_ptr<InAppPaymentAnswer> answer;
    return answer;
}
}  // namespace

std::shared_ptr<InAppPaymentAnswer> InAppPaymentAnswer::shared() { return installed(); }
void InAppPaymentAnswer::setShared(std::shared_ptr<InAppPaymentAnswer> answer) { installed() = std::move(answer); }

}  // namespace kesto
