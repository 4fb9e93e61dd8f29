// The app's end while transfers still run: the environment cancels them,
// stops and joins the network worker on the main thread, and only then lets
// the main loop go, so nothing of an ended app is delivered into the next one
// and no thread is left running into the process's exit.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "app/AppEnvironment.h"
#include "backend/road/ConnectionUtility.h"
#include "platform/CurlTransport.h"
#include "platform/MainLoop.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"

namespace kesto::testing {
namespace {

// A request's delegate that owns the transport it runs on, as the app's
// request handlers do, and counts what reaches it once its app has ended.
struct HandlerLikeDelegate : platform::UrlDelegate {
    std::shared_ptr<platform::UrlTransport> transport;
    std::shared_ptr<bool> appEnded;
    int* heardAfterTheEnd = nullptr;
    bool gotData = false;

    void heard() {
        if (*appEnded) ++*heardAfterTheEnd;
    }
    platform::TrustDisposition didReceiveTrustChallenge(const platform::TrustChallenge&) override {
        heard();
        return platform::TrustDisposition::useCredential;
    }
    void didReceiveResponse(const platform::UrlResponse&) override { heard(); }
    void didReceiveData(const std::vector<uint8_t>&) override {
        heard();
        gotData = true;
    }
    void didFinishLoading() override { heard(); }
    void didFailWithError(const platform::UrlError&) override { heard(); }
};

TEST(OrderlyExit, AThousandStartsEndingWithATransferInFlightEndCleanly) {
    const auto& pki = sim::TestPki::shared();
    sim::HttpsServer server(pki.identity(pki.restLeaf));
    ASSERT_TRUE(server.start());
    std::atomic<int> received{0};
    server.setHandler([&](const sim::RecordedRequest&) {
        ++received;
        return std::nullopt;
    });
    // A slow double, and a reply long enough to be arriving when the app ends.
    server.setReply("/slow", {200, "{}", "application/json", {}, std::chrono::milliseconds(20)});
    server.setReply("/large", {200, std::string(512 * 1024, 'x'), "text/plain", {}, std::chrono::milliseconds(0)});
    const std::string base = "https://" + std::string(sim::TestPki::restHost) + ":" + std::to_string(server.port());

    // One trust store for every start: reading the root certificate is the
    // test's own cost, not the app's end.
    const auto trust = platform::TrustStore::create(true, {pki.root->pem()});
    int heardAfterTheEnd = 0;
    for (int start = 0; start < 1000; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        auto appEnded = std::make_shared<bool>(false);
        {
            AppEnvironment::Options options;
            options.virtualClock = false;
            AppEnvironment environment(options);
            platform::CurlTransportConfig config;
            config.trust = trust;
            config.resolve = {std::string(sim::TestPki::restHost) + ":" + std::to_string(server.port()) + ":127.0.0.1"};
            auto transport = std::make_shared<platform::CurlTransport>(config);
            ConnectionUtility::setTransport(transport);

            auto delegate = std::make_shared<HandlerLikeDelegate>();
            delegate->transport = transport;
            delegate->appEnded = appEnded;
            delegate->heardAfterTheEnd = &heardAfterTheEnd;
            // Most starts end at once; every tenth ends once its request was
            // sent, and as many while a long reply arrives.
            const int stage = start % 10 == 1 ? 1 : start % 10 == 2 ? 2 : 0;
            platform::UrlRequest request;
            request.url = base + (stage == 2 ? "/large" : "/slow");
            request.method = "POST";
            request.body = {'{', '}'};
            const int before = received;
            transport->start(request, delegate);
            transport.reset();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            auto reached = [&] { return stage == 1 ? received > before : delegate->gotData; };
            if (stage != 0) {
                while (!reached() && std::chrono::steady_clock::now() < deadline)
                    platform::MainLoop::main().runUntil(reached, 0.002);
                ASSERT_TRUE(reached());
            }
            delegate.reset();
        }
        *appEnded = true;
    }
    // A later app runs its loop a while: nothing of the ended ones arrives.
    {
        AppEnvironment::Options options;
        options.virtualClock = false;
        AppEnvironment environment(options);
        platform::MainLoop::main().runUntil([] { return false; }, 0.3);
    }
    EXPECT_EQ(heardAfterTheEnd, 0);
    server.stop();
}

}  // namespace
}  // namespace kesto::testing
