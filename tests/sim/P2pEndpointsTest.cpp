// The double's person-to-person area on its own: the world read from its
// fixture section (and a broken section refused), the search and the lists
// answered from it with numbers enciphered under the token's data key, and
// what a payment, a request, a message or a rejection changes showing in the
// next conversation; bodies that are not as the app sends them are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Clock.h"
#include "platform/VirtualClock.h"
#include "platform/Json.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/FixtureReader.h"
#include "sim/server/World.h"
#include "FixtureTestSupport.h"

namespace {

using kesto::sim::BackendDouble;
using kesto::sim::FieldCipher::decipherText;
using kesto::sim::FieldCipher::encipherText;
using kesto::sim::World;
using platform::Value;

// The 32-byte key that SetUp stores under token T1. The test enciphers and deciphers with the same
// bytes, so it can write numbers the double reads and read the ones it answers with.
const std::vector<uint8_t> kKey(32, 0x11);

// Every test gets its own double and world, so a payment made in one test is not seen in another.
// The helpers build on post(): code() reads the outcome of a reply, pay() runs a whole payment,
// and conversation() asks the double afresh, so it shows what earlier posts changed.
class P2pEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend.withWorld([](World& world) {
            // The helpers send T1, so its key has to be in the session before the first post.
            world.session.dataKeys["T1"] = kKey;
            // These cases read the customer's conversations with Live and Ola
            // only; the fixture's longer list is the people tab's.
            world.p2p.conversations.resize(2);
        });
    }

    // The reply to `body` (a JSON object) sent to the person-to-person base.
    Value post(const std::string& path, Value body, const char* base = "/p2pMobileWebService/") {
        // Base and path are simply joined, so a path has no leading slash:
        // "payment/makePaymentV02" becomes "/p2pMobileWebService/payment/makePaymentV02".
        const auto reply = backend.handle(base + path, platform::Json::write(body).value_or(""));
        // A refusal also comes with status 200; its reason is in errorCode. This check therefore
        // holds for the refused bodies too, and callers look at code() for the outcome.
        EXPECT_EQ(reply.status, 200) << path;
        auto parsed = platform::Json::read(reply.body);
        // A reply that is not JSON becomes a default Value, so it is the caller's checks on its
        // fields that fail.
        return parsed.ok() ? *parsed.value : Value();
    }
    static std::string cipher(const std::string& number) { return encipherText(kKey, number); }
    // A reply without an errorCode is described as a default Value instead of reading an empty
    // optional, so the comparison fails with a readable text.
    static std::string code(const Value& reply) { return reply.get("errorCode").value_or(Value()).describe(); }
    // The conversation with `number`, newest first, as "type/category/status/amount/message".
    std::vector<std::string> conversation(const std::string& number) {
        // This request takes startIndex and endIndex as numbers; the "window as texts" case below
        // gets 1024 for "0" and "50". The People list, in contrast, is asked with texts. Fifty is
        // well above what the tests put in a conversation.
        const Value reply = post("chatV02/getMessagesByUserV02", Value::object({{"tokenID", "T1"},
                                                                                {"mobileNumber", cipher(number)},
                                                                                {"startIndex", 0},
                                                                                {"endIndex", 50},
                                                                                {"profileID", "0"}}));
        std::vector<std::string> items;
        // The reply must hold "messages", since the pointer is used unchecked; call this with a
        // number the double accepts. The reply is kept in a local because the list belongs to it
        // and has to last through the loop.
        for (const auto& m : reply.find("messages")->elements())
            items.push_back(m.get("type")->describe() + "/" + m.get("category")->describe() + "/" +
                            m.get("transactionStatus")->describe() + "/" + m.get("transactionAmount")->describe() +
                            "/" + m.get("message")->describe());
        return items;
    }
    // Pays in two steps, as the double demands: the registration gives the transaction id and fee,
    // and makePaymentV02 sends both back. The value returned is the reply to the second step. With
    // a requestId the payment answers that received request; without one the key is left out of
    // the body.
    Value pay(const std::string& number, const std::string& amount, const char* requestId = nullptr,
              const char* verified = "false") {
        const Value registration = post("payment/getSurchargeFee", Value::object({{"tokenID", "T1"},
                                                                                  {"transactionAmount", amount},
                                                                                  {"cardId", "C1"}}));
        // A verified payment has been through its issuer page.
        if (std::string(verified) == "true") {
            // The address is empty below the 3-D Secure threshold, so verified "true" only makes
            // sense with an amount from 5000 up.
            const std::string page = registration.get("terminalURL")->describe();
            // Only the effect on world.p2p matters here, so the redirect address is dropped.
            // Without this call the payment would claim a verification that the world has no
            // record of.
            backend.withWorld([&](World& world) { kesto::sim::issuerPageRedirect(world.p2p, page, "https://r.test"); });
        }
        // Keep the keys in this order: the double checks order as well, as the "keys in another
        // order" case below shows for a message.
        Value body = Value::object({{"tokenID", "T1"},
                                    {"transactionAmount", amount},
                                    {"transactionText", "Betaling"},
                                    {"netsTransactionId", registration.get("netsTransactionId")->describe()},
                                    {"authenticated3dsecure", verified},
                                    {"cardId", "C1"},
                                    {"surchargeFee", registration.get("surchargeFee")->describe()},
                                    {"receiverMobileNumber", cipher(number)},
                                    {"secureValidationRequired", "false"}});
        if (requestId) body.set("requestPaymentId", requestId);
        return post("payment/makePaymentV02", body);
    }

    // No test here runs a key exchange, since SetUp puts the data key in directly.
    BackendDouble backend{kesto::sim::DiffieHellmanGroup::modp768()};
};

// Asks for three numbers at once: a user, a person who is not a user, and a number nobody has. The
// first two are answered in the order asked, and the third is left out without making the search
// fail.
TEST_F(P2pEndpointsTest, SearchAnswersUsersAndOthersWithEncipheredNumbers) {
    const Value reply = post("profile/searchP2PProfile",
                             Value::object({{"tokenID", "T1"},
                                            {"isImageNotRequired", "Y"},
                                            {"searchMobileNumbers",
                                             Value::array({cipher("91234567"), cipher("92345678"), cipher("40000000")})}}));
    // An ASSERT, as is the size check below, because the lines after them go straight into the
    // list and its first two elements.
    ASSERT_EQ(code(reply), "9000");
    const auto& found = reply.find("searchProfileList")->elements();
    ASSERT_EQ(found.size(), 2u);  // the unknown number is not found
    // Compared after deciphering, which also shows that the reply was enciphered under T1's key.
    EXPECT_EQ(decipherText(kKey, *found[0].get("mobileNumber")->asText()), "91234567");
    EXPECT_EQ(found[0].get("firstName")->describe(), "Live");
    EXPECT_EQ(found[0].get("profileId")->describe(), "501");
    EXPECT_EQ(found[0].get("isRegistredInP2P")->describe(), "Y");
    // Someone who is not a user is still found, but with "N" and an empty profileId.
    EXPECT_EQ(found[1].get("isRegistredInP2P")->describe(), "N");
    EXPECT_EQ(found[1].get("profileId")->describe(), "");
    // The record keeps one text for the field, so of the three numbers sent the last one remains,
    // although nobody was found for it.
    EXPECT_EQ(backend.records().back().deciphered.at("searchMobileNumbers"), "40000000");
}

// The order of the three posts matters, because the conversation is compared as a whole, newest
// first.
TEST_F(P2pEndpointsTest, PaymentRequestAndMessageShowInTheNextConversation) {
    // 250 is below the 3-D Secure threshold, so the unverified payment goes through.
    EXPECT_EQ(code(pay("48123456", "250")), "9000");
    // The sender in this body is the person asked to pay, the one who would send the money. The
    // request itself therefore shows as "Sent" in the customer's conversation.
    EXPECT_EQ(code(post("payment/requestPaymentV02", Value::object({{"tokenID", "T1"},
                                                                    {"transactionAmount", "75.50"},
                                                                    {"transactionText", "Kaffe"},
                                                                    {"senderMobileNumber", cipher("48123456")}}))),
              "9000");
    EXPECT_EQ(code(post("chatV01/sendMessageV01",
                        Value::object({{"tokenID", "T1"}, {"message", "Hei Ola"}, {"mobileNumber", cipher("48123456")}}))),
              "9000");
    // Read from the bottom up: the fixture's own item of 500, then the payment, the request and
    // the message. The payment has status 3 and the open request 5. A message has neither status
    // nor amount, which leaves the three slashes in "100/Sent///Hei Ola".
    EXPECT_EQ(conversation("48123456"),
              (std::vector<std::string>{"100/Sent///Hei Ola", "300/Sent/5/75.50/Kaffe", "200/Sent/3/250/Betaling",
                                        "200/Received/3/500/Takk for lånet"}));

    // The People list puts that conversation first, with its newest item.
    const Value people = post("chatV01/getAllRecentMessagesV01", Value::object({{"tokenID", "T1"},
                                                                              {"startIndex", "0"},
                                                                              {"endIndex", "10"},
                                                                              {"searchText", ""},
                                                                              {"isImageNotRequired", "Y"}}));
    // Two, because SetUp cut the world to two conversations and the posts above went into one of
    // them. The ASSERT guards the at(0) below.
    ASSERT_EQ(people.find("users")->count(), 2u);
    const Value first = *people.find("users")->at(0);
    EXPECT_EQ(first.get("name")->describe(), "Ola Hansen");
    EXPECT_EQ(first.get("lastMessage")->describe(), "Hei Ola");
    EXPECT_EQ(decipherText(kKey, *first.get("mobileNumber")->asText()), "48123456");
    EXPECT_EQ(people.get("total")->describe(), "2");
    EXPECT_EQ(people.get("totalUnreadCount")->describe(), "1");
    // A payment to someone who is not a user waits for the profile.
    EXPECT_EQ(code(pay("92345678", "20")), "9000");
    // The payment is accepted but stands at status 1, where the one to Ola got 3. This is the
    // person the search marks "N"; asking the same number for money is refused with 4017.
    EXPECT_EQ(conversation("92345678"), (std::vector<std::string>{"200/Sent/1/20/Betaling"}));
}

// Follows the fixture's request 7003, for 120, from open to paid. Each step relies on the state
// the one before it left, so the order of the calls cannot be changed.
TEST_F(P2pEndpointsTest, ReceivedRequestIsPaidOnceOrRejectedOnce) {
    EXPECT_EQ(code(pay("91234567", "100", "7003")), "1024");  // not the requested amount
    const Value pending = post("payment/getReceivePendingTransaction", Value::object({{"tokenID", "T1"}}));
    // Still one open request, so the refused payment of 100 did not use it up.
    ASSERT_EQ(pending.find("lstTransactionDTO")->count(), 1u);
    // Compared as a Value and not through describe(), so the flag has to be the boolean false.
    EXPECT_EQ(pending.find("lstTransactionDTO")->at(0)->get("isBankIDRequired"), Value(false));

    const Value detail = post("chatV01/getUserDetailsV01", Value::object({{"tokenID", "T1"}, {"requestID", "7003"}}));
    ASSERT_EQ(detail.find("users")->count(), 1u);
    // Status 5 is an open request, the same as for the one the customer sends in the test above;
    // paying it moves it to 6.
    EXPECT_EQ(detail.find("users")->at(0)->get("transactionStatus")->describe(), "5");
    EXPECT_EQ(detail.find("users")->at(0)->get("isQELAccount")->describe(), "true");

    EXPECT_EQ(code(pay("91234567", "120", "7003")), "9000");
    // The request stays in the conversation with its status changed from 5 to 6. One newer item
    // stands above it, hence index 1.
    EXPECT_EQ(conversation("91234567")[1], "300/Received/6/120/Pizza");
    EXPECT_EQ(code(pay("91234567", "120", "7003")), "4018");  // paid already
    EXPECT_EQ(code(post("payment/rejectRequestPayment", Value::object({{"tokenID", "T1"}, {"requestPaymentId", "7003"}}))),
              "4018");
    // The list is still there when nothing is pending, only empty. The reply is a temporary, which
    // lasts until the whole check has been evaluated.
    EXPECT_EQ(post("payment/getReceivePendingTransaction", Value::object({{"tokenID", "T1"}})).find("lstTransactionDTO")->count(),
              0u);
}

// Tests both sides of the limit: 4999.99 gets no issuer page, while 5000 already needs one.
TEST_F(P2pEndpointsTest, RegistrationAsksForThreeDSecureFromItsThreshold) {
    const Value small = post("payment/getSurchargeFee",
                             Value::object({{"tokenID", "T1"}, {"transactionAmount", "4999.99"}, {"cardId", "C1"}}));
    EXPECT_EQ(small.get("terminalURL")->describe(), "");
    EXPECT_EQ(small.get("surchargeFee")->describe(), "0.00");
    // pay() sends "false" here and skips the issuer page, so the amount alone brings the refusal.
    // The next line pays the same amount after the page and gets through.
    EXPECT_EQ(code(pay("91234567", "5000")), "4019");  // not verified
    EXPECT_EQ(code(pay("91234567", "5000", nullptr, "true")), "9000");

    const Value detail = post("payment/getTransactionDetailsV02",
                              Value::object({{"tokenID", "T1"}, {"transactionDetailId", "7002"}}));
    // Account and card numbers are enciphered under the same data key as the phone numbers.
    EXPECT_EQ(decipherText(kKey, *detail.get("receiverAccountNumber")->asText()), "15031234567");
    EXPECT_EQ(decipherText(kKey, *detail.get("senderCardNumber")->asText()), "4571993000001234");
    // A business's fee is its own, the one its till registration carries;
    // a sale unit the world does not know is refused.
    const Value tillFee = post("payment/surchargeFee",
                               Value::object({{"tokenID", "T1"}, {"transactionAmount", "100"},
                                              {"salesUnitNumber", "10001"}, {"saleUnitId", "8001"}}),
                               "/p2bMobileWebService/");
    // The till's fee lies one level down, under "result", while the registration above has
    // surchargeFee at the top.
    ASSERT_TRUE(tillFee.find("result"));
    EXPECT_EQ(tillFee.find("result")->get("surchargeFee")->describe(), "2.50");
    const Value unknownTill = post("payment/surchargeFee",
                                   Value::object({{"tokenID", "T1"}, {"transactionAmount", "100"},
                                                  {"salesUnitNumber", "S1"}, {"saleUnitId", "U1"}}),
                                   "/p2bMobileWebService/");
    EXPECT_EQ(code(unknownTill), "1024");
    // A refusal leaves "result" out altogether, so no fee can be read from it.
    EXPECT_EQ(unknownTill.find("result"), nullptr);
}

TEST_F(P2pEndpointsTest, IssuerPageSendsTheBrowserOnWithTheScriptedOutcome) {
    struct Case {
        const char* outcome;
        const char* payCode;  // the verified payment afterwards
    };
    // All rounds share one double, and the successful one comes first. The later 4019 answers thus
    // show that a verification counts for its own registration and not for the card or the token.
    for (const Case& c : {Case{"OK", "9000"}, Case{"Failed", "4019"}, Case{"Cancel", "4019"}}) {
        SCOPED_TRACE(c.outcome);
        backend.withWorld([&](World& world) { world.p2p.threeDSecureOutcome = c.outcome; });
        const Value registration = post("payment/getSurchargeFee",
                                        Value::object({{"tokenID", "T1"}, {"transactionAmount", "6000"}, {"cardId", "C1"}}));
        const std::string id = registration.get("netsTransactionId")->describe();
        const std::string page = registration.get("terminalURL")->describe();
        EXPECT_EQ(page, "https://3ds.kesto.test/verify?id=" + id);
        // Filled inside withWorld and read after it, which works because withWorld has run its
        // function by the time it returns.
        std::optional<std::string> next;
        backend.withWorld([&](World& world) {
            // The address must match exactly: one extra character gives no redirect. The failed
            // try uses nothing up, since the right address works on the next line.
            EXPECT_EQ(kesto::sim::issuerPageRedirect(world.p2p, page + "x", "https://r.test"), std::nullopt);
            next = kesto::sim::issuerPageRedirect(world.p2p, page, "https://r.test/return");
        });
        // The outcome is passed on as it was scripted, so the round for Cancel ends in
        // "&responseCode=Cancel".
        EXPECT_EQ(next, "https://r.test/return?netsTransactionId=" + id + "&responseCode=" + c.outcome);
        // Written out instead of calling pay(), which would register again and so pay under
        // another id than the one sent through the page above.
        Value body = Value::object({{"tokenID", "T1"},
                                    {"transactionAmount", "6000"},
                                    {"transactionText", "Husleie"},
                                    {"netsTransactionId", id},
                                    {"authenticated3dsecure", "true"},
                                    {"cardId", "C1"},
                                    {"surchargeFee", "0.00"},
                                    {"receiverMobileNumber", cipher("91234567")},
                                    {"secureValidationRequired", "false"}});
        // The body says "true" in every round, but the double goes by what happened at the issuer
        // page: after Failed or Cancel the answer is 4019, as for an unverified payment.
        EXPECT_EQ(code(post("payment/makePaymentV02", body)), c.payCode);
    }
}

TEST_F(P2pEndpointsTest, BodiesNotAsTheAppSendsThemAreRefused) {
    // The codes tell the kinds of refusal apart: 1003 for the token, 1024 for a body that is wrong
    // in form or content, and 4017 for a person who cannot be sent to or asked.
    struct Case {
        const char* name;
        const char* path;
        Value body;
        const char* code;
    } cases[] = {
        {"unknown token", "chatV01/sendMessageV01",
         Value::object({{"tokenID", "T9"}, {"message", "x"}, {"mobileNumber", cipher("91234567")}}), "1003"},
        {"keys in another order", "chatV01/sendMessageV01",
         Value::object({{"tokenID", "T1"}, {"mobileNumber", cipher("91234567")}, {"message", "x"}}), "1024"},
        {"number not enciphered", "chatV01/sendMessageV01",
         Value::object({{"tokenID", "T1"}, {"message", "x"}, {"mobileNumber", "91234567"}}), "1024"},
        {"blocked person", "chatV01/sendMessageV01",
         Value::object({{"tokenID", "T1"}, {"message", "x"}, {"mobileNumber", cipher("41234567")}}), "4017"},
        {"request of a non-user", "payment/requestPaymentV02",
         Value::object({{"tokenID", "T1"}, {"transactionAmount", "10"}, {"transactionText", "x"},
                        {"senderMobileNumber", cipher("92345678")}}), "4017"},
        {"amount not a number", "payment/requestPaymentV02",
         Value::object({{"tokenID", "T1"}, {"transactionAmount", "NaN"}, {"transactionText", "x"},
                        {"senderMobileNumber", cipher("91234567")}}), "1024"},
        {"window as texts", "chatV02/getMessagesByUserV02",
         Value::object({{"tokenID", "T1"}, {"mobileNumber", cipher("91234567")}, {"startIndex", "0"},
                        {"endIndex", "50"}, {"profileID", "501"}}), "1024"},
        {"payment never registered", "payment/makePaymentV02",
         Value::object({{"tokenID", "T1"}, {"transactionAmount", "10"}, {"transactionText", "x"},
                        {"netsTransactionId", "N1"}, {"authenticated3dsecure", "false"}, {"cardId", "C1"},
                        {"surchargeFee", ""}, {"receiverMobileNumber", cipher("91234567")},
                        {"secureValidationRequired", "false"}}), "1024"},
        {"reject a sent item", "payment/rejectRequestPayment",
         Value::object({{"tokenID", "T1"}, {"requestPaymentId", "7002"}}), "1024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code(post(c.path, c.body)), c.code);
        // The last record belongs to the post just above. A problem is noted for the 4017 refusals
        // too, not only for malformed bodies.
        EXPECT_FALSE(backend.records().back().problems.empty());  // recorded for the tests
    }
    // Three is the number of items the fixture gives this conversation, so a refused message,
    // request or payment that was stored after all would show here.
    EXPECT_EQ(conversation("91234567").size(), 3u);  // nothing was added
}

// The fixture's conversations are written as of one day and move with the
// phone's today: the newest message of the bundled world is from yesterday,
// whatever day the app runs (two days apart to see them move).
TEST(P2pWorldDatesTest, ConversationsMoveWithThePhonesToday) {
    // The clock counts seconds, so 2 * 86400 is two days later.
    for (const double now : {1796000000.0, 1796000000.0 + 2 * 86400}) {
        // Set before the world is read, because the dates are moved while the fixture is loaded.
        platform::Clock::setCurrent(std::make_shared<platform::VirtualClock>(now));
        const World world = World::fromFixture(World::standardFixture());
        int64_t newest = 0;
        for (const auto& conversation : world.p2p.conversations)
            for (const auto& item : conversation.items) newest = std::max(newest, kesto::sim::dayNumber(item.timeStamp));
        // Today is taken from the clock set above, so both sides move by two days in the second
        // round.
        EXPECT_EQ(newest, kesto::sim::todayOnThePhone() - 1) << "at " << now;
        // The time of day stays as written.
        EXPECT_EQ(world.p2p.conversations.front().items.front().timeStamp.substr(10), " 09:15:02 AM");
    }
    // The clock is shared by the whole process, and a later test would otherwise run at this fixed
    // time. The checks above are all EXPECTs, so a failed one still reaches this line.
    platform::Clock::resetForTests();
}

TEST_F(P2pEndpointsTest, BrokenP2pSectionIsRefusedNamingTheFile) {
    platform::testing::TemporaryFolder folder("kesto-p2p-fixture");
    // Each text is a whole fixture with nothing but a p2p section. Leaving out other sections is
    // allowed, as the picture tests' good.json shows, so the refusal comes from the section
    // itself.
    for (const char* section :
         {R"({"p2p": {"people": [{"mobileNumber": "91234567", "isQELAccount": "yes", "profileId": "1"}]}})",
          R"({"p2p": {"people": [{"mobileNumber": "91234567"}]}})",
          R"({"p2p": {"conversations": [{"mobileNumber": "40000000"}]}})",
          R"({"p2p": {"asOf": "2017-03-16"}})"}) {
        kesto::testing::expectFixtureRefused(folder / "world.json", section);
    }
}

}  // namespace
