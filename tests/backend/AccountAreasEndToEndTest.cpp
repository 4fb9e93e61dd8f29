// The profile, split-bill and loyalty areas end to end: the app's own clients
// over the real transport (libcurl, TLS, the app's pin check) against the
// back-end double on loopback HTTPS, after a session chain and a log-on.
// What one call changes shows in the next fetch.
#include <gtest/gtest.h>

#include "backend/loyalty/LoyaltyWebAcessBL.h"
#include "backend/profile/MultiplePaymentCardParser.h"
#include "backend/profile/ProfileServiceAccess.h"
#include "backend/splitbill/ExpensesServiceAccess.h"
#include "backend/splitbill/GroupServiceAcess.h"
#include "backend/splitbill/ParticipantServiceAccess.h"
#include "platform/Json.h"
#include "LoopbackTestSupport.h"
#include "SplitBillTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::Text;
using kesto::testing::OpenGroup;
using platform::Value;
using Completion = kesto::ConnectionUtility::Completion;

using kesto::testing::t;

// Runs the app's service classes in one logged-on session and checks that later fetches reflect
// earlier changes. SetUp keeps the log-on token and installs `group` as the shared current group;
// call() then builds a service, waits for its completion and returns the reply as parsed JSON. The
// split-bill steps must stay in order: the ids answered by createGroup feed the expense call, and
// the participant fetch reads that expense back. The test ends by going through the requests the
// back-end double recorded.
class AccountAreasEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback.setUp();
        token = loopback.logOn();
        ASSERT_TRUE(token);
        // Reached only with a token: a failed ASSERT_TRUE leaves SetUp at once and the test body
        // is skipped, though TearDown still runs.
        kesto::SplitBillCurrentGroup::setShared(group);
    }
    void TearDown() override {
        // The shared group is static state, so without this reset a later test in the same process
        // would start with this group.
        kesto::SplitBillCurrentGroup::setShared(nullptr);
        loopback.tearDown();
    }

    // Runs one call over HTTPS; the reply object ({} when there is none).
    template <typename Service>
    Value call(const std::function<void(Service&, Completion)>& start, std::string* body = nullptr) {
        auto service = std::make_shared<Service>();
        const auto outcome = loopback.outcomeOf([&](Completion done) { start(*service, std::move(done)); });
        // EXPECT rather than ASSERT, because a fatal assertion needs a void function and this one
        // returns a Value.
        EXPECT_TRUE(outcome) << "no answer";
        if (!outcome) return Value::object();
        if (body) *body = outcome->body().value_or("");
        auto parsed = platform::Json::read(outcome->body().value_or(""));
        // Text that does not parse gives the same empty object as no answer, so a caller that must
        // tell them apart has to pass `body`.
        return parsed.ok() ? *parsed.value : Value::object();
    }

    static std::string url(const char* path) { return kesto::Utils::getP2PBaseURL() + path; }

    kesto::testing::LoopbackBackend loopback;
    // Refers into `loopback`, so it must stay declared after it: members are built in declaration
    // order.
    kesto::testing::SessionTestEnvironment& env = loopback.env;
    Text token;
    std::shared_ptr<OpenGroup> group = std::make_shared<OpenGroup>();
};

TEST_F(AccountAreasEndToEndTest, DefaultCardGroupExpenseAndMembershipShowInTheNextFetch) {
    // The default card changes, and the profile fetched next says so.
    std::string body;
    // The raw text is kept here because the app's own card parser is tested on it, in place of the
    // parsed Value.
    call<kesto::ProfileServiceAccess>(
        [&](auto& s, auto d) { s.makePaymentCardDefaultForTokenId(token, t("7102"), d); }, &body);
    kesto::MultiplePaymentCardParser cardAnswer;
    EXPECT_EQ(cardAnswer.parseJSONResponse(body), 9000);
    Value profile = call<kesto::ProfileServiceAccess>([](auto& s, auto d) { s.getUserDetail(d); });
    ASSERT_EQ(profile.find("errorCode")->describe(), "9000");
    EXPECT_EQ(profile.find("paymentCardInfo")->find("paymentCardDetailID")->describe(), "7102");
    // The card number arrives encrypted in the profile; decrypted, it is still masked down to its
    // last four digits.
    EXPECT_EQ(kesto::Utils::decryptData(profile.find("paymentCardInfo")->find("paymentCardNumber")->describe()),
              t("XXXXXXXXXXXX5678"));

    // A group is made, given an expense, and the expense is fetched back.
    const std::vector<kesto::GroupParticipantFields> picked = {{t("91234501"), t("5002"), t(""), false, true}};
    Value made = call<kesto::GroupServiceAcess>([&](auto& s, auto d) {
        s.createAgroupwithGroupName(t("Kino"), std::nullopt, url("SplitBillGroup/createGroup"), picked, d);
    });
    ASSERT_EQ(made.find("errorCode")->describe(), "9000");
    const Value& dto = *made.find("splitBillGroupViewDTO");
    // No later call is passed a group id, so the new id goes into the shared current group before
    // the expense is added.
    group->id = dto.find("groupId")->describe();
    const auto& members = *dto.find("splitBillGroupParticipantViewDTOLst");
    // One person was picked but two members come back. The test takes the first as the logged-on
    // user and the second as the picked one, so it relies on that order.
    ASSERT_EQ(members.count(), 2u);
    const std::string me = members.elementAt(0)->find("splitBillParticipantId")->describe();
    const std::string ola = members.elementAt(1)->find("splitBillParticipantId")->describe();
    // The two shares of 120 add up to the 240 of the expense. Participant ids are sent as numbers,
    // amounts as text.
    Value rows = Value::array({Value::object({{"splitBillParticipantId", std::stoll(me)}, {"amount", "120"}, {"isActive", "true"}}),
                               Value::object({{"splitBillParticipantId", std::stoll(ola)}, {"amount", "120"}, {"isActive", "true"}})});
    const kesto::ExpenseFields tickets{t(""), t("Billetter"), t("240"), t(me.c_str()), 100};
    Value added = call<kesto::ExpensesServiceAccess>([&](auto& s, auto d) {
        s.addExpensese(tickets, t(me.c_str()), rows, Value::array(), t(""), t("0"), t("-1"), url("SplitBillExpense/addExpense"), d);
    });
    EXPECT_EQ(added.find("errorCode")->describe(), "9000");
    const kesto::GroupParticipantFields olaFields{t("91234501"), t("5002"), t(ola.c_str()), false, false};
    Value fetched = call<kesto::ParticipantServiceAccess>([&](auto& s, auto d) {
        s.getAllExpensesByParticipant(olaFields, url("SplitBillExpense/fetchAllExpensesByParticipant"), d);
    });
    const auto& expenses = *fetched.find("splitBillExpenseCustomViewDTOLst");
    ASSERT_EQ(expenses.count(), 1u);
    EXPECT_EQ(expenses.elementAt(0)->find("expenseName")->describe(), "Billetter");
    // The fetch gives this participant's share with two decimals, 120.00, and not the full 240.
    EXPECT_EQ(expenses.elementAt(0)->find("amount")->describe(), "120.00");
    EXPECT_EQ(fetched.find("totalAmount")->describe(), "120.00");

    // A loyalty membership is added and listed.
    Value enrolled = call<kesto::LoyaltyWebAcessBL>([](auto& s, auto d) {
        s.addUpdateDeleteLoyaltyForUser(
            Value::array({Value::object({{"programID", "13"}, {"action", "ADD"}, {"memberID", "4242"}})}), d);
    });
    EXPECT_EQ(enrolled.find("errorCode")->describe(), "9000");
    Value listed = call<kesto::LoyaltyWebAcessBL>([](auto& s, auto d) { s.retriveAllLoyaltyListForUsercompletionBlock(d); });
    std::vector<std::string> programmes;
    for (const auto& item : listed.find("result")->find("enrolledLoyalty")->elements())
        programmes.push_back(item.find("programID")->describe() + ":" + item.find("memberID")->describe());
    // Programme 11 is not added by this test, so the new membership must join the existing one and
    // not replace it. The comparison also fixes their order.
    EXPECT_EQ(programmes, (std::vector<std::string>{"11:55501234", "13:4242"}));

    // Every request was read without a problem.
    for (const auto& record : env.backend->records())
        EXPECT_TRUE(record.problems.empty()) << record.endpointKey << ": " << ::testing::PrintToString(record.problems);
}

}  // namespace
