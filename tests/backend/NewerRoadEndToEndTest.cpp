// The newer request road end to end: the app's data handlers over the real
// transport (libcurl, TLS, the newer road's pin check) against the back-end
// double on loopback HTTPS, after a real session and log-on as the PIN screen
// makes it. Every merchant and application call runs here at least once, and
// what one call changes in the double's world shows in the next list.
#include <gtest/gtest.h>

#include "LoopbackTestSupport.h"
#include "NewerRoadTestSupport.h"
#include "backend/application/TouchId.h"
#include "backend/merchant/P2BInvoiceSecureURLInfo.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "backend/testing/RecordingBusinessObject.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "platform/Crypto.h"

namespace {

using kesto::ApplicationDataAccess;
using kesto::ResponseCompletion;
using kesto::TransactionDataAccess;
using kesto::sim::TestPki;
using kesto::testing::Received;
using kesto::testing::RecordingBusinessObject;
using platform::Value;

// The customer who logs on is also the one whose account, invoices and stored Touch ID token the
// tests look up in the double's world. Both uses take this constant, so the calls and the checks
// speak of the same customer.
constexpr const char* kMobile = "98765432";
constexpr const char* kPin = "1357";
constexpr const char* kCard = "CARD-1";

// Kinds of the merchant payment that owns a call.
constexpr auto kTill = kesto::MerchantType::till, kWebShop = kesto::MerchantType::webShop,
               kInvoice = kesto::MerchantType::invoice, kRequest = kesto::MerchantType::paymentRequest;

// GoogleTest builds a new fixture object for each test, so the loopback back end is constructed
// and set up anew each time. The tests rely on that: several of them expect the same four payments
// in the due list at the start, though others approve, reject or archive some of these.
class NewerRoadEndToEndTest : public ::testing::Test {
protected:
    // The session chain, then the PIN log-on with a fresh next data key; the
    // app keeps the authorised token and that key, as the PIN screen does.
    void SetUp() override {
        loopback.setUp();
        // The assertion has to be a fatal one. GoogleTest skips the test body after a fatal
        // failure in SetUp, so no call runs without the token and the data key that the log-on
        // provides.
        ASSERT_TRUE(loopback.logOn(kMobile, kPin));
        kesto::Utils::setCardID(std::string(kCard));
        // The session and log-on requests were recorded too. Dropping them lets a test index the
        // records from zero and count only its own calls, as the check for exactly two records
        // does.
        env.backend->clearRecords();
    }
    void TearDown() override { loopback.tearDown(); }

    // Nothing here looks at how the wait ended. If the completion did not run, the count in
    // Received stays 0 and the caller's check on it fails.
    void runUntil(const std::function<bool()>& done) { platform::MainLoop::main().runUntil(done, 30); }

    // Runs `call` on a new merchant handler whose owner is a merchant payment
    // of `kind`, until its completion ran.
    Received merchant(const std::function<void(TransactionDataAccess&, ResponseCompletion)>& call,
                      int kind = 0, std::shared_ptr<RecordingBusinessObject> owner = nullptr) {
        // The kind matters only when no owner is passed. A caller that needs to read what the call
        // wrote passes its own owner, and the 0 given beside it is then ignored.
        if (!owner) owner = std::make_shared<RecordingBusinessObject>(kesto::MerchantType{kind});
        Received received;
        // The completion writes through the address of the local Received, so the wait has to come
        // before the return. The handler is a temporary that the test lets go at the end of this
        // statement, while the answer arrives later on the main loop, so the call has to complete
        // without the test holding the handler.
        call(*kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(0, owner), received.block());
        runUntil([&] { return received.calls > 0; });
        return received;
    }
    Received application(const std::function<void(ApplicationDataAccess&, ResponseCompletion)>& call,
                         std::shared_ptr<RecordingBusinessObject> owner) {
        Received received;
        // With an owner the factory's type 0 is used, without one type 1, because the factory
        // gives no handler for type 1 together with an owner. The Touch ID calls take the
        // ownerless form and bring their result in the Response itself.
        auto handler = owner ? kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(0, owner)
                             : kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(1);
        call(*handler, received.block());
        runUntil([&] { return received.calls > 0; });
        return received;
    }

    // The result a successful call wrote into its owner.
    static Value resultOf(const Received& received, const RecordingBusinessObject& owner) {
        EXPECT_EQ(received.calls, 1);
        // These are expectations and not assertions because a fatal assertion needs a void
        // function. On failure the message shows the service's response code, "(none)" if the
        // reply had no code, or nothing if there was no Response.
        EXPECT_TRUE(received.response && received.response->isSuccess())
            << (received.response ? received.response->responseInfo()->responseCode().value_or("(none)")
                                  : "");
        // An owner used for several calls gathers one entry per write, so the last one belongs to
        // the latest call that wrote. If nothing was written the caller gets an empty object,
        // which lets calls without a result go through the same check.
        return owner.written.empty() ? Value::object() : owner.written.back();
    }

    // The transaction ids of a list reply's "transactions", in order.
    static std::vector<std::string> ids(const Value& result) {
        std::vector<std::string> found;
        // A reply without "transactions" gives an empty list here, so the comparison with the
        // expected ids fails with a readable difference.
        if (const auto* list = result.find("transactions"))
            for (const auto& item : list->elements())
                found.push_back(item.find("transactionInfo")->find("kestoTransactionId")->describe());
        return found;
    }

    // A new owner for each fetch means the value returned can only come from this reply. The tests
    // call this before and after a change and compare the ids, which shows the change through the
    // app's own road and not by looking into the double.
    Value dueList() {
        auto owner = std::make_shared<RecordingBusinessObject>();
        return resultOf(merchant([](auto& h, auto c) { h.fetchDuePaymentListFromIndex(0, 10, c); }, 0, owner),
                        *owner);
    }
    // Payments that have been decided appear here, the latest first. A rejected request is listed
    // as well as a paid one, so the tests look at the status and not only at the id.
    Value purchaseList() {
        auto owner = std::make_shared<RecordingBusinessObject>();
        return resultOf(merchant([](auto& h, auto c) { h.fetchPurchaseListFromIndex(0, 10, c); }, 0, owner),
                        *owner);
    }

    // Every request the double saw passed its checks.
    void expectNoProblems() {
        // The loop checks nothing when no request was recorded, so this complements the checks on
        // results and cannot replace them. Tests that provoke a refusal on purpose count the
        // problems themselves.
        for (const auto& record : env.backend->records())
            EXPECT_TRUE(record.problems.empty())
                << record.path << ": " << ::testing::PrintToString(record.problems);
    }

    kesto::testing::LoopbackBackend loopback;
    // This reference points into the member above, so loopback has to stay declared first: members
    // are initialised in the order of their declaration.
    kesto::testing::SessionTestEnvironment& env = loopback.env;
};

// The two services carry the token differently. The merchant service takes it in the Authorization
// header, the application service as "tokenID" in the JSON body, and the test checks both places
// as well as the absence of the header on the second call.
TEST_F(NewerRoadEndToEndTest, BothServiceBasesAnswerOverPinnedHttpsWithTheToken) {
    auto owner = std::make_shared<RecordingBusinessObject>();
    // One owner serves both calls. That works because resultOf returns the written value by value
    // before the second call adds its own.
    const Value purchases =
        resultOf(merchant([](auto& h, auto c) { h.fetchPurchaseListFromIndex(0, 10, c); }, 0, owner), *owner);
    const Value counts = resultOf(
        application([](auto& h, auto c) { h.fetchAllTabUnreadCountwithcompletionHandler(c); }, owner),
        *owner);
    EXPECT_EQ(ids(purchases), (std::vector<std::string>{"TX-4001", "TX-1001", "TX-2001"}));
    // The badges count what the lists hold: the conversations' unread items,
    // no unread group messages.
    int64_t unreadInConversations = 0;
    env.backend->withWorld([&](kesto::sim::World& world) {
        for (const auto& conversation : world.p2p.conversations) unreadInConversations += conversation.unreadCount;
    });
    // Without this guard a fixture with no unread items would let the comparison below pass with 0
    // on both sides and prove nothing about the count.
    EXPECT_GT(unreadInConversations, 0);
    // The purchase badge of 3 equals the totalRequestCount that the due list reports in the
    // approval test, where it falls to 2 after one request is approved. The whole object is
    // compared, so an additional or missing badge fails too.
    EXPECT_EQ(counts, Value::object({{"peopleUnreadCount", unreadInConversations},
                                     {"groupUnreadCount", 0},
                                     {"purchaseUnreadCount", 3}}));
    EXPECT_TRUE(env.app->pinningSuccess);

    const auto records = env.backend->records();
    // The indexing below needs both records, so this stops the test when one is missing. It also
    // shows that each call made exactly one request.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, "/p2bMobileWebService/v2/merchant/transaction/latest");
    EXPECT_EQ(records[1].path, "/p2pMobileWebService/profile/getUnreadCounts");
    const std::string token = *kesto::Utils::getTokenID();
    // The lookup compares names exactly, letter case included, and keeps the last value if a name
    // occurs twice. An absent header gives nullopt, which differs from a header with an empty
    // value.
    auto header = [](const kesto::sim::RequestRecord& record, const std::string& name) {
        std::optional<std::string> found;
        for (const auto& [key, value] : record.headers)
            if (key == name) found = value;
        return found;
    };
    EXPECT_EQ(header(records[0], "Authorization"), "Token " + token);
    EXPECT_EQ(header(records[1], "Authorization"), std::nullopt);
    EXPECT_EQ(records[1].json->get("tokenID"), Value(token));
    expectNoProblems();
}

TEST_F(NewerRoadEndToEndTest, WrongCertificateIsRefusedWithOneAlertAndItsOwnCode) {
    // The certificate is swapped only now because the log-on in SetUp needs the pinned one. The
    // session is therefore in order, and the refusal below comes from the certificate alone.
    loopback.server().setIdentity(TestPki::shared().identity(TestPki::shared().otherRestLeaf));
    const Received received = merchant([](auto& h, auto c) { h.fetchDuePaymentListFromIndex(0, 10, c); });
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.clientErrorCode(), "CE_1012");
    EXPECT_FALSE(env.app->pinningSuccess);
    // The pin check also tried the older pinned certificate (a one-way
    // switch); the alert shows once.
    std::vector<std::string> alerts;
    // A find from the end that may only match at position 0 is a test for the prefix. Other events
    // the delegate recorded are left out, so the comparison is about certificate alerts and their
    // number.
    for (const auto& event : env.app->events)
        if (event.rfind("customAlert ", 0) == 0) alerts.push_back(event);
    const auto& texts = platform::Resources::main();
    EXPECT_EQ(alerts, (std::vector<std::string>{"customAlert " + texts.text("ERROR_TEXT") + "|" +
                                                texts.text("CERTIFICATE_ERROR_TEXT") + "|" +
                                                texts.text("OK_BUTTON_TEXT")}));
    // The refusal happens during the TLS handshake, before an HTTP request is sent, so the double
    // has no record of the call.
    EXPECT_TRUE(env.backend->records().empty());

    // The pinned certificate again: the same call goes through.
    loopback.server().setIdentity(TestPki::shared().identity(TestPki::shared().restLeaf));
    // The refusal must leave no lasting block behind: with the pinned certificate back, a new
    // handler gets the full due list.
    EXPECT_EQ(ids(dueList()), (std::vector<std::string>{"TX-2002", "TX-3001", "TX-1003", "TX-3002"}));
}

TEST_F(NewerRoadEndToEndTest, WithoutNetworkTheCallAnswersCE_1234BeforeReturning) {
    env.setNetwork(false);
    Received received;
    // The handler is called directly here because the helper merchant() runs the main loop, which
    // would hide whether the completion ran inside the call or on a later turn.
    kesto::P2PDataHandlerFactory::createTransactionDataHandlerForType(
        0, std::make_shared<RecordingBusinessObject>())
        ->fetchPurchaseListFromIndex(0, 10, received.block());
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.clientErrorCode(), "CE_1234");
    Received app;
    kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(1)
        ->disableTouchIdFromServerWithCompletionHandler(app.block());
    EXPECT_EQ(app.calls, 1);
    EXPECT_EQ(app.clientErrorCode(), "CE_1234");
    // Whatever was posted gets its chance to run before the records are read, so a request that
    // was merely delayed would be found.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_TRUE(env.backend->records().empty());
}

TEST_F(NewerRoadEndToEndTest, ApprovedRequestLeavesTheDueListAndHeadsThePurchases) {
    const Value due = dueList();
    EXPECT_EQ(ids(due), (std::vector<std::string>{"TX-2002", "TX-3001", "TX-1003", "TX-3002"}));
    // The count is 3 although four ids are listed, so it is a value of its own and not the length
    // of the list.
    EXPECT_EQ(due.get("totalRequestCount"), Value(3));

    auto request = std::make_shared<RecordingBusinessObject>(kRequest);
    const Value pending = resultOf(
        merchant([](auto& h, auto c) { h.fetchPendingTransactionDetailsForTransactionId("TX-1003", c); }, 0,
                 request),
        *request);
    // Amounts in replies are whole numbers of hundredths: the till test sends "123.5" and reads
    // back 12350, so 12000 stands for 120.00.
    EXPECT_EQ(pending.find("transactionInfo")->get("amount"), Value(12000));
    EXPECT_EQ(pending.find("merchantInfo")->get("pendingRequestCount"), Value(1));
    // The returned value is dropped, but going through resultOf still checks that the completion
    // ran once and that the service reported success.
    resultOf(merchant([](auto& h, auto c) { h.approveRequestForId("TX-1003", c); }, 0, request), *request);
    EXPECT_TRUE(request->isNeedTobeRemoved);

    EXPECT_EQ(ids(dueList()), (std::vector<std::string>{"TX-2002", "TX-3001", "TX-3002"}));
    const Value purchases = purchaseList();
    ASSERT_EQ(ids(purchases).front(), "TX-1003");
    // This is a reference into the named value purchases, which has to outlive it. Taking it
    // straight from the return value of purchaseList() would leave it dangling.
    const Value& first = purchases.find("transactions")->elements().front();
    // Status 3 is what a paid transaction shows, here and in the till test. A rejected request
    // shows 4 in the next test.
    EXPECT_EQ(first.find("transactionInfo")->get("kestoTransactionStatus"), Value(3));
    EXPECT_EQ(first.find("merchantInfo")->get("pendingRequestCount"), Value(0));

    auto counts = std::make_shared<RecordingBusinessObject>();
    EXPECT_EQ(resultOf(application([](auto& h, auto c) { h.fetchAllTabUnreadCountwithcompletionHandler(c); },
                                   counts),
                       *counts)
                  .get("purchaseUnreadCount"),
              Value(2));

    // The merchant's history and the detail of the payment.
    auto history = std::make_shared<RecordingBusinessObject>();
    const Value list = resultOf(
        merchant([](auto& h, auto c) { h.fetchTransactionsForSaleUnitId("SU-1001", 0, 50, c); }, 0, history),
        *history);
    // The history has a shape of its own: its list is called "transactionList" and each item holds
    // the id directly, without a "transactionInfo" around it, so ids() cannot read it.
    std::vector<std::string> historyIds;
    for (const auto& item : list.find("transactionList")->elements())
        historyIds.push_back(item.find("kestoTransactionId")->describe());
    EXPECT_EQ(historyIds, (std::vector<std::string>{"TX-1003", "TX-1001", "TX-1002"}));
    auto detail = std::make_shared<RecordingBusinessObject>();
    const Value paid = resultOf(
        merchant([](auto& h, auto c) { h.fetchTransactionHistoryDetailsForTransactionId("TX-1001", c); }, 0,
                 detail),
        *detail);
    EXPECT_EQ(paid.find("transactionInfo")->find("transactionLogHistory")->count(), 1u);
    // The card number travels enciphered. Getting the plain digits back shows that the app and the
    // double still agree on the data key after the log-on and the calls made since.
    EXPECT_EQ(kesto::Utils::decryptData(paid.find("customerInfo")->find("senderCardNumber")->describe()),
              "4571000000001234");
    expectNoProblems();
}

// A web shop order takes two steps where a payment request takes one. The approval only returns
// the address of the 3-D Secure page, and the order is settled by the authentication call that
// follows.
TEST_F(NewerRoadEndToEndTest, RejectedRequestAndAWebShopOrderPaidAfterThreeDSecure) {
    auto request = std::make_shared<RecordingBusinessObject>(kRequest);
    resultOf(merchant([](auto& h, auto c) { h.rejectRequestForId("TX-1003", c); }, 0, request), *request);

    auto order = std::make_shared<RecordingBusinessObject>(kWebShop);
    const Value approved =
        resultOf(merchant([](auto& h, auto c) { h.approveRequestForId("TX-2002", c); }, 0, order), *order);
    EXPECT_EQ(approved.find("transactionInfo")->get("terminalUrl"),
              Value("https://3ds.kesto.test/acs/TX-2002"));
    // Waiting for 3-D Secure, the order is still due.
    EXPECT_EQ(ids(dueList()), (std::vector<std::string>{"TX-2002", "TX-3001", "TX-3002"}));
    resultOf(
        merchant([](auto& h,
                    auto c) { h.authenticatePushNotificationRequestForTransactionId("TX-2002", true, c); },
                 0, order),
        *order);
    EXPECT_TRUE(order->isNeedTobeRemoved);

    EXPECT_EQ(ids(dueList()), (std::vector<std::string>{"TX-3001", "TX-3002"}));
    const Value purchases = purchaseList();
    // The list held three entries before and holds three now. The two payments just decided, the
    // paid order and the rejected request, come first, and TX-1001 and TX-2001 no longer appear.
    EXPECT_EQ(ids(purchases), (std::vector<std::string>{"TX-2002", "TX-1003", "TX-4001"}));
    EXPECT_EQ(
        purchases.find("transactions")->elementAt(1)->find("transactionInfo")->get("kestoTransactionStatus"),
        Value(4));
    expectNoProblems();
}

TEST_F(NewerRoadEndToEndTest, InvoiceDetailsDocumentArchiveAndPayment) {
    auto invoice = std::make_shared<RecordingBusinessObject>(kInvoice);
    const Value details = resultOf(
        merchant([](auto& h, auto c) { h.fetchInvoiceDetailForInvoiceId("INV-3001", c); }, 0, invoice),
        *invoice);
    EXPECT_EQ(details.find("transactionInfo")->get("kestoInvoiceID"), Value("INV-3001"));
    // The fixture's dates move with the day the double starts on.
    std::string due;
    env.backend->withWorld([&](kesto::sim::World& world) { due = world.merchant.paymentWithInvoiceId(kMobile, "INV-3001")->dueDate; });
    EXPECT_EQ(details.find("transactionInfo")->get("dueDate"), Value(due));

    // This call does not go through resultOf because its result is an object inside the Response,
    // of a type of its own, and not a value written into the owner.
    const Received document = merchant(
        [](auto& h, auto c) {
            h.fetchInvoiceSecureURLForInvoiceId("INV-3001",
                                                "https://faktura.kesto.test/dokument/INV-3001.pdf", c);
        },
        0, invoice);
    ASSERT_TRUE(document.response && document.response->isSuccess());
    const auto secure =
        std::dynamic_pointer_cast<kesto::P2BInvoiceSecureURLInfo>(document.response->result());
    ASSERT_TRUE(secure);
    // Only the start of the address is compared, as what follows "access=" is not known in
    // advance. A missing address becomes an empty text, which does not match at position 0 and
    // fails the check.
    EXPECT_EQ(
        secure->invoiceSecureURL().value_or("").rfind("https://faktura.kesto.test/secure/INV-3001?access=", 0), 0u);

    auto expired = std::make_shared<RecordingBusinessObject>(kInvoice);
    resultOf(merchant([](auto& h, auto c) { h.archiveTransactionForInvoiceId("INV-3002", c); }, 0, expired),
             *expired);
    EXPECT_TRUE(expired->isNeedTobeRemoved);
    EXPECT_TRUE(env.app->refreshRequiredForArchivedInvoice);
    auto archive = std::make_shared<RecordingBusinessObject>();
    const Value archived =
        resultOf(merchant([](auto& h, auto c) { h.fetchArchivedPaymentListFromIndex(0, 10, c); }, 0, archive),
                 *archive);
    // TX-3002 is the payment behind the invoice INV-3002 just archived. TX-3003 was not archived
    // by this test, so the double starts with it in the archive.
    EXPECT_EQ(ids(archived), (std::vector<std::string>{"TX-3002", "TX-3003"}));
    EXPECT_EQ(archived.get("totalRequestCount"), Value(2));

    // For an invoice the approval is given the invoice id, where payment requests and web shop
    // orders pass a transaction id. The owner's kind, set when it was made, is what tells the two
    // cases apart on the app's side.
    resultOf(merchant([](auto& h, auto c) { h.approveRequestForId("INV-3001", c); }, 0, invoice), *invoice);
    // Two payments have left the list for different reasons: TX-3001 was paid through INV-3001,
    // and TX-3002 was archived through INV-3002.
    EXPECT_EQ(ids(dueList()), (std::vector<std::string>{"TX-2002", "TX-1003"}));
    expectNoProblems();
}

TEST_F(NewerRoadEndToEndTest, TillPaymentIsRegisteredThenProcessed) {
    auto till = std::make_shared<RecordingBusinessObject>(kTill);
    // The amount is written in two ways in this test, "123.5" with a point at registration and
    // "123,50" with a comma at authentication. Both have to mean the same sum, which the history
    // then shows as 12350.
    const Value registered = resultOf(
        merchant([](auto& h, auto c) { h.registerP2BForSalesUnitId("SU-1001", "100101", "123.5", c); }, 0,
                 till),
        *till);
    // The second step needs the id that the registration handed out, so the two calls cannot
    // change places.
    const std::string nets = registered.find("netsTransactionId")->describe();
    EXPECT_FALSE(nets.empty());
    resultOf(merchant([&](auto& h,
                          auto c) { h.authenticateP2BRequestForTransactionId(nets, "123,50", "", true, c); },
                      0, till),
             *till);
    EXPECT_TRUE(till->isNeedTobeRemoved);

    auto history = std::make_shared<RecordingBusinessObject>();
    const Value list = resultOf(
        merchant([](auto& h, auto c) { h.fetchTransactionsForSaleUnitId("SU-1001", 0, 0, c); }, 0, history),
        *history);
    const Value& newest = list.find("transactionList")->elements().front();
    EXPECT_EQ(newest.get("amount"), Value(12350));
    EXPECT_EQ(newest.get("transactionText"), Value("kesto"));
    EXPECT_EQ(newest.get("kestoTransactionStatus"), Value(3));
    expectNoProblems();
}

TEST_F(NewerRoadEndToEndTest, MerchantAppReservationIsPaidThenCheckedOutOnce) {
    // The registration below passes only the serial number, so the order data has to be in the
    // session host before it. The "45000" set here comes back as the registered amount.
    env.host->inAppRequest = {"reserve", "bryggen-app-1", "test.kesto.bryggen", "45000", "B-9001", "Ett rom"};
    auto payment = std::make_shared<RecordingBusinessObject>(kesto::MerchantType::inApp);
    const Value merchantDetail =
        resultOf(merchant([](auto& h, auto c) { h.fetchMerchantDetailforSerialNo("400101", c); }, 0, payment),
                 *payment);
    EXPECT_EQ(merchantDetail.find("merchantInfo")->get("saleUnitName"), Value("Hotell Bryggen"));
    resultOf(
        merchant([](auto& h, auto c) { h.validateMerchantForMerchantSerialNo("400101", c); }, 0, payment),
        *payment);
    const Value registered = resultOf(
        merchant([](auto& h, auto c) { h.registerInAppForSalesUnitNumber("400101", c); }, 0, payment),
        *payment);
    const std::string id = registered.find("transactionInfo")->find("kestoTransactionId")->describe();
    EXPECT_EQ(registered.find("transactionInfo")->get("amount"), Value(45000));
    EXPECT_EQ(registered.find("merchantInfo")->get("saleUnitId"), Value("SU-4001"));
    resultOf(merchant([&](auto& h, auto c) { h.processInAppForTransactionId(id, c); }, 0, payment), *payment);

    // A second reservation, paid after 3-D Secure.
    const Value second = resultOf(
        merchant([](auto& h, auto c) { h.registerInAppForSalesUnitNumber("400101", c); }, 0, payment),
        *payment);
    const std::string secondId = second.find("transactionInfo")->find("kestoTransactionId")->describe();
    resultOf(merchant([&](auto& h, auto c) { h.authenticateInAppRequestForTransactionId(secondId, true, c); },
                      0, payment),
             *payment);
    EXPECT_EQ(ids(purchaseList()).front(), secondId);

    resultOf(
        merchant([&](auto& h, auto c) { h.initiateCheckOutForTransactionId(id, "SU-4001", c); }, 0, payment),
        *payment);
    // The first check-out of this id succeeded just above. The repeat has to be refused with a
    // code from the service, so the Response is inspected directly and not through resultOf, which
    // expects success.
    const Received again =
        merchant([&](auto& h, auto c) { h.initiateCheckOutForTransactionId(id, "SU-4001", c); }, 0, payment);
    ASSERT_TRUE(again.response);
    EXPECT_EQ(again.response->responseInfo()->responseCode(), "7012");
    auto detail = std::make_shared<RecordingBusinessObject>();
    const Value checkedOut =
        resultOf(merchant([&](auto& h, auto c) { h.fetchTransactionHistoryDetailsForTransactionId(id, c); },
                          0, detail),
                 *detail);
    EXPECT_EQ(checkedOut.find("transactionInfo")->get("isCheckedOut"), Value("ITEM_ALREADY_CHECKED_OUT"));
}

TEST_F(NewerRoadEndToEndTest, ApplicationCallsChangeTheWorld) {
    auto bmo = std::make_shared<RecordingBusinessObject>();
    // The setting is switched on and then off again, with a look into the double after each.
    // Whatever value the account starts with, a call that changed nothing would fail one of the
    // two checks.
    resultOf(application([](auto& h, auto c) { h.updateReceiveInvoiceStatus(true, c); }, bmo), *bmo);
    bool receives = false;
    env.backend->withWorld(
        [&](kesto::sim::World& world) { receives = world.application.accountOf(kMobile).receiveInvoices; });
    EXPECT_TRUE(receives);
    resultOf(application([](auto& h, auto c) { h.updateReceiveInvoiceStatus(false, c); }, bmo), *bmo);
    env.backend->withWorld(
        [&](kesto::sim::World& world) { receives = world.application.accountOf(kMobile).receiveInvoices; });
    EXPECT_FALSE(receives);

    const Value card = resultOf(
        application([](auto& h, auto c) { h.fetchInfoCardDetailsForInfoCardID(std::string("17"), c); }, bmo),
        *bmo);
    EXPECT_EQ(card.get("infoCardName"), Value("Nyheter i appen"));
    EXPECT_EQ(card.find("infoCardTemplate")->find("infocard")->find("page")->count(), 2u);
    // Card 17 exists and 23 is refused. The refusal is a readable answer with a code from the
    // service, not a transport failure, so a Response must be present.
    const Received other =
        application([](auto& h, auto c) { h.fetchInfoCardDetailsForInfoCardID(std::string("23"), c); }, bmo);
    ASSERT_TRUE(other.response);
    EXPECT_EQ(other.response->responseInfo()->responseCode(), "7004");

    // Touch ID on, as the set-up makes its token: the HMAC of the enciphered
    // PIN keyed with the enciphered nonce's text. A wrong PIN is refused.
    auto enable = [&](const std::string& pin) {
        // The nonce is a fixed pattern of 32 bytes, which is enough for a test. The key of the
        // HMAC is the text that encryptKeyData returned, byte for byte, and not the 32 bytes
        // before enciphering.
        const auto clientNonce = kesto::Utils::encryptKeyData(kesto::Bytes(32, 0x11));
        const auto message = kesto::Utils::encryptDataToData(pin);
        const auto touchToken = kesto::TFLEncodeDecode::encodeByBase64(
            platform::Crypto::hmacSha512(kesto::Bytes(clientNonce->begin(), clientNonce->end()), *message));
        return application(
            [&](auto& h, auto c) { h.authenticateTouchIdFromServerWithPin(touchToken, clientNonce, c); },
            nullptr);
    };
    // The wrong PIN is tried first, so the later success also shows that one refused attempt does
    // not keep Touch ID from being set up.
    const Received wrong = enable("2468");
    ASSERT_TRUE(wrong.response);
    EXPECT_EQ(wrong.response->responseInfo()->responseCode(), "4000");
    const Received enabled = enable(kPin);
    ASSERT_TRUE(enabled.response && enabled.response->isSuccess());
    const auto touchId = std::dynamic_pointer_cast<kesto::TouchId>(enabled.response->result());
    ASSERT_TRUE(touchId && touchId->touchIdToken());
    // The token comes back enciphered, while the double stores it in plain form. Comparing the
    // deciphered text with the stored one shows that both sides hold the same token.
    const auto token = kesto::Utils::decryptData(touchId->touchIdToken());
    std::string stored;
    env.backend->withWorld(
        [&](kesto::sim::World& world) { stored = world.customerWithMobileNumber(kMobile)->touchIdToken; });
    EXPECT_EQ(token, stored);
    EXPECT_EQ(token->size(), 64u);

    const Received disabled =
        application([](auto& h, auto c) { h.disableTouchIdFromServerWithCompletionHandler(c); }, nullptr);
    ASSERT_TRUE(disabled.response && disabled.response->isSuccess());
    env.backend->withWorld(
        [&](kesto::sim::World& world) { stored = world.customerWithMobileNumber(kMobile)->touchIdToken; });
    EXPECT_EQ(stored, "");
    const auto records = env.backend->records();
    // Only the refused card and the wrong PIN were found wrong.
    size_t refused = 0;
    // The problems are added up over all requests, which is why expectNoProblems cannot be used
    // here. The sum of 2 leaves no room for a problem in any other call of this test.
    for (const auto& record : records) refused += record.problems.size();
    EXPECT_EQ(refused, 2u);
}

}  // namespace
