#pragma once
// A fresh shell for every test: the app's scoped environment (a virtual clock
// under a new main loop, an empty notification centre, memory stores, no texts,
// a fake network), a fresh application delegate and shell manager, recording
// fakes for every service the shell calls, fake screens registered under their
// storyboard identifiers, and a key window of the chosen screen size.

#include "app/AppEnvironment.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellServices.h"
#include "shell/testing/ScreenFakes.h"
#include "shell/testing/ServiceFakes.h"

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/VirtualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/ui/testing/UiTestKit.h"

#include <gtest/gtest.h>

#include <memory>

namespace kesto::testing {

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A logged-in session: a session token, the configured idle period (seconds),
    // and isUserLogin YES.
    void logIn(int periodMinutes = 5);
    // The phone holds her profile: she registered on it and her number is kept.
    void holdHerProfile();
    // Puts `root` into the key window.
    void setRoot(std::shared_ptr<platform::ui::ViewController> root);
    std::shared_ptr<platform::ui::ViewController> root() const;
    // The first controller on the root navigation stack.
    std::shared_ptr<platform::ui::ViewController> rootScreen() const;
    bool overlayShown() const;
    void post(const std::string& name);
    // Picks the device's screen height (width 320 up to 568, else 375 or 414).
    void setScreenHeight(double height);
    // Posts the keyboard-did-show notification with that begin frame.
    void postKeyboard(platform::ui::Rect beginFrame);
    std::vector<std::string> posted() const;

    std::unique_ptr<AppEnvironment> environment;
    platform::VirtualClock* clock = nullptr;
    std::shared_ptr<InstalledFakes> fakes;
    std::shared_ptr<CallLog> log;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<AppDelegateExtension> manager;
    std::shared_ptr<platform::ui::Window> window;
    // The network as every reachability object sees it: reachable unless a test
    // changes it (never the machine's own network).
    std::shared_ptr<platform::testing::FakeNetworkReachability> network;
};

}  // namespace kesto::testing
