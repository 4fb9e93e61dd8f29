#pragma once
// The profile screens' starting point: the app launched over the double, the
// customer logged on and her details read, and a plain screen at the bottom of
// the navigation stack for a profile screen to be pushed over.
#include "tests/support/AppOverDoubleFixture.h"

#include "model/CustomerProfile.h"

namespace kesto::testing {

class LoggedOnProfileFixture : public AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp(launchOptions());
        waitForSession();
        logOn();
        bool loaded = false;
        CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
            [&](const BaseBO::WebserviceObject&, int32_t, int32_t) { loaded = true; });
        settle();
        ASSERT_TRUE(loaded);
        push(std::make_shared<platform::ui::ViewController>());
    }
    // The process the app starts in (a phone of another size, say).
    virtual AppEnvironment::Options launchOptions() const { return {}; }
};

}  // namespace kesto::testing
