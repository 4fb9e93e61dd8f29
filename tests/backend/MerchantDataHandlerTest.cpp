// The merchant calls of the newer request road: the exact request of every
// call (address, token placement, body text and key order), the merchant
// kinds without an endpoint, bodies with a missing value, the after-steps,
// the result objects, and the merchant request and reply models.
#include <gtest/gtest.h>

#include "NewerRoadTestSupport.h"
#include "backend/merchant/P2BInvoiceSecureURLInfo.h"
#include "backend/merchant/P2BRequest.h"
#include "backend/merchant/TransactionDataHandler.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "backend/testing/RecordingBusinessObject.h"
#include "platform/Json.h"
#include "tests/support/CaseNames.h"

namespace {

using kesto::ResponseCompletion;
using kesto::Text;
using kesto::TransactionDataAccess;
using kesto::testing::Received;
using kesto::testing::RecordingBusinessObject;
using platform::Value;
using platform::testing::FakeReply;

// Checks the merchant payment calls over a fake transport. A factory makes a handler for an owner
// payment, whose merchant kind picks the endpoint in the calls that depend on it; the call gets a
// completion block, and running the environment delivers the answer. The tests then compare the
// sent request, the response and what happened to the owner. The environment supplies the token,
// card and in-app request that bodies are built from, so tests for missing values clear these
// before the call. The last tests use the request and reply models directly, with no transport.
constexpr const char* kMerchantBase = "https://rest.kesto.test/p2bMobileWebService/";

using MerchantCall = std::function<void(TransactionDataAccess&, ResponseCompletion)>;

// Each test gets a fresh fixture, but loops inside one test share its environment, so recorded
// requests pile up and flags stay set unless the loop deals with them.
class MerchantDataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        // These values turn up in the expected in-app bodies as, in order, action, appId,
        // appIdentifier, amount, orderId and transactionText.
        env.host->inAppRequest = {"PAY", "APP-1", "com.shop.app", "12345", "ORD-1", "Thanks"};
        // Success without a result object is enough for tests that look only at the request. Tests
        // that need another answer replace this default before their call.
        env.transport->setDefaultReply(FakeReply::body(200, R"({"responseInfo":{"responseCode":"9000"}})"));
    }
    void TearDown() override { env.tearDown(); }

    // Runs `call` on a new handler owned by a merchant payment of `type`.
    Received run(const MerchantCall& call, int type, std::shared_ptr<RecordingBusinessObject> owner = nullptr) {
        // A test passes its own owner when it wants to inspect it afterwards; type then has no
        // effect, because the kind comes from the owner.
        if (!owner) owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType{type});
        Received received;
        auto handler = kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(0, owner);
        call(*handler, received.block());
        // Answers arrive on a later turn, so received is filled only after the environment has
        // run.
        env.run();
        return received;
    }

    kesto::testing::NewerRoadEnvironment env;
};

// Bodies are compared as text, so key order, number or text form and escaping all count. Changing
// how a body is built can fail here even if the JSON means the same.
TEST_F(MerchantDataHandlerTest, EveryCallSendsItsExactRequest) {
    // The in-store process and register calls carry the token as tokenID in the body and send no
    // Authorization header; merchant validation sends it in both places. Some rows pin edge cases:
    // from 5 to 0 leaves endIndex out while a startIndex of 0 is kept, a missing sale unit drops
    // the whole merchantInfo part, and the register amount "1234.5" is filled up to "1234.50".
    struct Case {
        const char* name;
        int merchantType;
        MerchantCall call;
        const char* path;
        bool tokenHeader;
        const char* body;
    } cases[] = {
        {"purchase list", 0, [](auto& h, auto c) { h.fetchPurchaseListFromIndex(0, 10, c); },
         "v2/merchant/transaction/latest", true, R"({"pageInfo":{"startIndex":0,"endIndex":10}})"},
        {"sale unit transactions", 0,
         [](auto& h, auto c) { h.fetchTransactionsForSaleUnitId("SU-1", 10, 20, c); },
         "v2/merchant/transaction", true,
         R"({"pageInfo":{"startIndex":10,"endIndex":20},"merchantInfo":{"saleUnitId":"SU-1"}})"},
        {"sale unit transactions without a sale unit", 0,
         [](auto& h, auto c) { h.fetchTransactionsForSaleUnitId(std::nullopt, 0, 10, c); },
         "v2/merchant/transaction", true, R"({"pageInfo":{"startIndex":0,"endIndex":10}})"},
        {"history details", 0,
         [](auto& h, auto c) { h.fetchTransactionHistoryDetailsForTransactionId("T-1", c); },
         "v2/merchant/transaction/details", true, R"({"transactionInfo":{"kestoTransactionId":"T-1"}})"},
        {"due list from 5 to 0", 0, [](auto& h, auto c) { h.fetchDuePaymentListFromIndex(5, 0, c); },
         "v2/merchant/transaction/due", true, R"({"pageInfo":{"startIndex":5}})"},
        {"archive list", 0, [](auto& h, auto c) { h.fetchArchivedPaymentListFromIndex(10, 20, c); },
         "v2/merchant/transaction/archive", true, R"({"pageInfo":{"startIndex":10,"endIndex":20}})"},
        {"pending details", 0,
         [](auto& h, auto c) { h.fetchPendingTransactionDetailsForTransactionId("T-2", c); },
         "v1/payment/request/details", true, R"({"transactionInfo":{"kestoTransactionId":"T-2"}})"},
        {"reject in-store", 1, [](auto& h, auto c) { h.rejectRequestForId("T-3", c); },
         "v1/payment/p2b/reject", true, R"({"transactionInfo":{"kestoTransactionId":"T-3"}})"},
        {"reject payment request", 7, [](auto& h, auto c) { h.rejectRequestForId("T-3", c); },
         "v1/payment/p2b/reject", true, R"({"transactionInfo":{"kestoTransactionId":"T-3"}})"},
        {"reject web shop", 4, [](auto& h, auto c) { h.rejectRequestForId("T-3", c); },
         "v1/payment/ecomm/reject", true, R"({"transactionInfo":{"kestoTransactionId":"T-3"}})"},
        {"approve payment request", 7, [](auto& h, auto c) { h.approveRequestForId("T-4", c); },
         "v1/payment/p2b/approve", true,
         R"({"transactionInfo":{"kestoTransactionId":"T-4","paymentCardId":"CARD-7"}})"},
        {"approve invoice", 6, [](auto& h, auto c) { h.approveRequestForId("I-1", c); },
         "v1/payment/invoice/approve", true,
         R"({"transactionInfo":{"kestoInvoiceId":"I-1","paymentCardId":"CARD-7"}})"},
        {"approve web shop", 4, [](auto& h, auto c) { h.approveRequestForId("T-4", c); },
         "v1/payment/ecomm/approve", true,
         R"({"transactionInfo":{"kestoTransactionId":"T-4","paymentCardId":"CARD-7"}})"},
        {"authenticate payment request", 7,
         [](auto& h, auto c) { h.authenticatePushNotificationRequestForTransactionId("T-5", true, c); },
         "v1/payment/p2b/authenticate", true,
         R"({"transactionInfo":{"kestoTransactionId":"T-5"},"authenticationInfo":{"3DSecureStatus":"true"}})"},
        {"authenticate invoice", 6,
         [](auto& h, auto c) { h.authenticatePushNotificationRequestForTransactionId("T-5", false, c); },
         "v1/payment/invoice/authenticate", true,
         R"({"transactionInfo":{"kestoTransactionId":"T-5"},"authenticationInfo":{"3DSecureStatus":"false"}})"},
        {"authenticate web shop", 4,
         [](auto& h, auto c) { h.authenticatePushNotificationRequestForTransactionId("T-5", true, c); },
         "v1/payment/ecomm/authenticate", true,
         R"({"transactionInfo":{"kestoTransactionId":"T-5"},"authenticationInfo":{"3DSecureStatus":"true"}})"},
        {"authenticate in-app", 3,
         [](auto& h, auto c) { h.authenticateInAppRequestForTransactionId("T-6", false, c); },
         "v1/payment/inapp/process", true,
         R"({"transactionInfo":{"action":"PAY","kestoTransactionId":"T-6"},"authenticationInfo":{"3DSecureStatus":"false"}})"},
        {"in-store process", 1,
         [](auto& h, auto c) {
             // The price is cleaned before sending: the grouping space goes and the comma becomes
             // a point, so "1 234,50" is sent as "1234.50". The bool is sent as the text "true".
             h.authenticateP2BRequestForTransactionId("P-1", "1 234,50", "Lunch", true, c);
         },
         "v1/payment/process", false,
         R"({"tokenID":"TOKEN-1","netsTransactionId":"P-1","transactionText":"Lunch","authenticatedVia3dSecure":"true","transactionAmount":"1234.50"})"},
        {"in-store process without text, no-break grouping", 1,
         [](auto& h, auto c) {
             // The literal is split because a hex escape takes every hex digit after it: joined,
             // \xA0 would swallow the 345. The no-break space is dropped like a plain one, giving
             // "12345.00", and the empty message is replaced by "kesto".
             h.authenticateP2BRequestForTransactionId("P-1",
                                                      "12\xC2\xA0"
                                                      "345,00",
                                                      "", false, c);
         },
         "v1/payment/process", false,
         R"({"tokenID":"TOKEN-1","netsTransactionId":"P-1","transactionText":"kesto","authenticatedVia3dSecure":"false","transactionAmount":"12345.00"})"},
        {"in-store register", 1,
         [](auto& h, auto c) { h.registerP2BForSalesUnitId("SU-1", "SN-9", "1234.5", c); },
         "payment/register", false,
         R"({"tokenID":"TOKEN-1","transactionAmount":"1234.50","paymentCardId":"CARD-7","salesUnitNumber":"SN-9","receiverMobileNumber":"","saleUnitId":"SU-1"})"},
        {"in-app register", 3, [](auto& h, auto c) { h.registerInAppForSalesUnitNumber("SN-9", c); },
         "v1/payment/inapp/register", true,
         R"({"merchantInfo":{"appId":"APP-1","appIdentifier":"com.shop.app","serialNumber":"SN-9"},)"
         R"("customerInfo":{"deviceOS":"iOS","isSaleUnitDetailsRequired":"true"},)"
         R"("transactionInfo":{"action":"PAY","amount":"12345","paymentCardId":"CARD-7",)"
         R"("transactionSupportData":{"orderId":"ORD-1"},"transactionText":"Thanks"}})"},
        {"in-app process", 3, [](auto& h, auto c) { h.processInAppForTransactionId("T-7", c); },
         "v1/payment/inapp/process", true,
         R"({"transactionInfo":{"action":"PAY","kestoTransactionId":"T-7"}})"},
        // Written by the app's own writer, which leaves "/" as it is.
        {"merchant look-up", 0, [](auto& h, auto c) { h.fetchMerchantDetailforSerialNo("SN/9", c); },
         "v1/bankauthentication/fetchsaleunit", true, R"({"merchantSerialNumber":"SN/9"})"},
        {"merchant validation", 3, [](auto& h, auto c) { h.validateMerchantForMerchantSerialNo("SN-9", c); },
         "validate/v01/inApp", true,
         R"({"tokenID":"TOKEN-1","appId":"APP-1","appIdentifier":"com.shop.app","deviceOS":"iOS","serialNumber":"SN-9"})"},
        {"archive invoice", 6, [](auto& h, auto c) { h.archiveTransactionForInvoiceId("I-2", c); },
         "v1/payment/invoice/archive", true, R"({"transactionInfo":{"kestoInvoiceId":"I-2"}})"},
        {"invoice details", 6, [](auto& h, auto c) { h.fetchInvoiceDetailForInvoiceId("I-3", c); },
         "v1/payment/invoice/details", true, R"({"transactionInfo":{"kestoInvoiceId":"I-3"}})"},
        {"invoice document", 6,
         [](auto& h, auto c) {
             // Slashes in this body are escaped as \/, unlike those in the merchant look-up, so
             // the two bodies are not written the same way.
             h.fetchInvoiceSecureURLForInvoiceId("I-4", "https://docs.kesto.test/i/4", c);
         },
         "v1/merchant/invoice/geturl", true,
         R"({"invoiceInfo":{"kestoInvoiceId":"I-4","invoiceURL":"https:\/\/docs.kesto.test\/i\/4"}})"},
        {"checkout", 1, [](auto& h, auto c) { h.initiateCheckOutForTransactionId("T-8", "SU-2", c); },
         "v1/payment/p2b/checkout", true, R"({"transactionId":"T-8","saleUnitId":"SU-2"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The transport keeps the requests of earlier rows, so the old count is also the index of
        // the request this row adds.
        const size_t before = env.transport->requests().size();
        const auto received = run(c.call, c.merchantType);
        // Exactly one more request must exist before back() and the body at that index can be read
        // as this row's own.
        ASSERT_EQ(env.transport->requests().size(), before + 1);
        const auto& request = env.transport->requests().back();
        EXPECT_EQ(request.url, std::string(kMerchantBase) + c.path);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.valueForHeader("Content-Type"), "application/json");
        // For rows without a header token the header must be absent, not empty.
        EXPECT_EQ(request.valueForHeader("Authorization"),
                  c.tokenHeader ? std::optional<std::string>("Token TOKEN-1") : std::nullopt);
        EXPECT_EQ(env.body(before), c.body);
        // The completion must run exactly once; a second call would be as wrong as none.
        EXPECT_EQ(received.calls, 1);
        ASSERT_TRUE(received.response);
        EXPECT_TRUE(received.response->isSuccess());
    }
}

// Reject, approve and authenticate choose their address by merchant kind. A kind with no address
// must still answer the caller, or a screen waiting for the completion would wait for ever.
TEST_F(MerchantDataHandlerTest, MerchantKindWithoutAnEndpointSendsNothingAndFails) {
    const std::pair<const char*, MerchantCall> calls[] = {
        {"reject", [](auto& h, auto c) { h.rejectRequestForId("T-1", c); }},
        {"approve", [](auto& h, auto c) { h.approveRequestForId("T-1", c); }},
        {"authenticate",
         [](auto& h, auto c) { h.authenticatePushNotificationRequestForTransactionId("T-1", true, c); }},
    };
    // The lists differ by call: kind 1 can be rejected but not approved or authenticated, and kind
    // 6 the other way round. Kinds 4 and 7 are in no list because all three calls have an address
    // for them.
    const std::map<std::string, std::vector<int>> unsupported = {
        {"reject", {0, 3, 6}}, {"approve", {0, 1, 3}}, {"authenticate", {0, 1, 3}}};
    for (const auto& [name, call] : calls) {
        // at() throws for a name without a list, so a call added above cannot go unchecked.
        for (int type : unsupported.at(name)) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(type));
            auto owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType{type});
            Received received;
            // run() is not used here because the state before the environment runs matters too.
            // The handler is a temporary that the caller lets go of at the end of this statement,
            // yet the failure must still arrive.
            call(*kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(0, owner),
                 received.block());
            EXPECT_EQ(received.calls, 0);  // on a later turn, like a refused connection
            env.run();
            EXPECT_TRUE(env.transport->requests().empty());
            ASSERT_EQ(received.calls, 1);
            ASSERT_TRUE(received.response);
            // Even a failure made on the client hands the owner back as its result.
            EXPECT_EQ(received.response->result(), owner);
            EXPECT_EQ(received.clientErrorCode(), "CE_1000");
            // A payment that was never sent must not be marked for removal.
            EXPECT_FALSE(owner->isNeedTobeRemoved);
        }
    }
    // An owner that is no merchant payment has no kind either.
    Received received;
    // With no owner there is no object to put in a response, so the completion still runs once but
    // gets an empty one.
    kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(0)->approveRequestForId(
        "T-1", received.block());
    env.run();
    EXPECT_TRUE(env.transport->requests().empty());
    EXPECT_EQ(received.calls, 1);
    EXPECT_FALSE(received.response);
}

// A call whose body misses a value it needs: what takes the value away, and the call.
struct MissingValueCase {
    const char* name;
    // Left null when the missing value is an argument of the call itself. Otherwise it clears a
    // value that the environment's set-up has supplied.
    std::function<void(kesto::testing::NewerRoadEnvironment&)> arrange;
    MerchantCall call;
    // The approve rows must set this: kind 1 has no approve address and would fail with the same
    // CE_1000, so the row would pass without testing the card at all.
    int kind = 1;  // the payment's merchant kind
};

// Missing covers more than nil here: an empty card and an amount such as "ten" also stop the call.
// Each row takes away or spoils one value and leaves the others usable, so that value is the
// reason for the failure.
const MissingValueCase kMissingValueCases[] = {
    {"process without payment id", nullptr,
     [](auto& h, auto c) {
         h.authenticateP2BRequestForTransactionId(std::nullopt, "10,00", "t", true, c);
     }},
    {"process without price", nullptr,
     [](auto& h, auto c) {
         h.authenticateP2BRequestForTransactionId("P-1", std::nullopt, "t", true, c);
     }},
    {"process without token", [](auto&) { kesto::Utils::setDeviceTokenId(std::nullopt); },
     [](auto& h, auto c) { h.authenticateP2BRequestForTransactionId("P-1", "10,00", "t", true, c); }},
    {"register without amount", nullptr,
     [](auto& h, auto c) { h.registerP2BForSalesUnitId("SU-1", "SN-9", std::nullopt, c); }},
    {"register with an amount that is no number", nullptr,
     [](auto& h, auto c) { h.registerP2BForSalesUnitId("SU-1", "SN-9", "ten", c); }},
    {"register without card", [](auto&) { kesto::Utils::setCardID(std::nullopt); },
     [](auto& h, auto c) { h.registerP2BForSalesUnitId("SU-1", "SN-9", "10", c); }},
    // Approve pays with her card: a request, a web shop's order or an invoice never goes without one.
    {"request's approve without card", [](auto&) { kesto::Utils::setCardID(std::nullopt); },
     [](auto& h, auto c) { h.approveRequestForId("T-1", c); }, 7},
    {"web shop's approve with an empty card", [](auto&) { kesto::Utils::setCardID(std::string()); },
     [](auto& h, auto c) { h.approveRequestForId("T-1", c); }, 4},
    {"invoice's approve without card", [](auto&) { kesto::Utils::setCardID(std::nullopt); },
     [](auto& h, auto c) { h.approveRequestForId("I-1", c); }, 6},
    {"register without sale unit", nullptr,
     [](auto& h, auto c) { h.registerP2BForSalesUnitId(std::nullopt, "SN-9", "10", c); }},
    {"in-app register without message", [](auto& e) { e.host->inAppRequest.messageString.reset(); },
     [](auto& h, auto c) { h.registerInAppForSalesUnitNumber("SN-9", c); }},
    {"in-app register without order id", [](auto& e) { e.host->inAppRequest.orderIdString.reset(); },
     [](auto& h, auto c) { h.registerInAppForSalesUnitNumber("SN-9", c); }},
    {"in-app register with an empty card", [](auto&) { kesto::Utils::setCardID(std::string()); },
     [](auto& h, auto c) { h.registerInAppForSalesUnitNumber("SN-9", c); }},
    {"in-app register without serial number", nullptr,
     [](auto& h, auto c) { h.registerInAppForSalesUnitNumber(std::nullopt, c); }},
    {"in-app process without host", [](auto&) { kesto::SessionHost::setShared(nullptr); },
     [](auto& h, auto c) { h.processInAppForTransactionId("T-7", c); }},
    {"in-app authenticate without transaction", nullptr,
     [](auto& h, auto c) { h.authenticateInAppRequestForTransactionId(std::nullopt, true, c); }},
    {"validation without app id", [](auto& e) { e.host->inAppRequest.appIdString.reset(); },
     [](auto& h, auto c) { h.validateMerchantForMerchantSerialNo("SN-9", c); }},
    {"look-up without serial number", nullptr,
     [](auto& h, auto c) { h.fetchMerchantDetailforSerialNo(std::nullopt, c); }},
    {"document without address", nullptr,
     [](auto& h, auto c) { h.fetchInvoiceSecureURLForInvoiceId("I-4", std::nullopt, c); }},
    {"checkout without sale unit", nullptr,
     [](auto& h, auto c) { h.initiateCheckOutForTransactionId("T-8", std::nullopt, c); }},
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter; without
// it, a failure would print the struct's raw bytes.
void PrintTo(const MissingValueCase& c, std::ostream* out) { *out << c.name; }

// Joins the fixture with the parameter interface, so each row runs as its own test with a fresh
// environment, and a token or card cleared by one row is back for the next.
class BodyMissingARequiredValueTest : public MerchantDataHandlerTest,
                                      public ::testing::WithParamInterface<MissingValueCase> {};

TEST_P(BodyMissingARequiredValueTest, IsNotSent) {
    const MissingValueCase& c = GetParam();
    // Runs after SetUp, so what it clears stays cleared, and before the call that reads it.
    // Calling an empty std::function would throw, hence the check.
    if (c.arrange) c.arrange(env);
    const auto received = run(c.call, c.kind);
    EXPECT_TRUE(env.transport->requests().empty());
    ASSERT_EQ(received.calls, 1);
    ASSERT_TRUE(received.response);
    // The same client error as for a kind without an endpoint: the caller cannot tell the two
    // apart by code.
    EXPECT_EQ(received.clientErrorCode(), "CE_1000");
}

// GoogleTest requires the generated names to be unique within the suite, so rows need distinct
// names.
INSTANTIATE_TEST_SUITE_P(Cases, BodyMissingARequiredValueTest, ::testing::ValuesIn(kMissingValueCases),
                         kesto::testing::ByCaseName{});

// A missing token does not stop a call that carries it in the header: the header goes out with the
// text "(null)". This differs from the in-store process call, whose body needs the token and which
// is then not sent.
TEST_F(MerchantDataHandlerTest, HeaderTokenIsSentAsTheTextOfAMissingToken) {
    kesto::Utils::setDeviceTokenId(std::nullopt);
    run([](auto& h, auto c) { h.fetchPurchaseListFromIndex(0, 10, c); }, 0);
    ASSERT_EQ(env.transport->requests().size(), 1u);
    EXPECT_EQ(env.transport->requests()[0].valueForHeader("Authorization"), "Token (null)");
}

// Two after-steps are checked over every pair of reply and call: marking the owner for removal and
// asking for a refresh of the archived invoices.
TEST_F(MerchantDataHandlerTest, AfterStepsRunOnlyForA200AnswerThatParsed) {
    struct Reply {
        const char* name;
        FakeReply reply;
        // Depends on the HTTP status and on readable JSON, not on the response code: 8105 with
        // status 200 still counts, while 9000 with status 500 does not.
        bool marked;
    } replies[] = {
        {"success", FakeReply::body(200, R"({"responseInfo":{"responseCode":"9000"}})"), true},
        {"refused by the service", FakeReply::body(200, R"({"responseInfo":{"responseCode":"8105"}})"), true},
        {"server error", FakeReply::body(500, R"({"responseInfo":{"responseCode":"9000"}})"), false},
        {"not JSON", FakeReply::body(200, "oops"), false},
        {"time-out", FakeReply::failure(-1001), false},
    };
    // The step belongs to the call and not to the address: in-app authenticate and in-app process
    // post to the same path, yet only the first marks its owner. Archive is the one call here that
    // does both steps.
    struct Marking {
        const char* name;
        int type;
        MerchantCall call;
        bool marks;
        bool refreshesArchive;
    } calls[] = {
        {"approve", 7, [](auto& h, auto c) { h.approveRequestForId("T-1", c); }, true, false},
        {"push authenticate", 6,
         [](auto& h, auto c) { h.authenticatePushNotificationRequestForTransactionId("T-1", true, c); }, true,
         false},
        {"in-app authenticate", 3,
         [](auto& h, auto c) { h.authenticateInAppRequestForTransactionId("T-1", true, c); }, true, false},
        {"in-store process", 1,
         [](auto& h, auto c) { h.authenticateP2BRequestForTransactionId("P-1", "1", "", true, c); }, true,
         false},
        {"archive", 6, [](auto& h, auto c) { h.archiveTransactionForInvoiceId("I-1", c); }, true, true},
        {"reject", 7, [](auto& h, auto c) { h.rejectRequestForId("T-1", c); }, false, false},
        {"in-app process", 3, [](auto& h, auto c) { h.processInAppForTransactionId("T-1", c); }, false,
         false},
    };
    for (const auto& reply : replies) {
        for (const auto& call : calls) {
            SCOPED_TRACE(std::string(reply.name) + " / " + call.name);
            env.transport->setDefaultReply(reply.reply);
            // The app object outlives each round, so a flag set by a successful archive would
            // otherwise be seen by the calls that follow.
            env.app->refreshRequiredForArchivedInvoice = false;
            // A new owner for each pair starts unmarked, so a mark can only come from this call.
            auto owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType{call.type});
            const auto received = run(call.call, call.type, owner);
            EXPECT_EQ(received.calls, 1);
            // Both sides must agree: two replies allow the steps and five calls mark, so 10 of the
            // 35 pairs end with a marked owner.
            EXPECT_EQ(owner->isNeedTobeRemoved, reply.marked && call.marks);
            EXPECT_EQ(env.app->refreshRequiredForArchivedInvoice, reply.marked && call.refreshesArchive);
        }
    }
}

// Most replies here are written into the payment that asked, but the invoice document's address
// comes back in an object of its own, so opening a document does not overwrite the payment.
TEST_F(MerchantDataHandlerTest, ReplyIsWrittenIntoTheOwnerExceptForTheInvoiceDocument) {
    env.transport->setDefaultReply(FakeReply::body(
        200,
        R"({"responseInfo":{"responseCode":"9000"},"result":{"invoiceInfo":{"invoiceURL":"https://d/1"}}})"));
    auto owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType::invoice);
    auto received =
        run([](auto& h, auto c) { h.fetchInvoiceSecureURLForInvoiceId("I-1", "https://d/0", c); }, 6, owner);
    ASSERT_TRUE(received.response);
    // The cast gives null if the result is the owner, which makes the next assertion fail instead
    // of reading a wrong object.
    auto info = std::dynamic_pointer_cast<kesto::P2BInvoiceSecureURLInfo>(received.response->result());
    ASSERT_TRUE(info);
    // The address ends in 1 as in the reply; the one sent with the request ends in 0, so an echo
    // of the request would be noticed.
    EXPECT_EQ(info->invoiceSecureURL(), "https://d/1");
    EXPECT_TRUE(owner->written.empty());

    // The same owner is used again, so exactly one written value afterwards also confirms that the
    // document call wrote nothing.
    received = run([](auto& h, auto c) { h.fetchInvoiceDetailForInvoiceId("I-1", c); }, 6, owner);
    ASSERT_TRUE(received.response);
    EXPECT_EQ(received.response->result(), owner);
    ASSERT_EQ(owner->written.size(), 1u);
    // The owner receives only the content of "result", without the responseInfo around it.
    EXPECT_EQ(owner->written[0],
              Value::object({{"invoiceInfo", Value::object({{"invoiceURL", "https://d/1"}})}}));
}

// These ids are optional, unlike the values in the missing-value table: a nil id leaves the
// transaction part empty, and the call is sent with no body.
TEST_F(MerchantDataHandlerTest, ATransactionPartWithNothingSetGoesWithoutABody) {
    const MerchantCall calls[] = {
        [](auto& h, auto c) { h.fetchTransactionHistoryDetailsForTransactionId(std::nullopt, c); },
        [](auto& h, auto c) { h.fetchPendingTransactionDetailsForTransactionId(std::nullopt, c); },
        [](auto& h, auto c) { h.fetchInvoiceDetailForInvoiceId(std::nullopt, c); },
        [](auto& h, auto c) { h.archiveTransactionForInvoiceId(std::nullopt, c); },
        [](auto& h, auto c) { h.rejectRequestForId(std::nullopt, c); },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        const size_t before = env.transport->requests().size();
        // Kind 7 is needed for the reject call, which has an address for it; with kind 6 that call
        // would send nothing.
        const auto received = run(calls[i], 7);
        ASSERT_EQ(env.transport->requests().size(), before + 1) << "the call still goes";
        EXPECT_EQ(env.body(before), "") << "no empty object {}";
        // No length is announced either, so the request has no body at all, not one of zero
        // length.
        EXPECT_FALSE(env.transport->requests().back().valueForHeader("Content-Length"));
        EXPECT_EQ(received.calls, 1);
    }
}

// Here the reply object starts the call itself, without a merchant payment as owner. The request
// must equal the one sent through a handler.
TEST_F(MerchantDataHandlerTest, TheInvoiceAddressReplyAsksForItselfAndAnswersInANewObject) {
    env.transport->setDefaultReply(FakeReply::body(
        200,
        R"({"responseInfo":{"responseCode":"9000"},"result":{"invoiceInfo":{"invoiceURL":"https://d/1"}}})"));
    auto asking = std::make_shared<kesto::P2BInvoiceSecureURLInfo>();
    Received received;
    asking->fetchInvoiceSecureURLWithId("I-1", "https://d/0", received.block());
    env.run();
    ASSERT_EQ(env.transport->requests().size(), 1u);
    EXPECT_EQ(env.transport->requests()[0].url, std::string(kMerchantBase) + "v1/merchant/invoice/geturl");
    EXPECT_EQ(env.body(0), R"({"invoiceInfo":{"kestoInvoiceId":"I-1","invoiceURL":"https:\/\/d\/0"}})");
    ASSERT_EQ(received.calls, 1);
    ASSERT_TRUE(received.response);
    auto answer = std::dynamic_pointer_cast<kesto::P2BInvoiceSecureURLInfo>(received.response->result());
    ASSERT_TRUE(answer);
    // The answer is a separate object, and the one that asked stays without an address, so a
    // caller must read the response and not the object it called.
    EXPECT_NE(answer, asking);
    EXPECT_EQ(answer->invoiceSecureURL(), "https://d/1");
    EXPECT_FALSE(asking->invoiceSecureURL());
}

// The caller need not keep the handler or the payment alive while a call is running, but nothing
// may hold the payment once the answer has been dropped. The weak pointer watches this without
// holding it.
TEST_F(MerchantDataHandlerTest, HandlerAndOwnerLiveUntilTheAnswerIsHandled) {
    auto owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType::paymentRequest);
    std::weak_ptr<RecordingBusinessObject> watched = owner;
    Received received;
    // Moving the owner gives up the test's own reference, and the handler is a temporary, so after
    // this statement neither is kept by the test.
    kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(0, std::move(owner))
        ->approveRequestForId("T-1", received.block());
    EXPECT_FALSE(watched.expired());  // held by the running call only
    env.run();
    EXPECT_EQ(received.calls, 1);
    ASSERT_TRUE(received.response);
    EXPECT_FALSE(watched.expired());  // the Response shares it with the caller
    // The response holds the last reference. If the payment lived on after this, the handler or
    // the completion would still be keeping it.
    received.response.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(MerchantDataHandlerTest, PriceNormalisation) {
    using kesto::TransactionDataHandler;
    // Plain and no-break spaces are dropped and a comma becomes a point, while a price already
    // written with a point is unchanged. Empty stays empty and nil stays nil, so a missing price
    // can still be told from an empty one.
    const std::pair<Text, Text> cases[] = {{"1 234,50", "1234.50"},
                                           {"1\xC2\xA0"
                                            "234,50",
                                            "1234.50"},
                                           {"99.90", "99.90"},
                                           {"", ""},
                                           {std::nullopt, std::nullopt}};
    for (const auto& [price, expected] : cases)
        EXPECT_EQ(TransactionDataHandler::normalisedPrice(price), expected) << price.value_or("nil");
}

// A model that cannot be written gives a marker text that matches no expected body, so the
// comparison fails with a readable message.
std::string json(const kesto::iSerializableProtocol& model) {
    return platform::Json::write(model.readObject(std::nullopt)).value_or("<unwritable>");
}

// Models leave out what is not set, and a part with nothing set disappears together with its key.
// The exception is the page, which gives startIndex even at 0.
TEST_F(MerchantDataHandlerTest, RequestModelsGiveOnlyWhatIsSet) {
    kesto::P2BPageInfoRequest page;
    EXPECT_EQ(json(page), R"({"pageInfo":{"startIndex":0}})");
    page.startIndex = 3;
    // A negative end index is written as it is; only an unset one is left out.
    page.endIndex = -1;
    EXPECT_EQ(json(page), R"({"pageInfo":{"startIndex":3,"endIndex":-1}})");

    kesto::P2BMerchantRequest merchant;
    EXPECT_EQ(json(merchant), "{}");

    kesto::P2BTransactionRequest transaction;
    EXPECT_EQ(json(transaction), "{}");
    transaction.paymentCardId = "C";
    // An empty text counts as set and is written, unlike nil. It is also set after the card but
    // written before it: key order is the model's, not the order of assignment.
    transaction.kestoInvoiceId = "";
    EXPECT_EQ(json(transaction), R"({"transactionInfo":{"kestoInvoiceId":"","paymentCardId":"C"}})");

    kesto::P2BAuthenticationRequest auth;
    // The status has three meanings: 1 is false, 2 is true, and any other value tried here gives
    // no authentication part, so an unset status is never sent as a failed check.
    const std::pair<int, const char*> statuses[] = {
        {0, "{}"},
        {1, R"({"authenticationInfo":{"3DSecureStatus":"false"}})"},
        {2, R"({"authenticationInfo":{"3DSecureStatus":"true"}})"},
        {3, "{}"}};
    for (const auto& [status, expected] : statuses) {
        auth.status = status;
        EXPECT_EQ(json(auth), expected) << status;
    }

    kesto::P2BRequest request;
    // A new request already has its parts, since they are used below without being created, but
    // only the page has something to give.
    EXPECT_EQ(json(request), R"({"pageInfo":{"startIndex":0}})");
    request.authInfoRequest->status = 2;
    request.merchantInfoRequest->saleUnitId = "S";
    // A part may also be removed; it is then skipped like one with nothing set.
    request.transactionInfoRequest = nullptr;
    request.pageInfoRequest->endIndex = 10;
    // The parts come out as page, merchant, authentication, although the authentication status was
    // set first.
    EXPECT_EQ(json(request),
              R"({"pageInfo":{"startIndex":0,"endIndex":10},"merchantInfo":{"saleUnitId":"S"},)"
              R"("authenticationInfo":{"3DSecureStatus":"true"}})");
}

// Replies of the wrong shape must leave the address nil without failing. A number is not turned
// into text, so 12 does not become "12", and a list is not searched for a usable entry.
TEST_F(MerchantDataHandlerTest, InvoiceDocumentReplyFixtures) {
    struct Case {
        const char* name;
        const char* reply;
        Text url;
    } cases[] = {
        {"address", R"({"invoiceInfo":{"invoiceURL":"https://d/1"}})", "https://d/1"},
        {"extra fields", R"({"invoiceInfo":{"invoiceURL":"https://d/1","size":3},"other":true})",
         "https://d/1"},
        {"no invoice info", R"({"other":1})", std::nullopt},
        {"null invoice info", R"({"invoiceInfo":null})", std::nullopt},
        {"no address", R"({"invoiceInfo":{}})", std::nullopt},
        {"null address", R"({"invoiceInfo":{"invoiceURL":null}})", std::nullopt},
        {"address that is no text", R"({"invoiceInfo":{"invoiceURL":12}})", std::nullopt},
        {"invoice info that is a list", R"({"invoiceInfo":["https://d/1"]})", std::nullopt},
        {"reply that is a list", R"([{"invoiceInfo":{"invoiceURL":"https://d/1"}}])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kesto::P2BInvoiceSecureURLInfo info;
        // The value is used without a check, so each fixture must be valid JSON; only its shape
        // may be wrong. A new object per row keeps an earlier address from hiding a missing one.
        info.writeToObject(*platform::Json::read(std::string(c.reply)).value, std::nullopt);
        EXPECT_EQ(info.invoiceSecureURL(), c.url);
        EXPECT_EQ(info.readObject(std::nullopt), Value::object()) << "a reply is never sent";
    }
}

}  // namespace
