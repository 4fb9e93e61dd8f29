// The scoped app environment installs every process-wide service afresh and
// puts them back as a fresh process has them; AppMain puts the app together
// on it as the device starts it.
#include <gtest/gtest.h>
#include "profile/TermConditonDetailViewController.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>
#include <memory>
#include <stdexcept>

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "onboarding/PasscodeNewViewController.h"
#include "app/SimulatedNetwork.h"

#include "onboarding/DemoViewController.h"

#include "shell/AppDelegate.h"
#include "shell/InActivityLogout.h"
#include "shell/KestoDownViewController.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellServices.h"

#include "backend/road/ConnectionUtility.h"
#include "backend/road/Reachability.h"
#include "backend/session/SessionHost.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/BackgroundExecutor.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/MainLoop.h"
#include "platform/Sandbox.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto {
namespace {

namespace ui = platform::ui;

// The inner block bounds the first environment's life. Everything changed inside it is checked
// again after its end, first with no environment and then in a second one.
TEST(AppEnvironmentTest, InstallsEveryServiceAfreshAndPutsThemBack) {
    auto transport = std::make_shared<platform::testing::FakeUrlTransport>();
    // Declared outside the block so the path can still be tested once the environment that made
    // the folder is gone.
    std::filesystem::path folder;
    {
        AppEnvironment::Options options;
        options.transport = transport;
        AppEnvironment environment(options);
        folder = environment.installFolder();

        ASSERT_NE(environment.clock(), nullptr);
        EXPECT_TRUE(platform::Clock::current()->isVirtual());
        EXPECT_EQ(platform::Sandbox::current()->root(), folder / "sandbox");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "sandbox" / "Library"));
        EXPECT_EQ(ConnectionUtility::transport(), transport);
        EXPECT_TRUE(platform::Keychain::shared()->allItems().empty());

        // The network every reachability object reads is the simulated one.
        auto reachability = Reachability::reachabilityForInternetConnection();
        // The same object is asked before and after the switch, which proves that it reads the
        // network's current state and not one kept from its creation.
        EXPECT_TRUE(reachability->isReachable());
        environment.network()->setReachable(false);
        EXPECT_FALSE(reachability->isReachable());

        // What the app leaves behind in one environment...
        Utils::setDeviceTokenId(std::string("token"));
        EXPECT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
        platform::UserDefaults::standard()->setObject(platform::Value("x"), "k");
        EXPECT_EQ(SessionHost::shared(), AppDelegate::shared());
        bool fired = false;
        platform::MainLoop::main().postAfter(10, [&] { fired = true; });
        // The clock is virtual, so advancing by 10 runs the task due at 10 without any real
        // waiting. The task writes to a local by reference and therefore has to run before the
        // block ends.
        environment.advance(10);
        EXPECT_TRUE(fired);

        // Only one environment may exist at a time, since the services it installs are
        // process-wide; a second one is refused while the first lives.
        EXPECT_THROW(AppEnvironment second, std::logic_error);
    }
    // ...is gone, and the services are a fresh process's.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(platform::Clock::current()->isVirtual());
    EXPECT_EQ(ConnectionUtility::transport(), nullptr);
    // The host was the app delegate inside the block; the environment's end clears it, so nothing
    // keeps using the old delegate.
    EXPECT_EQ(SessionHost::shared(), nullptr);

    AppEnvironment next;
    EXPECT_FALSE(Utils::getTokenID());
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    EXPECT_FALSE(platform::UserDefaults::standard()->objectForKey("k"));
    EXPECT_NE(next.installFolder(), folder);
    // The first environment ended with its network switched off. A reachable network here shows
    // that the switch did not carry over.
    EXPECT_TRUE(Reachability::reachabilityForInternetConnection()->isReachable());
}

TEST(AppEnvironmentTest, EndsWhileBackgroundWorkWaitsForTheMainThread) {
    // A picture decoded in the background hands its result to the main thread
    // and waits for it; the environment ending first must release that wait
    // instead of waiting for the worker forever.
    std::atomic<bool> waited{false};
    // The environment lives and ends on a separate thread so that the test can put a time limit on
    // its destructor and report a hang as a failure with a message.
    auto ended = std::async(std::launch::async, [&] {
        {
            AppEnvironment environment;
            std::promise<void> started;
            auto loop = platform::MainLoop::mainShared();
            // The loop is captured by value: the shared pointer keeps it alive for the worker
            // while the environment is being torn down.
            platform::BackgroundExecutor::shared()->async([&, loop] {
                started.set_value();
                // invokeAndWait returns false when the wait ends without the task having run, so
                // the negation records a released wait. The flag is atomic because the worker
                // writes it and the test's thread reads it.
                waited = !loop->invokeAndWait([] {});
            });
            started.get_future().wait();
            // The promise is fulfilled just before the worker enters its wait, so this pause gives
            // it time to get there. Nothing in this block runs the loop, so the empty task stays
            // pending until the environment ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    });
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the environment never ended";
    EXPECT_TRUE(ended.get());
    EXPECT_TRUE(waited.load()) << "the worker's wait should end unrun";
}

TEST(AppEnvironmentTest, StoresAsFilesOutliveTheEnvironmentInItsFolder) {
    // Declared before the environments and so destroyed after them; the files remain until the
    // second one has finished with them.
    platform::testing::TemporaryFolder folder("kesto-install");
    AppEnvironment::Options options;
    options.stores = AppEnvironment::Stores::Files;
    options.installFolder = folder.path();
    {
        // The first environment has to end before another can be built on the same options. What
        // the second one reads can then only come from the files in the folder.
        AppEnvironment environment(options);
        EXPECT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
    }
    // A given folder is the caller's: it stays.
    ASSERT_TRUE(std::filesystem::exists(folder / "keychain" / "keychain.json"));
    // The same folder and store kind are used again, as when an installed app is started a second
    // time: the keychain number and the launch mark must both come back.
    AppEnvironment again(options);
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "98765432");
    EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("Application Launched First Time"),
              "Already Launched First");
}

TEST(AppEnvironmentTest, AppMainPutsTheAppTogether) {
    AppEnvironment environment;
    // The environment comes first because the app is put together on the services it installs. The
    // checks that follow go from the application object to its delegate and session chain, then to
    // the screens.
    auto application = AppMain::start();
    EXPECT_EQ(ui::Application::shared(), application);
    EXPECT_EQ(application->delegate(), AppDelegate::shared());
    EXPECT_NE(ShellServices::shared().sessionChain, nullptr);

    auto storyboard = ui::Storyboard::storyboardWithName(kMainStoryboard);
    // Each screen is asked for by its identifier and its concrete class. A null result means the
    // storyboard could not supply that class under that name, so changing either side alone is
    // caught here.
    EXPECT_NE(storyboard->instantiate<KestoDownViewController>(kKestoDownViewController), nullptr);
    EXPECT_NE(storyboard->instantiate<DemoViewController>(kDemoViewController), nullptr);

    // The PIN screen and the terms page are the real ones.
    EXPECT_NE(storyboard->instantiate<PasscodeNewViewController>(kPasscodeNewViewController), nullptr);
    EXPECT_NE(storyboard->instantiate<TermConditonDetailViewController>(kTermConditonDetailViewController), nullptr);
}

}  // namespace
}  // namespace kesto
