// The double's split-bill area against the app's own clients: golden bodies
// as the double received them (unregistered members' numbers deciphered by
// the double), the answers the split-bill objects read, and the flows that
// change the world: a group made and edited, expenses added, edited and
// removed with the group burden, members marked done and the settlement.
#include <gtest/gtest.h>

#include "backend/splitbill/ExpensesServiceAccess.h"
#include "backend/splitbill/GroupServiceAcess.h"
#include "backend/splitbill/ParticipantServiceAccess.h"
#include "DoubleAccountAreasSupport.h"
#include "SplitBillTestSupport.h"

namespace {

using kesto::ExpenseFields;
using kesto::ExpensesServiceAccess;
using kesto::GroupFields;
using kesto::GroupParticipantFields;
using kesto::GroupServiceAcess;
using kesto::ParticipantServiceAccess;
using kesto::Text;
using kesto::testing::OpenGroup;
using platform::Value;
using Completion = kesto::ConnectionUtility::Completion;

// Runs the split-bill clients against the back-end double and checks both directions: the body the
// double received and the reply it gave. Each test starts with group 101 as the shared open group,
// since several calls take no group and read its id from there. A call passes through run, group
// or expenses into exchange, which returns the record and the reply together. The double keeps its
// world between calls, so a message sent, an expense edited or a settlement started shows in later
// replies, and the steps within a test depend on their order.
Text t(const char* text) { return std::string(text); }

// Adds the open group and short call helpers to the base fixture. The std::function parameters of
// the helpers fix the client and completion types, which is why the tests can write auto for both
// in their lambdas.
class SplitBillOnTheDoubleTest : public kesto::testing::DoubleAccountAreasTest {
protected:
    // The base is set up first, then the open group is published. The shared pointer and the
    // member open name the same object, so a test that later writes open->id redirects the clients
    // without calling setShared again.
    void SetUp() override {
        DoubleAccountAreasTest::SetUp();
        open->id = t("101");
        kesto::SplitBillCurrentGroup::setShared(open);
    }
    // Withdraws the open group before the base goes down, the reverse of SetUp. The shared pointer
    // outlives the fixture, so leaving it set would carry this test's group, with whatever id it
    // was last given, into the next test.
    void TearDown() override {
        kesto::SplitBillCurrentGroup::setShared(nullptr);
        DoubleAccountAreasTest::TearDown();
    }

    // Service cannot be deduced from a lambda, so the caller names it, as in
    // run<ParticipantServiceAccess>; group and expenses fix it for the other two clients.
    template <typename Service>
    kesto::testing::DoubleExchange run(const std::function<void(Service&, Completion)>& call) {
        return exchange<Service>(call);
    }
    kesto::testing::DoubleExchange group(const std::function<void(GroupServiceAcess&, Completion)>& call) {
        return run<GroupServiceAcess>(call);
    }
    kesto::testing::DoubleExchange expenses(const std::function<void(ExpensesServiceAccess&, Completion)>& call) {
        return run<ExpensesServiceAccess>(call);
    }

    // Builds a row with the id as a number and with two working keys, equalValue and percentage,
    // that the client strips before sending. For example, row(7, "300") goes out as id 7, amount
    // "300.00" and isActive "true".
    static Value row(int64_t participantId, const char* amount) {
        return Value::object({{"splitBillParticipantId", participantId},
                              {"amount", amount},
                              {"isActive", "true"},
                              {"equalValue", amount},
                              {"percentage", "33"}});
    }

    // The settlement lines as "from->to amount".
    std::vector<std::string> settlement() {
        // Takes the group from open->id, so the same helper serves the seeded group and one made
        // in a test. A line whose expenseSettlementId is not 0 gets " started" appended. Lines
        // keep the order of the reply and callers compare whole vectors, so the order is checked
        // along with the amounts.
        const auto answer = group([](auto& s, auto d) { s.getAllSettlementList(url("SplitBillExpense/fetchSettlementExpense"), d); });
        std::vector<std::string> lines;
        for (const auto& line : answer.reply.find("splitBillExpenseSettlementDTOList")->elements())
            lines.push_back(line.find("splitBillParticipantFrom")->describe() + "->" +
                            line.find("splitBillParticipantTo")->describe() + " " + line.find("amount")->describe() +
                            (line.find("expenseSettlementId")->describe() == "0" ? "" : " started"));
        return lines;
    }

    // Made with the fixture and without an id until SetUp gives it one.
    std::shared_ptr<OpenGroup> open = std::make_shared<OpenGroup>();
};

TEST_F(SplitBillOnTheDoubleTest, GroupCallsSendGoldenBodiesAndReadTheSeededGroup) {
    // The two numbers become startIndex and endIndex, while the empty text adds no key to the
    // body.
    auto answer = group([](auto& s, auto d) { s.getListofGroups(0, 10, t(""), url("SplitBillGroup/fetchAllGroups"), d); });
    EXPECT_EQ(answer.record.endpointKey, "/p2pMobileWebService/SplitBillGroup/fetchAllGroups");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","startIndex":0,"endIndex":10})"));
    ASSERT_EQ(answer.code(), "9000");
    const auto& groups = *answer.reply.find("groupList");
    // ASSERT rather than EXPECT, because the lines below dereference elementAt(0). The same
    // pattern guards the other lists whose elements are read by position. References such as
    // groups come from answer.reply, so they are used up before answer is assigned again.
    ASSERT_EQ(groups.count(), 1u);
    EXPECT_EQ(groups.elementAt(0)->find("groupName")->describe(), "Hyttetur Hemsedal");
    EXPECT_EQ(groups.elementAt(0)->find("participantCount")->describe(), "4");
    EXPECT_EQ(groups.elementAt(0)->find("participantAddedExpenseCount")->describe(), "2");
    EXPECT_EQ(groups.elementAt(0)->find("hasSettlementStarted")->describe(), "false");

    // The last two values are a window that the chat page sends as startIndex 0 and endIndex 50;
    // the member call takes just the id from these fields.
    const GroupFields hut{t("101"), t(""), std::nullopt, 0, 50};
    answer = group([&](auto& s, auto d) { s.fetchAllparticipant(hut, url("SplitBillParticipants/fetchAllParticipants"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101"})"));
    const auto& members = *answer.reply.find("participantList");
    ASSERT_EQ(members.count(), 4u);
    EXPECT_EQ(members.elementAt(0)->find("isLoggedInUser")->describe(), "true");
    EXPECT_EQ(members.elementAt(0)->find("isAdmin")->describe(), "true");
    // Numbers travel enciphered in replies too, so the text has to be deciphered before it can be
    // compared.
    EXPECT_EQ(appDeciphers(*members.elementAt(1)->find("mobileNumber")), "91234501");
    EXPECT_EQ(members.elementAt(1)->find("userFirstNaam")->describe(), "Ola");
    // A member without a profile is known by number only.
    EXPECT_EQ(members.elementAt(3)->find("mobileNumber")->describe(), "");
    EXPECT_EQ(appDeciphers(*members.elementAt(3)->find("unregisteredMobileNumber")), "40012345");

    answer = group([&](auto& s, auto d) { s.getAllGroupmessages(hut, url("SplitBillGroupChat/fetchAllGroupChat"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101","startIndex":0,"endIndex":50})"));
    ASSERT_EQ(answer.reply.find("groupChatList")->count(), 2u);
    answer = group([&](auto& s, auto d) { s.withGroup(hut, t("Hei alle"), url("SplitBillGroupChat/sendMessageOnGroupChat"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101","message":"Hei alle"})"));
    EXPECT_EQ(answer.code(), "9000");
    // The newest message comes first in the window.
    answer = group([&](auto& s, auto d) { s.getAllGroupmessages(hut, url("SplitBillGroupChat/fetchAllGroupChat"), d); });
    // Three is the two seeded messages plus the one sent above; index 0 must be the new one.
    const auto& chat = *answer.reply.find("groupChatList");
    ASSERT_EQ(chat.count(), 3u);
    EXPECT_EQ(chat.elementAt(0)->find("message")->describe(), "Hei alle");
    EXPECT_EQ(appDeciphers(*chat.elementAt(0)->find("participantMobileNumber")), "98765432");

    // No group is passed here, so the 101 in the body proves that the id came from the open group.
    answer = group([](auto& s, auto d) { s.fetchGroupBurden(url("SplitBillExpense/fetchGroupBurden"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101"})"));
    EXPECT_EQ(answer.reply.find("splitBillGroupBurdenViewDTOLst")->elementAt(1)->find("amount")->describe(), "0.01");
    // The two seeded expenses net out as follows. 1001 paid for one in which the other three owe
    // 300 each; 1002 paid 450 for fuel, shared at 150 by 1001, 1002 and 1003. So 1002 owes 300 and
    // is owed 300, which leaves no line for it, 1003 owes 300 + 150 = 450, and 1004 owes 300.
    EXPECT_EQ(settlement(), (std::vector<std::string>{"1003->1001 450.00", "1004->1001 300.00"}));

    // The second value is a profile id and the third the id within the group; the body carries the
    // latter, 1002.
    const GroupParticipantFields ola{t("91234501"), t("5002"), t("1002"), false, false};
    answer = run<ParticipantServiceAccess>(
        [&](auto& s, auto d) { s.getAllExpensesByParticipant(ola, url("SplitBillExpense/fetchAllExpensesByParticipant"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","splitBillParticipantId":"1002","groupId":"101"})"));
    EXPECT_EQ(answer.reply.find("splitBillExpenseCustomViewDTOLst")->count(), 2u);
    // The member's own shares, 300 + 150, not the 450 that the same member paid for fuel, though
    // the figures happen to agree.
    EXPECT_EQ(answer.reply.find("totalAmount")->describe(), "450.00");

    answer = expenses([](auto& s, auto d) {
        // 5002 is an expense id here and has nothing to do with the equal profile id above. This
        // call is given its group instead of reading the open one. The three entries are the three
        // sharers of the fuel expense.
        s.getAllExpensesDistributionList(t("5002"), t("101"), url("SplitBillExpense/fetchAllExpenseDistribution"), d);
    });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","p2pGroupExpenseId":"5002","groupId":"101"})"));
    EXPECT_EQ(answer.reply.find("splitBillExpenseUserMappingViewDTOLst")->count(), 3u);

    // A group that is gone answers an empty member list (the group screen then says so).
    const GroupFields other{t("999"), t(""), std::nullopt, 0, 50};
    // An unknown group is not an error to the double: the code is the same 9000 as for a found
    // group, so a caller has to look at the list itself.
    const auto gone =
        group([&](auto& s, auto d) { s.fetchAllparticipant(other, url("SplitBillParticipants/fetchAllParticipants"), d); });
    EXPECT_EQ(gone.code(), "9000");
    EXPECT_EQ(gone.reply.find("participantList")->count(), 0u);
}

TEST_F(SplitBillOnTheDoubleTest, AGroupIsMadeGivenExpensesAndSettled) {
    // Made with one registered person and one number without a profile.
    const std::vector<GroupParticipantFields> picked = {{t("91234502"), t("5003"), t(""), false, true},
                                                        {t("40055555"), t(""), t(""), true, true}};
    // The participant ids in picked are empty because nobody is a member yet. The absent picture
    // leaves groupImg out of the body, and the two kinds of people are split into two lists by the
    // unregistered flag.
    auto answer = group([&](auto& s, auto d) {
        s.createAgroupwithGroupName(t("Middag"), std::nullopt, url("SplitBillGroup/createGroup"), picked, d);
    });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupName":"Middag","registeredUsersList":["5003"],)"
                                   R"("unregisteredUsersList":["<<40055555>>"],"isDetailsRequired":"true"})"));
    // Deciphered values are looked up by their path in the body, here the first element of the
    // list.
    EXPECT_EQ(answer.record.deciphered.at("unregisteredUsersList.0"), "40055555");
    ASSERT_EQ(answer.code(), "9000");
    const Value& made = *answer.reply.find("splitBillGroupViewDTO");
    const std::string groupId = made.find("groupId")->describe();
    const auto& members = *made.find("splitBillGroupParticipantViewDTOLst");
    // Three members come from two picked people, because the creator is added as well. The ids
    // below are taken by position: creator, registered person, then the number without a profile.
    ASSERT_EQ(members.count(), 3u);
    const std::string me = members.elementAt(0)->find("splitBillParticipantId")->describe();
    const std::string ingrid = members.elementAt(1)->find("splitBillParticipantId")->describe();
    const std::string guest = members.elementAt(2)->find("splitBillParticipantId")->describe();
    // From here on the calls that read the open group must reach the new one; without this line
    // the expense would be sent for group 101.
    open->id = groupId;

    // An expense split three ways; the rows lose the screens' working keys.
    Value rows = Value::array({row(std::stoll(me), "300"), row(std::stoll(ingrid), "300"), row(std::stoll(guest), "300")});
    // The id is empty because the expense does not exist yet. The total "900" is sent as "900.00",
    // and the mode 100 as the text "100".
    ExpenseFields dinner{t(""), t("Middag"), t("900"), t(me.c_str()), 100};
    answer = expenses([&](auto& s, auto d) {
        s.addExpensese(dinner, t(me.c_str()), rows, Value::array(), t(""), t("0"), t("-1"),
                       url("SplitBillExpense/addExpense"), d);
    });
    // Member ids appear in two forms: quoted at the top level, where they are passed as text, and
    // bare inside the rows, where std::stoll made them numbers.
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","loggedInUserParticipantId":")" + me +
                                       R"(","splitBillParticipantId":")" + me +
                                       R"(","expenseAmount":"900.00","expenseName":"Middag","groupId":")" + groupId +
                                       R"(","distributionMode":"100","isActive":"true",)"
                                       R"("splitBillExpenseUserMappingViewDTOLst":[{"splitBillParticipantId":)" + me +
                                       R"(,"amount":"300.00","isActive":"true"},{"splitBillParticipantId":)" + ingrid +
                                       R"(,"amount":"300.00","isActive":"true"},{"splitBillParticipantId":)" + guest +
                                       R"(,"amount":"300.00","isActive":"true"}],"burden":"-1",)"
                                       R"("splitBillGroupBurdenViewDTOLst":[]})"));
    ASSERT_EQ(answer.code(), "9000") << ::testing::PrintToString(answer.record.problems);

    // Fetched back: the member's page lists it with the member's share.
    const GroupParticipantFields ingridFields{t("91234502"), t("5003"), t(ingrid.c_str()), false, false};
    answer = run<ParticipantServiceAccess>([&](auto& s, auto d) {
        s.getAllExpensesByParticipant(ingridFields, url("SplitBillExpense/fetchAllExpensesByParticipant"), d);
    });
    const auto& listed = *answer.reply.find("splitBillExpenseCustomViewDTOLst");
    ASSERT_EQ(listed.count(), 1u);
    // The id is picked up from this listing because the edit and the removal below need it.
    const std::string expenseId = listed.elementAt(0)->find("expenseId")->describe();
    EXPECT_EQ(listed.elementAt(0)->find("expenseName")->describe(), "Middag");
    EXPECT_EQ(listed.elementAt(0)->find("expenseAmount")->describe(), "900.00");
    EXPECT_EQ(listed.elementAt(0)->find("amount")->describe(), "300.00");
    EXPECT_EQ(listed.elementAt(0)->find("expenseOwner")->describe(), me);

    // Shares that do not add up to the total are refused and change nothing.
    Value short_ = Value::array({row(std::stoll(me), "300"), row(std::stoll(ingrid), "300")});
    answer = expenses([&](auto& s, auto d) {
        s.addExpensese(dinner, t(me.c_str()), short_, Value::array(), t(""), t("0"), t("-1"),
                       url("SplitBillExpense/addExpense"), d);
    });
    // The two shares make 600 against a total of 900. The rows are a separate value, since an
    // accepted call rewrites the rows it is given.
    EXPECT_EQ(answer.code(), "1024");

    // An edit with a hundredth left over for the guest, recorded in the group burden.
    Value edited = Value::array({row(std::stoll(me), "333.33"), row(std::stoll(ingrid), "333.33"),
                                 row(std::stoll(guest), "333.34")});
    // 333.33 + 333.33 + 333.34 is exactly 1000, so this split passes the check that refused the
    // last one. Carrying expenseId makes it a change to the first expense.
    ExpenseFields bigger{t(expenseId.c_str()), t("Middag og vin"), t("1000"), t(me.c_str()), 100};
    const Value burden = Value::array(
        {Value::object({{"participantID", guest}, {"groupID", groupId}, {"amount", "0.01"}})});
    answer = expenses([&](auto& s, auto d) {
        // The leftover is told twice, as a list entry and as the text token made of the member id,
        // "#" and the amount. The first id is the payer and the second the logged-in member; here
        // they are the same.
        s.updateExpensese(bigger, t(me.c_str()), t(me.c_str()), edited, burden, t((guest + "#0.01").c_str()),
                          url("SplitBillExpense/editExpense"), d);
    });
    EXPECT_EQ(answer.code(), "9000") << ::testing::PrintToString(answer.record.problems);
    answer = group([](auto& s, auto d) { s.fetchGroupBurden(url("SplitBillExpense/fetchGroupBurden"), d); });
    // Index 2 is the guest, third in the group's member order.
    EXPECT_EQ(answer.reply.find("splitBillGroupBurdenViewDTOLst")->elementAt(2)->find("amount")->describe(), "0.01");

    // Everyone done: the administrator marks all, and the settlement starts.
    answer = run<ParticipantServiceAccess>(
        [](auto& s, auto d) { s.markasSettle(true, t(""), url("SplitBillParticipants/markAsSettled"), d); });
    // An empty participant id leaves that key out, so the call marks the caller's own expenses as
    // done. The settlement read next still has no " started", which shows that this mark alone
    // does not begin it.
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":")" + groupId +
                                       R"(","settleAll":"False","hasSettled":"True"})"));
    EXPECT_EQ(answer.code(), "9000");
    // The payer advanced 1000 and bears 333.33, so 666.67 comes back as 333.34 + 333.33. A refused
    // expense that had been stored after all would raise these amounts.
    EXPECT_EQ(settlement(), (std::vector<std::string>{guest + "->" + me + " 333.34", ingrid + "->" + me + " 333.33"}));
    answer = run<ParticipantServiceAccess>(
        [](auto& s, auto d) { s.markasSettleAllForAdmin(url("SplitBillParticipants/markAsSettled"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":")" + groupId +
                                       R"(","settleAll":"True","hasSettled":"True"})"));
    EXPECT_EQ(settlement(), (std::vector<std::string>{guest + "->" + me + " 333.34 started",
                                                      ingrid + "->" + me + " 333.33 started"}));
    // No expense changes once settlement has started.
    answer = expenses([&](auto& s, auto d) {
        // The expense exists and the caller paid for it, so the started settlement is what stands
        // in the way.
        s.deleteExpences(bigger, Value::array(), t(me.c_str()), url("SplitBillExpense/removeExpense"), d);
    });
    EXPECT_EQ(answer.code(), "1024");
}

TEST_F(SplitBillOnTheDoubleTest, EditAndRemovalChangeOnlyWhatTheyAccept) {
    // The picture key as the app holds it for a group without a picture ("photoId" "0").
    const GroupFields hut{t("101"), t("0"), std::nullopt, 0, 50};
    // Per (5004) joins; the member without expenses can go, one with expenses cannot.
    const std::vector<GroupParticipantFields> withPer = {{t("91234503"), t("5004"), t(""), false, true}};
    // 1003 shares in both seeded expenses, which is why its removal must be refused.
    const std::vector<GroupParticipantFields> ingridLeaves = {{t("91234502"), t("5003"), t("1003"), false, false}};
    auto answer = group([&](auto& s, auto d) {
        s.editAgroup(hut, url("SplitBillGroup/editGroup"), withPer, ingridLeaves, t("Hyttetur"), d);
    });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101","groupName":"Hyttetur",)"
                                   R"("registeredUsersList":[5004],"deleteParticipantList":[1003],)"
                                   R"("isDetailsRequired":"True"})"));
    // The edit is refused over the member to be removed, although its new name and new member are
    // acceptable, as the next call shows by sending the same two without the removal.
    EXPECT_EQ(answer.code(), "1024");
    answer = group([&](auto& s, auto d) {
        s.editAgroup(hut, url("SplitBillGroup/editGroup"), withPer, {}, t("Hyttetur"), d);
    });
    ASSERT_EQ(answer.code(), "9000");
    EXPECT_EQ(answer.reply.find("splitBillGroupViewDTO")->find("groupName")->describe(), "Hyttetur");
    answer = group([&](auto& s, auto d) { s.fetchAllparticipant(hut, url("SplitBillParticipants/fetchAllParticipants"), d); });
    // The four seeded members and the one just added.
    EXPECT_EQ(answer.reply.find("participantList")->count(), 5u);

    // Removing the fuel expense takes its share out of the settlement.
    const ExpenseFields fuel{t("5002"), t("Bensin"), t("450"), t("1002"), 200};
    // Of these fields the body uses the id alone; name, total, payer and mode are not sent.
    answer = expenses([&](auto& s, auto d) {
        s.deleteExpences(fuel, Value::array(), t("1001"), url("SplitBillExpense/removeExpense"), d);
    });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101","removeExpensesList":["5002"],)"
                                   R"("splitBillGroupBurdenViewDTOLst":[],"loggedInUserParticipantId":"1001"})"));
    EXPECT_EQ(answer.code(), "9000");
    // Without the fuel expense 1002 is no longer owed 300, so its own debt of 300 appears as a
    // line. 1003 drops by its 150 share from 450 to 300, and 1004, who had no part in the fuel,
    // stays at 300.
    EXPECT_EQ(settlement(), (std::vector<std::string>{"1002->1001 300.00", "1003->1001 300.00", "1004->1001 300.00"}));

    // The group is deleted by its administrator and is gone from the list.
    answer = group([](auto& s, auto d) { s.deleteGroup(t("101"), url("SplitBillGroup/deleteGroup"), d); });
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","groupId":"101"})"));
    EXPECT_EQ(answer.code(), "9000");
    answer = group([](auto& s, auto d) { s.getListofGroups(0, 10, t(""), url("SplitBillGroup/fetchAllGroups"), d); });
    EXPECT_EQ(answer.reply.find("groupList")->count(), 0u);
    // Unlike the member list of an unknown group, a message to the deleted group is answered with
    // a refusal.
    answer = group([&](auto& s, auto d) { s.withGroup(hut, t("Hallo?"), url("SplitBillGroupChat/sendMessageOnGroupChat"), d); });
    EXPECT_EQ(answer.code(), "1024");
}

}  // namespace
