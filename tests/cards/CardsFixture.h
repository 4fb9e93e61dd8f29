#pragma once
// The card screens as a logged-on customer meets them: the app put together by
// AppMain and launched against the back-end double (in-process, on the
// virtual clock), the fixture's customer logged on, a card screen pushed onto
// the root navigation stack, and the provider's terminal page played by the
// double.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WebView.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace kesto::testing {

class CardsFixture : public AppOverDoubleFixture {
protected:
    void SetUp() override;

    // Loads the customer's profile (and her cards) as the tab bar does, then
    // forgets the calls recorded so far.
    void reloadProfile();
    // Leaves the customer one card (the default one) in the double's world.
    void keepOnlyDefaultCard();
    // The request bodies the double received for `endpointKey`, oldest first.
    std::vector<std::string> bodiesFor(const std::string& endpointKey) const;
    // The page's web view shows the terminal; the double's terminal sends it on.
    bool playTerminal(platform::ui::WebView& web);
};

}  // namespace kesto::testing
