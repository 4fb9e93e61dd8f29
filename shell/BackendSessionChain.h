#pragma once
// The shell's way into the back end's session chain: the one SessionChain of the
// process behind the shell's SessionChainAccess.
//
// Ownership: installed in ShellServices at start-up; owns the chain, which keeps
// itself alive while a step runs. Main thread only.

#include "shell/SessionServices.h"

#include <functional>
#include <memory>

namespace kesto {

class SessionChain;

class BackendSessionChain : public SessionChainAccess {
public:
    BackendSessionChain();
    void openChannelforDHA(bool indicator, std::function<void()> completion) override;
    void getRequestToken(bool configure, bool indicator, std::function<void()> completion) override;
    const std::shared_ptr<SessionChain>& chain() const { return chain_; }

private:
    std::shared_ptr<SessionChain> chain_;
};

}  // namespace kesto
