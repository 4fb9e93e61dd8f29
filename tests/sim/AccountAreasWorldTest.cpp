// The profile, split-bill and loyalty sections of the double's world: the
// standard fixture's believable customer, a broken section refused with the
// file named, and the settlement worked out from the expenses in exact
// decimals.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/testing/TemporaryFolder.h"
#include "sim/server/World.h"
#include "FixtureTestSupport.h"

namespace {

using kesto::sim::SplitBillGroup;
using kesto::sim::World;
using platform::Decimal;

TEST(AccountAreasWorldTest, TheStandardCustomerHasCardsAGroupAndAMembership) {
    World world = World::fromFixture(World::standardFixture());
    const auto* profile = world.profile.profileOf("98765432");
    ASSERT_NE(profile, nullptr);
    ASSERT_EQ(profile->cards.size(), 2u);
    ASSERT_NE(profile->defaultCard(), nullptr);
    EXPECT_EQ(profile->defaultCard()->cardId, "7101");
    EXPECT_EQ(world.profile.bankNameOf(profile->bankAccountNumber), "Kesto Sparebank");
    ASSERT_EQ(world.splitBill.groups.size(), 1u);
    EXPECT_NE(world.splitBill.groups[0].memberWithNumber("98765432"), nullptr);
    EXPECT_EQ(world.splitBill.groups[0].expenses.size(), 2u);
    EXPECT_EQ(world.loyalty.membershipCount("98765432"), 1u);
    // Ids the double hands out come after the fixture's.
    EXPECT_GT(world.splitBill.nextParticipantId, 1004);
    EXPECT_GT(world.splitBill.nextExpenseId, 5002);
}

TEST(AccountAreasWorldTest, ABrokenSectionIsRefusedNamingTheFile) {
    platform::testing::TemporaryFolder folder("kesto-account-world");
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"profile not an object", R"({"profile": []})"},
        {"profile without a number", R"({"profile": {"profiles": [{"firstName": "Kari"}]}})"},
        {"card flag as text", R"({"profile": {"profiles": [{"mobileNumber": "1", "cards": [{"isDefault": "true"}]}]}})"},
        {"limit as a number", R"({"profile": {"profiles": [{"mobileNumber": "1", "limits": {"sentWeeklyAmount": 5}}]}})"},
        {"amount not a decimal",
         R"({"splitBill": {"groups": [{"groupId": 1, "expenses": [{"expenseId": 2, "amount": "12,50"}]}]}})"},
        {"group id as text", R"({"splitBill": {"groups": [{"groupId": "1"}]}})"},
        {"membership of no programme",
         R"({"loyalty": {"memberships": [{"mobileNumber": "1", "programId": "9", "memberId": "2", "enrolmentNumber": "3"}]}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kesto::testing::expectFixtureRefused(folder.path() / (std::string(c.name) + ".json"), c.text);
    }
}

TEST(AccountAreasWorldTest, SettlementMatchesDebtorsToCreditorsInExactDecimals) {
    auto group = [](std::vector<std::pair<int64_t, const char*>> paid,
                    std::vector<std::vector<std::pair<int64_t, const char*>>> shares) {
        SplitBillGroup made;
        for (int64_t id = 1; id <= 4; ++id) made.members.push_back({id, std::to_string(id), "", id == 1, false});
        for (size_t i = 0; i < paid.size(); ++i) {
            kesto::sim::GroupExpense expense;
            expense.payerParticipantId = paid[i].first;
            expense.amount = Decimal::fromString(paid[i].second);
            for (const auto& [id, amount] : shares[i]) expense.shares.push_back({id, Decimal::fromString(amount)});
            made.expenses.push_back(expense);
        }
        std::vector<std::string> lines;
        for (const auto& line : kesto::sim::settlementOf(made))
            lines.push_back(std::to_string(line.from) + "->" + std::to_string(line.to) + " " + line.amount.toFixedString(2));
        return lines;
    };
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::vector<std::string> expected;
    } cases[] = {
        {"no expenses", group({}, {}), {}},
        {"one payer, equal shares",
         group({{1, "100.00"}}, {{{1, "33.34"}, {2, "33.33"}, {3, "33.33"}}}),
         {"2->1 33.33", "3->1 33.33"}},
        {"two payers cancel out", group({{1, "50"}, {2, "50"}}, {{{2, "50"}}, {{1, "50"}}}), {}},
        {"a debtor pays two creditors",
         group({{1, "0.30"}, {2, "0.10"}}, {{{3, "0.20"}, {4, "0.10"}}, {{3, "0.10"}}}),
         {"3->1 0.30", "4->2 0.10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.lines, c.expected);
    }
}

}  // namespace
