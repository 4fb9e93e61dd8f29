#pragma once
// The registration handlers: the identity check that opens a half-made profile
// and sends the first SMS code, a new code, the code check with its limit, the
// first passcode, the activation that makes the customer, and the deletion of a
// half-made profile when the set-up is abandoned.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerRegistrationEndpoints(EndpointTable& table);

}  // namespace kesto::sim
