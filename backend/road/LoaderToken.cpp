#include "backend/road/LoaderToken.h"

#include <utility>

#include "backend/session/SessionHost.h"
#include "platform/Localized.h"

namespace kesto {

namespace {

struct Holders {
    int live = 0;
    uint64_t generation = 1;
};

Holders& holders() {
    static Holders state;
    return state;
}

void showOverlay(bool show) {
    if (auto host = SessionHost::shared())
        host->showActivityIndicator(show, platform::localized("Loading..."));
}

}  // namespace

LoaderToken LoaderToken::show() {
    auto& state = holders();
    LoaderToken token;
    token.generation_ = state.generation;
    ++state.live;
    // Every call that asks for the overlay puts it up, even when another call
    // already holds it: an explicit off in between may have taken it down.
    showOverlay(true);
    return token;
}

LoaderToken::LoaderToken(LoaderToken&& other) noexcept : generation_(std::exchange(other.generation_, 0)) {}

LoaderToken& LoaderToken::operator=(LoaderToken&& other) noexcept {
    if (this != &other) {
        release();
        generation_ = std::exchange(other.generation_, 0);
    }
    return *this;
}

LoaderToken::~LoaderToken() { release(); }

void LoaderToken::release() {
    const uint64_t generation = std::exchange(generation_, 0);
    auto& state = holders();
    if (generation == 0 || generation != state.generation) return;
    if (--state.live == 0) showOverlay(false);
}

int LoaderToken::liveTokens() { return holders().live; }

void LoaderToken::resetForTests() {
    auto& state = holders();
    state.live = 0;
    ++state.generation;
}

}  // namespace kesto
