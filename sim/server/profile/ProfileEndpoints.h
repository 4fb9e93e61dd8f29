#pragma once
// The profile, account and card area of the back-end double: registration
// identity check and activation, PIN, payout account, payment cards and the
// card registration with the payment service provider, e-mail, photo,
// profile details and limits, profile deletion. Handlers answer from the
// world's ProfileWorld and the customers (whose PINs they check and change).
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerProfileEndpoints(EndpointTable& table);

}  // namespace kesto::sim
