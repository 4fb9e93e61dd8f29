#pragma once
// The groups tab's list of the customer's split-bill groups, fetched ten at a
// time (tag 1504): a reload starts from the first page, the next page follows
// on from the number held, and only one page request is out at a time. Tells
// its screen when a page has arrived (and whether it was the first, so the
// list scrolls back to the top) and when a request failed.
//
// Owned by the groups tab; the screen is not retained. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/road/BaseBO.h"
#include "backend/splitbill/GroupServiceAcess.h"
#include "splitbill/GroupInfoBase.h"

namespace kesto {

class AllGroupListBO_Delegate {
public:
    virtual ~AllGroupListBO_Delegate() = default;
    virtual void getGroupListWithModifiedData(bool firstPage) { (void)firstPage; }
    virtual void webServiceError(int32_t code, int32_t tag, const std::string& message) {
        (void)code, (void)tag, (void)message;
    }
};

class AllGroupListBO : public BaseBO, public WebServiceErrorHook {
public:
    static constexpr long kPageSize = 10;
    static constexpr int kIdle = 2;
    static constexpr int kBusy = 1;

    long intStartIndex = 0;
    long intEndIndex = kPageSize;
    int groupOpertion = kIdle;
    std::vector<std::shared_ptr<GroupInfoBase>> arrListOfGroup;
    long intTotalUnreadCount = 0;
    std::weak_ptr<AllGroupListBO_Delegate> callBackgroup;

    // Drops the running request: its answer is never read.
    void cancelAllOperation();
    // Nothing in the app calls it.
    void checkmemoryForGroupWebservice();
    // From the first page again (also while a page request is out).
    void retriveAllGroupList();
    // The next page; nothing while a request is out.
    void retriveGroupListByPagination();
    void callWebserviceGetAllgroupList();

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;
    void retriveAllGroupName(const platform::Value& reply, int32_t tag);
    void updatedGroupList(std::vector<std::shared_ptr<GroupInfoBase>> entries);

private:
    std::shared_ptr<GroupServiceAcess> groupWebserviceConnection_;
    uint64_t generation_ = 0;
};

}  // namespace kesto
