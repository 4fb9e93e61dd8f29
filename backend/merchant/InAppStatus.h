#pragma once
// What a merchant app is told of the payment it asked for: the "status" of
// the answer its fallback address carries. The one table of these codes; the
// app names them and never writes their numbers.
#include <string>

#include "backend/road/ReplyCodes.h"

namespace kesto::InAppStatus {

inline constexpr int paid = 100;
inline constexpr int invalid = 201;          // the request's URL did not pass its checks
inline constexpr int cancelled = 202;        // she cancelled on the pay screen
inline constexpr int merchantRefused = 301;  // the back end does not know or accept the merchant
inline constexpr int noProfile = 302;        // no profile on this phone (or it was removed)
inline constexpr int passcodeLocked = 303;
inline constexpr int notASale = 304;         // an action other than "sale" or "reserve"
inline constexpr int timeLimit = 401;        // no outcome within the time limit
inline constexpr int limitOrCard = 402;      // a limit or the card stopped the registration
inline constexpr int failed = 403;           // the bank refused the payment
inline constexpr int fraudStop = 451;        // code 7000 or 8105
inline constexpr int other = 999;

// The status as the answer writes it: its digits ("202").
inline std::string text(int status) { return std::to_string(status); }

// The status for a refusal of the merchant (its validation, or a reply
// read for a merchant app): 8107 and 8108 refuse the merchant, 7000 and
// 8105 are a fraud stop, anything else is another failure.
constexpr int forRefusalCode(int code) {
    if (code == ReplyCode::merchantRefused || code == ReplyCode::merchantRefusedOther) return merchantRefused;
    if (code == ReplyCode::fraudStop || code == ReplyCode::fraudStopOther) return fraudStop;
    return other;
}

}  // namespace kesto::InAppStatus
