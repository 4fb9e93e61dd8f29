/*
 * Sends a member's expense list request and the two ways of marking debts as settled. The settling
 * calls share the "settleAll" and "hasSettled" keys, whose values are the texts "True" and
 * "False", and both act on the open group.
 */
#include "backend/splitbill/ParticipantServiceAccess.h"

#include "backend/splitbill/SplitBillBodies.h"

namespace kesto {

using platform::Value;
using SplitBillBodies::currentGroupField;

void ParticipantServiceAccess::getAllExpensesByParticipant(const GroupParticipantFields& participant,
                                                           const std::string& url, Completion completionBlock) {
    sendWithLoader(url, dictionaryBody(SplitBillBodies::participantExpensesFields(participant)),
                   std::move(completionBlock));
}

// Unselecting participant "7" sends "settleAll" "False", "hasSettled" "False" and
// "splitBillParticipantId" "7".
void ParticipantServiceAccess::markasSettle(bool selected, const Text& participantId, const std::string& url,
                                            Completion completionBlock) {
    std::vector<Field> fields{sessionTokenField(),
                              currentGroupField(),
                              {"settleAll", Value("False")},
                              {"hasSettled", Value(selected ? "True" : "False")}};
    // The id is optional, so its key is added only when there is one; as a nil field it would stop
    // the request.
    if (participantId && !participantId->empty()) fields.emplace_back("splitBillParticipantId", Value(*participantId));
    sendWithoutLoader(url, dictionaryBody(fields), std::move(completionBlock));
}

// No participant is named, since "settleAll" is "True"; this call can only settle, not undo it.
void ParticipantServiceAccess::markasSettleAllForAdmin(const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      currentGroupField(),
                                      {"settleAll", Value("True")},
                                      {"hasSettled", Value("True")}}),
                      std::move(completionBlock));
}

}  // namespace kesto
