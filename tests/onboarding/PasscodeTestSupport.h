#pragma once
// The app as it runs on a phone, put together by AppMain, with a returning
// customer's mobile number kept, against the back-end double: in process on a
// virtual clock (fast flow tests, the small key-agreement group), or over
// loopback HTTPS with the pinned test certificate and the real transport in
// real time. launchToPasscode() runs the launch until the passcode screen asks
// for the passcode; type() types on its number pad.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "onboarding/PasscodeNewViewController.h"
#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/InActivityLogout.h"
#include "shell/LoadingOverlay.h"
#include "shell/widgets/UITextFieldDiabledCP.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/InProcessTransport.h"
#include "sim/server/TestPki.h"
#include "tests/backend/LoopbackTestSupport.h"

namespace kesto::testing {

struct AppOnDouble {
    enum class Road { inProcess, loopback };

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<sim::BackendDouble> backend;
    PinnedLoopback https;
    std::shared_ptr<InActivityLogout> application;
    std::unique_ptr<platform::ui::LifecycleDriver> driver;
    Road road = Road::inProcess;

    void setUp(Road how = Road::inProcess) {
        road = how;
        AppEnvironment::Options options;
        if (road == Road::inProcess) {
            backend = std::make_shared<sim::BackendDouble>(sim::DiffieHellmanGroup::modp768());
            options.transport = std::make_shared<sim::InProcessTransport>(backend);
        } else {
            backend = std::make_shared<sim::BackendDouble>();
            options.virtualClock = false;
        }
        options.screen = platform::DeviceInfo::Screen{320, 568, 2};
        environment = std::make_unique<AppEnvironment>(options);
        if (road == Road::loopback) serveOverLoopback();
        // What the set-up left behind for a customer who uses the app.
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        Utils::setMobileNumberInKeychain("98765432");
        application = AppMain::start();
        driver = std::make_unique<platform::ui::LifecycleDriver>(application);
        driver->setMainStoryboardName(kMainStoryboard);
    }

    // The double's certificate shipped as the REST host's pinned one, and the
    // real transport resolving that host to the loopback server.
    void serveOverLoopback() {
        const auto& pki = sim::TestPki::shared();
        const auto resources = environment->installFolder() / "resources";
        std::filesystem::create_directories(resources);
        std::filesystem::copy(platform::Resources::defaultFolder(), resources,
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
        ASSERT_TRUE(platform::FileSystem::writeAtomically(resources / (std::string(sim::TestPki::restHost) + ".der"),
                                                          pki.restLeaf->der()));
        platform::Resources::setMainFolder(resources);
        https.serve(backend);
    }

    void tearDown() {
        driver.reset();
        application.reset();
        https.stop();
        https.server.reset();
        environment.reset();
    }

    // Runs the app until `done` (moving the virtual clock in small steps).
    bool runUntil(const std::function<bool()>& done, double seconds = 60) {
        if (road == Road::loopback) return platform::MainLoop::main().runUntil(done, seconds);
        for (int step = 0; step < seconds * 10; ++step) {
            environment->runUntilIdle();
            if (done()) return true;
            environment->advance(0.1);
        }
        environment->runUntilIdle();
        return done();
    }

    static std::shared_ptr<platform::ui::NavigationController> rootNavigation() {
        auto window = AppDelegate::shared()->window();
        return window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                      : nullptr;
    }
    static std::shared_ptr<platform::ui::ViewController> top() {
        auto nav = rootNavigation();
        return nav ? nav->topViewController() : nullptr;
    }
    static std::shared_ptr<PasscodeNewViewController> passcodeScreen() {
        auto nav = rootNavigation();
        if (!nav || nav->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<PasscodeNewViewController>(nav->viewControllers().front());
    }
    static bool settled() { return Utils::loadingOverlayViews().dimming == nullptr; }
    static bool tabBarShown() { return std::dynamic_pointer_cast<HomeTabBarController>(top()) != nullptr; }
    static std::shared_ptr<platform::ui::AlertView> frontAlert() {
        return std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
    }

    // The front alert's message, the alert dismissed; "" when none is up.
    static std::string takeAlert() {
        auto alert = frontAlert();
        if (!alert) return "";
        const std::string message = alert->message();
        alert->dismissWithClickedButtonIndex(0, false);
        return message;
    }

    // Launches and waits for the passcode screen in log-on mode.
    bool launchToPasscode() {
        driver->launch();
        return runUntil([] {
            auto screen = passcodeScreen();
            return screen && screen->selectScreen() == PasscodeMode::logOn && settled() &&
                   screen->dummyTextField()->isFirstResponder();
        });
    }

    // Types the digits on the number pad and lets the log-on run to its end.
    bool typeAndWait(const std::string& digits, const std::function<bool()>& done) {
        auto field = passcodeScreen()->dummyTextField();
        for (char digit : digits) field->insertText(std::string(1, digit));
        return runUntil(done);
    }

    std::vector<sim::BackendDouble::Record> logOns() const {
        std::vector<sim::BackendDouble::Record> found;
        for (const auto& record : backend->records())
            if (record.endpointKey == "LOGIN_P2P_USER_URL") found.push_back(record);
        return found;
    }
};

}  // namespace kesto::testing
