// Certificate pinning over real TLS on loopback: the pin file written from
// the shipped certificates, the check on every road, the one-way switch to the
// older set, and the public web host.
#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/road/BackendHosts.h"
#include "backend/road/ISPCertificatePinning.h"
#include "backend/road/SSLPinsTestUtility.h"
#include "backend/road/ServerTrustPolicy.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "platform/CurlTransport.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/testing/RecordingUrlDelegate.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"

namespace {

namespace Pinning = kesto::ISPCertificatePinning;
using kesto::sim::HttpsServer;
using kesto::sim::TestCertificate;
using kesto::sim::TestPki;
using kesto::testing::RecordingAppDelegate;
using platform::TrustChallenge;
using platform::TrustDisposition;
using platform::TrustResult;

const TestPki& pki() { return TestPki::shared(); }

// Selects which ServerTrustPolicy answer function handles the TLS challenge in request(); the rest
// of the request is the same for each value.
enum class Road { older, newer, pictures };

class CertificatePinningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process-wide main loop, hosts, resources and sandbox are replaced before the app
        // delegate and the pins are set up, because the pin file and the certificate files live in
        // folders chosen here.
        platform::MainLoop::resetMain();
        kesto::BackendHosts::resetForTests();
        std::filesystem::create_directories(folder / "resources");
        platform::Resources::setMainFolder(folder / "resources");
        platform::Sandbox::setCurrent(platform::Sandbox::create(folder / "sandbox"));
        app = RecordingAppDelegate::install();
        // The certificate files must be on disk before the pin dictionary is built, since with the
        // current one missing the dictionary has no value.
        shipCertificates(pki().restLeaf, pki().olderRestLeaf);
        // The launch writes the pin file from the current set.
        ASSERT_TRUE(
            Pinning::setupSSLPinsUsingDictionnary(kesto::SSLPinsTestUtility::setupTestSSLPinsDictionnary()));

        server = std::make_unique<HttpsServer>(pki().identity(pki().restLeaf));
        ASSERT_TRUE(server->start());
        server->setDefaultReply({200, "{\"errorCode\":\"9000\"}", "application/json", {}, {}});
        platform::CurlTransportConfig config;
        // Created once and shared by the tests of the process. The test root is added here, which
        // lets chains issued by the test authority evaluate as trusted while self-signed ones do
        // not.
        static auto trust = platform::TrustStore::create(true, {pki().root->pem()});
        config.trust = trust;
        const std::string port = std::to_string(server->port());
        // Sends both test host names to loopback without DNS. The entries carry the port, so the
        // transport can only be built after the server has started and its port is known.
        config.resolve = {std::string(TestPki::restHost) + ":" + port + ":127.0.0.1",
                          std::string(TestPki::publicHost) + ":" + port + ":127.0.0.1"};
        transport = std::make_unique<platform::CurlTransport>(config);
    }
    void TearDown() override {
        // The client goes before the server stops, and the shared delegate, sandbox, resources and
        // main loop are cleared last so that no state reaches the next test.
        transport.reset();
        server->stop();
        kesto::AppDelegateServices::setShared(nullptr);
        platform::Sandbox::resetForTests();
        platform::Resources::resetMain();
        platform::MainLoop::resetMain();
    }

    // Writes the two certificates as "<host>.der" and "<host>_older.der"; a null certificate
    // removes its file. This changes only the resources: the pin file keeps its content until the
    // writer runs or a failed pin test switches to the older set.
    void shipCertificates(const std::shared_ptr<TestCertificate>& current,
                          const std::shared_ptr<TestCertificate>& older) {
        auto write = [&](const std::string& name, const std::shared_ptr<TestCertificate>& certificate) {
            const auto path = folder / "resources" / (name + ".der");
            if (!certificate) {
                // Removing a file that is not there is not an error, so null can be passed whether
                // or not the certificate was shipped before.
                std::filesystem::remove(path);
                return;
            }
            const auto der = certificate->der();
            // Binary mode keeps the DER bytes unaltered, and the temporary stream is closed at the
            // end of the statement, so the file is complete when the next step reads it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(der.data()), static_cast<std::streamsize>(der.size()));
        };
        write(TestPki::restHost, current);
        write(std::string(TestPki::restHost) + "_older", older);
    }

    // Runs one request on `road` against the server as it is now; answers the
    // failure code, or 0 for an answered request.
    int request(Road road, const std::string& host = TestPki::restHost) {
        auto delegate = std::make_shared<platform::testing::RecordingUrlDelegate>();
        // The road is captured by value because the challenge is answered later, while the main
        // loop runs. The pictures case breaks out to the final return, which gives the lambda a
        // result on every path.
        delegate->onChallenge = [road](const TrustChallenge& challenge) {
            switch (road) {
                case Road::older:
                    return kesto::ServerTrustPolicy::answerForOlderRoad(challenge);
                case Road::newer:
                    return kesto::ServerTrustPolicy::answerForNewerRoad(challenge);
                case Road::pictures:
                    break;
            }
            return kesto::ServerTrustPolicy::answerForPictureLoader(challenge);
        };
        platform::UrlRequest made;
        made.url = server->baseUrl(host) + "/p2pMobileWebService/ping";
        made.method = "POST";
        made.timeoutSeconds = 30;
        auto task = transport->start(made, delegate);
        // Drives the main loop until the delegate has finished. The limit turns a lost completion
        // into a failed expectation instead of a hang.
        platform::MainLoop::main().runUntil([&] { return delegate->done(); }, 60);
        EXPECT_TRUE(delegate->done());
        // A count of one also shows that the request did not ride on an earlier connection, so the
        // identity last given to the server is the one that was judged.
        EXPECT_EQ(delegate->challenges.size(), 1u);  // every connection is challenged
        return delegate->error ? delegate->error->code : 0;
    }

    // Must stay declared before folder, which is initialised from it. As the first member it is
    // also destroyed last, after the transport and the server.
    platform::testing::TemporaryFolder temporary{"kesto-pins"};
    std::filesystem::path folder = temporary.path();
    std::shared_ptr<RecordingAppDelegate> app;
    std::unique_ptr<HttpsServer> server;
    std::unique_ptr<platform::CurlTransport> transport;
};

// A pin may match any certificate of the evaluated chain, not just the leaf: the pinned root
// passes although the server sends only the leaf and the intermediate. Trust is judged first, so a
// self-signed or expired leaf is refused even when it is itself the pinned certificate.
TEST_F(CertificatePinningTest, ChainMustBeTrustedAndHoldAPinnedCertificate) {
    struct Case {
        const char* name;
        std::shared_ptr<TestCertificate> pinned;     // shipped as the current certificate
        std::shared_ptr<TestCertificate> presented;  // served, with the intermediate after it
        int expected;
        // True only for the unpinned certificate: it fails the current pin, the switch loads
        // olderRestLeaf, and that does not match either, so the request ends in -1012 with the
        // switch made.
        bool switchedToOlder;  // a pin test ran and failed
    };
    const std::vector<Case> cases = {
        {"pinned leaf", pki().restLeaf, pki().restLeaf, 0, false},
        {"pinned intermediate", pki().intermediate, pki().restLeaf, 0, false},
        {"pinned root, which the server does not send", pki().root, pki().restLeaf, 0, false},
        {"unpinned certificate from the same authority", pki().restLeaf, pki().otherRestLeaf, -1012, true},
        {"self-signed: refused before any pin test", pki().selfSignedRestLeaf, pki().selfSignedRestLeaf,
         -1012, false},
        {"expired: refused before any pin test", pki().expiredRestLeaf, pki().expiredRestLeaf, -1012, false},
    };
    for (const Road road : {Road::older, Road::newer}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (road == Road::older ? " (older road)" : " (newer road)"));
            // The switch does not undo itself, so the flag is cleared and the pin file rewritten
            // for each case; otherwise the cases after the unpinned one would start on the older
            // set.
            app->olderCertificate = false;
            app->pinningSuccess = !c.expected;  // so that the flag must be written
            shipCertificates(c.pinned, pki().olderRestLeaf);
            ASSERT_TRUE(Pinning::setupSSLPinsUsingDictionnary(
                kesto::SSLPinsTestUtility::setupTestSSLPinsDictionnary()));
            server->setIdentity(pki().identity(c.presented));
            EXPECT_EQ(request(road), c.expected);
            EXPECT_EQ(app->pinningSuccess, c.expected == 0);
            EXPECT_EQ(app->olderCertificate, c.switchedToOlder);
        }
    }
}

TEST_F(CertificatePinningTest, HostNamesMatchTheirPinsWhateverTheirCase) {
    server->setIdentity(pki().identity(pki().restLeaf));
    // The pins are filed under TestPki::restHost. Were the lookup case-sensitive, this spelling
    // would find no pin and the request would be refused.
    EXPECT_EQ(request(Road::newer, "REST.Kesto.TEST"), 0);
    EXPECT_TRUE(app->pinningSuccess);
    EXPECT_FALSE(app->olderCertificate);
}

TEST_F(CertificatePinningTest, SwitchToTheOlderSetIsOneWay) {
    // The server moved to the older certificate: the first check fails the
    // current pin, switches, and passes.
    server->setIdentity(pki().identity(pki().olderRestLeaf));
    EXPECT_EQ(request(Road::older), 0);
    EXPECT_TRUE(app->olderCertificate);
    // The switch is kept in the pin file and not only in the flag: the host's first entry is now
    // the older certificate. The next request, on the other road, therefore passes at once.
    const auto pins = platform::PropertyList::readFile(Pinning::pinFilePath());
    ASSERT_TRUE(pins.ok());
    EXPECT_EQ(*pins.value->get(TestPki::restHost)->at(0)->asBytes(), pki().olderRestLeaf->der());
    EXPECT_EQ(request(Road::newer), 0);
    // Back on the current certificate: refused for the rest of the process.
    server->setIdentity(pki().identity(pki().restLeaf));
    EXPECT_EQ(request(Road::older), -1012);
    EXPECT_EQ(request(Road::newer), -1012);
    EXPECT_FALSE(app->pinningSuccess);
    // The two refusals above are failed pin tests as well, yet they must not make the switch
    // again, so the event is recorded once.
    EXPECT_EQ(std::count(app->events.begin(), app->events.end(), "olderCertificate 1"), 1);
    server->setIdentity(pki().identity(pki().olderRestLeaf));
    EXPECT_EQ(request(Road::pictures), 0);
}

// Without a pin for this host, the older road and the picture loader accept it on a trusted chain
// alone, while the newer road still insists on a pin and answers -1012.
TEST_F(CertificatePinningTest, PublicWebHostNeedsATrustedChain) {
    struct Case {
        Road road;
        std::shared_ptr<TestCertificate> presented;
        int expected;
    };
    const std::vector<Case> cases = {
        {Road::older, pki().publicLeaf, 0},
        {Road::pictures, pki().publicLeaf, 0},
        {Road::newer, pki().publicLeaf, -1012},
        // Self-signed for the public host: refused on every road.
        {Road::older,
         TestCertificate::selfSigned({"public self-signed", {TestPki::publicHost}, {}, false, -1, 30}),
         -1012},
        {Road::pictures,
         TestCertificate::selfSigned({"public self-signed", {TestPki::publicHost}, {}, false, -1, 30}),
         -1012},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.road));
        // Preset to true, so a false found afterwards was written during this request.
        app->pinningSuccess = true;
        server->setIdentity(pki().identity(c.presented));
        EXPECT_EQ(request(c.road, TestPki::publicHost), c.expected);
        if (c.road != Road::pictures) {
            EXPECT_FALSE(app->pinningSuccess);  // the pin test itself failed
        }
    }
}

TEST_F(CertificatePinningTest, PublicWebHostNeverFlipsTheSwitchToTheOlderSet) {
    // The public host has no pin, so its pin test always fails; that must not
    // move the back end's connections to the older certificate set.
    for (const Road road : {Road::older, Road::pictures, Road::newer}) {
        SCOPED_TRACE(static_cast<int>(road));
        server->setIdentity(pki().identity(pki().publicLeaf));
        // The result is ignored because it differs by road; only the effect on the switch matters
        // here.
        request(road, TestPki::publicHost);
        EXPECT_FALSE(app->olderCertificate);
        server->setIdentity(pki().identity(pki().restLeaf));
        // Passing with the current leaf proves that the pin file was not replaced by the older
        // set, which the flag alone would not show.
        EXPECT_EQ(request(Road::older), 0);
        EXPECT_TRUE(app->pinningSuccess);
    }
    // A failed pin test on the pinned host still switches, once.
    server->setIdentity(pki().identity(pki().olderRestLeaf));
    EXPECT_EQ(request(Road::older), 0);
    EXPECT_TRUE(app->olderCertificate);
}

TEST_F(CertificatePinningTest, MissingResourcesAndUnreadablePinFiles) {
    // A missing current certificate: no pin set, the writer answers NO and the
    // pin file keeps its content.
    const auto before = platform::PropertyList::readFile(Pinning::pinFilePath());
    shipCertificates(nullptr, pki().olderRestLeaf);
    EXPECT_FALSE(kesto::SSLPinsTestUtility::setupTestSSLPinsDictionnary().has_value());
    EXPECT_FALSE(
        Pinning::setupSSLPinsUsingDictionnary(kesto::SSLPinsTestUtility::setupTestSSLPinsDictionnary()));
    EXPECT_EQ(platform::PropertyList::readFile(Pinning::pinFilePath()).value, before.value);
    EXPECT_EQ(request(Road::older), 0);  // the earlier pins still hold

    // A missing older certificate: the switch cannot write, so the check fails.
    shipCertificates(pki().restLeaf, nullptr);
    server->setIdentity(pki().identity(pki().olderRestLeaf));
    EXPECT_EQ(request(Road::older), -1012);
    // The flag is set even though the older pins could not be written, so it tells that a switch
    // was tried, not that it succeeded.
    EXPECT_TRUE(app->olderCertificate);

    // The pin test's own refusals.
    TrustChallenge trusted{TestPki::restHost, {pki().restLeaf->der()}, TrustResult::unspecified};
    EXPECT_FALSE(Pinning::verifyPinnedCertificateForTrust(nullptr, TestPki::restHost));
    EXPECT_FALSE(Pinning::verifyPinnedCertificateForTrust(&trusted, std::nullopt));
    // Still passes after the failed switch, because the pin file kept the current certificate.
    EXPECT_TRUE(Pinning::verifyPinnedCertificateForTrust(&trusted, TestPki::restHost));
    EXPECT_FALSE(Pinning::verifyPinnedCertificateForTrust(&trusted, "other.host"));
    // An empty list is written without complaint, but a host with no certificates in its list
    // matches nothing and is refused.
    ASSERT_TRUE(Pinning::setupSSLPinsUsingDictionnary(
        platform::Value::object({{TestPki::restHost, platform::Value::array()}})));
    EXPECT_FALSE(Pinning::verifyPinnedCertificateForTrust(&trusted, TestPki::restHost));
    // Overwrites the pin file with text that cannot be parsed; the pin test then refuses instead
    // of letting the connection through.
    std::ofstream(Pinning::pinFilePath()) << "not a property list";
    EXPECT_FALSE(Pinning::verifyPinnedCertificateForTrust(&trusted, TestPki::restHost));
    EXPECT_FALSE(Pinning::setupSSLPinsUsingDictionnary(std::nullopt));
    // Property lists have no null value, so the dictionary cannot be written and the writer
    // answers false.
    EXPECT_FALSE(
        Pinning::setupSSLPinsUsingDictionnary(platform::Value::object({{"h", platform::Value::null()}})));
}

TEST_F(CertificatePinningTest, OnlyTheUnspecifiedTrustResultCounts) {
    // Even proceed is refused, so an explicit decision to trust a certificate does not count as a
    // trusted chain.
    for (const TrustResult result :
         {TrustResult::invalid, TrustResult::proceed, TrustResult::deny, TrustResult::recoverableTrustFailure,
          TrustResult::fatalTrustFailure, TrustResult::otherError}) {
        SCOPED_TRACE(static_cast<int>(result));
        TrustChallenge challenge{TestPki::restHost, {pki().restLeaf->der()}, result};
        EXPECT_FALSE(kesto::ServerTrustPolicy::checkServerTrust(challenge));
        EXPECT_EQ(kesto::ServerTrustPolicy::answerForOlderRoad(challenge), TrustDisposition::cancelChallenge);
        // The refusal comes before the pin test, so a bad trust result cannot move the app to the
        // older set.
        EXPECT_FALSE(app->olderCertificate);
    }
    // The same host and leaf with the unspecified result pass, which shows that the refusals above
    // came from the result alone.
    TrustChallenge trusted{TestPki::restHost, {pki().restLeaf->der()}, TrustResult::unspecified};
    EXPECT_TRUE(kesto::ServerTrustPolicy::checkServerTrust(trusted));
}

}  // namespace
