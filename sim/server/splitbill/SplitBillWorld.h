#pragma once
// What the bank's service knows of split bills: the people who can be put in
// a group (registered customers by profile id, with their mobile numbers,
// names and pictures), the groups with their members, expenses and the
// shares of each expense, the group burden (the hundredths each member has
// absorbed from equal splits), the members' "done" marks and the group chat.
// Settlement lines are worked out from the expenses when asked for. Seeded
// from the "splitBill" section of the world fixture; the split-bill handlers
// change it, so a new group or expense shows in the next fetch.
//
// Amounts are exact decimals (never doubles). Plain values inside the World,
// guarded by the double's mutex.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Decimal.h"
#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct SplitBillPerson {
    std::string profileId;
    std::string mobileNumber;
    std::string firstName;
    std::string lastName;
    std::string photoId = "0";
};

struct GroupMember {
    int64_t participantId = 0;
    std::string mobileNumber;
    std::string profileId;  // "" for a member without a profile (known by number only)
    bool isAdmin = false;
    bool hasSettled = false;  // done adding expenses
};

struct ExpenseShare {
    int64_t participantId = 0;
    platform::Decimal amount;
};

struct GroupExpense {
    int64_t expenseId = 0;
    std::string name;
    platform::Decimal amount;
    int64_t payerParticipantId = 0;
    std::string distributionMode = "100";
    std::string burden = "-1";  // the group burden token the app sent
    std::vector<ExpenseShare> shares;
};

struct GroupChatMessage {
    int64_t participantId = 0;
    std::string text;
    std::string createdDate;  // "yyyy-MM-dd HH:mm:ss.SSS"
};

struct SplitBillGroup {
    int64_t groupId = 0;
    std::string name;
    std::string photoId = "0";
    std::string photoBase64;
    std::string createdDate;      // "yyyy-MM-dd HH:mm:ss.SSS"
    std::string lastRefreshDate;  // changes whenever the group does
    std::vector<GroupMember> members;
    std::vector<GroupExpense> expenses;
    std::vector<GroupChatMessage> chat;  // oldest first
    std::map<int64_t, platform::Decimal> burden;  // participant id -> hundredths absorbed

    GroupMember* member(int64_t participantId);
    GroupMember* memberWithNumber(const std::string& mobileNumber);
    bool settlementStarted() const;  // every member is done
};

// One line of the settlement: `from` owes `to` the amount.
struct SettlementLine {
    int64_t from = 0;
    int64_t to = 0;
    platform::Decimal amount;
};

// How a started settlement line is being settled: the money request or the
// payment made for it (numeric ids) and its status (5 request sent, 3 settled).
struct SettlementRecord {
    std::string requestTransactionId;
    std::string p2pTransactionId;
    std::string status = "0";
};

struct SplitBillWorld {
    std::vector<SplitBillPerson> people;
    std::vector<SplitBillGroup> groups;
    int64_t nextGroupId = 100;
    int64_t nextParticipantId = 1000;
    int64_t nextExpenseId = 5000;
    uint64_t clock = 0;                                         // counts the changes (picture ids)
    int64_t lastStampMilliseconds = 0;                          // the latest time stamp given, since 1970
    std::map<std::string, SettlementRecord> settlementRecords;  // by settlement id
    int64_t nextSettlementTransactionId = 770001;

    const SplitBillPerson* personWithProfileId(const std::string& profileId) const;
    const SplitBillPerson* personWithNumber(const std::string& mobileNumber) const;
    SplitBillGroup* group(int64_t groupId);
    // The phone's clock as a time stamp ("yyyy-MM-dd HH:mm:ss.SSS"), later
    // than every earlier one.
    std::string nextTimeStamp();
};

// The lines that settle the group: each member's balance (paid less owed),
// debtors matched to creditors largest first; members in member order on ties.
std::vector<SettlementLine> settlementOf(const SplitBillGroup& group);

// The settlement id of a started group's line (its place in the settlement);
// "0" while the settlement has not started.
std::string settlementIdOf(const SplitBillGroup& group, size_t lineIndex);
// The started line with that settlement id, and its group; nullopt for none.
std::optional<std::pair<SplitBillGroup*, SettlementLine>> startedLine(SplitBillWorld& world, const std::string& id);

// Seeds `world` from the fixture's "splitBill" section.
void seedSplitBillWorld(SplitBillWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
