// The libcurl transport against the loopback HTTPS double: trust challenges
// on real TLS, failures and their codes, cancellation, that every new
// request is checked again, and the time-out and the double's delays on a
// virtual clock.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"
#include "platform/testing/RecordingUrlDelegate.h"
#include "sim/server/CountingTransport.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"

namespace {

using platform::CurlTransport;
using platform::TrustChallenge;
using platform::TrustDisposition;
using platform::TrustResult;
using platform::UrlRequest;
using platform::testing::RecordingUrlDelegate;
using kesto::sim::HttpsServer;
using kesto::sim::ScriptedReply;
using kesto::sim::TestPki;

const TestPki& pki() { return TestPki::shared(); }

std::shared_ptr<platform::TrustStore> trustWithTestRoot() {
    static auto trust = platform::TrustStore::create(true, {pki().root->pem()});
    return trust;
}

class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainLoop::resetMain();
        server = std::make_unique<HttpsServer>(pki().identity(pki().restLeaf));
        ASSERT_TRUE(server->start());
        server->setDefaultReply({200, "ok", "text/plain", {}, std::chrono::milliseconds(0)});
        transport = std::make_unique<CurlTransport>(configForServer());
    }
    // A transport's settings for the test server under both its host names.
    platform::CurlTransportConfig configForServer() const {
        platform::CurlTransportConfig config;
        config.trust = trustWithTestRoot();
        const std::string port = std::to_string(server->port());
        config.resolve = {std::string(TestPki::restHost) + ":" + port + ":127.0.0.1",
                          std::string(TestPki::publicHost) + ":" + port + ":127.0.0.1"};
        return config;
    }
    void TearDown() override {
        transport.reset();
        server->stop();
        platform::Clock::setCurrent(nullptr);
        platform::MainLoop::resetMain();
    }

    // Runs the main loop in short slices of real time (a loop on a virtual
    // clock wakes only for posts) until `done` or `seconds` have passed;
    // answers done().
    static bool runFor(double seconds, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            platform::MainLoop::main().runUntil(done, 0.01);
        }
        return done();
    }

    UrlRequest request(const std::string& path, const std::string& host = TestPki::restHost) const {
        UrlRequest made;
        made.url = server->baseUrl(host) + path;
        made.timeoutSeconds = 30;
        return made;
    }

    std::shared_ptr<RecordingUrlDelegate> run(const UrlRequest& made,
                                              std::function<TrustDisposition(const TrustChallenge&)> answer = {}) {
        auto delegate = std::make_shared<RecordingUrlDelegate>();
        delegate->onChallenge = std::move(answer);
        auto task = transport->start(made, delegate);
        platform::MainLoop::main().runUntil([&] { return delegate->done(); }, 60);
        return delegate;
    }

    std::unique_ptr<HttpsServer> server;
    std::unique_ptr<CurlTransport> transport;
};

TEST_F(CurlTransportTest, TrustChallengeCarriesTheEvaluationAndItsAnswerDecides) {
    using Answer = std::optional<TrustDisposition>;  // nullopt: default handling
    struct Case {
        const char* name;
        std::shared_ptr<kesto::sim::TestCertificate> leaf;
        std::string host;
        Answer answer;
        TrustResult expectedTrust;
        int expectedError;  // 0: answered 200
    };
    const std::vector<Case> cases = {
        {"trusted chain, default handling", pki().restLeaf, TestPki::restHost, std::nullopt, TrustResult::unspecified,
         0},
        {"trusted chain, refused by the app", pki().restLeaf, TestPki::restHost, TrustDisposition::cancelChallenge,
         TrustResult::unspecified, -1012},
        {"self-signed, default handling", pki().selfSignedRestLeaf, TestPki::restHost, std::nullopt,
         TrustResult::recoverableTrustFailure, -1202},
        {"self-signed, refused by the app", pki().selfSignedRestLeaf, TestPki::restHost,
         TrustDisposition::cancelChallenge, TrustResult::recoverableTrustFailure, -1012},
        {"self-signed, let through by the app", pki().selfSignedRestLeaf, TestPki::restHost,
         TrustDisposition::useCredential, TrustResult::recoverableTrustFailure, 0},
        {"expired, default handling", pki().expiredRestLeaf, TestPki::restHost, std::nullopt,
         TrustResult::recoverableTrustFailure, -1202},
        {"certificate for another host", pki().restLeaf, TestPki::publicHost, std::nullopt,
         TrustResult::recoverableTrustFailure, -1202},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->setIdentity(pki().identity(c.leaf));
        auto delegate = run(request("/ping", c.host), [&](const TrustChallenge&) {
            return c.answer.value_or(TrustDisposition::performDefaultHandling);
        });
        ASSERT_TRUE(delegate->done());
        ASSERT_EQ(delegate->challenges.size(), 1u);
        const TrustChallenge& challenge = delegate->challenges[0];
        EXPECT_EQ(challenge.host, c.host);
        EXPECT_EQ(challenge.trustResult, c.expectedTrust);
        ASSERT_FALSE(challenge.certificateChain.empty());
        EXPECT_EQ(challenge.certificateChain.front(), c.leaf->der());
        if (c.expectedTrust == TrustResult::unspecified) {
            // The evaluated chain reaches the anchor even though the server
            // does not send it.
            ASSERT_EQ(challenge.certificateChain.size(), 3u);
            EXPECT_EQ(challenge.certificateChain[1], pki().intermediate->der());
            EXPECT_EQ(challenge.certificateChain[2], pki().root->der());
        }
        if (c.expectedError == 0) {
            EXPECT_EQ(delegate->events,
                      (std::vector<std::string>{"challenge " + c.host, "response 200", "data 2", "finish"}));
            EXPECT_EQ(delegate->body, "ok");
        } else {
            ASSERT_TRUE(delegate->error.has_value());
            EXPECT_EQ(delegate->error->code, c.expectedError);
            EXPECT_EQ(delegate->events.back(), "fail " + std::to_string(c.expectedError));
            EXPECT_TRUE(delegate->responses.empty());
        }
    }
}

TEST_F(CurlTransportTest, EveryRequestIsCheckedAgainAfterTheCertificateChanges) {
    const auto pinned = pki().restLeaf->der();
    auto pinCheck = [&](const TrustChallenge& challenge) {
        for (const auto& der : challenge.certificateChain) {
            if (der == pinned) return TrustDisposition::useCredential;
        }
        return TrustDisposition::cancelChallenge;
    };
    auto first = run(request("/a"), pinCheck);
    EXPECT_TRUE(first->finished);
    server->setIdentity(pki().identity(pki().otherRestLeaf));
    auto second = run(request("/b"), pinCheck);
    ASSERT_TRUE(second->error.has_value());
    EXPECT_EQ(second->error->code, -1012);
    server->setIdentity(pki().identity(pki().restLeaf));
    auto third = run(request("/c"), pinCheck);
    EXPECT_TRUE(third->finished);
    EXPECT_EQ(server->handshakeCount(), 3);
    ASSERT_EQ(second->challenges.size(), 1u);
    EXPECT_EQ(second->challenges[0].certificateChain.front(), pki().otherRestLeaf->der());
    EXPECT_EQ(server->requests().size(), 2u);  // the refused one never sent its request
}

TEST_F(CurlTransportTest, FailuresMapToThePlatformCodes) {
    server->setReply("/slow", {200, "late", "text/plain", {}, std::chrono::milliseconds(20000)});
    auto slow = request("/slow");
    slow.timeoutSeconds = 0.3;
    const auto started = std::chrono::steady_clock::now();
    auto timedOut = run(slow);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(timedOut->error.has_value());
    EXPECT_EQ(timedOut->error->code, -1001);
    EXPECT_LT(elapsed, std::chrono::milliseconds(10000));  // long before the server would answer

    HttpsServer closed(pki().identity(pki().restLeaf));
    ASSERT_TRUE(closed.start());
    const std::string closedUrl = closed.baseUrl("127.0.0.1") + "/x";
    closed.stop();  // the port is now free and refuses connections
    UrlRequest refused;
    refused.url = closedUrl;
    refused.timeoutSeconds = 30;
    auto cannotConnect = run(refused);
    ASSERT_TRUE(cannotConnect->error.has_value());
    EXPECT_EQ(cannotConnect->error->code, -1004);

    struct Row {
        int curlCode;
        long osErrno;
        bool trustRefused;
        int expected;
    };
    for (const Row& row : std::vector<Row>{{28, 0, false, -1001},
                                           {7, 111, false, -1004},
                                           {7, 101, false, -1009},
                                           {7, 100, false, -1009},
                                           {6, 0, false, -1003},
                                           {60, 0, true, -1012},
                                           {35, 0, true, -1012},
                                           {60, 0, false, -1202},
                                           {35, 0, false, -1200},
                                           {3, 0, false, -1000},
                                           {56, 0, false, -1005},
                                           {0, 0, false, 0}}) {
        EXPECT_EQ(CurlTransport::errorCodeFor(row.curlCode, row.osErrno, row.trustRefused), row.expected)
            << "curl code " << row.curlCode;
    }
}

TEST_F(CurlTransportTest, AnswersCarryStatusHeadersAndBodyAndFollowRedirects) {
    server->setHandler([](const kesto::sim::RecordedRequest& in) -> std::optional<ScriptedReply> {
        if (in.path == "/echo") {
            return ScriptedReply{201, in.method + ":" + in.body, "text/plain", {{"X-Kesto", "yes"}}, {}};
        }
        if (in.path == "/moved") return ScriptedReply{302, "old body", "text/plain", {{"Location", "/final"}}, {}};
        if (in.path == "/final") return ScriptedReply{500, "{\"errorCode\":\"x\"}", "application/json", {}, {}};
        return std::nullopt;
    });
    auto post = request("/echo");
    post.method = "POST";
    const std::string text = "{\"name\":\"\xc3\x86r\xc3\xb8\"}";
    post.body.assign(text.begin(), text.end());
    post.setValue("application/json; charset=UTF-8", "Content-Type");
    auto echoed = run(post);
    ASSERT_TRUE(echoed->finished);
    ASSERT_EQ(echoed->responses.size(), 1u);
    EXPECT_EQ(echoed->responses[0].statusCode, 201);
    EXPECT_EQ(echoed->responses[0].valueForHeader("x-kesto"), "yes");
    EXPECT_EQ(echoed->body, "POST:" + text);
    EXPECT_NE(std::find(echoed->events.begin(), echoed->events.end(),
                        "sent " + std::to_string(text.size()) + "/" + std::to_string(text.size())),
              echoed->events.end());
    const auto recorded = server->requests().back();
    EXPECT_EQ(recorded.header("Content-Type"), "application/json; charset=UTF-8");
    EXPECT_EQ(recorded.header("Content-Length"), std::to_string(text.size()));

    auto redirected = run(request("/moved"));
    ASSERT_TRUE(redirected->finished);
    ASSERT_EQ(redirected->responses.size(), 1u);  // the redirect itself is not an answer
    EXPECT_EQ(redirected->responses[0].statusCode, 500);
    EXPECT_EQ(redirected->responses[0].url, server->baseUrl(TestPki::restHost) + "/final");
    EXPECT_EQ(redirected->body, "{\"errorCode\":\"x\"}");
}

// A plain TCP listener on loopback that nobody serves: whether a client
// connected shows in its backlog without any thread accepting.
class PlainListener {
public:
    PlainListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(fd_, 4) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port_ = ntohs(address.sin_port);
        }
    }
    ~PlainListener() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }
    bool someoneConnected() const {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST_F(CurlTransportTest, RedirectsAreFollowedOnlyOnTheSameSchemeHostAndPort) {
    PlainListener plain;
    ASSERT_NE(plain.port(), 0);
    // The same host name on another port: another server.
    HttpsServer otherPort(pki().identity(pki().restLeaf));
    ASSERT_TRUE(otherPort.start());
    otherPort.setDefaultReply({200, "stolen", "text/plain", {}, std::chrono::milliseconds(0)});
    const std::string port = std::to_string(server->port());
    platform::CurlTransportConfig config;
    config.trust = trustWithTestRoot();
    for (const std::string host : {TestPki::restHost, TestPki::publicHost})
        for (const int each : {server->port(), otherPort.port()})
            config.resolve.push_back(host + ":" + std::to_string(each) + ":127.0.0.1");
    transport = std::make_unique<CurlTransport>(config);
    const std::map<std::string, std::string> targets = {
        {"/to-other-host", server->baseUrl(TestPki::publicHost) + "/final"},
        {"/to-other-port", otherPort.baseUrl(TestPki::restHost) + "/final"},
        {"/to-cleartext", "http://127.0.0.1:" + std::to_string(plain.port()) + "/steal"},
        {"/to-cleartext-same-host", "http://" + std::string(TestPki::restHost) + ":" + port + "/final"},
        {"/to-protocol-relative", "//" + std::string(TestPki::publicHost) + ":" + port + "/final"},
        {"/to-no-url", "https://[::1/final"},
        {"/to-same-origin-in-capitals", "HTTPS://" + std::string(TestPki::restHost) + ":" + port + "/final"},
        {"/to-relative", "final"},
        {"/twice", "/to-same-origin-in-capitals"},
    };
    server->setHandler([&](const kesto::sim::RecordedRequest& in) -> std::optional<ScriptedReply> {
        if (auto target = targets.find(in.path); target != targets.end())
            return ScriptedReply{307, "", "text/plain", {{"Location", target->second}}, {}};
        if (in.path == "/final") return ScriptedReply{200, "final:" + in.body, "text/plain", {}, {}};
        return std::nullopt;
    });
    // The app's check lets only the REST host through.
    auto restOnly = [](const TrustChallenge& challenge) {
        return challenge.host == TestPki::restHost ? TrustDisposition::useCredential
                                                   : TrustDisposition::cancelChallenge;
    };
    const std::string secret = "{\"tokenID\":\"secret\"}";
    struct Case {
        const char* path;
        size_t requestsServed;  // by the REST server, the first one included
        int expectedError;      // 0: answered by /final
    };
    const std::vector<Case> cases = {
        {"/to-other-host", 1, -1004},
        {"/to-other-port", 1, -1004},
        // A redirect to cleartext would carry the body past every check.
        {"/to-cleartext", 1, -1004},
        {"/to-cleartext-same-host", 1, -1004},
        {"/to-protocol-relative", 1, -1004},
        {"/to-no-url", 1, -1004},
        {"/to-same-origin-in-capitals", 2, 0},
        {"/to-relative", 2, 0},
        {"/twice", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server->clearRequests();
        auto post = request(c.path);
        post.method = "POST";
        post.timeoutSeconds = 5;
        post.body.assign(secret.begin(), secret.end());
        auto delegate = run(post, restOnly);
        ASSERT_TRUE(delegate->done());
        // Every connection made was to the REST host, each checked again.
        for (const auto& challenge : delegate->challenges) EXPECT_EQ(challenge.host, TestPki::restHost);
        EXPECT_EQ(delegate->challenges.size(), c.requestsServed);
        EXPECT_EQ(server->requests().size(), c.requestsServed);
        if (c.expectedError != 0) {
            ASSERT_TRUE(delegate->error.has_value());
            EXPECT_EQ(delegate->error->code, c.expectedError) << delegate->error->description;
            EXPECT_TRUE(delegate->responses.empty());
        } else {
            ASSERT_TRUE(delegate->finished);
            ASSERT_EQ(delegate->responses.size(), 1u);
            EXPECT_EQ(delegate->responses[0].statusCode, 200);
            EXPECT_EQ(delegate->body, "final:" + secret);  // 307 sends the body again, to the same server
        }
    }
    EXPECT_TRUE(otherPort.requests().empty());
    EXPECT_FALSE(plain.someoneConnected());
}

TEST_F(CurlTransportTest, CancelledRequestsCallNothingMore) {
    server->setReply("/slow", {200, "late", "text/plain", {}, std::chrono::milliseconds(300)});
    // Cancelled at once.
    auto early = std::make_shared<RecordingUrlDelegate>();
    transport->start(request("/slow"), early)->cancel();
    // Cancelled from inside its own response callback.
    auto inside = std::make_shared<RecordingUrlDelegate>();
    std::shared_ptr<platform::UrlTask> insideTask;
    inside->afterEvent = [&](const std::string& event) {
        if (event == "response 200") insideTask->cancel();
    };
    insideTask = transport->start(request("/slow"), inside);
    // Cancelled while its trust challenge waits on the main loop.
    auto waiting = std::make_shared<RecordingUrlDelegate>();
    std::weak_ptr<RecordingUrlDelegate> weakWaiting = waiting;
    auto waitingTask = transport->start(request("/slow"), waiting);
    // A request that goes on normally shows when the others would have ended.
    auto witness = std::make_shared<RecordingUrlDelegate>();
    transport->start(request("/slow"), witness);

    bool cancelledWaiting = false;
    platform::MainLoop::main().runUntil(
        [&] {
            if (!cancelledWaiting) {
                waitingTask->cancel();
                cancelledWaiting = true;
            }
            return witness->done();
        },
        60);
    waitingTask.reset();
    waiting.reset();
    platform::MainLoop::main().runUntil([] { return false; }, 0.5);  // let anything stray arrive
    EXPECT_TRUE(witness->finished);
    EXPECT_TRUE(early->events.empty());
    EXPECT_EQ(inside->events, (std::vector<std::string>{"challenge " + std::string(TestPki::restHost), "response 200"}));
    EXPECT_TRUE(weakWaiting.expired());  // the transport let go of the delegate
}

TEST_F(CurlTransportTest, DestroyingTheTransportDropsWhatRuns) {
    server->setReply("/slow", {200, "late", "text/plain", {}, std::chrono::milliseconds(2000)});
    auto delegate = std::make_shared<RecordingUrlDelegate>();
    std::weak_ptr<RecordingUrlDelegate> weak = delegate;
    auto task = transport->start(request("/slow"), delegate);
    delegate.reset();
    // The loop wakes only for posts, so it is run in short slices while the
    // server receives the request.
    for (int slice = 0; slice < 3000 && server->requests().empty(); ++slice) {
        platform::MainLoop::main().runUntil([] { return false; }, 0.01);
    }
    ASSERT_EQ(server->requests().size(), 1u);
    const auto started = std::chrono::steady_clock::now();
    transport.reset();

    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5000));
    EXPECT_TRUE(weak.expired());
    task->cancel();  // harmless after the transport is gone
    platform::MainLoop::main().runUntilIdle();
}

// A delegate that owns the transport it is running on, as a request handler
// does; it notes when it goes.
struct OwningDelegate : platform::UrlDelegate {
    std::shared_ptr<platform::UrlTransport> transport;
    std::atomic<bool>* gone = nullptr;
    ~OwningDelegate() override { gone->store(true); }
};

TEST(CurlTransportEnd, TheLastOwnerLetGoOnTheWorkerNeverJoinsItsOwnThread) {
    // A main loop that has gone: the worker's hand-over is dropped where it is
    // made, so the request's last owner, and with it the transport, goes on
    // the worker thread.
    platform::CurlTransportConfig config;
    config.post = [](std::function<void()>) {};
    auto transport = std::make_shared<CurlTransport>(config);
    std::atomic<bool> gone{false};
    auto delegate = std::make_shared<OwningDelegate>();
    delegate->gone = &gone;
    delegate->transport = transport;
    UrlRequest refused;
    refused.url = "http://127.0.0.1:1/";  // nothing listens: the request ends at once
    transport->start(refused, delegate);
    delegate.reset();
    transport.reset();
    for (int slice = 0; slice < 5000 && !gone; ++slice) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(gone) << "the delegate was let go of when the request ended";
    // The worker ends on its own; had it joined itself, the process would have
    // ended here ("Resource deadlock avoided").
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST_F(CurlTransportTest, AnInvalidatedTransportCancelsWhatRunsAndRefusesNewRequests) {
    server->setReply("/slow", {200, "late", "text/plain", {}, std::chrono::milliseconds(2000)});
    auto running = std::make_shared<RecordingUrlDelegate>();
    std::weak_ptr<RecordingUrlDelegate> weak = running;
    transport->start(request("/slow"), running);
    running.reset();
    for (int slice = 0; slice < 3000 && server->requests().empty(); ++slice) {
        platform::MainLoop::main().runUntil([] { return false; }, 0.01);
    }
    ASSERT_EQ(server->requests().size(), 1u);
    transport->invalidateAndCancel();
    EXPECT_TRUE(weak.expired()) << "the running request's delegate was let go of on this thread";
    transport->invalidateAndCancel();  // twice is harmless

    auto late = std::make_shared<RecordingUrlDelegate>();
    transport->start(request("/"), late);
    platform::MainLoop::main().runUntil([&] { return late->done(); }, 5);
    ASSERT_TRUE(late->error.has_value());
    EXPECT_EQ(late->error->code, platform::UrlErrorCode::cancelled);
    EXPECT_EQ(server->requests().size(), 1u) << "nothing more was sent";
}

TEST_F(CurlTransportTest, AnAnswerPastTheLimitIsCutOffAndNeverHeldWhole) {
    platform::CurlTransportConfig config;
    config.trust = trustWithTestRoot();
    config.resolve = {std::string(TestPki::restHost) + ":" + std::to_string(server->port()) + ":127.0.0.1"};
    config.maxBodyBytes = 1024 * 1024;
    transport = std::make_unique<CurlTransport>(config);
    server->setReply("/huge", {200, std::string(6 * 1024 * 1024, 'x'), "text/plain", {}, std::chrono::milliseconds(0)});
    server->setReply("/fits", {200, std::string(1024 * 1024, 'y'), "text/plain", {}, std::chrono::milliseconds(0)});

    auto huge = std::make_shared<RecordingUrlDelegate>();
    huge->onChallenge = [](const TrustChallenge&) { return TrustDisposition::useCredential; };
    transport->start(request("/huge"), huge);
    auto fits = std::make_shared<RecordingUrlDelegate>();
    fits->onChallenge = [](const TrustChallenge&) { return TrustDisposition::useCredential; };
    transport->start(request("/fits"), fits);
    platform::MainLoop::main().runUntil([&] { return huge->done() && fits->done(); }, 60);

    ASSERT_TRUE(huge->error.has_value());
    EXPECT_EQ(huge->error->code, platform::UrlErrorCode::dataLengthExceedsMaximum);
    EXPECT_LE(huge->body.size(), config.maxBodyBytes) << "no more than the limit was handed over";
    EXPECT_TRUE(fits->finished) << "an answer of exactly the limit is whole";
    EXPECT_EQ(fits->body.size(), 1024u * 1024u);
}

TEST_F(CurlTransportTest, ADelayOnAVirtualClockHoldsTheAnswerUntilTheClockHasPassedIt) {
    auto clock = std::make_shared<platform::VirtualClock>();
    server->countDelaysOn(clock);
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(30000)});
    auto delegate = std::make_shared<RecordingUrlDelegate>();
    const auto started = std::chrono::steady_clock::now();
    auto task = transport->start(request("/late"), delegate);
    ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1; }));
    EXPECT_EQ(server->requests().size(), 1u) << "the request is taken at once";

    struct Step {
        double advance;
        bool answered;
    };
    for (const Step& step : std::vector<Step>{{0, false}, {29.9, false}, {0.1, true}}) {
        SCOPED_TRACE(step.advance);
        clock->advance(step.advance);
        // Without an answer the loop is given a little real time: an answer
        // held back by a sleep of its own would show as none here.
        EXPECT_EQ(runFor(step.answered ? 10 : 0.3, [&] { return delegate->done(); }), step.answered);
    }
    EXPECT_TRUE(delegate->finished);
    EXPECT_EQ(delegate->body, "late");
    EXPECT_EQ(server->answersHeldBack(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "nothing slept 30 seconds";
}

TEST_F(CurlTransportTest, StoppingTheServerEndsADelayOnAVirtualClockThatNeverMoves) {
    server->countDelaysOn(std::make_shared<platform::VirtualClock>());
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(30000)});
    auto task = transport->start(request("/late"), std::make_shared<RecordingUrlDelegate>());
    ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1; }));
    const auto started = std::chrono::steady_clock::now();
    server->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(server->answersHeldBack(), 0);
}

TEST_F(CurlTransportTest, OnAVirtualClockTheTimeOutAndALateAnswerCountOnThatClock) {
    // The phone waits a minute; the double handles the request at once and
    // answers five seconds after that minute. Both count on the phone's
    // clock, which moves only when moved.
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::MainLoop::resetMain(clock);
    server->countDelaysOn(clock);
    auto config = configForServer();
    config.timeoutClock = clock;
    transport = std::make_unique<CurlTransport>(config);
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(65000)});
    auto delegate = std::make_shared<RecordingUrlDelegate>();
    auto made = request("/late");
    made.timeoutSeconds = 60;
    const auto started = std::chrono::steady_clock::now();
    auto task = transport->start(made, delegate);
    ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1; }));

    platform::MainLoop::main().advance(59.9);
    EXPECT_FALSE(runFor(0.3, [&] { return delegate->done(); })) << "the phone's minute has not passed";
    platform::MainLoop::main().advance(0.1);
    ASSERT_TRUE(runFor(10, [&] { return delegate->done(); }));
    ASSERT_TRUE(delegate->error.has_value());
    EXPECT_EQ(delegate->error->code, platform::UrlErrorCode::timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << "timed on the clock, not in real time";
    EXPECT_EQ(server->answersHeldBack(), 1) << "the double's answer is still to come";

    platform::MainLoop::main().advance(5);
    EXPECT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 0; })) << "the late answer went out";
    runFor(0.3, [] { return false; });  // anything stray arrives
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"challenge " + std::string(TestPki::restHost), "fail -1001"}))
        << "nothing reaches the phone after its time-out";
}

TEST_F(CurlTransportTest, AClockMovedFasterThanRealTimeCannotEndARequestWhoseServerAnswersInRealTime) {
    // The analytics collector's double answers in real time while a journey
    // moves the phone's clock a minute on within a blink: the post the server
    // has taken is answered, never timed out and sent again.
    auto clock = std::make_shared<platform::VirtualClock>();
    platform::Clock::setCurrent(clock);
    platform::MainLoop::resetMain(clock);
    server->setReply("/post", {200, "kept", "text/plain", {}, std::chrono::milliseconds(500)});
    auto delegate = std::make_shared<RecordingUrlDelegate>();
    auto made = request("/post");
    made.timeoutSeconds = 10;
    auto task = transport->start(made, delegate);
    ASSERT_TRUE(runFor(10, [&] { return server->requests().size() == 1; })) << "the server has the post";
    platform::MainLoop::main().advance(60);
    ASSERT_TRUE(runFor(10, [&] { return delegate->done(); }));
    EXPECT_FALSE(delegate->error.has_value()) << delegate->error->code;
    EXPECT_EQ(delegate->body, "kept");
}

// A run on the phone's clock moves it only once the bank's double has no
// request in progress but those whose answers wait for the clock: a move past
// a request's time-out while its answer is on its way ends it as timed out.
class ClockMoveTest : public CurlTransportTest {
protected:
    void SetUp() override {
        CurlTransportTest::SetUp();
        platform::MainLoop::resetMain(clock);
        server->countDelaysOn(clock);
        auto config = configForServer();
        config.timeoutClock = clock;
        transport = std::make_unique<CurlTransport>(config);
        // "/slow" is answered once the test lets it go (or after ten seconds
        // of real time, so that nothing hangs).
        server->setHandler([this](const kesto::sim::RecordedRequest& taken) -> std::optional<ScriptedReply> {
            if (taken.path != "/slow") return std::nullopt;
            std::unique_lock lock(slowMutex);
            slowGo.wait_for(lock, std::chrono::seconds(10), [this] { return slowLetGo; });
            return ScriptedReply{200, "slow", "text/plain", {}, std::chrono::milliseconds(0)};
        });
    }
    void TearDown() override {
        letSlowGo();
        CurlTransportTest::TearDown();
    }
    void letSlowGo() {
        {
            std::lock_guard lock(slowMutex);
            slowLetGo = true;
        }
        slowGo.notify_all();
    }
    std::shared_ptr<RecordingUrlDelegate> send(const std::string& path, double timeoutSeconds) {
        auto delegate = std::make_shared<RecordingUrlDelegate>();
        auto made = request(path);
        made.timeoutSeconds = timeoutSeconds;
        tasks.push_back(transport->start(made, delegate));
        return delegate;
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    std::mutex slowMutex;
    std::condition_variable slowGo;
    bool slowLetGo = false;
    std::vector<std::shared_ptr<platform::UrlTask>> tasks;
};

TEST_F(ClockMoveTest, ARequestIsInProgressUntilItsAnswerIsWrittenOutUnlessItWaitsForTheClock) {
    EXPECT_EQ(server->requestsInProgress(), 0);

    // Being handled.
    auto slow = send("/slow", 30);
    ASSERT_TRUE(runFor(10, [&] { return server->requests().size() == 1; }));
    EXPECT_EQ(server->requestsInProgress(), 1) << "handled, not answered";

    // Held back until the clock has moved five seconds on: not in progress,
    // the other one still is.
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(5000)});
    auto late = send("/late", 30);
    ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1; }));
    EXPECT_EQ(server->requestsInProgress(), 1) << "only the one being handled";

    letSlowGo();
    ASSERT_TRUE(runFor(10, [&] { return slow->done(); }));
    EXPECT_EQ(slow->body, "slow");
    // The phone may read the answer before the double is done writing it out;
    // once it is, the other one, waiting for the clock, is not in progress.
    EXPECT_TRUE(runFor(10, [&] { return server->requestsInProgress() == 0; }))
        << "answered, and the other waits for the clock";

    platform::MainLoop::main().advance(5);
    ASSERT_TRUE(runFor(10, [&] { return late->done(); }));
    EXPECT_EQ(late->body, "late");
    EXPECT_TRUE(runFor(10, [&] { return server->requestsInProgress() == 0; }));

    // A delay in real time is no wait for the clock: a move cannot end it.
    server->countDelaysOn(nullptr);
    server->setReply("/real", {200, "real", "text/plain", {}, std::chrono::milliseconds(300)});
    auto real = send("/real", 30);
    ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1; }));
    EXPECT_EQ(server->requestsInProgress(), 1);
    ASSERT_TRUE(runFor(10, [&] { return real->done(); }));
    EXPECT_TRUE(runFor(10, [&] { return server->requestsInProgress() == 0; }));
}

TEST_F(ClockMoveTest, AMoveOnceNoRequestIsInProgressEndsNoneAsTimedOut) {
    // The fault the wait keeps away: a move past the phone's ten seconds
    // while the double still works on the request ends it as timed out.
    auto slow = send("/slow", 10);
    ASSERT_TRUE(runFor(10, [&] { return server->requestsInProgress() == 1; }));
    platform::MainLoop::main().advance(11);
    ASSERT_TRUE(runFor(10, [&] { return slow->done(); }));
    ASSERT_TRUE(slow->error.has_value());
    EXPECT_EQ(slow->error->code, platform::UrlErrorCode::timedOut);
    letSlowGo();

    // The double answers five seconds of the clock late, the phone waits
    // ten. The clock moves to the answer's moment, then, once nothing is in
    // progress, by the phone's whole wait: the answer is out before it, every
    // time, however soon the thread holding it wakes after the first move.
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(5000)});
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto late = send("/late", 10);
        ASSERT_TRUE(runFor(10, [&] { return server->answersHeldBack() == 1 && server->requestsInProgress() == 0; }));
        platform::MainLoop::main().advance(5);
        ASSERT_TRUE(runFor(10, [&] { return server->requestsInProgress() == 0; }));
        platform::MainLoop::main().advance(10);
        ASSERT_TRUE(runFor(10, [&] { return late->done(); }));
        EXPECT_FALSE(late->error.has_value()) << late->error->code;
        EXPECT_EQ(late->body, "late");
    }
}

TEST_F(ClockMoveTest, ACountedCallIsUnderWayFromItsStartToItsEnd) {
    // The double holds every answer back five seconds of the clock.
    server->setReply("/late", {200, "late", "text/plain", {}, std::chrono::milliseconds(5000)});
    auto counting = std::make_shared<kesto::sim::CountingTransport>(std::move(transport));
    struct Case {
        const char* end;
        double timeoutSeconds;
        std::function<void(platform::UrlTask&)> ending;
        bool answered;
    };
    const std::vector<Case> cases = {
        {"answered", 10, [](platform::UrlTask&) { platform::MainLoop::main().advance(5); }, true},
        {"timed out", 2, [](platform::UrlTask&) { platform::MainLoop::main().advance(2); }, false},
        {"cancelled", 10, [](platform::UrlTask& task) { task.cancel(); }, false},
        {"the network ended", 10, [&](platform::UrlTask&) { counting->invalidateAndCancel(); }, false},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.end);
        auto delegate = std::make_shared<RecordingUrlDelegate>();
        auto made = request("/late");
        made.timeoutSeconds = one.timeoutSeconds;
        const size_t before = server->requests().size();
        auto task = counting->start(made, delegate);
        EXPECT_EQ(counting->underWay(), 1) << "from its start";
        ASSERT_TRUE(runFor(10, [&] { return server->requests().size() == before + 1; }));
        EXPECT_EQ(counting->underWay(), 1) << "while the double holds its answer";
        one.ending(*task);
        EXPECT_TRUE(runFor(10, [&] { return counting->underWay() == 0; }));
        EXPECT_EQ(delegate->finished, one.answered) << "the app's delegate is told as without the count";
        EXPECT_EQ(delegate->body, one.answered ? "late" : "");
    }
}

}  // namespace
