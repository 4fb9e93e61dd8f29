#pragma once
// Whether the network can be reached, as a three-valued status (0 not
// reachable, 1 over mobile data, 2 over Wi-Fi) read from the platform's
// reachability flags of one target, and change reports through two blocks and
// the notification "kReachabilityChangedNotification" (posted on the main
// loop, with the object as sender).
//
// Ownership: made shared (static constructors). While notifying, the object
// keeps itself alive (reachabilityObject) until stopNotifier(). The blocks run
// on the provider's thread, the notification on the main loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/NetworkReachability.h"
#include "platform/ThreadSafety.h"

namespace kesto {

inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    using Block = std::function<void(Reachability&)>;
    using ProviderFactory = std::function<std::shared_ptr<platform::NetworkReachabilityProvider>(
        const platform::ReachabilityTarget&)>;

    // The default route (0.0.0.0), the only target the app uses.
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    // nullptr when the platform reference cannot be made.
    // Nothing in the app calls it.
    static std::shared_ptr<Reachability> reachabilityWithAddress(const std::string& address);
    // Nothing in the app calls it.
    static std::shared_ptr<Reachability> reachabilityWithHostname(const std::string& hostName);
    // Nothing in the app calls it.
    static std::shared_ptr<Reachability> reachabilityForLocalWiFi();
    static std::shared_ptr<Reachability> initWithReachabilityRef(
        std::shared_ptr<platform::NetworkReachabilityProvider> reference);

    // Where the platform references come from (tests install fakes); an
    // empty factory restores the machine's own provider.
    static void setProviderFactory(ProviderFactory factory);

    ~Reachability();

    bool startNotifier();
    void stopNotifier();

    bool isReachableWithFlags(uint32_t flags) const;
    bool isReachable() const;
    // Nothing in the app calls it.
    bool isReachableViaWWAN() const;
    bool isReachableViaWiFi() const;
    bool isConnectionRequired() const;
    bool connectionRequired() const { return isConnectionRequired(); }
    // Nothing in the app calls it.
    bool isConnectionOnDemand() const;
    // Nothing in the app calls it.
    bool isInterventionRequired() const;
    int currentReachabilityStatus() const;
    uint32_t reachabilityFlags() const;
    std::string description() const;

    bool reachableOnWWAN() const { return reachableOnWWAN_; }
    void setReachableOnWWAN(bool on) { reachableOnWWAN_ = on; }
    // Nothing in the app calls it.
    Block reachableBlock();
    // Nothing in the app calls it.
    void setReachableBlock(Block block);
    // Nothing in the app calls it.
    Block unreachableBlock();
    // Nothing in the app calls it.
    void setUnreachableBlock(Block block);

private:
    explicit Reachability(std::shared_ptr<platform::NetworkReachabilityProvider> reference);
    static std::shared_ptr<Reachability> make(const platform::ReachabilityTarget& target);
    void reachabilityChanged(uint32_t flags);
    std::optional<uint32_t> readFlags() const;

    std::shared_ptr<platform::NetworkReachabilityProvider> reachabilityRef_;
    bool reachableOnWWAN_ = true;
    platform::Mutex blocksMutex_;
    Block reachableBlock_ KESTO_GUARDED_BY(blocksMutex_);
    Block unreachableBlock_ KESTO_GUARDED_BY(blocksMutex_);
    std::shared_ptr<Reachability> reachabilityObject_;  // self while notifying
    bool notifying_ = false;
};

}  // namespace kesto
