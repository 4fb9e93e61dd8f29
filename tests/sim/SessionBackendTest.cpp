// The back-end double's session side on its own: the endpoint list it shares
// with the app, its scripted faults, what it records, and the in-process
// transport's delivery and time-out.
#include <gtest/gtest.h>

#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"
#include "platform/testing/RecordingUrlDelegate.h"
#include "platform/Resources.h"
#include "sim/server/InProcessTransport.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/ServiceUrlTable.h"

namespace {

using kesto::sim::BackendDouble;
using platform::Value;

const std::string kOpenPath = "/p2pMobileWebService/utility/openChannelForDHA";

// Gives the text "not json" for an unreadable body. Callers read fields straight from the result,
// so they count on the reply being an object.
Value parsed(const std::string& body) {
    auto result = platform::Json::read(body);
    return result.ok() ? *result.value : Value("not json");
}

TEST(SessionBackendTest, EndpointListIsTheAppsOwn) {
    kesto::sim::ServiceUrlTable table;
    // Every key of the list the app ships, and nothing else.
    const auto list = platform::Resources::main().propertyList("ServiceURL");
    ASSERT_TRUE(list);
    EXPECT_EQ(table.size(), list->entries().size());
    EXPECT_EQ(table.keyForPath(kOpenPath), "OPEN_CHANNEL_FOR_DHA_URL");
    EXPECT_EQ(table.pathForKey("LOGIN_P2P_USER_URL"), "login/loginP2PUser");
    // The base path must match as well as the ending: one differing letter in it is enough for no
    // key to be found.
    EXPECT_FALSE(table.keyForPath("/p2bMobileWebService/utility/openChannelForDHA"));
    EXPECT_FALSE(table.keyForPath("/p2pMobileWebService/no/such"));
}

TEST(SessionBackendTest, OpenChannelOffersTheGroupAndFaultsChangeTheAnswer) {
    BackendDouble backend(kesto::sim::DiffieHellmanGroup::modp768());
    const auto normal = backend.handle(kOpenPath, R"({"deviceID":"D1"})");
    EXPECT_EQ(normal.status, 200);
    const Value reply = parsed(normal.body);
    EXPECT_EQ(reply.get("errorCode")->describe(), "9000");
    EXPECT_EQ(reply.get("length")->intValue(), 768);
    EXPECT_EQ(reply.get("primitiveRootModulo")->describe(), "Mg==");  // Base64 of "2"

    // A case is checked in one of two ways: by `check` on the parsed reply when it is set,
    // otherwise by comparing the body byte for byte. The second way suits a reply that is not
    // JSON.
    struct Case {
        const char* name;
        BackendDouble::Fault fault;
        int status;
        std::string body;  // exact, or "" to check with `check`
        std::function<void(const Value&)> check;
    };
    BackendDouble::Fault raw;
    raw.rawBody = "<html>down</html>";
    raw.status = 503;
    // Unlike the raw body, these edits are laid over the normal reply: one code replaced, one
    // field set to null, one taken out and one added. The status stays 200.
    BackendDouble::Fault edited;
    edited.errorCode = Value(4011);
    edited.nullFields = {"publicKey"};
    edited.removeFields = {"modulo"};
    edited.setFields = {{"extra", "x"}};
    Case cases[] = {
        {"raw body and status", raw, 503, "<html>down</html>", nullptr},
        {"edited fields", edited, 200, "",
         [](const Value& v) {
             EXPECT_EQ(v.get("errorCode")->intValue(), 4011);
             EXPECT_TRUE(v.get("publicKey")->isNull());
             EXPECT_FALSE(v.contains("modulo"));
             EXPECT_EQ(v.get("extra")->describe(), "x");
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting a fault for the same key replaces the one before it. The second case shows this,
        // as its status is 200 again and not the 503 of the first.
        backend.setFault("OPEN_CHANNEL_FOR_DHA_URL", c.fault);
        const auto answer = backend.handle(kOpenPath, R"({"deviceID":"D1"})");
        EXPECT_EQ(answer.status, c.status);
        if (c.check) {
            c.check(parsed(answer.body));
        } else {
            EXPECT_EQ(answer.body, c.body);
        }
    }

    // A one-time fault is used up by the next request.
    backend.clearFaults();
    BackendDouble::Fault once;
    once.status = 500;
    once.once = true;
    backend.setFault("OPEN_CHANNEL_FOR_DHA_URL", once);
    EXPECT_EQ(backend.handle(kOpenPath, R"({"deviceID":"D1"})").status, 500);
    EXPECT_EQ(backend.handle(kOpenPath, R"({"deviceID":"D1"})").status, 200);
}

TEST(SessionBackendTest, RequestsThatCannotBeRightAreRefusedAndRecorded) {
    BackendDouble backend(kesto::sim::DiffieHellmanGroup::modp768());
    // An empty `code` marks a case whose reply has no errorCode to look at; there only the status
    // and the record are checked.
    struct Case {
        const char* name;
        std::string path;
        std::string body;
        int status;
        std::string code;
    } cases[] = {
        {"not JSON", kOpenPath, "deviceID=D1", 200, "1024"},
        {"finalize without an open channel", "/p2pMobileWebService/utility/finalizeChannelForDHA",
         R"({"deviceID":"D9","publicKey":"MTIz","cNonce":"AAAAAAAAAAAAAAAAAAAAAA=="})", 200, "1024"},
        {"token without an agreed key", "/p2pMobileWebService/utility/requestUnauthorizedToken",
         R"({"deviceID":"D9","encryptionKey":"AAAA","applicationVersion":"1.0","deviceOS":"iOS"})", 200, "1024"},
        {"configuration with an unknown token", "/p2pMobileWebService/utility/getConfigParameters",
         R"({"tokenID":"nope","languageCode":"nb"})", 200, "1003"},
        {"unknown path", "/p2pMobileWebService/no/such", "{}", 404, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = backend.handle(c.path, c.body);
        EXPECT_EQ(answer.status, c.status);
        if (!c.code.empty()) {
            EXPECT_EQ(parsed(answer.body).get("errorCode")->describe(), c.code);
        }
        // The newest record is last, so it has to be read before the next request is handled. It
        // keeps the body exactly as sent, even when that body is not JSON.
        const auto record = backend.records().back();
        EXPECT_EQ(record.body, c.body);
        if (!c.code.empty()) {
            EXPECT_FALSE(record.problems.empty());
        }
    }
    // One record for each of the five cases: a request to an unknown path is recorded too,
    // although it gets a 404.
    EXPECT_EQ(backend.records().size(), 5u);
}

TEST(SessionBackendTest, InProcessTransportDeliversOnTheLoopAndTimesOut) {
    // The loop gets its virtual clock before the transport starts anything, so the time-out below
    // passes without real waiting.
    platform::MainLoop::resetMain(std::make_shared<platform::VirtualClock>());
    auto backend = std::make_shared<BackendDouble>(kesto::sim::DiffieHellmanGroup::modp768());
    kesto::sim::InProcessTransport transport(backend);
    platform::UrlRequest request;
    request.url = "https://rest.kesto.test" + kOpenPath;
    request.method = "POST";
    const std::string body = R"({"deviceID":"D1"})";
    request.body.assign(body.begin(), body.end());
    request.timeoutSeconds = 60;

    auto delegate = std::make_shared<platform::testing::RecordingUrlDelegate>();
    auto task = transport.start(request, delegate);
    // Nothing may reach the delegate from inside start(). The caller gets its task back first, and
    // the reply comes only when the loop runs.
    EXPECT_FALSE(delegate->done());
    platform::MainLoop::main().runUntilIdle();
    ASSERT_TRUE(delegate->done());
    EXPECT_EQ(parsed(delegate->body).get("errorCode")->describe(), "9000");

    BackendDouble::Fault slow;
    // 61 seconds is one more than the request's time-out of 60, so the time-out has to come before
    // the reply.
    slow.delay = std::chrono::milliseconds(61000);
    backend->setFault("OPEN_CHANNEL_FOR_DHA_URL", slow);
    auto late = std::make_shared<platform::testing::RecordingUrlDelegate>();
    auto lateTask = transport.start(request, late);
    // Running until idle does work that is due but does not move the clock, so the late exchange
    // is still open. Advancing by 60 seconds then reaches the time-out and stops short of the
    // reply at 61.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(late->done());
    platform::MainLoop::main().advance(60);
    ASSERT_TRUE(late->done());
    ASSERT_TRUE(late->error.has_value());
    EXPECT_EQ(late->error->code, platform::UrlErrorCode::timedOut);

    // A cancelled exchange says nothing more.
    backend->clearFaults();
    auto cancelled = std::make_shared<platform::testing::RecordingUrlDelegate>();
    // Cancelled before the loop has run, while the delivery is still waiting. A time-out sets
    // done() as a reply does, so done() staying false means that neither a reply nor an error
    // arrived.
    transport.start(request, cancelled)->cancel();
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(cancelled->done());
    // The cancelled request counts as well: the transport notes a request when it is started, not
    // when it is answered.
    EXPECT_EQ(transport.requests().size(), 3u);
    // The main loop is shared by the whole process, so it is replaced again to keep this test's
    // clock out of later tests.
    platform::MainLoop::resetMain();
}

}  // namespace
