#pragma once
// The back-end double served over loopback HTTPS for end-to-end tests: the
// session test environment in real time, a temporary sandbox, the double's
// test certificate pinned for the REST host, and the real transport (libcurl,
// TLS, the app's pin check) resolving that host to the loopback server.
// Everything is put back in tearDown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/road/ISPCertificatePinning.h"
#include "platform/CurlTransport.h"
#include "platform/Sandbox.h"
#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"
#include "SessionTestSupport.h"

namespace kesto::testing {

struct LoopbackBackend {
    SessionTestEnvironment env;
    std::unique_ptr<platform::testing::TemporaryFolder> folder;
    std::unique_ptr<sim::HttpsServer> server;

    void setUp(sim::DiffieHellmanGroup group = sim::DiffieHellmanGroup::modp768()) {
        env.setUp(std::move(group));
        env.clock.reset();
        platform::MainLoop::resetMain();  // real time: the transport works on its own thread
        folder = std::make_unique<platform::testing::TemporaryFolder>("kesto-end-to-end");
        platform::Sandbox::setCurrent(platform::Sandbox::create(*folder / "sandbox"));
        const auto& pki = sim::TestPki::shared();
        ASSERT_TRUE(ISPCertificatePinning::setupSSLPinsUsingDictionnary(platform::Value::object(
            {{sim::TestPki::restHost, platform::Value::array({platform::Value::fromBytes(pki.restLeaf->der())})}})));
        server = std::make_unique<sim::HttpsServer>(pki.identity(pki.restLeaf));
        sim::serveBackendDouble(*server, env.backend);
        ASSERT_TRUE(server->start());
        platform::CurlTransportConfig config;
        config.trust = platform::TrustStore::create(true, {pki.root->pem()});
        config.resolve = {std::string(sim::TestPki::restHost) + ":" + std::to_string(server->port()) + ":127.0.0.1"};
        ConnectionUtility::setTransport(std::make_shared<platform::CurlTransport>(config));
        Utils::setRestServicePort(server->port());
    }

    void tearDown() {
        ConnectionUtility::setTransport(nullptr);
        server->stop();
        platform::Sandbox::resetForTests();
        folder.reset();
        env.tearDown();
    }

    // Runs the loop until `done` or a minute has passed.
    static bool runUntil(const std::function<bool()>& done) { return platform::MainLoop::main().runUntil(done, 60); }
};

}  // namespace kesto::testing
