// The split-bill business objects against the back-end double: three
// members over loopback HTTPS, two equal expenses whose leftover øre follow
// the group burden, an edit and a removal, with the double's burden totals
// checked against the tokens after every call; and every call's block told a
// failure code when no answer arrives at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "../backend/EndpointTestSupport.h"
#include "../backend/LoopbackTestSupport.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Json.h"
#include "splitbill/AllGroupListBO.h"
#include "splitbill/ExpensesBO.h"
#include "splitbill/GroupBO.h"

namespace {

using kesto::ExpensesBO;
using kesto::GroupBO;
using kesto::GroupParticipantBO;
using kesto::GroupParticipantList;
using platform::Decimal;
using platform::Value;

// What one call's block reported. The code starts at -1 so that a block that has not run cannot
// pass for success, which is 0, and the count tells one answer from none or from two.
struct Answer {
    int calls = 0;
    int32_t code = -1;
    int32_t tag = 0;
};

// Makes a block that writes into the given answer. It holds the answer by reference, so the answer
// must stay alive for as long as the call may still report. A second report overwrites the code
// and tag and shows up in the count alone.
kesto::BaseBO::WebserviceCallback into(Answer& answer) {
    return [&answer](const kesto::BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
        ++answer.calls;
        answer.code = code;
        answer.tag = tag;
    };
}

// Runs the business objects against a back end that keeps its own books, so a test can compare
// what the client sent with what was stored. The shared group is installed only after the log-on
// has succeeded: a failed ASSERT leaves SetUp at once, and gtest then skips the test body but
// still runs TearDown.
class SplitBillEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.setUp();
        ASSERT_TRUE(backend.logOn());
        GroupBO::install();
    }
    void TearDown() override { backend.tearDown(); }

    // Runs a call of a business object until its block has answered.
    Answer run(const std::function<void(kesto::BaseBO::WebserviceCallback)>& call) {
        Answer answer;
        call(into(answer));
        // Waits for the first report only. Had the wait ended without one, the code would still be
        // -1 and a check for 0 would fail.
        backend.runUntil([&] { return answer.calls > 0; });
        return answer;
    }

    // The double's burden per member, and what the stored tokens make it.
    std::pair<std::map<int64_t, Decimal>, std::map<int64_t, Decimal>> burdenOfGroup(int64_t groupId) {
        // Both maps get an entry for each member, zero where nothing is held, so that they can be
        // compared whole. A member without a stored burden and a member whose tokens add up to
        // zero then count as the same.
        std::map<int64_t, Decimal> held;
        std::map<int64_t, Decimal> fromTokens;
        backend.env.backend->withWorld([&](kesto::sim::World& world) {
            const auto* group = world.splitBill.group(groupId);
            // A fatal check inside a lambda leaves the lambda only. With an unknown group the
            // failure is recorded and the caller gets two empty maps.
            ASSERT_NE(group, nullptr);
            for (const auto& member : group->members) {
                auto found = group->burden.find(member.participantId);
                held[member.participantId] = found == group->burden.end() ? Decimal() : found->second;
                fromTokens[member.participantId] = Decimal();
            }
            for (const auto& expense : group->expenses) {
                // Each expense gets a reader of its own, so the records read are those of that one
                // token. A token such as "1001#0.01" gives a record with the participant's id and
                // the amount.
                kesto::ExpensesBO reader;
                reader.parseTokenizedString(expense.burden);
                // The sum is taken per participant over all the group's expenses: tokens giving
                // one member 0.01 twice make 0.02. An id that is not a member's would add a key
                // the held map lacks, and the comparison would fail on it.
                for (const auto& record : reader.serverExpenseBurdenList.elements())
                    fromTokens[Value::integerValueOfText(*record.find("splitBillParticipantId")->asText())] +=
                        Decimal::fromString(*record.find("amount")->asText());
            }
        });
        return {held, fromTokens};
    }

    // The last request to the add expense endpoint. Reading the group's
    // members starts their picture loads beside the calls, so the last
    // request of all may be a picture, whenever the loads happen to arrive.
    kesto::sim::BackendDouble::Record lastAddExpense() {
        // Takes a copy of the records and walks it from the newest back. The record is returned by
        // value too, so it stays valid after the copy is gone. When nothing matches, the test is
        // marked as failed and an empty record lets the caller go on.
        const auto records = backend.env.backend->records();
        for (auto record = records.rbegin(); record != records.rend(); ++record)
            if (record->path.ends_with("SplitBillExpense/addExpense")) return *record;
        ADD_FAILURE() << "no add expense request";
        return {};
    }

    // Joins what the double objected to in the last add call, for use as a failure message. gtest
    // evaluates the streamed text only when the check fails, so a passing test does not run the
    // search.
    std::string problemsOfLastCall() {
        std::string all;
        for (const auto& problem : lastAddExpense().problems) all += problem + "; ";
        return all;
    }

    // Checks two things after a call: that the double found no problem in any request so far,
    // earlier ones included, and that the burden it holds equals the sum of the stored tokens. A
    // test that provokes a refusal therefore cannot use this check.
    void expectBooksBalance(int64_t groupId) {
        for (const auto& record : backend.env.backend->records()) EXPECT_TRUE(record.problems.empty()) << record.problems.front();
        const auto [held, fromTokens] = burdenOfGroup(groupId);
        EXPECT_EQ(held, fromTokens);
    }

    // Builds an expense paid by the logged-on customer and split equally within the shared group,
    // which must be in place with its members. The payer and the way of splitting are set first,
    // then the rows are fetched, and the split runs last. Whoever wants the leftover to follow the
    // current burden fetches the group burden before calling this.
    std::shared_ptr<ExpensesBO> newEqualExpense(const char* name, const char* total) {
        auto group = GroupBO::groupShardInstance();
        auto expense = std::make_shared<ExpensesBO>();
        expense->strExpenseName = name;
        expense->strTotalAmount = total;
        expense->strSplitBillParticipantId = group->getParticipantIdofLoginUser().value_or("");
        expense->intDisbutionValue = ExpensesBO::kEqually;
        expense->getAllexpensesList();
        expense->spiltEqually(total, true);
        return expense;
    }

    // The amounts of the rows as text, in row order. The result of find is used without a check,
    // so each row must already have an amount, which means the split has to run first.
    std::vector<std::string> amountsOf(const ExpensesBO& expense) {
        std::vector<std::string> amounts;
        for (const auto& row : expense.arrExpensesDistribution) amounts.push_back(row.find("amount")->describe());
        return amounts;
    }

    kesto::testing::LoopbackBackend backend;
};

// Follows the leftover through its whole life. 100 kr on three members is 3 x 33.33 = 99.99, which
// leaves 0.01 for one of them. Two such expenses put 0.01 on two different members, an edit to 90
// kr takes the first back, and the removal takes the second back, so the group ends at zero.
TEST_F(SplitBillEndToEndTest, TwoEqualExpensesAnEditAndARemovalKeepTheGroupBurdenInStep) {
    // A new group with Ola and Ingrid; the customer is its administrator.
    auto ola = std::make_shared<GroupParticipantBO>();
    ola->strProfileId = std::string("5002");
    auto ingrid = std::make_shared<GroupParticipantBO>();
    ingrid->strProfileId = std::string("5003");
    auto maker = std::make_shared<GroupBO>();
    ASSERT_EQ(run([&](auto block) {
                  maker->webServiceCallForCreateAGroupWithGroupName(std::string("Middager"), std::nullopt,
                                                                    {ola, ingrid}, block);
              }).code,
              0);
    // The group is read from the shared instance, not from the object that made the call. Two
    // members were passed in and three come back, since the customer is a member as well.
    auto group = GroupBO::groupShardInstance();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->arrGroupParticipant->size(), 3u);
    const int64_t groupId = Value::integerValueOfText(*group->strGroupId);
    ASSERT_EQ(run([&](auto block) { group->webserviceCallgetAllParticipantForGroup(block); }).code, 0);
    const auto me = group->getLoginUser();
    ASSERT_TRUE(me);
    ASSERT_TRUE(me->isAdmin);
    const std::string others[] = {*(*group->arrGroupParticipant)[1]->strParticipantId,
                                  *(*group->arrGroupParticipant)[2]->strParticipantId};

    // 100 kr equally: the first of the burden order (all at 0, in the
    // double's member order) takes the leftover øre.
    ASSERT_EQ(run([&](auto block) { group->webServiceCallFetchGroupBurden(block); }).code, 0);
    // The pick is read from the fetched list instead of being written into the test, so the test
    // does not depend on the ids the double hands out.
    const std::string firstPick = group->arrBurdenOnGroup->front()->participantID;
    auto first = newEqualExpense("Middag", "100");
    // The token names the member who takes the leftover and how much it is: 100 - 3 x 33.33 =
    // 0.01.
    EXPECT_EQ(first->burdenString, firstPick + "#0.01");
    const auto sent = run([&](auto block) { first->AddExpensensewithCompletionBlock(block); });
    ASSERT_EQ(sent.code, 0) << problemsOfLastCall();
    EXPECT_EQ(sent.tag, 1509);
    // The checks read the body that was actually sent. The total typed as "100" goes out as
    // "100.00", and the rows add up to it exactly: 33.34 + 33.33 + 33.33.
    const auto addBody = platform::Json::read(lastAddExpense().body).value;
    ASSERT_TRUE(addBody);
    EXPECT_EQ(addBody->find("expenseAmount")->describe(), "100.00");
    for (const auto& row : addBody->find("splitBillExpenseUserMappingViewDTOLst")->elements())
        EXPECT_EQ(row.find("amount")->describe(),
                  row.find("splitBillParticipantId")->describe() == firstPick ? "33.34" : "33.33");
    // The customer's split survives the call: the rows are sent as copies.
    EXPECT_TRUE(first->arrExpensesDistribution.front().contains("equalValue"));
    expectBooksBalance(groupId);

    // 100 kr again: the extra øre goes to a member still at 0.
    ASSERT_EQ(run([&](auto block) { group->webServiceCallFetchGroupBurden(block); }).code, 0);
    EXPECT_EQ(group->arrBurdenOnGroup->back()->participantID, firstPick);
    auto second = newEqualExpense("Kino", "100");
    // Cuts the member's id out of the token, the part before the '#'. Either of the two members
    // still at 0 may be picked, so the test asks only that it is not the first one again.
    const std::string secondPick = second->burdenString.substr(0, second->burdenString.find('#'));
    EXPECT_NE(secondPick, firstPick);
    EXPECT_EQ(run([&](auto block) { second->AddExpensensewithCompletionBlock(block); }).code, 0);
    expectBooksBalance(groupId);

    // The customer's expenses: both, the one she paid listed with its token.
    ASSERT_EQ(run([&](auto block) { me->webserviceCallgetAllExpense(block); }).code, 0);
    ASSERT_EQ(me->arrExpenses.size(), 1u);
    ASSERT_EQ(me->arrExpenses[0].expenses.size(), 2u);
    // The expenses are expected in the order they were added. The edit below works on the first
    // and the removal on the second, so a changed order would break the later checks too.
    auto listedFirst = me->arrExpenses[0].expenses[0];
    auto listedSecond = me->arrExpenses[0].expenses[1];
    EXPECT_EQ(listedFirst->strExpenseName, "Middag");
    EXPECT_EQ(listedFirst->strBurdenData, firstPick + "#0.01");
    EXPECT_EQ(listedFirst->strTotalAmountByOther, "TOTAL kr 100,00");

    // Edit the first to 90 kr: its stored rows come back and the group burden
    // is read as if it had handed out nothing; 90 splits evenly.
    auto edit = std::make_shared<ExpensesBO>();
    edit->strExpenseID = listedFirst->strExpenseID;
    edit->strExpenseName = listedFirst->strExpenseName;
    edit->strSplitBillParticipantId = listedFirst->strSplitBillParticipantId;
    edit->intDisbutionValue = ExpensesBO::kEqually;
    edit->strBurdenData = listedFirst->strBurdenData;
    edit->parseTokenizedString(edit->strBurdenData);
    ASSERT_EQ(run([&](auto block) {
                  edit->webServiceCallForGetExpenseDistribution(edit->strExpenseID, *group->strGroupId, block);
              }).code,
              0);
    EXPECT_EQ(edit->getActiveParticipants().size(), 3u);
    // The first pick held 0.01 from this very expense, so it reads 0.01 - 0.01 = 0. The second
    // pick keeps the 0.01 that came from the other expense. Without this correction the edit would
    // count its own old leftover as a burden.
    for (const auto& entry : *group->arrBurdenOnGroup)
        EXPECT_EQ(entry->amount, entry->participantID == secondPick ? Decimal::fromString("0.01") : Decimal())
            << entry->participantID;
    edit->strTotalAmount = "90";
    // 90 / 3 = 30 with nothing left over, so the new split hands out no øre. After the update the
    // double must have taken the first pick's 0.01 back for its books to balance.
    edit->spiltEqually("90", true);
    EXPECT_EQ(amountsOf(*edit), (std::vector<std::string>{"30", "30", "30"}));
    EXPECT_EQ(run([&](auto block) { edit->updateExpensensewithparticiPantid(edit->strSplitBillParticipantId, block); }).code,
              0);
    expectBooksBalance(groupId);

    // Remove the second.
    EXPECT_EQ(run([&](auto block) { listedSecond->webServiceCallForDeleteExpencesFromExpenseVC(false, block); }).code, 0);
    expectBooksBalance(groupId);
    const auto [held, fromTokens] = burdenOfGroup(groupId);
    // The balance check shows only that the two sums agree. This one shows that they agree at
    // zero, so neither the edit nor the removal left an øre behind.
    for (const auto& [member, amount] : held) EXPECT_TRUE(amount.isZero()) << member;
    backend.env.backend->withWorld([&](kesto::sim::World& world) {
        const auto* stored = world.splitBill.group(groupId);
        // The expense that is left must be the edited one, with its new total and shares: 3 x 30 =
        // 90.
        ASSERT_EQ(stored->expenses.size(), 1u);
        EXPECT_EQ(stored->expenses[0].amount, Decimal::fromInteger(90));
        for (const auto& share : stored->expenses[0].shares) EXPECT_EQ(share.amount, Decimal::fromInteger(30));
    });
}

// A group made today is dated today by the phone's clock, and its messages
// are stamped in the order they were sent, however fast they follow.
TEST_F(SplitBillEndToEndTest, AGroupMadeTodayIsDatedTodayAndItsMessagesInOrder) {
    auto ola = std::make_shared<GroupParticipantBO>();
    ola->strProfileId = std::string("5002");
    auto maker = std::make_shared<GroupBO>();
    ASSERT_EQ(run([&](auto block) {
                  maker->webServiceCallForCreateAGroupWithGroupName(std::string("Hytta"), std::nullopt, {ola},
                                                                    block);
              }).code,
              0);
    auto group = GroupBO::groupShardInstance();
    ASSERT_TRUE(group);
    // The expected date is formatted with the same clock and time zone as the phone's. In UTC the
    // day could differ from the local one around midnight.
    const platform::DateFormatter day("dd.MM.yyyy", "en_US", platform::Clock::localTimeZoneId());
    EXPECT_EQ(group->strCreatedTime, day.format(platform::Clock::current()->now()));
    for (const char* text : {"hei", "hallo", "ses"})
        ASSERT_EQ(
            run([&](auto block) { group->sendMesage(kesto::GroupChatBO::sentMessage(text), block); }).code,
            0);
    std::vector<std::string> stamps;
    // The stamps are copied out while the world is at hand, so the group pointer is not used after
    // the lambda returns.
    backend.env.backend->withWorld([&](kesto::sim::World& world) {
        const auto* made = world.splitBill.group(Value::integerValueOfText(*group->strGroupId));
        ASSERT_NE(made, nullptr);
        for (const auto& message : made->chat) stamps.push_back(message.createdDate);
    });
    ASSERT_EQ(stamps.size(), 3u);
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
    // A sorted list may still hold equal neighbours, so this second check is needed: together the
    // two say that each stamp is strictly later than the one before. The stamps are compared as
    // text.
    EXPECT_EQ(std::adjacent_find(stamps.begin(), stamps.end()), stamps.end()) << "no two alike";
}

TEST_F(SplitBillEndToEndTest, TheDoubleRefusesBurdenChangesThatDoNotMatchTheToken) {
    auto group = std::make_shared<GroupBO>();
    kesto::GroupInfoBase entry;
    // Only the group's id is given here. The members come from the fetch below and must be there
    // before the expense is split.
    entry.strGroupId = std::string("101");
    GroupBO::createGroupshareInstance(entry);
    group = GroupBO::groupShardInstance();
    ASSERT_EQ(run([&](auto block) { group->webserviceCallgetAllParticipantForGroup(block); }).code, 0);
    // 100.01 kr is 10001 øre, which neither two, three, four nor five divides, so a group of such
    // a size always has a leftover and the token is not empty.
    auto expense = newEqualExpense("Ved", "100.01");
    // A token that names a member the burden list leaves out.
    expense->clientExpenseBurdenList = Value::array();
    const auto refused = run([&](auto block) { expense->AddExpensensewithCompletionBlock(block); });
    // The refusal is checked from both sides: the client's block hears a code other than 0, and
    // the double's own record says that the group burden was the reason. The ASSERT on the list
    // keeps back() from being called on an empty one.
    EXPECT_NE(refused.code, 0);
    const auto refusal = lastAddExpense();
    ASSERT_FALSE(refusal.problems.empty());
    EXPECT_NE(refusal.problems.back().find("group burden"), std::string::npos);
}

// Runs the business objects over a fake transport whose default reply is a lost connection. Tests
// that need an answer replace that default. The shared group is built by hand with one member, the
// logged-on customer, so no request has been made when a test starts.
class SplitBillWithoutAnswerTest : public kesto::testing::EndpointTest {
protected:
    void SetUp() override {
        EndpointTest::SetUp();
        // The base SetUp comes first because the fake transport and the environment are used from
        // here on.
        fake->setDefaultReply(platform::testing::FakeReply::failure(platform::UrlErrorCode::networkConnectionLost));
        GroupBO::install();
        kesto::GroupInfoBase entry;
        entry.strGroupId = std::string("101");
        group = GroupBO::createGroupshareInstance(entry);
        group->arrGroupParticipant = std::make_shared<GroupParticipantList>();
        me = std::make_shared<GroupParticipantBO>();
        me->strParticipantId = std::string("1001");
        me->isLoginUser = true;
        // The list and the fixture share this one object, so a call made on the member is made on
        // the group's own member.
        group->arrGroupParticipant->push_back(me);
    }

    // Runs the environment and returns whether or not the block was called. A test can therefore
    // see zero reports or two, where waiting for the first would hide both.
    Answer run(const std::function<void(kesto::BaseBO::WebserviceCallback)>& call) {
        Answer answer;
        call(into(answer));
        env.run();
        return answer;
    }

    std::shared_ptr<GroupBO> group;
    std::shared_ptr<GroupParticipantBO> me;
};

TEST_F(SplitBillWithoutAnswerTest, EveryBlockHearsAFailureCodeNeverSuccess) {
    auto expense = std::make_shared<ExpensesBO>();
    expense->strExpenseID = "5001";
    expense->strExpenseName = "Ved";
    expense->strTotalAmount = "100";
    expense->strSplitBillParticipantId = "1001";
    expense->intDisbutionValue = ExpensesBO::kEqually;
    expense->getAllexpensesList();
    expense->spiltEqually("100", true);
    auto maker = std::make_shared<GroupBO>();
    auto list = std::make_shared<kesto::AllGroupListBO>();
    // Pairs each call with the tag its block must hear. The chat page's call, 1507, is left out
    // since its block hears 0 even on failure; it has its own checks further down.
    struct Case {
        int32_t tag;
        std::function<void(kesto::BaseBO::WebserviceCallback)> call;
    } cases[] = {
        {1500, [&](auto b) { maker->webServiceCallForCreateAGroupWithGroupName(std::string("Hytta"), std::nullopt, {me}, b); }},
        {1501, [&](auto b) { group->webserviceforUpdateGroupwithObjectwithNewParticipant({}, nullptr, std::string("Ny"), b); }},
        {1505, [&](auto b) { group->webserviceCallgetAllParticipantForGroup(b); }},
        {1553, [&](auto b) { group->sendMesage(kesto::GroupChatBO::sentMessage("hei"), b); }},
        {1515, [&](auto b) { group->callWebserviceAllSettleMentList(b); }},
        {1533, [&](auto b) { group->webServiceCallFetchGroupBurden(b); }},
        {1535, [&](auto b) { group->webServiceCallToCheckGroupBurdenIntegrity(b); }},
        {1523, [&](auto b) { group->deleteGroup(std::string("101"), b); }},
        {1512, [&](auto b) { me->webserviceCallgetAllExpense(b); }},
        {1519, [&](auto b) { me->webserviceCallFormarkAsSettle(true, std::string(""), b); }},
        {1520, [&](auto b) { me->webserviceCallFormarkAsSettleAllForAdminwithBlock(b); }},
        {1509, [&](auto b) { expense->AddExpensensewithCompletionBlock(b); }},
        {1510, [&](auto b) { expense->updateExpensensewithparticiPantid("1001", b); }},
        {1516, [&](auto b) { expense->webServiceCallForDeleteExpencesFromExpenseVC(false, b); }},
        {1518, [&](auto b) { expense->webServiceCallForGetExpenseDistribution("5001", "101", b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto answer = run(c.call);
        // Exactly one report is asked for: silence would leave a screen waiting, and a second
        // report would run its block twice.
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.tag, c.tag);
        EXPECT_NE(answer.code, 0);
    }
    // A failed edit keeps its removals for the retry.
    auto removed = std::make_shared<GroupParticipantList>(GroupParticipantList{std::make_shared<GroupParticipantBO>()});
    removed->front()->strParticipantId = std::string("1004");
    // The list is handed over as a shared pointer, so a call that emptied it would show here.
    run([&](auto b) { group->webserviceforUpdateGroupwithObjectwithNewParticipant({}, removed, std::string("Ny"), b); });
    EXPECT_EQ(removed->size(), 1u);

    // The chat page's failure runs its routing without a reply: nothing is
    // added, the window stays, and the next page may be asked for again.
    const auto chat = run([&](auto b) { group->webserviceCallretiveGroupMessages(b); });
    EXPECT_EQ(chat.tag, 1507);
    EXPECT_EQ(group->intStartIndex, 0);
    EXPECT_EQ(group->serviceParserMessageStart, 1);
    // No list and an empty list both count as nothing added.
    EXPECT_TRUE(!group->arrChatMessageList || group->arrChatMessageList->empty());

    // The group list tells its screen the code.
    struct Screen : kesto::AllGroupListBO_Delegate {
        int32_t code = 0;
        void webServiceError(int32_t c, int32_t, const std::string&) override { code = c; }
    };
    auto screen = std::make_shared<Screen>();
    list->callBackgroup = screen;
    list->retriveAllGroupList();
    env.run();
    EXPECT_NE(screen->code, 0);
    // The failure also has to end the operation. The list must be idle again after it, not still
    // marked as loading.
    EXPECT_EQ(list->groupOpertion, kesto::AllGroupListBO::kIdle);
}

// The group-message page hears every failure of its call through its parser:
// the loader comes down, nothing is added, the next page may be asked for,
// and its block hears the parser's 0 (offline, the code first). The object's
// other calls report their failures as the base check does.
TEST_F(SplitBillWithoutAnswerTest, TheChatPageHearsEveryFailureThroughItsParser) {
    using kesto::CallOutcome;
    // Builds the outcome of a transport call from its three parts, each of which may be missing.
    // The cases can then feed the error check directly, without a request: a status without an
    // error is an answer, an error without a status is none.
    auto answered = [](std::optional<int> status, kesto::Text body, std::optional<int> error) {
        std::optional<platform::UrlResponse> response;
        if (status) {
            response = platform::UrlResponse{};
            response->statusCode = *status;
        }
        std::optional<platform::UrlError> failure;
        if (error) failure = platform::UrlError{*error, "failed"};
        return CallOutcome::fromTransport(response, body, failure, true);
    };
    struct Case {
        const char* name;
        // Three cases show the rule best. The 404 has a body saying 9000 and still counts as a
        // failure, so nothing is read from it. The real 9000 brings two chat lines, moves the
        // window on by 2 and takes no loader down. Being offline calls the block twice, first with
        // 123456789 and then with the parser's 0.
        CallOutcome outcome;
        int32_t tag;
        std::vector<std::string> heard;  // loader events, then the block's codes and tags
        long pageRead;                   // the chat lines the window moved on by
    } cases[] = {
        {"no network", answered(std::nullopt, std::string(CallOutcome::kNoNetworkBody), std::nullopt), 1507,
         {"loader 0", "123456789 1507", "0 1507"}, 0},
        {"404", answered(404, std::string(R"({"errorCode":"9000"})"), std::nullopt), 1507, {"loader 0", "0 1507"}, 0},
        {"no answer", answered(std::nullopt, std::nullopt, -1004), 1507, {"loader 0", "0 1507"}, 0},
        {"not JSON", answered(200, std::string("not json"), std::nullopt), 1507, {"loader 0", "0 1507"}, 0},
        {"service code", answered(200, std::string(R"({"errorCode":"1031"})"), std::nullopt), 1507,
         {"loader 0", "0 1507"}, 0},
        {"9000", answered(200, std::string(R"({"errorCode":"9000","groupChatList":[{},{}]})"), std::nullopt), 1507,
         {"0 1507"}, 2},
        {"another call, service code", answered(200, std::string(R"({"errorCode":"8008"})"), std::nullopt), 1553,
         {"8008 1553"}, 0},
        {"another call, no network", answered(std::nullopt, std::string(CallOutcome::kNoNetworkBody), std::nullopt),
         1553, {"123456789 1553"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a freshly installed group, so the window and the fetch mark of one
        // case do not carry over to the next.
        GroupBO::install();
        kesto::GroupInfoBase entry;
        entry.strGroupId = std::string("101");
        auto page = GroupBO::createGroupshareInstance(entry);
        page->arrGroupParticipant = group->arrGroupParticipant;
        page->serviceParserMessageStart = 0;  // as while its fetch runs
        std::vector<std::string> heard;
        page->setBlockWebserviceCallback([&heard](const kesto::BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
            heard.push_back(std::to_string(code) + " " + std::to_string(tag));
        });
        // Drops the loader events of the earlier cases, which would otherwise be counted again in
        // this one.
        env.host->events.clear();
        const long startIndex = page->intStartIndex;
        page->checkErrorMessageForWebservice(c.outcome, c.tag);
        // The loader events are put first and the block's reports after them. The comparison thus
        // fixes the order within each kind, not the order between the two.
        std::vector<std::string> seen = env.host->eventsStartingWith("loader");
        seen.insert(seen.end(), heard.begin(), heard.end());
        EXPECT_EQ(seen, c.heard);
        EXPECT_EQ(page->intStartIndex - startIndex, c.pageRead);
        // The mark goes back to 1 only through the chat page's own answer. A failure of another
        // call, 1553, must leave it at 0, or a second page could be asked for while the first is
        // still out.
        EXPECT_EQ(page->serviceParserMessageStart, c.tag == 1507 ? 1 : 0);
    }
}

TEST_F(SplitBillWithoutAnswerTest, AChatFetchWhileOneRunsDoesNothing) {
    fake->setDefaultReply(platform::testing::FakeReply::body(200, R"({"errorCode":"9000","groupChatList":[]})"));
    Answer first;
    Answer second;
    // Both calls are made before the environment runs, so the second finds the first one still
    // out. It sends no request, and its block is not called later either.
    group->webserviceCallretiveGroupMessages(into(first));
    group->webserviceCallretiveGroupMessages(into(second));
    env.run();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(fake->requests().size(), 1u);
}

TEST_F(SplitBillWithoutAnswerTest, TheGroupListPagesByTenAndRefusesASecondPageWhileOneIsOut) {
    std::string page = R"({"errorCode":"9000","totalUnreadCount":"3","groupList":[)";
    // Ten groups with the ids 200 to 209, which is a full page. The comma goes before each entry
    // except the first.
    for (int i = 0; i < 10; ++i) page += std::string(i ? "," : "") + R"({"groupId":")" + std::to_string(200 + i) + R"("})";
    page += "]}";
    fake->setDefaultReply(platform::testing::FakeReply::body(200, page));
    auto list = std::make_shared<kesto::AllGroupListBO>();
    list->retriveAllGroupList();
    list->retriveGroupListByPagination();  // refused: the first is out
    env.run();
    EXPECT_EQ(fake->requests().size(), 1u);
    EXPECT_EQ(list->arrListOfGroup.size(), 10u);
    EXPECT_EQ(list->intTotalUnreadCount, 3);
    // A full page moves the window on by the ten groups received, from its start to 10 and 20. The
    // next request must ask for just that range.
    EXPECT_EQ(list->intStartIndex, 10);
    EXPECT_EQ(list->intEndIndex, 20);
    list->retriveGroupListByPagination();
    env.run();
    // The fake sends the same ten ids again, and the list still grows to 20: a further page is
    // appended without matching the ids already there.
    EXPECT_EQ(list->arrListOfGroup.size(), 20u);
    const std::string body(fake->requests().back().body.begin(), fake->requests().back().body.end());
    EXPECT_NE(body.find(R"("startIndex":10,"endIndex":20)"), std::string::npos) << body;
    // A reload replaces the list with the first page.
    list->retriveAllGroupList();
    env.run();
    EXPECT_EQ(list->arrListOfGroup.size(), 10u);
}

}  // namespace

namespace {

// Three calls on one group object are out at once and answered in another order than they were
// made. Each block must hear its own answer only, which a single block stored on the object could
// not ensure.
TEST_F(SplitBillWithoutAnswerTest, EachAnswerReachesTheBlockOfTheCallThatAsked) {
    using platform::testing::FakeReply;
    auto answering = [&](const std::string& path, FakeReply reply) {
        // The path is captured by value because the rule is kept by the fake and runs after this
        // lambda has returned.
        fake->respond([path](const platform::UrlRequest& r) { return r.url.ends_with(path); }, std::move(reply));
    };
    auto held = [](const char* body) {
        auto reply = FakeReply::body(200, body);
        // A held reply is not delivered by running the environment. It waits until the test
        // releases it, and that is what makes the call slow.
        reply.held = true;
        return reply;
    };
    // The older chat page and the settlement lines are slow; her send is not.
    answering("fetchAllGroupChat", held(R"({"errorCode":"9000","groupChatList":[]})"));
    answering("fetchSettlementExpense", held(R"({"errorCode":"9000","splitBillExpenseSettlementDTOList":[]})"));
    answering("sendMessageOnGroupChat", FakeReply::body(200, R"({"errorCode":"8008"})"));
    std::map<std::string, std::vector<std::pair<int32_t, int32_t>>> heard;
    // Each block notes its reports under its own name. The name is copied into the block, which is
    // called long after this function has returned.
    auto block = [&heard](const std::string& who) {
        return [&heard, who](const kesto::BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
            heard[who].emplace_back(code, tag);
        };
    };
    group->webserviceCallretiveGroupMessages(block("page"));
    group->callWebserviceAllSettleMentList(block("settlement"));
    group->sendMesage(kesto::GroupChatBO::sentMessage("hei"), block("send"));
    env.run();
    // The failed send is reported while the other two are still out, and neither of them hears of
    // it.
    EXPECT_EQ(heard["send"], (std::vector<std::pair<int32_t, int32_t>>{{8008, 1553}}));
    EXPECT_TRUE(heard["page"].empty());
    EXPECT_TRUE(heard["settlement"].empty());
    fake->releaseHeld();
    env.run();
    EXPECT_EQ(heard["page"], (std::vector<std::pair<int32_t, int32_t>>{{0, 1507}}));
    EXPECT_EQ(heard["settlement"], (std::vector<std::pair<int32_t, int32_t>>{{0, 1515}}));
    EXPECT_EQ(heard["send"].size(), 1u);
    EXPECT_EQ(group->serviceParserMessageStart, 1);

    // A call started from a block keeps its own block for its answer.
    heard.clear();
    // The members' answer comes from this default, since no rule covers that path. The settlement
    // rule from above still holds, so the call started inside the block needs the release and a
    // second run before it is answered.
    fake->setDefaultReply(FakeReply::body(200, R"({"errorCode":"9000","participantList":[]})"));
    group->webserviceCallgetAllParticipantForGroup([&](const auto&, int32_t code, int32_t tag) {
        heard["members"].emplace_back(code, tag);
        group->callWebserviceAllSettleMentList(block("then settlement"));
    });
    env.run();
    fake->releaseHeld();
    env.run();
    EXPECT_EQ(heard["members"], (std::vector<std::pair<int32_t, int32_t>>{{0, 1505}}));
    EXPECT_EQ(heard["then settlement"], (std::vector<std::pair<int32_t, int32_t>>{{0, 1515}}));
}

TEST_F(SplitBillWithoutAnswerTest, AnEmptyFirstPageEmptiesTheGroupList) {
    struct Screen : kesto::AllGroupListBO_Delegate {
        // Notes for each delivery whether the list called it a first page. Both loads here start
        // from the beginning, so both must say true.
        std::vector<bool> pages;
        void getGroupListWithModifiedData(bool firstPage) override { pages.push_back(firstPage); }
    };
    std::string page = R"({"errorCode":"9000","groupList":[)";
    for (int i = 0; i < 10; ++i) page += std::string(i ? "," : "") + R"({"groupId":")" + std::to_string(200 + i) + R"("})";
    page += "]}";
    fake->setDefaultReply(platform::testing::FakeReply::body(200, page));
    auto list = std::make_shared<kesto::AllGroupListBO>();
    auto screen = std::make_shared<Screen>();
    list->callBackgroup = screen;
    list->retriveAllGroupList();
    env.run();
    ASSERT_EQ(list->arrListOfGroup.size(), 10u);
    // She left her last group: the first page comes back empty.
    fake->setDefaultReply(platform::testing::FakeReply::body(200, R"({"errorCode":"9000","groupList":[]})"));
    list->retriveAllGroupList();
    env.run();
    EXPECT_TRUE(list->arrListOfGroup.empty());
    EXPECT_EQ(screen->pages, (std::vector<bool>{true, true}));
    // No groups came, so the window does not move and stays at its start after the reload.
    EXPECT_EQ(list->intStartIndex, 0);
}

TEST_F(SplitBillWithoutAnswerTest, TheLeftoverOreAreSentWithTheMembersNumber) {
    fake->setDefaultReply(platform::testing::FakeReply::body(200, R"({"errorCode":"9000"})"));
    auto other = std::make_shared<GroupParticipantBO>();
    other->strParticipantId = std::string("1002");
    // The second member makes the split uneven: 100.01 / 2 gives 50.00 each and leaves 0.01. With
    // an empty burden list the øre goes to 1001, the first in the group.
    group->arrGroupParticipant->push_back(other);
    group->arrBurdenOnGroup = std::make_shared<kesto::GroupBurdenList>();
    auto expense = std::make_shared<ExpensesBO>();
    expense->strExpenseName = "Ved";
    expense->strTotalAmount = "100.01";
    expense->strSplitBillParticipantId = "1001";
    expense->intDisbutionValue = ExpensesBO::kEqually;
    expense->getAllexpensesList();
    expense->spiltEqually("100.01", true);
    // The result of the call is not looked at; the test is about the body that was sent.
    run([&](auto b) { expense->AddExpensensewithCompletionBlock(b); });
    ASSERT_FALSE(fake->requests().empty());
    const std::string body(fake->requests().back().body.begin(), fake->requests().back().body.end());
    // The row's id as the row holds it, a number; the token is text.
    EXPECT_NE(body.find(R"({"participantID":1001,"amount":0.01,"groupID":"101"})"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("burden":"1001#0.01")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("splitBillParticipantId":1001)"), std::string::npos) << body;
}

TEST_F(SplitBillWithoutAnswerTest, ASecondSettlementFetchReplacesTheLinesOfTheFirst) {
    // Builds a settlement reply from pairs of id and amount. Everything else is the same on each
    // line, so the tests differ only in which lines the bank reports.
    const auto reply = [](const std::vector<std::pair<const char*, const char*>>& lines) {
        std::string body = R"({"errorCode":"9000","splitBillExpenseSettlementDTOList":[)";
        for (size_t i = 0; i < lines.size(); ++i)
            body += std::string(i ? "," : "") + R"({"amount":")" + lines[i].second +
                    R"(","splitBillParticipantFrom":"1001","splitBillParticipantTo":"1002","splitBillGroupId":"101",)"
                    R"("expenseSettlementId":")" + lines[i].first + R"(","status":"0"})";
        return platform::testing::FakeReply::body(200, body + "]}");
    };
    // Reads the group's list anew at each call and keeps its order. The list pointer is used
    // without a check, so it must be set even when there is nothing to settle.
    const auto lines = [&] {
        std::vector<std::string> shown;
        for (const auto& line : *group->arrSettlement) shown.push_back(line->strSettlementid + " " + line->strAmount);
        return shown;
    };
    fake->setDefaultReply(reply({{"7", "131072.01"}, {"8", "40"}}));
    EXPECT_EQ(run([&](auto b) { group->callWebserviceAllSettleMentList(b); }).code, 0);
    // The lines come out in the opposite order to the reply. The large amount must keep its øre:
    // in single precision the steps at this size are 1/64, and it would read 131072.02.
    EXPECT_EQ(lines(), (std::vector<std::string>{"8 40", "7 131072.01"}));
    // Paid since: the bank now reports one line, and only that line shows.
    fake->setDefaultReply(reply({{"7", "131072.01"}}));
    EXPECT_EQ(run([&](auto b) { group->callWebserviceAllSettleMentList(b); }).code, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"7 131072.01"}));
    // Nothing left to settle: no line at all.
    fake->setDefaultReply(reply({}));
    EXPECT_EQ(run([&](auto b) { group->callWebserviceAllSettleMentList(b); }).code, 0);
    EXPECT_EQ(lines(), std::vector<std::string>{});
}

// A call that never answers: the app ends while it is out (the transport
// lets go of its requests), or a screen cancels it. Either way the business
// object and its request object must go with the call, and no block hears of
// it; until then the call keeps its object alive.
TEST_F(SplitBillWithoutAnswerTest, ACallThatNeverAnswersLetsGoOfItsObjectWhenItEnds) {
    auto unanswered = platform::testing::FakeReply::body(200, R"({"errorCode":"9000"})");
    unanswered.held = true;
    // The start function returns the object, and the test keeps just a weak pointer to it.
    // Whatever keeps the object alive after that is the call.
    struct Case {
        const char* name;
        bool cancelled;  // else the transport ends, as when the app ends
        // Starts one call on a new object and answers the object.
        std::function<std::shared_ptr<kesto::BaseBO>(kesto::BaseBO::WebserviceCallback)> start;
    } cases[] = {
        {"group, app ends", false,
         [](auto b) {
             auto made = std::make_shared<GroupBO>();
             made->webServiceCallForCreateAGroupWithGroupName(std::string("Hytta"), std::nullopt, {}, b);
             return made;
         }},
        {"group's settlement lines, app ends", false,
         [](auto b) {
             auto made = std::make_shared<GroupBO>();
             made->strGroupId = std::string("101");
             made->callWebserviceAllSettleMentList(b);
             return made;
         }},
        {"group, cancelled", true,
         [](auto b) {
             auto made = std::make_shared<GroupBO>();
             made->strGroupId = std::string("101");
             made->deleteGroup(std::string("101"), b);
             // The call is cancelled before the object is returned, yet its request has already
             // gone out, so the count of one request below holds for this case too.
             made->cancelAllOperation();
             return made;
         }},
        {"member, app ends", false,
         [](auto b) {
             auto made = std::make_shared<GroupParticipantBO>();
             made->strParticipantId = std::string("1001");
             made->webserviceCallgetAllExpense(b);
             return made;
         }},
        {"expense, app ends", false,
         [](auto b) {
             auto made = std::make_shared<ExpensesBO>();
             made->webServiceCallForGetExpenseDistribution("5001", "101", b);
             return made;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A transport of its own for each case makes the request count start at zero and lets the
        // test end it without touching the other cases.
        auto transport = std::make_shared<platform::testing::FakeUrlTransport>();
        transport->setDefaultReply(unanswered);
        kesto::ConnectionUtility::setTransport(transport);
        Answer answer;
        // The returned shared pointer is gone at the end of this statement, so from here on the
        // test itself does not keep the object alive.
        std::weak_ptr<kesto::BaseBO> object = c.start(into(answer));
        env.run();
        ASSERT_EQ(transport->requests().size(), 1u);
        if (c.cancelled) {
            EXPECT_TRUE(object.expired());
            // The late reply is released after the cancel, to show that it does not reach the
            // block.
            transport->releaseHeld();
        } else {
            EXPECT_FALSE(object.expired()) << "the call keeps its object until it ends";
            // Two owners have to let go of the transport, the connection utility and this test.
            // Its requests end only when the second is gone, and the object must go with them.
            kesto::ConnectionUtility::setTransport(nullptr);
            transport.reset();
            EXPECT_TRUE(object.expired());
        }
        // One more run gives a report still waiting in the queue the chance to show itself before
        // the count is checked.
        env.run();
        EXPECT_EQ(answer.calls, 0);
    }
}

}  // namespace
