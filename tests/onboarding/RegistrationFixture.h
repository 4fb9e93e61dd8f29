#pragma once
// The registration screens as a new customer meets them: the app put together
// by AppMain on a fresh install and launched against the back-end double
// (in-process, on the virtual clock), the session open with its request token,
// and a registration screen pushed over the walkthrough. Helpers read what the
// double received and set up the half-made profile a later screen needs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "app/SimulatedNetwork.h"
#include "platform/ManualExecutor.h"
#include "platform/Value.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/NavigationController.h"
#include "shell/InActivityLogout.h"
#include "sim/server/BackendDouble.h"

namespace kesto::testing {

class RegistrationFixture : public ::testing::Test {
protected:
    static constexpr const char* kIdentityNumber = "15058510170";
    static constexpr const char* kMobileNumber = "41234567";
    static constexpr const char* kAccountNumber = "15032748217";

    void SetUp() override;
    void TearDown() override;

    void step(double seconds = 0.05);
    void settle() { for (int i = 0; i < 20; ++i) step(0.05); }
    std::shared_ptr<platform::ui::NavigationController> nav() const;
    // Makes the screen of `identifier`, pushes it and lets it appear.
    template <class Screen>
    std::shared_ptr<Screen> open(const char* identifier) {
        auto screen = std::dynamic_pointer_cast<Screen>(makeScreen(identifier));
        if (screen) push(screen);
        return screen;
    }
    std::shared_ptr<platform::ui::ViewController> makeScreen(const char* identifier);
    void push(const std::shared_ptr<platform::ui::ViewController>& screen);
    // The JSON bodies the double received for `endpointKey`, oldest first.
    std::vector<platform::Value> bodiesFor(const std::string& endpointKey) const;
    std::vector<sim::RequestRecord> recordsFor(const std::string& endpointKey) const;
    std::string frontAlertMessage() const;
    // The identity check as the first screen makes it: a half-made profile for
    // the session's token and the number kept as the app's mobile number.
    void passIdentityCheck();
    // And the SMS code confirmed.
    void confirmSmsCode();

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<platform::ManualExecutor> executor;
    std::shared_ptr<sim::BackendDouble> backend;
    std::shared_ptr<SimulatedNetwork> network;
    std::shared_ptr<InActivityLogout> application;
    std::unique_ptr<platform::ui::LifecycleDriver> driver;
};

}  // namespace kesto::testing
