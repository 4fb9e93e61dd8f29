// The money rules of an expense: the equal split in øre with its leftover
// hundredths, the group burden token and records, the remaining amount of
// the by-amount and by-percentage modes, and the burden change lists that
// the add, edit and remove calls carry.
#include <gtest/gtest.h>

#include <random>

#include "SplitBillTestSupport.h"
#include "splitbill/ExpensesBO.h"

namespace {

using kesto::ExpensesBO;
using platform::Decimal;
using platform::Value;

// Text is returned as it stands and other values in their described form. A missing key gives
// "(none)", so a row without an amount shows up as "1=(none)" and cannot be mistaken for one with
// zero.
std::string textOf(const Value& row, const char* key) {
    const Value* value = row.find(key);
    return value ? (value->isText() ? *value->asText() : value->describe()) : "(none)";
}

// "id=amount" of every row, in row order.
std::vector<std::string> rowsOf(const ExpensesBO& expense, const char* key = "amount") {
    std::vector<std::string> rows;
    for (const auto& row : expense.arrExpensesDistribution)
        rows.push_back(textOf(row, "splitBillParticipantId") + "=" + textOf(row, key));
    return rows;
}

// "id amount" of every entry of a burden change list.
std::vector<std::string> changesOf(const Value& list) {
    // Amounts are read into a Decimal and written out again, so the expected lists use Decimal's
    // own spelling of a number and not that of the entry.
    std::vector<std::string> entries;
    for (const auto& entry : list.elements())
        entries.push_back(textOf(entry, "participantID") + " " +
                          Decimal::fromString(textOf(entry, "amount")).toString());
    return entries;
}

class ExpenseDistributionTest : public kesto::testing::CurrentGroupTest {
protected:
    // The group must be opened first, because getAllexpensesList() makes the rows from the current
    // group and the split then fills them. With onAmountEdit true the shares go under "amount",
    // otherwise under "equalValue".
    std::shared_ptr<ExpensesBO> split(const std::string& total, bool onAmountEdit = true) {
        auto expense = std::make_shared<ExpensesBO>();
        expense->intDisbutionValue = ExpensesBO::kEqually;
        expense->strTotalAmount = total;
        expense->getAllexpensesList();
        expense->spiltEqually(total, onAmountEdit);
        return expense;
    }
};

TEST_F(ExpenseDistributionTest, EveryWholeKronerTotalSplitsExactlyOverUpToTwentyMembers) {
    // The fixed seed gives the same totals on each run with the same standard library. Another
    // library may draw others, since the distribution's algorithm is not standardised; the trace
    // below names the failing total.
    std::mt19937 random(20170501);
    // The chosen totals lie around the edges: 19, 20 and 21 around the largest group, 99 to 101
    // around a round sum, and 999999 at the top of the random range.
    std::vector<int64_t> totals{1, 2, 3, 19, 20, 21, 99, 100, 101, 999999, 999998, 131072};
    std::uniform_int_distribution<int64_t> anyTotal(1, 999999);
    for (int i = 0; i < 150; ++i) totals.push_back(anyTotal(random));
    // Only an empty and a complete burden list are run here. A list that names just some of the
    // members may give one row the whole remainder, which would break the checks below; the next
    // test covers it.
    for (const bool burdenCoversAll : {false, true}) {
        for (int members = 1; members <= 20; ++members) {
            std::vector<std::string> memberIds;
            // For three members the rows are 100, 101, 102 and the burden is 102 with 0.00, 101
            // with 0.01 and 100 with 0.02. From the eleventh member on the amounts repeat, so ties
            // occur as well.
            std::vector<std::pair<std::string, std::string>> burden;
            for (int m = 0; m < members; ++m) {
                memberIds.push_back(std::to_string(100 + m));
                // Every member once, in the reverse of the row order.
                if (burdenCoversAll) burden.emplace_back(std::to_string(100 + members - 1 - m), "0.0" + std::to_string(m % 10));
            }
            for (const int64_t kroner : totals) {
                SCOPED_TRACE(std::to_string(kroner) + " kr over " + std::to_string(members) +
                             (burdenCoversAll ? " with a full burden list" : " with an empty burden list"));
                openGroup(ids(memberIds), burden);
                const auto expense = split(std::to_string(kroner));
                // The expected values come from whole øre, so no rounding enters them. 101 kr over
                // 3 members is 10100 øre: the share is 3366, or 33.66, and 10100 % 3 = 2 members
                // pay 33.67.
                const int64_t totalOre = kroner * 100;
                const Decimal share = Decimal::fromParts(totalOre / members, -2);
                const Decimal more = share + Decimal::fromParts(1, -2);
                Decimal sum;
                size_t withMore = 0;
                for (const auto& row : expense->arrExpensesDistribution) {
                    const Decimal amount = Decimal::fromString(textOf(row, "amount"));
                    sum += amount;
                    ASSERT_TRUE(amount == share || amount == more) << textOf(row, "amount");
                    if (amount == more) ++withMore;
                }
                // Exact equality is right here because Decimal adds hundredths without binary
                // rounding: the shares must give back the total to the last øre.
                ASSERT_EQ(sum, Decimal::fromInteger(kroner));
                const size_t remainder = static_cast<size_t>(totalOre % members);
                ASSERT_EQ(withMore, remainder);
                // One record for each leftover hundredth, and the token is "-1" exactly when there
                // is none. The records and the rows must agree, as the records are what later
                // calls send on.
                ASSERT_EQ(expense->clientExpenseBurdenList.count(), remainder);
                ASSERT_EQ(expense->burdenString == "-1", remainder == 0) << expense->burdenString;
            }
        }
    }
}

TEST_F(ExpenseDistributionTest, TheLeftoverHundredthsGoToTheMembersWhoHaveAbsorbedTheFewest) {
    struct Case {
        const char* name;
        std::vector<std::string> members;
        std::vector<std::pair<std::string, std::string>> burden;  // fetched order, sorted by the group
        const char* total;
        std::vector<std::string> rows;
        // The token lists who took a hundredth, as "id#amount" joined by "$", or is "-1" when no
        // picks were recorded.
        const char* token;
        // The whole remainder, whether or not picks were recorded. In the six-member case 100.00 -
        // 6 x 16.66 = 0.04, which goes to 2 and 4 with nothing absorbed, then to 3 and 5 with
        // 0.01. When the first row takes it all, the token is "-1" but the amount is still 0.03.
        const char* burdenAmount;
    } cases[] = {
        {"one hundredth to the first of the burden order", {"11", "12", "13"},
         {{"12", "0"}, {"13", "0"}, {"11", "0"}}, "100.00", {"11=33.33", "12=33.34", "13=33.33"}, "12#0.01", "0.01"},
        {"four hundredths by burden, the token in row order", {"1", "2", "3", "4", "5", "6"},
         {{"1", "0.02"}, {"2", "0"}, {"3", "0.01"}, {"4", "0"}, {"5", "0.01"}, {"6", "0.03"}}, "100.00",
         {"1=16.66", "2=16.67", "3=16.67", "4=16.67", "5=16.67", "6=16.66"}, "2#0.01$3#0.01$4#0.01$5#0.01", "0.04"},
        {"nothing left over", {"1", "2", "3"}, {}, "90.00", {"1=30", "2=30", "3=30"}, "-1", "0"},
        {"an empty burden list: the first rows", {"1", "2", "3"}, {}, "101", {"1=33.67", "2=33.67", "3=33.66"},
         "1#0.01$2#0.01", "0.02"},
        // Members missing from the burden list: the second pass uses up a
        // hundredth on every row it visits, the picks fall short and the
        // first row takes the whole remainder.
        {"partial burden list falls back", {"1", "2", "3", "4"}, {{"1", "0"}}, "100.03",
         {"1=25.03", "2=25", "3=25", "4=25"}, "-1", "0.03"},
        {"partial burden list, whole kroner", {"1", "2", "3"}, {{"1", "0"}}, "11",
         {"1=3.68", "2=3.66", "3=3.66"}, "-1", "0.02"},
        {"partial burden list in another row order adds up", {"2", "3", "1", "4"}, {{"1", "0"}}, "100.03",
         {"2=25.01", "3=25.01", "1=25.01", "4=25"}, "2#0.01$3#0.01$1#0.01", "0.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = openGroup(ids(c.members));
        // The burden goes in through the group's reply parser instead of openGroup(), so its
        // sorting is tested too. The six-member case depends on it: its entries arrive in member
        // order, yet the hundredths must go by amount.
        platform::Value reply = Value::object({{"splitBillGroupBurdenViewDTOLst", Value::array()}});
        for (const auto& [id, amount] : c.burden)
            reply.find("splitBillGroupBurdenViewDTOLst")
                ->push(Value::object({{"participantID", id}, {"groupID", "G1"}, {"amount", amount}}));
        group->parserGroupBurden(reply, false);
        const auto expense = split(c.total);
        EXPECT_EQ(rowsOf(*expense), c.rows);
        EXPECT_EQ(expense->burdenString, c.token);
        EXPECT_EQ(expense->strBurdenAmount, c.burdenAmount);
    }
}

TEST_F(ExpenseDistributionTest, AnEqualShareOffTheAmountKeyLeavesTheAmountsAndRecordsItsPicks) {
    openGroup(ids({"11", "12", "13"}), {{"12", "0"}, {"13", "0"}, {"11", "0"}});
    // With false the shares appear under "equalValue" and the amounts keep their 0. The pick is
    // still recorded, so the record list must not be taken as a sign that the amounts were
    // written.
    const auto expense = split("100", false);
    EXPECT_EQ(rowsOf(*expense, "equalValue"), (std::vector<std::string>{"11=33.33", "12=33.34", "13=33.33"}));
    EXPECT_EQ(rowsOf(*expense), (std::vector<std::string>{"11=0", "12=0", "13=0"}));
    EXPECT_EQ(changesOf(expense->clientExpenseBurdenList), (std::vector<std::string>{"12 0.01"}));
    EXPECT_EQ(textOf(*expense->clientExpenseBurdenList.elementAt(0), "groupID"), "G1");
}

TEST_F(ExpenseDistributionTest, NoActiveMemberAndAnUnreadableTotalWriteNothingAndRecordNoHundredth) {
    openGroup(ids({"1", "2"}));
    auto none = std::make_shared<ExpensesBO>();
    none->getAllexpensesList();
    // The rows have to be made inactive between filling and splitting, which is why this part does
    // not use split().
    for (auto& row : none->arrExpensesDistribution) row.set("isActive", "false");
    none->spiltEqually("100.07", true);
    EXPECT_EQ(rowsOf(*none), (std::vector<std::string>{"1=0", "2=0"}));
    EXPECT_EQ(none->burdenString, "-1");
    // With nobody to share it, the whole total is left over: zero shares taken from 100.07 leave
    // 100.07. No pick is recorded for it.
    EXPECT_EQ(none->strBurdenAmount, "100.07");

    // A total that is not a number must leave the rows at 0 and not put an invalid amount into
    // them.
    const auto unreadable = split("kr");
    EXPECT_EQ(rowsOf(*unreadable), (std::vector<std::string>{"1=0", "2=0"}));
    EXPECT_EQ(unreadable->burdenString, "-1");
}

TEST_F(ExpenseDistributionTest, TokensReadBackIntoRecordsAndAdjustTheGroupBurdenForAnEdit) {
    openGroup(ids({"12", "15"}));
    struct Case {
        // Entries are separated by "$" and their parts by "#". A third part, as in "12#0.01#9", is
        // ignored, and an entry without an amount, as in "12", gives no record.
        const char* token;
        std::vector<std::string> records;
    } cases[] = {
        {"12#0.01$15#0.01", {"12 0.01", "15 0.01"}},
        {"12#0.01#9", {"12 0.01"}},
        {"12", {}},
        {"-1", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        ExpensesBO expense;
        expense.strBurdenData = c.token;
        expense.parseTokenizedString(c.token);
        EXPECT_EQ(changesOf(expense.clientExpenseBurdenList), c.records);
        // Reading a token fills the server list and the client list alike. The first keeps what
        // was stored while a new split can replace the second, and an edit needs both to work out
        // the difference.
        EXPECT_EQ(expense.serverExpenseBurdenList.count(), c.records.size());
        // The token is kept as it was given, even when a part of it was ignored.
        EXPECT_EQ(expense.burdenString, c.token);
    }

    // A split written as the token reads back as the same records.
    openGroup(ids({"11", "12", "13"}), {{"13", "0"}, {"11", "0"}, {"12", "0.01"}});
    // 200 over 3 is 66.66 each with 0.02 left. The burden order picks 13 and then 11, as 12 has
    // already absorbed 0.01, but the token names them in row order.
    const auto written = split("200");
    ExpensesBO readBack;
    readBack.strBurdenData = written->burdenString;
    readBack.parseTokenizedString(written->burdenString);
    EXPECT_EQ(written->burdenString, "11#0.01$13#0.01");
    EXPECT_EQ(changesOf(readBack.clientExpenseBurdenList), changesOf(written->clientExpenseBurdenList));

    // The edited expense had given 12 one hundredth, so this is taken off the group's figure: 0.03
    // - 0.01 = 0.02. The result is sorted with the smallest first, which puts 15 ahead with 0.01.
    ExpensesBO edited;
    edited.strBurdenData = "12#0.01";
    edited.parseTokenizedString("12#0.01");
    auto twelve = std::make_shared<kesto::GroupBurdenEntry>(kesto::GroupBurdenEntry{"12", "G1", Decimal::fromString("0.03")});
    auto fifteen = std::make_shared<kesto::GroupBurdenEntry>(kesto::GroupBurdenEntry{"15", "G1", Decimal::fromString("0.01")});
    const auto adjusted = edited.adjustGroupBUrdenListForEditExpenseWith({twelve, fifteen});
    ASSERT_EQ(adjusted.size(), 2u);
    // These compare pointers: the entries handed in are the ones that come back, so the caller's
    // own objects carry the changed amount afterwards.
    EXPECT_EQ(adjusted[0], fifteen);
    EXPECT_EQ(adjusted[1], twelve);
    EXPECT_EQ(twelve->amount, Decimal::fromString("0.02"));  // in place
    EXPECT_EQ(fifteen->amount, Decimal::fromString("0.01"));
}

TEST_F(ExpenseDistributionTest, TheRemainingAmountOfTheByAmountAndByPercentageModes) {
    openGroup(ids({"1", "2", "3"}));
    ExpensesBO expense;
    expense.getAllexpensesList();
    expense.intDisbutionValue = ExpensesBO::kByPercentage;
    expense.arrExpensesDistribution[0].set("percent", "40");
    expense.arrExpensesDistribution[1].set("percent", "35");
    // 100 - 40 - 35 = 25. The third row was given no percentage here and takes nothing off.
    EXPECT_EQ(expense.getRemainingAmount(), Decimal::fromInteger(25));

    expense.intDisbutionValue = ExpensesBO::kByAmount;
    expense.strTotalAmount = "100";
    const char* manual[] = {"30", "20", "0"};
    for (size_t i = 0; i < 3; ++i) expense.arrExpensesDistribution[i].set("manualValue", manual[i]);
    // 100 - 30 - 20 - 0 = 50, taken from "manualValue" and not from "amount".
    EXPECT_EQ(expense.getRemainingAmount(), Decimal::fromInteger(50));
    expense.arrExpensesDistribution[2].remove("manualValue");
    // A missing manual value is not read as zero. It makes the whole result NaN, so a caller has
    // to test for that before comparing or showing it.
    EXPECT_TRUE(expense.getRemainingAmount().isNaN());

    expense.intDisbutionValue = ExpensesBO::kEqually;
    // The equal mode has nothing left to hand out and does not look at the manual values: one is
    // still missing here, yet the result is zero and not NaN.
    EXPECT_TRUE(expense.getRemainingAmount().isZero());
}

TEST_F(ExpenseDistributionTest, TheRemainderOfTheSharesAndTheTwoWritesOfAnEqualSplit) {
    struct Remainder {
        const char* share;
        const char* total;
        long count;
        // The total less share times count: 100 - 6 x 16.66 = 0.04. With a count of 0 nothing is
        // taken off and the whole 0.05 is left.
        const char* left;
    } remainders[] = {
        {"33.33", "100.00", 3, "0.01"}, {"30", "90", 3, "0"},       {"16.66", "100", 6, "0.04"},
        {"25.00", "100.03", 4, "0.03"}, {"0.00", "0.05", 0, "0.05"}, {"100", "100", 1, "0"},
    };
    for (const auto& c : remainders) {
        SCOPED_TRACE(std::string(c.share) + " x " + std::to_string(c.count) + " of " + c.total);
        EXPECT_EQ(ExpensesBO::remainingAmount(c.share, c.total, c.count), Decimal::fromString(c.left));
    }

    // Rows 1 inactive, 2 active, 3 active by a reply's "Y".
    openGroup(ids({"1", "2", "3"}));
    struct Write {
        const char* name;
        // Chooses the key that is written, "amount" or "equalValue"; the other key must keep its
        // 0.
        bool onAmountEdit;
        // Chooses between the two methods: one writes to the first active row only, the other to
        // each active row.
        bool firstRowOnly;
        std::vector<std::string> amounts, equalValues;
        // The id of the one row that took share and rest together. It stays empty when the share
        // goes to each active row.
        const char* carrier;
    } writes[] = {
        {"the share into every active row's amount", true, false, {"1=0", "2=1234.50", "3=1234.50"},
         {"1=0", "2=0", "3=0"}, ""},
        {"the share into every active row's equal value", false, false, {"1=0", "2=0", "3=0"},
         {"1=0", "2=1234.50", "3=1234.50"}, ""},
        {"share and rest into the first active row's amount", true, true, {"1=0", "2=1234.50", "3=0"},
         {"1=0", "2=0", "3=0"}, "2"},
        {"share and rest into the first active row's equal value", false, true, {"1=0", "2=0", "3=0"},
         {"1=0", "2=1234.50", "3=0"}, "2"},
    };
    for (const auto& c : writes) {
        SCOPED_TRACE(c.name);
        ExpensesBO expense;
        expense.getAllexpensesList();
        // Row 1 is switched off so that the first active row is not simply the first row: the
        // carrier must be 2.
        expense.arrExpensesDistribution[0].set("isActive", "false");
        expense.arrExpensesDistribution[2].set("isActive", "Y");
        if (c.firstRowOnly) {
            // The second argument is what ends up in the row, and 9.99 shows up in none of them.
            // The grouping comma is dropped and the last zero kept, so "1,234.50" is stored as
            // "1234.50".
            expense.distributeExpenseWithIndividualAmount("9.99", "1,234.50", c.onAmountEdit);
        } else {
            expense.distributeExpenseAmountInParticipantsWithIndividualAmount("1,234.50", c.onAmountEdit);
        }
        EXPECT_EQ(rowsOf(expense), c.amounts);
        EXPECT_EQ(rowsOf(expense, "equalValue"), c.equalValues);
        // Both ways of writing also turn the reply's "Y" into "true", even in row 3 when only row
        // 2 receives an amount.
        EXPECT_EQ(rowsOf(expense, "isActive"), (std::vector<std::string>{"1=false", "2=true", "3=true"}));
        EXPECT_EQ(expense.strBurdenPartcipantIdentifier, c.carrier);
    }
}

TEST_F(ExpenseDistributionTest, TheBurdenListsOfTheAddEditAndRemoveCalls) {
    // Members 12 and 15; 100.01 leaves one hundredth, which goes to the
    // first of the burden order.
    struct Case {
        const char* name;
        bool add;
        // Set only after the split, so a case can split equally and then be sent as another mode:
        // 100 in the equal cases, 200 in the by-amount ones.
        long mode;
        const char* storedToken;                 // of the expense being edited or removed
        std::vector<std::pair<std::string, std::string>> burden;  // decides the new pick; none: no new split
        // The new hundredth less the stored one, for each member named in either. Moving it from
        // 12 to 15 gives -0.01 and 0.01. A member who keeps it stays in the list with 0, while one
        // in neither is left out.
        std::vector<std::string> changes;
        const char* token;
    } cases[] = {
        {"edit, the hundredth moves from 12 to 15", false, 100, "12#0.01", {{"15", "0"}, {"12", "0"}},
         {"12 -0.01", "15 0.01"}, "15#0.01"},
        {"edit, 12 keeps its hundredth", false, 100, "12#0.01", {{"12", "0"}, {"15", "0"}}, {"12 0"}, "12#0.01"},
        {"edit by amount takes the stored hundredth back", false, 200, "12#0.01", {{"15", "0"}, {"12", "0"}},
         {"12 -0.01"}, "-1"},
        {"edit of an expense stored without hundredths", false, 100, "-1", {{"15", "0"}, {"12", "0"}},
         {"15 0.01"}, "15#0.01"},
        {"edit without a new split sends the stored token", false, 100, "12#0.01", {}, {"12 0"}, "12#0.01"},
        {"add by amount after an equal split", true, 200, "", {{"15", "0"}, {"12", "0"}}, {}, "-1"},
        {"add equally", true, 100, "", {{"15", "0"}, {"12", "0"}}, {"15 0.01"}, "15#0.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openGroup(ids({"12", "15"}), c.burden);
        auto expense = std::make_shared<ExpensesBO>();
        expense->getAllexpensesList();
        // The adding cases have no stored token, so nothing is read back and their changes come
        // from the new split alone.
        if (*c.storedToken) {
            expense->strBurdenData = c.storedToken;
            expense->parseTokenizedString(c.storedToken);
        }
        // Without a new split the client records are still those read from the stored token. The
        // difference is then 0 and the same token is sent again.
        if (!c.burden.empty()) expense->spiltEqually("100.01", true);
        // Must follow the split. By amount, the picks just made no longer count: an add then sends
        // no changes, an edit only takes the stored hundredth back, and the token is "-1" in both.
        expense->intDisbutionValue = c.mode;
        expense->updateLocalBurdenArrayForServiceWithAddExpenseFlow(c.add);
        EXPECT_EQ(changesOf(expense->localArrBurdenOnGroup), c.changes);
        EXPECT_EQ(expense->burdenDataForService, c.token);
    }

    for (const auto& [token, changes] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"12#0.01$15#0.01", {"12 -0.01", "15 -0.01"}}, {"-1", {}}}) {
        SCOPED_TRACE(std::string("remove ") + token);
        ExpensesBO expense;
        expense.strBurdenData = token;
        expense.parseTokenizedString(token);
        // Removing an expense gives back each hundredth it had placed, so every stored amount
        // returns with its sign turned. A stored "-1" placed none and leaves the list empty.
        expense.createLocalBurdenToDeleteExpensewithAmount("", "", "G1");
        EXPECT_EQ(changesOf(expense.localArrBurdenOnGroup), changes);
    }
}

TEST_F(ExpenseDistributionTest, TheRowsSentAreCopiesOfTheActiveRowsWithoutTheManualValue) {
    openGroup(ids({"1", "2", "3"}));
    ExpensesBO expense;
    expense.getAllexpensesList();
    expense.arrExpensesDistribution[1].set("isActive", "false");
    expense.arrExpensesDistribution[2].set("isActive", "Y");
    expense.arrExpensesDistribution[0].set("manualValue", "40");
    const Value rows = expense.rowsToSend();
    // Only one row goes out: "Y" in row 3 does not count as active here, although the equal split
    // treats it so. A split would have turned it into "true" first, and none has run.
    ASSERT_EQ(rows.count(), 1u);
    EXPECT_FALSE(rows.elementAt(0)->contains("manualValue"));
    // The expense keeps its own manual value, which the remaining amount of the by-amount mode
    // still needs after sending.
    EXPECT_TRUE(expense.arrExpensesDistribution[0].contains("manualValue"));
}

}  // namespace
