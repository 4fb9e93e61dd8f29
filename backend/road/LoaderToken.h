#pragma once
// The loading overlay held by the calls that show it. A call that shows the
// overlay holds a token; the overlay goes when the last live token goes, on
// whatever path that happens (answer, failure, cancel, destruction of the
// call), so it never outlives the calls that showed it, and one call ending
// does not take it from under another that is still running.
//
// The explicit operations keep their meaning beside the tokens: off (the
// shell's `showActivityIndicator:message:` with NO) removes the overlay at
// once, and there is never more than one overlay. The overlay itself is the
// shell's, reached through SessionHost. Main thread only.
#include <cstdint>

namespace kesto {

class LoaderToken {
public:
    // Holds nothing.
    LoaderToken() = default;
    // Shows the overlay and holds it until released.
    [[nodiscard]] static LoaderToken show();

    LoaderToken(LoaderToken&& other) noexcept;
    LoaderToken& operator=(LoaderToken&& other) noexcept;
    LoaderToken(const LoaderToken&) = delete;
    LoaderToken& operator=(const LoaderToken&) = delete;
    ~LoaderToken();

    // Lets go of the overlay; the last token to go hides it. Twice is once.
    void release();
    // Nothing in the app calls it.
    bool holds() const { return generation_ != 0; }

    // How many tokens hold the overlay now.
    // Nothing in the app calls it.
    static int liveTokens();
    // Forgets every live token (they then release nothing); for tests.
    static void resetForTests();

private:
    uint64_t generation_ = 0;  // the reset generation it was taken in; 0 when it holds nothing
};

}  // namespace kesto
