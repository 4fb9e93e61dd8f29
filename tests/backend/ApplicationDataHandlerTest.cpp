// The application-wide calls of the newer request road: the exact request of
// each call, the calls that cannot be sent, the Touch ID result objects, and
// the Touch ID request and reply models.
#include <gtest/gtest.h>

#include "NewerRoadTestSupport.h"
#include "backend/application/ApplicationDataHandler.h"
#include "backend/application/TouchId.h"
#include "backend/application/TouchIdRequest.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "backend/testing/RecordingBusinessObject.h"
#include "platform/Json.h"

namespace {

using kesto::ApplicationDataAccess;
using kesto::ResponseCompletion;
using kesto::Text;
using kesto::testing::Received;
using kesto::testing::RecordingBusinessObject;
using platform::Value;
using platform::testing::FakeReply;

// Tests the application handler through stored Call objects, so that several tests can run the
// same calls under different conditions. run() puts a Call on a new handler, lets the environment
// work through it and returns what the completion received, while the fake transport keeps the
// requests for inspection. The fixture starts with a device token and a plain 9000 reply; tests
// that need another state change it before their calls. The last two tests use the Touch ID models
// directly, with no handler.
constexpr const char* kApplicationBase = "https://rest.kesto.test/p2pMobileWebService/";

using Call = std::function<void(ApplicationDataAccess&, ResponseCompletion)>;

class ApplicationDataHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        env.transport->setDefaultReply(FakeReply::body(200, R"({"responseInfo":{"responseCode":"9000"}})"));
    }
    void TearDown() override { env.tearDown(); }

    // Runs `call` on a new handler: with `owner`, or without one (type 1).
    Received run(const Call& call, std::shared_ptr<RecordingBusinessObject> owner) {
        // The handler is a local that lives past env.run(), so it is still there when the reply is
        // delivered.
        auto handler = owner ? kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(0, owner)
                             : kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(1);
        Received received;
        call(*handler, received.block());
        // The environment has to run before the return, since callers read the completion count
        // and the response straight away.
        env.run();
        return received;
    }

    kesto::testing::NewerRoadEnvironment env;
};

const Call kInvoiceOff = [](auto& h, auto c) { h.updateReceiveInvoiceStatus(false, c); };
const Call kInvoiceOn = [](auto& h, auto c) { h.updateReceiveInvoiceStatus(true, c); };
// The token holds a slash, a plus and an equals sign to show the escaping: the expected body has
// the slash as \/ and leaves the other two as they are.
const Call kEnable = [](auto& h, auto c) { h.authenticateTouchIdFromServerWithPin("TT/1+=", "N-1", c); };
const Call kDisable = [](auto& h, auto c) { h.disableTouchIdFromServerWithCompletionHandler(c); };
const Call kUnread = [](auto& h, auto c) { h.fetchAllTabUnreadCountwithcompletionHandler(c); };
const Call kInfoCard = [](auto& h, auto c) { h.fetchInfoCardDetailsForInfoCardID("IC-1", c); };

TEST_F(ApplicationDataHandlerTest, EveryCallSendsItsExactRequest) {
    struct Case {
        const char* name;
        Call call;
        const char* path;
        // True only for the info card call, which sends the token in the Authorization header as
        // well as in the body.
        bool tokenHeader;
        const char* body;
    } cases[] = {
        {"invoices off", kInvoiceOff, "profile/invoice/false", false, R"({"tokenID":"TOKEN-1"})"},
        {"invoices on", kInvoiceOn, "profile/invoice/true", false, R"({"tokenID":"TOKEN-1"})"},
        {"Touch ID on", kEnable, "touchId/enableTouchId", false,
         R"({"touchToken":"TT\/1+=","clientNonce":"N-1","deviceId":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","tokenID":"TOKEN-1"})"},
        {"Touch ID off", kDisable, "touchId/disableTouchId", false,
         R"({"deviceId":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","tokenID":"TOKEN-1"})"},
        {"unread counts", kUnread, "profile/getUnreadCounts", false, R"({"tokenID":"TOKEN-1"})"},
        {"info card", kInfoCard, "login/getActiveInfoCardDetails", true,
         R"({"infoCardId":"IC-1","tokenID":"TOKEN-1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The transport keeps the requests of earlier cases, so the count before the call is also
        // the index of the new request: in the third case `before` is 2 and env.body(2) is its
        // body.
        const size_t before = env.transport->requests().size();
        const auto received = run(c.call, std::make_shared<RecordingBusinessObject>());
        ASSERT_EQ(env.transport->requests().size(), before + 1);
        const auto& request = env.transport->requests().back();
        EXPECT_EQ(request.url, std::string(kApplicationBase) + c.path);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.valueForHeader("Accept"), "application/json");
        // For the calls without a token header the expected value is nullopt: the header must be
        // absent, not merely empty.
        EXPECT_EQ(request.valueForHeader("Authorization"),
                  c.tokenHeader ? std::optional<std::string>("Token TOKEN-1") : std::nullopt);
        // Compared as text, so the order of the keys and the escaping count too.
        EXPECT_EQ(env.body(before), c.body);
        EXPECT_EQ(received.calls, 1);
        ASSERT_TRUE(received.response);
        EXPECT_TRUE(received.response->isSuccess());
    }
}

TEST_F(ApplicationDataHandlerTest, CallWithoutTokenOrCardIsNotSent) {
    const std::pair<const char*, Call> withoutToken[] = {{"invoices", kInvoiceOn},
                                                         {"Touch ID on", kEnable},
                                                         {"Touch ID off", kDisable},
                                                         {"unread counts", kUnread},
                                                         {"info card", kInfoCard}};
    // The token is static state of Utils and stays unset for the whole loop below.
    kesto::Utils::setDeviceTokenId(std::nullopt);
    for (const auto& [name, call] : withoutToken) {
        SCOPED_TRACE(name);
        const auto received = run(call, std::make_shared<RecordingBusinessObject>());
        // A call that is not sent must still complete, exactly once, or its caller would wait for
        // ever.
        EXPECT_EQ(received.calls, 1);
        ASSERT_TRUE(received.response);
        EXPECT_EQ(received.clientErrorCode(), "CE_1000");
    }
    // The token must be back before the card cases; otherwise CE_1000 could come from the missing
    // token and prove nothing about the card.
    kesto::Utils::setDeviceTokenId(std::string(kesto::testing::kTestToken));
    // A null and an empty card id are refused alike, with the same client error.
    for (const Text& card : {Text(), Text("")}) {
        const auto received = run([card](auto& h, auto c) { h.fetchInfoCardDetailsForInfoCardID(card, c); },
                                  std::make_shared<RecordingBusinessObject>());
        EXPECT_EQ(received.calls, 1);
        EXPECT_EQ(received.clientErrorCode(), "CE_1000");
    }
    // Checked once at the end for all seven calls: five without a token and two without a card id.
    EXPECT_TRUE(env.transport->requests().empty());
}

TEST_F(ApplicationDataHandlerTest, TouchIdCallsAnswerWithANewTouchIdAndOthersWithTheOwner) {
    // This reply carries a result object, which the fixture's default reply lacks.
    env.transport->setDefaultReply(FakeReply::body(
        200, R"({"responseInfo":{"responseCode":"9000"},"result":{"touchIdToken":"TID-9"}})"));
    for (const Call& call : {kEnable, kDisable}) {
        for (bool withOwner : {false, true}) {
            auto owner = withOwner ? std::make_shared<RecordingBusinessObject>() : nullptr;
            const auto received = run(call, owner);
            ASSERT_TRUE(received.response);
            // The cast fails if the result is the recording owner, so it proves that a TouchId was
            // made even when an owner was given.
            auto touchId = std::dynamic_pointer_cast<kesto::TouchId>(received.response->result());
            ASSERT_TRUE(touchId);
            EXPECT_EQ(touchId->touchIdToken(), "TID-9");
            if (owner) {
                // The owner must stay untouched: the reply's result went into the TouchId instead.
                EXPECT_TRUE(owner->written.empty());
            }
        }
    }
    auto owner = std::make_shared<RecordingBusinessObject>();
    const auto received = run(kUnread, owner);
    ASSERT_TRUE(received.response);
    // Compares pointers: the response hands back the very owner that was passed in, not a copy.
    EXPECT_EQ(received.response->result(), owner);
    ASSERT_EQ(owner->written.size(), 1u);
    // The owner is written once, with the content of "result" alone and without the responseInfo
    // around it.
    EXPECT_EQ(owner->written[0], Value::object({{"touchIdToken", "TID-9"}}));
}

TEST_F(ApplicationDataHandlerTest, TouchIdRequestGivesOnlyWhatIsSet) {
    kesto::TouchIdRequest request;
    EXPECT_EQ(request.readObject(std::nullopt), Value::object());
    request.tokenId = "T";
    // An empty string counts as set and is written out, while fields never assigned leave no key
    // at all.
    request.touchToken = "";
    EXPECT_EQ(platform::Json::write(request.readObject(std::nullopt)), R"({"touchToken":"","tokenID":"T"})");
}

TEST_F(ApplicationDataHandlerTest, TouchIdReplyFixtures) {
    struct Case {
        const char* name;
        const char* reply;
        Text token;
    } cases[] = {
        {"token", R"({"touchIdToken":"TID-1"})", "TID-1"},
        {"extra fields", R"({"touchIdToken":"TID-1","expires":30,"x":null})", "TID-1"},
        {"missing", R"({"other":"TID-1"})", std::nullopt},
        {"null", R"({"touchIdToken":null})", std::nullopt},
        {"a number", R"({"touchIdToken":42})", std::nullopt},
        {"a list", R"(["TID-1"])", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kesto::TouchId touchId;
        // The old token makes clearing visible: a reply with a missing, null or wrongly typed
        // token must reset the field to nullopt, not leave "old" in place.
        touchId.setTouchIdToken("old");
        touchId.writeToObject(*platform::Json::read(std::string(c.reply)).value, std::nullopt);
        EXPECT_EQ(touchId.touchIdToken(), c.token);
        // Reading back mirrors the field: with no token the object is empty and holds no null
        // entry.
        EXPECT_EQ(touchId.readObject(std::nullopt),
                  c.token ? Value::object({{"touchIdToken", *c.token}}) : Value::object());
    }
}

}  // namespace
