#pragma once
// The outside web pages the app shows (the payment-service provider's card
// terminal, a card issuer's 3-D Secure page) as the back-end double plays them
// in a web view with no page engine: the page the app asked for finishes
// loading, then (the customer has answered it) the page sends the browser on
// to the provider's return address with the outcome the double's world
// scripts; where the app lets that address load, the provider's page there
// finishes loading. Shared by sim/device and the card and payment tests.
#include <optional>
#include <string>

#include "platform/Value.h"
#include "platform/ui/WebView.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "sim/server/p2p/P2pWorld.h"
#include "sim/server/profile/ProfileWorld.h"

namespace kesto::sim {

// Plays the page `web` shows when `redirect` (the world, the page's address,
// the configured return address) knows it; answers whether the page was sent on.
template <class Redirect>
bool playScriptedPage(platform::ui::WebView& web, BackendDouble& backend, Redirect redirect) {
    const auto& shown = web.currentRequest();
    if (!shown) return false;
    std::optional<std::string> next;
    backend.withWorld([&](World& world) {
        const platform::Value* address = world.configuration.find("redirectURL");
        const std::string* text = address ? address->asText() : nullptr;
        next = redirect(world, shown->url, text ? *text : "");
    });
    if (!next) return false;
    web.finishLoad();
    // An address the app lets load (an outcome it does not act on) is the
    // provider's own page, which the provider serves.
    if (web.navigate(platform::ui::WebRequest(*next), platform::ui::WebViewNavigationType::FormSubmitted))
        web.finishLoad();
    return true;
}

// The terminal page of an open card registration.
inline bool playTerminalPage(platform::ui::WebView& web, BackendDouble& backend) {
    return playScriptedPage(web, backend, [](World& world, const std::string& url, const std::string& address) {
        return terminalPageRedirect(world.profile, url, address);
    });
}

// The issuer page of a registered person-to-person payment.
inline bool playIssuerPage(platform::ui::WebView& web, BackendDouble& backend) {
    return playScriptedPage(web, backend, [](World& world, const std::string& url, const std::string& address) {
        return issuerPageRedirect(world.p2p, url, address);
    });
}

// The card issuer's page of a registered till payment.
inline bool playTillIssuerPage(platform::ui::WebView& web, BackendDouble& backend) {
    return playScriptedPage(web, backend, [](World& world, const std::string& url, const std::string& address) {
        return tillIssuerPageRedirect(world.merchant, url, address);
    });
}

}  // namespace kesto::sim
