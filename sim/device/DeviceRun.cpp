#include "sim/device/DeviceRun.h"

#include "sim/device/PlaceholderScreens.h"
#include "sim/server/SessionBackendServer.h"
#include "sim/server/TestPki.h"

#include "shell/AppDelegate.h"
#include "shell/AppMain.h"
#include "shell/InActivityLogout.h"
#include "shell/KestoDownViewController.h"
#include "shell/LoadingOverlay.h"
#include "shell/OnboardingServices.h"

#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/Reachability.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceInfo.h"
#include "platform/FileKeychainStore.h"
#include "platform/FileSystem.h"
#include "platform/Keychain.h"
#include "platform/MainLoop.h"
#include "platform/NetworkReachability.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualClock.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>

namespace kesto::sim {

namespace ui = platform::ui;

// The phone's network as the reachability test reads it; switched by the run.
class SwitchableNetwork final : public platform::NetworkReachabilityProvider {
public:
    void setReachable(bool reachable) {
        std::lock_guard lock(mutex_);
        reachable_ = reachable;
    }
    std::optional<uint32_t> flags() override {
        std::lock_guard lock(mutex_);
        return reachable_ ? platform::ReachabilityFlag::reachable : 0u;
    }
    bool start(std::function<void(uint32_t)>) override { return true; }
    void stop() override {}

private:
    std::mutex mutex_;
    bool reachable_ = true;
};

namespace {

struct ScenarioName {
    Scenario scenario;
    const char* name;
};
constexpr ScenarioName kScenarioNames[] = {
    {Scenario::FreshInstall, "fresh-install"}, {Scenario::ReturningUser, "returning-user"},
    {Scenario::ServiceDown, "service-down"},   {Scenario::NetworkOff, "network-off"},
    {Scenario::IdleTimeout, "idle-timeout"},
};

std::shared_ptr<ui::ViewController> rootScreen() {
    auto key = ui::Application::shared()->keyWindow();
    auto nav = key ? std::dynamic_pointer_cast<ui::NavigationController>(key->rootViewController()) : nullptr;
    if (!nav || nav->viewControllers().empty()) return nullptr;
    return nav->viewControllers().front();
}

std::shared_ptr<PasscodePlaceholder> pinScreen() { return std::dynamic_pointer_cast<PasscodePlaceholder>(rootScreen()); }

// The loading overlay is gone: the session chain has finished its work.
bool settled() { return Utils::loadingOverlayViews().dimming == nullptr; }

bool walkthroughShown() {
    return std::dynamic_pointer_cast<WalkthroughPlaceholder>(rootScreen()) != nullptr && settled();
}

bool logOnScreenShown() {
    auto pin = pinScreen();
    return pin && pin->selectScreen() == kPasscodeSelectScreenLogOn && settled();
}

}  // namespace

std::optional<Scenario> DeviceRun::scenarioNamed(const std::string& name) {
    for (const auto& entry : kScenarioNames) {
        if (name == entry.name) return entry.scenario;
    }
    return std::nullopt;
}

const char* DeviceRun::nameOf(Scenario scenario) {
    for (const auto& entry : kScenarioNames) {
        if (entry.scenario == scenario) return entry.name;
    }
    return "?";
}

DeviceRun::DeviceRun(DeviceOptions options, std::FILE* out) : options_(std::move(options)), out_(out) {}

DeviceRun::~DeviceRun() { tearDown(); }

void DeviceRun::note(const std::string& line) {
    std::fprintf(out_, "kesto-device: %s\n", line.c_str());
    std::fflush(out_);
}

bool DeviceRun::setUp() {
    std::error_code error;
    if (options_.installFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-device-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            note("cannot make a temporary folder");
            return false;
        }
        folder_ = pattern;
        ownsFolder_ = true;
    } else {
        folder_ = options_.installFolder;
        std::filesystem::create_directories(folder_, error);
    }

    // Time: the loop runs in real time; the idle scenario lets the idle period
    // pass at once on a clock of its own.
    if (options_.scenario == Scenario::IdleTimeout) {
        clock_ = std::make_shared<platform::VirtualClock>();
        platform::Clock::setCurrent(clock_);
    }
    platform::MainLoop::resetMain();

    // The phone: a 320 x 568 screen, its own sandbox, defaults and keychain.
    platform::DeviceInfo::current().setScreen(platform::DeviceInfo::Screen{320, 568, 2});
    auto sandbox = platform::Sandbox::create(folder_ / "sandbox");
    platform::Sandbox::setCurrent(sandbox);
    platform::UserDefaults::setStandard(platform::UserDefaults::atPath(platform::UserDefaults::fileInLibrary(sandbox->library())));
    platform::Keychain::setShared(platform::FileKeychainStore::open(folder_ / "keychain" / "keychain.json"));

    // The app's resources, with the double's certificate as the one it ships for
    // the REST host.
    const auto& pki = TestPki::shared();
    const auto resources = folder_ / "resources";
    std::filesystem::create_directories(resources, error);
    std::filesystem::copy(platform::Resources::defaultFolder(), resources,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
                          error);
    if (error || !platform::FileSystem::writeAtomically(resources / (std::string(TestPki::restHost) + ".der"), pki.restLeaf->der())) {
        note("cannot write the app's resources");
        return false;
    }
    platform::Resources::setMainFolder(resources);

    // The back-end double on loopback HTTPS.
    backend_ = std::make_shared<SessionBackend>();
    server_ = std::make_unique<HttpsServer>(pki.identity(pki.restLeaf));
    serveSessionBackend(*server_, backend_);
    if (!server_->start()) {
        note("the back-end double could not listen on loopback");
        return false;
    }
    platform::CurlTransportConfig config;
    config.trust = platform::TrustStore::create(true, {pki.root->pem()});
    config.resolve = {std::string(TestPki::restHost) + ":" + std::to_string(server_->port()) + ":127.0.0.1"};
    ConnectionUtility::setTransport(std::make_shared<platform::CurlTransport>(config));
    Utils::setRestServicePort(server_->port());
    network_ = std::make_shared<SwitchableNetwork>();
    Reachability::setProviderFactory([network = network_](const platform::ReachabilityTarget&) { return network; });
    note(std::string("back-end double at ") + server_->baseUrl(TestPki::restHost) + ", install in " +
         folder_.string());

    // The app.
    AppMain::registerShellScenes();
    AppMain::registerShellImages();
    registerPlaceholderScreens();
    auto application = AppMain::installApplication();
    AppMain::installBackendServices();
    driver_ = std::make_unique<ui::LifecycleDriver>(application);
    driver_->setMainStoryboardName(kMainStoryboard);
    return true;
}

void DeviceRun::tearDown() {
    driver_.reset();
    ConnectionUtility::setTransport(nullptr);
    Reachability::setProviderFactory(nullptr);
    if (server_) server_->stop();
    server_.reset();
    AppDelegate::resetForTests();
    ui::Application::reset();
    platform::MainLoop::resetMain();
    if (clock_) platform::Clock::resetForTests();
    clock_.reset();
    if (ownsFolder_) {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        ownsFolder_ = false;
    }
}

void DeviceRun::printIfChanged() {
    const std::string screen = ui::TextDump::ofApplication();
    if (screen == lastScreen_) return;
    lastScreen_ = screen;
    std::fprintf(out_, "--- screen %d\n%s", ++screens_, screen.c_str());
    std::fflush(out_);
}

bool DeviceRun::waitFor(const std::string& what, const std::function<bool()>& shown) {
    auto& loop = platform::MainLoop::main();
    const bool done = loop.runUntil(
        [&] {
            printIfChanged();
            return shown();
        },
        options_.patience);
    printIfChanged();
    note(done ? "shown: " + what : "not shown in time: " + what);
    return done;
}

void DeviceRun::tap(const std::shared_ptr<ui::View>& view) {
    auto application = ui::Application::shared();
    const ui::Point centre{view->frame().size.width / 2, view->frame().size.height / 2};
    ui::Event began;
    began.touches.push_back(ui::Touch{ui::TouchPhase::Began, view, centre, 1});
    application->sendEvent(began);
    ui::Event ended;
    ended.touches.push_back(ui::Touch{ui::TouchPhase::Ended, view, centre, 1});
    application->sendEvent(ended);
}

bool DeviceRun::freshInstall() {
    driver_->launch();
    return waitFor("the walkthrough (fresh install)", walkthroughShown);
}

bool DeviceRun::returningUser() {
    // What the log-on screens leave behind for a user who set up the app.
    platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                  "Application Launched First Time");
    Utils::setMobileNumberInKeychain("98765432");
    driver_->launch();
    return waitFor("the PIN screen in log-on mode (returning user)", logOnScreenShown);
}

bool DeviceRun::serviceDown() {
    SessionBackend::Fault down;
    down.errorCode = platform::Value("4060");
    down.once = true;
    backend_->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", down);
    driver_->launch();
    auto topIsServiceDown = [] {
        return std::dynamic_pointer_cast<KestoDownViewController>(AppDelegate::shared()->topViewController()) != nullptr;
    };
    if (!waitFor("the service-down screen (code 4060)", topIsServiceDown)) return false;

    auto screen = std::dynamic_pointer_cast<KestoDownViewController>(AppDelegate::shared()->topViewController());
    note("the user taps the button; the public page opens in the browser");
    tap(screen->btnNavigation());
    for (const auto& url : ui::Application::shared()->openedURLs()) note("opened " + url);
    driver_->enterBackground();
    note("the service is back; the user returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the service came back", walkthroughShown);
}

bool DeviceRun::networkOff() {
    network_->setReachable(false);
    driver_->launch();
    auto alertShown = [] { return !ui::AlertCenter::shared().visible().empty(); };
    if (!waitFor("the network alert over the launch image", alertShown)) return false;

    note("the user closes the alert and leaves the app; the network comes back");
    ui::AlertCenter::shared().frontmost()->clickButtonAtIndex(0);
    driver_->enterBackground();
    printIfChanged();
    network_->setReachable(true);
    note("the user returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the network came back", walkthroughShown);
}

bool DeviceRun::idleTimeout() {
    platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                  "Application Launched First Time");
    Utils::setMobileNumberInKeychain("98765432");
    driver_->launch();
    if (!waitFor("the PIN screen in log-on mode", logOnScreenShown)) return false;

    // The log-on screens' part: the user is logged on and the idle logout armed.
    auto app = AppDelegate::shared();
    app->setIsUserLogin(true);
    app->setIsActivitTimeOut(true);
    note("the user is logged on and touches the screen once");
    tap(rootScreen()->view());
    const int period = Utils::getInActivityTimeoutPeriod();
    note("no touch for " + std::to_string(period) + " seconds (the configured idle period)");
    auto& loop = platform::MainLoop::main();
    loop.advance(period - 1);
    if (!app->isUserLogin()) {
        note("logged out before the idle period was over");
        return false;
    }
    loop.advance(1);
    loop.runUntilIdle();
    const bool loggedOut = !app->isUserLogin();
    note(loggedOut ? "logged out after the idle period" : "still logged on after the idle period");
    return loggedOut && waitFor("the PIN screen after the idle logout", logOnScreenShown);
}

int DeviceRun::run() {
    note(std::string("scenario ") + nameOf(options_.scenario));
    if (!setUp()) return 1;
    bool ok = false;
    switch (options_.scenario) {
        case Scenario::FreshInstall:
            ok = freshInstall();
            break;
        case Scenario::ReturningUser:
            ok = returningUser();
            break;
        case Scenario::ServiceDown:
            ok = serviceDown();
            break;
        case Scenario::NetworkOff:
            ok = networkOff();
            break;
        case Scenario::IdleTimeout:
            ok = idleTimeout();
            break;
    }
    tearDown();
    return ok ? 0 : 1;
}

}  // namespace kesto::sim
