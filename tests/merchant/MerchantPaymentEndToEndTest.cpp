// The merchant payment's operations end to end: the app's business object
// over the real transport (libcurl, TLS, the pin check) against the double
// on loopback HTTPS after a real log-on. Each operation's path, token header
// and body (as the double read it) are checked, and its reply is written back
// into the payment: ids, 3-D Secure address, fee, merchant, status texts.
#include <gtest/gtest.h>

#include "tests/backend/LoopbackTestSupport.h"
#include "backend/merchant/P2BInvoiceSecureURLInfo.h"
#include "foundation/Utils/SessionValues.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "sim/server/World.h"

namespace {

using kesto::P2BTransactionBMO;
using kesto::Response;
using platform::Value;

constexpr const char* kBase = "/p2bMobileWebService/";

class MerchantPaymentEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback.setUp();
        token = loopback.logOn();
        ASSERT_TRUE(token);
        kesto::Utils::setCardID(std::string("CARD-1"));
        env.backend->clearRecords();
    }
    void TearDown() override { loopback.tearDown(); }

    // Runs one operation to its completion: its Response and the one request the double saw.
    struct Exchange {
        std::shared_ptr<Response> response;
        kesto::sim::RequestRecord record;
        std::string code() const {
            return response && response->responseInfo() ? response->responseInfo()->responseCode().value_or("")
                                                        : "(none)";
        }
        std::string header(const std::string& name) const {
            for (const auto& [key, value] : record.headers)
                if (key == name) return value;
            return "";
        }
    };
    Exchange run(const std::function<void(kesto::ResponseCompletion)>& operation) {
        env.backend->clearRecords();
        Exchange exchange;
        bool done = false;
        operation([&](const std::shared_ptr<Response>& response) {
            exchange.response = response;
            done = true;
        });
        kesto::testing::LoopbackBackend::runUntil([&] { return done; });
        EXPECT_TRUE(done);
        const auto records = env.backend->records();
        EXPECT_EQ(records.size(), 1u);
        if (!records.empty()) {
            exchange.record = records.back();
            // A refusal is recorded as a problem of the request; an answered call has none.
            if (exchange.code() == "9000") {
                EXPECT_TRUE(exchange.record.problems.empty()) << ::testing::PrintToString(exchange.record.problems);
            }
        }
        return exchange;
    }
    static std::string body(const Exchange& exchange, const char* part, const char* key) {
        const Value* json = exchange.record.json ? &*exchange.record.json : nullptr;
        if (json && part) json = json->find(part);
        const Value* value = json ? json->find(key) : nullptr;
        return value ? value->describe() : "(missing)";
    }
    std::shared_ptr<P2BTransactionBMO> payment(int kind, const std::string& transactionId = "",
                                               const std::string& invoiceId = "") {
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->merchant->enumTypeOfMerchant = kesto::MerchantType{kind};
        bmo->transaction->kestoTransactionId = transactionId;
        bmo->transaction->kestoInvoiceId = invoiceId;
        return bmo;
    }

    kesto::testing::LoopbackBackend loopback;
    kesto::testing::SessionTestEnvironment& env = loopback.env;
    kesto::Text token;
};

TEST_F(MerchantPaymentEndToEndTest, TillPaymentThroughThreeDSecureAndTheBankIdLimit) {
    env.backend->withWorld([](kesto::sim::World& world) {
        world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till";
        world.merchant.tillBankIdRefusals = 1;
    });
    auto till = payment(1);
    till->merchant->saleUnitId = "8001";
    till->merchant->serialNumber = "10001";
    till->transaction->amount = "150";
    auto registered = run([&](auto done) { till->registerP2BWithCompletionHandler(done); });
    ASSERT_EQ(registered.code(), "9000");
    EXPECT_EQ(registered.record.path, std::string(kBase) + "payment/register");
    EXPECT_EQ(body(registered, nullptr, "tokenID"), *token);
    EXPECT_EQ(body(registered, nullptr, "transactionAmount"), "150.00");
    EXPECT_EQ(body(registered, nullptr, "paymentCardId"), "CARD-1");
    EXPECT_EQ(body(registered, nullptr, "salesUnitNumber"), "10001");
    EXPECT_EQ(body(registered, nullptr, "saleUnitId"), "8001");
    EXPECT_EQ(registered.response->result(), till) << "the reply is written into the payment itself";
    EXPECT_FALSE(till->netsTransactionId.empty());
    EXPECT_EQ(till->transaction->secure3dUrl, "https://3ds.kesto.test/acs/till?transaction=" + till->netsTransactionId);
    EXPECT_EQ(till->transaction->amount, "150,00");

    // Without a passed check the double refuses; with it the till process pays.
    // The limit needs BankID first; the payment waits.
    auto limit = run([&](auto done) { till->authenticateRequestFor3DSecureStatus(true, done); });
    EXPECT_EQ(limit.code(), "9136");
    auto notPassed = run([&](auto done) { till->authenticateRequestFor3DSecureStatus(false, done); });
    EXPECT_EQ(notPassed.code(), "7004");
    EXPECT_EQ(body(notPassed, nullptr, "authenticatedVia3dSecure"), "false");
    auto paid = run([&](auto done) { till->authenticateRequestFor3DSecureStatus(true, done); });
    EXPECT_EQ(paid.code(), "9000");
    EXPECT_EQ(paid.record.path, std::string(kBase) + "v1/payment/process");
    EXPECT_EQ(body(paid, nullptr, "netsTransactionId"), till->netsTransactionId) << "the card processor's id first";
    EXPECT_EQ(body(paid, nullptr, "transactionAmount"), "150.00");
    EXPECT_EQ(body(paid, nullptr, "transactionText"), "kesto");
    EXPECT_EQ(till->transaction->kestoTransactionStatus, 3);
    EXPECT_TRUE(till->transaction->isNeedTobeRemoved);
}

TEST_F(MerchantPaymentEndToEndTest, RequestsOrdersAndInvoicesFromDetailsToTheirEnd) {
    // A payment request: details, then approve pays it.
    auto request = payment(7, "TX-1003");
    auto details = run([&](auto done) { request->fetchPendingTransactionDetailWithCompletionHandler(done); });
    ASSERT_EQ(details.code(), "9000");
    EXPECT_EQ(details.record.path, std::string(kBase) + "v1/payment/request/details");
    EXPECT_EQ(details.header("Authorization"), "Token " + *token);
    EXPECT_EQ(request->transaction->amount, "120,00");
    EXPECT_EQ(request->merchant->saleUnitName, "Kaffebrenneriet Torget");
    EXPECT_EQ(request->merchant->enumTypeOfMerchant, kesto::MerchantType::paymentRequest) << "a request keeps its kind";
    EXPECT_EQ(request->purchaseSettlementText, platform::Resources::main().text("PAYMENT_PENDING_TEXT"));
    auto approved = run([&](auto done) { request->approveRequestForTransactionId("TX-1003", done); });
    EXPECT_EQ(approved.code(), "9000");
    EXPECT_EQ(approved.record.path, std::string(kBase) + "v1/payment/p2b/approve");
    EXPECT_EQ(body(approved, "transactionInfo", "paymentCardId"), "CARD-1");
    EXPECT_EQ(request->transaction->kestoTransactionStatus, 3);
    EXPECT_TRUE(request->transaction->isNeedTobeRemoved);

    // A web-shop order that needs 3-D Secure: approve answers the page, authenticate pays.
    auto order = payment(4, "TX-2002");
    run([&](auto done) { order->approveRequestForTransactionId("TX-2002", done); });
    EXPECT_EQ(order->transaction->secure3dUrl, "https://3ds.kesto.test/acs/TX-2002");
    auto authenticated = run([&](auto done) { order->authenticateRequestFor3DSecureStatus(true, done); });
    EXPECT_EQ(authenticated.code(), "9000");
    EXPECT_EQ(authenticated.record.path, std::string(kBase) + "v1/payment/ecomm/authenticate");
    EXPECT_EQ(body(authenticated, "authenticationInfo", "3DSecureStatus"), "true");

    // An invoice: details, its document's secure address, then archive.
    auto invoice = payment(6, "", "INV-3001");
    auto invoiceDetails = run([&](auto done) { invoice->fetchInvoiceDetailwithCompletionHandler(done); });
    EXPECT_EQ(invoiceDetails.code(), "9000");
    EXPECT_EQ(body(invoiceDetails, "transactionInfo", "kestoInvoiceId"), "INV-3001");
    EXPECT_EQ(invoice->transaction->invoiceURL, "https://faktura.kesto.test/dokument/INV-3001.pdf");
    // The due date as the double's world holds it (its dates move with today), in the app's display form.
    std::string due;
    env.backend->withWorld([&](kesto::sim::World& world) {
        due = world.merchant.paymentWithInvoiceId("98765432", "INV-3001")->dueDate;
    });
    EXPECT_EQ(invoice->transaction->dueDate, due.substr(0, 10) + " - 00:00");
    auto document = run([&](auto done) { invoice->fetchInvoiceSecureURLWithCompletionHandler(done); });
    ASSERT_EQ(document.code(), "9000");
    auto secure = std::dynamic_pointer_cast<kesto::P2BInvoiceSecureURLInfo>(document.response->result());
    ASSERT_TRUE(secure);
    auto archived = run([&](auto done) { invoice->archiveTransactionwithCompletionHandler(done); });
    EXPECT_EQ(archived.code(), "9000");
    EXPECT_EQ(invoice->transaction->kestoTransactionStatus, 20);
    EXPECT_TRUE(invoice->transaction->isNeedTobeRemoved);

    // A web-shop order rejected goes through its own path.
    env.backend->withWorld([](kesto::sim::World& world) {
        auto* paidOrder = world.merchant.paymentWithTransactionId("98765432", "TX-2002");
        paidOrder->status = kesto::sim::PaymentStatus::due;
        paidOrder->awaitingAuthentication = false;
    });
    auto rejected = run([&](auto done) { order->rejectRequestForTransactionId("TX-2002", done); });
    EXPECT_EQ(rejected.code(), "9000");
    EXPECT_EQ(rejected.record.path, std::string(kBase) + "v1/payment/ecomm/reject");
    EXPECT_EQ(order->transaction->kestoTransactionStatus, 4);
    EXPECT_EQ(order->purchaseSettlementText, platform::Resources::main().text("PAYMENT_FAILED_TEXT"));
}

TEST_F(MerchantPaymentEndToEndTest, MerchantAppPaymentAndTheReceiptCalls) {
    env.host->inAppRequest = {"sale", "bryggen-app-1", "test.kesto.bryggen", "15000", "A1", "Rom 12"};
    auto inApp = payment(3);
    inApp->merchant->serialNumber = "400101";
    auto validated = run([&](auto done) { inApp->validateMerchantWithCompletionHandler(done); });
    EXPECT_EQ(validated.code(), "9000");
    EXPECT_EQ(validated.record.path, std::string(kBase) + "validate/v01/inApp");
    EXPECT_EQ(body(validated, nullptr, "serialNumber"), "400101");
    auto merchant = run([&](auto done) { inApp->fetchMerchantDetailWithCompletionHandler(done); });
    EXPECT_EQ(merchant.code(), "9000");
    EXPECT_EQ(body(merchant, nullptr, "merchantSerialNumber"), "400101");
    EXPECT_EQ(inApp->merchant->saleUnitName, "Hotell Bryggen");
    EXPECT_EQ(inApp->merchant->merchantAddress, "Bryggen 5, 5003 Bergen");
    auto registered = run([&](auto done) { inApp->registerInAppWithCompletionHandler(done); });
    ASSERT_EQ(registered.code(), "9000");
    EXPECT_EQ(body(registered, "transactionInfo", "amount"), "15000");
    EXPECT_EQ(inApp->transaction->amount, "150,00");
    EXPECT_EQ(inApp->transaction->orderId, "A1");
    const std::string id = inApp->transaction->kestoTransactionId;
    ASSERT_FALSE(id.empty());
    auto processed = run([&](auto done) { inApp->processInAppForTransactionId(id, done); });
    EXPECT_EQ(processed.code(), "9000");
    EXPECT_EQ(body(processed, "transactionInfo", "kestoTransactionId"), id);

    // The receipt of a reserved stay: details with the card, then the check-out.
    auto stay = payment(3, "TX-4001");
    stay->transaction->orderId = "stale";
    auto receipt = run([&](auto done) { stay->loadTransactionHistoryDetailsWithCompletionHandler(done); });
    EXPECT_EQ(receipt.code(), "9000");
    EXPECT_EQ(receipt.record.path, std::string(kBase) + "v2/merchant/transaction/details");
    EXPECT_EQ(stay->transaction->orderId, "B-7781");
    EXPECT_EQ(stay->transaction->senderCardNumber, "x.xx34");
    EXPECT_EQ(stay->transaction->checkOutStatus, 1);
    auto checkedOut = run([&](auto done) { stay->initiateCheckOutWithCompletionHandler(done); });
    EXPECT_EQ(checkedOut.code(), "9000");
    EXPECT_EQ(body(checkedOut, nullptr, "transactionId"), "TX-4001");
    EXPECT_EQ(body(checkedOut, nullptr, "saleUnitId"), "SU-4001");
    auto twice = run([&](auto done) { stay->initiateCheckOutWithCompletionHandler(done); });
    EXPECT_EQ(twice.code(), "7012");

    // The history with one merchant, grouped by month.
    auto history = std::make_shared<P2BTransactionBMO>();
    auto page = run([&](auto done) { history->loadTransactionHistoryForSalesUnitId("SU-1001", 0, 50, done); });
    EXPECT_EQ(page.code(), "9000");
    // Two payments and the request still waiting, in three months.
    ASSERT_EQ(history->datewiseGroupedTransactionArray.size(), 3u);
    EXPECT_EQ(history->transactionHistoryContainerArray.size(), 3u);
}

// A registration, at a till or for a merchant app, is offered for payment
// only for the amount asked (what she typed, what the merchant app's link
// said), given by the bank's own reply: a reply with another amount, one that
// does not read, or none at all (missing, null) leaves no amount to pay. A
// registration the bank refuses keeps the amount asked, to be sent again.
TEST_F(MerchantPaymentEndToEndTest, ARegistrationForAnotherAmountThanAskedOffersNothingToPay) {
    env.host->inAppRequest = {"sale", "bryggen-app-1", "test.kesto.bryggen", "15000", "A1", "Rom 12"};
    enum class Reply { amount, missing, null, noTransaction, refused };
    struct Case {
        Reply reply;
        Value replied;      // the reply's amount in øre, for Reply::amount
        std::string shown;  // "" : nothing to pay; for Reply::refused, unused
    } cases[] = {
        {Reply::amount, Value(15000), "150,00"}, {Reply::amount, Value("15000"), "150,00"},
        {Reply::amount, Value(1000), ""},        {Reply::amount, Value("1e3"), ""},
        {Reply::amount, Value(99999999), ""},    {Reply::amount, Value(15001), ""},
        {Reply::amount, Value("NaN"), ""},       {Reply::amount, Value("kr 150"), ""},
        {Reply::missing, Value(), ""},           {Reply::null, Value(), ""},
        {Reply::noTransaction, Value(), ""},     {Reply::refused, Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply == Reply::missing         ? "no amount"
                     : c.reply == Reply::null          ? "null"
                     : c.reply == Reply::noTransaction ? "no transaction"
                     : c.reply == Reply::refused       ? "refused"
                                                       : c.replied.describe());
        kesto::sim::BackendDouble::Fault fault;
        fault.once = true;
        if (c.reply == Reply::amount) fault.setFields = {{"result/transactionInfo/amount", c.replied}};
        // A refusal that carries no amount either, which the asked one outlives.
        if (c.reply == Reply::missing || c.reply == Reply::refused) fault.removeFields = {"result/transactionInfo/amount"};
        if (c.reply == Reply::null) fault.nullFields = {"result/transactionInfo/amount"};
        if (c.reply == Reply::noTransaction) fault.removeFields = {"result/transactionInfo"};
        if (c.reply == Reply::refused) fault.errorCode = Value("9010");
        const bool registered = c.reply != Reply::refused;
        env.backend->setFault(std::string(kBase) + "payment/register", fault);
        auto till = payment(1);
        till->merchant->saleUnitId = "8001";
        till->merchant->serialNumber = "10001";
        till->transaction->amount = "150";
        ASSERT_EQ(run([&](auto done) { till->registerP2BWithCompletionHandler(done); }).code(),
                  registered ? "9000" : "9010");
        EXPECT_EQ(till->transaction->amount, registered ? c.shown : "150") << "at the till";
        EXPECT_EQ(till->transaction->hasAmountToPay(), registered ? !c.shown.empty() : true);

        env.backend->setFault(std::string(kBase) + "v1/payment/inapp/register", fault);
        auto inApp = payment(3);
        inApp->merchant->serialNumber = "400101";
        inApp->transaction->amount = "150,00";
        ASSERT_EQ(run([&](auto done) { inApp->registerInAppWithCompletionHandler(done); }).code(),
                  registered ? "9000" : "9010");
        EXPECT_EQ(inApp->transaction->amount, registered ? c.shown : "150,00") << "for the merchant app";
    }
}

// The receipt of a payment made: a details reply whose amount does not read
// leaves the amount she paid, never an empty or another one.
TEST_F(MerchantPaymentEndToEndTest, AReceiptKeepsTheAmountPaidWhenTheDetailsAmountDoesNotRead) {
    const Value unreadable[] = {Value("NaN"), Value(-150), Value(1e30), Value(100000000), Value("1e3")};
    for (const auto& amount : unreadable) {
        SCOPED_TRACE(amount.describe());
        kesto::sim::BackendDouble::Fault fault;
        fault.once = true;
        fault.setFields = {{"result/transactionInfo/amount", amount}};
        env.backend->setFault(std::string(kBase) + "v2/merchant/transaction/details", fault);
        auto paid = payment(3, "TX-4001");
        paid->transaction->amount = "842,50";
        ASSERT_EQ(run([&](auto done) { paid->loadTransactionHistoryDetailsWithCompletionHandler(done); }).code(), "9000");
        EXPECT_EQ(paid->transaction->amount, "842,50");
    }
    // A reply that reads gives its own amount.
    auto paid = payment(3, "TX-4001");
    paid->transaction->amount = "842,50";
    ASSERT_EQ(run([&](auto done) { paid->loadTransactionHistoryDetailsWithCompletionHandler(done); }).code(), "9000");
    EXPECT_FALSE(paid->transaction->amount.empty());
}

}  // namespace
