#pragma once
// The back-end double over loopback HTTPS for end-to-end tests.
//
// PinnedLoopback is the HTTPS part alone: a loopback server presenting the
// double's test certificate (serving a double, or what a test scripts), that
// certificate pinned for the REST host, and the app's real transport (libcurl,
// TLS, the app's pin check) resolving that host to the server.
//
// LoopbackBackend is the usual whole: the session test environment in real
// time, a temporary sandbox, a double served over a PinnedLoopback, and, when
// a test asks, a session opened with it and the fixture's customer logged on.
// Everything is put back in tearDown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/road/ConnectionUtility.h"
#include "backend/road/ISPCertificatePinning.h"
#include "backend/Utils/ServiceRequest.h"
#include "platform/CurlTransport.h"
#include "platform/MainLoop.h"
#include "platform/Sandbox.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"
#include "DoubleLogOnSupport.h"
#include "SessionTestSupport.h"

namespace kesto::testing {

struct PinnedLoopback {
    std::unique_ptr<sim::HttpsServer> server;

    // Starts the server (answering with `backend` when given), pins its
    // certificate for the REST host and installs the transport that reaches it.
    void start(const std::shared_ptr<sim::BackendDouble>& backend = nullptr) {
        const auto& pki = sim::TestPki::shared();
        ASSERT_TRUE(ISPCertificatePinning::setupSSLPinsUsingDictionnary(platform::Value::object(
            {{sim::TestPki::restHost, platform::Value::array({platform::Value::fromBytes(pki.restLeaf->der())})}})));
        serve(backend);
    }

    // The server and the transport alone, for an app that pins the
    // certificate it ships itself.
    void serve(const std::shared_ptr<sim::BackendDouble>& backend) {
        const auto& pki = sim::TestPki::shared();
        server = std::make_unique<sim::HttpsServer>(pki.identity(pki.restLeaf));
        if (backend) sim::serveBackendDouble(*server, backend);
        ASSERT_TRUE(server->start());
        platform::CurlTransportConfig config;
        config.trust = platform::TrustStore::create(true, {pki.root->pem()});
        config.resolve = {std::string(sim::TestPki::restHost) + ":" + std::to_string(server->port()) + ":127.0.0.1"};
        ConnectionUtility::setTransport(std::make_shared<platform::CurlTransport>(config));
        Utils::setRestServicePort(server->port());
    }

    void stop() {
        ConnectionUtility::setTransport(nullptr);
        if (server) server->stop();
    }
};

struct LoopbackBackend {
    SessionTestEnvironment env;
    std::unique_ptr<platform::testing::TemporaryFolder> folder;
    PinnedLoopback https;

    // `serveDouble` false: the server answers only what the test scripts on it.
    void setUp(sim::DiffieHellmanGroup group = sim::DiffieHellmanGroup::modp768(), bool serveDouble = true) {
        env.setUp(std::move(group));
        env.clock.reset();
        platform::MainLoop::resetMain();  // real time: the transport works on its own thread
        folder = std::make_unique<platform::testing::TemporaryFolder>("kesto-end-to-end");
        platform::Sandbox::setCurrent(platform::Sandbox::create(*folder / "sandbox"));
        https.start(serveDouble ? env.backend : nullptr);
    }

    void tearDown() {
        https.stop();
        platform::Sandbox::resetForTests();
        folder.reset();
        env.tearDown();
    }

    sim::HttpsServer& server() { return *https.server; }

    // Opens a session and logs the customer on (the fixture's by default);
    // the authorised token, or nil after a failed check.
    Text logOn(const std::string& mobileNumber = "98765432", const std::string& pin = "1357") {
        return logOnToDouble(env, mobileNumber, pin, [](const std::function<bool()>& done) { runUntil(done); });
    }

    // Runs one call that answers through its completion until it answered
    // (or a minute has passed); its outcome, nullopt without one.
    static std::optional<CallOutcome> outcomeOf(const std::function<void(ConnectionUtility::Completion)>& start) {
        std::optional<CallOutcome> outcome;
        start([&](const CallOutcome& answer) { outcome = answer; });
        runUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    // Runs the loop until `done` or a minute has passed.
    static bool runUntil(const std::function<bool()>& done) { return platform::MainLoop::main().runUntil(done, 60); }
};

}  // namespace kesto::testing
