/*
 * Builds a complete shell around each test and takes it apart again. SetUp() lays down the
 * environment first, then the fakes, the delegate and manager, and last a key window with a
 * navigation stack, each step relying on those before it. The helpers change session values, the
 * screen size or the window's root, or post notifications and read back what was posted, so they
 * need SetUp() to have run.
 */
#include "ShellFixture.h"

#include "KestoTestData.h"

#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "shell/ShellBridges.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"

namespace kesto::testing {

namespace ui = platform::ui;

void ShellFixture::SetUp() {
    // Table tests set up afresh per case: the old environment goes first.
    environment.reset();
    // The network as every reachability object sees it: reachable.
    network = std::make_shared<platform::testing::FakeNetworkReachability>();
    network->setFlags(2u);
    AppEnvironment::Options options;
    options.network = network;
    // No texts table: every text reads as its key.
    options.resourceFolder = KESTO_TEST_DATA_DIR "/shell/no-resources";
    environment = std::make_unique<AppEnvironment>(options);
    // A borrowed pointer: the environment keeps the clock, so it must not be used once the
    // environment is reset.
    clock = environment->clock();

    fakes = InstalledFakes::install();
    log = fakes->log;
    registerFakeScreens(log);
    app = AppDelegate::shared();
    ui::Application::shared()->setDelegate(app);
    manager = AppDelegateExtension::sharedManager();
    window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    window->makeKeyAndVisible();
    app->setWindow(window);
    // The stack starts with one plain controller, so rootScreen() has something to return before a
    // test puts in its own root.
    setRoot(ui::NavigationController::withRoot(std::make_shared<ui::ViewController>()));
    // Comes last so that posted() starts empty and leaves out anything posted while the shell was
    // being set up.
    platform::NotificationCenter::defaultCenter().clearPosts();
}

// The environment goes last, so the fixture drops its shell objects while it still stands, and the
// clock pointer is cleared before its target goes.
void ShellFixture::TearDown() {
    app.reset();
    manager.reset();
    window.reset();
    fakes.reset();
    log.reset();
    network.reset();
    clock = nullptr;
    environment.reset();
}

// Writes the session values directly instead of going through a log-on, so it needs the delegate
// from SetUp().
void ShellFixture::logIn(int periodMinutes) {
    Utils::setDeviceTokenId("token");
    Utils::setInactivityTimeoutPeriod(periodMinutes);
    app->setIsUserLogin(true);
}

void ShellFixture::holdHerProfile() {
    bridge::setUserDefaultText(kLaunchedFirstTimeKey, "Already Launched First");
    Utils::setMobileNumberInKeychain("98765432");
}

void ShellFixture::setRoot(std::shared_ptr<ui::ViewController> root) { window->setRootViewController(std::move(root)); }

std::shared_ptr<ui::ViewController> ShellFixture::root() const { return window->rootViewController(); }

// Gives the bottom of the stack, not the screen on show, and null when the root is no navigation
// controller or its stack is empty.
std::shared_ptr<ui::ViewController> ShellFixture::rootScreen() const {
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(root());
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return nav->viewControllers().front();
}

bool ShellFixture::overlayShown() const { return Utils::loadingOverlayViews().dimming != nullptr; }

// Heights of 480 and 568 give width 320, 667 gives 375, and anything else above 568 gives 414,
// such as 736.
void ShellFixture::setScreenHeight(double height) {
    const double width = height <= 568 ? 320 : (height == 667 ? 375 : 414);
    ui::Screen::configure(ui::Size{width, height}, 2);
}

// The notification carries only the begin frame and has no sender.
void ShellFixture::postKeyboard(ui::Rect beginFrame) {
    auto info = platform::Value::object();
    info.set(ui::kKeyboardFrameBeginUserInfoKey, ui::Keyboard::frameValue(beginFrame));
    platform::NotificationCenter::defaultCenter().post(ui::kKeyboardDidShowNotification, nullptr,
                                                       std::make_shared<const platform::Value>(info));
}

void ShellFixture::post(const std::string& name) { platform::NotificationCenter::defaultCenter().post(name); }

std::vector<std::string> ShellFixture::posted() const {
    return platform::NotificationCenter::defaultCenter().postedNames();
}

}  // namespace kesto::testing
