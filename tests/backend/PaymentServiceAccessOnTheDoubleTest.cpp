// The payment service's calls that the app does not make, against the
// back-end double: each one's address and golden body as the double received
// them, and the double's answer. The merchant calls travel the older road
// with the token first in the body and, as the double reads these paths'
// token only there, in the header.
#include <gtest/gtest.h>

#include "backend/p2p/P2PPaymentWebService.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "DoubleAccountAreasSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::ConnectionUtility;
using kesto::P2BPaymentFields;
using kesto::P2pUserFields;
using kesto::PaymentServiceAccess;

using kesto::testing::t;

// Drives the service against the double in two ways. A table of calls goes through
// expectGoldenCalls with the address, body and answer code expected of each; the other tests clear
// the double's records, make the call, run the environment and then count records and answers.
// This helper builds the person those calls need and leaves the request id unset, so a test that
// needs one adds it.
P2pUserFields personWithItem(const char* transactionId, const char* amount) {
    P2pUserFields person;
    person.strMobileNumber = t("91234567");
    person.paymentType = 1;
    person.transaction.strTransactionId = t(transactionId);
    person.transaction.strTransactionAmount = t(amount);
    return person;
}

// Adds nothing of its own; env, token and expectGoldenCalls come from the base.
class PaymentServiceAccessOnTheDoubleTest : public kesto::testing::DoubleAccountAreasTest {};

TEST_F(PaymentServiceAccessOnTheDoubleTest, EveryCallReachesItsHandlerWithItsGoldenBody) {
    using Case = kesto::testing::GoldenCall<PaymentServiceAccess>;
    // A copy for the rows whose calls take the token as an argument; the other calls are not given
    // one. In the expected bodies {T} marks where this token belongs.
    const kesto::Text T = token;
    const std::string p2p = "/p2pMobileWebService/";
    const std::string p2b = "/p2bMobileWebService/";
    // Must be set before the table runs: processInappPayment is not passed an action, and its
    // expected body carries this one.
    env.host->inAppRequest.actionString = t("reserve");
    // A row holds name, call, address, body and the code the double answers. The address is either
    // a path or the name of a configured address, such as GET_REJECT_PAYMENT_URL. The code need
    // not be "9000": two payment rows expect "7004" and still prove that the request arrived with
    // the right body.
    const std::vector<Case> cases = {
        {"payment detail", [](auto& s, auto d) { s.getTransactionDetailP2p(personWithItem("7002", "150"), d); },
         p2p + "payment/getTransactionDetailsV02", R"({"tokenID":"{T}","transactionDetailId":"7002"})", "9000"},
        {"reject by template", [T](auto& s, auto d) { s.rejectRequestedPaymentForTokenId(T, t("7003"), d); },
         "GET_REJECT_PAYMENT_URL", R"({"tokenID":"{T}","requestPaymentId":"7003"})", "9000"},
        {"fee by template",
         [T](auto& s, auto d) { s.GetSurchargeFeeBeforePaymentForTokenId(T, t("250.00"), d); },
         "GET_SURCHARGE_FEE_BEFORE_PAYMENT", R"({"tokenID":"{T}","transactionAmount":"250.00"})", "9000"},
        {"fee to a given address",
         [](auto& s, auto d) {
             // The caller supplies the whole address, and the amount goes out as given: "250"
             // gains no decimals here, unlike the till payment below.
             s.getvalueforSurchargefeebeforePayment(personWithItem("7002", "250"),
                                                    kesto::Utils::getP2PBaseURL() +
                                                        "payment/getSurchargeFeeBeforePayment",
                                                    d);
         },
         // The configured fee address is this same path.
         "GET_SURCHARGE_FEE_BEFORE_PAYMENT", R"({"tokenID":"{T}","transactionAmount":"250"})", "9000"},
        {"registration with the card given", [](auto& s, auto d) { s.getTransactionId(t("99.50"), t("7101"), d); },
         p2p + "payment/getSurchargeFee", R"({"tokenID":"{T}","transactionAmount":"99.50","cardId":"7101"})",
         "9000"},
        {"till payment to a given address, amount with two decimals, empty text",
         [](auto& s, auto d) {
             // The amount is reformatted, so "1234.5" is sent as "1234.50". The empty text is
             // replaced by "kesto", and the flag travels as the string "true".
             s.processPaymentForBusiness(P2BPaymentFields{t("1234.5"), t("TX-1001"), t("")},
                                         kesto::Utils::getP2BBaseURL() + "v1/payment/process", true, d);
         },
         p2b + "v1/payment/process",
         R"({"tokenID":"{T}","netsTransactionId":"TX-1001","transactionText":"kesto",)"
         R"("authenticatedVia3dSecure":"true","transactionAmount":"1234.50"})",
         "7004"},
        {"pending merchant payment detail",
         [](auto& s, auto d) { s.getDetailOftheTransactionForEcom_P2b(t("TX-1003"), d); },
         p2b + "v1/payment/request/details", R"({"tokenID":"{T}","transactionInfo":{"kestoTransactionId":"TX-1003"}})",
         "9000"},
        {"merchant app payment after 3-D Secure", [](auto& s, auto d) { s.processInappPayment(t("TX-1003"), true, d); },
         p2b + "v1/payment/inapp/process",
         R"({"tokenID":"{T}","transactionInfo":{"action":"reserve","kestoTransactionId":"TX-1003"},)"
         R"("authenticationInfo":{"3DSecureStatus":"true"}})",
         "7004"},
        {"purchase detail", [](auto& s, auto d) { s.getTransactionDetailPfP2b(t("TX-1001"), d); },
         p2b + "v2/merchant/transaction/details",
         R"({"tokenID":"{T}","transactionInfo":{"kestoTransactionId":"TX-1001"}})", "9000"},
        {"sale unit of a serial number", [](auto& s, auto d) { s.getMerchantDetailforBankid(t("100101"), d); },
         p2b + "v1/bankauthentication/fetchsaleunit", R"({"tokenID":"{T}","merchantSerialNumber":"100101"})",
         "9000"},
        {"check-out", [](auto& s, auto d) { s.getCheckOutdate(t("TX-4001"), t("SU-4001"), d); },
         p2b + "v1/payment/p2b/checkout", R"({"tokenID":"{T}","transactionId":"TX-4001","saleUnitId":"SU-4001"})",
         "9000"},
    };
    expectGoldenCalls(cases);
}

TEST_F(PaymentServiceAccessOnTheDoubleTest, ATillPaymentWhoseAmountIsNoNumberIsNotSent) {
    // Covers both ways of having no number: text that does not parse and no value at all.
    for (const kesto::Text& amount : {t("abc"), kesto::Text()}) {
        SCOPED_TRACE(amount.value_or("(nil)"));
        // Without this, records from an earlier pass would count in the emptiness check below.
        env.backend->clearRecords();
        auto service = std::make_shared<PaymentServiceAccess>();
        int answers = 0;
        service->processPaymentForBusiness(P2BPaymentFields{amount, t("TX-1001"), t("Takk")},
                                           kesto::Utils::getP2BBaseURL() + "v1/payment/process", false,
                                           [&](const kesto::CallOutcome&) { ++answers; });
        // Even a local refusal is answered through the loop, so the count is still 0 when the call
        // returns and becomes 1 only after env.run(). A caller may rely on its completion not
        // running before the call is over.
        EXPECT_EQ(answers, 0) << "never inside the call";
        env.run();
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(env.backend->records().empty());
    }
}

// Two calls share the name acceptPushNotification: the live one asks the
// bank for a pushed request's details and answers; the one declared on this
// service sends nothing and never answers.
TEST_F(PaymentServiceAccessOnTheDoubleTest, OnlyTheLiveAcceptPushNotificationAsksTheBank) {
    P2pUserFields person = personWithItem("7101", "240");
    // The live call reads this field and sends it as requestID.
    person.transaction.strRequestId = t("7101");
    struct Case {
        const char* name;
        std::function<void(ConnectionUtility::Completion)> call;
        size_t requests;
        int answers;
    };
    // Each service is held only by a temporary pointer that is gone once the call returns, so the
    // live row also shows that the answer arrives without the caller keeping the service.
    const Case cases[] = {
        {"the live call",
         [&](auto done) { std::make_shared<kesto::P2PPaymentWebService>()->acceptPushNotification(person, done); }, 1,
         1},
        {"the declared one",
         [&](auto done) {
             // Called here on purpose, to show it does nothing.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
             std::make_shared<PaymentServiceAccess>()->acceptPushNotification(person, done);
#pragma GCC diagnostic pop
         },
         0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.backend->clearRecords();
        int answers = 0;
        c.call([&](const kesto::CallOutcome&) { ++answers; });
        // The loop has to run before counting, or the 0 expected of the second row would prove
        // only that nothing had been delivered yet.
        env.run();
        EXPECT_EQ(env.backend->records().size(), c.requests);
        // Guards the access to record 0, since the row with no requests leaves the list empty.
        if (c.requests == 1) {
            EXPECT_TRUE(env.backend->records()[0].path.ends_with("chatV01/getUserDetailsV01"));
        }
        EXPECT_EQ(answers, c.answers);
    }
}

}  // namespace
