#pragma once
// Whether a payment call's answer leaves its outcome unknown: the request may
// have reached the back end and been carried out, but no readable answer came
// back (it timed out, the server failed, the connection broke after the
// request went out, or the reply could not be read). The customer must then
// not be told to try again, which could pay twice, but to look at her
// purchases first. Shared by every payment screen. Stateless.
#include <memory>
#include <string>

#include "backend/road/ResponseInfo.h"

namespace kesto::UnknownPaymentOutcome {

// The text key of the message the customer gets instead of "try again".
inline constexpr const char* kMessageKey = "PAYMENT_OUTCOME_UNKNOWN_TEXT";

// YES for a client error of a time-out ("CE_1001"), a failed or broken
// exchange ("CE_1000") or an unreadable reply ("CE_999"); NO for an answer
// the server gave (any response code) and for a call that was never sent
// because the network was down ("CE_1234").
bool isUnknown(const std::shared_ptr<ResponseInfo>& info);

// The localised message.
std::string message();

}  // namespace kesto::UnknownPaymentOutcome
