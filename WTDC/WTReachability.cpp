/*
 * Answers how the device is connected by reading the provider's flag bits afresh on each query and
 * folding them into one of three statuses. The public makers differ in their target and all go
 * through make, which picks the installed factory or the Linux provider. The local Wi-Fi choice
 * made there is fixed for the object's life and decides which of the two flag readings applies. A
 * change reported to a started notifier is posted without the status, so a listener has to ask for
 * it.
 */
#include "WTDC/WTReachability.h"

#include "platform/NotificationCenter.h"
#include "platform/ThreadSafety.h"

namespace kesto {

namespace {

constexpr uint32_t kIsDirect = 1u << 17;

// The factory tests install, read by whichever thread makes an object.
platform::Guarded<WTReachability::ProviderFactory>& installedFactory() {
    // Built on first use, which the language makes thread-safe, so a factory can be installed
    // before anything else here has run.
    static platform::Guarded<WTReachability::ProviderFactory> installed;
    return installed;
}

}  // namespace

void WTReachability::setProviderFactory(ProviderFactory factory) {
    auto& installed = installedFactory();
    platform::MutexLock lock(installed.mutex);
    installed.value = std::move(factory);
}

WTReachability::WTReachability(std::shared_ptr<platform::NetworkReachabilityProvider> provider, bool localWiFi)
    : reachabilityRef_(std::move(provider)), localWiFiRef_(localWiFi) {}

// Takes no lock: once the last shared owner is gone, nobody is left to call start or stop.
WTReachability::~WTReachability() {
    if (notifying_ && reachabilityRef_) reachabilityRef_->stop();
}

std::shared_ptr<WTReachability> WTReachability::make(platform::ReachabilityTarget target, bool localWiFi) {
    ProviderFactory factory;
    {
        auto& installed = installedFactory();
        platform::MutexLock lock(installed.mutex);
        // Copied out so the factory runs after the lock is released and a slow one doesn't hold up
        // other threads.
        factory = installed.value;
    }
    auto provider = factory ? factory(target) : platform::makeLinuxNetworkReachability(target);
    return std::shared_ptr<WTReachability>(new WTReachability(std::move(provider), localWiFi));
}

std::shared_ptr<WTReachability> WTReachability::reachabilityForInternetConnection() {
    return make({platform::ReachabilityTarget::Kind::defaultRoute, "0.0.0.0"}, false);
}

std::shared_ptr<WTReachability> WTReachability::reachabilityWithHostName(const std::string& hostName) {
    return make({platform::ReachabilityTarget::Kind::hostName, hostName}, false);
}

std::shared_ptr<WTReachability> WTReachability::reachabilityWithAddress(const std::string& address) {
    return make({platform::ReachabilityTarget::Kind::address, address}, false);
}

std::shared_ptr<WTReachability> WTReachability::reachabilityForLocalWiFi() {
    return make({platform::ReachabilityTarget::Kind::linkLocal, "169.254.0.0"}, true);
}

// A second start returns true without subscribing again. If the provider refuses, notifying_ stays
// false and a later call may retry.
bool WTReachability::startNotifer() {
    if (!reachabilityRef_) return false;
    platform::MutexLock lock(mutex_);
    if (notifying_) return true;
    // The callback holds the monitor weakly; a strong pointer kept by the provider, which the
    // monitor owns, would keep both alive for good.
    std::weak_ptr<WTReachability> weak = weak_from_this();
    notifying_ = reachabilityRef_->start([weak](uint32_t) {
        if (auto self = weak.lock()) {
            platform::NotificationCenter::defaultCenter().post(kWTNetworkReachabilityChangedNotification, self.get());
        }
    });
    return notifying_;
}

void WTReachability::stopNotifer() {
    if (!reachabilityRef_) return;
    platform::MutexLock lock(mutex_);
    if (!notifying_) return;
    reachabilityRef_->stop();
    notifying_ = false;
}

// Reachable alone gives Wi-Fi; reachable with connectionRequired gives NotReachable, unless
// connectionOnDemand or connectionOnTraffic is also set and interventionRequired is not.
WTReachability::NetworkStatus WTReachability::networkStatusForFlags(uint32_t flags) {
    namespace Flag = platform::ReachabilityFlag;
    if (!(flags & Flag::reachable)) return NotReachable;
    NetworkStatus status = NotReachable;
    if (!(flags & Flag::connectionRequired)) status = ReachableViaWiFi;
    if ((flags & (Flag::connectionOnDemand | Flag::connectionOnTraffic)) && !(flags & Flag::interventionRequired)) {
        status = ReachableViaWiFi;
    }
    // Comes last because it overrides the Wi-Fi answer, and also the NotReachable left by
    // connectionRequired.
    if (flags & Flag::isWWAN) status = ReachableViaWWAN;
    return status;
}

WTReachability::NetworkStatus WTReachability::localWiFiStatusForFlags(uint32_t flags) {
    return (flags & platform::ReachabilityFlag::reachable) && (flags & kIsDirect) ? ReachableViaWiFi : NotReachable;
}

WTReachability::NetworkStatus WTReachability::currentReachabilityStatus() const {
    if (!reachabilityRef_) return NotReachable;
    auto flags = reachabilityRef_->flags();
    if (!flags) return NotReachable;
    return localWiFiRef_ ? localWiFiStatusForFlags(*flags) : networkStatusForFlags(*flags);
}

bool WTReachability::connectionRequired() const {
    if (!reachabilityRef_) return false;
    auto flags = reachabilityRef_->flags();
    return flags && (*flags & platform::ReachabilityFlag::connectionRequired);
}

const char* WTReachability::textOf(int status) {
    switch (status) {
        case NotReachable: return "NotReachable";
        case ReachableViaWiFi: return "ReachableViaWiFi";
        case ReachableViaWWAN: return "ReachableViaWWAN";
        default: return nullptr;
    }
}

}  // namespace kesto
