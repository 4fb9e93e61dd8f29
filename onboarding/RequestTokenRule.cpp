/*
 * Runs a request step at once or after the session chain, and uses an object's destruction to tell
 * that the chain ended without running it.
 */
#include "onboarding/RequestTokenRule.h"

#include <memory>

#include "foundation/Utils/SessionValues.h"
#include "platform/MainLoop.h"
#include "shell/ShellServices.h"

namespace kesto {

TokenStepWatch::~TokenStepWatch() {
    if (!ran_ && gaveUp_) platform::MainLoop::main().post(std::move(gaveUp_));
}

void withRequestToken(bool indicator, std::function<void()> step, std::function<void()> gaveUp) {
    const std::string token = Utils::getTokenID().value_or("");
    if (!token.empty() && token != Utils::getAuthToken().value_or("")) {
        step();
        return;
    }
    auto chain = ShellServices::shared().sessionChain;
    if (!chain) {
        if (gaveUp) platform::MainLoop::main().post(std::move(gaveUp));
        return;
    }
    auto watch = std::make_shared<TokenStepWatch>(std::move(gaveUp));
    // The completion owns the watch once this function returns, so dropping the completion unrun
    // destroys the watch and posts gaveUp.
    chain->openChannelforDHA(indicator, [watch, step = std::move(step)] {
        watch->ran();
        step();
    });
}

}  // namespace kesto
