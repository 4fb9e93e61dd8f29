#pragma once
// How the explorer reads the bank's calls that the double recorded: which
// pay or ask for money, what code a reply carries, and what the phone heard
// of what the bank did with a call that pays. Pure functions.
#include <optional>
#include <string>
#include <vector>

#include "sim/explore/History.h"
#include "sim/server/EndpointCall.h"

namespace kesto::sim {

// The bank's calls that pay or ask for money, on every road.
bool paysOrAsks(const std::string& path);

// The double refused a call that moves money (one that pays or asks for it,
// or registers a payment: a merchant app's order, a till's, a person's or a
// settlement's) for what the phone put in it (its problems: the body, an
// amount, an id). Not a refusal the play itself brings about: the session
// behind the token gone (a log-out, the bank ending her session), a request
// or a due payment already answered (its push played again), the card
// issuer's check not passed (her answer on its page).
bool refusedAsSent(const std::string& path, const Reply& reply, const std::vector<std::string>& problems);

// The code a reply of the bank carries ("responseInfo"."responseCode" or
// "errorCode"); "" when it carries none.
std::string replyCode(const Reply& reply);

// The bank said no: a failed HTTP status, or a code other than success.
bool refusedBy(const Reply& reply);

// The phone never heard the reply: the connection ended without it, or it
// came later than the phone waits.
bool answerLost(const Reply& reply);

// How long after the bank received a call the phone hears of it: at once
// when the connection ends without a reply, else after the reply's delay,
// but no later than the phone waits before it gives the call up.
double secondsUntilHeard(const Reply& reply);

// What the phone heard the bank do with a call that pays, on any road (a
// merchant app's order, a till, a merchant's request, a web shop, an
// invoice, a person, a settlement), the report of the card issuer's page
// included (the web shop's, the invoice's and the request's authenticate
// pay then, as the till's process does): lost when it never heard the
// reply or the reply was a failure without a code, refused for a refusal
// it could read. nullopt for a call that asks for money or does not pay, and
// for a reply that succeeded: a payment made is read off the bank's record
// of it, since a call may only start one (an approve that opens the card
// issuer's page pays nothing yet).
std::optional<ExploredBankOutcome::Kind> outcomeHeard(const std::string& path, const Reply& reply);

}  // namespace kesto::sim
