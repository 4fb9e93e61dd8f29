// A person-to-person session end to end over loopback HTTPS against the
// back-end double: the customer opens a session and logs on, looks a person
// up, pays, asks for money and sends a message, and the next conversation it
// fetches holds all three, newest first.
#include <gtest/gtest.h>

#include "backend/p2p/MessageServiceAcess.h"
#include "backend/p2p/P2PPaymentWebService.h"
#include "foundation/Utils/DataKey.h"
#include "platform/Json.h"
#include "LoopbackTestSupport.h"

namespace {

using kesto::P2pUserFields;
using kesto::Text;
using platform::Value;

// Runs each client call to completion over the loopback fixture before the next one starts. Values
// from earlier replies feed later calls: the search gives the profile id, the registration gives
// the transaction id and the fee. So the order is log on, search, register, pay, and only then
// read the conversation.
class P2pEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { loopback.setUp(); }
    void TearDown() override { loopback.tearDown(); }

    // The session opened and the fixture's customer logged on: the
    // authorised token and its data key are the session's.
    void logOn() {
        // A fatal assertion leaves only this helper, not the test, so the test wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(loopback.logOn());
        kesto::Utils::setCardID(std::string("C1"));
    }

    // Runs one call and answers its reply object (null when it had none).
    template <typename Service>
    Value call(const std::shared_ptr<Service>& service,
               const std::function<void(Service&, kesto::ConnectionUtility::Completion)>& start) {
        // Callers name Service explicitly, because it cannot be deduced from a lambda passed as a
        // std::function.
        const auto answer =
            loopback.outcomeOf([&](kesto::ConnectionUtility::Completion done) { start(*service, std::move(done)); });
        EXPECT_TRUE(answer);
        // EXPECT_TRUE does not stop the run, so this guard keeps an absent answer from being
        // dereferenced.
        if (!answer || !answer->body()) return Value();
        auto parsed = platform::Json::read(*answer->body());
        return parsed.ok() ? *parsed.value : Value();
    }
    static std::string code(const Value& reply) { return reply.get("errorCode").value_or(Value()).describe(); }

    kesto::testing::LoopbackBackend loopback;
    // Must stay declared after loopback: members are initialised in declaration order and this one
    // refers into it.
    kesto::testing::SessionTestEnvironment& env = loopback.env;
};

TEST_F(P2pEndToEndTest, PaymentRequestAndMessageShowInTheConversation) {
    ASSERT_NO_FATAL_FAILURE(logOn());
    auto service = std::make_shared<kesto::P2PPaymentWebService>();  // one per person, reused
    P2pUserFields ola;
    ola.strMobileNumber = std::string("48123456");

    const Value found = call<kesto::P2PPaymentWebService>(
        service, [&](auto& s, auto done) { s.validateUserInKestoDatabase(ola, std::move(done)); });
    ASSERT_EQ(code(found), "9000");
    // Fatal, because the next line takes element 0 without asking again.
    ASSERT_EQ(found.find("searchProfileList")->count(), 1u);
    const Value entry = *found.find("searchProfileList")->at(0);
    EXPECT_EQ(kesto::Utils::decryptData(entry.get("mobileNumber")->describe()), "48123456");
    // Kept for the history call, which sends "0" as the profile when this field is absent or
    // empty.
    ola.strProfileId = entry.get("profileId")->describe();

    ola.paymentType = 1;
    ola.transaction.strTransactionAmount = std::string("200");
    ola.transaction.strMessage = std::string("Konsert");
    const Value registration =
        call<kesto::P2PPaymentWebService>(service, [&](auto& s, auto done) { s.registerP2pPayment(ola, std::move(done)); });
    ASSERT_EQ(code(registration), "9000");
    EXPECT_EQ(registration.get("terminalURL")->describe(), "");
    // Paying needs both values from this reply: without the transaction id the call is refused,
    // and the fee goes out as surchargeFee.
    ola.transaction.strTransactionId = registration.get("netsTransactionId")->describe();
    ola.transaction.strTransactionFee = registration.get("surchargeFee")->describe();
    EXPECT_EQ(code(call<kesto::P2PPaymentWebService>(
                  service, [&](auto& s, auto done) { s.processP2pPayment(ola, false, std::move(done)); })),
              "9000");

    // requestMoney serves kinds 2 and 4; left at 1, the call would be refused without sending
    // anything.
    ola.paymentType = 2;
    // Replacing the whole transaction also drops the payment's id and fee.
    ola.transaction = {std::string("75.50"), std::string("Kaffe"), {}, {}, {}, {}};
    EXPECT_EQ(code(call<kesto::P2PPaymentWebService>(service,
                                                     [&](auto& s, auto done) { s.requestMoney(ola, std::move(done)); })),
              "9000");
    EXPECT_EQ(code(call<kesto::P2PPaymentWebService>(
                  service, [&](auto& s, auto done) { s.sendMessageToUser(ola, std::string("Hei Ola"), std::move(done)); })),
              "9000");

    const Value history = call<kesto::MessageServiceAcess>(
        std::make_shared<kesto::MessageServiceAcess>(),
        [&](auto& s, auto done) { s.getTransactionHistoryOfParticularUser(ola, 0, 50, std::move(done)); });
    ASSERT_EQ(code(history), "9000");
    std::vector<std::string> items;
    for (const auto& m : history.find("messages")->elements())
        items.push_back(m.get("category")->describe() + " " + m.get("type")->describe() + " " +
                        m.get("transactionAmount")->describe() + " " + m.get("message")->describe());
    // A row is category, type, amount and message. The message has no amount, hence the two spaces
    // in "Sent 100  Hei Ola". The last row comes from none of the calls above.
    EXPECT_EQ(items, (std::vector<std::string>{"Sent 100  Hei Ola", "Sent 300 75.50 Kaffe", "Sent 200 200 Konsert",
                                               "Received 200 500 Takk for lånet"}));
    for (const auto& record : env.backend->records()) EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
}

}  // namespace
