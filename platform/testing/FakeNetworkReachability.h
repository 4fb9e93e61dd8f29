#pragma once
// A reachability provider for tests: flags set by the test (nullopt: cannot
// be read), and changes delivered when the test says so, on the thread the
// test calls from (a test hops to another thread to play the provider's).
#include <functional>
#include <mutex>

#include "platform/NetworkReachability.h"
#include "platform/ThreadSafety.h"

namespace platform::testing {

class FakeNetworkReachability final : public NetworkReachabilityProvider {
public:
    ReachabilityTarget target;
    bool failStart = false;

    void setFlags(std::optional<uint32_t> flags);
    // Sets the flags and, while monitoring, calls the change callback.
    void change(uint32_t flags);
    bool monitoring() const;

    std::optional<uint32_t> flags() override;
    bool start(std::function<void(uint32_t)> onChange) override;
    void stop() override;

private:
    mutable platform::Mutex mutex_;
    std::optional<uint32_t> flags_ KESTO_GUARDED_BY(mutex_) = 0u;
    std::function<void(uint32_t)> onChange_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform::testing
