/*
 * Keeps the customer's group list filled page by page. A reload or a next-page call goes through
 * callWebserviceGetAllgroupList; its answer reaches webserviceResponceParse, is turned into
 * entries by retriveAllGroupName and is stored by updatedGroupList, which moves the range on and
 * tells the screen. groupOpertion holds back a second request, and generation_ ties an answer to
 * the request that is still wanted.
 */
#include "splitbill/AllGroupListBO.h"

#include "foundation/ReplyText.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using platform::Value;
namespace read = SplitBillReading;

void AllGroupListBO::cancelAllOperation() {
    if (groupWebserviceConnection_) groupWebserviceConnection_->removeConnection();
    groupWebserviceConnection_.reset();
    // A late answer carries the older number, so the callback drops it even if it was already on
    // its way.
    ++generation_;
}

void AllGroupListBO::checkmemoryForGroupWebservice() {
    if (!groupWebserviceConnection_) groupWebserviceConnection_ = std::make_shared<GroupServiceAcess>();
}

void AllGroupListBO::retriveAllGroupList() {
    intStartIndex = 0;
    intEndIndex = kPageSize;
    // Setting idle lets the reload past the guard in callWebserviceGetAllgroupList while a page is
    // still out; without it the call would return at once.
    groupOpertion = kIdle;
    callWebserviceGetAllgroupList();
}

void AllGroupListBO::retriveGroupListByPagination() { callWebserviceGetAllgroupList(); }

void AllGroupListBO::callWebserviceGetAllgroupList() {
    if (groupOpertion != kIdle) return;
    // A reload while a page is out: the older answer is not read. Each
    // request runs on a request object of its own.
    if (groupWebserviceConnection_) groupWebserviceConnection_->removeConnection();
    groupWebserviceConnection_ = std::make_shared<GroupServiceAcess>();
    groupOpertion = kBusy;
    const uint64_t generation = ++generation_;
    auto self = std::static_pointer_cast<AllGroupListBO>(shared_from_this());
    // The callback holds only a weak pointer, so a waiting request does not keep the loader alive.
    std::weak_ptr<AllGroupListBO> weak = self;
    groupWebserviceConnection_->getListofGroups(intStartIndex, intEndIndex, std::string(),
                                                read::url("SplitBillGroup/fetchAllGroups"),
                                                [weak, generation](const CallOutcome& outcome) {
                                                    auto loader = weak.lock();
                                                    if (!loader || loader->generation_ != generation) return;
                                                    loader->checkErrorMessageForWebservice(
                                                        outcome, ServiceTag::fetchAllGroups);
                                                });
}

void AllGroupListBO::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag != ServiceTag::fetchAllGroups) return;
    groupOpertion = kIdle;
    // The finished request goes first: reading the page may start the next one.
    if (groupWebserviceConnection_) groupWebserviceConnection_->removeConnection();
    retriveAllGroupName(reply.value_or(Value::object()), tag);
}

void AllGroupListBO::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    // The range stays as it was, so the next pagination call asks for the same page again.
    groupOpertion = kIdle;
    if (auto screen = callBackgroup.lock()) screen->webServiceError(code, tag, message);
}

void AllGroupListBO::retriveAllGroupName(const Value& reply, int32_t /*tag*/) {
    if (intStartIndex == 0)
        intTotalUnreadCount =
            read::integer(ReplyText::businessObjects.textOrEmpty(reply, "totalUnreadCount"));
    const Value* list = reply.isObject() ? reply.find("groupList") : nullptr;
    if (!list || !list->isArray() || list->count() == 0) {
        // An empty first page means there are no groups, so the held list goes; an empty later
        // page keeps the list and the range.
        if (intStartIndex == 0) arrListOfGroup.clear();
        if (auto screen = callBackgroup.lock()) screen->getGroupListWithModifiedData(intStartIndex == 0);
        return;
    }
    std::vector<std::shared_ptr<GroupInfoBase>> entries;
    for (const auto& group : list->elements()) {
        auto entry = std::make_shared<GroupInfoBase>();
        entry->doParsingFrogroup(group);
        entries.push_back(std::move(entry));
    }
    // A first page always replaces the held one (it is only ten entries), so
    // unread counts and names that changed while the first group did not are
    // taken over.
    updatedGroupList(std::move(entries));
}

void AllGroupListBO::updatedGroupList(std::vector<std::shared_ptr<GroupInfoBase>> entries) {
    // Read before intStartIndex moves below, or the screen would be told of a later page.
    const bool firstPage = intStartIndex == 0;
    if (firstPage) arrListOfGroup.clear();
    for (auto& entry : entries) arrListOfGroup.push_back(std::move(entry));
    groupOpertion = kIdle;
    // With 10 held and 7 more arriving, the next range is 17 to 27.
    intStartIndex = static_cast<long>(arrListOfGroup.size());
    intEndIndex = intStartIndex + kPageSize;
    if (auto screen = callBackgroup.lock()) screen->getGroupListWithModifiedData(firstPage);
}

}  // namespace kesto
