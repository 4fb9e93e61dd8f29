#pragma once
// The session area of the back-end double: the key agreement (open and
// finalize a channel), the unauthorised token with its data key, the
// configuration, log-on and logout. Handlers keep their state in the world's
// session part (channels by device, data keys by token) and the customers.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerSessionEndpoints(EndpointTable& table);

// Registered by registerSessionEndpoints, one file each.
void registerKeyAgreementEndpoints(EndpointTable& table);
void registerTokenEndpoints(EndpointTable& table);
void registerLogOnEndpoints(EndpointTable& table);
void registerBankIdEndpoints(EndpointTable& table);

// A new token for the world's session ("T<n>-<random hex>").
std::string newSessionToken(SessionState& session);

}  // namespace kesto::sim
