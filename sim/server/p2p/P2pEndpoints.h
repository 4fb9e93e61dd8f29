#pragma once
// The person-to-person area of the back-end double: the user search, the
// People list and the conversation with one person, messages, money requests
// (made, rejected, looked up from a push), payment registration and payment
// (to a person and for a group settlement), the transaction detail, the
// received pending transactions and the surcharge fees. Every handler checks
// the token and the body's keys, deciphers the numbers under the token's data
// key, and answers from and into the world's "p2p" part.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerP2pEndpoints(EndpointTable& table);

}  // namespace kesto::sim
