#pragma once
// What must always hold, read off an explored history (History.h): each
// merchant order answered at most once, and exactly once once the history is
// settled (unless its app start was ended first); "paid" told only for an
// order the bank paid, for its amount; the bank paid what the confirm screen
// showed and what was asked; a payment whose answer was lost neither drawn
// nor told as paid or failed; nothing of a deleted customer leaves the phone;
// no secret in any output; every store whole at a start. Pure functions.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/explore/History.h"

namespace kesto::sim {

struct Violation {
    std::string invariant;  // a short name: "answered twice", "paid amount", ...
    std::string what;       // what was seen
    int step = 0;
    bool operator==(const Violation&) const = default;
};

// The bank's endpoint of her profile's deletion: its call carries her token.
inline constexpr const char* kDeletionEndpoint = "DELETE_P2P_PROFILE_URL";

// Where each stretch without a profile of hers begins: her first profile's
// deletion, and her new profile's; each at her confirmation of it or at the
// bank's record of it, whichever came first (nullopt: none).
std::pair<std::optional<int>, std::optional<int>> deletionsFrom(const ExploredHistory& history);

// Whether at `step` the phone held no profile of hers: from her confirmation
// of a deletion (or the bank's record of it) until she began registering again.
bool inDeletionWindow(const ExploredHistory& history, int step);

// A deletion she confirmed that the bank has not recorded, and whose alert
// (the bank did not confirm it) she has not yet answered: the app owes her
// that alert at its next start.
bool unconfirmedDeletionUntold(const ExploredHistory& history);

// Every violation the history shows, each told once.
std::vector<Violation> checkInvariants(const ExploredHistory& history);

// The arrival at `index`: the step of the first moment after it that she
// was logged on in front with nothing of hers standing (nullopt: none).
std::optional<int> arrivalJudgedAt(const ExploredHistory& history, std::size_t index);

// The arrival at `index` judged at that moment: whether it was handed on by
// the end; nullopt when it is not judged (it waited for her, or something
// before that moment dropped it for a reason the app gives).
std::optional<bool> arrivalJudged(const ExploredHistory& history, std::size_t index);

// The orders of the current start of the app that no answer has named yet.
std::vector<const ExploredOrder*> unansweredOrders(const ExploredHistory& history);

// The orders (whose amount was a number) whose last opening still waited for
// its answer when its start of the app ended: their apps repeat them.
std::vector<const ExploredOrder*> ordersKeptAtAnEnd(const ExploredHistory& history);

// Whether `line` tells one of the secrets the journeys type (her PIN, a
// wrong one, a new one; the identity, card and account numbers), as a whole
// number.
bool tellsASecret(const std::string& line);

// Whether the message `value` (any nesting) carries `number` or one of
// `tokens` in a text, or a key, token or photo of hers by name.
bool carriesHerData(const platform::Value& value, const std::string& number, const std::vector<std::string>& tokens);

}  // namespace kesto::sim
