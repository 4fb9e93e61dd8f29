#pragma once
// The phone's network as the app's reachability objects read it when the app
// runs in the scoped environment: reachable unless switched off, never the
// machine's own network. The simulated device switches it to play a lost and
// returning connection. Thread-safe: the flag is read from the reachability
// watcher's side.
#include "platform/ThreadSafety.h"

#include "platform/NetworkReachability.h"

namespace kesto {

class SimulatedNetwork final : public platform::NetworkReachabilityProvider {
public:
    // Nothing in the app calls it.
    void setReachable(bool reachable);
    bool reachable() const;

    std::optional<uint32_t> flags() override;
    // The change callback is not kept: the app reads the network again when it
    // returns to the foreground, which is what the scenarios play.
    bool start(std::function<void(uint32_t)> onChange) override;
    void stop() override {}

private:
    mutable platform::Mutex mutex_;
    bool reachable_ KESTO_GUARDED_BY(mutex_) = true;
};

}  // namespace kesto
