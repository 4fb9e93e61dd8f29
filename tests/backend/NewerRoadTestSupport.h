#pragma once
// The common ground of the newer-road tests: a main loop on a virtual clock,
// empty session values with a token and card id, a fixed device, a reachable
// fake network, recording app delegate and session host, and the scripted
// transport in the transport slot. Everything is put back in tearDown.
#include <memory>
#include <string>
#include <vector>

#include "backend/AppDelegateServices.h"
#include "backend/BackendHosts.h"
#include "backend/ConnectionUtility.h"
#include "backend/Reachability.h"
#include "backend/Response.h"
#include "backend/SessionHost.h"
#include "backend/Utils/ServiceRequest.h"
#include "backend/testing/RecordingAppDelegate.h"
#include "backend/testing/RecordingSessionHost.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/VirtualClock.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/testing/FakeUrlTransport.h"

namespace kesto::testing {

inline constexpr const char* kTestToken = "TOKEN-1";
inline constexpr const char* kTestCardId = "CARD-7";
inline constexpr const char* kTestVendorId = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";

struct NewerRoadEnvironment {
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<RecordingSessionHost> host;
    std::shared_ptr<RecordingAppDelegate> app;
    std::shared_ptr<platform::testing::FakeNetworkReachability> network;
    std::shared_ptr<platform::testing::FakeUrlTransport> transport;

    void setUp() {
        clock = std::make_shared<platform::VirtualClock>();
        platform::MainLoop::resetMain(clock);
        platform::Resources::resetMain();
        BackendHosts::resetForTesting();
        Utils::setRestServicePort(std::nullopt);
        Utils::resetSessionValues();
        Utils::setDeviceTokenId(std::string(kTestToken));
        Utils::setCardID(std::string(kTestCardId));
        platform::DeviceInfo::resetForTests();
        platform::DeviceInfo::current().setIdentifierForVendor(std::string(kTestVendorId));
        platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
        network = std::make_shared<platform::testing::FakeNetworkReachability>();
        setNetwork(true);
        Reachability::setProviderFactory(
            [network = network](const platform::ReachabilityTarget&) { return network; });
        host = RecordingSessionHost::install();
        app = RecordingAppDelegate::install();
        transport = std::make_shared<platform::testing::FakeUrlTransport>();
        ConnectionUtility::setTransport(transport);
    }

    void tearDown() {
        ConnectionUtility::setTransport(nullptr);
        Reachability::setProviderFactory(nullptr);
        SessionHost::setShared(nullptr);
        AppDelegateServices::setShared(nullptr);
        Utils::resetSessionValues();
        platform::DeviceInfo::resetForTests();
        platform::Resources::resetMain();
        platform::MainLoop::resetMain();
    }

    void setNetwork(bool reachable) {
        network->setFlags(reachable ? platform::ReachabilityFlag::reachable : 0u);
    }

    // Runs everything posted so far, and what that posts, without moving time.
    void run() { platform::MainLoop::main().runUntilIdle(); }

    // The body of the request at `index` as text.
    std::string body(size_t index = 0) const {
        const auto& bytes = transport->requests().at(index).body;
        return std::string(bytes.begin(), bytes.end());
    }
};

// What a completion received: how often, and the last Response.
struct Received {
    int calls = 0;
    std::shared_ptr<Response> response;

    std::function<void(const std::shared_ptr<Response>&)> block() {
        return [this](const std::shared_ptr<Response>& answer) {
            ++calls;
            response = answer;
        };
    }
    std::optional<std::string> clientErrorCode() const {
        return response ? response->responseInfo()->clientErrorCode() : std::nullopt;
    }
};

}  // namespace kesto::testing
