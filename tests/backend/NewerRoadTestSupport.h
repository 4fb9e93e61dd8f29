#pragma once
// The common ground of the newer-road tests: the app environment (a main loop
// on a virtual clock, empty session values) with a token and card id, a fixed
// device, a reachable fake network, recording app delegate and session host,
// and the scripted transport in the transport slot. Everything is put back in
// tearDown.
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "backend/road/AppDelegateServices.h"
#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/Reachability.h"
#include "backend/road/Response.h"
#include "backend/session/SessionHost.h"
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
    std::shared_ptr<RecordingSessionHost> host;
    std::shared_ptr<RecordingAppDelegate> app;
    std::shared_ptr<platform::testing::FakeNetworkReachability> network;
    std::shared_ptr<platform::testing::FakeUrlTransport> transport;

    std::unique_ptr<AppEnvironment> environment;

    void setUp() {
        environment.reset();
        network = std::make_shared<platform::testing::FakeNetworkReachability>();
        transport = std::make_shared<platform::testing::FakeUrlTransport>();
        AppEnvironment::Options options;
        options.network = network;
        options.transport = transport;
        environment = std::make_unique<AppEnvironment>(options);
        Utils::setDeviceTokenId(std::string(kTestToken));
        Utils::setCardID(std::string(kTestCardId));
        platform::DeviceInfo::current().setIdentifierForVendor(std::string(kTestVendorId));
        platform::DeviceInfo::current().setPreferredLanguages({"nb-NO"});
        setNetwork(true);
        host = RecordingSessionHost::install();
        app = RecordingAppDelegate::install();
    }

    void tearDown() { environment.reset(); }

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
