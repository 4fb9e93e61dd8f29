#pragma once
// The application area of the back-end double: invoice opt-in, Touch ID on
// and off, unread counts and the active info card (see ApplicationEndpoints.cpp).
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerApplicationEndpoints(EndpointTable& table);

}  // namespace kesto::sim
