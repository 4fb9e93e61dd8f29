// The back-end double's merchant and application areas on their own: every
// literal path refuses a call without a logged-on token, the token places
// (header, body, both), the body checks and the state rules that refuse a
// call, paging, the scripted faults on enveloped replies, and the fixture's
// merchant and application sections.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Json.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "FixtureTestSupport.h"

namespace {

using kesto::sim::BackendDouble;
using kesto::sim::World;
using platform::Value;

// The token SetUp logs on. The JSON bodies below and kHeader repeat it as the literal T-1, so it
// cannot be changed here alone.
constexpr const char* kToken = "T-1";
// The headers call() sends unless a test passes others. The key is in lower case while the refusal
// cases write "Authorization", so the double has to take both spellings.
const BackendDouble::Headers kHeader = {{"authorization", "Token T-1"}};

// gtest builds a new fixture object for each test, and with it a new double. A test may therefore
// erase tokens, script faults or edit the world without putting anything back.
class MerchantBackendTest : public ::testing::Test {
protected:
    // Writes the session straight into the world instead of running a log-on. A token in dataKeys
    // has been handed out, and one that is also in loggedOn belongs to a customer. T-1 is in both
    // tables, T-0 only in the first and T-9 in neither, which gives the tests three kinds of token
    // to tell apart.
    void SetUp() override {
        backend.withWorld([](World& world) {
            world.session.dataKeys[kToken] = std::vector<uint8_t>(32, 7);
            // The customer whose payments, due count, profile and account the tests look at.
            // Another number here would change the lists they expect.
            world.session.loggedOn[kToken] = "98765432";
            world.session.dataKeys["T-0"] = std::vector<uint8_t>(32, 8);  // from before the log-on
        });
    }

    // The reply body of a call, parsed.
    Value call(const std::string& path, const std::string& body,
               const BackendDouble::Headers& headers = kHeader) {
        // Refusals by the double's own rules come back as status 200 with the reason in the
        // envelope, so another status is a failure here. A test that scripts a status has to use
        // backend.handle itself.
        const auto reply = backend.handle(path, body, headers);
        EXPECT_EQ(reply.status, 200) << path;
        auto parsed = platform::Json::read(reply.body);
        // A body that does not parse becomes a null Value, because the parsed value may only be
        // dereferenced when ok() holds.
        return parsed.ok() ? *parsed.value : Value::null();
    }
    // Takes the code from responseInfo/responseCode. A reply without one gives "(none)", which
    // equals no code expected in these tests, so the comparison fails with readable text instead
    // of following a null pointer.
    static std::string code(const Value& reply) {
        const Value* info = reply.find("responseInfo");
        return info && info->find("responseCode") ? info->find("responseCode")->describe() : "(none)";
    }
    // Keeps the order of the reply, so comparing with a list checks the sorting as well as the
    // members. The look-ups are followed unchecked: use it only on replies whose result holds
    // transactions, if only an empty list of them.
    static std::vector<std::string> ids(const Value& reply) {
        std::vector<std::string> found;
        for (const auto& item : reply.find("result")->find("transactions")->elements())
            found.push_back(item.find("transactionInfo")->find("kestoTransactionId")->describe());
        return found;
    }

    // The constructor wants a group for the key exchange, but no test here runs one, since SetUp
    // puts the data keys in by hand. The choice of group does not affect the results.
    BackendDouble backend{kesto::sim::DiffieHellmanGroup::modp768()};
};

// Both prefixes end in a slash, so the paths appended to them start without one.
constexpr const char* kP2B = "/p2bMobileWebService/";
constexpr const char* kP2P = "/p2pMobileWebService/";

// Sends 30 paths through four kinds of bad token, 120 calls in all. Apart from the merchant
// validation with T-0, each must be refused with 1003 and a null result, whatever else its body
// lacks.
TEST_F(MerchantBackendTest, EveryPathRefusesACallWithoutALoggedOnToken) {
    // A newly handled path has to be added here by hand: the look-up after the loops goes from
    // this list to the double's, not the other way round.
    const std::vector<std::string> paths = {std::string(kP2B) + "v2/merchant/transaction/latest",
                                            std::string(kP2B) + "v2/merchant/transaction",
                                            std::string(kP2B) + "v2/merchant/transaction/details",
                                            std::string(kP2B) + "v2/merchant/transaction/due",
                                            std::string(kP2B) + "v2/merchant/transaction/archive",
                                            std::string(kP2B) + "v1/payment/request/details",
                                            std::string(kP2B) + "v1/payment/p2b/reject",
                                            std::string(kP2B) + "v1/payment/ecomm/reject",
                                            std::string(kP2B) + "v1/payment/p2b/approve",
                                            std::string(kP2B) + "v1/payment/invoice/approve",
                                            std::string(kP2B) + "v1/payment/ecomm/approve",
                                            std::string(kP2B) + "v1/payment/p2b/authenticate",
                                            std::string(kP2B) + "v1/payment/invoice/authenticate",
                                            std::string(kP2B) + "v1/payment/ecomm/authenticate",
                                            std::string(kP2B) + "v1/payment/inapp/process",
                                            std::string(kP2B) + "v1/payment/process",
                                            std::string(kP2B) + "payment/register",
                                            std::string(kP2B) + "v1/payment/inapp/register",
                                            std::string(kP2B) + "v1/bankauthentication/fetchsaleunit",
                                            std::string(kP2B) + "validate/v01/inApp",
                                            std::string(kP2B) + "v1/payment/invoice/archive",
                                            std::string(kP2B) + "v1/payment/invoice/details",
                                            std::string(kP2B) + "v1/merchant/invoice/geturl",
                                            std::string(kP2B) + "v1/payment/p2b/checkout",
                                            std::string(kP2P) + "profile/invoice/true",
                                            std::string(kP2P) + "profile/invoice/false",
                                            std::string(kP2P) + "touchId/enableTouchId",
                                            std::string(kP2P) + "touchId/disableTouchId",
                                            std::string(kP2P) + "profile/getUnreadCounts",
                                            std::string(kP2P) + "login/getActiveInfoCardDetails"};
    // Header and body are both filled so that a call meets a bad token wherever it reads it. In
    // the last case the header holds the logged-on T-1 and only its scheme is wrong, while the
    // body holds T-0, so neither place can let the call through.
    struct Case {
        const char* name;
        BackendDouble::Headers headers;
        const char* body;
    } cases[] = {
        {"no token", {}, "{}"},
        {"a token from before the log-on", {{"Authorization", "Token T-0"}}, R"({"tokenID":"T-0"})"},
        {"an unknown token", {{"Authorization", "Token T-9"}}, R"({"tokenID":"T-9"})"},
        {"a header without the Token scheme", {{"Authorization", "Bearer T-1"}}, R"({"tokenID":"T-0"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& path : paths) {
            // The bodies hold a token at most, so 1003 also shows that the token is checked before
            // the rest of the body. With a good token, an approve without its card would answer
            // 1024 instead.
            const Value reply = call(path, c.body, c.headers);
            // The merchant validation comes before the log-on: it takes that token.
            if (path.ends_with("validate/v01/inApp") && std::string(c.name) == "a token from before the log-on") {
                // T-0 was handed out and stands in both places, so it passes the token check. The
                // body has none of the other keys the validation takes, so the test rules out 1003
                // without expecting success.
                EXPECT_NE(code(reply), "1003") << path;
                continue;
            }
            EXPECT_EQ(code(reply), "1003") << path;
            // The key must be there and hold null. get() gives an empty optional for a key that is
            // absent, and that would not equal Value::null().
            EXPECT_EQ(reply.get("result"), Value::null()) << path;
        }
    }
    // Every one of them is handled, and nothing changed in the world.
    const auto handled = backend.handledEndpoints();
    for (const auto& path : paths)
        EXPECT_NE(std::find(handled.begin(), handled.end(), path), handled.end()) << path;
    // No endIndex is sent, so the whole due list comes back. Approve, reject and archive paths
    // were among the calls refused above, and the list must still have its four entries in the
    // same order.
    EXPECT_EQ(
        ids(call(std::string(kP2B) + "v2/merchant/transaction/due", R"({"pageInfo":{"startIndex":0}})")),
        (std::vector<std::string>{"TX-2002", "TX-3001", "TX-1003", "TX-3002"}));
}

// Covers three ways of carrying the token: in the header (fetchsaleunit), in the body
// (getUnreadCounts) and in both (validate/v01/inApp). Each call gets a good token in the wrong
// place, or in only one of two, and must answer 1003.
TEST_F(MerchantBackendTest, TokenPlacesAreCheckedAsEachCallCarriesIt) {
    // Header calls do not take the token from the body, body calls not from the header.
    EXPECT_EQ(code(call(std::string(kP2B) + "v1/bankauthentication/fetchsaleunit",
                        R"({"merchantSerialNumber":"100101","tokenID":"T-1"})", {})),
              "1003");
    // call() adds the header with T-1 by default, so the empty body is the only reason for the
    // refusal.
    EXPECT_EQ(code(call(std::string(kP2P) + "profile/getUnreadCounts", "{}")), "1003");
    // Both places must carry the same token.
    const std::string validate =
        R"({"tokenID":"%","appId":"bryggen-app-1","appIdentifier":"test.kesto.bryggen","deviceOS":"iOS","serialNumber":"400101"})";
    // Fills the placeholder in a copy, so the template serves again for the next token. The
    // template must keep exactly one '%', because only the first is replaced.
    auto withToken = [&](const std::string& token) {
        std::string body = validate;
        body.replace(body.find('%'), 1, token);
        return body;
    };
    // Header T-1 against body T-0. Both tokens were handed out and would pass when sent in both
    // places, so it is the difference between them that is refused.
    EXPECT_EQ(code(call(std::string(kP2B) + "validate/v01/inApp", withToken("T-0"))), "1003");
    EXPECT_EQ(code(call(std::string(kP2B) + "validate/v01/inApp", withToken(kToken), {})), "1003");
    EXPECT_EQ(code(call(std::string(kP2B) + "validate/v01/inApp", withToken(kToken))), "9000");

    // The validation comes before the log-on: a token the double handed out
    // but nobody logged on with is taken there, and refused by the other calls.
    backend.withWorld([](World& world) { world.session.loggedOn.erase(kToken); });
    // Erasing T-1 from loggedOn leaves its entry in dataKeys, which puts it where T-0 stands. The
    // same call that gave 9000 before must do so again.
    EXPECT_EQ(code(call(std::string(kP2B) + "validate/v01/inApp", withToken(kToken))), "9000");
    EXPECT_EQ(code(call(std::string(kP2B) + "v1/bankauthentication/fetchsaleunit", R"({"merchantSerialNumber":"100101"})")),
              "1003");
}

// Each row sends a logged-on token and breaks one rule. In this table 1024 answers a body of the
// wrong form, 7000 a sale unit, number or app that does not match, 7004 a payment or invoice that
// the call may not act on, and 7013 a purchase without a check-out.
TEST_F(MerchantBackendTest, BodiesAndStatesThatAreRefused) {
    struct Case {
        const char* name;
        // A std::string, not a pointer like its neighbours, because each path is joined from a
        // prefix at run time and the row has to own the result.
        std::string path;
        const char* body;
        const char* code;
    } cases[] = {
        {"start index as text", std::string(kP2B) + "v2/merchant/transaction/due",
         R"({"pageInfo":{"startIndex":"0"}})", "1024"},
        {"end before start", std::string(kP2B) + "v2/merchant/transaction/latest",
         R"({"pageInfo":{"startIndex":5,"endIndex":4}})", "1024"},
        {"history of an unknown sale unit", std::string(kP2B) + "v2/merchant/transaction",
         R"({"pageInfo":{"startIndex":0},"merchantInfo":{"saleUnitId":"SU-9"}})", "7000"},
        {"approve without a card", std::string(kP2B) + "v1/payment/p2b/approve",
         R"({"transactionInfo":{"kestoTransactionId":"TX-1003"}})", "1024"},
        {"approve a web-shop order as a payment request", std::string(kP2B) + "v1/payment/p2b/approve",
         R"({"transactionInfo":{"paymentCardId":"C","kestoTransactionId":"TX-2002"}})", "7004"},
        {"approve what was paid", std::string(kP2B) + "v1/payment/ecomm/approve",
         R"({"transactionInfo":{"paymentCardId":"C","kestoTransactionId":"TX-2001"}})", "7004"},
        {"approve an expired invoice", std::string(kP2B) + "v1/payment/invoice/approve",
         R"({"transactionInfo":{"paymentCardId":"C","kestoInvoiceId":"INV-3002"}})", "7004"},
        {"authenticate with a status that is no flag", std::string(kP2B) + "v1/payment/p2b/authenticate",
         R"({"transactionInfo":{"kestoTransactionId":"TX-1003"},"authenticationInfo":{"3DSecureStatus":"yes"}})",
         "1024"},
        {"authenticate an order that needs 3-D Secure before its approve",
         std::string(kP2B) + "v1/payment/ecomm/authenticate",
         R"({"transactionInfo":{"kestoTransactionId":"TX-2002"},"authenticationInfo":{"3DSecureStatus":"true"}})",
         "7004"},
        {"till register with a display amount", std::string(kP2B) + "payment/register",
         R"({"tokenID":"T-1","transactionAmount":"12,50","paymentCardId":"C","salesUnitNumber":"100101","receiverMobileNumber":"","saleUnitId":"SU-1001"})",
         "1024"},
        {"till register with another sale unit's number", std::string(kP2B) + "payment/register",
         R"({"tokenID":"T-1","transactionAmount":"12.50","paymentCardId":"C","salesUnitNumber":"200101","receiverMobileNumber":"","saleUnitId":"SU-1001"})",
         "7000"},
        {"till register at a web shop", std::string(kP2B) + "payment/register",
         R"({"tokenID":"T-1","transactionAmount":"12.50","paymentCardId":"C","salesUnitNumber":"200101","receiverMobileNumber":"","saleUnitId":"SU-2001"})",
         "7000"},
        {"till process of nothing registered", std::string(kP2B) + "v1/payment/process",
         R"({"tokenID":"T-1","netsTransactionId":"TX-1001","transactionText":"kesto","authenticatedVia3dSecure":"true","transactionAmount":"49.50"})",
         "7004"},
        {"in-app register with an unknown action", std::string(kP2B) + "v1/payment/inapp/register",
         R"({"merchantInfo":{"appId":"bryggen-app-1","appIdentifier":"test.kesto.bryggen","serialNumber":"400101"},"customerInfo":{"deviceOS":"iOS","isSaleUnitDetailsRequired":"true"},"transactionInfo":{"action":"buy","amount":"100","paymentCardId":"C","transactionSupportData":{"orderId":"O"},"transactionText":"t"}})",
         "1024"},
        {"in-app register from another app", std::string(kP2B) + "v1/payment/inapp/register",
         R"({"merchantInfo":{"appId":"bryggen-app-1","appIdentifier":"test.other","serialNumber":"400101"},"customerInfo":{"deviceOS":"iOS","isSaleUnitDetailsRequired":"true"},"transactionInfo":{"action":"sale","amount":"100","paymentCardId":"C","transactionSupportData":{"orderId":"O"},"transactionText":"t"}})",
         "7000"},
        {"in-app process of a till purchase", std::string(kP2B) + "v1/payment/inapp/process",
         R"({"transactionInfo":{"action":"sale","kestoTransactionId":"TX-1001"}})", "7004"},
        {"look-up of an unknown number", std::string(kP2B) + "v1/bankauthentication/fetchsaleunit",
         R"({"merchantSerialNumber":"999"})", "7000"},
        {"archive what is archived", std::string(kP2B) + "v1/payment/invoice/archive",
         R"({"transactionInfo":{"kestoInvoiceId":"INV-3003"}})", "7004"},
        {"document of another address", std::string(kP2B) + "v1/merchant/invoice/geturl",
         R"({"invoiceInfo":{"kestoInvoiceId":"INV-3001","invoiceURL":"https://elsewhere.test/x.pdf"}})",
         "7004"},
        {"check-out of a purchase without one", std::string(kP2B) + "v1/payment/p2b/checkout",
         R"({"transactionId":"TX-1001","saleUnitId":"SU-1001"})", "7013"},
        {"check-out at another sale unit", std::string(kP2B) + "v1/payment/p2b/checkout",
         R"({"transactionId":"TX-4001","saleUnitId":"SU-1001"})", "7004"},
        {"unread counts with an extra key", std::string(kP2P) + "profile/getUnreadCounts",
         R"({"tokenID":"T-1","deviceId":"D"})", "1024"},
        {"Touch ID off with the set-up's keys", std::string(kP2P) + "touchId/disableTouchId",
         R"({"touchToken":"x","clientNonce":"y","deviceId":"D","tokenID":"T-1"})", "1024"},
        {"Touch ID on with a nonce that is not enciphered", std::string(kP2P) + "touchId/enableTouchId",
         R"({"touchToken":"x","clientNonce":"bm9uY2U=","deviceId":"D","tokenID":"T-1"})", "1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before each row so that the record read below can only come from this row's
        // call.
        backend.clearRecords();
        EXPECT_EQ(code(call(c.path, c.body)), c.code);
        // One problem exactly: a refused call must leave its reason in the record, and a row that
        // breaks a single rule must not be reported twice. Keep new rows to one mistake each.
        EXPECT_EQ(backend.records().back().problems.size(), 1u);
    }
    // None of them changed a list.
    EXPECT_EQ(
        ids(call(std::string(kP2B) + "v2/merchant/transaction/due", R"({"pageInfo":{"startIndex":0}})")),
        (std::vector<std::string>{"TX-2002", "TX-3001", "TX-1003", "TX-3002"}));
    // The second list is needed because the rows name payments from both: TX-1003 and TX-2002 are
    // due, while TX-1001, TX-2001 and TX-4001 stand here.
    EXPECT_EQ(
        ids(call(std::string(kP2B) + "v2/merchant/transaction/latest", R"({"pageInfo":{"startIndex":0}})")),
        (std::vector<std::string>{"TX-4001", "TX-1001", "TX-2001"}));
}

// The end index belongs to the page. On the four due entries, 0 to 1 gives two and 1 to 1 gives
// one. Start 2 without an end gives the last two, and start 4, just past the last, gives an empty
// page rather than a refusal.
TEST_F(MerchantBackendTest, PagesCountTheirEndIndexAndRunToTheEndWithoutOne) {
    const std::string due = std::string(kP2B) + "v2/merchant/transaction/due";
    struct Case {
        const char* body;
        std::vector<std::string> ids;
    } cases[] = {
        {R"({"pageInfo":{"startIndex":0,"endIndex":1}})", {"TX-2002", "TX-3001"}},
        {R"({"pageInfo":{"startIndex":1,"endIndex":1}})", {"TX-3001"}},
        {R"({"pageInfo":{"startIndex":2}})", {"TX-1003", "TX-3002"}},
        {R"({"pageInfo":{"startIndex":4,"endIndex":14}})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const Value reply = call(due, c.body);
        EXPECT_EQ(ids(reply), c.ids);
        // The count describes the whole list and not the page, so it stays 3 even when the page is
        // empty.
        EXPECT_EQ(reply.find("result")->get("totalRequestCount"),
                  Value(3));  // the expired invoice is not counted
    }
}

// Scripts three faults on one path in turn: an error code for a single call, a status with a
// nulled field, and edits to fields inside the envelope.
TEST_F(MerchantBackendTest, ScriptedFaultsReachEnvelopedReplies) {
    const std::string path = std::string(kP2P) + "profile/getUnreadCounts";
    BackendDouble::Fault fault;
    // On an enveloped reply the code has to land in responseInfo/responseCode. The test also
    // checks that no errorCode appears at the top level, where get() must give an empty optional.
    fault.errorCode = Value("4060");
    fault.once = true;
    backend.setFault(path, fault);
    const Value faulted = call(path, R"({"tokenID":"T-1"})");
    EXPECT_EQ(code(faulted), "4060");
    EXPECT_EQ(faulted.get("errorCode"), std::nullopt);
    // The fault was set with once, so the first call used it up and the same request now succeeds.
    EXPECT_EQ(code(call(path, R"({"tokenID":"T-1"})")), "9000");

    BackendDouble::Fault status;
    status.status = 500;
    status.nullFields = {"result"};
    backend.setFault(path, status);
    // Goes past call(), which expects status 200 of each reply. The body must still be a readable
    // envelope at status 500, with the nulled field applied to it.
    const auto reply = backend.handle(path, R"({"tokenID":"T-1"})", kHeader);
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(platform::Json::read(reply.body).value->get("result"), Value::null());

    // Fields inside the reply by their path; a path through no object changes nothing.
    backend.clearFaults();
    BackendDouble::Fault nested;
    // A slash steps into an object. The first path reaches a field and replaces it. The second
    // tries to go through responseCode, which is a value and not an object, so it must have no
    // effect.
    nested.setFields = {{"responseInfo/responseMessage", Value("NaN")}, {"responseInfo/responseCode/x", Value(1)}};
    // The result has no "nothing" to step into, so there is nothing to remove and the result must
    // still be an object afterwards.
    nested.removeFields = {"result/nothing/here"};
    nested.nullFields = {"responseInfo/responseCode"};
    backend.setFault(path, nested);
    const Value edited = call(path, R"({"tokenID":"T-1"})");
    EXPECT_EQ(edited.get("responseInfo")->get("responseMessage"), Value("NaN"));
    EXPECT_EQ(edited.get("responseInfo")->get("responseCode"), Value::null());
    EXPECT_TRUE(edited.get("result")->isObject());
}

TEST_F(MerchantBackendTest, FixtureSectionsSeedTheWorldAndABrokenOneIsRefused) {
    const World world = World::fromFixture(World::standardFixture());
    EXPECT_EQ(world.merchant.saleUnits.size(), 7u) << "four merchants and three tills the business search finds";
    // The same 3 that the due pages give as totalRequestCount, although that list shows four
    // entries.
    EXPECT_EQ(world.merchant.dueCount("98765432"), 3);
    // ASSERT rather than EXPECT, since the next line dereferences the card. Its id 17 is the one
    // the info card calls send.
    ASSERT_TRUE(world.application.activeInfoCard);
    EXPECT_EQ(world.application.activeInfoCard->infoCardId, "17");

    platform::testing::TemporaryFolder folder("kesto-merchant-fixture");
    // The helper only checks that the error names the file, not which mistake was found. Each text
    // must therefore be right except for what its name says; the payment rows after the first, for
    // example, bring their own sale unit. Amounts are numbers in a fixture, though the calls send
    // them as text.
    const struct {
        const char* name;
        const char* text;
    } broken[] = {
        {"payment of no sale unit",
         R"({"merchant":{"payments":[{"customer":"1","saleUnitId":"SU-9","kind":"purchase","kestoTransactionId":"T","timeStamp":"01.01.2026 00:00:00:000"}]}})"},
        {"unknown kind",
         R"({"merchant":{"saleUnits":[{"saleUnitId":"S","serialNumber":"1"}],"payments":[{"customer":"1","saleUnitId":"S","kind":"gift","kestoTransactionId":"T","timeStamp":"01.01.2026 00:00:00:000"}]}})"},
        {"time stamp of another form",
         R"({"merchant":{"saleUnits":[{"saleUnitId":"S","serialNumber":"1"}],"payments":[{"customer":"1","saleUnitId":"S","kind":"purchase","kestoTransactionId":"T","timeStamp":"2026-01-01"}]}})"},
        {"amount as text",
         R"({"merchant":{"saleUnits":[{"saleUnitId":"S","serialNumber":"1"}],"payments":[{"customer":"1","saleUnitId":"S","kind":"purchase","kestoTransactionId":"T","timeStamp":"01.01.2026 00:00:00:000","amount":"12"}]}})"},
        {"unread count as text",
         R"({"application":{"accounts":[{"customer":"1","receiveInvoices":"2"}]}})"},
        {"info card without id", R"({"application":{"activeInfoCard":{"infoCardName":"x"}}})"},
    };
    for (const auto& c : broken) {
        SCOPED_TRACE(c.name);
        // The rows share one file name. Opening it for writing empties it, so nothing of the
        // previous row is left in the text being read.
        kesto::testing::expectFixtureRefused(folder / "world.json", c.text);
    }
}

}  // namespace

namespace {

// Adds nothing of its own: it takes over the logged-on token, call() and code(), and gives the
// application area's tests a suite name of their own.
class ApplicationAreaTest : public MerchantBackendTest {};

// The choice is the last part of the path, not a key in the body. It must arrive in two places: as
// Y or N in the profile, and as a flag in the application account.
TEST_F(ApplicationAreaTest, TheInvoiceChoiceReachesTheProfileTheAppReadsNext) {
    for (const auto& entry : {std::pair{"true", "Y"}, std::pair{"false", "N"}}) {
        const char* const choice = entry.first;  // named, not bound: the lambdas below capture them
        const char* const opted = entry.second;
        SCOPED_TRACE(choice);
        // Cleared before each call, so a value from the fixture or from the round before cannot
        // pass for one this call wrote.
        backend.withWorld([](World& world) { world.profile.profileOf("98765432")->invoiceOpted = ""; });
        EXPECT_EQ(code(call(std::string(kP2P) + "profile/invoice/" + choice, R"({"tokenID":"T-1"})")), "9000");
        backend.withWorld([&](World& world) {
            EXPECT_EQ(world.profile.profileOf("98765432")->invoiceOpted, opted);
            // Compared as a std::string because == on two char pointers would compare addresses,
            // not text.
            EXPECT_EQ(world.application.accountOf("98765432").receiveInvoices, std::string(choice) == "true");
        });
    }
}

TEST_F(ApplicationAreaTest, TheCardsPicturesAreAddressesOnTheHostAskedAndServedThere) {
    const std::string path = std::string(kP2P) + "login/getActiveInfoCardDetails";
    // Walks down to the image of the first page of the card. It needs a successful reply, because
    // each step is followed without a check.
    auto firstImage = [](const Value& reply) {
        return reply.find("result")->find("infoCardTemplate")->find("infocard")->find("page")->elementAt(0)->find("nb")->find(
            "image")->describe();
    };
    BackendDouble::Headers headers = kHeader;
    headers.emplace_back("Host", "rest.kesto.test:4431");
    // The port from the Host header has to survive in the address, and the scheme is https though
    // no header mentions it.
    EXPECT_EQ(firstImage(call(path, R"({"infoCardId":"17","tokenID":"T-1"})", headers)),
              "https://rest.kesto.test:4431/infokort/17-1.png");
    EXPECT_EQ(firstImage(call(path, R"({"infoCardId":"17","tokenID":"T-1"})")), "https://rest.kesto.test/infokort/17-1.png")
        << "without a Host header the double's own host";

    const auto picture = backend.fetchFile("/infokort/17-2.png");
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the three characters
    // from index 1 show that real picture data was served.
    EXPECT_EQ(picture.body.substr(1, 3), "PNG");
    EXPECT_EQ(backend.fetchFile("/infokort/99.png").status, 404);
    // The path is one that handle() answers, so the 404 shows that fetchFile keeps to the pictures
    // and does not fall through to the calls.
    EXPECT_EQ(backend.fetchFile("/p2pMobileWebService/login/getActiveInfoCardDetails").status, 404)
        << "only pictures are served by path";
    EXPECT_EQ(backend.records().back().path, "/p2pMobileWebService/login/getActiveInfoCardDetails");
}

TEST_F(ApplicationAreaTest, TheStandardCardIsNamedAtLogOnOnlyWhenTheWorldSaysSo) {
    const World world = World::fromFixture(World::standardFixture());
    ASSERT_TRUE(world.application.activeInfoCard);
    EXPECT_FALSE(world.application.activeInfoCard->namedAtLogOn) << "journeys not about the card see none";
    EXPECT_EQ(world.pictures.files.size(), 2u);

    platform::testing::TemporaryFolder folder("kesto-application-fixture");
    // Points at the real picture folder, so the folder is valid and the refusal must come from the
    // files entry.
    const std::string pictures = (World::standardFixture().parent_path() / "pictures").string();
    // The first key lacks the leading slash that served paths such as /infokort/17-2.png have. The
    // second key has it but gives null where a file name belongs.
    for (const char* files : {R"({"infokort/1.png":"photo-1.png"})", R"({"/infokort/1.png":null})"}) {
        SCOPED_TRACE(files);
        kesto::testing::expectFixtureRefused(folder / "world.json", R"({"pictures":{"folder":")" + pictures +
                                                                        R"(","files":)" + files + "}}");
    }
}

// The card issuer's pages of merchant payments: a till's by its processor's
// id while the payment is registered, any other payment's by its transaction
// id while it needs 3-D Secure. Each sends the browser on to the return
// address with the payment's id and the scripted outcome; any other address
// is no such page.
TEST(MerchantIssuerPageTest, SendsTheBrowserOnFromThePageOfAPaymentThatHasOne) {
    // Built by hand without a double, since issuerPageRedirect works from nothing but the world,
    // the address and the return address.
    kesto::sim::MerchantWorld world;
    world.tillSecureAddress = "https://3ds.kesto.test/acs/till";
    world.issuerOutcome = "Failed";
    kesto::sim::MerchantPayment till, order, plain;
    // The till payment gets two different ids so that the rows can tell which one its page goes
    // by: NETS-1 leads on, while KT-1 is no page.
    till.kestoTransactionId = "KT-1";
    till.netsTransactionId = "NETS-1";
    order.kind = plain.kind = kesto::sim::PaymentKind::webShop;
    order.kestoTransactionId = "TX-2002";
    // Apart from their ids, this flag is the only difference between the two web-shop payments, so
    // it alone decides that TX-2002 has a page and TX-2001 has none.
    order.needs3DSecure = true;
    plain.kestoTransactionId = "TX-2001";
    world.payments = {till, order, plain};
    const std::string back = "https://www.kesto.test/psp/return";
    // An empty optional means the address is no issuer page. The id must end the address, so
    // TX-2002/more is refused. The return address is refused too although it carries a valid id;
    // otherwise the browser would be sent on again from where it should stop.
    const std::pair<std::string, std::optional<std::string>> pages[] = {
        {"https://3ds.kesto.test/acs/till?transaction=NETS-1", back + "?netsTransactionId=NETS-1&responseCode=Failed"},
        {"https://3ds.kesto.test/acs/till?transaction=NETS-2", std::nullopt},
        {"https://3ds.kesto.test/acs/TX-2002", back + "?kestoTransactionId=TX-2002&responseCode=Failed"},
        {"https://3ds.kesto.test/acs/TX-2002/more", std::nullopt},
        {"https://3ds.kesto.test/acs/TX-2001", std::nullopt},
        {"https://3ds.kesto.test/acs/KT-1", std::nullopt},
        {back + "?kestoTransactionId=TX-2002&responseCode=Failed", std::nullopt},
    };
    for (const auto& [address, next] : pages)
        EXPECT_EQ(kesto::sim::issuerPageRedirect(world, address, back), next) << address;
    // The till payment stays in the world and the address is the one that led on in the first row,
    // so the cleared setting is the only thing that can turn the page off.
    world.tillSecureAddress.clear();
    EXPECT_EQ(kesto::sim::issuerPageRedirect(world, "https://3ds.kesto.test/acs/till?transaction=NETS-1", back),
              std::nullopt)
        << "no till page while tills need none";
}

}  // namespace
