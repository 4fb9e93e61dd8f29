/*
 * Plays a network that is up or down, from one mutex-guarded flag.
 */
#include "app/SimulatedNetwork.h"

namespace kesto {

void SimulatedNetwork::setReachable(bool reachable) {
    platform::MutexLock lock(mutex_);
    reachable_ = reachable;
}

bool SimulatedNetwork::reachable() const {
    platform::MutexLock lock(mutex_);
    return reachable_;
}

std::optional<uint32_t> SimulatedNetwork::flags() {
    // A lost network reads as zero flags, not as nullopt.
    return reachable() ? platform::ReachabilityFlag::reachable : 0u;
}

bool SimulatedNetwork::start(std::function<void(uint32_t)>) { return true; }

}  // namespace kesto
