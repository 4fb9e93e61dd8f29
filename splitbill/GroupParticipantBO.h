#pragma once
// One member of a split-bill group: ids, names, mobile number, picture key,
// the administrator / logged-in / done flags, the expense count and, once
// fetched, the member's expenses in at most two sections (those the member
// paid, then those the member takes part in). Made from the member records of
// the group replies, from a contact picked on the group edit screen, or
// (throwaway) to read one group burden entry. Runs the three calls of one
// member: its expenses (1512), marking it done or not done (1519) and the
// administrator's marking of every member (1520).
//
// Held by the current group's member list (shared with the screens), by the
// group edit screen or by an expenses page. A running call keeps the member
// alive until it ends; the member only knows its request object
// (RequestSlot). Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "backend/splitbill/ParticipantServiceAccess.h"
#include "platform/Decimal.h"
#include "platform/ui/Color.h"
#include "splitbill/RequestSlot.h"

namespace kesto {

class ExpensesBO;
class P2pUser;

// One entry of the group burden list: the hundredths a member has absorbed
// so far in the group. Shared: the current group's list and the expense that
// adjusts it for an edit hold the same entries.
struct GroupBurdenEntry {
    std::string participantID;
    std::string groupID;
    platform::Decimal amount;
};
using GroupBurdenList = std::vector<std::shared_ptr<GroupBurdenEntry>>;

// One section of a member's expenses: its upper-cased title and its expenses.
struct ExpenseSection {
    std::string title;
    std::vector<std::shared_ptr<ExpensesBO>> expenses;
};

class GroupParticipantBO : public BaseBO {
public:
    static platform::ui::Color doneColor() { return platform::ui::Color::rgb(12, 96, 95); }
    static platform::ui::Color notDoneColor() { return platform::ui::Color::rgb(224, 84, 13); }

    GroupParticipantBO();

    Text strGroupUserName;
    Text strMobileNumber;
    int32_t intTotalExpencesCount = 0;
    Text strParticipantId = std::string();
    Text strGroupId;
    platform::Decimal burdenAmount;
    Text strProfileId;
    Text strGroupUserLastName;
    Text strGroupUserFastName;
    Text strImageTimeStamp;
    Text strGroupUserDisplayName;
    Text strImageId = std::string();
    bool isUnregisterUser = false;
    bool isNewlyparticipant = false;
    bool isAdmin = false;
    bool isLoginUser = false;
    bool isSettled = false;
    bool isSeleted = false;
    bool hasParicipatedInExpense = false;
    std::optional<Bytes> dataImageContact;
    Text strExpencesStatus = std::string();
    Text strRegisterInP2P;
    platform::Decimal expenseAmount;
    std::vector<ExpenseSection> arrExpenses;
    platform::ui::Color colorStatus = notDoneColor();

    // Fills the member from one member record (keys of the member replies).
    void getGroupParticipantList(const platform::Value& record);
    // Fills a new, unsaved member from a picked contact.
    void addParticipantTogGroup(const P2pUser& person);
    // Reads one group burden entry into this member and answers it as an entry.
    std::shared_ptr<GroupBurdenEntry> getGroupBurden(const platform::Value& entry);
    // Starts loading the member's picture into the picture cache.
    void callWebserviceforUserImage(const Text& pictureKey);

    // The request object of the call still out, or a new one.
    std::shared_ptr<ParticipantServiceAccess> checkMemoryForExpenseWebservice();
    // The member's expenses in the open group (tag 1512, with the loader).
    void webserviceCallgetAllExpense(WebserviceCallback block);
    // Marks the member given by id (or, with an empty id, the caller) done or
    // not done (tag 1519).
    void webserviceCallFormarkAsSettle(bool settled, const Text& participantId, WebserviceCallback block);
    // The administrator marks every member of the open group done (tag 1520).
    void webserviceCallFormarkAsSettleAllForAdminwithBlock(WebserviceCallback block);

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    // Reads the expenses reply into the sections and the member's total.
    void parserGetAllExpenses(const platform::Value& reply);

    // What the group calls send of this member.
    GroupParticipantFields requestFields() const;

    // Every text (the ids among them) and the picked picture to nil, and the
    // expense list emptied; flags, counts and amounts stay. Nothing calls it:
    // a member goes with its list.
    // Nothing in the app calls it.
    void removeAllMemory();

private:
    RequestSlot<ParticipantServiceAccess> service_;
};

using GroupParticipantList = std::vector<std::shared_ptr<GroupParticipantBO>>;

// Hears what is added to or removed from a GroupMemberFilter.
class GroupMemberFilterDelegate {
public:
    virtual ~GroupMemberFilterDelegate() = default;
    // Nothing in the app calls them.
    virtual void addObjectTogroupMember(const std::shared_ptr<GroupParticipantBO>& /*member*/) {}
    virtual void removeObjectfromgroupMember(const std::shared_ptr<GroupParticipantBO>& /*member*/) {}
};

// A member list that keeps nothing: adding and removing only tell its
// delegate (held weakly). Nothing in the app makes one.
class GroupMemberFilter {
public:
    std::weak_ptr<GroupMemberFilterDelegate> delegate;

    // Nothing in the app calls them.
    void addObject(const std::shared_ptr<GroupParticipantBO>& member) {
        if (auto d = delegate.lock()) d->addObjectTogroupMember(member);
    }
    void removeObject(const std::shared_ptr<GroupParticipantBO>& member) {
        if (auto d = delegate.lock()) d->removeObjectfromgroupMember(member);
    }
    size_t count() const { return 0; }
};

}  // namespace kesto
