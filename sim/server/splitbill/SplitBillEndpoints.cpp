// The split-bill handlers: groups, members, chat, expenses with their shares
// and the group burden, the members' "done" marks and the settlement lines.
// Every call takes a logged-on customer's token; a call about a group takes
// only a member of it (8008 otherwise: the customer is no longer in the group).
#include "sim/server/splitbill/SplitBillEndpoints.h"

#include <algorithm>
#include <map>
#include <set>

#include "sim/server/FieldCipher.h"

namespace kesto::sim {

using platform::Decimal;
using platform::Value;

namespace {

// Serves the split-bill calls on the groups held in the world's split-bill part. Handlers check
// the body's keys, then pass through caller or inGroup, which resolve the token, the group and the
// membership and fill in the reply on a refusal. Edits of a group and changes to its expenses are
// made on a copy that replaces the stored group once the checks have passed. An expense carries a
// burden token that hands out hundredths, and the group's burden totals have to move in step with
// the tokens added and dropped. Expenses are closed to changes once the settlement has started.
const std::string kBase = "/p2pMobileWebService/";

// Amounts leave as text with two decimals, so 12.5 goes out as "12.50".
std::string money(const Decimal& amount) { return amount.toFixedString(2); }

// A number or its text ("12" or 12); nullopt for anything else.
std::optional<int64_t> idOf(const Value* value) {
    // Accepting null lets callers hand over the result of find directly, also for a key the body
    // lacks.
    if (!value) return std::nullopt;
    if (value->isInteger()) return *value->asInteger();
    // Empty text is excluded separately because all_of is true for an empty range. A sign, a space
    // or a point fails the digit test, so "-1" and "1.0" are no ids.
    if (value->isText() && !value->asText()->empty() &&
        std::all_of(value->asText()->begin(), value->asText()->end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Value::integerValueOfText(*value->asText());
    return std::nullopt;
}

// An amount sent as text ("1250.00") or as a number (0.01).
std::optional<Decimal> amountOf(const Value* value) {
    if (!value) return std::nullopt;
    Decimal amount;
    if (value->isText()) amount = Decimal::fromString(*value->asText());
    else if (value->isInteger() || value->isDecimal()) amount = value->decimalValue();
    // A JSON number with a fraction (the burden changes' 0.01) is read as a
    // binary double; its shortest decimal form is the number that was written.
    else if (value->isDouble()) amount = Decimal::fromDouble(*value->asDouble());
    else return std::nullopt;
    // A NaN from whichever branch ends here as nullopt, so callers can add and compare the amount
    // without testing for it again.
    if (amount.isNaN()) return std::nullopt;
    return amount;
}

// The customer behind the token. person is null when the split-bill world has nobody with that
// number, which is no refusal, so test it before reading it, as createGroup does. The pointer is
// not owned.
struct Caller {
    CallerSession session;
    const SplitBillPerson* person = nullptr;
};

// On nullopt the reply already holds the refusal and the handler returns it unchanged; on success
// the reply is left alone. inGroup keeps to the same contract, so its refusals pass through in one
// step.
std::optional<Caller> caller(EndpointCall& call, Value& reply) {
    auto session = call.caller(TokenPlace::body);
    if (!session) {
        reply = unknownToken(call);
        return std::nullopt;
    }
    return Caller{*session, call.world.splitBill.personWithNumber(session->mobileNumber)};
}

// What a handler about one group works with. Both pointers refer to the stored group, not to a
// copy, so writes through them take effect at once. Storing a changed copy over the group replaces
// its member list, and me must not be used after that.
struct InGroup {
    Caller who;
    SplitBillGroup* group = nullptr;
    GroupMember* me = nullptr;
};

// The group named by "groupId" and the caller's membership of it.
std::optional<InGroup> inGroup(EndpointCall& call, Value& reply) {
    auto who = caller(call, reply);
    if (!who) return std::nullopt;
    // The id may come as a number or as digits. A missing or malformed id leads to the same
    // refusal as an id that no group has.
    const auto groupId = idOf(call.body().find("groupId"));
    SplitBillGroup* group = groupId ? call.world.splitBill.group(*groupId) : nullptr;
    if (!group) {
        reply = badBody(call, "no such group");
        return std::nullopt;
    }
    // Membership is looked up by the number belonging to the token, not by anything in the body,
    // so the body cannot choose which member the caller acts as.
    GroupMember* me = group->memberWithNumber(who->session.mobileNumber);
    if (!me) {
        reply = call.fail("8008", "the customer is not in the group");
        return std::nullopt;
    }
    return InGroup{*who, group, me};
}

// Counts the expenses the member paid for, not those in which the member merely has a share;
// takesPart covers both.
size_t expensesPaidBy(const SplitBillGroup& group, int64_t participantId) {
    return std::count_if(group.expenses.begin(), group.expenses.end(),
                         [&](const GroupExpense& e) { return e.payerParticipantId == participantId; });
}

// True for a payer without a share and also for a share of zero, since it is the presence of the
// id that counts. editGroup relies on this to keep members whom an expense still refers to.
bool takesPart(const SplitBillGroup& group, int64_t participantId) {
    return std::any_of(group.expenses.begin(), group.expenses.end(), [&](const GroupExpense& e) {
        return e.payerParticipantId == participantId ||
               std::any_of(e.shares.begin(), e.shares.end(),
                           [&](const ExpenseShare& s) { return s.participantId == participantId; });
    });
}

// The picture time stamp sent beside a picture id.
const char* kPictureStamp = "2017-05-02 08:30:00.000";

// The summary of a group as the list, the creation and the edit send it. Ids and counts go out as
// text. The set makes participantAddedExpenseCount a number of different payers: two expenses paid
// by member 5 and one paid by member 7 give "2", not "3".
Value groupObject(const SplitBillGroup& group) {
    std::set<int64_t> payers;
    for (const auto& expense : group.expenses) payers.insert(expense.payerParticipantId);
    Value object = Value::object({{"groupName", group.name},
                                  {"groupImg", ""},
                                  {"groupId", std::to_string(group.groupId)},
                                  {"photoId", group.photoId}});
    // The photo id "0" stands for no picture, so the time stamp is left out with it.
    if (group.photoId != "0") object.set("imageRefreshTimeStamp", kPictureStamp);
    object.set("unreadMessagesCountInGroup", "0");
    object.set("participantCount", std::to_string(group.members.size()));
    object.set("participantAddedExpenseCount", std::to_string(payers.size()));
    object.set("responseCreationDate", group.createdDate);
    object.set("lastRefreshTimeStamp", group.lastRefreshDate);
    object.set("hasSettlementStarted", flagText(group.settlementStarted()));
    return object;
}

// Describes one member as seen by the caller. The number is enciphered under dataKey, which has to
// be the key of the calling token for the app to read it, and isLoggedInUser depends on
// callerNumber, so the same member gives different records to different callers.
Value memberRecord(const SplitBillWorld& world, const SplitBillGroup& group, const GroupMember& member,
                   const std::string& callerNumber, const std::vector<uint8_t>& dataKey) {
    // Decides which of the two number fields is filled: mobileNumber for a person found,
    // unregisteredMobileNumber otherwise, with the other left empty. A profile id that the world
    // does not know counts as unregistered too.
    const SplitBillPerson* person = member.profileId.empty() ? nullptr : world.personWithProfileId(member.profileId);
    const std::string number = FieldCipher::encipherText(dataKey, member.mobileNumber);
    return Value::object({
        {"mobileNumber", person ? number : ""},
        {"userFirstNaam", person ? person->firstName : ""},
        {"userLastNaam", person ? person->lastName : ""},
        {"unregisteredMobileNumber", person ? "" : number},
        {"isAdmin", flagText(member.isAdmin)},
        {"hasParicipatedInExpense", flagText(takesPart(group, member.participantId))},
        {"isLoggedInUser", flagText(member.mobileNumber == callerNumber)},
        {"hasSettled", flagText(member.hasSettled)},
        {"totalExpenseCount", std::to_string(expensesPaidBy(group, member.participantId))},
        {"prflPhotoId", person ? person->photoId : "0"},
        {"splitBillParticipantId", std::to_string(member.participantId)},
        {"groupId", std::to_string(group.groupId)},
    });
}

Value memberList(const SplitBillWorld& world, const SplitBillGroup& group, const std::string& callerNumber,
                 const std::vector<uint8_t>& dataKey) {
    Value list = Value::array();
    for (const auto& member : group.members) list.push(memberRecord(world, group, member, callerNumber, dataKey));
    return list;
}

// Gives a row for each present member, with a zero amount when the burden map has no entry. An
// entry whose id belongs to no present member is not sent.
Value burdenList(const SplitBillGroup& group) {
    Value list = Value::array();
    for (const auto& member : group.members) {
        auto found = group.burden.find(member.participantId);
        list.push(Value::object({{"participantID", std::to_string(member.participantId)},
                                 {"groupID", std::to_string(group.groupId)},
                                 {"amount", money(found == group.burden.end() ? Decimal() : found->second)}}));
    }
    return list;
}

// ---- members of a new or edited group

// Adds the people named by profile id and the numbers without a profile;
// false (with a problem) for one that cannot be added.
bool addMembers(EndpointCall& call, SplitBillWorld& world, SplitBillGroup& group, const Value* registered,
                const Value* unregistered, const std::vector<uint8_t>& dataKey) {
    // Both lists go through this one test, so a person named once by profile id and once by number
    // is caught as a duplicate, as is somebody already in the group.
    auto add = [&](const std::string& number, const std::string& profileId) {
        if (group.memberWithNumber(number)) {
            call.record.problems.push_back("a member is added twice");
            return false;
        }
        // The participant id is drawn from the world's counter at once, even if the group is
        // refused later. Refusals therefore leave gaps in the ids, but an id is not handed out a
        // second time.
        group.members.push_back({world.nextParticipantId++, number, profileId, false, false});
        return true;
    };
    // A missing list adds nobody, while one of another type is refused. A failure part of the way
    // leaves the members added so far in place, so pass a group that can be thrown away.
    if (registered) {
        if (!registered->isArray()) return false;
        for (const auto& id : registered->elements()) {
            // Profile ids go as texts at creation and as numbers on an edit.
            const std::string profileId = id.isText() ? *id.asText() : id.isInteger() ? id.describe() : "";
            const SplitBillPerson* person = world.personWithProfileId(profileId);
            if (!person) {
                call.record.problems.push_back("no person with profile id " + profileId);
                return false;
            }
            if (!add(person->mobileNumber, person->profileId)) return false;
        }
    }
    if (unregistered) {
        if (!unregistered->isArray()) return false;
        for (size_t i = 0; i < unregistered->count(); ++i) {
            // The numbers arrive enciphered under the caller's data key. The label carries the
            // position, "unregisteredUsersList.0" for the first entry, so that entries can be told
            // apart.
            const auto number = call.deciphered(dataKey, *unregistered->elementAt(i),
                                               "unregisteredUsersList." + std::to_string(i));
            if (!number) return false;
            // A number sent as unregistered may still belong to a person with a profile. The
            // profile id is then stored with the member, and memberRecord shows that member as
            // registered.
            const SplitBillPerson* person = world.personWithNumber(*number);
            if (!add(*number, person ? person->profileId : "")) return false;
        }
    }
    return true;
}

// Keeps the picture the app sent, served from then on under the group's
// photo id; the empty text removes the group's picture; false when it is not
// Base64.
bool takePicture(World& everything, SplitBillGroup& group, const Value* picture) {
    // A missing key keeps the present picture, unlike the empty text handled next, which removes
    // it.
    if (!picture) return true;
    if (picture->isText() && picture->asText()->empty()) {
        group.photoBase64.clear();
        group.photoId = "0";
        return true;
    }
    // A value that is not text takes the same way out as text that does not decode. Nothing has
    // been changed at that point.
    const auto bytes = picture->isText() ? FieldCipher::unbase64(*picture->asText()) : std::nullopt;
    if (!bytes) return false;
    group.photoBase64 = *picture->asText();
    // The id is 8000 plus the world's clock: with the clock at 12 the picture is filed as "8012".
    group.photoId = std::to_string(8000 + everything.splitBill.clock);
    // This writes to the shared pictures right away, even when the group is only a copy. Both
    // callers therefore take the picture after their other checks; a refusal placed after it would
    // leave a picture behind that no group uses.
    everything.pictures.photos[group.photoId] = Picture{{}, *bytes};
    return true;
}

// ---- groups

Value fetchAllGroups(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "startIndex", "endIndex"})) return badBody(call, "incomplete body");
    auto who = caller(call, reply);
    if (!who) return reply;
    const Value* start = call.body().find("startIndex");
    const Value* end = call.body().find("endIndex");
    // bodyHasKeys has already asked for both keys, so the pointers can be read here; only the type
    // is still open.
    if (!start->isInteger() || !end->isInteger()) return badBody(call, "page indexes are not numbers");
    // Pointers into the stored groups avoid copying each group with its chat and expenses. They
    // hold because nothing in this call adds or removes a group.
    std::vector<const SplitBillGroup*> mine;
    for (auto& group : call.world.splitBill.groups)
        if (group.memberWithNumber(who->session.mobileNumber)) mine.push_back(&group);
    // Most recently changed first.
    std::stable_sort(mine.begin(), mine.end(), [](const SplitBillGroup* a, const SplitBillGroup* b) {
        // The stamps are compared as text, which gives the order in time only while they share one
        // fixed-width layout with the year first. Groups with equal stamps keep their stored
        // order.
        return a->lastRefreshDate > b->lastRefreshDate;
    });
    Value list = Value::array();
    // The end index is exclusive and both ends are clamped to the list. With 3 groups, start 1 and
    // end 10 give positions 1 and 2; a start of 3 or more gives an empty page, not an error.
    for (int64_t i = std::max<int64_t>(0, *start->asInteger());
         i < std::min<int64_t>(static_cast<int64_t>(mine.size()), *end->asInteger()); ++i)
        list.push(groupObject(*mine[i]));
    return EndpointCall::success({{"totalUnreadCount", "0"}, {"groupList", list}});
}

Value createGroup(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "isDetailsRequired"},
                     {"groupName", "groupImg", "registeredUsersList", "unregisteredUsersList"}))
        return badBody(call, "incomplete body");
    if (call.text("isDetailsRequired") != std::optional<std::string>("true"))
        return badBody(call, "isDetailsRequired is not \"true\"");
    auto who = caller(call, reply);
    if (!who) return reply;
    SplitBillWorld& world = call.world.splitBill;
    SplitBillGroup group;
    // The id is only read here and the counter moves on just before the group is stored, so a
    // refused creation uses up no group id.
    group.groupId = world.nextGroupId;
    group.name = call.text("groupName").value_or("");
    group.createdDate = world.nextTimeStamp();
    group.lastRefreshDate = group.createdDate;
    // The customer who creates the group is its administrator.
    group.members.push_back({world.nextParticipantId++, who->session.mobileNumber,
                             who->person ? who->person->profileId : "", true, false});
    // The creator is already a member at this point, so a list that names the creator again is
    // refused as a duplicate.
    if (!addMembers(call, world, group, call.body().find("registeredUsersList"),
                    call.body().find("unregisteredUsersList"), who->session.dataKey))
        return badBody(call, "a member cannot be added");
    // The creator counts as one, so the two lists together have to bring at least one more person.
    if (group.members.size() < 2) return badBody(call, "a group needs another member");
    if (!takePicture(call.world, group, call.body().find("groupImg"))) return badBody(call, "picture is not Base64");
    ++world.nextGroupId;
    world.groups.push_back(std::move(group));
    // The local group was moved from and must not be read any more; the reply is built from the
    // stored one.
    const SplitBillGroup& made = world.groups.back();
    Value dto = groupObject(made);
    dto.set("splitBillGroupParticipantViewDTOLst", memberList(world, made, who->session.mobileNumber, who->session.dataKey));
    return EndpointCall::success({{"splitBillGroupViewDTO", dto}});
}

Value editGroup(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId", "isDetailsRequired"},
                     {"groupName", "groupImg", "registeredUsersList", "unregisteredUsersList", "deleteParticipantList"}))
        return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    SplitBillWorld& world = call.world.splitBill;
    // Work on a copy so a refused edit changes nothing.
    SplitBillGroup group = *at->group;
    // Keys that are absent leave their part of the group as it was, so an edit can carry the new
    // name alone.
    if (auto name = call.text("groupName")) group.name = *name;
    // Removals come before additions, so a person can be removed and added again in one edit and
    // then gets a new participant id. Only this list asks for the administrator; other members may
    // rename the group, change its picture or add people.
    if (const Value* removed = call.body().find("deleteParticipantList")) {
        if (!at->me->isAdmin) return badBody(call, "only the administrator removes members");
        if (!removed->isArray()) return badBody(call, "deleteParticipantList is not a list");
        for (const auto& id : removed->elements()) {
            // Ids must be JSON integers here; digits sent as text, which idOf would take, are
            // refused.
            const auto participantId = id.isInteger() ? id.asInteger() : std::nullopt;
            if (!participantId || !group.member(*participantId)) return badBody(call, "no such member to remove");
            // Expenses refer to their payer and sharers by participant id, and removing such a
            // member would leave those ids pointing at nobody.
            if (takesPart(group, *participantId)) return badBody(call, "a member with expenses cannot be removed");
            if (*participantId == at->me->participantId) return badBody(call, "the administrator cannot be removed");
            // Erasing from the copy leaves at->me valid, since it points into the stored group. An
            // id listed twice is refused the second time, because the copy no longer has that
            // member.
            std::erase_if(group.members, [&](const GroupMember& m) { return m.participantId == *participantId; });
        }
    }
    if (!addMembers(call, world, group, call.body().find("registeredUsersList"),
                    call.body().find("unregisteredUsersList"), at->who.session.dataKey))
        return badBody(call, "a member cannot be added");
    if (!takePicture(call.world, group, call.body().find("groupImg"))) return badBody(call, "picture is not Base64");
    // The stamp is drawn after the last check that can refuse, so a refused edit does not move the
    // group up in the list.
    group.lastRefreshDate = world.nextTimeStamp();
    *at->group = std::move(group);
    return EndpointCall::success({{"splitBillGroupViewDTO", groupObject(*at->group)}});
}

Value deleteGroup(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    if (!at->me->isAdmin) return badBody(call, "only the administrator deletes the group");
    // The id is copied out first because erase_if moves the remaining groups about while it runs,
    // so reading it through at->group inside the test could yield another group's id.
    const int64_t groupId = at->group->groupId;
    std::erase_if(call.world.splitBill.groups, [&](const SplitBillGroup& g) { return g.groupId == groupId; });
    return EndpointCall::success();
}

// A deleted group answers an empty member list, and a member who has been
// removed gets the list without himself: that is how the group screen learns
// that the group is gone or that the customer is no longer in it.
Value fetchAllParticipants(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId"})) return badBody(call, "incomplete body");
    // Goes through caller instead of inGroup, since a customer outside the group must get the list
    // here and not the 8008 refusal.
    auto who = caller(call, reply);
    if (!who) return reply;
    const auto groupId = idOf(call.body().find("groupId"));
    SplitBillGroup* group = groupId ? call.world.splitBill.group(*groupId) : nullptr;
    if (!group) return EndpointCall::success({{"participantList", Value::array()}});
    return EndpointCall::success({{"participantList", memberList(call.world.splitBill, *group,
                                                                 who->session.mobileNumber, who->session.dataKey)}});
}

// ---- chat

Value fetchGroupChat(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId", "startIndex", "endIndex"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    const Value* start = call.body().find("startIndex");
    const Value* end = call.body().find("endIndex");
    if (!start->isInteger() || !end->isInteger()) return badBody(call, "page indexes are not numbers");
    // The window counts back from the newest message.
    const auto& chat = at->group->chat;
    // Signed, so that it can be compared with the page indexes, which may be negative, without a
    // conversion to unsigned.
    const int64_t count = static_cast<int64_t>(chat.size());
    Value page = Value::array();
    for (int64_t i = std::max<int64_t>(0, *start->asInteger()); i < std::min(count, *end->asInteger()); ++i) {
        // Position 0 is the newest message: with 5 messages, start 0 and end 2 send chat[4] and
        // then chat[3].
        const GroupChatMessage& message = chat[count - 1 - i];
        // A sender who has been removed since is no longer found. The message is still sent, with
        // an empty text enciphered in place of the number.
        const GroupMember* sender = at->group->member(message.participantId);
        page.push(Value::object(
            {{"message", message.text},
             {"createdDate", message.createdDate},
             {"participantId", std::to_string(message.participantId)},
             {"participantMobileNumber",
              FieldCipher::encipherText(at->who.session.dataKey, sender ? sender->mobileNumber : "")}}));
    }
    return EndpointCall::success({{"groupChatList", page}});
}

Value sendGroupChat(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId", "message"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    const auto text = call.text("message");
    if (!text || text->empty()) return badBody(call, "empty message");
    SplitBillWorld& world = call.world.splitBill;
    at->group->chat.push_back({at->me->participantId, *text, world.nextTimeStamp()});
    // The group takes over the message's own stamp instead of drawing a second one, so the two
    // agree. This also moves the group ahead of those with older stamps in fetchAllGroups.
    at->group->lastRefreshDate = at->group->chat.back().createdDate;
    return EndpointCall::success();
}

// ---- expenses

// Applies the burden changes the app sent (+0.01 gives a member a hundredth,
// a negative amount takes hundredths back); false when one is unusable.
bool applyBurdenChanges(EndpointCall& call, SplitBillGroup& group) {
    // The list must be there even when nothing changes; an empty one passes and leaves the totals
    // alone.
    const Value* changes = call.body().find("splitBillGroupBurdenViewDTOLst");
    if (!changes || !changes->isArray()) return false;
    for (const auto& change : changes->elements()) {
        const auto participantId = idOf(change.find("participantID"));
        const auto amount = amountOf(change.find("amount"));
        if (!participantId || !amount || !group.member(*participantId)) {
            call.record.problems.push_back("unusable group burden change");
            return false;
        }
        // A member without an entry starts from zero. Changes made before an unusable one stay in
        // the group, which is why the callers hand in a copy.
        group.burden[*participantId] += *amount;
    }
    return true;
}

// The hundredths a group burden token hands out, per member ("-1" and "" none).
std::map<int64_t, Decimal> hundredthsOf(const std::string& token) {
    // Entries are separated by '$', and id and amount by '#': "5#0.01$7#0.02" gives member 5 0.01
    // and member 7 0.02. A member named twice in the token gets the sum.
    std::map<int64_t, Decimal> handed;
    if (token.empty() || token == "-1") return handed;
    size_t start = 0;
    for (;;) {
        const size_t dollar = token.find('$', start);
        const std::string part = token.substr(start, dollar == std::string::npos ? std::string::npos : dollar - start);
        const size_t hash = part.find('#');
        // A piece without '#', such as the empty one after a closing '$', is passed over, and so
        // is one whose id or amount cannot be read. Neither makes the token invalid.
        if (hash != std::string::npos) {
            // Wrapping the pieces as values lets idOf and amountOf apply the rules used for the
            // body.
            const Value id(part.substr(0, hash));
            const Value amount(part.substr(hash + 1));
            if (auto participantId = idOf(&id); participantId)
                if (auto hundredths = amountOf(&amount)) handed[*participantId] += *hundredths;
        }
        // Tested after the piece has been handled, so that the last entry, which has no '$' behind
        // it, is counted too.
        if (dollar == std::string::npos) break;
        start = dollar + 1;
    }
    return handed;
}

// The double's own reckoning of what a change does to the group burden: the
// hundredths of the tokens it adds less those of the tokens it drops. The
// burden list the app sent must have come to the same totals; a difference
// is recorded and refused, so a wrong change never reaches the books.
bool burdenMatchesTokens(EndpointCall& call, const SplitBillGroup& before, const SplitBillGroup& after,
                         const std::vector<std::string>& addedTokens, const std::vector<std::string>& droppedTokens) {
    // Starts from the totals before the change. If member 5 stands at 0.01, and an edit drops a
    // token giving 5 0.01 and adds one giving 7 0.01, the expected totals are 0.00 for 5 and 0.01
    // for 7.
    std::map<int64_t, Decimal> expected = before.burden;
    for (const auto& token : addedTokens)
        for (const auto& [id, amount] : hundredthsOf(token)) expected[id] += amount;
    for (const auto& token : droppedTokens)
        for (const auto& [id, amount] : hundredthsOf(token)) expected[id] -= amount;
    for (const auto& member : after.members) {
        auto want = expected.find(member.participantId);
        auto have = after.burden.find(member.participantId);
        // A missing entry counts as zero on both sides, so a member without an entry matches one
        // whose hundredths have cancelled out.
        const Decimal wanted = want == expected.end() ? Decimal() : want->second;
        const Decimal had = have == after.burden.end() ? Decimal() : have->second;
        if (wanted != had) {
            call.record.problems.push_back("group burden of " + std::to_string(member.participantId) + " is " +
                                           had.toString() + ", the tokens make it " + wanted.toString());
            return false;
        }
    }
    return true;
}

// The expense the add and edit bodies describe, its shares checked to add up
// to the total; nullopt (with a problem) otherwise.
std::optional<GroupExpense> expenseFromBody(EndpointCall& call, SplitBillGroup& group) {
    GroupExpense expense;
    const auto total = amountOf(call.body().find("expenseAmount"));
    const auto payer = idOf(call.body().find("splitBillParticipantId"));
    const auto rows = call.body().find("splitBillExpenseUserMappingViewDTOLst");
    // The comma operator records the problem and then yields nullopt as the returned value; the
    // refusals below use the same form. The total must be above zero, whereas a single share may
    // be zero.
    if (!total || total->isNegative() || total->isZero()) return call.record.problems.push_back("no usable total"), std::nullopt;
    if (!payer || !group.member(*payer)) return call.record.problems.push_back("payer is no member"), std::nullopt;
    if (!rows || !rows->isArray() || rows->count() == 0)
        return call.record.problems.push_back("no distribution rows"), std::nullopt;
    expense.name = call.text("expenseName").value_or("");
    expense.amount = *total;
    expense.payerParticipantId = *payer;
    expense.distributionMode = call.text("distributionMode").value_or("");
    // A burden that is not text falls back to "-1", which hundredthsOf reads as handing out
    // nothing.
    expense.burden = call.text("burden").value_or("-1");
    if (expense.name.empty()) return call.record.problems.push_back("no expense name"), std::nullopt;
    // The mode is checked and stored but has no part in the arithmetic: the shares are taken as
    // sent in each of the three modes.
    if (expense.distributionMode != "100" && expense.distributionMode != "200" && expense.distributionMode != "300")
        return call.record.problems.push_back("unknown distribution mode"), std::nullopt;
    Decimal sum;
    for (const auto& row : rows->elements()) {
        const auto participantId = idOf(row.find("splitBillParticipantId"));
        const auto amount = amountOf(row.find("amount"));
        // Each row is checked before its isActive mark is read, so an unusable row refuses the
        // expense even if it is marked inactive.
        if (!participantId || !amount || amount->isNegative() || !group.member(*participantId))
            return call.record.problems.push_back("unusable distribution row"), std::nullopt;
        // The screens' working keys never reach the service.
        for (const char* key : {"equalValue", "percentage", "manual", "percent", "manualValue"})
            if (row.contains(key)) call.record.problems.push_back(std::string("row carries ") + key);
        const Value* active = row.find("isActive");
        // A row without isActive, or with one that is not text, counts as active. Text other than
        // "true" or "Y" keeps the row out of both the shares and the sum.
        if (active && active->isText() && *active->asText() != "true" && *active->asText() != "Y") continue;
        sum += *amount;
        expense.shares.push_back({*participantId, *amount});
    }
    // The comparison is exact. A total of 10.00 split as 3.33, 3.33 and 3.33 comes to 9.99 and is
    // refused; 3.34, 3.33 and 3.33 passes.
    if (sum != *total) return call.record.problems.push_back("shares do not add up to the total"), std::nullopt;
    return expense;
}

// Adding and editing share the path, because both must bring the stored expense, the burden totals
// and the token into agreement. An edit also names the expense to replace and gives back the
// hundredths of its old token.
Value saveExpense(EndpointCall& call, bool edit) {
    Value reply;
    const bool complete =
        edit ? call.bodyHasKeys({"tokenID", "loggedInUserParticipantId", "splitBillParticipantId", "expenseAmount",
                                  "expenseName", "groupId", "distributionMode", "p2pGroupExpenseId", "isActive",
                                  "splitBillExpenseUserMappingViewDTOLst", "splitBillGroupBurdenViewDTOLst", "burden"})
             : call.bodyHasKeys({"tokenID", "loggedInUserParticipantId", "splitBillParticipantId", "expenseAmount",
                                  "expenseName", "groupId", "distributionMode", "isActive",
                                  "splitBillExpenseUserMappingViewDTOLst", "burden", "splitBillGroupBurdenViewDTOLst"});
    if (!complete) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    // A missing or unreadable id is an empty optional, which is unequal to every number, so it is
    // refused here too.
    if (idOf(call.body().find("loggedInUserParticipantId")) != at->me->participantId)
        return badBody(call, "loggedInUserParticipantId is not the caller's");
    if (at->group->settlementStarted()) return badBody(call, "the group's settlement has started");
    SplitBillGroup group = *at->group;  // a refused change changes nothing
    auto expense = expenseFromBody(call, group);
    if (!expense) return badBody(call, "unusable expense");
    if (!applyBurdenChanges(call, group)) return badBody(call, "unusable group burden list");
    std::vector<std::string> dropped;
    // The token is copied before the expense is moved into the group, after which expense must not
    // be read.
    const std::vector<std::string> added{expense->burden};
    if (edit) {
        const auto expenseId = idOf(call.body().find("p2pGroupExpenseId"));
        // Testing expenseId inside the search makes an unreadable id match nothing, so it ends in
        // the same refusal as an unknown one.
        auto stored = std::find_if(group.expenses.begin(), group.expenses.end(),
                                   [&](const GroupExpense& e) { return expenseId && e.expenseId == *expenseId; });
        if (stored == group.expenses.end()) return badBody(call, "no such expense");
        // The old token has to be saved before the new expense overwrites the stored one; without
        // it the check below could not take back the hundredths it gave.
        dropped.push_back(stored->burden);
        // The expense built from the body has no id of its own, so the stored one is carried over
        // and later calls still find the expense.
        expense->expenseId = stored->expenseId;
        *stored = std::move(*expense);
    } else {
        // The counter moves on even if the burden check below refuses the change, so expense ids
        // can have gaps.
        expense->expenseId = call.world.splitBill.nextExpenseId++;
        group.expenses.push_back(std::move(*expense));
    }
    // at->group still holds the totals from before the change, since the work was done on the
    // copy. The copy must not be stored before this comparison.
    if (!burdenMatchesTokens(call, *at->group, group, added, dropped))
        return badBody(call, "the group burden changes do not match the tokens");
    group.lastRefreshDate = call.world.splitBill.nextTimeStamp();
    *at->group = std::move(group);
    return EndpointCall::success();
}

Value removeExpense(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId", "removeExpensesList", "splitBillGroupBurdenViewDTOLst",
                            "loggedInUserParticipantId"}))
        return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    if (at->group->settlementStarted()) return badBody(call, "the group's settlement has started");
    // Expenses are erased one by one before the burden is checked, so a copy is needed to keep the
    // stored group whole when a later id or the burden list is refused.
    SplitBillGroup group = *at->group;
    const Value* removed = call.body().find("removeExpensesList");
    if (!removed->isArray() || removed->count() == 0) return badBody(call, "removeExpensesList is empty");
    std::vector<std::string> dropped;
    for (const auto& id : removed->elements()) {
        const auto expenseId = idOf(&id);
        // Searches the copy, which shrinks as the loop goes on, so the same id given twice is
        // refused the second time. One unknown id refuses the whole call.
        auto stored = std::find_if(group.expenses.begin(), group.expenses.end(),
                                   [&](const GroupExpense& e) { return expenseId && e.expenseId == *expenseId; });
        if (stored == group.expenses.end()) return badBody(call, "no such expense");
        // The token is taken before the erase, which destroys the expense that stored refers to.
        dropped.push_back(stored->burden);
        group.expenses.erase(stored);
    }
    if (!applyBurdenChanges(call, group)) return badBody(call, "unusable group burden list");
    // No token is added, so the list sent must take back exactly what the removed tokens gave: for
    // a token with 0.01 for member 5, a change of -0.01.
    if (!burdenMatchesTokens(call, *at->group, group, {}, dropped))
        return badBody(call, "the group burden changes do not match the tokens");
    group.lastRefreshDate = call.world.splitBill.nextTimeStamp();
    *at->group = std::move(group);
    return EndpointCall::success();
}

Value expenseDistribution(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "p2pGroupExpenseId", "groupId"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    const auto expenseId = idOf(call.body().find("p2pGroupExpenseId"));
    for (const auto& expense : at->group->expenses) {
        if (!expenseId || expense.expenseId != *expenseId) continue;
        Value rows = Value::array();
        // Rows marked inactive were dropped when the expense was saved, so the shares kept are
        // sent as "Y". The mapping id is made up from the other two: expense 12 and participant
        // 1003 give 12 * 100 + 3, "1203".
        for (const auto& share : expense.shares)
            rows.push(Value::object({{"splitBillParticipantId", share.participantId},
                                     {"amount", money(share.amount)},
                                     {"isActive", "Y"},
                                     {"p2pGrpExpnsUserMappingId",
                                      std::to_string(expense.expenseId * 100 + share.participantId % 100)}}));
        return EndpointCall::success(
            {{"splitBillExpenseUserMappingViewDTOLst", rows}, {"splitBillGroupBurdenViewDTOLst", burdenList(*at->group)}});
    }
    // Reached when no expense of this group has the id; an expense of another group is not looked
    // for.
    return badBody(call, "no such expense");
}

Value expensesOfParticipant(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "splitBillParticipantId", "groupId"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    const auto participantId = idOf(call.body().find("splitBillParticipantId"));
    if (!participantId || !at->group->member(*participantId)) return badBody(call, "no such member");
    Value list = Value::array();
    Decimal total;
    for (const auto& expense : at->group->expenses) {
        const auto share = std::find_if(expense.shares.begin(), expense.shares.end(),
                                        [&](const ExpenseShare& s) { return s.participantId == *participantId; });
        // Lists an expense if the member paid it or has a share in it. A payer without a share
        // sees it with an amount of zero.
        if (expense.payerParticipantId != *participantId && share == expense.shares.end()) continue;
        const Decimal amount = share == expense.shares.end() ? Decimal() : share->amount;
        // The total adds up the member's shares, not what the member paid: paying 30.00 with a
        // share of 10.00 adds 10.00.
        total += amount;
        list.push(Value::object({{"expenseAmount", money(expense.amount)},
                                 {"expenseName", expense.name},
                                 {"distributionMode", expense.distributionMode},
                                 {"expenseId", std::to_string(expense.expenseId)},
                                 {"amount", money(amount)},
                                 {"expenseOwner", std::to_string(expense.payerParticipantId)},
                                 {"expensePartner", std::to_string(*participantId)},
                                 {"burden", expense.burden},
                                 {"burdenAmount", "0"},
                                 {"burdenParticipantID", ""}}));
    }
    return EndpointCall::success({{"splitBillExpenseCustomViewDTOLst", list}, {"totalAmount", money(total)}});
}

Value groupBurden(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    return EndpointCall::success({{"splitBillGroupBurdenViewDTOLst", burdenList(*at->group)}});
}

// ---- done marks and settlement

Value markAsSettled(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId", "settleAll", "hasSettled"}, {"splitBillParticipantId"}))
        return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    const auto settleAll = call.text("settleAll");
    const auto settled = call.text("hasSettled");
    // The words are compared with their capital letter, so "true" is refused. A missing key or a
    // value that is not text is unequal to both words and is refused as well.
    if ((settleAll != std::optional<std::string>("True") && settleAll != std::optional<std::string>("False")) ||
        (settled != std::optional<std::string>("True") && settled != std::optional<std::string>("False")))
        return badBody(call, "settleAll and hasSettled are not \"True\" or \"False\"");
    if (*settleAll == "True") {
        if (!at->me->isAdmin) return badBody(call, "only the administrator marks every member");
        // Settle-all can only set the marks. Taking marks back goes through the other branch, one
        // member at a time.
        if (*settled != "True") return badBody(call, "settle-all marks members done");
        for (auto& member : at->group->members) member.hasSettled = true;
    } else {
        // Without a participant id the caller's own mark is meant. Naming oneself is allowed to
        // every member, so the administrator test applies only to a different target.
        GroupMember* target = at->me;
        if (call.body().contains("splitBillParticipantId")) {
            const auto participantId = idOf(call.body().find("splitBillParticipantId"));
            target = participantId ? at->group->member(*participantId) : nullptr;
            if (!target) return badBody(call, "no such member");
            if (target != at->me && !at->me->isAdmin) return badBody(call, "only the administrator marks another member");
        }
        // Closes single marks in both directions once the settlement has started. Settle-all does
        // not pass through this test, so repeating it is accepted.
        if (at->group->settlementStarted()) return badBody(call, "the group's settlement has started");
        target->hasSettled = *settled == "True";
    }
    at->group->lastRefreshDate = call.world.splitBill.nextTimeStamp();
    return EndpointCall::success();
}

Value settlementList(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "groupId"})) return badBody(call, "incomplete body");
    auto at = inGroup(call, reply);
    if (!at) return reply;
    Value lines = Value::array();
    // The lines are worked out anew on each call and are not stored. A record is tied to its line
    // by the id made from the group and the line's position, so the order of the lines matters.
    const auto computed = settlementOf(*at->group);
    for (size_t index = 0; index < computed.size(); ++index) {
        const auto& line = computed[index];
        const std::string id = settlementIdOf(*at->group, index);
        // A payment or request made for the line shows with its id and status.
        const auto& records = call.world.splitBill.settlementRecords;
        const auto record = records.find(id);
        // A named object, so that the reference below has something to bind to when a line has no
        // record; its default fields then go into the reply.
        const SettlementRecord none;
        // The record is read only if one was found, since end() must not be dereferenced. The id
        // "0" counts as having no record, whatever the map holds.
        const SettlementRecord& settled = record == records.end() || id == "0" ? none : record->second;
        lines.push(Value::object({{"amount", money(line.amount)},
                                  {"splitBillParticipantFrom", std::to_string(line.from)},
                                  {"splitBillParticipantTo", std::to_string(line.to)},
                                  {"splitBillGroupId", std::to_string(at->group->groupId)},
                                  {"expenseSettlementId", id},
                                  {"requestTransactionId", settled.requestTransactionId},
                                  {"p2pTransactionId", settled.p2pTransactionId},
                                  {"status", settled.status},
                                  {"expenseRequestId", ""}}));
    }
    return EndpointCall::success({{"splitBillExpenseSettlementDTOList", lines}});
}

}  // namespace

// kBase is a string built during static initialisation, so call this after that has finished, not
// from a static object in another file.
void registerSplitBillEndpoints(EndpointTable& table) {
    table.addPath(kBase + "SplitBillGroup/fetchAllGroups", fetchAllGroups);
    table.addPath(kBase + "SplitBillGroup/createGroup", createGroup);
    table.addPath(kBase + "SplitBillGroup/editGroup", editGroup);
    table.addPath(kBase + "SplitBillGroup/deleteGroup", deleteGroup);
    table.addPath(kBase + "SplitBillParticipants/fetchAllParticipants", fetchAllParticipants);
    table.addPath(kBase + "SplitBillParticipants/markAsSettled", markAsSettled);
    table.addPath(kBase + "SplitBillGroupChat/fetchAllGroupChat", fetchGroupChat);
    table.addPath(kBase + "SplitBillGroupChat/sendMessageOnGroupChat", sendGroupChat);
    // The lambdas fix the edit flag, because a handler in the table takes the call as its only
    // argument.
    table.addPath(kBase + "SplitBillExpense/addExpense", [](EndpointCall& call) { return saveExpense(call, false); });
    table.addPath(kBase + "SplitBillExpense/editExpense", [](EndpointCall& call) { return saveExpense(call, true); });
    table.addPath(kBase + "SplitBillExpense/removeExpense", removeExpense);
    table.addPath(kBase + "SplitBillExpense/fetchAllExpenseDistribution", expenseDistribution);
    table.addPath(kBase + "SplitBillExpense/fetchAllExpensesByParticipant", expensesOfParticipant);
    table.addPath(kBase + "SplitBillExpense/fetchGroupBurden", groupBurden);
    table.addPath(kBase + "SplitBillExpense/fetchSettlementExpense", settlementList);
}

}  // namespace kesto::sim
