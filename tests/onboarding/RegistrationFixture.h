#pragma once
// The registration screens as a new customer meets them: the app put together
// by AppMain on a fresh install and launched against the back-end double
// (in-process, on the virtual clock), the session open with its request token,
// and a registration screen pushed over the walkthrough. Helpers read what the
// double received and set up the half-made profile a later screen needs.
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "platform/DeviceInfo.h"
#include "platform/Value.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace kesto::testing {

class RegistrationFixture : public AppOverDoubleFixture {
protected:
    static constexpr const char* kIdentityNumber = "15058510170";
    static constexpr const char* kMobileNumber = "41234567";
    static constexpr const char* kAccountNumber = "15032748217";

    void SetUp() override;
    // The app launched on a phone `height` points high (480: 3.5-inch, 568:
    // 4-inch) and `width` wide, with its session up.
    void launchOnPhone(double height, double width = 320) {
        AppEnvironment::Options options;
        options.screen = platform::DeviceInfo::Screen{width, height, 2};
        launchApp(options);
        ASSERT_NO_FATAL_FAILURE(waitForSession());
    }
    // Makes the screen of `identifier`, pushes it and lets it appear.
    template <class Screen>
    std::shared_ptr<Screen> open(const char* identifier) {
        auto screen = std::dynamic_pointer_cast<Screen>(makeScreen(identifier));
        if (screen) push(screen);
        return screen;
    }
    std::shared_ptr<platform::ui::ViewController> makeScreen(const char* identifier);
    // The JSON bodies the double received for `endpointKey`, oldest first.
    std::vector<platform::Value> bodiesFor(const std::string& endpointKey) const;
    // The identity check as the first screen makes it: a half-made profile for
    // the session's token and the number kept as the app's mobile number.
    void passIdentityCheck();
    // And the SMS code confirmed.
    void confirmSmsCode();
};

}  // namespace kesto::testing
