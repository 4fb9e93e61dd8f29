#pragma once
// Body pieces that several split-bill calls share. Stateless; main thread.
#include <vector>

#include "backend/road/EndpointClient.h"
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto::SplitBillBodies {

// {"groupId": the open group's id}; nil when no group is open.
EndpointClient::Field currentGroupField();
// tokenID, splitBillParticipantId (the member's id), groupId of the open group:
// the body of the member-expense list.
std::vector<EndpointClient::Field> participantExpensesFields(const GroupParticipantFields& participant);

}  // namespace kesto::SplitBillBodies
