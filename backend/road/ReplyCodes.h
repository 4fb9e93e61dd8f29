#pragma once
// The result codes a call ends with, one name each, read everywhere: the
// bank's own codes that the app acts on, and the codes the reply check makes
// for what never reached a reply's code (CallOutcome). A code with nothing
// more to it than its message stays a number in the error table
// (ErrorMessages), which maps it to its text.
#include <cstdint>
#include <string_view>

#include "platform/UrlLoading.h"

namespace kesto::ReplyCode {

// ---- the bank's codes
// The call succeeded.
inline constexpr int32_t success = 9000;
// success as a reply's "responseCode" carries it.
inline constexpr std::string_view successText = "9000";
// The session is no longer valid: she is logged out.
inline constexpr int32_t sessionExpired = 1003;
// She logged on on another device: she is logged out and told so.
inline constexpr int32_t loggedOnElsewhere = 1031;
// The service is down: the service-down screen.
inline constexpr int32_t serviceDown = 4060;
// The call needs a BankID authentication first.
inline constexpr int32_t bankIdRequired = 1026;
// The BankID authentication failed.
inline constexpr int32_t bankIdFailed = 1029;
// The PIN she gave is not valid.
inline constexpr int32_t pinNotValid = 4000;
// The name she gave is not valid.
inline constexpr int32_t nameNotValid = 4007;
// The bank refuses the merchant a payment (either code).
inline constexpr int32_t merchantRefused = 8107;
inline constexpr int32_t merchantRefusedOther = 8108;
// A fraud stop (7000 also answers a log-on a merchant app waits on).
inline constexpr int32_t fraudStop = 7000;
inline constexpr int32_t fraudStopOther = 8105;
// Too many wrong PINs: the passcode is locked.
inline constexpr int32_t passcodeLocked = 4042;
// The profile is not active (locked): she must reactivate it.
inline constexpr int32_t profileInactive = 4046;
// The loyalty membership is there already.
inline constexpr int32_t loyaltyAlreadyAdded = 10001;
// The transaction limit is reached: a BankID check lifts it.
inline constexpr int32_t transactionLimitReached = 9136;

// ---- the phone's own codes
// The reply could not be read (or its values could not be used).
inline constexpr int32_t unreadableReply = 8787;
// A reply dictionary that carries no code.
inline constexpr int32_t noCodeInReply = 5000;
// The call failed on its way: an error or a status other than 200.
inline constexpr int32_t transportFailure = 12345678;
// The network could not be reached; the call was not sent.
inline constexpr int32_t noNetwork = 123456789;
// The request ran past its time-out.
inline constexpr int32_t timedOut = platform::UrlErrorCode::timedOut;
// The pin check refused the server's certificate.
inline constexpr int32_t certificateRefused = platform::UrlErrorCode::userCancelledAuthentication;

}  // namespace kesto::ReplyCode
