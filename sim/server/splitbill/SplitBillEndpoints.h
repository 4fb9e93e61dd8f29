#pragma once
// The split-bill area of the back-end double: group list, create, edit and
// delete, members, group chat, expenses with their shares and the group
// burden, the members' "done" marks and the settlement lines, answered from
// the world's SplitBillWorld.
#include "sim/server/EndpointTable.h"

namespace kesto::sim {

void registerSplitBillEndpoints(EndpointTable& table);

}  // namespace kesto::sim
