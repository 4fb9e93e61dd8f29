#pragma once
// The machine's network reachability service: the reachability flags of a
// target (the default route, an address, a host name, the link-local
// network), and a change callback while monitoring. Flags use the platform's
// numbering: transient connection 1, reachable 2, connection required 4,
// connection on traffic 8, intervention required 0x10, connection on demand
// 0x20, is WWAN 0x40000.
//
// A provider belongs to whoever made it (shared_ptr). Its change callback runs
// on the provider's own thread, never on the main loop; stop() waits until no
// callback runs any more.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

namespace ReachabilityFlag {
inline constexpr uint32_t transientConnection = 1u << 0;
inline constexpr uint32_t reachable = 1u << 1;
inline constexpr uint32_t connectionRequired = 1u << 2;
inline constexpr uint32_t connectionOnTraffic = 1u << 3;
inline constexpr uint32_t interventionRequired = 1u << 4;
inline constexpr uint32_t connectionOnDemand = 1u << 5;
inline constexpr uint32_t isWWAN = 1u << 18;
}  // namespace ReachabilityFlag

struct ReachabilityTarget {
    enum class Kind { defaultRoute, address, hostName, linkLocal };
    Kind kind = Kind::defaultRoute;
    std::string name;  // the address or host name
};

class NetworkReachabilityProvider {
public:
    virtual ~NetworkReachabilityProvider() = default;
    // The current flags, or nullopt when they cannot be read.
    virtual std::optional<uint32_t> flags() = 0;
    // Starts calling `onChange` with the new flags on the provider's thread
    // whenever they change; false when monitoring cannot start.
    virtual bool start(std::function<void(uint32_t)> onChange) = 0;
    virtual void stop() = 0;
};

// The Linux provider: reachable while a route (the default route for the
// internet target) leaves through an interface that is up and running;
// "wwan*", "rmnet*", "ppp*" and "wwp*" interfaces count as mobile data.
// Changes are read from the kernel's routing socket.
std::shared_ptr<NetworkReachabilityProvider> makeLinuxNetworkReachability(ReachabilityTarget target);

}  // namespace platform
