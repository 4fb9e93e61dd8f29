/*
 * Answers whether a network target can be reached, by asking a provider for its flag bits and
 * deriving yes/no answers and a status number from them. make() obtains the provider for a target,
 * and the questions ask it again on each call. After startNotifier(), the provider's callback
 * leads to reachabilityChanged(), which runs the matching block first and then posts a
 * notification on the main loop. blocksMutex_ guards the two blocks, so they can be replaced while
 * a change arrives on another thread.
 */
#include "backend/road/Reachability.h"

#include <cstdio>
#include <mutex>

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"

namespace kesto {

using platform::ReachabilityTarget;
namespace Flag = platform::ReachabilityFlag;

namespace {
// Empty until setProviderFactory() is called; make() then falls back to the Linux provider.
Reachability::ProviderFactory& factory() {
    static Reachability::ProviderFactory made;
    return made;
}
}  // namespace

// Affects objects made afterwards; existing ones keep the provider they were given.
void Reachability::setProviderFactory(ProviderFactory made) { factory() = std::move(made); }

Reachability::Reachability(std::shared_ptr<platform::NetworkReachabilityProvider> reference)
    : reachabilityRef_(std::move(reference)) {}

Reachability::~Reachability() {
    if (notifying_ && reachabilityRef_) reachabilityRef_->stop();
}

std::shared_ptr<Reachability> Reachability::make(const ReachabilityTarget& target) {
    auto reference = factory() ? factory()(target) : platform::makeLinuxNetworkReachability(target);
    if (!reference) return nullptr;
    return initWithReachabilityRef(std::move(reference));
}

std::shared_ptr<Reachability> Reachability::initWithReachabilityRef(
    std::shared_ptr<platform::NetworkReachabilityProvider> reference) {
    // Later methods use reachabilityRef_ without a null test, so an object is never made here
    // around an empty provider.
    if (!reference) return nullptr;
    return std::shared_ptr<Reachability>(new Reachability(std::move(reference)));
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    return make({ReachabilityTarget::Kind::defaultRoute, "0.0.0.0"});
}

std::shared_ptr<Reachability> Reachability::reachabilityWithAddress(const std::string& address) {
    return make({ReachabilityTarget::Kind::address, address});
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostname(const std::string& hostName) {
    return make({ReachabilityTarget::Kind::hostName, hostName});
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi() {
    return make({ReachabilityTarget::Kind::linkLocal, "169.254.0.0"});
}

// Returns a copy, which the caller can run after the lock has been released.
Reachability::Block Reachability::reachableBlock() {
    platform::MutexLock lock(blocksMutex_);
    return reachableBlock_;
}

Reachability::Block Reachability::unreachableBlock() {
    platform::MutexLock lock(blocksMutex_);
    return unreachableBlock_;
}

void Reachability::setReachableBlock(Block block) {
    platform::MutexLock lock(blocksMutex_);
    reachableBlock_ = std::move(block);
}

void Reachability::setUnreachableBlock(Block block) {
    platform::MutexLock lock(blocksMutex_);
    unreachableBlock_ = std::move(block);
}

bool Reachability::startNotifier() {
    // A second start while notifying reports success and registers no further callback.
    if (notifying_) return true;
    reachabilityObject_ = shared_from_this();
    std::weak_ptr<Reachability> weak = reachabilityObject_;
    // The callback holds a weak reference, so it does not keep the object alive by itself; a
    // change that arrives after the object is gone does nothing.
    const bool started = reachabilityRef_->start([weak](uint32_t flags) {
        if (auto self = weak.lock()) self->reachabilityChanged(flags);
    });
    if (!started) {
        // Undoes the step above, so a failed start leaves the object as not notifying and it can
        // be started again.
        reachabilityObject_.reset();
        return false;
    }
    notifying_ = true;
    return true;
}

void Reachability::stopNotifier() {
    if (notifying_) reachabilityRef_->stop();
    notifying_ = false;
    reachabilityObject_.reset();
}

void Reachability::reachabilityChanged(uint32_t flags) {
    Block block;
    {
        platform::MutexLock lock(blocksMutex_);
        // Copied under the lock but run after it is released, so a block may replace itself
        // through the setters without waiting for a lock its own thread holds.
        block = isReachableWithFlags(flags) ? reachableBlock_ : unreachableBlock_;
    }
    if (block) block(*this);
    // The notification goes out on the main loop, with this object as sender;
    // the object stays alive until it has been posted.
    auto self = shared_from_this();
    platform::MainLoop::mainShared()->postFromAnyThread([self] {
        platform::NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, self.get());
    });
}

// Nil means the provider had no flags to give, which reachabilityFlags() turns into 0.
std::optional<uint32_t> Reachability::readFlags() const { return reachabilityRef_->flags(); }

bool Reachability::isReachableWithFlags(uint32_t flags) const {
    if (!(flags & Flag::reachable)) return false;
    // A transient connection that still has to be set up counts as unreachable; either bit without
    // the other does not rule it out.
    if ((flags & Flag::transientConnection) && (flags & Flag::connectionRequired)) return false;
    // With reachableOnWWAN_ off, reachable plus isWWAN gives false, while reachable alone still
    // gives true.
    if ((flags & Flag::isWWAN) && !reachableOnWWAN_) return false;
    return true;
}

bool Reachability::isReachable() const {
    const auto flags = readFlags();
    return flags && isReachableWithFlags(*flags);
}

// Looks at the flags alone and does not consult reachableOnWWAN_, so it can say yes where
// isReachable() says no.
bool Reachability::isReachableViaWWAN() const {
    const uint32_t flags = reachabilityFlags();
    return (flags & Flag::reachable) && (flags & Flag::isWWAN);
}

bool Reachability::isReachableViaWiFi() const {
    const uint32_t flags = reachabilityFlags();
    return (flags & Flag::reachable) && !(flags & Flag::isWWAN);
}

bool Reachability::isConnectionRequired() const { return reachabilityFlags() & Flag::connectionRequired; }

bool Reachability::isConnectionOnDemand() const {
    const uint32_t flags = reachabilityFlags();
    // Needs connectionRequired together with at least one of the two on-demand bits.
    return (flags & Flag::connectionRequired) &&
           (flags & (Flag::connectionOnTraffic | Flag::connectionOnDemand));
}

bool Reachability::isInterventionRequired() const {
    const uint32_t flags = reachabilityFlags();
    return (flags & Flag::connectionRequired) && (flags & Flag::interventionRequired);
}

// 0 is unreachable, 1 reachable over WWAN, 2 reachable without it. isReachable() goes first, so
// WWAN that is not allowed gives 0, not 1.
int Reachability::currentReachabilityStatus() const {
    if (!isReachable()) return 0;
    return isReachableViaWiFi() ? 2 : 1;
}

// With 0 no bit is set, so the questions built on this answer no when the flags cannot be read.
uint32_t Reachability::reachabilityFlags() const { return readFlags().value_or(0u); }

std::string Reachability::description() const {
    char text[64];
    // Prints the object's address, so two instances can be told apart in a log.
    std::snprintf(text, sizeof text, "<%s: %#llx>", "Reachability",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)));
    return text;
}

}  // namespace kesto
