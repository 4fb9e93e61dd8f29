#pragma once
// The payment-service provider's terminal page as the back-end double plays
// it in a web view with no page engine: the terminal page the app asked for
// finishes loading, then (the customer has typed the card) the terminal sends
// the browser on to the provider's return address with the outcome the
// double's world scripts. Shared by sim/device and the card tests.
#include <optional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/WebView.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "sim/server/profile/ProfileWorld.h"

namespace kesto::sim {

// Answers whether `web` showed a terminal page of an open registration and
// was sent on from it.
inline bool playTerminalPage(platform::ui::WebView& web, BackendDouble& backend) {
    const auto& shown = web.currentRequest();
    if (!shown) return false;
    std::optional<std::string> next;
    backend.withWorld([&](World& world) {
        const platform::Value* redirect = world.configuration.find("redirectURL");
        const std::string* address = redirect ? redirect->asText() : nullptr;
        next = terminalPageRedirect(world.profile, shown->url, address ? *address : "");
    });
    if (!next) return false;
    web.finishLoad();
    web.navigate(platform::ui::WebRequest(*next), platform::ui::WebViewNavigationType::FormSubmitted);
    return true;
}

}  // namespace kesto::sim
