#pragma once
// The common ground of the older-road and session-chain tests: the app's
// scoped environment (a main loop on a virtual clock, a memory keychain,
// empty session values, the test's network), recording app delegate and
// session host, and the back-end double behind the in-process transport (the
// small group, so tests stay fast). Everything is put back in tearDown.
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "backend/road/AppDelegateServices.h"
#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/LoaderToken.h"
#include "backend/road/Reachability.h"
#include "backend/session/SessionHost.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "backend/testing/RecordingSessionHost.h"
#include "foundation/BigInteger.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "platform/InMemoryKeychainStore.h"
#include "platform/Keychain.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/SecureRandom.h"
#include "platform/VirtualClock.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/InProcessTransport.h"

namespace kesto::testing {

struct SessionTestEnvironment {
    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<RecordingSessionHost> host;
    std::shared_ptr<RecordingAppDelegate> app;
    std::shared_ptr<sim::BackendDouble> backend;
    std::shared_ptr<sim::InProcessTransport> transport;
    std::shared_ptr<platform::InMemoryKeychainStore> keychain;
    std::shared_ptr<platform::testing::FakeNetworkReachability> network;

    void setUp(sim::DiffieHellmanGroup group = sim::DiffieHellmanGroup::modp768()) {
        environment.reset();
        network = std::make_shared<platform::testing::FakeNetworkReachability>();
        setNetwork(true);
        backend = std::make_shared<sim::BackendDouble>(std::move(group));
        transport = std::make_shared<sim::InProcessTransport>(backend);
        AppEnvironment::Options options;
        options.network = network;
        options.transport = transport;
        environment = std::make_unique<AppEnvironment>(options);
        clock = std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current());
        platform::DeviceInfo::current().setIdentifierForVendor("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
        platform::DeviceInfo::current().setSystemVersion("10.3");
        keychain = std::make_shared<platform::InMemoryKeychainStore>();
        platform::Keychain::setShared(keychain);
        host = RecordingSessionHost::install();
        app = RecordingAppDelegate::install();
    }

    void tearDown() { environment.reset(); }

    // The network as the reachability test reads it.
    void setNetwork(bool reachable) {
        network->setFlags(reachable ? platform::ReachabilityFlag::reachable : 0u);
    }

    // What the application delegate records when the error table shows `code`:
    // nothing for an unreadable reply, the logout for 1031 and 1003, else the
    // one-button alert with the table's text.
    static std::vector<std::string> shown(int code) {
        if (code == 8787) return {};
        if (code == 1031 || code == 1003) return {std::string("logoutOtherDevice ") + (code == 1031 ? "1" : "0")};
        const auto& texts = platform::Resources::main();
        return {"customAlert " + texts.text("ERROR_TEXT") + "|" + texts.text(Utils::errorMessageKey(code).value_or("")) +
                "|" + texts.text("OK_BUTTON_TEXT")};
    }

    // Every failure report: the inter-app coordinator's, then the application
    // delegate's alerts and logouts.
    std::vector<std::string> reported() const {
        std::vector<std::string> found = host->eventsStartingWith("checkErrorForInapp");
        found.insert(found.end(), app->events.begin(), app->events.end());
        return found;
    }

    // Runs everything posted so far, and what that posts, without moving time.
    void run() { platform::MainLoop::main().runUntilIdle(); }
};

// The key agreement wipes its secret exponent and shared secret once the
// channel key is derived. With the random source seeded before a run, the
// exponent and then the salt are the run's first two draws, so the same seed
// gives them back for checking.
struct AgreementDraws {
    BigInteger::Ptr exponent;
    std::optional<Bytes> salt;

    static void seed(uint64_t seed) { platform::SecureRandom::setSource(std::make_shared<platform::SeededRandomSource>(seed)); }
    static AgreementDraws replay(uint64_t seed, int length) {
        AgreementDraws::seed(seed);
        AgreementDraws draws;
        draws.exponent = BigInteger::bigintWithRandomNumberOfSize((length + 1) / 8, true);
        draws.salt = platform::SecureRandom::bytes(16);
        platform::SecureRandom::setSource(nullptr);
        return draws;
    }
};

}  // namespace kesto::testing
