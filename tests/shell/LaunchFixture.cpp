/*
 * Swaps the base fixture's window for one made by a real launch: SetUp prepares the application
 * and its driver, and the fixture's window stays null until launch has run.
 */
#include "LaunchFixture.h"

#include "shell/OnboardingServices.h"

#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/ViewController.h"

namespace kesto::testing {

namespace ui = platform::ui;

void LaunchFixture::SetUp() {
    ShellFixture::SetUp();
    // The launch makes its own window.
    ui::Application::reset();
    app->setWindow(nullptr);
    window.reset();
    AppMain::registerShellScenes();
    application = AppMain::installApplication();
    driver = std::make_unique<ui::LifecycleDriver>(application);
    driver->setMainStoryboardName(kMainStoryboard);
}

void LaunchFixture::launch(const ui::LifecycleDriver::LaunchOptions& options) {
    driver->launch(options);
    // Read only after the driver has launched; any earlier it would still be the null that SetUp
    // left.
    window = app->window();
}

void LaunchFixture::touch(ui::TouchPhase phase) {
    ui::Event event;
    event.touches.push_back(ui::Touch{phase, root()->view(), {10, 10}, 1});
    application->sendEvent(event);
}

int LaunchFixture::coverCount(const std::shared_ptr<ui::View>& view) {
    int count = 0;
    // Two tagged views among five subviews give 2; one nested deeper adds nothing.
    for (const auto& sub : view->subviews()) count += sub->tag() == AppDelegate::kCoverImageTag ? 1 : 0;
    return count;
}

}  // namespace kesto::testing
