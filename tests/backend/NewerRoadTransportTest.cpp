// The newer request road below the data handlers: the session transport's
// request form, its reachability gate, the mapping of what the transport
// delivered to (status, body), the certificate refusal, the serializer, the
// factory, and the step that turns every kind of answer into a Response.
#include <gtest/gtest.h>

#include "NewerRoadTestSupport.h"
#include "backend/road/BaseDataHandler.h"
#include "backend/road/DataHandler.h"
#include "backend/road/DeletionHold.h"
#include "backend/road/JsonSerializer.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "backend/road/WebServiceHandler.h"
#include "backend/testing/RecordingBusinessObject.h"
#include "platform/UserDefaults.h"

namespace {

using kesto::BaseDataHandler;
using kesto::Text;
using kesto::WebServiceHandler;
using kesto::testing::Received;
using kesto::testing::RecordingBusinessObject;
using platform::UrlError;
using platform::UrlResponse;
using platform::Value;
using platform::testing::FakeReply;

// The counterpart of Received one layer lower: it keeps what the transport's completion delivers,
// a status and an optional text, before a handler makes a Response of it. The block captures this
// object's address, so the object has to live until the main loop has run.
struct TransportAnswer {
    int calls = 0;
    // The starting 0 cannot be confused with a delivered status, because answerFromTransport turns
    // a status of 0 into -1.
    int status = 0;
    Text body;

    kesto::WebServiceCompletion block() {
        return [this](int s, const Text& b) {
            ++calls;
            status = s;
            body = b;
        };
    }
};

// Nothing here touches a real network. The scripted transport replies when env.run() lets the main
// loop work, so a test can look at the state between the call and its answer.
class NewerRoadTransportTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUp(); }
    void TearDown() override { env.tearDown(); }

    kesto::testing::NewerRoadEnvironment env;
};

TEST_F(NewerRoadTransportTest, MethodCodesGiveTheirMethods) {
    const std::pair<int, const char*> cases[] = {{0, "DELETE"}, {1, "GET"},  {2, "PUT"},
                                                 {3, "POST"},   {4, "POST"}, {-1, "POST"}};
    // Codes outside the known four, such as 4 and -1, fall back to POST and are not refused.
    for (const auto& [code, method] : cases)
        EXPECT_EQ(WebServiceHandler::httpRequestType(code), method) << code;
}

TEST_F(NewerRoadTransportTest, RequestCarriesJsonHeadersLanguageCallerHeadersAndUtf8Length) {
    WebServiceHandler handler;
    EXPECT_EQ(handler.timeOut(), 60);
    // The two Norwegian letters take two bytes each in UTF-8, hence the difference of two.
    // Content-Length has to count bytes, or the server would cut the body short.
    const std::string body = "{\"name\":\"\xC3\x86r\xC3\xB8\"}";  // 14 characters, 16 bytes
    const auto request = handler.makeRequest(
        "https://h/p", {{"Authorization", "Token T"}, {"content-type", "text/plain"}}, body, 3);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, "https://h/p");
    EXPECT_EQ(request.timeoutSeconds, 60.0);
    // A caller header replaces the default of the same name, in any letter case.
    const std::pair<const char*, const char*> expected[] = {{"Content-Type", "text/plain"},
                                                            {"Accept", "application/json"},
                                                            {"Accept-Language", "nb"},
                                                            {"Authorization", "Token T"},
                                                            {"Content-Length", "16"}};
    // The count shows that the caller's "content-type" took the place of the default and was not
    // added beside it. The language "nb" comes from the "nb-NO" that the environment sets as
    // preferred, without its region.
    EXPECT_EQ(request.headers.size(), std::size(expected));
    for (const auto& [name, value] : expected) EXPECT_EQ(request.valueForHeader(name), value) << name;
    EXPECT_EQ(std::string(request.body.begin(), request.body.end()), body);

    // No preferred language reads as "en"; a POST without a body text sends
    // no body and no length.
    platform::DeviceInfo::current().setPreferredLanguages({});
    // The same handler is used after the languages were cleared, so the language is read for each
    // request and not kept from when the handler was made. The default Content-Type is also back,
    // as a caller's headers count for one request only.
    const auto bare = handler.makeRequest("https://h/p", {}, std::nullopt, 3);
    EXPECT_EQ(bare.valueForHeader("Accept-Language"), "en");
    EXPECT_EQ(bare.valueForHeader("Content-Type"), "application/json");
    EXPECT_FALSE(bare.valueForHeader("Content-Length"));
    EXPECT_TRUE(bare.body.empty());
}

// Parameters arrive as one text with commas between the pairs. For these two methods each comma
// becomes "&" and the text is escaped, so "a=1,b=x y" ends up as "?a=1&b=x%20y", and neither body
// nor length is sent.
TEST_F(NewerRoadTransportTest, GetAndDeleteCarryTheBodyAsAQuery) {
    WebServiceHandler handler;
    for (int code : {0, 1}) {
        const auto request = handler.makeRequest("https://h/p", {}, std::string("a=1,b=x y"), code);
        EXPECT_EQ(request.url, "https://h/p?a=1&b=x%20y") << code;
        EXPECT_TRUE(request.body.empty());
        EXPECT_FALSE(request.valueForHeader("Content-Length"));
    }
    // Without a parameter text the address stays as it is, with no trailing question mark.
    EXPECT_EQ(handler.makeRequest("https://h/p", {}, std::nullopt, 1).url, "https://h/p");
}

TEST_F(NewerRoadTransportTest, UnreachableNetworkAnswersBeforeReturningAndSendsNothing) {
    env.setNetwork(false);
    TransportAnswer answer;
    kesto::DataHandler().sendPOSTDataToURL("https://h/p", {}, std::string("{}"), answer.block());
    EXPECT_EQ(answer.calls, 1);
    // 1234 is no HTTP status but the road's own number for an unreachable network, which the layer
    // above shows as "CE_1234".
    EXPECT_EQ(answer.status, 1234);
    EXPECT_FALSE(answer.body);
    // Running the loop afterwards shows that the answer given inside the call is the only one and
    // that no second one was queued.
    env.run();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(env.transport->requests().empty());
}

TEST_F(NewerRoadTransportTest, AnswersArriveOnTheMainLoopAsStatusAndText) {
    // At this layer an error status is passed on together with its body. Turning it into a client
    // error code is left to the handler, as the answer table further down shows.
    env.transport->setDefaultReply(FakeReply::body(500, R"({"x":1})"));
    TransportAnswer answer;
    kesto::DataHandler().sendPOSTDataToURL("https://h/p", {}, std::string("{}"), answer.block());
    EXPECT_EQ(answer.calls, 0);  // never inside the call
    env.run();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body, R"({"x":1})");
    ASSERT_EQ(env.transport->requests().size(), 1u);
    EXPECT_EQ(env.transport->requests()[0].method, "POST");
}

TEST_F(NewerRoadTransportTest, TheAccessorsGetSendsItsParametersAsAQuery) {
    env.transport->setDefaultReply(FakeReply::body(200, R"({"y":2})"));
    TransportAnswer answer;
    // The parameters use the same comma form as in makeRequest, here through the accessor that the
    // handlers hold, so the conversion is checked on the request that really reached the
    // transport.
    kesto::DataHandler().sendGETDataToURL("https://h/p", {{"Authorization", "Token T"}}, std::string("a=1,b=2"),
                                          answer.block());
    env.run();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"y":2})");
    ASSERT_EQ(env.transport->requests().size(), 1u);
    const auto& sent = env.transport->requests()[0];
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.url, "https://h/p?a=1&b=2");
    EXPECT_EQ(sent.valueForHeader("Authorization"), "Token T");
    EXPECT_TRUE(sent.body.empty());
}

// The table shows which part wins. An error takes precedence over a status and any data that came
// with it, a status without an error keeps its body even at 503, and anything without a usable
// number becomes -1.
TEST_F(NewerRoadTransportTest, TransportDeliveryMapsToStatusAndBody) {
    auto response = [](int status) {
        UrlResponse r;
        r.statusCode = status;
        return r;
    };
    // Neither byte can occur in UTF-8, so the text is reported as missing. An empty answer is a
    // different case and gives an empty text.
    const kesto::Bytes notUtf8 = {0xff, 0xfe};
    struct Case {
        const char* name;
        std::optional<UrlResponse> response;
        std::optional<kesto::Bytes> data;
        std::optional<UrlError> error;
        int status;
        Text body;
    } cases[] = {
        {"answer", response(200), kesto::bytesOf("{}"), std::nullopt, 200, "{}"},
        {"empty answer", response(200), kesto::Bytes{}, std::nullopt, 200, ""},
        {"not UTF-8", response(200), notUtf8, std::nullopt, 200, std::nullopt},
        {"error status keeps its body", response(503), kesto::bytesOf("down"), std::nullopt, 503, "down"},
        {"time-out", std::nullopt, std::nullopt, UrlError{-1001, "t"}, -1001, std::nullopt},
        {"failure after a header", response(200), kesto::bytesOf("{"), UrlError{-1005, "lost"}, -1005,
         std::nullopt},
        {"failure without a code", std::nullopt, std::nullopt, UrlError{0, "?"}, -1, std::nullopt},
        {"no HTTP answer at all", std::nullopt, kesto::Bytes{}, std::nullopt, -1, std::nullopt},
        {"status 0", response(0), kesto::Bytes{}, std::nullopt, -1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, body] = WebServiceHandler::answerFromTransport(c.response, c.data, c.error);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body, c.body);
    }
}

TEST_F(NewerRoadTransportTest, RefusedCertificateShowsItsAlertOnceAndStillCompletes) {
    // The reply is scripted as a good 200, so the failure seen below can only come from the
    // refused trust challenge and not from the answer.
    FakeReply refused = FakeReply::body(200, "{}");
    refused.challenge = platform::TrustChallenge{"rest.kesto.test", {}, platform::TrustResult::invalid};
    env.transport->setDefaultReply(refused);
    // The flag starts as true so that finding it false afterwards proves that the refusal cleared
    // it.
    env.app->pinningSuccess = true;
    TransportAnswer answer;
    kesto::DataHandler().sendPOSTDataToURL("https://rest.kesto.test/p", {}, std::string("{}"),
                                           answer.block());
    env.run();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, -1012);
    EXPECT_FALSE(env.app->pinningSuccess);
    const auto& texts = platform::Resources::main();
    const std::vector<std::string> alerts = {"customAlert " + texts.text("ERROR_TEXT") + "|" +
                                             texts.text("CERTIFICATE_ERROR_TEXT") + "|" +
                                             texts.text("OK_BUTTON_TEXT")};
    // The complete list of events is compared, so a second alert or any other call on the delegate
    // would fail here.
    EXPECT_EQ(env.app->events, alerts);

    // A -1012 while the last pin check passed is not a refused certificate of
    // ours: no certificate alert, and the caller hears of it as of any other
    // failure (which its error display shows as "CE_1000", never silence).
    env.app->events.clear();
    // This time the failure carries no trust challenge, so no pin check runs to change the flag,
    // and the number -1012 alone has to be judged by the flag as it stands.
    env.app->pinningSuccess = true;
    env.transport->setDefaultReply(FakeReply::failure(-1012));
    TransportAnswer other;
    kesto::DataHandler().sendPOSTDataToURL("https://rest.kesto.test/p", {}, std::string("{}"), other.block());
    env.run();
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(BaseDataHandler::getClientErrorCodeForHTTPStatusCode(other.status), "CE_1000");
    EXPECT_TRUE(env.app->events.empty());
}

TEST_F(NewerRoadTransportTest, WithoutATransportTheCallerHearsOfTheFailure) {
    // The transport is taken away after the set-up, with the network still reachable. The call
    // therefore passes the reachability gate and meets the missing transport behind it.
    kesto::ConnectionUtility::setTransport(nullptr);
    TransportAnswer answer;
    kesto::DataHandler().sendPOSTDataToURL("https://h/p", {}, std::string("{}"), answer.block());
    // The unreachable network answers inside the call, while this failure arrives on a later turn
    // of the main loop like an ordinary answer.
    EXPECT_EQ(answer.calls, 0);
    env.run();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.status, -1);
}

// No call of this road is the deletion of her profile: while one is under
// way nothing is sent, and the caller hears of the failure on a later turn.
TEST_F(NewerRoadTransportTest, WhileHerDeletionIsUnderwayNothingIsSent) {
    // A good reply stands ready, so only the hold can be the reason for the failure and for the
    // empty list of requests.
    env.transport->setDefaultReply(FakeReply::body(200, "{}"));
    auto defaults = platform::UserDefaults::standard();
    defaults->setBool(true, kesto::DeletionHold::kUnderwayKey);
    TransportAnswer held;
    kesto::DataHandler().sendPOSTDataToURL("https://h/p", {}, std::string(R"({"tokenID":"T-hers"})"), held.block());
    EXPECT_EQ(held.calls, 0);
    env.run();
    // The caller gets the general -1 without a body, which is the same answer as for a missing
    // transport, and gets it exactly once.
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.status, -1);
    EXPECT_FALSE(held.body);
    EXPECT_TRUE(env.transport->requests().empty());

    // Removing the key lifts the hold at once. The next call goes out without anything being
    // restarted, and the single recorded request shows that the held one was dropped and not sent
    // later.
    defaults->removeObjectForKey(kesto::DeletionHold::kUnderwayKey);
    TransportAnswer after;
    kesto::DataHandler().sendPOSTDataToURL("https://h/p", {}, std::string("{}"), after.block());
    env.run();
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(env.transport->requests().size(), 1u);
}

TEST_F(NewerRoadTransportTest, SerializerWritesCompactPlatformJsonAndReportsUnreadableText) {
    kesto::JsonSerializer serializer;
    EXPECT_FALSE(serializer.serialize(std::nullopt));
    // The output has no spaces, keeps the order in which the members were given, and escapes the
    // slash as "\/", the way the platform's JSON writer does.
    EXPECT_EQ(serializer.serialize(Value::object({{"u", "a/b"}, {"n", 1}, {"f", true}})),
              R"({"u":"a\/b","n":1,"f":true})");
    // Raw bytes have no JSON form, so the whole value gives no text and the member is not silently
    // left out.
    EXPECT_FALSE(serializer.serialize(Value::object({{"b", Value::fromBytes({1})}})));

    std::optional<kesto::SerializerError> error;
    // A missing text is not an error: there is no value and the error stays empty. The unreadable
    // texts below also give no value but do set the error, and a caller needs that to tell the two
    // apart.
    EXPECT_FALSE(serializer.deSerialize(std::nullopt, 0, error));
    EXPECT_FALSE(error);
    // "42" is valid JSON but has neither an object nor a list at the top, and it counts as
    // unreadable here. The answer table has the matching case, where a bare number ends as
    // "CE_999".
    for (const char* text : {"", "{", "42", "not json"}) {
        error.reset();
        EXPECT_FALSE(serializer.deSerialize(std::string(text), 0, error)) << text;
        EXPECT_TRUE(error) << text;
    }
    error.reset();
    auto value = serializer.deSerialize(std::string(R"({"a":[1,{"b":null}]})"), 7, error);
    ASSERT_TRUE(value);
    EXPECT_FALSE(error);
    value->find("a")->push(2);  // containers come back mutable
    // The list held 1 and an object with a null member, so the null was read without dropping its
    // object, and the pushed 2 makes three.
    EXPECT_EQ(value->find("a")->count(), 3u);
}

TEST_F(NewerRoadTransportTest, ClientErrorCodesForStatuses) {
    // Only three statuses have a code of their own: the unreachable network, the time-out and the
    // refused certificate. Everything else falls under "CE_1000", even 201, because this function
    // is for statuses that are not a plain 200.
    const std::pair<int, const char*> cases[] = {{1234, "CE_1234"},  {-1001, "CE_1001"}, {-1012, "CE_1012"},
                                                 {-1004, "CE_1000"}, {-1, "CE_1000"},    {500, "CE_1000"},
                                                 {201, "CE_1000"},   {0, "CE_1000"}};
    for (const auto& [status, code] : cases)
        EXPECT_EQ(BaseDataHandler::getClientErrorCodeForHTTPStatusCode(status), code) << status;
}

// The same transport error gives two results depending on the delegate's flag from the last pin
// check. The decision is made in answerFromTransport, and the step from status to code only sees
// its outcome.
TEST_F(NewerRoadTransportTest, ACertificateFailureAfterAGoodPinCheckIsAServerError) {
    env.app->pinningSuccess = true;
    const auto answer =
        WebServiceHandler::answerFromTransport(std::nullopt, std::nullopt, platform::UrlError{-1012, "cancelled"});
    EXPECT_EQ(BaseDataHandler::getClientErrorCodeForHTTPStatusCode(answer.first), "CE_1000");
    // While the pin check failed, it stays the refused certificate the road reported.
    env.app->pinningSuccess = false;
    const auto refused =
        WebServiceHandler::answerFromTransport(std::nullopt, std::nullopt, platform::UrlError{-1012, "cancelled"});
    EXPECT_EQ(BaseDataHandler::getClientErrorCodeForHTTPStatusCode(refused.first), "CE_1012");
}

TEST_F(NewerRoadTransportTest, FactoryServesItsTypesWithFreshParts) {
    using kesto::P2PDataHandlerFactory;
    auto owner = std::make_shared<RecordingBusinessObject>();
    // For transactions only type 0 exists, with or without an owner. For the application calls
    // type 1 exists only without an owner, and asking for an unsupported pair gives an empty
    // pointer that the caller has to check.
    EXPECT_TRUE(P2PDataHandlerFactory::createTransactionDataHandlerForType(0));
    EXPECT_FALSE(P2PDataHandlerFactory::createTransactionDataHandlerForType(1));
    EXPECT_FALSE(P2PDataHandlerFactory::createTransactionDataHandlerForType(1, owner));
    EXPECT_TRUE(P2PDataHandlerFactory::createApplictionDataHandlerForType(0));
    EXPECT_TRUE(P2PDataHandlerFactory::createApplictionDataHandlerForType(1));
    EXPECT_FALSE(P2PDataHandlerFactory::createApplictionDataHandlerForType(2));
    EXPECT_FALSE(P2PDataHandlerFactory::createApplictionDataHandlerForType(1, owner));
    EXPECT_FALSE(P2PDataHandlerFactory::handlerNamed("NoSuchHandler"));

    // The factory returns the access interfaces, which do not show how a handler is put together.
    // The cast to the common base reaches the owner, the serializer and the accessor.
    auto a = std::dynamic_pointer_cast<BaseDataHandler>(
        P2PDataHandlerFactory::createTransactionDataHandlerForType(0, owner));
    auto b = std::dynamic_pointer_cast<BaseDataHandler>(
        P2PDataHandlerFactory::createApplictionDataHandlerForType(0, owner));
    for (const auto& handler : {a, b}) {
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->bmoObject(), owner);
        EXPECT_TRUE(std::dynamic_pointer_cast<kesto::JsonSerializer>(handler->serializer()));
        EXPECT_TRUE(std::dynamic_pointer_cast<kesto::DataHandler>(handler->dataManager()));
    }
    // Each handler gets a serializer of its own, so two handlers share the owner they were given
    // but not their parts.
    EXPECT_NE(a->serializer(), b->serializer());
    EXPECT_FALSE(std::dynamic_pointer_cast<BaseDataHandler>(
                     P2PDataHandlerFactory::createApplictionDataHandlerForType(1))
                     ->bmoObject());
}

// Every kind of answer, through a real handler, the data accessor and the
// transport: what the completion receives.
TEST_F(NewerRoadTransportTest, AnswerTable) {
    // The two code columns exclude each other: either the road could not obtain a readable answer
    // and sets a client error code, or the service answered and its own code is passed on. The
    // last column is separate, as an object without a code is still written into the owner
    // although the call failed.
    struct Case {
        const char* name;
        std::optional<FakeReply> reply;  // nullopt: the network is down
        std::optional<std::string> clientErrorCode;
        std::optional<std::string> responseCode;
        bool success;
        bool written;
    } cases[] = {
        {"no network", std::nullopt, "CE_1234", std::nullopt, false, false},
        {"time-out", FakeReply::failure(-1001), "CE_1001", std::nullopt, false, false},
        {"refused connection", FakeReply::failure(-1004), "CE_1000", std::nullopt, false, false},
        {"server error with JSON", FakeReply::body(500, R"({"responseInfo":{"responseCode":"9000"}})"),
         "CE_1000", std::nullopt, false, false},
        {"created", FakeReply::body(201, "{}"), "CE_1000", std::nullopt, false, false},
        {"no content", FakeReply::body(204, ""), "CE_1000", std::nullopt, false, false},
        {"not JSON", FakeReply::body(200, "<html>"), "CE_999", std::nullopt, false, false},
        {"empty body", FakeReply::body(200, ""), "CE_999", std::nullopt, false, false},
        {"a bare number", FakeReply::body(200, "42"), "CE_999", std::nullopt, false, false},
        {"not UTF-8", FakeReply::body(200, "\xff\xfe"), "CE_999", std::nullopt, false, false},
        // JSON without a code cannot say what the bank did: read, but as a reply that cannot be read.
        {"a list", FakeReply::body(200, "[1,2,3]"), "CE_999", std::nullopt, false, false},
        {"no reply information", FakeReply::body(200, R"({"error":"upstream timeout"})"), "CE_999", std::nullopt,
         false, true},
        {"a null code", FakeReply::body(200, R"({"responseInfo":{"responseCode":null}})"), "CE_999", std::nullopt,
         false, true},
        {"success", FakeReply::body(200, R"({"responseInfo":{"responseCode":"9000"},"result":{"a":1}})"),
         std::nullopt, "9000", true, true},
        {"service code",
         FakeReply::body(200, R"({"responseInfo":{"responseCode":"1003","responseMessage":"m"}})"),
         std::nullopt, "1003", false, true},
        {"older envelope", FakeReply::body(200, R"({"errorCode":"9000"})"), std::nullopt, "9000", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<RecordingBusinessObject>();
        // The network is set again for each row, because the first row switches it off and the
        // others have to get past the gate.
        env.setNetwork(c.reply.has_value());
        if (c.reply) env.transport->setDefaultReply(*c.reply);
        Received received;
        kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(0, owner)
            ->fetchAllTabUnreadCountwithcompletionHandler(received.block());
        EXPECT_EQ(received.calls, c.reply ? 0 : 1);  // only the network gate answers at once
        env.run();
        ASSERT_EQ(received.calls, 1);
        ASSERT_TRUE(received.response);
        // The owner is the result in every row, failures included, so its presence says nothing
        // about success.
        EXPECT_EQ(received.response->result(), owner);
        EXPECT_EQ(received.clientErrorCode(), c.clientErrorCode);
        EXPECT_EQ(received.response->responseInfo()->responseCode(), c.responseCode);
        EXPECT_EQ(received.response->isSuccess(), c.success);
        // A list is readable JSON but is not written into the owner, while an object is written
        // even when it has no code.
        EXPECT_EQ(!owner->written.empty(), c.written);
    }
}

TEST_F(NewerRoadTransportTest, BothRoadsFindAPaymentsOutcomeUnknownAlike) {
    // The outcome is unknown when the request may have been carried out without the app learning
    // of it. That covers time-outs, lost connections, error statuses and replies without a code.
    // It is known when no connection came about or when the service refused with a code of its
    // own.
    struct Case {
        const char* name;
        FakeReply reply;
        bool unknown;
    } cases[] = {
        {"time-out", FakeReply::failure(-1001), true},
        {"server error with a body", FakeReply::body(503, R"({"errorCode":"9000"})"), true},
        {"not found", FakeReply::body(404, ""), true},
        {"connection lost", FakeReply::failure(-1005), true},
        {"reply that cannot be read", FakeReply::body(200, "<html>"), true},
        {"a list", FakeReply::body(200, "[1,2,3]"), true},
        {"JSON without a code", FakeReply::body(200, R"({"error":"upstream timeout"})"), true},
        {"the reply without its code", FakeReply::body(200, R"({"responseInfo":{},"result":{}})"), true},
        {"an empty code", FakeReply::body(200, R"({"errorCode":"","responseInfo":{"responseCode":""}})"), true},
        {"no connection made", FakeReply::failure(-1004), false},
        {"no such host", FakeReply::failure(-1003), false},
        {"no secure connection", FakeReply::failure(-1200), false},
        {"refused by the bank",
         FakeReply::body(200, R"({"errorCode":"6003","responseInfo":{"responseCode":"6003"}})"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One default reply serves both requests of the row, so the two roads are judged on
        // exactly the same answer.
        env.transport->setDefaultReply(c.reply);

        // The older road: a business object's reply check.
        kesto::BaseBO payment;
        // The older road reports through a callback on the business object and not through a
        // returned value, so the count is the proof that its check ran to the end.
        int reported = 0;
        payment.setBlockWebserviceCallback([&](const auto&, int32_t, int32_t) { ++reported; });
        auto runner = std::make_shared<kesto::ConnectionUtility>(
            kesto::Utils::createPostRequestForURLString("https://rest.kesto.test/p2pMobileWebService/pay", "{}"));
        ASSERT_TRUE(runner->executeRequest(
            [&](const kesto::CallOutcome& outcome) {
                // The reply check leaves its finding in the payment object, and isUnknown reads it
                // from there after the loop has run. For the newer road the same question is put
                // to the response information.
                payment.checkErrorMessageForWebservice(outcome, kesto::ServiceTag::payment);
            },
            nullptr));

        // The newer road: a data handler's Response.
        Received received;
        kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(
            0, std::make_shared<RecordingBusinessObject>())
            ->fetchAllTabUnreadCountwithcompletionHandler(received.block());
        env.run();

        // The fatal checks come first, since a verdict read before both roads have reported would
        // say nothing about the reply.
        ASSERT_EQ(reported, 1);
        ASSERT_EQ(received.calls, 1);
        ASSERT_TRUE(received.response);
        EXPECT_EQ(kesto::UnknownPaymentOutcome::isUnknown(payment), c.unknown);
        EXPECT_EQ(kesto::UnknownPaymentOutcome::isUnknown(received.response->responseInfo()), c.unknown);
    }
}

// The transport test above stops at status -1012. Here the same refusal passes through a complete
// handler, and the caller has to find "CE_1012" rather than the general "CE_1000".
TEST_F(NewerRoadTransportTest, RefusedCertificateReachesTheCallerAsItsOwnCode) {
    FakeReply refused = FakeReply::body(200, "{}");
    refused.challenge = platform::TrustChallenge{"rest.kesto.test", {}, platform::TrustResult::invalid};
    env.transport->setDefaultReply(refused);
    Received received;
    kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(
        0, std::make_shared<RecordingBusinessObject>())
        ->fetchAllTabUnreadCountwithcompletionHandler(received.block());
    env.run();
    EXPECT_EQ(received.calls, 1);
    EXPECT_EQ(received.clientErrorCode(), "CE_1012");
    EXPECT_EQ(env.app->events.size(), 1u);  // the one certificate alert
}

// The reply is a good one, so the missing Response comes from the missing owner alone: this call
// writes its result into an owner, and the type 1 handler has none.
TEST_F(NewerRoadTransportTest, OwnerCallOnAHandlerWithoutOwnerCompletesWithoutResponse) {
    env.transport->setDefaultReply(FakeReply::body(200, R"({"responseInfo":{"responseCode":"9000"}})"));
    Received received;
    kesto::P2PDataHandlerFactory::createApplictionDataHandlerForType(1)
        ->fetchAllTabUnreadCountwithcompletionHandler(received.block());
    env.run();
    // The count is what proves that the caller was told, because an empty response is also how
    // Received looks before any answer.
    EXPECT_EQ(received.calls, 1);
    EXPECT_FALSE(received.response);
}

}  // namespace
