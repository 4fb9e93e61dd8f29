#pragma once
// A process for the watch link and its store without the rest of the app: a
// sandbox in a fresh folder, in-memory defaults and keychain, a main loop on
// this thread and a scripted watch installed as the phone's watch session.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchSessionLink.h"

#include "foundation/Utils/SessionValues.h"
#include "shell/AppDelegate.h"
#include "shell/ShellServices.h"

#include "platform/Keychain.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/WatchSession.h"

namespace kesto::testing {

class WatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kesto-watch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::Sandbox::setCurrent(platform::Sandbox::create(folder));
        platform::UserDefaults::setStandard(platform::UserDefaults::inMemory());
        platform::Keychain::resetForTests();
        platform::NotificationCenter::resetDefaultCenter();
        platform::MainLoop::resetMain();
        watch = std::make_shared<platform::ScriptedWatchSession>();
        platform::WatchSession::install(watch);
    }
    void TearDown() override {
        WatchSessionLink::resetForTests();
        CoredataConstant::resetForTests();
        platform::WatchSession::install(nullptr);
        watch.reset();
        AppDelegate::resetForTests();
        // Her log-on state (a log-on the watch asked for) lives in the shell's
        // services: the next test starts without it.
        ShellServices::resetForTests();
        Utils::resetSessionValues();
        platform::NotificationCenter::resetDefaultCenter();
        platform::MainLoop::resetMain();
        platform::UserDefaults::resetStandard();
        platform::Sandbox::resetForTests();
        std::filesystem::remove_all(folder);
    }

    // Runs the main loop until `done` (at most two seconds of real time).
    bool runUntil(const std::function<bool()>& done) { return platform::MainLoop::main().runUntil(done, 2.0); }

    std::filesystem::path folder;
    std::shared_ptr<platform::ScriptedWatchSession> watch;
};

}  // namespace kesto::testing
