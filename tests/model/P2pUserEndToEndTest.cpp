// A person-to-person session end to end over loopback HTTPS against the
// back-end double, through the counter-party person: the customer opens a
// session and logs on, validates a person, pays, asks for money and sends a
// message, and the next conversation it fetches holds all three, newest first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/p2p/MessageServiceAcess.h"
#include "foundation/Utils/SessionValues.h"
#include "model/P2pUser.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "tests/backend/LoopbackTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::P2pTransactionHistory;
using kesto::P2pUser;
using kesto::Text;
using platform::Value;
namespace cb = kesto::P2pUserCallback;

using kesto::testing::t;

// The screens' side: every result the person reports, in order.
class Screen : public cb::SucessfulRegisterP2pPayment,
               public cb::SucessfulPaymentProcess,
               public cb::Is3dSecureAutheticateRequired,
               public cb::WebServiceError,
               public cb::CompletionValidateKestoUser,
               public cb::SucessfulWebService {
public:
    // Each callback appends one short text, so the test can compare a step's outcome with a plain
    // string.
    std::vector<std::string> events;
    void sucessfulRegisterP2pPayment() override { events.push_back("registered"); }
    void sucessfulPaymentProcess() override { events.push_back("processed"); }
    // The flag is dropped; a payment that reports this first gives "3-D Secure" and not
    // "registered", which stops the test at registration.
    void is3dSecureAutheticateRequired(bool) override { events.push_back("3-D Secure"); }
    // Code comes before tag and the message text is left out: code 5 with tag 1508 reads "error 5
    // 1508".
    void webServiceError(int32_t code, int32_t tag, const std::string&) override {
        events.push_back("error " + std::to_string(code) + " " + std::to_string(tag));
    }
    void completionValidateKestoUser(const std::shared_ptr<P2pUser>&) override {
        events.push_back("validated");
    }
    void sucessfulWebService(int32_t tag) override { events.push_back("done " + std::to_string(tag)); }
};

class P2pUserEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        loopback.setUp();
        // A failed log-on is fatal here, so the test body is skipped, while TearDown still runs.
        ASSERT_TRUE(loopback.logOn());
        kesto::Utils::setCardID(t("C1"));
        screen = std::make_shared<Screen>();
    }
    void TearDown() override { loopback.tearDown(); }

    // Runs one step of the person and answers what the screen heard from it.
    std::string step(const std::function<void()>& start) {
        // Cleared before the start, or an event left from the previous step would end the wait at
        // once.
        screen->events.clear();
        start();
        platform::MainLoop::main().runUntil([&] { return !screen->events.empty(); }, 60);
        // Just the first event counts; later ones are cleared by the next step. A wait that runs
        // out gives "(nothing)", which matches no expected text.
        return screen->events.empty() ? "(nothing)" : screen->events.front();
    }

    kesto::testing::LoopbackBackend loopback;
    // Refers into loopback, so it must stay declared below it: members are initialized in
    // declaration order.
    kesto::testing::SessionTestEnvironment& env = loopback.env;
    std::shared_ptr<Screen> screen;
};

TEST_F(P2pUserEndToEndTest, PaymentRequestAndMessageShowInTheConversation) {
    auto ola = std::make_shared<P2pUser>();
    ola->callBackP2pUser = screen;
    ola->strMobileNumber = t("48123456");

    ASSERT_EQ(step([&] { ola->validateKestoUser(); }), "validated");
    EXPECT_EQ(ola->strMobileNumber, "48123456");
    // A missing id and the id "0" fail alike.
    ASSERT_NE(ola->strProfileId.value_or("0"), "0");
    EXPECT_TRUE(ola->checkUserStatus());

    // Payment type 1 comes back in the conversation as item type "200", and type 2 further down as
    // "300".
    ola->paymentType = 1;
    ola->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    ola->objP2pTransactionHistory->strTransactionAmount = t("200");
    ola->updateMessage(t("Konsert"));
    ASSERT_EQ(step([&] { ola->startPayment(); }), "registered");
    EXPECT_EQ(ola->objP2pTransactionHistory->str3dUrl, "");
    EXPECT_NE(ola->objP2pTransactionHistory->strTransactionId.value_or(""), "");
    EXPECT_EQ(step([&] { ola->processPayment(); }), "processed");

    ola->paymentType = 2;
    // A new object keeps the payment's transaction id and amount out of the money request.
    ola->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
    ola->objP2pTransactionHistory->strTransactionAmount = t("75.50");
    ola->updateMessage(t("Kaffe"));
    EXPECT_EQ(step([&] { ola->startPayment(); }), "registered");
    EXPECT_EQ(step([&] { ola->processPayment(); }), "processed");
    // A message reports through the general success callback, so its event carries the call's tag.
    EXPECT_EQ(step([&] { ola->sendMessageToUser(t("Hei Ola")); }), "done 1508");

    // Fetched through the service and not the person, which gives the test the raw reply to parse
    // itself.
    const auto answer = loopback.outcomeOf([&](kesto::ConnectionUtility::Completion done) {
        std::make_shared<kesto::MessageServiceAcess>()->getTransactionHistoryOfParticularUser(
            ola->requestFields(), 0, 50, std::move(done));
    });
    // Fatal, because the body is dereferenced next; the answer is tested before its body is asked
    // for.
    ASSERT_TRUE(answer && answer->body());
    const auto history = platform::Json::read(*answer->body());
    ASSERT_TRUE(history.ok());
    EXPECT_EQ(history.value->get("errorCode"), Value("9000"));
    std::vector<std::string> items;
    for (const auto& entry : history.value->find("messages")->elements()) {
        P2pTransactionHistory item;
        item.parserTransactionHistoryNormalUser(entry);
        // A value missing from the entry is parsed to the empty text.
        items.push_back(*item.strCategory + " " + *item.strType + " " + *item.strTransactionAmount + " " +
                        *item.strMessage);
    }
    // The two blanks in "Sent 100  Hei Ola" surround the empty amount of a plain message. The last
    // item, the received 500, comes from none of the steps above.
    EXPECT_EQ(items, (std::vector<std::string>{"Sent 100  Hei Ola", "Sent 300 75.50 Kaffe",
                                               "Sent 200 200 Konsert", "Received 200 500 Takk for lånet"}));
    // Checked apart from the events, and the endpoint key names the request that had a problem.
    for (const auto& record : env.backend->records())
        EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
}

}  // namespace
