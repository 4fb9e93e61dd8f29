#pragma once
// The loyalty and business-search area of the back-end double, on the
// merchant service: the customer's loyalty programmes, enrolling in, changing
// and leaving them, and the search for sale units near a position, answered
// from the world's LoyaltyWorld.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerLoyaltyEndpoints(EndpointTable& table);

}  // namespace kesto::sim
