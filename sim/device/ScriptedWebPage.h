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

// Scripts how every card page the double serves ends from now on: the card
// terminal's of a card registration, and the card issuer's of a person's
// payment and of a merchant payment (a till's, a request's, a web-shop
// order's, an invoice's). "OK", "Cancel", or anything else for a failed check.
inline void scriptCardPages(World& world, const std::string& outcome) {
    world.profile.terminalOutcome = outcome;
    world.p2p.threeDSecureOutcome = outcome;
    world.merchant.issuerOutcome = outcome;
}

// Plays whichever card page `web` shows, as the world scripts its outcome;
// false when the page is no card page the double serves.
inline bool playCardPage(platform::ui::WebView& web, BackendDouble& backend) {
    return playScriptedPage(web, backend, [](World& world, const std::string& url, const std::string& address) {
        if (auto next = terminalPageRedirect(world.profile, url, address)) return next;
        if (auto next = issuerPageRedirect(world.p2p, url, address)) return next;
        return issuerPageRedirect(world.merchant, url, address);
    });
}

// The same, every card page ending with `outcome` from now on.
inline bool playCardPage(platform::ui::WebView& web, BackendDouble& backend, const std::string& outcome) {
    backend.withWorld([&](World& world) { scriptCardPages(world, outcome); });
    return playCardPage(web, backend);
}

}  // namespace kesto::sim
