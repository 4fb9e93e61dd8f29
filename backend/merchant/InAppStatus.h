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

// Where on an order's road the bank answered it.
enum class Step {
    validation,       // the merchant's validation
    registration,     // the payment's registration
    merchantDetails,  // the merchant's details read for a registration
    payment,          // her Pay (or the card issuer's report) at the bank
};

namespace detail {
// A limit or the card stopped a registration.
constexpr bool limitOrCardCode(int code) { return (code >= 6001 && code <= 6006) || (code >= 9135 && code <= 9137); }
}  // namespace detail

// The status for the bank's refusal `code` at `step`, the one rule the pay
// screen and the coordinator ask. Before the payment 8107 and 8108 refuse
// the merchant and 7000 and 8105 are a fraud stop; a registration (and the
// merchant's details read for it) stopped by a limit or the card is
// limitOrCard; anything else is another failure. At the payment only 7000 is
// a fraud stop, any other refusal failed, and a payment whose outcome never
// came back (`outcomeUnknown`: it may have gone through) is timeLimit.
constexpr int forRefusal(Step step, int code, bool outcomeUnknown = false) {
    if (step == Step::payment) {
        if (outcomeUnknown) return timeLimit;
        return code == ReplyCode::fraudStop ? fraudStop : failed;
    }
    if (step != Step::validation && detail::limitOrCardCode(code)) return limitOrCard;
    if (code == ReplyCode::merchantRefused || code == ReplyCode::merchantRefusedOther) return merchantRefused;
    if (code == ReplyCode::fraudStop || code == ReplyCode::fraudStopOther) return fraudStop;
    return other;
}

}  // namespace kesto::InAppStatus
