#pragma once
// The shell fixture with the app started as on the device, put together by
// AppMain: the shell's scenes (the fakes stand in for screens not built yet),
// InActivityLogout as the application with the application delegate, and a
// lifecycle driver whose launch makes the main window from "MainStoryboard".

#include "ShellFixture.h"

#include "app/AppMain.h"

#include "shell/InActivityLogout.h"

#include "platform/ui/LifecycleDriver.h"

#include <memory>

namespace kesto::testing {

class LaunchFixture : public ShellFixture {
protected:
    void SetUp() override;
    // Launches the app; `window` is then the window the launch made.
    void launch(const platform::ui::LifecycleDriver::LaunchOptions& options = {});
    // A touch in `phase` on the root screen's view.
    void touch(platform::ui::TouchPhase phase);
    // The views tagged as launch image or cover directly in `view`.
    static int coverCount(const std::shared_ptr<platform::ui::View>& view);

    std::shared_ptr<InActivityLogout> application;
    std::unique_ptr<platform::ui::LifecycleDriver> driver;
};

}  // namespace kesto::testing
