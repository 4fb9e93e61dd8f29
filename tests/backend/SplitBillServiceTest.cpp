// The split-bill clients: the exact body of every group, expense and member
// call (enciphered numbers deciphered), which keys the group bodies leave out,
// the in-place rewrite of expense rows, the loader, and the calls that must
// send nothing (and leave the caller's rows alone).
#include <gtest/gtest.h>

#include "backend/splitbill/ExpensesServiceAccess.h"
#include "backend/splitbill/GroupServiceAcess.h"
#include "backend/splitbill/ParticipantServiceAccess.h"
#include "platform/Json.h"
#include "EndpointTestSupport.h"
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

// Checks the split-bill clients one request at a time, without the double: what each call puts in
// its body, or that it sends nothing. Most tests are tables of named cases run by a loop that
// makes the call and compares the captured request with a literal body. The open group is G9 while
// the arguments name G1, so a body shows which of the two its group id came from. Expense rows are
// passed by reference and rewritten by a successful add or edit, so the tests also check the
// caller's rows after the call.
Text t(const char* text) { return std::string(text); }

// Sets the profile id alone. With isNew false the person is already in the group, and an edit then
// leaves the id out of the body.
GroupParticipantFields registered(const char* profileId, bool isNew = true) {
    return {std::nullopt, t(profileId), std::nullopt, false, isNew};
}
// Sets the number alone and raises the unregistered flag, which steers the entry into
// unregisteredUsersList, enciphered.
GroupParticipantFields unregistered(const char* mobile, bool isNew = true) {
    return {t(mobile), std::nullopt, std::nullopt, true, isNew};
}
// Sets the id within the group alone, enough for the calls that point at an existing member or
// remove one.
GroupParticipantFields member(const char* participantId) {
    return {std::nullopt, std::nullopt, t(participantId), false, false};
}

// Returns new rows at each call, because add and edit rewrite what they are given. The amounts
// differ in kind on purpose of the check: the text "625" and the number 625.5 must leave as
// "625.00" and "625.50". Keys other than participantId and amount are working keys that must not
// be sent.
Value rows() {
    return Value::array({Value::object({{"participantId", "P1"},
                                        {"amount", "625"},
                                        {"equalValue", "1"},
                                        {"percentage", "50"},
                                        {"manualValue", "x"}}),
                         Value::object({{"participantId", "P2"}, {"amount", 625.5}, {"manual", true}, {"percent", 50}})});
}

// The total, 1250, differs from the sum of the rows, 625 + 625.5 = 1250.5, and the requests still
// go out: the client does not compare the two.
const ExpenseFields kDinner{t("E1"), t("Middag"), t("1250"), t("P2"), 100};
// Serves twice: as a piece of the expected bodies, and parsed back into a value to compare with
// the caller's rows.
const std::string kSentRows =
    R"([{"participantId":"P1","amount":"625.00"},{"participantId":"P2","amount":"625.50"}])";

// Adds an open group with a known id to the endpoint fixture; the tests change or withdraw it to
// see which calls depend on it.
class SplitBillServiceTest : public kesto::testing::EndpointTest {
protected:
    // The shared pointer and the member group are the same object, so clearing group->id in a test
    // is seen by the clients at once.
    void SetUp() override {
        EndpointTest::SetUp();
        group = std::make_shared<OpenGroup>();
        group->id = t("G9");
        kesto::SplitBillCurrentGroup::setShared(group);
    }
    // Clears the shared group even if a test has already done so; otherwise the next test could
    // start with this one's group open.
    void TearDown() override {
        kesto::SplitBillCurrentGroup::setShared(nullptr);
        EndpointTest::TearDown();
    }
    std::string url(const char* path) const { return std::string(kP2P) + path; }

    std::shared_ptr<OpenGroup> group;
};

TEST_F(SplitBillServiceTest, GroupCallsSendTheirExactBodies) {
    // Bytes are present but the image id is empty, so the picture is sent. Base64 turns the bytes
    // 1, 2, 3 into "AQID".
    const GroupFields withoutImageId{t("G1"), t(""), kesto::Bytes{1, 2, 3}, 0, 30};
    // The same bytes with an image id: an edit then leaves groupImg out.
    const GroupFields withImageId{t("G1"), t("IMG7"), kesto::Bytes{1, 2, 3}, 0, 30};
    // Each case pairs a call with its literal body. The completion is nullptr throughout, since
    // just the request is looked at. In the first case the date passed as third argument does not
    // appear in the body.
    struct Case {
        const char* name;
        std::function<void(GroupServiceAcess&, const std::string&)> call;
        std::string body;
    } cases[] = {
        {"group list", [](auto& s, auto& u) { s.getListofGroups(0, 20, t("2017-01-01"), u, nullptr); },
         R"({"tokenID":"T1","startIndex":0,"endIndex":20})"},
        {"delete", [](auto& s, auto& u) { s.deleteGroup(t("G1"), u, nullptr); }, R"({"tokenID":"T1","groupId":"G1"})"},
        {"create with both kinds of member",
         [](auto& s, auto& u) {
             // One person of each kind: the profile id stays a quoted text, and the number is
             // written between << and >> in the expected body because it is enciphered in the real
             // one.
             s.createAgroupwithGroupName(t("Hytta"), kesto::Bytes{1, 2, 3}, u,
                                         {registered("101"), unregistered("4791")}, nullptr);
         },
         R"({"tokenID":"T1","groupName":"Hytta","groupImg":"AQID","registeredUsersList":["101"],)"
         R"("unregisteredUsersList":["<<4791>>"],"isDetailsRequired":"true"})"},
        {"create without name, picture or unregistered members",
         [](auto& s, auto& u) {
             // An empty name, a missing picture and an empty list of unregistered people each drop
             // their key instead of sending an empty value.
             s.createAgroupwithGroupName(t(""), std::nullopt, u, {registered("101"), registered("102")}, nullptr);
         },
         R"({"tokenID":"T1","registeredUsersList":["101","102"],"isDetailsRequired":"true"})"},
        {"edit sends new and removed members as numbers",
         [&](auto& s, auto& u) {
             // 102 is not new and so is left out. Edit differs from create in form: ids go as bare
             // numbers, 101 and not "101", and isDetailsRequired is "True" with a capital.
             s.editAgroup(withoutImageId, u, {registered("101"), registered("102", false), unregistered("4791")},
                          {member("55"), member("56")}, t("Hytta"), nullptr);
         },
         R"({"tokenID":"T1","groupId":"G1","groupName":"Hytta","groupImg":"AQID","registeredUsersList":[101],)"
         R"("unregisteredUsersList":["<<4791>>"],"deleteParticipantList":[55,56],"isDetailsRequired":"True"})"},
        {"edit of a group the server has a picture for",
         [&](auto& s, auto& u) { s.editAgroup(withImageId, u, {registered("102", false)}, {}, t("Hytta"), nullptr); },
         R"({"tokenID":"T1","groupId":"G1","groupName":"Hytta","isDetailsRequired":"True"})"},
        {"edit of a group whose picture was removed",
         [&](auto& s, auto& u) {
             // Neither an image id nor bytes: the key is sent with an empty text. This is distinct
             // from leaving it out, which is what happens for a group that has an image id.
             s.editAgroup(GroupFields{t("G1"), t(""), std::nullopt, 0, 30}, u, {}, {}, t("Hytta"), nullptr);
         },
         R"({"tokenID":"T1","groupId":"G1","groupName":"Hytta","groupImg":"","isDetailsRequired":"True"})"},
        {"members", [&](auto& s, auto& u) { s.fetchAllparticipant(withImageId, u, nullptr); },
         R"({"tokenID":"T1","groupId":"G1"})"},
        {"chat page", [&](auto& s, auto& u) { s.getAllGroupmessages(withImageId, u, nullptr); },
         R"({"tokenID":"T1","groupId":"G1","startIndex":0,"endIndex":30})"},
        {"chat message", [&](auto& s, auto& u) { s.withGroup(withImageId, t("Hei \"alle\""), u, nullptr); },
         R"({"tokenID":"T1","groupId":"G1","message":"Hei \"alle\""})"},
        {"settlements of the open group", [](auto& s, auto& u) { s.getAllSettlementList(u, nullptr); },
         R"({"tokenID":"T1","groupId":"G9"})"},
        {"burden of the open group", [](auto& s, auto& u) { s.fetchGroupBurden(u, nullptr); },
         R"({"tokenID":"T1","groupId":"G9"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path is made up. The clients must use the address they are handed, so one serves for
        // all cases.
        const std::string address = url("SplitBillGroup/x");
        const auto request = sent<GroupServiceAcess>([&](auto& s) { c.call(s, address); });
        EXPECT_EQ(request.url, address);
        // Not a plain comparison, because enciphered numbers have to be matched against the
        // readable ones between << and >>.
        EXPECT_TRUE(kesto::testing::bodyMatches(request.body, c.body));
    }
}

TEST_F(SplitBillServiceTest, ExpenseAndMemberCallsSendTheirExactBodies) {
    struct Case {
        const char* name;
        // Takes the address alone, unlike the table above, because the cases use two different
        // clients and each makes its own.
        std::function<void(const std::string&)> call;
        std::string body;
    } cases[] = {
        {"member's expenses",
         [&](auto& u) { std::make_shared<ExpensesServiceAccess>()->getAllExpensesByParticipant(member("P2"), u, nullptr); },
         R"({"tokenID":"T1","splitBillParticipantId":"P2","groupId":"G9"})"},
        {"member's expenses from the member",
         [&](auto& u) { std::make_shared<ParticipantServiceAccess>()->getAllExpensesByParticipant(member("P2"), u, nullptr); },
         R"({"tokenID":"T1","splitBillParticipantId":"P2","groupId":"G9"})"},
        {"distribution",
         [&](auto& u) { std::make_shared<ExpensesServiceAccess>()->getAllExpensesDistributionList(t("E1"), t("G1"), u, nullptr); },
         R"({"tokenID":"T1","p2pGroupExpenseId":"E1","groupId":"G1"})"},
        {"removal",
         [&](auto& u) {
             // From kDinner the body takes the id E1. The group is the open G9, and the burden
             // list passes through unchanged.
             std::make_shared<ExpensesServiceAccess>()->deleteExpences(
                 kDinner, Value::array({Value::object({{"burden", 1}})}), t("P1"), u, nullptr);
         },
         R"({"tokenID":"T1","groupId":"G9","removeExpensesList":["E1"],"splitBillGroupBurdenViewDTOLst":[{"burden":1}],)"
         R"("loggedInUserParticipantId":"P1"})"},
        {"payment body as given",
         [&](auto& u) { std::make_shared<ExpensesServiceAccess>()->spiltBillSendMakePayment(t(R"({"x":1})"), u, nullptr); },
         R"({"x":1})"},
        {"payment request from keys and values",
         [&](auto& u) {
             // Keys and values are paired by position and keep their kinds: "1" stays a text and 2
             // a number. Neither payment call adds a tokenID, so the caller has to supply whatever
             // the body needs.
             std::make_shared<ExpensesServiceAccess>()->spiltBillMakePaymentRequest({"a", "b"}, {Value("1"), Value(2)}, u,
                                                                                    nullptr);
         },
         R"({"a":"1","b":2})"},
        {"settle own expenses",
         [&](auto& u) { std::make_shared<ParticipantServiceAccess>()->markasSettle(true, t(""), u, nullptr); },
         R"({"tokenID":"T1","groupId":"G9","settleAll":"False","hasSettled":"True"})"},
        {"administrator marks another member",
         [&](auto& u) { std::make_shared<ParticipantServiceAccess>()->markasSettle(false, t("P4"), u, nullptr); },
         R"({"tokenID":"T1","groupId":"G9","settleAll":"False","hasSettled":"False","splitBillParticipantId":"P4"})"},
        {"administrator settles all",
         [&](auto& u) { std::make_shared<ParticipantServiceAccess>()->markasSettleAllForAdmin(u, nullptr); },
         R"({"tokenID":"T1","groupId":"G9","settleAll":"True","hasSettled":"True"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string address = url("SplitBillExpense/x");
        // The count is taken before each call, as requests pile up in the fake over the whole
        // loop.
        const size_t before = fake->requests().size();
        c.call(address);
        // The case's own pointer to the client is gone by now, so the request must not depend on
        // the caller keeping the client alive.
        env.run();
        // Exactly one new request. It has to be an ASSERT, since back() would otherwise give the
        // previous case's request and report a misleading difference.
        ASSERT_EQ(fake->requests().size(), before + 1);
        const auto& request = fake->requests().back();
        EXPECT_EQ(request.url, address);
        // No numbers are enciphered in these bodies, so the comparison is exact and fixes the
        // order of keys too.
        EXPECT_EQ(std::string(request.body.begin(), request.body.end()), c.body);
    }
}

TEST_F(SplitBillServiceTest, AddAndEditRewriteTheRowsInPlace) {
    // A named variable, because the call changes it and the result is examined afterwards.
    Value added = rows();
    const auto add = sent<ExpensesServiceAccess>([&](auto& s) {
        // "P7" and "99" do not reach the body; the last text, "-1", becomes burden. The payer P2
        // comes from kDinner.
        s.addExpensese(kDinner, t("P1"), added, Value::array({Value::object({{"b", 1}})}), t("P7"), t("99"), t("-1"),
                       url("SplitBillExpense/addExpense"), nullptr);
    });
    // In an add, burden stands before the burden list; in an edit it comes after it, and
    // p2pGroupExpenseId is sent as well. The texts are compared exactly, so swapping keys in the
    // client breaks this test.
    EXPECT_EQ(add.body, R"({"tokenID":"T1","loggedInUserParticipantId":"P1","splitBillParticipantId":"P2",)"
                        R"("expenseAmount":"1250.00","expenseName":"Middag","groupId":"G9","distributionMode":"100",)"
                        R"("isActive":"true","splitBillExpenseUserMappingViewDTOLst":)" +
                            kSentRows + R"(,"burden":"-1","splitBillGroupBurdenViewDTOLst":[{"b":1}]})");
    // The caller's rows are the ones sent.
    EXPECT_EQ(platform::Json::read(kSentRows).value->isEqual(added), true);

    Value edited = rows();
    const ExpenseFields byAmounts{t("E1"), t("Middag"), t("1 250,00"), t("P2"), 200};  // not a plain decimal
    ExpenseFields plain = byAmounts;
    // Shows that the total is rounded to two decimals and not cut: 99.999 becomes "100.00".
    plain.strTotalAmount = t("99.999");
    const auto edit = sent<ExpensesServiceAccess>([&](auto& s) {
        // The first id is the payer and the second the logged-in member. P3 is sent as
        // splitBillParticipantId even though the fields name P2, so in an edit the argument wins.
        s.updateExpensese(plain, t("P3"), t("P1"), edited, Value::array(), t("BT5"), url("SplitBillExpense/editExpense"),
                          nullptr);
    });
    EXPECT_EQ(edit.body, R"({"tokenID":"T1","loggedInUserParticipantId":"P1","splitBillParticipantId":"P3",)"
                         R"("expenseAmount":"100.00","expenseName":"Middag","groupId":"G9","distributionMode":"200",)"
                         R"("p2pGroupExpenseId":"E1","isActive":"true","splitBillExpenseUserMappingViewDTOLst":)" +
                             kSentRows + R"(,"splitBillGroupBurdenViewDTOLst":[],"burden":"BT5"})");
    EXPECT_TRUE(platform::Json::read(kSentRows).value->isEqual(edited));

    // A total written in a display form is not a number: nothing goes out and
    // the rows stay as the screen left them.
    Value untouched = rows();
    // The rows themselves are good here. A client that rewrote them first and read the total
    // afterwards would send nothing and still fail the comparison below.
    expectRefused<ExpensesServiceAccess>([&](auto& s, auto done) {
        s.updateExpensese(byAmounts, t("P3"), t("P1"), untouched, Value::array(), t("-1"), url("x"), std::move(done));
    });
    EXPECT_TRUE(untouched.isEqual(rows()));
}

TEST_F(SplitBillServiceTest, LoaderOnlyForTheBurdenAndTheMembersExpenses) {
    // The loader must go up once and come down once, in that order.
    EXPECT_EQ(loaderEvents<GroupServiceAcess>([&](auto& s) { s.fetchGroupBurden(url("b"), nullptr); }),
              (std::vector<std::string>{"loader 1", "loader 0"}));
    // The same question asked through ExpensesServiceAccess, further down, shows no loader
    // although both bodies are equal, so the choice of client matters to the screen.
    EXPECT_EQ(loaderEvents<ParticipantServiceAccess>(
                  [&](auto& s) { s.getAllExpensesByParticipant(member("P2"), url("b"), nullptr); }),
              (std::vector<std::string>{"loader 1", "loader 0"}));
    EXPECT_TRUE(loaderEvents<GroupServiceAcess>([&](auto& s) { s.getAllSettlementList(url("b"), nullptr); }).empty());
    EXPECT_TRUE(loaderEvents<ExpensesServiceAccess>(
                    [&](auto& s) { s.getAllExpensesByParticipant(member("P2"), url("b"), nullptr); })
                    .empty());
    // These helpers supply a completion of their own, which the lambda moves into the call, where
    // the cases above pass nullptr.
    expectOfflineAnswer<GroupServiceAcess>(
        [&](auto& s, auto done) { s.getListofGroups(0, 20, std::nullopt, url("b"), std::move(done)); });
    expectOfflineAnswer<ParticipantServiceAccess>(
        [&](auto& s, auto done) { s.markasSettleAllForAdmin(url("b"), std::move(done)); });
}

TEST_F(SplitBillServiceTest, CallsThatCannotBuildTheirBodySendNothing) {
    // Valid as far as it goes, so that each edit or message below fails for the one reason its
    // case names.
    const GroupFields g1{t("G1"), t(""), std::nullopt, 0, 30};
    const std::string u = url("x");
    using GroupCall = std::function<void(GroupServiceAcess&, kesto::ConnectionUtility::Completion)>;
    using ExpenseCall = std::function<void(ExpensesServiceAccess&, kesto::ConnectionUtility::Completion)>;
    // The calls take a completion here, unlike the tables of accepted calls, because expectRefused
    // passes one in.
    struct GroupCase {
        const char* name;
        GroupCall call;
    } groupCases[] = {
        {"new registered member without a profile id",
         [&](auto& s, auto done) {
             // The first member is good and the second is new but lacks a profile id; its
             // participant id P1 is no substitute. One bad entry stops the whole request, where
             // skipping it would quietly add fewer people than were picked.
             s.editAgroup(g1, u, {registered("1"), GroupParticipantFields{std::nullopt, std::nullopt, t("P1"), false, true}},
                          {}, t("N"), std::move(done));
         }},
        {"removed member without an id",
         [&](auto& s, auto done) {
             // The same rule for removals: member 5 is fine, but the entry without an id holds
             // back the entire edit.
             s.editAgroup(g1, u, {}, {member("5"), GroupParticipantFields{}}, t("N"), std::move(done));
         }},
        {"unregistered member without a number",
         [&](auto& s, auto done) {
             // Flagged as unregistered and new but without a number, so there is nothing to
             // encipher.
             s.createAgroupwithGroupName(t("N"), std::nullopt, u, {GroupParticipantFields{std::nullopt, std::nullopt,
                                                                                           std::nullopt, true, true}},
                                         std::move(done));
         }},
        {"edit of a group without an id",
         [&](auto& s, auto done) { s.editAgroup(GroupFields{}, u, {}, {}, t("N"), std::move(done)); }},
        {"group id missing", [&](auto& s, auto done) { s.deleteGroup(std::nullopt, u, std::move(done)); }},
        {"chat message missing", [&](auto& s, auto done) { s.withGroup(g1, std::nullopt, u, std::move(done)); }},
        {"member add has no request", [&](auto& s, auto done) { s.addParticipantTogroup(member("1"), u, std::move(done)); }},
        {"member removal has no request",
         [&](auto& s, auto done) { s.deleteParticipantFromGroup(member("1"), u, std::move(done)); }},
    };
    for (const auto& c : groupCases) {
        SCOPED_TRACE(c.name);
        expectRefused<GroupServiceAcess>(c.call);
    }

    // Three ways for rows to be malformed: an object lacking amount, an element that is a text,
    // and an object in place of the list.
    Value rowWithoutAmount = Value::array({Value::object({{"participantId", "P1"}})});
    Value rowOfWrongKind = Value::array({Value("P1")});
    Value notAList = Value::object({});
    // Good rows shared by the cases that fail for another reason. They can be reused because a
    // refused call must leave them unchanged.
    Value good = rows();
    // rows must point at the same value the case's lambda passes, or the check after the call
    // would look at the wrong one. It is nullptr for the two payment cases, which have no rows:
    // two keys with one value, and a missing body.
    struct ExpenseCase {
        const char* name;
        Value* rows;
        ExpenseCall call;
    } expenseCases[] = {
        {"row without an amount", &rowWithoutAmount,
         [&](auto& s, auto done) {
             s.addExpensese(kDinner, t("P1"), rowWithoutAmount, Value::array(), {}, {}, t("-1"), u, std::move(done));
         }},
        {"row that is not an object", &rowOfWrongKind,
         [&](auto& s, auto done) {
             s.addExpensese(kDinner, t("P1"), rowOfWrongKind, Value::array(), {}, {}, t("-1"), u, std::move(done));
         }},
        {"rows that are not a list", &notAList,
         [&](auto& s, auto done) {
             s.addExpensese(kDinner, t("P1"), notAList, Value::array(), {}, {}, t("-1"), u, std::move(done));
         }},
        {"burden list of the wrong kind", &good,
         [&](auto& s, auto done) {
             // The burden list has to be a list; a text in its place is refused although the rows
             // are good.
             s.addExpensese(kDinner, t("P1"), good, Value("x"), {}, {}, t("-1"), u, std::move(done));
         }},
        {"burden token missing", &good,
         [&](auto& s, auto done) {
             // A missing token differs from "-1", which is sent as it stands.
             s.updateExpensese(kDinner, t("P3"), t("P1"), good, Value::array(), std::nullopt, u, std::move(done));
         }},
        {"expense total missing", &good,
         [&](auto& s, auto done) {
             // A missing total is refused just as an unreadable one is.
             s.addExpensese(ExpenseFields{t("E1"), t("N"), std::nullopt, t("P2"), 100}, t("P1"), good, Value::array(),
                            {}, {}, t("-1"), u, std::move(done));
         }},
        {"keys and values of different lengths", nullptr,
         [&](auto& s, auto done) { s.spiltBillMakePaymentRequest({"a", "b"}, {Value(1)}, u, std::move(done)); }},
        {"payment body missing", nullptr,
         [&](auto& s, auto done) { s.spiltBillSendMakePayment(std::nullopt, u, std::move(done)); }},
    };
    for (const auto& c : expenseCases) {
        SCOPED_TRACE(c.name);
        // Taken afresh in each pass, ahead of the call, so a change is reported under the case
        // that made it. Cases without rows leave it empty, and the test on c.rows below keeps it
        // from being dereferenced.
        const std::optional<Value> before = c.rows ? std::optional<Value>(*c.rows) : std::nullopt;
        expectRefused<ExpensesServiceAccess>(c.call);
        if (c.rows) {
            EXPECT_TRUE(c.rows->isEqual(*before)) << "rows left as they were";
        }
    }

    // Without an open group or a session token nothing that needs them goes out.
    group->id = std::nullopt;
    // The group object is still shared here and just its id is gone. Each of these calls reads the
    // group id from there.
    expectRefused<GroupServiceAcess>([&](auto& s, auto done) { s.getAllSettlementList(u, std::move(done)); });
    expectRefused<GroupServiceAcess>([&](auto& s, auto done) { s.fetchGroupBurden(u, std::move(done)); });
    expectRefused<ParticipantServiceAccess>([&](auto& s, auto done) { s.markasSettle(true, t("P4"), u, std::move(done)); });
    Value kept = rows();
    // The rows and the expense are good, so the missing group id is the sole cause; it too must be
    // noticed before the rows are rewritten.
    expectRefused<ExpensesServiceAccess>([&](auto& s, auto done) {
        s.addExpensese(kDinner, t("P1"), kept, Value::array(), {}, {}, t("-1"), u, std::move(done));
    });
    EXPECT_TRUE(kept.isEqual(rows()));
    // The second form of the same lack: no open group at all, as opposed to one without an id.
    kesto::SplitBillCurrentGroup::setShared(nullptr);
    expectRefused<ExpensesServiceAccess>(
        [&](auto& s, auto done) { s.deleteExpences(kDinner, Value::array(), t("P1"), u, std::move(done)); });

    kesto::Utils::setDeviceTokenId(std::nullopt);
    expectRefused<GroupServiceAcess>([&](auto& s, auto done) {
        // A registered person needs no enciphering, so the missing token is the one thing that can
        // stop this call.
        s.createAgroupwithGroupName(t("N"), std::nullopt, u, {registered("1")}, std::move(done));
    });
    expectRefused<GroupServiceAcess>([&](auto& s, auto done) { s.getListofGroups(0, 1, {}, u, std::move(done)); });

    // The token is put back before the key is removed; otherwise the next refusal could be due to
    // either.
    kesto::Utils::setDeviceTokenId(t("T1"));
    kesto::Utils::setRandomKey(std::nullopt);
    expectRefused<GroupServiceAcess>([&](auto& s, auto done) {
        // An unregistered number must be enciphered. Without the key the call is refused, so the
        // number is not sent in readable form.
        s.createAgroupwithGroupName(t("N"), std::nullopt, u, {unregistered("4791")}, std::move(done));
    });
    // The refused burden call is one that shows the loader when it succeeds. A depth of 0 after
    // all refusals means none of them left it up.
    EXPECT_EQ(env.host->loaderDepth, 0);
}

}  // namespace
