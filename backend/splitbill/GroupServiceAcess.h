#pragma once
// The split-bill group calls: group list, create, edit, delete, members, group
// chat, settlement list and group burden. It only turns the group objects'
// data into dictionary bodies; the group business objects build the full
// address, read the answers with their reply check and own the lists they pass.
//
// Bodies always carry the session token; a required value that is missing
// (no session token, no open group, a member without the id or number the
// body needs, a picture or number that cannot be encoded) sends nothing and
// fails locally. Calls run without the loader and only with the network
// reachable, except the group burden, which shows the loader.
//
// One object per call (std::make_shared); main thread only.
#include <vector>

#include "backend/road/EndpointClient.h"
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto {

class GroupServiceAcess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // startIndex and endIndex are sent as numbers; the refresh time is not sent.
    void getListofGroups(long intStartIndex, long intEndIndex, const Text& lastRefreshTime, const std::string& url,
                         Completion completionBlock);
    void deleteGroup(const Text& groupId, const std::string& url, Completion completionBlock);
    // Members without a profile are sent by their enciphered mobile number,
    // the others by profile id (text). An empty name, a missing picture or an
    // empty member list leaves its key out.
    void createAgroupwithGroupName(const Text& groupName, const std::optional<Bytes>& groupImage,
                                   const std::string& url, const std::vector<GroupParticipantFields>& participants,
                                   Completion completionBlock);
    // Only new members are sent (profile ids as numbers); removed members by
    // participant id (numbers). No picture is sent once the group has an
    // image id; without one the picture is sent, or "" when there is none. The removed list is not changed here: the group object empties
    // its own list when the server has accepted the change.
    void editAgroup(const GroupFields& group, const std::string& url,
                    const std::vector<GroupParticipantFields>& participants,
                    const std::vector<GroupParticipantFields>& removedParticipants, const Text& groupName,
                    Completion completionBlock);
    void fetchAllparticipant(const GroupFields& group, const std::string& url, Completion completionBlock);
    // These two have no request behind them: they send nothing and fail
    // locally, so that a caller waiting on the block is answered.
    // Nothing in the app calls them.
    void addParticipantTogroup(const GroupParticipantFields& participant, const std::string& url,
                               Completion completionBlock);
    void deleteParticipantFromGroup(const GroupParticipantFields& participant, const std::string& url,
                                    Completion completionBlock);
    // The group's chat page (startIndex and endIndex as numbers).
    void getAllGroupmessages(const GroupFields& group, const std::string& url, Completion completionBlock);
    void withGroup(const GroupFields& group, const Text& strMessagedetail, const std::string& url,
                   Completion completionBlock);
    // For the open group.
    void getAllSettlementList(const std::string& url, Completion completionBlock);
    // For the open group; shows the loader.
    void fetchGroupBurden(const std::string& url, Completion completionBlock);
};

}  // namespace kesto
