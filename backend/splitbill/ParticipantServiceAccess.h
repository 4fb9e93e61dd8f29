#pragma once
// The split-bill member calls: a member's expenses (with the loader) and
// marking expenses as settled, for one member or, by the group's
// administrator, for all. Bodies carry the session token and the open
// group's id; a missing one sends nothing and fails locally. The member
// business object builds the full address and reads the answers.
//
// One object per call (std::make_shared); main thread only.
#include "backend/road/EndpointClient.h"
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto {

class ParticipantServiceAccess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // Shows the loader.
    void getAllExpensesByParticipant(const GroupParticipantFields& participant, const std::string& url,
                                     Completion completionBlock);
    // "hasSettled" "True"/"False" from `selected`; "splitBillParticipantId"
    // only when an id is given (the administrator marking another member).
    void markasSettle(bool selected, const Text& participantId, const std::string& url, Completion completionBlock);
    void markasSettleAllForAdmin(const std::string& url, Completion completionBlock);
};

}  // namespace kesto
