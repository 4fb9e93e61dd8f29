#pragma once
// The request-token rule of the calls made before a log-on: a call goes out at
// once while the session holds a request token of its own (not empty, and not
// the authorised token of a log-on); otherwise the session chain runs first and
// the call goes out after it has fetched a fresh token.
//
// The chain lets go of its completion without running it when a step fails
// (it shows its own alert then). TokenStepWatch notices that and runs the
// caller's give-up task, so that a loader or busy flag put up for the call
// always comes down. Main thread only.
#include <functional>

namespace kesto {

class TokenStepWatch {
public:
    explicit TokenStepWatch(std::function<void()> gaveUp) : gaveUp_(std::move(gaveUp)) {}
    ~TokenStepWatch();
    TokenStepWatch(const TokenStepWatch&) = delete;
    TokenStepWatch& operator=(const TokenStepWatch&) = delete;
    void ran() { ran_ = true; }

private:
    std::function<void()> gaveUp_;
    bool ran_ = false;
};

// Runs `step` under the rule; `indicator` lets the chain show its own loader.
// `gaveUp` (may be empty) runs, posted, when the chain ends without a token.
void withRequestToken(bool indicator, std::function<void()> step, std::function<void()> gaveUp);

}  // namespace kesto
