#pragma once
// The common ground of the older-road and session-chain tests: a main loop on a
// virtual clock, a memory keychain, empty session values, recording app
// delegate and session host, and the back-end double behind the in-process
// transport (the small group, so tests stay fast). Everything is put back in
// tearDown.
#include <memory>
#include <string>
#include <vector>

#include "backend/AppDelegateServices.h"
#include "backend/BackendHosts.h"
#include "backend/ConnectionUtility.h"
#include "backend/SessionHost.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "backend/testing/RecordingSessionHost.h"
#include "foundation/DeviceFacts.h"
#include "foundation/KeychainBackend.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/SecureRandom.h"
#include "platform/VirtualClock.h"
#include "sim/server/InProcessTransport.h"
#include "sim/server/SessionBackend.h"

namespace kesto::testing {

struct SessionTestEnvironment {
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<RecordingSessionHost> host;
    std::shared_ptr<RecordingAppDelegate> app;
    std::shared_ptr<sim::SessionBackend> backend;
    std::shared_ptr<sim::InProcessTransport> transport;
    std::shared_ptr<MemoryKeychainBackend> keychain;

    void setUp(sim::DiffieHellmanGroup group = sim::DiffieHellmanGroup::modp768()) {
        clock = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::resetMain(clock);
        platform::Resources::resetMain();
        BackendHosts::resetForTesting();
        Utils::setRestServicePort(std::nullopt);
        Utils::resetSessionValues();
        DeviceFacts::resetDeviceFacts();
        DeviceFacts::setVendorIdentifier("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        DeviceFacts::setPreferredLanguages({"nb-NO"});
        keychain = std::make_shared<MemoryKeychainBackend>();
        KeychainBackend::setCurrent(keychain);
        host = RecordingSessionHost::install();
        app = RecordingAppDelegate::install();
        backend = std::make_shared<sim::SessionBackend>(std::move(group));
        transport = std::make_shared<sim::InProcessTransport>(backend);
        ConnectionUtility::setTransport(transport);
    }

    void tearDown() {
        ConnectionUtility::setTransport(nullptr);
        SessionHost::setShared(nullptr);
        AppDelegateServices::setShared(nullptr);
        KeychainBackend::setCurrent(nullptr);
        platform::SecureRandom::setSource(nullptr);
        Utils::resetSessionValues();
        DeviceFacts::resetDeviceFacts();
        platform::Resources::resetMain();
        platform::MainLoop::resetMain();
    }

    // Runs everything posted so far, and what that posts, without moving time.
    void run() { platform::MainLoop::main().runUntilIdle(); }
};

}  // namespace kesto::testing
