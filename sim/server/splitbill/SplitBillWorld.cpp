/*
 * Keeps the split-bill state in memory, fills it from fixtures and works out who owes whom.
 * seedSplitBillWorld loads people and groups and moves the id counters past the ids it read.
 * Settlement lines are not stored: settlementOf derives them from a group's expenses each time,
 * and settlementIdOf and startedLine tie an id to a line by its position in that result. Ids
 * therefore hold only while the group's members and expenses stay as they are. The lookups hand
 * out pointers into the world's own containers, so a pointer must not be kept across a change to
 * the container it points into.
 */
#include "sim/server/splitbill/SplitBillWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace kesto::sim {

using platform::Decimal;
using platform::Value;

// Null when no member has the id. The pointer is to the stored member, so writes through it change
// the group.
GroupMember* SplitBillGroup::member(int64_t participantId) {
    for (auto& member : members)
        if (member.participantId == participantId) return &member;
    return nullptr;
}

GroupMember* SplitBillGroup::memberWithNumber(const std::string& mobileNumber) {
    for (auto& member : members)
        if (member.mobileNumber == mobileNumber) return &member;
    return nullptr;
}

// True once each member has hasSettled set. The emptiness check matters because all_of is true for
// an empty range, which would make a group with no members count as started.
bool SplitBillGroup::settlementStarted() const {
    return !members.empty() &&
           std::all_of(members.begin(), members.end(), [](const GroupMember& m) { return m.hasSettled; });
}

const SplitBillPerson* SplitBillWorld::personWithProfileId(const std::string& profileId) const {
    for (const auto& person : people)
        if (person.profileId == profileId) return &person;
    return nullptr;
}

const SplitBillPerson* SplitBillWorld::personWithNumber(const std::string& mobileNumber) const {
    for (const auto& person : people)
        if (person.mobileNumber == mobileNumber) return &person;
    return nullptr;
}

SplitBillGroup* SplitBillWorld::group(int64_t groupId) {
    for (auto& group : groups)
        if (group.groupId == groupId) return &group;
    return nullptr;
}

std::string SplitBillWorld::nextTimeStamp() {
    ++clock;
    // What happens now is stamped with the phone's clock, so a group made
    // today is dated today; a change in the same millisecond as the last is
    // stepped one past it, so stamps still sort as the changes happened.
    const auto now = static_cast<int64_t>(std::floor(platform::Clock::current()->now() * 1000));
    // Also covers a clock that steps back: with a last stamp of 1000 and a present time of 998,
    // the result is 1001.
    lastStampMilliseconds = std::max(now, lastStampMilliseconds + 1);
    const platform::DateFormatter stamp("yyyy-MM-dd HH:mm:ss.SSS", "en_US",
                                        platform::Clock::localTimeZoneId());
    // Half a millisecond in, so the pattern's cut never lands one short.
    return stamp.format((static_cast<double>(lastStampMilliseconds) + 0.5) / 1000).value_or("");
}

// Pairs the largest debt with the largest credit until one side runs out. Example: A pays 90,
// shared 30 each by A, B and C, so the balances are +60, -30 and -30, and the lines are B to A 30,
// then C to A 30.
std::vector<SettlementLine> settlementOf(const SplitBillGroup& group) {
    // Balance per member in member order: what the member paid less the shares
    // the member owes.
    std::vector<std::pair<int64_t, Decimal>> balances;
    for (const auto& member : group.members) balances.emplace_back(member.participantId, Decimal());
    // Null for an id that is not a member's. Such a payer or share is skipped below, so the
    // balances may then not add up to zero.
    auto balance = [&](int64_t participantId) -> Decimal* {
        for (auto& [id, amount] : balances)
            if (id == participantId) return &amount;
        return nullptr;
    };
    for (const auto& expense : group.expenses) {
        if (Decimal* payer = balance(expense.payerParticipantId)) *payer += expense.amount;
        for (const auto& share : expense.shares)
            if (Decimal* owes = balance(share.participantId)) *owes -= share.amount;
    }
    std::vector<SettlementLine> lines;
    for (;;) {
        auto debtor = balances.end();
        auto creditor = balances.end();
        for (auto it = balances.begin(); it != balances.end(); ++it) {
            // The strict comparisons here and for the creditor let the earlier member win a tie.
            // This keeps the line order repeatable, which the position-based ids rely on.
            if (it->second.isNegative() && (debtor == balances.end() || it->second < debtor->second)) debtor = it;
            if (!it->second.isNegative() && !it->second.isZero() &&
                (creditor == balances.end() || it->second > creditor->second))
                creditor = it;
        }
        // With balances that don't cancel out, one side empties first and the remainder yields no
        // line.
        if (debtor == balances.end() || creditor == balances.end()) break;
        const Decimal owed = -debtor->second;
        // Taking the smaller of the two amounts brings at least one balance to zero per pass, so
        // the loop ends.
        const Decimal amount = owed < creditor->second ? owed : creditor->second;
        lines.push_back({debtor->first, creditor->first, amount});
        debtor->second += amount;
        creditor->second -= amount;
    }
    return lines;
}

// "0" until the group has started settling. After that, group 7 gives 701 for its first line and
// 702 for its second; ids stay distinct between groups up to 100 lines each.
std::string settlementIdOf(const SplitBillGroup& group, size_t lineIndex) {
    if (!group.settlementStarted()) return "0";
    return std::to_string(group.groupId * 100 + static_cast<int64_t>(lineIndex) + 1);
}

// Finds the line by recomputing each started group's lines and comparing ids. The group pointer
// refers into world.groups, while the line is a copy that later changes to the group don't update.
std::optional<std::pair<SplitBillGroup*, SettlementLine>> startedLine(SplitBillWorld& world, const std::string& id) {
    for (auto& group : world.groups) {
        if (!group.settlementStarted()) continue;
        const auto lines = settlementOf(group);
        for (size_t i = 0; i < lines.size(); ++i)
            if (settlementIdOf(group, i) == id) return std::make_pair(&group, lines[i]);
    }
    return std::nullopt;
}

// Appends to what the world already holds, so a second call with the same section would duplicate
// its entries.
void seedSplitBillWorld(SplitBillWorld& world, const FixtureReader& section) {
    for (const auto& entry : section.objects("people")) {
        const FixtureReader in = section.in(entry, "person");
        world.people.push_back({in.requiredText("profileId"), in.requiredText("mobileNumber"), in.text("firstName"),
                                in.text("lastName"), in.text("photoId", "0")});
    }
    for (const auto& entry : section.objects("groups")) {
        const FixtureReader in = section.in(entry, "group");
        SplitBillGroup group;
        group.groupId = in.integer("groupId", 0);
        group.name = in.text("name");
        group.photoId = in.text("photoId", "0");
        group.createdDate = in.text("createdDate", "2017-05-01 09:00:00.000");
        group.lastRefreshDate = group.createdDate;
        for (const auto& m : in.objects("members")) {
            const FixtureReader member = in.in(m, "member");
            group.members.push_back({member.integer("participantId", 0), member.requiredText("mobileNumber"),
                                     member.text("profileId"), member.flag("isAdmin", false),
                                     member.flag("hasSettled", false)});
        }
        for (const auto& e : in.objects("expenses")) {
            const FixtureReader expense = in.in(e, "expense");
            GroupExpense stored;
            stored.expenseId = expense.integer("expenseId", 0);
            stored.name = expense.text("name");
            stored.amount = expense.decimal("amount");
            stored.payerParticipantId = expense.integer("payer", 0);
            stored.distributionMode = expense.text("distributionMode", "100");
            stored.burden = expense.text("burden", "-1");
            for (const auto& s : expense.objects("shares")) {
                const FixtureReader share = expense.in(s, "share");
                stored.shares.push_back({share.integer("participantId", 0), share.decimal("amount")});
            }
            group.expenses.push_back(std::move(stored));
        }
        for (const auto& c : in.objects("chat")) {
            const FixtureReader message = in.in(c, "chat message");
            group.chat.push_back({message.integer("participantId", 0), message.text("text"),
                                  message.requiredText("createdDate")});
        }
        for (const auto& b : in.objects("burden")) {
            const FixtureReader entryOf = in.in(b, "burden entry");
            // A later entry for the same participant replaces the earlier one.
            group.burden[entryOf.integer("participantId", 0)] = entryOf.decimal("amount");
        }
        // Keeps new ids clear of seeded ones: a seeded group 12 raises the counter to at least 13.
        // The counters must be raised before the group is moved into the world below, since its
        // contents can't be relied on afterwards.
        world.nextGroupId = std::max(world.nextGroupId, group.groupId + 1);
        for (const auto& member : group.members)
            world.nextParticipantId = std::max(world.nextParticipantId, member.participantId + 1);
        for (const auto& expense : group.expenses)
            world.nextExpenseId = std::max(world.nextExpenseId, expense.expenseId + 1);
        world.groups.push_back(std::move(group));
    }
}

}  // namespace kesto::sim
