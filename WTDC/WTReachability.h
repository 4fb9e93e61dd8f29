#pragma once
// Whether and how the device reaches the network, for the analytics sender
// and the connection type every event carries: 0 not reachable, 1 by Wi-Fi,
// 2 by the cellular network ("NotReachable", "ReachableViaWiFi",
// "ReachableViaWWAN"). Reads the platform's reachability flags; while its
// notifier runs, each change posts "kWTNetworkReachabilityChangedNotification"
// on the default notification centre with the monitor as sender, on the
// platform provider's own thread.
//
// Shared (shared_ptr) by the manager; safe from any thread.
#include "platform/NetworkReachability.h"
#include "platform/ThreadSafety.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kesto {

inline constexpr const char* kWTNetworkReachabilityChangedNotification = "kWTNetworkReachabilityChangedNotification";

class WTReachability : public std::enable_shared_from_this<WTReachability> {
public:
    enum NetworkStatus : int { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };
    using ProviderFactory =
        std::function<std::shared_ptr<platform::NetworkReachabilityProvider>(const platform::ReachabilityTarget&)>;

    // The platform's reachability for a target; by default the machine's own.
    // The app installs the device's network here; nullptr goes back to the default.
    static void setProviderFactory(ProviderFactory factory);

    static std::shared_ptr<WTReachability> reachabilityForInternetConnection();
    // Nothing in the app calls them.
    static std::shared_ptr<WTReachability> reachabilityWithHostName(const std::string& hostName);
    static std::shared_ptr<WTReachability> reachabilityWithAddress(const std::string& address);
    static std::shared_ptr<WTReachability> reachabilityForLocalWiFi();
    ~WTReachability();

    bool startNotifer();
    void stopNotifer();
    NetworkStatus currentReachabilityStatus() const;
    bool connectionRequired() const;

    static NetworkStatus networkStatusForFlags(uint32_t flags);
    static NetworkStatus localWiFiStatusForFlags(uint32_t flags);
    // The text of a status; nullptr outside 0 to 2.
    static const char* textOf(int status);

private:
    WTReachability(std::shared_ptr<platform::NetworkReachabilityProvider> provider, bool localWiFi);
    static std::shared_ptr<WTReachability> make(platform::ReachabilityTarget target, bool localWiFi);

    std::shared_ptr<platform::NetworkReachabilityProvider> reachabilityRef_;
    const bool localWiFiRef_;
    platform::Mutex mutex_;
    bool notifying_ KESTO_GUARDED_BY(mutex_) = false;
};

}  // namespace kesto
