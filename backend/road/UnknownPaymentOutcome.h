#pragma once
// Whether a payment call's answer leaves its outcome unknown: the request may
// have reached the back end and been carried out, but no readable answer came
// back (it timed out, the server failed, the connection broke after the
// request went out, or the reply could not be read). The customer must then
// not be told to try again, which could pay twice, but to look at her
// payments first. Shared by every payment screen, on either request road:
// both decide by CallOutcome::statusLeavesOutcomeUnknown, and both show the
// one message below. Stateless.
#include <memory>
#include <string>

#include "backend/road/BaseBO.h"
#include "backend/road/ResponseInfo.h"

namespace kesto::UnknownPaymentOutcome {

// The text key of the message the customer gets instead of "try again".
inline constexpr const char* kMessageKey = "PAYMENT_OUTCOME_UNKNOWN";

// The newer road: YES when the call failed without an answer the server gave
// (no response code) and its data handler found the outcome unknown.
bool isUnknown(const std::shared_ptr<ResponseInfo>& info);
// The older road: YES when the failure the business object last reported
// left the outcome unknown.
bool isUnknown(const BaseBO& payment);

// The localised message.
std::string message();

}  // namespace kesto::UnknownPaymentOutcome
