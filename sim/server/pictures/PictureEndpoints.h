#pragma once
// The picture area of the back-end double: a person's or group's photo on the
// person-to-person service, a sale unit's logo and a loyalty programme's logo
// on the merchant service, each answered from the world's pictures as Base64
// text of the real file.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerPictureEndpoints(EndpointTable& table);

}  // namespace kesto::sim
