// The older request road: the request builder and endpoint list, and the
// connection runner (loader, reachability gate, delivery on the main loop,
// cancellation, certificate refusal and time-out), on the scripted transport
// and over loopback HTTPS with the pinned test certificate.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "backend/road/DeletionHold.h"
#include "backend/road/ISPCertificatePinning.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/CurlTransport.h"
#include "platform/testing/FakeUrlTransport.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"
#include "LoopbackTestSupport.h"

namespace {

using kesto::ConnectionUtility;
using kesto::Text;
using platform::UrlError;
using platform::UrlResponse;
using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;
using kesto::testing::SessionTestEnvironment;

// Collects what a completion delivered. The count is separate from the fields because an empty
// answer and no answer at all would otherwise look alike, and because a second call would
// overwrite the first unnoticed.
struct Answer {
    int calls = 0;
    std::optional<UrlResponse> response;
    Text body;
    std::optional<UrlError> error;
};

// The returned completion holds a reference, so the Answer must outlive the run. Every call
// replaces the three outcome fields and only the count adds up, which is why tests check the count
// before reading the rest.
ConnectionUtility::Completion recordInto(Answer& answer) {
    return [&answer](const kesto::CallOutcome& outcome) {
        ++answer.calls;
        answer.response = outcome.response();
        answer.body = outcome.body();
        answer.error = outcome.error();
    };
}

class OlderRequestRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        fake = std::make_shared<FakeUrlTransport>();
        // The transport is set on the class, not on a runner, so it serves every ConnectionUtility
        // a test creates. The fixture keeps its own pointer to the same object to script replies
        // and count what was sent.
        ConnectionUtility::setTransport(fake);
    }
    void TearDown() override { env.tearDown(); }

    // Builds a fresh runner for each call, always for the same address. It is handed out as a
    // shared_ptr so that a test can drop its own reference while the run is still going.
    std::shared_ptr<ConnectionUtility> runner(const std::string& body = "{}") {
        return std::make_shared<ConnectionUtility>(
            kesto::Utils::createPostRequestForURLString("https://rest.kesto.test/p2pMobileWebService/x", body));
    }

    kesto::testing::SessionTestEnvironment env;
    std::shared_ptr<FakeUrlTransport> fake;
};

TEST_F(OlderRequestRoadTest, RequestBuilderMakesTheOnePostForm) {
    struct Case {
        std::string url;
        std::string body;
        std::string expectedUrl;
        std::string expectedLength;
    } cases[] = {
        {"https://h/p2pMobileWebService/a", R"({"k":"v"})", "https://h/p2pMobileWebService/a", "9"},
        // Non-ASCII text counts its UTF-8 bytes, not its characters.
        {"https://h/p2pMobileWebService/a", "{\"name\":\"\xC3\x86r\xC3\xB8\"}", "https://h/p2pMobileWebService/a", "16"},
        {"https://h/p w/\xC3\xA6?q={x}", "", "https://h/p%20w/%C3%A6?q=%7Bx%7D", "0"},
    };
    // Traced lengths: {"k":"v"} is 9 bytes. The second body has 14 characters, but its two
    // non-ASCII letters take two bytes each, giving 16. In the third address the space, the
    // non-ASCII letter and the braces are percent-escaped, while the ? and = that structure the
    // query stay as they are.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto request = kesto::Utils::createPostRequestForURLString(c.url, c.body);
        EXPECT_EQ(request.url, c.expectedUrl);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.timeoutSeconds, 60.0);
        EXPECT_EQ(request.valueForHeader("User-Agent"), "Kesto");
        EXPECT_EQ(request.valueForHeader("Content-Length"), c.expectedLength);
        EXPECT_EQ(request.valueForHeader("Content-Type"), "application/json; charset=UTF-8");
        EXPECT_EQ(std::string(request.body.begin(), request.body.end()), c.body);
        // Stops here on a wrong count, because the lines below index the list. Exactly three
        // headers in a fixed order also means that an added header fails the test even if the
        // three values are right.
        ASSERT_EQ(request.headers.size(), 3u);
        EXPECT_EQ(request.headers[0].first, "User-Agent");
        EXPECT_EQ(request.headers[1].first, "Content-Length");
        EXPECT_EQ(request.headers[2].first, "Content-Type");
    }
}

TEST_F(OlderRequestRoadTest, EndpointAddressesComeFromTheOneListOnTheConfiguredHost) {
    EXPECT_EQ(kesto::Utils::getURLFromPlistForKey("OPEN_CHANNEL_FOR_DHA_URL"),
              "https://rest.kesto.test/p2pMobileWebService/utility/openChannelForDHA");
    // An unknown key does not fail: the lookup still returns an address, with "(null)" where the
    // path belongs. The loop over all keys below relies on this marker to detect a missing entry.
    EXPECT_EQ(kesto::Utils::getURLFromPlistForKey("NO_SUCH_KEY"), "https://rest.kesto.test/p2pMobileWebService/(null)");
    // Addresses are put together at each lookup, so changing the host and port affects keys that
    // are asked for afterwards. The port shows up in the address only now; the default address
    // above has none.
    kesto::BackendHosts::setRestHost("localhost");
    kesto::Utils::setRestServicePort(8443);
    EXPECT_EQ(kesto::Utils::getURLFromPlistForKey("LOGIN_P2P_USER_URL"),
              "https://localhost:8443/p2pMobileWebService/login/loginP2PUser");
    // The second service shares host and port with the first and differs only in its path. The
    // base ends in a slash, so a path is appended without one.
    EXPECT_EQ(kesto::Utils::getP2BBaseURL(), "https://localhost:8443/p2bMobileWebService/");

    // Every key the app names is in the list, each with its own path.
    const char* keys[] = {
        "OPEN_CHANNEL_FOR_DHA_URL", "FINALIZE_CHANNEL_FOR_DHA_URL", "REQUEST_UNAUTHORIZED_TOKEN_URL",
        "GET_CONFIG_PARAMETERS_URL", "GENERATE_OTP_URL", "VALIDATE_OTP_URL", "LOGIN_P2P_USER_URL", "LOGOUT_P2P_URL",
        "VALIDATE_BANKID_URL", "GET_REJECT_PAYMENT_URL", "GET_SURCHARGE_FEE_BEFORE_PAYMENT", "VALIDATE_SSN_URL",
        "ACTIVATE_PROFILE_URL", "SEARCH_P2P_PROFILE_URL", "ADD_PIN_URL", "UPDATE_PIN_URL", "VALIDATE_PIN_USER_URL",
        "ADD_ACCOUNT_NUMBER_URL", "UPDATE_ACCOUNT_NUMBER_URL", "REGISTER_CREDIT_CARD_URL", "UPDATE_CREDIT_CARD_URL",
        "ADD_PAYMENT_CARD", "GET_PROFILE_URL_KEY", "DELETE_P2P_PROFILE_URL", "DELETE_INCOMPLETE_P2P_PROFILE_URL",
        "GET_BANK_NAME_URL", "GET_BANK_NAME", "ADD_EMAIL_AND_ACTIVATE_PROFILE_URL", "UPDATE_EMAIL_URL",
        "BALANCE_DETAILS_URL", "GET_REACTIVE_PROFILE_BY_CARD_URL", "GET_REACTIVE_PROFILE_BY_BANKID_URL",
        "GET_CARD_INFO_URL", "GET_VALIDATE_CARD_URL", "GET_ACCOUNT_NUMBER_CHECK_URL", "MAKE_PAYMENT_CARD_DEFAULT",
        "UPDATE_CARD_EXPIRATION_ALERT", "GET_ALL_PAYMENT_SOURCE"};
    std::set<std::string> seen;
    for (const char* key : keys) {
        const std::string url = kesto::Utils::getURLFromPlistForKey(key);
        EXPECT_EQ(url.find("(null)"), std::string::npos) << key;
        // insert reports false in second when the address is already in the set, so two keys
        // sharing one path fail here with the name of the later key.
        EXPECT_TRUE(seen.insert(url).second) << key;
    }
    // Must be changed together with the key array above, which holds 38 distinct names.
    EXPECT_EQ(seen.size(), 38u);
}

TEST_F(OlderRequestRoadTest, AnswerArrivesOnTheMainLoopWithTheLoaderAroundIt) {
    for (bool indicator : {true, false}) {
        SCOPED_TRACE(indicator);
        // The host's event log runs on across both passes, so it is emptied to keep the first
        // pass's loader entries out of the second.
        env.host->events.clear();
        fake->setDefaultReply(FakeReply::body(200, R"({"errorCode":"9000"})"));
        Answer answer;
        auto call = runner();
        call->setIsActivityIndicatorRequired(indicator);
        EXPECT_TRUE(call->executeRequest(recordInto(answer), nullptr));
        EXPECT_EQ(answer.calls, 0);  // never inside the call
        call.reset();                // the running connection keeps the runner alive
        env.run();
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.response->statusCode, 200);
        EXPECT_EQ(answer.body, R"({"errorCode":"9000"})");
        EXPECT_FALSE(answer.error);
        if (indicator) {
            // Comparing the whole list checks the order and that the loader goes up once and comes
            // down once; a repeated or missing entry would fail.
            EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
        } else {
            EXPECT_TRUE(env.host->events.empty());
        }
    }
}

// With no transport the loader has already gone up by the time the start fails, so the runner has
// to take it down itself. The completion is not called here: the false return is the caller's only
// sign of failure.
TEST_F(OlderRequestRoadTest, RunThatCannotStartLeavesNoLoaderBehind) {
    ConnectionUtility::setTransport(nullptr);
    Answer answer;
    EXPECT_FALSE(runner()->executeRequest(recordInto(answer), nullptr));
    env.run();
    EXPECT_EQ(answer.calls, 0);
    EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
}

TEST_F(OlderRequestRoadTest, GatedRunAnswersOfflineAtOnceAndSendsNothing) {
    fake->setDefaultReply(FakeReply::body(200, "{}"));
    env.host->internetFlag = false;
    Answer answer;
    auto call = runner();
    // False does not mean silence on this path: the completion has already run, unlike a start
    // that fails for want of a transport. A caller that reports its own error on false would
    // report twice.
    EXPECT_FALSE(call->executeRequestwithoutLoader(recordInto(answer), nullptr));
    ASSERT_EQ(answer.calls, 1);  // synchronously, before the call returned
    EXPECT_FALSE(answer.response);
    // The offline case is told by this marker text in the body, with neither a response nor an
    // error set, so a caller testing only the error would miss it.
    EXPECT_EQ(answer.body, "internetnotAvailable");
    EXPECT_FALSE(answer.error);
    EXPECT_TRUE(fake->requests().empty());
    // The call itself switched the indicator off. A new runner has it on, as the loader events of
    // the tests that never set it show.
    EXPECT_FALSE(call->isActivityIndicatorRequired());

    env.host->internetFlag = true;
    Answer online;
    auto second = runner();
    EXPECT_TRUE(second->executeRequestwithoutLoader(recordInto(online), nullptr));
    env.run();
    EXPECT_EQ(online.calls, 1);
    EXPECT_EQ(fake->requests().size(), 1u);
    EXPECT_TRUE(env.host->events.empty());  // no loader on this path
}

// While the deletion of her profile is under way only its own call leaves:
// every other run, with or without the loader, sends nothing and still hears
// back once, on a later turn, with its loader taken down.
TEST_F(OlderRequestRoadTest, WhileHerDeletionIsUnderwayOnlyItsOwnCallLeaves) {
    fake->setDefaultReply(FakeReply::body(200, R"({"errorCode":"0"})"));
    auto defaults = platform::UserDefaults::standard();
    // The mark lives in the user defaults and is written directly, so the hold can be tested
    // without running a deletion. The runners are not told about it; they find it when they are
    // started.
    defaults->setBool(true, kesto::DeletionHold::kUnderwayKey);
    for (bool indicator : {true, false}) {
        SCOPED_TRACE(indicator);
        env.host->events.clear();
        Answer held;
        // The same body is used for the deletion's own call below, so what lets that call through
        // can only be its flag, not its content.
        auto call = runner(R"({"tokenID":"T-hers"})");
        const bool started = indicator ? call->executeRequest(recordInto(held), nullptr)
                                       : call->executeRequestwithoutLoader(recordInto(held), nullptr);
        EXPECT_TRUE(started);  // an answer comes
        EXPECT_EQ(held.calls, 0);
        call.reset();
        env.run();
        ASSERT_EQ(held.calls, 1);
        EXPECT_FALSE(held.response);
        ASSERT_TRUE(held.error);
        EXPECT_EQ(held.error->code, ConnectionUtility::kIncompleteRequestErrorCode);
        // The fake's request list is not cleared between passes, so this also covers the pass
        // before. The totals of one and two further down count on the held runs having added
        // nothing.
        EXPECT_TRUE(fake->requests().empty());
        const std::vector<std::string> loader = {"loader 1", "loader 0"};
        EXPECT_EQ(env.host->events, indicator ? loader : std::vector<std::string>{});
    }

    Answer deletion;
    auto own = runner(R"({"tokenID":"T-hers"})");
    // This flag is what exempts a run from the hold. It has to be set before the run is started.
    own->setIsProfileDeletion(true);
    EXPECT_TRUE(own->executeRequest(recordInto(deletion), nullptr));
    env.run();
    ASSERT_EQ(deletion.calls, 1);
    EXPECT_EQ(deletion.response->statusCode, 200);
    EXPECT_EQ(fake->requests().size(), 1u);

    // Once the mark is gone every call leaves again.
    defaults->removeObjectForKey(kesto::DeletionHold::kUnderwayKey);
    Answer after;
    EXPECT_TRUE(runner()->executeRequest(recordInto(after), nullptr));
    env.run();
    ASSERT_EQ(after.calls, 1);
    EXPECT_EQ(after.response->statusCode, 200);
    EXPECT_EQ(fake->requests().size(), 2u);
}

TEST_F(OlderRequestRoadTest, CancelledRunnerCallsNothing) {
    fake->setDefaultReply(FakeReply::body(200, "{}"));
    Answer kept;
    auto call = runner();
    EXPECT_TRUE(call->executeRequest(recordInto(kept), nullptr));
    // Cancelling this way drops the request but keeps the completion. The runner must therefore
    // hold back the answer by itself, since there is still a block it could call.
    call->removeConnection();
    EXPECT_TRUE(call->onCompletion());  // the block stays set
    EXPECT_FALSE(call->request());
    // The loop is run after the cancellation so that an answer already queued would have its
    // chance to arrive; checking without it would prove nothing.
    env.run();
    EXPECT_EQ(kept.calls, 0);

    Answer dropped;
    auto other = runner();
    EXPECT_TRUE(other->executeRequest(recordInto(dropped), nullptr));
    // The stronger cancellation also clears the completion, so nothing the caller captured is kept
    // alive through it.
    other->removeAllConnectionWithCallbackNil();
    EXPECT_FALSE(other->onCompletion());
    env.run();
    EXPECT_EQ(dropped.calls, 0);
}

// The alert depends on two things together. Code -1012 with a failed pin check shows it; the same
// code after a good pin does not, and neither do -1001 and -1004 even with the pin flag false. In
// all four rows the completion still receives the error.
TEST_F(OlderRequestRoadTest, FailuresReachTheCompletionARefusedCertificateAfterItsAlert) {
    struct Case {
        const char* name;
        int code;
        bool pinningSucceeded;
        bool completionCalled;
        std::vector<std::string> shown;  // the error table's report
    } cases[] = {
        {"refused certificate", -1012, false, true, SessionTestEnvironment::shown(-1012)},
        {"cancelled after a good pin", -1012, true, true, {}},
        {"time-out", -1001, false, true, {}},
        {"no connection", -1004, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.host->events.clear();
        env.app->events.clear();
        // The fake only plays back an error code, so the result of the pin check is set by hand
        // before the run.
        env.app->pinningSuccess = c.pinningSucceeded;
        fake->setDefaultReply(FakeReply::failure(c.code));
        Answer answer;
        EXPECT_TRUE(runner()->executeRequest(recordInto(answer), nullptr));
        env.run();
        EXPECT_EQ(answer.calls, c.completionCalled ? 1 : 0);
        if (c.completionCalled) {
            ASSERT_TRUE(answer.error);
            EXPECT_EQ(answer.error->code, c.code);
            EXPECT_FALSE(answer.response);
            EXPECT_FALSE(answer.body);
        }
        // The loader must come down on failures as well, whether or not an alert was shown.
        EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
        EXPECT_EQ(env.app->events, c.shown);
    }
}

// The bytes FF and FE never occur in valid UTF-8, so the body cannot be turned into text. The
// response survives with its status 200, which means a caller has to check the body even after a
// successful status.
TEST_F(OlderRequestRoadTest, BodyThatIsNotUtf8ArrivesAsNil) {
    fake->setDefaultReply(FakeReply::body(200, std::string("{\"a\":\"\xFF\xFE\"}")));
    Answer answer;
    EXPECT_TRUE(runner()->executeRequest(recordInto(answer), nullptr));
    env.run();
    ASSERT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.response->statusCode, 200);
    EXPECT_FALSE(answer.body);
}

TEST_F(OlderRequestRoadTest, HttpsAnswersAreNeverCached) {
    UrlResponse response;
    response.url = "https://rest.kesto.test/p2pMobileWebService/x";
    EXPECT_FALSE(ConnectionUtility::shouldCacheResponse(response));
    // The scheme is matched without regard to case, as URL schemes are case-insensitive; an exact
    // comparison with "https" would let this answer be cached.
    response.url = "HTTPS://rest.kesto.test/x";
    EXPECT_FALSE(ConnectionUtility::shouldCacheResponse(response));
    response.url = "http://rest.kesto.test/x";
    EXPECT_TRUE(ConnectionUtility::shouldCacheResponse(response));
}

// ---- over loopback HTTPS, with the app's pin check --------------------------

class OlderRequestRoadOverTlsTest : public ::testing::Test {
protected:
    // The server answers only what each test scripts on it.
    void SetUp() override { loopback.setUp(kesto::sim::DiffieHellmanGroup::modp768(), false); }
    void TearDown() override { loopback.tearDown(); }

    // Picks out the alerts from the app's mixed event log. rfind with position 0 can match only at
    // the start, so an event that merely mentions customAlert further on is not counted.
    std::vector<std::string> alerts() const {
        std::vector<std::string> found;
        for (const auto& event : env.app->events)
            if (event.rfind("customAlert", 0) == 0) found.push_back(event);
        return found;
    }

    // Starts the run and turns the main loop until the completion has been called, a new alert has
    // appeared or the wall time is used up. If the completion was not called, the returned Answer
    // has zero calls, so callers check that before the fields.
    Answer runToEnd(std::shared_ptr<ConnectionUtility> call, double wallSeconds = 10) {
        Answer answer;
        bool finished = false;
        const size_t alertsBefore = alerts().size();
        auto record = recordInto(answer);
        EXPECT_TRUE(call->executeRequest(
            [&](const kesto::CallOutcome& outcome) {
                record(outcome);
                finished = true;
            },
            nullptr));
        // Alerts are compared with the count from before the run because the log is not cleared
        // between runs. In the certificate test the refusal's alert is still listed when the slow
        // run starts, and would end that wait at once.
        platform::MainLoop::main().runUntil(
            [&] { return finished || alerts().size() > alertsBefore; },
            wallSeconds);
        return answer;
    }

    kesto::testing::LoopbackBackend loopback;
    // Has to stay below loopback, since members are initialised in the order they are declared and
    // this one refers into it.
    kesto::testing::SessionTestEnvironment& env = loopback.env;
};

TEST_F(OlderRequestRoadOverTlsTest, PinnedServerAnswersWrongCertificateIsRefusedSlowServerTimesOut) {
    loopback.server().setReply("/p2pMobileWebService/x", {200, R"({"errorCode":"9000"})", "application/json", {}, {}});
    const std::string url = kesto::Utils::getP2PBaseURL() + "x";

    auto pinned = runToEnd(std::make_shared<ConnectionUtility>(kesto::Utils::createPostRequestForURLString(url, "{}")));
    ASSERT_EQ(pinned.calls, 1);
    EXPECT_EQ(pinned.response->statusCode, 200);
    EXPECT_EQ(pinned.body, R"({"errorCode":"9000"})");
    EXPECT_TRUE(env.app->pinningSuccess);
    ASSERT_EQ(loopback.server().requests().size(), 1u);
    EXPECT_EQ(loopback.server().requests()[0].header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(loopback.server().requests()[0].header("User-Agent"), "Kesto");

    // Another certificate of the same authority: trusted by the system, not pinned.
    loopback.server().setIdentity(kesto::sim::TestPki::shared().identity(kesto::sim::TestPki::shared().otherRestLeaf));
    auto refused = runToEnd(std::make_shared<ConnectionUtility>(kesto::Utils::createPostRequestForURLString(url, "{}")));
    EXPECT_EQ(refused.calls, 1);  // after the road's own alert
    // The list covers the whole test so far, so this also shows that the earlier, pinned run
    // raised no alert.
    EXPECT_EQ(alerts(), SessionTestEnvironment::shown(-1012));
    // Still the one request from the pinned run: the connection is given up before the POST is
    // sent, so its body never reaches a server with the wrong certificate.
    EXPECT_EQ(loopback.server().requests().size(), 1u);  // nothing was sent to it

    // The pinned certificate is put back so that the next run can fail only by being slow.
    loopback.server().setIdentity(kesto::sim::TestPki::shared().identity(kesto::sim::TestPki::shared().restLeaf));
    // The 3000 ms delay lies between the request's limit of 1 second and the 10 seconds runToEnd
    // waits, so the request times out well before the test gives up.
    loopback.server().setReply("/p2pMobileWebService/slow", {200, "{}", "application/json", {}, std::chrono::milliseconds(3000)});
    auto request = kesto::Utils::createPostRequestForURLString(kesto::Utils::getP2PBaseURL() + "slow", "{}");
    request.timeoutSeconds = 1;  // the road's 60 seconds, shortened for the test
    auto slow = runToEnd(std::make_shared<ConnectionUtility>(request));
    ASSERT_EQ(slow.calls, 1);
    ASSERT_TRUE(slow.error);
    EXPECT_EQ(slow.error->code, platform::UrlErrorCode::timedOut);
}

TEST_F(OlderRequestRoadOverTlsTest, RedirectsStayOnTheRestServerOrFailAsARefusedConnection) {
    const auto& pki = kesto::sim::TestPki::shared();
    // The REST host's name on another port, presenting the pinned certificate:
    // only the port tells it apart.
    kesto::sim::HttpsServer elsewhere(pki.identity(pki.restLeaf));
    ASSERT_TRUE(elsewhere.start());
    // The other server would answer with a plain success, so a redirect that was wrongly followed
    // would show up as a 200 instead of an error.
    elsewhere.setDefaultReply({200, R"({"errorCode":"9000"})", "application/json", {}, {}});
    platform::CurlTransportConfig config;
    config.trust = platform::TrustStore::create(true, {pki.root->pem()});
    // Each curl resolve entry is host:port:address and applies to that port only, so both servers
    // need one. Without the second, the redirect could fail merely because the name did not
    // resolve, and the test would say nothing about the redirect rule.
    for (const int port : {loopback.server().port(), elsewhere.port()})
        config.resolve.push_back(std::string(kesto::sim::TestPki::restHost) + ":" + std::to_string(port) + ":127.0.0.1");
    // Replaces the transport for the whole class, so it must come before the first run of this
    // test.
    ConnectionUtility::setTransport(std::make_shared<platform::CurlTransport>(config));

    const std::string base = kesto::Utils::getP2PBaseURL();
    // Status 307 obliges the client to repeat the same method and body at the new address, which
    // is what makes the body check on the second request meaningful.
    loopback.server().setReply("/p2pMobileWebService/moved", {307, "", "text/plain", {{"Location", base + "final"}}, {}});
    loopback.server().setReply("/p2pMobileWebService/away",
                     {307, "", "text/plain", {{"Location", elsewhere.baseUrl(kesto::sim::TestPki::restHost) + "/x"}}, {}});
    loopback.server().setReply("/p2pMobileWebService/final", {200, R"({"errorCode":"9000"})", "application/json", {}, {}});

    auto followed = runToEnd(std::make_shared<ConnectionUtility>(
        kesto::Utils::createPostRequestForURLString(base + "moved", R"({"tokenID":"t"})")));
    ASSERT_EQ(followed.calls, 1);
    ASSERT_TRUE(followed.response);
    EXPECT_EQ(followed.response->statusCode, 200);
    EXPECT_EQ(followed.body, R"({"errorCode":"9000"})");
    // One request for moved and one for final. The second must carry the original body unchanged.
    ASSERT_EQ(loopback.server().requests().size(), 2u);
    EXPECT_EQ(loopback.server().requests()[1].body, R"({"tokenID":"t"})");

    // Empties the log so that the count after the next run covers only the redirect to the other
    // port.
    loopback.server().clearRequests();
    auto refused = runToEnd(std::make_shared<ConnectionUtility>(
        kesto::Utils::createPostRequestForURLString(base + "away", R"({"tokenID":"t"})")));
    ASSERT_EQ(refused.calls, 1);
    ASSERT_TRUE(refused.error);
    // A refused redirect looks to the caller just like a server that cannot be reached. The 307
    // itself is not passed on as a response.
    EXPECT_EQ(refused.error->code, platform::UrlErrorCode::cannotConnectToHost);
    EXPECT_FALSE(refused.response);
    // This one request is the call to away itself; the refusal comes only after its redirect has
    // been read.
    EXPECT_EQ(loopback.server().requests().size(), 1u);
    EXPECT_TRUE(elsewhere.requests().empty());  // the body went nowhere else
}

}  // namespace
