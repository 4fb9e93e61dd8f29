/*
 * Works out reachability by matching the target against the kernel's IPv4 routes, then the IPv6
 * default route, counting only interfaces that are up and running. flags() reads everything afresh
 * and uses no member but the target, which is set once, so it needs no lock. start() opens a
 * routing socket and an eventfd for a watch thread, which calls flags() again after kernel
 * messages and reports only differences. stop() wakes that thread through the eventfd, joins it
 * and closes both descriptors.
 */
#include "platform/NetworkReachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/ThreadSafety.h"

namespace platform {

namespace {

// getifaddrs can list an interface several times, once per address; the set folds these into one
// name. A failed call gives an empty set, so no route qualifies and flags() answers 0, not
// nullopt.
std::set<std::string> runningInterfaces() {
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return names;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if ((entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING) &&
            !(entry->ifa_flags & IFF_LOOPBACK)) {
            names.insert(entry->ifa_name);
        }
    }
    freeifaddrs(list);
    return names;
}

bool isMobileData(const std::string& name) {
    for (const char* prefix : {"wwan", "rmnet", "ppp", "wwp"}) {
        // Searching backwards from position 0 can match only at the start: "ppp0" counts, "xppp"
        // does not.
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

struct Route {
    std::string interfaceName;
    uint32_t destination;  // network byte order
    uint32_t mask;
};

std::optional<std::vector<Route>> ipv4Routes() {
    std::ifstream file("/proc/net/route");
    if (!file) return std::nullopt;
    std::vector<Route> routes;
    std::string line;
    std::getline(file, line);  // header
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
            continue;
        const unsigned long routeFlags = std::stoul(flags, nullptr, 16);
        if (!(routeFlags & 0x1)) continue;  // RTF_UP
        routes.push_back({name, static_cast<uint32_t>(std::stoul(destination, nullptr, 16)),
                          static_cast<uint32_t>(std::stoul(mask, nullptr, 16))});
    }
    return routes;
}

bool hasIpv6DefaultRoute(const std::set<std::string>& running, bool& mobile) {
    std::ifstream file("/proc/net/ipv6_route");
    std::string destination, prefix, source, sourcePrefix, nextHop, metric, refCount, use, flags, name;
    while (file >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refCount >> use >>
           flags >> name) {
        // 32 zero digits with prefix length 00 stand for ::/0, the default route. `mobile` is
        // written only when the answer is true.
        if (destination == std::string(32, '0') && prefix == "00" && running.count(name) && name != "lo") {
            mobile = isMobileData(name);
            return true;
        }
    }
    return false;
}

class LinuxNetworkReachability final : public NetworkReachabilityProvider {
public:
    explicit LinuxNetworkReachability(ReachabilityTarget target) : target_(std::move(target)) {}
    ~LinuxNetworkReachability() override { stop(); }

    std::optional<uint32_t> flags() override {
        const auto routes = ipv4Routes();
        if (!routes) return std::nullopt;
        const auto running = runningInterfaces();
        uint32_t address = 0;  // the default route's target
        // A host name is not resolved: it keeps address 0, like the default route target.
        if (target_.kind == ReachabilityTarget::Kind::address) {
            in_addr parsed{};
            if (inet_pton(AF_INET, target_.name.c_str(), &parsed) == 1) address = parsed.s_addr;
        } else if (target_.kind == ReachabilityTarget::Kind::linkLocal) {
            inet_pton(AF_INET, "169.254.0.0", &address);
        }
        for (const Route& route : *routes) {
            if (!running.count(route.interfaceName)) continue;
            if ((address & route.mask) != route.destination) continue;
            if (target_.kind == ReachabilityTarget::Kind::linkLocal && isMobileData(route.interfaceName))
                continue;
            uint32_t result = ReachabilityFlag::reachable;
            if (isMobileData(route.interfaceName)) result |= ReachabilityFlag::isWWAN;
            return result;
        }
        bool mobile = false;
        if (target_.kind != ReachabilityTarget::Kind::linkLocal && hasIpv6DefaultRoute(running, mobile)) {
            return ReachabilityFlag::reachable | (mobile ? ReachabilityFlag::isWWAN : 0u);
        }
        return 0u;
    }

    bool start(std::function<void(uint32_t)> onChange) override {
        std::lock_guard lock(mutex_);
        if (thread_.joinable()) return false;
        socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
        if (socket_ < 0) return false;
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE | RTMGRP_IPV4_IFADDR;
        wake_ = ::eventfd(0, EFD_CLOEXEC);
        if (wake_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            closeDescriptors();
            return false;
        }
        // The socket is bound before the thread starts, so a change that comes after watch() has
        // read its first flags is already queued there.
        thread_ = std::thread([this, onChange = std::move(onChange)] { watch(onChange); });
        return true;
    }

    // Not to be called from onChange, which runs on the very thread joined here. Does nothing when
    // no thread runs; afterwards start() may be called again.
    void stop() override {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        thread_.join();
        // Closed only after the join, because watch() polls both descriptors until it returns.
        closeDescriptors();
    }

private:
    void watch(const std::function<void(uint32_t)>& onChange) {
        // This baseline is not reported; the first callback comes with the first difference from
        // it.
        std::optional<uint32_t> last = flags();
        std::vector<char> buffer(8192);
        for (;;) {
            pollfd descriptors[2] = {{socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
            if (::poll(descriptors, 2, -1) < 0) continue;
            if (descriptors[1].revents & POLLIN) return;
            // The message serves only as a signal: its content is dropped and the flags are read
            // anew.
            if (::recv(socket_, buffer.data(), buffer.size(), 0) <= 0) continue;
            const auto now = flags();
            // Unreadable routes leave `last` as it was and cause no callback.
            if (now && now != last) {
                last = now;
                onChange(*now);
            }
        }
    }

    void closeDescriptors() {
        if (socket_ >= 0) ::close(socket_);
        if (wake_ >= 0) ::close(wake_);
        socket_ = -1;
        wake_ = -1;
    }

    ReachabilityTarget target_;
    // Keeps start and stop from running at once; the watch thread reads the
    // descriptors they set up while it runs.
    CallSerialiser mutex_;
    std::thread thread_;
    int socket_ = -1;
    int wake_ = -1;
};

}  // namespace

std::shared_ptr<NetworkReachabilityProvider> makeLinuxNetworkReachability(ReachabilityTarget target) {
    return std::make_shared<LinuxNetworkReachability>(std::move(target));
}

}  // namespace platform
