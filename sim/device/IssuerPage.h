#pragma once
// The card issuer's 3-D Secure page of a person-to-person payment as the
// back-end double plays it in a web view with no page engine: the page the app
// asked for finishes loading, then (the customer has answered the issuer) the
// page sends the browser on to the provider's return address with the outcome
// the double's world scripts ("OK", "Failed", "Cancel"). Shared by sim/device
// and the payment tests.
#include <optional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/WebView.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "sim/server/p2p/P2pWorld.h"

namespace kesto::sim {

// Answers whether `web` showed the issuer page of a registered payment and
// was sent on from it.
inline bool playIssuerPage(platform::ui::WebView& web, BackendDouble& backend) {
    const auto& shown = web.currentRequest();
    if (!shown) return false;
    std::optional<std::string> next;
    backend.withWorld([&](World& world) {
        const platform::Value* redirect = world.configuration.find("redirectURL");
        const std::string* address = redirect ? redirect->asText() : nullptr;
        next = issuerPageRedirect(world.p2p, shown->url, address ? *address : "");
    });
    if (!next) return false;
    web.finishLoad();
    web.navigate(platform::ui::WebRequest(*next), platform::ui::WebViewNavigationType::FormSubmitted);
    return true;
}

}  // namespace kesto::sim
