/*
 * Builds the split-bill group requests, from the group list and chat to settlements and burden.
 * The simple calls put their fields straight into dictionaryBody and let a nil field stop the
 * request. Create and edit also leave out empty values, so they first sort the members with
 * memberLists, refuse by hand when something required is missing, and then assemble the fields
 * step by step. An accepted call ends in one send; a refused one hands its completion to refuse
 * and returns.
 */
#include "backend/splitbill/GroupServiceAcess.h"

#include "backend/splitbill/SplitBillBodies.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"

namespace kesto {

using platform::Value;
using SplitBillBodies::currentGroupField;

namespace {

// The group bodies leave out texts and lists that are empty.
void addIfNotEmpty(std::vector<EndpointClient::Field>& fields, const char* key, Value value) {
    // A text is empty by its length, any other value by its number of elements, so this suits
    // texts and lists but is not meant for plain numbers.
    const bool empty = value.isText() ? value.asText()->empty() : value.count() == 0;
    if (!empty) fields.emplace_back(key, std::move(value));
}

// The enciphered mobile numbers of the members without a profile and the ids
// of the others; nil when one of them lacks what it must be sent by.
struct MemberLists {
    Value registered = Value::array();
    Value unregistered = Value::array();
};

// Creating takes every member and sends profile ids as text; editing passes true for both flags,
// taking only the new members and sending the ids as numbers. One unusable member makes the whole
// result nil, so no group is sent with somebody silently left out.
std::optional<MemberLists> memberLists(const std::vector<GroupParticipantFields>& participants, bool onlyNew,
                                       bool profileIdsAsNumbers) {
    MemberLists lists;
    for (const auto& member : participants) {
        // Skipping comes before the checks, so a member already in the group cannot block an edit
        // by lacking an id or a number.
        if (onlyNew && !member.isNewlyparticipant) continue;
        if (member.isUnregisterUser) {
            // A missing number and a failed encipherment both give nil here and are refused
            // together.
            const Text cipher = member.strMobileNumber ? Utils::encryptData(member.strMobileNumber) : std::nullopt;
            if (!cipher) return std::nullopt;
            lists.unregistered.push(*cipher);
        } else {
            if (!member.strProfileId) return std::nullopt;
            // Profile id "17" goes out as the number 17 when editing and as the text "17" when
            // creating.
            lists.registered.push(profileIdsAsNumbers ? Value(Value::integerValueOfText(*member.strProfileId))
                                                      : Value(*member.strProfileId));
        }
    }
    return lists;
}

// A missing picture becomes the empty text. Creating then drops the key through addIfNotEmpty,
// while editing sends the empty text on purpose.
std::string base64OrEmpty(const std::optional<Bytes>& image) {
    return image ? TFLEncodeDecode::encodeByBase64(*image) : std::string();
}

}  // namespace

// Both indexes are passed on as given, with no check of their range or order here.
void GroupServiceAcess::getListofGroups(long intStartIndex, long intEndIndex, const Text& /*lastRefreshTime*/,
                                        const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      {"startIndex", Value(intStartIndex)},
                                      {"endIndex", Value(intEndIndex)}}),
                      std::move(completionBlock));
}

void GroupServiceAcess::deleteGroup(const Text& groupId, const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody({sessionTokenField(), {"groupId", text(groupId)}}),
                      std::move(completionBlock));
}

// Only the token and the members can refuse a new group at this point; name, picture and both
// member lists are optional.
void GroupServiceAcess::createAgroupwithGroupName(const Text& groupName, const std::optional<Bytes>& groupImage,
                                                  const std::string& url,
                                                  const std::vector<GroupParticipantFields>& participants,
                                                  Completion completionBlock) {
    const Field token = sessionTokenField();
    const auto members = memberLists(participants, false, false);
    // This must stand before the fields are built, because members is dereferenced below without
    // another check.
    if (!token.second || !members) {
        refuse(std::move(completionBlock));
        return;
    }
    std::vector<Field> fields{token};
    // A nil name is treated like an empty one: the key is left out and the group is still sent.
    addIfNotEmpty(fields, "groupName", Value(groupName.value_or("")));
    addIfNotEmpty(fields, "groupImg", Value(base64OrEmpty(groupImage)));
    addIfNotEmpty(fields, "registeredUsersList", members->registered);
    addIfNotEmpty(fields, "unregisteredUsersList", members->unregistered);
    fields.emplace_back("isDetailsRequired", Value("true"));
    sendWithoutLoader(url, dictionaryBody(fields), std::move(completionBlock));
}

// Works out the new members and the removed ones separately, then sends both in one body. With new
// profile "17" and removed participant "5", "registeredUsersList" is [17], "deleteParticipantList"
// is [5] and "unregisteredUsersList" is absent.
void GroupServiceAcess::editAgroup(const GroupFields& group, const std::string& url,
                                   const std::vector<GroupParticipantFields>& participants,
                                   const std::vector<GroupParticipantFields>& removedParticipants,
                                   const Text& groupName, Completion completionBlock) {
    const Field token = sessionTokenField();
    const auto members = memberLists(participants, true, true);
    Value removed = Value::array();
    // Removed members are named by their participant id, not by the profile id used for new ones.
    // A single missing id refuses the whole edit, so no partial removal is sent.
    for (const auto& member : removedParticipants) {
        if (!member.strParticipantId) {
            refuse(std::move(completionBlock));
            return;
        }
        removed.push(Value::integerValueOfText(*member.strParticipantId));
    }
    // The group id and the members are dereferenced below, so both must be known to exist by now.
    if (!token.second || !members || !group.strGroupId) {
        refuse(std::move(completionBlock));
        return;
    }
    std::vector<Field> fields{token};
    addIfNotEmpty(fields, "groupId", Value(*group.strGroupId));
    addIfNotEmpty(fields, "groupName", Value(groupName.value_or("")));
    // The server keeps a picture it already has. A group without a picture
    // key sends its new picture, or the empty text, which removes the one the
    // server holds (the edit screen clears the key when the picture is removed).
    if (group.strGroupImageId.value_or("").empty())
        fields.emplace_back("groupImg", Value(base64OrEmpty(group.imgUploadImage)));
    addIfNotEmpty(fields, "registeredUsersList", members->registered);
    addIfNotEmpty(fields, "unregisteredUsersList", members->unregistered);
    // With nobody removed the key is absent, not an empty list.
    addIfNotEmpty(fields, "deleteParticipantList", removed);
    fields.emplace_back("isDetailsRequired", Value("True"));
    sendWithoutLoader(url, dictionaryBody(fields), std::move(completionBlock));
}

void GroupServiceAcess::fetchAllparticipant(const GroupFields& group, const std::string& url,
                                            Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody({sessionTokenField(), {"groupId", text(group.strGroupId)}}),
                      std::move(completionBlock));
}

// Only the completion is used; refusing keeps a waiting caller from hanging.
void GroupServiceAcess::addParticipantTogroup(const GroupParticipantFields& /*participant*/,
                                              const std::string& /*url*/, Completion completionBlock) {
    refuse(std::move(completionBlock));
}

void GroupServiceAcess::deleteParticipantFromGroup(const GroupParticipantFields& /*participant*/,
                                                   const std::string& /*url*/, Completion completionBlock) {
    refuse(std::move(completionBlock));
}

// The page bounds are read from the group object, so the caller sets them there before asking for
// a page.
void GroupServiceAcess::getAllGroupmessages(const GroupFields& group, const std::string& url,
                                            Completion completionBlock) {
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      {"groupId", text(group.strGroupId)},
                                      {"startIndex", Value(group.intStartIndex)},
                                      {"endIndex", Value(group.intEndIndex)}}),
                      std::move(completionBlock));
}

// Posts one chat message to the group. A nil message or group id gives a nil field, and nothing is
// sent.
void GroupServiceAcess::withGroup(const GroupFields& group, const Text& strMessagedetail, const std::string& url,
                                  Completion completionBlock) {
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      {"groupId", text(group.strGroupId)},
                                      {"message", text(strMessagedetail)}}),
                      std::move(completionBlock));
}

// The group is not an argument: currentGroupField supplies the open one, and with none open the
// call fails locally.
void GroupServiceAcess::getAllSettlementList(const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody({sessionTokenField(), currentGroupField()}), std::move(completionBlock));
}

// The body is the same as for the settlement list; the address and the loader make the difference.
void GroupServiceAcess::fetchGroupBurden(const std::string& url, Completion completionBlock) {
    sendWithLoader(url, dictionaryBody({sessionTokenField(), currentGroupField()}), std::move(completionBlock));
}

}  // namespace kesto
