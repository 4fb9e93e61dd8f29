/*
 * Passes the shell's two session steps on unchanged to one back-end chain, which is made together
 * with this object; completions are moved through, not wrapped.
 */
#include "shell/BackendSessionChain.h"

#include "backend/session/SessionChain.h"

namespace kesto {

BackendSessionChain::BackendSessionChain() : chain_(std::make_shared<SessionChain>()) {}

void BackendSessionChain::openChannelforDHA(bool indicator, std::function<void()> completion) {
    chain_->openChannelforDHA(indicator, std::move(completion));
}

void BackendSessionChain::getRequestToken(bool configure, bool indicator, std::function<void()> completion) {
    chain_->getRequestToken(configure, indicator, std::move(completion));
}

}  // namespace kesto
