// The profile, split-bill and loyalty sections of the double's world: the
// standard fixture's believable customer, a broken section refused with the
// file named, and the settlement worked out from the expenses in exact
// decimals.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/World.h"
#include "FixtureTestSupport.h"

namespace {

using kesto::sim::SplitBillGroup;
using kesto::sim::World;
using platform::Decimal;

// The expected values are the standard fixture's own, so a change to its customer, cards or ids
// has to be matched here. The ASSERTs on the pointers and on the group list guard what later lines
// dereference or index: a null profile ends the test instead of crashing it.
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

// The fixture's cards are written as of one day and their expiry months move
// with the phone's today, as its other dates do: on any day every card runs
// on for years (none is reported expired), and a year later each expires a
// year later.
TEST(AccountAreasWorldTest, TheFixturesCardsExpireAfterThePhonesTodayAndMoveWithIt) {
    // Read as Unix seconds, now is 30 November 2026, and 365 days later is 30 November 2027. No
    // leap day lies between, so the step is a whole calendar year and the month stays the same.
    const double now = 1796000000.0, yearLater = now + 365 * 86400.0;
    std::vector<std::string> expiries[2];
    for (int i = 0; i < 2; ++i) {
        // The clock has to be in place before today is read and the world is loaded, because both
        // depend on it. Set later, the cards and the day they are compared with could belong to
        // different clocks.
        platform::Clock::setCurrent(std::make_shared<platform::VirtualClock>(i == 0 ? now : yearLater));
        const int64_t today = kesto::sim::todayOnThePhone();
        const World world = World::fromFixture(World::standardFixture());
        // This is a copy, so the profiles' cards can be appended without touching the world. The
        // order is the same in both rounds, terminal cards first, which lets the two lists be
        // compared index by index below.
        std::vector<kesto::sim::PaymentCard> cards = world.profile.terminalCards;
        for (const auto& profile : world.profile.profiles) cards.insert(cards.end(), profile.cards.begin(), profile.cards.end());
        ASSERT_GE(cards.size(), 4u);
        for (const auto& card : cards) {
            SCOPED_TRACE(card.number + " " + card.expiryMonth + "/" + card.expiryYear);
            EXPECT_FALSE(card.expiredOn(today));
            // Counting from the first day of the expiry month is stricter than counting from its
            // end: even that day must lie more than 365 days ahead.
            EXPECT_GT(kesto::sim::dayNumber("01." + card.expiryMonth + "." + card.expiryYear), today + 365);
            expiries[i].push_back(card.expiryMonth + "/" + card.expiryYear);
        }
    }
    // The current clock is shared by the whole process, so the virtual one must not stay behind
    // for the tests that run after this one.
    platform::Clock::resetForTests();
    ASSERT_EQ(expiries[0].size(), expiries[1].size());
    for (std::size_t c = 0; c < expiries[0].size(); ++c) {
        // Twelve months on: the same month of the next year.
        const std::string& before = expiries[0][c];
        // The text is a two-digit month, a slash and the year. For "11/2028", substr(0, 3) keeps
        // "11/" and substr(3) gives "2028", so the later round must show "11/2029".
        EXPECT_EQ(expiries[1][c], before.substr(0, 3) + std::to_string(std::stoi(before.substr(3)) + 1));
    }
}

// A card runs to the end of its expiry month; one the bank marks expired is
// expired whatever its date, and a card made to lapse takes the month before
// today as its expiry.
TEST(AccountAreasWorldTest, ACardIsExpiredAfterItsExpiryMonthOrWhenMarkedSo) {
    using kesto::sim::dayNumber;
    // Builds a card with only the three fields that decide expiry; everything else keeps its
    // default.
    const auto card = [](const char* month, const char* year, bool marked) {
        kesto::sim::PaymentCard c;
        c.expiryMonth = month;
        c.expiryYear = year;
        c.isExpired = marked;
        return c;
    };
    // The rows sit on both sides of the month's end: 11/2028 is still good on 30.11.2028 and
    // expired on 01.12.2028. The last two cover what the date alone does not decide: the bank's
    // mark wins over a date still ahead, and a card with an empty expiry and no mark counts as not
    // expired.
    const struct {
        const char* name;
        kesto::sim::PaymentCard card;
        const char* today;
        bool expired;
    } cases[] = {
        {"the last day of its month", card("11", "2028", false), "30.11.2028", false},
        {"the next month", card("11", "2028", false), "01.12.2028", true},
        {"a December card in the new year", card("12", "2028", false), "01.01.2029", true},
        {"a December card on New Year's Eve", card("12", "2028", false), "31.12.2028", false},
        {"a February card in a leap year", card("02", "2028", false), "29.02.2028", false},
        {"years before", card("11", "2019", false), "14.12.2026", true},
        {"marked expired, its date ahead", card("11", "2028", true), "14.12.2026", true},
        {"no date it can read", card("", "", false), "14.12.2026", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.card.expiredOn(dayNumber(c.today)), c.expired);
    }
    // Each row is today, then the month and year expected after the lapse. January has to step
    // back into the previous year. From 31.03.2027, going back a fixed 30 days would only reach 1
    // March, so the month itself must be stepped back to get 02/2027.
    for (const auto& [today, month, year] : {std::tuple{"14.12.2026", "11", "2026"}, std::tuple{"01.01.2027", "12", "2026"},
                                             std::tuple{"31.03.2027", "02", "2027"}}) {
        SCOPED_TRACE(today);
        auto lapsed = card("11", "2028", false);
        lapsed.expire(dayNumber(today));
        EXPECT_TRUE(lapsed.isExpired);
        EXPECT_EQ(lapsed.expiryMonth + "/" + lapsed.expiryYear, std::string(month) + "/" + year);
        // The mark alone makes a card expired, as the table above shows, so it is cleared on a
        // copy to prove that the new date is enough by itself.
        auto unmarked = lapsed;
        unmarked.isExpired = false;
        EXPECT_TRUE(unmarked.expiredOn(dayNumber(today))) << "its date alone has passed";
    }
    // From any day of November, 31 days on falls in December: the 1st gives 2 December, the 30th
    // gives 31 December. The expected month therefore does not hang on which day the count starts
    // from.
    EXPECT_EQ(kesto::sim::expiryMovedByDays("11", "2028", 31), (std::pair<std::string, std::string>{"12", "2028"}));
    // A month that cannot be read comes back unchanged, with its year, rather than raising an
    // error.
    EXPECT_EQ(kesto::sim::expiryMovedByDays("xx", "2028", 31), (std::pair<std::string, std::string>{"xx", "2028"}));
}

TEST(AccountAreasWorldTest, ABrokenSectionIsRefusedNamingTheFile) {
    platform::testing::TemporaryFolder folder("kesto-account-world");
    // Every text here is well-formed JSON, so a refusal has to come from the checks on the
    // sections' contents and not from the parser.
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
        // The case's name becomes the file's name, so each case has a file of its own and a
        // message that names the file also tells which case it was.
        kesto::testing::expectFixtureRefused(folder.path() / (std::string(c.name) + ".json"), c.text);
    }
}

TEST(AccountAreasWorldTest, SettlementMatchesDebtorsToCreditorsInExactDecimals) {
    // Builds a group from parallel lists, where shares[i] splits the expense paid[i], and returns
    // its settlement as text such as "2->1 33.33". shares needs at least as many entries as paid,
    // since it is indexed without a check.
    auto group = [](std::vector<std::pair<int64_t, const char*>> paid,
                    std::vector<std::vector<std::pair<int64_t, const char*>>> shares) {
        SplitBillGroup made;
        for (int64_t id = 1; id <= 4; ++id) made.members.push_back({id, std::to_string(id), "", id == 1, false});
        for (size_t i = 0; i < paid.size(); ++i) {
            kesto::sim::GroupExpense expense;
            expense.payerParticipantId = paid[i].first;
            // Amounts go in as text and never pass through a double, in which 0.10 and 0.20 do not
            // add up to exactly 0.30.
            expense.amount = Decimal::fromString(paid[i].second);
            for (const auto& [id, amount] : shares[i]) expense.shares.push_back({id, Decimal::fromString(amount)});
            made.expenses.push_back(expense);
        }
        std::vector<std::string> lines;
        for (const auto& line : kesto::sim::settlementOf(made))
            lines.push_back(std::to_string(line.from) + "->" + std::to_string(line.to) + " " + line.amount.toFixedString(2));
        return lines;
    };
    // The settlements are worked out while this table is built; the loop below only compares. With
    // 100.00 paid by member 1, whose own share is 33.34, the other two owe 33.33 each. In the last
    // case member 3 owes 0.20 + 0.10 = 0.30, which goes to member 1, and member 4's 0.10 goes to
    // member 2.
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
        // The vectors are compared in order, so the sequence of the settlement lines is checked
        // along with their amounts.
        EXPECT_EQ(c.lines, c.expected);
    }
}

}  // namespace
