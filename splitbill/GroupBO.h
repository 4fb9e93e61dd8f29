#pragma once
// The current group: the one split-bill group the customer has open, held by
// the class. It carries the group's identity (id, name, picture key, created
// time), its members, its chat pages in day buckets, its settlement lines and
// its two group burden lists (loaded, and fetched again to check before an
// expense is saved), makes every call that concerns a whole group and reads
// each answer into its own lists, so that screens read the group rather than
// the answer. It also answers the screens' questions about the members and
// their "done" states, and converts an amount to a percentage of a total and
// back, exactly.
//
// The lists and the member objects are shared with the screens and the
// expense object, which change some of them in place; dropping the current
// group empties its lists in place, so a screen still holding one sees it
// empty. A group object keeps one completion block, which each call
// replaces; the answer to a call reaches that call's own block, so calls that
// overlap never take each other's answers. A running call keeps its group
// alive until it answers; the group only knows the request object of its
// latest call (RequestSlot), so a call that never answers, or is cancelled,
// or is cut off when the app ends, frees the group with it. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "backend/splitbill/GroupServiceAcess.h"
#include "platform/Decimal.h"
#include "splitbill/GroupChatBO.h"
#include "splitbill/GroupInfoBase.h"
#include "splitbill/GroupParticipantBO.h"
#include "splitbill/RequestSlot.h"
#include "splitbill/SplitSettlementBO.h"

namespace kesto {

using SettlementList = std::vector<std::shared_ptr<SplitSettlementBO>>;

class GroupBO : public BaseBO {
public:
    static constexpr long kChatPage = 50;

    GroupBO();
    ~GroupBO() override;

    // ---- the current group
    static std::shared_ptr<GroupBO> groupShardInstance();
    // Makes the current group from a list entry when there is none; answers
    // the current group (an existing one unchanged).
    static std::shared_ptr<GroupBO> createGroupshareInstance(const GroupInfoBase& entry);
    // Nothing in the app calls it.
    static std::shared_ptr<GroupBO> createGroupshareInstanceCreateGroup();
    // Makes the current group the one the split-bill calls read and the one
    // the shell drops (app start).
    static void install();
    // No current group and nothing installed, as at process start.
    static void resetForTests();

    bool isExpensesAdded = false;
    std::shared_ptr<ChatDayBuckets> arrChatMessageList;
    std::shared_ptr<SettlementList> arrSettlement;
    std::shared_ptr<GroupParticipantList> arrGroupParticipant;
    std::shared_ptr<GroupBurdenList> arrBurdenOnGroup;
    std::shared_ptr<GroupBurdenList> arrBurdenOnGroupIntegrityCheck;
    long intStartIndex = 0;
    long intEndIndex = kChatPage;
    int serviceParserMessageStart = 1;
    Text strGroupName;
    Text strGroupId;
    Text strCreatedTime;
    Text strImageRefreshTimeStamp;
    Text strGroupImageId;
    std::optional<Bytes> imgUploadImage;
    // Declared with the group, read by no operation.
    long option = 0;
    platform::Decimal calculatedAmount;
    long intMaximumChatCount = 0;
    bool isAdmin = false;
    Text strgroupSettleMent;
    long intTotalGroupMember = 0;
    long intNumberOfSettlement = 0;

    // ---- lists of the current group
    void removeMessageandSettlement();
    void removeShareInstanceBO();

    // ---- member queries (on the current group's members)
    std::shared_ptr<GroupParticipantBO> getLoginUser() const;
    std::shared_ptr<GroupParticipantBO> getAdminUser() const;
    std::shared_ptr<GroupParticipantBO> getParticpantByParticipantId(const Text& participantId) const;
    Text getParticipantIdofLoginUser() const;
    // Nothing in the app calls it.
    Text getParticipantIdofAdminUser() const;
    bool checkSettlementIsCompleteOrNot() const;
    bool isAllParticipantmakeIAmdone() const;
    bool isLastParticipantmakeIamdone() const;
    bool showSwitchEnableOrdisable() const;
    // Nothing in the app calls it.
    bool checkSettlement() const;
    bool showPlusButtonAndEditANDDeleteAction() const;
    void makeAllparticipantSettled();
    std::string getStringMessageForsettlement() const;
    // The fresh copy of a line that had no settlement id; nil for a started line.
    std::shared_ptr<SplitSettlementBO> getSettlementBO(const SplitSettlementBO& line) const;
    bool checkforUpdateGroup(const Text& name) const;
    // The elements of `list` the predicate accepts, in list order.
    // Nothing in the app calls it.
    template <typename Element>
    static std::vector<Element> filterArray(const std::function<bool(const Element&)>& predicate,
                                            const std::vector<Element>& list) {
        std::vector<Element> kept;
        for (const auto& element : list)
            if (predicate(element)) kept.push_back(element);
        return kept;
    }
    // amount × 100 ÷ total, and percentage × total ÷ 100, to two decimals
    // (half to even); zero for a total of zero.
    static platform::Decimal calculatePercentagewithAmount(const platform::Decimal& amount,
                                                           const platform::Decimal& total);
    static platform::Decimal calculateAmountFromPercent(const platform::Decimal& percentage,
                                                        const platform::Decimal& total);
    void addMessageToGroupChat(const std::shared_ptr<GroupChatBO>& message);
    void cancelAllOperation();
    // The request object of the call still out, or a new one.
    // Nothing in the app calls it.
    std::shared_ptr<GroupServiceAcess> checkmemoryForGroupWebservice();

    // ---- calls
    void webServiceCallForCreateAGroupWithGroupName(const Text& name, const std::optional<Bytes>& image,
                                                    const GroupParticipantList& participants,
                                                    WebserviceCallback block);
    // `removed` is emptied only once the server has accepted the change, so a
    // retry after a failure sends the removals again.
    void webserviceforUpdateGroupwithObjectwithNewParticipant(const GroupParticipantList& participants,
                                                              std::shared_ptr<GroupParticipantList> removed,
                                                              const Text& name, WebserviceCallback block);
    void webserviceCallgetAllParticipantForGroup(WebserviceCallback block);
    // Nothing at all while a chat fetch of this object runs.
    void webserviceCallretiveGroupMessages(WebserviceCallback block);
    void sendMesage(const std::shared_ptr<GroupChatBO>& message, WebserviceCallback block);
    void callWebserviceAllSettleMentList(WebserviceCallback block);
    void webServiceCallFetchGroupBurden(WebserviceCallback block);
    void webServiceCallToCheckGroupBurdenIntegrity(WebserviceCallback block);
    void deleteGroup(const Text& groupId, WebserviceCallback block);

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

protected:
    // The message page hears every failure of its call through the parser,
    // as nil, with the loader off (offline, its block first hears the code);
    // the object's other calls report theirs.
    void callFailed(int32_t code, int32_t tag, Network network) override;

public:
    // ---- reply readers
    void parserCreateaGroup(const platform::Value& reply);
    void parserUpdateGroup(const platform::Value& reply);
    void parseAllParticipantTogroup(const platform::Value& reply);
    void parserGroupBurden(const platform::Value& reply, bool isIntegrityCheck);
    // Replaces the burden list the flag names (the check's or the loaded one)
    // by `entries` ascending by amount; equal amounts keep their order.
    void sortBurdenDictionary(const GroupBurdenList& entries, bool isIntegrityCheck);
    void retriveChatMessages(const platform::Value& reply);
    void retiveSettlement(const platform::Value& reply);

    // What the group calls send of this group.
    GroupFields requestFields() const;

private:
    std::shared_ptr<GroupServiceAcess> newService();
    // Stores the block as the object's one block and makes the call's
    // completion, which hands the answer to this block whatever was stored since.
    ConnectionUtility::Completion startCall(int32_t tag, WebserviceCallback block);
    void answerWith(const WebserviceCallback& block, const CallOutcome& outcome, int32_t tag);
    const GroupParticipantList& members() const;

    RequestSlot<GroupServiceAcess> groupWebserviceConnection_;
    std::shared_ptr<GroupParticipantList> pendingRemoved_;
    uint64_t callsStarted_ = 0;
};

}  // namespace kesto
