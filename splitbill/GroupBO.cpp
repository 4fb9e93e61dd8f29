/*
 * Keeps one current group for the whole process in a static slot and runs the group's service
 * calls. Each call takes a request object, registers its block through startCall and later comes
 * back through answerWith, which hands the outcome to the base class checks; the reply readers
 * then fill the lists for members, chat, settlement and burden before the block is told. Member
 * queries read the group in the slot, even when asked of another object, while the name check and
 * the chat window use the object itself. Creating a group only fills an empty slot, so a
 * replacement must be preceded by removeShareInstanceBO.
 */
#include "splitbill/GroupBO.h"

#include <algorithm>

#include "foundation/ReplyText.h"
#include "backend/splitbill/SplitBillRequestFields.h"
#include "platform/TextCompare.h"
#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "splitbill/ExpensesBO.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Decimal;
using platform::Value;
namespace read = SplitBillReading;

namespace {

// The function-local static is returned by reference, so callers can fill or reset the slot
// itself. Code that must outlive a reset takes a copy of the pointer first, as
// removeShareInstanceBO does.
std::shared_ptr<GroupBO>& currentSlot() {
    static std::shared_ptr<GroupBO> current;
    return current;
}

// Static, because members() returns a reference: a temporary empty list would be gone by the time
// the caller looped over it.
const GroupParticipantList& noMembers() {
    static const GroupParticipantList none;
    return none;
}

// The second argument is the pattern side of the comparison, so the order of the two texts
// matters. Case is ignored.
bool like(const std::string& text, const std::string& pattern) {
    return platform::TextCompare::like(text, pattern, {.ignoreCase = true});
}

// What the calls of the lower layers read, and what the shell drops: always
// the current group of the moment.
class CurrentGroupAccess : public SplitBillCurrentGroup, public SplitBillGroupAccess {
public:
    // The slot is looked up on every call, so the installed object follows a change of group
    // without being installed again. With no current group the answer is an empty Text, not an
    // empty string.
    Text currentGroupId() const override {
        auto group = GroupBO::groupShardInstance();
        return group ? group->strGroupId : Text();
    }
    void removeMessageandSettlement() override {
        if (auto group = GroupBO::groupShardInstance()) group->removeMessageandSettlement();
    }
    void removeShareInstanceBO() override {
        if (auto group = GroupBO::groupShardInstance()) group->removeShareInstanceBO();
    }
};

// Clears the list object rather than just dropping the pointer, so whoever else shares the list
// sees it empty too. A null list is left alone.
template <class List>
void emptyInPlace(std::shared_ptr<List>& list) {
    if (list) list->clear();
}

}  // namespace

GroupBO::GroupBO() = default;

// Lists are emptied in place, so a holder that outlives the group is left with an empty list. A
// running call holds the group through its completion, so this is not reached while such a
// completion still exists.
GroupBO::~GroupBO() {
    emptyInPlace(arrGroupParticipant);
    emptyInPlace(arrBurdenOnGroup);
    emptyInPlace(arrChatMessageList);
    emptyInPlace(arrSettlement);
    groupWebserviceConnection_.cancel();
}

// ---------------------------------------------------------------- current group

std::shared_ptr<GroupBO> GroupBO::groupShardInstance() { return currentSlot(); }

// If a group is already current it is returned unchanged and `entry` is ignored. Only a new group
// takes the entry's values and starts its chat window at 0 to kChatPage.
std::shared_ptr<GroupBO> GroupBO::createGroupshareInstance(const GroupInfoBase& entry) {
    auto& current = currentSlot();
    if (current) return current;
    current = std::make_shared<GroupBO>();
    current->strGroupName = entry.strGroupName;
    current->strGroupId = entry.strGroupId;
    current->strGroupImageId = entry.strPhotoId;
    current->strCreatedTime = entry.strCreatedDate;
    current->strImageRefreshTimeStamp = entry.strImageRefreshTimeStamp;
    current->intStartIndex = 0;
    current->intEndIndex = kChatPage;
    return current;
}

// Unlike createGroupshareInstance this fills in nothing: a new group starts with its default
// values, and an existing one comes back with whatever it holds.
std::shared_ptr<GroupBO> GroupBO::createGroupshareInstanceCreateGroup() {
    auto& current = currentSlot();
    if (!current) current = std::make_shared<GroupBO>();
    return current;
}

// One access object serves both registrations, so the service layer and the shell look at the same
// current group.
void GroupBO::install() {
    auto access = std::make_shared<CurrentGroupAccess>();
    SplitBillCurrentGroup::setShared(access);
    ShellServices::shared().splitBillGroup = access;
}

void GroupBO::resetForTests() {
    currentSlot().reset();
    SplitBillCurrentGroup::setShared(nullptr);
}

// Works on the group in the slot, which need not be this object. Each list is emptied and then
// dropped, so afterwards a null pointer means "not loaded"; the readers create a new list when
// they need one.
void GroupBO::removeMessageandSettlement() {
    auto current = currentSlot();
    if (!current) return;
    emptyInPlace(current->arrChatMessageList);
    current->arrChatMessageList.reset();
    emptyInPlace(current->arrSettlement);
    current->arrSettlement.reset();
}

// The local copy of the pointer keeps the group alive until the end of the function, so its fields
// can be cleared and the slot reset in any case. A running call may hold the group longer; it then
// answers into an object that is no longer current.
void GroupBO::removeShareInstanceBO() {
    auto current = currentSlot();
    if (!current) return;
    current->strGroupImageId.reset();
    current->strGroupName.reset();
    emptyInPlace(current->arrSettlement);
    current->arrSettlement.reset();
    emptyInPlace(current->arrGroupParticipant);
    current->arrGroupParticipant.reset();
    emptyInPlace(current->arrChatMessageList);
    current->arrChatMessageList.reset();
    currentSlot().reset();
}

// ---------------------------------------------------------------- member queries

const GroupParticipantList& GroupBO::members() const {
    auto current = currentSlot();
    if (!current || !current->arrGroupParticipant) return noMembers();
    return *current->arrGroupParticipant;
}

// The first match in list order wins; null when no group is current, the members are not loaded or
// no member carries the flag.
std::shared_ptr<GroupParticipantBO> GroupBO::getLoginUser() const {
    for (const auto& member : members())
        if (member->isLoginUser) return member;
    return nullptr;
}

std::shared_ptr<GroupParticipantBO> GroupBO::getAdminUser() const {
    for (const auto& member : members())
        if (member->isAdmin) return member;
    return nullptr;
}

std::shared_ptr<GroupParticipantBO> GroupBO::getParticpantByParticipantId(const Text& participantId) const {
    return getparticiPantId(participantId, members());
}

Text GroupBO::getParticipantIdofLoginUser() const {
    auto member = getLoginUser();
    return member ? member->strParticipantId : Text();
}

Text GroupBO::getParticipantIdofAdminUser() const {
    auto member = getAdminUser();
    return member ? member->strParticipantId : Text();
}

namespace {
// Number of members whose isSettled is set; the settlement questions below all compare it with the
// member count.
size_t doneCount(const GroupParticipantList& list) {
    return static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const auto& m) { return m->isSettled; }));
}
}  // namespace

// An empty or unloaded member list counts as complete, since 0 equals 0.
bool GroupBO::checkSettlementIsCompleteOrNot() const { return doneCount(members()) == members().size(); }

bool GroupBO::isAllParticipantmakeIAmdone() const { return doneCount(members()) == members().size(); }

// True when exactly one member is still unsettled: 3 done of 4 gives true, 4 of 4 gives false. A
// group of one unsettled member also qualifies, an empty group does not.
bool GroupBO::isLastParticipantmakeIamdone() const {
    return !members().empty() && doneCount(members()) == members().size() - 1;
}

// The opposite of checkSettlementIsCompleteOrNot: true while at least one member is unsettled, so
// false for an empty list.
bool GroupBO::showSwitchEnableOrdisable() const { return doneCount(members()) < members().size(); }

bool GroupBO::checkSettlement() const { return doneCount(members()) > 0; }

// Without a known login user, or while that user is unsettled, the answer is true. Once settled,
// only an admin keeps the actions, and only until the last member has settled too.
bool GroupBO::showPlusButtonAndEditANDDeleteAction() const {
    auto login = getLoginUser();
    if (!login || !login->isSettled) return true;
    return login->isAdmin && showSwitchEnableOrdisable();
}

void GroupBO::makeAllparticipantSettled() {
    for (const auto& member : members()) member->isSettled = true;
}

// Only the first "%@" is replaced, and a text without the placeholder comes back unchanged. A
// missing group or name puts an empty string in its place.
std::string GroupBO::getStringMessageForsettlement() const {
    std::string text = localized("CONFIRMATION_START_SETTLEMENT_MESSAGE_TEXT");
    auto current = currentSlot();
    const std::string name = current ? current->strGroupName.value_or("") : "";
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// Finds the current group's own line for the same pair, borrower and ower both matching; the first
// hit wins. A line that has started is never matched, and null also covers settlement lines not
// yet loaded.
std::shared_ptr<SplitSettlementBO> GroupBO::getSettlementBO(const SplitSettlementBO& line) const {
    if (line.hasStarted()) return nullptr;
    auto current = currentSlot();
    if (!current || !current->arrSettlement) return nullptr;
    for (const auto& candidate : *current->arrSettlement)
        if (like(candidate->strParticipantBorrowID, line.strParticipantBorrowID) &&
            like(candidate->strParticipantOweID, line.strParticipantOweID))
            return candidate;
    return nullptr;
}

// Compares with this object's name, not the slot's. A missing name and an empty one count as
// different.
bool GroupBO::checkforUpdateGroup(const Text& name) const { return name != strGroupName; }

// The zero and NaN check comes first because total is the divisor. An exact half goes to the even
// hundredth: 1 of 800 is 0.125 and gives 0.12, while 1 of 3 gives 33.33.
Decimal GroupBO::calculatePercentagewithAmount(const Decimal& amount, const Decimal& total) {
    if (total.isZero() || total.isNaN()) return Decimal();
    return (amount * Decimal::fromInteger(100) / total).rounded(2, Decimal::Rounding::Bankers);
}

// Not an exact inverse of the percentage: 200 of 600 is stored as 33.33, and 33.33 percent of 600
// gives 199.98. Code that needs shares to add up to the total cannot rely on converting there and
// back.
Decimal GroupBO::calculateAmountFromPercent(const Decimal& percentage, const Decimal& total) {
    return (percentage * total / Decimal::fromInteger(100)).rounded(2, Decimal::Rounding::Bankers);
}

void GroupBO::addMessageToGroupChat(const std::shared_ptr<GroupChatBO>& message) {
    if (!arrChatMessageList) arrChatMessageList = std::make_shared<ChatDayBuckets>();
    GroupChatBO::addMessage(message, *arrChatMessageList);
}

// The chat gate is reopened here because a cancelled page call may never reach the reply handling
// that reopens it; left at 0, webserviceCallretiveGroupMessages would ignore every later request.
void GroupBO::cancelAllOperation() {
    serviceParserMessageStart = 1;
    groupWebserviceConnection_.cancel();
}

std::shared_ptr<GroupServiceAcess> GroupBO::checkmemoryForGroupWebservice() {
    return groupWebserviceConnection_.reuse();
}

// ---------------------------------------------------------------- calls

std::shared_ptr<GroupServiceAcess> GroupBO::newService() {
    // One request object per call, so that a call started while another is
    // out never cuts the earlier one off; the latest is the one a cancel drops.
    return groupWebserviceConnection_.fresh();
}

// The block is copied into the object before it is moved into the completion, so both hold it. The
// group must already be owned by a shared_ptr, because shared_from_this throws otherwise.
ConnectionUtility::Completion GroupBO::startCall(int32_t tag, WebserviceCallback block) {
    ++callsStarted_;
    setBlockWebserviceCallback(block);
    // The call holds its group until it ends (see RequestSlot).
    auto self = std::static_pointer_cast<GroupBO>(shared_from_this());
    return [self, tag, block = std::move(block)](const CallOutcome& outcome) {
        self->answerWith(block, outcome, tag);
    };
}

void GroupBO::answerWith(const WebserviceCallback& block, const CallOutcome& outcome, int32_t tag) {
    // Calls overlap (a send while an older chat page loads, the settlement
    // lines behind them): each answer reaches the block of the call that
    // asked, never the block a later call left in the object.
    const WebserviceCallback latest = blockWebserviceCallback();
    // Taken before the outcome is handled, so the comparison below can tell whether the block
    // started a call. Example: a page call A is out, then a send B; when A answers, A's block is
    // installed and B's is put back afterwards. If A's block starts C, the count has grown and C's
    // block stays.
    const uint64_t started = callsStarted_;
    setBlockWebserviceCallback(block);
    checkErrorMessageForWebservice(outcome, tag);
    // A call started from the block keeps its own.
    if (callsStarted_ == started) setBlockWebserviceCallback(latest);
}

GroupFields GroupBO::requestFields() const {
    return {strGroupId, strGroupImageId, imgUploadImage, intStartIndex, intEndIndex};
}

namespace {
std::vector<GroupParticipantFields> fieldsOf(const GroupParticipantList& list) {
    std::vector<GroupParticipantFields> fields;
    for (const auto& member : list) fields.push_back(member->requestFields());
    return fields;
}
}  // namespace

void GroupBO::webServiceCallForCreateAGroupWithGroupName(const Text& name, const std::optional<Bytes>& image,
                                                         const GroupParticipantList& participants,
                                                         WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::createGroup, std::move(block));
    service->createAgroupwithGroupName(name, image, read::url("SplitBillGroup/createGroup"), fieldsOf(participants),
                                       std::move(completion));
}

// `removed` is shared with the caller, not copied: when the edit's reply is read, the caller's own
// list is emptied. A null list is sent as no removals.
void GroupBO::webserviceforUpdateGroupwithObjectwithNewParticipant(const GroupParticipantList& participants,
                                                                   std::shared_ptr<GroupParticipantList> removed,
                                                                   const Text& name, WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::editGroup, std::move(block));
    pendingRemoved_ = removed;
    service->editAgroup(requestFields(), read::url("SplitBillGroup/editGroup"), fieldsOf(participants),
                        removed ? fieldsOf(*removed) : std::vector<GroupParticipantFields>{}, name,
                        std::move(completion));
}

void GroupBO::webserviceCallgetAllParticipantForGroup(WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::fetchAllParticipants, std::move(block));
    service->fetchAllparticipant(requestFields(), read::url("SplitBillParticipants/fetchAllParticipants"),
                                 std::move(completion));
}

void GroupBO::webserviceCallretiveGroupMessages(WebserviceCallback block) {
    // Only one chat page may be out at a time, since the window moves only when a page has been
    // read and a second request would ask for the same range. A refused request returns without
    // calling its block.
    if (serviceParserMessageStart != 1) return;
    serviceParserMessageStart = 0;
    auto service = newService();
    auto completion = startCall(ServiceTag::fetchAllGroupChat, std::move(block));
    service->getAllGroupmessages(requestFields(), read::url("SplitBillGroupChat/fetchAllGroupChat"),
                                 std::move(completion));
}

// A null message is sent as an empty Text. The answer adds nothing to the chat list; showing the
// sent message is up to addMessageToGroupChat.
void GroupBO::sendMesage(const std::shared_ptr<GroupChatBO>& message, WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::sendGroupChatMessage, std::move(block));
    service->withGroup(requestFields(), message ? message->strMessagedetail : Text(),
                       read::url("SplitBillGroupChat/sendMessageOnGroupChat"),
                       std::move(completion));
}

void GroupBO::callWebserviceAllSettleMentList(WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::fetchSettlementExpense, std::move(block));
    service->getAllSettlementList(read::url("SplitBillExpense/fetchSettlementExpense"),
                                  std::move(completion));
}

void GroupBO::webServiceCallFetchGroupBurden(WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::fetchGroupBurden, std::move(block));
    service->fetchGroupBurden(read::url("SplitBillExpense/fetchGroupBurden"),
                              std::move(completion));
}

void GroupBO::webServiceCallToCheckGroupBurdenIntegrity(WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::checkGroupBurdenIntegrity, std::move(block));
    // Must be set before the request goes out. The address is the same as for
    // webServiceCallFetchGroupBurden; the tag alone sends the answer to the separate integrity
    // list, leaving arrBurdenOnGroup untouched.
    service->setIsActivityIndicatorRequired(false);
    service->fetchGroupBurden(read::url("SplitBillExpense/fetchGroupBurden"),
                              std::move(completion));
}

// The id comes from the caller, and the answer only reaches the block: the current group stays in
// its slot until removeShareInstanceBO is called.
void GroupBO::deleteGroup(const Text& groupId, WebserviceCallback block) {
    auto service = newService();
    auto completion = startCall(ServiceTag::deleteGroup, std::move(block));
    service->deleteGroup(groupId, read::url("SplitBillGroup/deleteGroup"), std::move(completion));
}

// A failed chat page is treated as an empty answer: the missing reply leaves messages and window
// as they were, but still reopens the gate for the next request. The block then hears code 0; only
// when offline does it get the real code first, so it is called twice. Every other tag takes the
// base class path.
void GroupBO::callFailed(int32_t code, int32_t tag, Network network) {
    if (tag != ServiceTag::fetchAllGroupChat) {
        BaseBO::callFailed(code, tag, network);
        return;
    }
    hideActivityIndicator();
    if (auto block = blockWebserviceCallback(); network == Network::offline && block) block({}, code, tag);
    webserviceResponceParse(std::nullopt, tag);
}

void GroupBO::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    // A missing reply becomes an empty object, so the readers still run and reset their lists
    // instead of keeping old entries. Chat is the exception and is read only when a reply exists.
    const Value answer = reply.value_or(Value::object());
    // Fetched before any reader runs and held locally, so the block survives a change of current
    // group during the reading. Readers run before tell(), so the block finds the new data in
    // place.
    auto block = blockWebserviceCallback();
    auto tell = [&] {
        if (block) block({}, 0, tag);
    };
    switch (tag) {
        case ServiceTag::createGroup:
            parserCreateaGroup(answer);
            tell();
            break;
        case ServiceTag::editGroup:
            parserUpdateGroup(answer);
            // Accepted: the removals are done.
            if (pendingRemoved_) pendingRemoved_->clear();
            pendingRemoved_.reset();
            tell();
            break;
        case ServiceTag::fetchAllParticipants:
            parseAllParticipantTogroup(answer);
            tell();
            break;
        case ServiceTag::fetchAllGroupChat:
            if (reply) retriveChatMessages(answer);
            tell();
            // Reopened after the block has run, so a page requested from inside the block is still
            // refused.
            serviceParserMessageStart = 1;
            break;
        case ServiceTag::fetchSettlementExpense:
            retiveSettlement(answer);
            tell();
            break;
        case ServiceTag::fetchGroupBurden:
            parserGroupBurden(answer, false);
            tell();
            break;
        case ServiceTag::checkGroupBurdenIntegrity:
            parserGroupBurden(answer, true);
            tell();
            break;
        case ServiceTag::deleteGroup:
        case ServiceTag::sendGroupChatMessage:
            tell();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- reply readers

void GroupBO::parserCreateaGroup(const Value& reply) {
    const Value* dto = reply.isObject() ? reply.find("splitBillGroupViewDTO") : nullptr;
    const Value group = dto ? *dto : Value::object();
    GroupInfoBase entry;
    entry.doParsingFrogroup(group);
    // Needed before the creation below, which would otherwise return the old group and ignore the
    // new entry. It also dropped the member list, hence the new one. This object may no longer be
    // current from here on, so the rest goes through `current`.
    removeShareInstanceBO();
    auto current = createGroupshareInstance(entry);
    current->arrGroupParticipant = std::make_shared<GroupParticipantList>();
    if (const Value* list = group.isObject() ? group.find("splitBillGroupParticipantViewDTOLst") : nullptr;
        list && list->isArray()) {
        for (const auto& record : list->elements()) {
            // Members keep the reply's order here; parseAllParticipantTogroup is the one that puts
            // the login user first.
            auto member = std::make_shared<GroupParticipantBO>();
            member->getGroupParticipantList(record);
            current->arrGroupParticipant->push_back(std::move(member));
        }
    }
}

void GroupBO::parserUpdateGroup(const Value& reply) {
    const Value* dto = reply.isObject() ? reply.find("splitBillGroupViewDTO") : nullptr;
    const Value group = dto ? *dto : Value::object();
    auto current = currentSlot();
    GroupBO& target = current ? *current : *this;
    const std::string photoId = ReplyText::businessObjects.textOrEmpty(group, "photoId");
    target.strGroupImageId = photoId;
    // With a timestamp in the reply the image id becomes photoId, a slash and the stripped
    // timestamp, so a refreshed picture gets a new id even when photoId is unchanged. Without one
    // it stays the plain photoId.
    if (group.isObject() && group.contains("imageRefreshTimeStamp")) {
        strImageRefreshTimeStamp =
            read::removing(ReplyText::businessObjects.textOrEmpty(group, "imageRefreshTimeStamp"), " -:.");
        target.strGroupImageId = photoId + "/" + *strImageRefreshTimeStamp;
    }
    target.strGroupName = ReplyText::businessObjects.textOrEmpty(group, "groupName");
}

void GroupBO::parseAllParticipantTogroup(const Value& reply) {
    // Both the flag and the list are reset before the reply is checked, so a reply without members
    // leaves an empty group with no expenses. The flag turns true as soon as one member has an
    // expense count above 0.
    isExpensesAdded = false;
    if (!arrGroupParticipant) arrGroupParticipant = std::make_shared<GroupParticipantList>();
    arrGroupParticipant->clear();
    const Value* list = reply.isObject() ? reply.find("participantList") : nullptr;
    if (!list || !list->isArray()) return;
    for (const auto& record : list->elements()) {
        auto member = std::make_shared<GroupParticipantBO>();
        member->getGroupParticipantList(record);
        // The login user goes to the front and the others keep their order: A, B, me, C becomes
        // me, A, B, C.
        if (member->isLoginUser) arrGroupParticipant->insert(arrGroupParticipant->begin(), member);
        else arrGroupParticipant->push_back(member);
        if (member->intTotalExpencesCount > 0) isExpensesAdded = true;
    }
}

void GroupBO::parserGroupBurden(const Value& reply, bool isIntegrityCheck) {
    auto current = currentSlot();
    GroupBO& target = current ? *current : *this;
    auto& list = isIntegrityCheck ? target.arrBurdenOnGroupIntegrityCheck : target.arrBurdenOnGroup;
    if (!list) list = std::make_shared<GroupBurdenList>();
    // Cleared before reading, so a reply without entries leaves an empty list rather than the
    // previous burden.
    list->clear();
    GroupBurdenList entries;
    if (const Value* reported = reply.isObject() ? reply.find("splitBillGroupBurdenViewDTOLst") : nullptr;
        reported && reported->isArray()) {
        for (const auto& element : reported->elements()) {
            GroupParticipantBO reader;
            entries.push_back(reader.getGroupBurden(element));
        }
    }
    if (!entries.empty()) target.sortBurdenDictionary(entries, isIntegrityCheck);
}

void GroupBO::sortBurdenDictionary(const GroupBurdenList& entries, bool isIntegrityCheck) {
    // The sorted entries are assigned into the existing list object, so anyone sharing that list
    // sees the new content.
    auto& list = isIntegrityCheck ? arrBurdenOnGroupIntegrityCheck : arrBurdenOnGroup;
    if (!list) list = std::make_shared<GroupBurdenList>();
    *list = ExpensesBO::sortGroupBurden(entries);
}

void GroupBO::retriveChatMessages(const Value& reply) {
    if (!arrChatMessageList) arrChatMessageList = std::make_shared<ChatDayBuckets>();
    const Value* page = reply.isObject() ? reply.find("groupChatList") : nullptr;
    // An empty page leaves the window where it is, so the next request asks for the same range
    // again.
    if (!page || !page->isArray() || page->count() == 0) return;
    GroupChatBO sorter;
    sorter.getAllChatDetail(*page, arrGroupParticipant ? *arrGroupParticipant : noMembers(), *arrChatMessageList);
    // The window moves by the page's full length, read or not.
    intStartIndex += static_cast<long>(page->count());
    // The end follows from the new start, not from the old end: after a page of 7 from start 0 the
    // window is 7 to 7 + kChatPage, so a short page leaves no gap.
    intEndIndex = intStartIndex + kChatPage;
}

void GroupBO::retiveSettlement(const Value& reply) {
    if (!arrSettlement) arrSettlement = std::make_shared<SettlementList>();
    arrSettlement->clear();
    const Value* list = reply.isObject() ? reply.find("splitBillExpenseSettlementDTOList") : nullptr;
    if (!list || !list->isArray()) return;
    auto current = currentSlot();
    const GroupParticipantList& groupMembers =
        current && current->arrGroupParticipant ? *current->arrGroupParticipant : noMembers();
    // The customer's lines are recognised by this localized text in either name, not by
    // participant id.
    const std::string you = localized("YOU_TEXT");
    // The move to the front is repeated after every added line, and each pass reverses the
    // customer's lines already there. For M1, O1, M2, where M is the customer's, the list ends as
    // M2, M1, O1; a further O2 turns it into M1, M2, O1, O2. Doing the moves once after the loop
    // would give another order.
    for (const auto& element : list->elements()) {
        auto line = std::make_shared<SplitSettlementBO>();
        line->getSettlementBO(element, groupMembers);
        arrSettlement->push_back(line);
        // The lines that concern the customer go to the front, one move each.
        SettlementList mine;
        // Collected first and moved afterwards, because erasing and inserting while looping over
        // the same list would invalidate the loop's iterators.
        for (const auto& candidate : *arrSettlement)
            if (like(candidate->strParticipantBorrowerName, you) || like(candidate->stroweName, you))
                mine.push_back(candidate);
        for (const auto& move : mine) {
            auto at = std::find(arrSettlement->begin(), arrSettlement->end(), move);
            arrSettlement->erase(at);
            arrSettlement->insert(arrSettlement->begin(), move);
        }
    }
}

}  // namespace kesto
