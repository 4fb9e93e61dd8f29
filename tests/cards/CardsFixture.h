#pragma once
// The card screens as a logged-on customer meets them: the app put together by
// AppMain and launched against the back-end double (in-process, on the
// virtual clock), the fixture's customer logged on, a card screen pushed onto
// the root navigation stack, and the provider's terminal page played by the
// double.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "app/SimulatedNetwork.h"
#include "platform/ManualExecutor.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "shell/InActivityLogout.h"
#include "sim/server/BackendDouble.h"

namespace kesto::testing {

class CardsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Time passes; background work runs as it comes.
    void step(double seconds = 0.05);
    // Steps until nothing changes for a while.
    void settle() { for (int i = 0; i < 20; ++i) step(0.05); }
    std::shared_ptr<platform::ui::NavigationController> nav() const;
    // Loads the customer's profile (and her cards) as the tab bar does, then
    // forgets the calls recorded so far.
    void reloadProfile();
    // Leaves the customer one card (the default one) in the double's world.
    void keepOnlyDefaultCard();
    // Pushes `screen` onto the root navigation stack and lets it appear.
    void push(const std::shared_ptr<platform::ui::ViewController>& screen);
    // The request bodies the double received for `endpointKey`, oldest first.
    std::vector<std::string> bodiesFor(const std::string& endpointKey) const;
    // The page's web view shows the terminal; the double's terminal sends it on.
    bool playTerminal(platform::ui::WebView& web);
    std::string frontAlertMessage() const;

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<platform::ManualExecutor> executor;
    std::shared_ptr<sim::BackendDouble> backend;
    std::shared_ptr<SimulatedNetwork> network;
    std::shared_ptr<InActivityLogout> application;
    std::unique_ptr<platform::ui::LifecycleDriver> driver;
};

}  // namespace kesto::testing
