/*
 * Builds request body fields, asking the shared group for its id at each call, so a group switched
 * between two calls shows up in the next body.
 */
#include "backend/splitbill/SplitBillBodies.h"

namespace kesto::SplitBillBodies {

EndpointClient::Field currentGroupField() {
    auto group = SplitBillCurrentGroup::shared();
    return {"groupId", EndpointClient::text(group ? group->currentGroupId() : std::nullopt)};
}

std::vector<EndpointClient::Field> participantExpensesFields(const GroupParticipantFields& participant) {
    return {EndpointClient::sessionTokenField(),
            {"splitBillParticipantId", EndpointClient::text(participant.strParticipantId)},
            currentGroupField()};
}

}  // namespace kesto::SplitBillBodies
