// The app started as on the device against the back-end double: the real session
// chain over the in-process transport on the virtual clock, and one launch over
// loopback HTTPS with the app's pin check.
#include "LaunchFixture.h"

#include "shell/KestoDownViewController.h"
#include "shell/ShellBridges.h"

#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/ISPCertificatePinning.h"
#include "backend/road/Reachability.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceInfo.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"

#include "sim/server/HttpsServer.h"
#include "sim/server/InProcessTransport.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/TestPki.h"

#include <algorithm>
#include <fstream>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using sim::BackendDouble;

class LaunchScenarioTest : public LaunchFixture {
protected:
    void SetUp() override {
        LaunchFixture::SetUp();
        // The endpoint paths the app ships, and no texts: every text reads as its key.
        resources = std::make_unique<platform::testing::TemporaryFolder>("kesto-launch-resources");
        std::filesystem::copy_file(platform::Resources::defaultFolder() / "ServiceURL.plist",
                                   resources->path() / "ServiceURL.plist");
        platform::Resources::setMainFolder(resources->path());
        platform::DeviceInfo::current().setIdentifierForVendor("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
        backend = std::make_shared<BackendDouble>(sim::DiffieHellmanGroup::modp768());
        ConnectionUtility::setTransport(std::make_shared<sim::InProcessTransport>(backend));
        // The app's services, with the application business objects and the
        // watch link kept as the recording fakes.
        auto& services = ShellServices::shared();
        auto fakeCalls = services.makeApplicationCalls;
        auto fakeBmo = services.makeApplicationBMO;
        auto fakeWatch = services.watchLink;
        AppMain::installServices();
        services.makeApplicationCalls = fakeCalls;
        services.makeApplicationBMO = fakeBmo;
        services.watchLink = fakeWatch;
        // The shell's own tests keep hearing the recording profile.
        services.customerProfile = fakes->profile;
    }
    void TearDown() override {
        LaunchFixture::TearDown();
        resources.reset();
    }

    void setNetwork(bool reachable) { network->setFlags(reachable ? platform::ReachabilityFlag::reachable : 0u); }
    void returningUser() {
        bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
        Utils::setMobileNumberInKeychain("98765432");
    }
    void fault(const std::string& endpoint, int code, bool once) {
        BackendDouble::Fault f;
        f.errorCode = platform::Value(std::to_string(code));
        f.once = once;
        backend->setFault(endpoint, f);
    }
    bool launchImageShown() const { return coverCount(root()->view()) == 1; }
    // Her launch whose chain the bank refuses its token: she answers the
    // chain's one alert and the app stays launching, on its launch image.
    bool launchWhoseChainFails() {
        returningUser();
        fault("REQUEST_UNAUTHORIZED_TOKEN_URL", 5001, true);
        launch();
        environment->runUntilIdle();
        if (!app->isFromApplicationLunch() || frontAlertMessages().size() != 1) return false;
        ui::testing::answerAlert(0);
        return true;
    }
    std::shared_ptr<FakePasscodeScreen> pinScreen() const {
        return std::dynamic_pointer_cast<FakePasscodeScreen>(rootScreen());
    }
    std::shared_ptr<FakeWalkthroughScreen> walkthrough() const {
        return std::dynamic_pointer_cast<FakeWalkthroughScreen>(rootScreen());
    }
    std::vector<std::string> frontAlertMessages() const {
        std::vector<std::string> out;
        for (const auto& alert : ui::AlertCenter::shared().visible()) out.push_back(alert->message());
        return out;
    }

    static const std::vector<std::string>& fullChain() {
        static const std::vector<std::string> keys{"OPEN_CHANNEL_FOR_DHA_URL", "FINALIZE_CHANNEL_FOR_DHA_URL",
                                                   "REQUEST_UNAUTHORIZED_TOKEN_URL", "GET_CONFIG_PARAMETERS_URL"};
        return keys;
    }

    std::unique_ptr<platform::testing::TemporaryFolder> resources;
    std::shared_ptr<BackendDouble> backend;
};

class ColdLaunchTest : public LaunchScenarioTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ColdLaunchTest, ChoosesTheFirstScreenOnlyWhenTheConfigurationAnswers) {
    const bool returning = GetParam();
    if (returning) returningUser();
    BackendDouble::Fault slowConfiguration;
    slowConfiguration.delay = std::chrono::milliseconds(5000);
    backend->setFault("GET_CONFIG_PARAMETERS_URL", slowConfiguration);

    launch();
    environment->runUntilIdle();

    // Channel, key agreement and token are done; the configuration is still
    // on its way, so the launch image and the loader stay.
    EXPECT_EQ(backend->endpointKeys(), fullChain());
    EXPECT_FALSE(app->isFromApplicationLunch());
    EXPECT_FALSE(app->isLuanchedApp());
    EXPECT_TRUE(launchImageShown());
    EXPECT_TRUE(overlayShown());
    EXPECT_EQ(walkthrough(), nullptr);
    EXPECT_EQ(pinScreen(), nullptr);

    environment->advance(5);

    EXPECT_TRUE(app->isLuanchedApp());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(Utils::getInActivityTimeoutPeriod(), 300);
    EXPECT_EQ(log->entries().back(), "watch.send InactivityLogout");
    if (returning) {
        ASSERT_NE(pinScreen(), nullptr);
        EXPECT_EQ(pinScreen()->selectScreen(), PasscodeMode::logOn);
    } else {
        EXPECT_NE(walkthrough(), nullptr);
        EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    }
    for (const auto& record : backend->records()) EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
    EXPECT_TRUE(frontAlertMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(Users, ColdLaunchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ReturningUser" : "FreshInstall");
                         });

TEST_F(LaunchScenarioTest, OfflineLaunchKeepsTheLaunchImageUntilTheReturnFromTheBackground) {
    setNetwork(false);
    launch();
    environment->runUntilIdle();

    EXPECT_TRUE(backend->records().empty());
    EXPECT_EQ(frontAlertMessages(), std::vector<std::string>{"NETWORK_NOT_AVAILABLE"});
    EXPECT_TRUE(launchImageShown());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(app->isFromApplicationLunch());

    // Coming back without the network changes nothing but the cover.
    ui::testing::answerAlert(0);
    driver->enterBackground();
    driver->enterForeground();
    environment->runUntilIdle();
    EXPECT_TRUE(backend->records().empty());
    EXPECT_EQ(frontAlertMessages(), std::vector<std::string>{"NETWORK_NOT_AVAILABLE"});
    EXPECT_EQ(walkthrough(), nullptr);

    // With the network back, the return runs the whole chain again.
    ui::testing::answerAlert(0);
    driver->enterBackground();
    setNetwork(true);
    driver->enterForeground();
    environment->runUntilIdle();
    EXPECT_EQ(backend->endpointKeys(), fullChain());
    EXPECT_NE(walkthrough(), nullptr);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(app->isFromApplicationLunch());
    EXPECT_EQ(coverCount(window), 0);

    // Once the first screen was chosen, a return does not open the session again.
    backend->clearRecords();
    driver->enterBackground();
    driver->enterForeground();
    environment->runUntilIdle();
    EXPECT_TRUE(backend->records().empty());
}

class ServiceDownAtLaunchTest : public LaunchScenarioTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ServiceDownAtLaunchTest, IsLeftByReturningAndTheChainRunsAgain) {
    const bool stillDown = GetParam();
    returningUser();
    fault("REQUEST_UNAUTHORIZED_TOKEN_URL", 4060, !stillDown);

    launch();
    environment->runUntilIdle();

    auto serviceDown = std::dynamic_pointer_cast<KestoDownViewController>(app->topViewController());
    ASSERT_NE(serviceDown, nullptr);
    EXPECT_TRUE(app->isKestoDown());
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(Utils::getTokenID().value_or(""), "");

    // The button opens the public page in another app; no cover meanwhile.
    EXPECT_TRUE(ui::testing::tap(serviceDown->btnNavigation()));
    driver->enterBackground();
    EXPECT_EQ(coverCount(window), 0);
    backend->clearRecords();
    driver->enterForeground();
    environment->runUntilIdle();

    // The channel key is kept: the chain starts again from the token.
    EXPECT_EQ(backend->endpointKeys().front(), "REQUEST_UNAUTHORIZED_TOKEN_URL");
    if (stillDown) {
        EXPECT_NE(std::dynamic_pointer_cast<KestoDownViewController>(app->topViewController()), nullptr);
        EXPECT_NE(serviceDown, app->topViewController());
        EXPECT_TRUE(app->isKestoDown());
    } else {
        EXPECT_EQ(backend->endpointKeys(),
                  (std::vector<std::string>{"REQUEST_UNAUTHORIZED_TOKEN_URL", "GET_CONFIG_PARAMETERS_URL"}));
        EXPECT_FALSE(app->isKestoDown());
        ASSERT_NE(pinScreen(), nullptr);
        EXPECT_EQ(app->topViewController(), root());
        EXPECT_FALSE(overlayShown());
    }
}

INSTANTIATE_TEST_SUITE_P(Services, ServiceDownAtLaunchTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "StillDown" : "Back");
                         });

// The launch's chain fails (the bank refuses its token) and the first screen
// is chosen another way: her watch asks her to log on. The launch is over
// then, as after her log-on: her next return resumes a merchant app's order
// that waits (its session token is asked for, so its merchant is validated
// and its time limit runs), where before nothing ever would.
TEST_F(LaunchScenarioTest, AFirstScreenChosenAfterAFailedLaunchChainEndsTheLaunch) {
    ASSERT_TRUE(launchWhoseChainFails());

    app->applicationFirstLaunchActivity();
    ASSERT_NE(pinScreen(), nullptr);
    EXPECT_FALSE(app->isFromApplicationLunch());

    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    backend->clearRecords();
    driver->enterBackground();
    driver->enterForeground();
    environment->runUntilIdle();
    const auto keys = backend->endpointKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "REQUEST_UNAUTHORIZED_TOKEN_URL"), keys.end())
        << ::testing::PrintToString(keys);
    app->setObjExternalPaymentRequest(nullptr);
}

// The launch's chain fails and she stays on the launch image; a merchant
// app's link then reaches the app in front. As a return to the app would,
// the link opens the session again, so its order is served (or told the
// chain's failure) instead of waiting for ever; a link that comes while that
// run is under way starts no second one.
TEST_F(LaunchScenarioTest, ALinkToTheAppInFrontAfterAFailedLaunchOpensTheSessionAgain) {
    ASSERT_TRUE(launchWhoseChainFails());
    ASSERT_EQ(application->applicationState(), ui::ApplicationState::Active);

    backend->clearRecords();
    const std::string link =
        "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
        "&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fdone";
    manager->openURLProcessingforInapp(link, "test.kesto.bryggen");
    std::string second = link;
    second.replace(second.find("orderID=A1"), 10, "orderID=A2");
    manager->openURLProcessingforInapp(second, "test.kesto.bryggen");
    environment->runUntilIdle();
    const auto keys = backend->endpointKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "REQUEST_UNAUTHORIZED_TOKEN_URL"), 1)
        << ::testing::PrintToString(keys);
    EXPECT_FALSE(app->isFromApplicationLunch());
    EXPECT_NE(pinScreen(), nullptr);
}

TEST_F(LaunchScenarioTest, IdleTimeOutUsesTheConfiguredMinutes) {
    returningUser();
    launch();
    environment->runUntilIdle();
    ASSERT_NE(pinScreen(), nullptr);
    // The log-on screen's part: logged in, the idle logout armed.
    app->setIsUserLogin(true);
    app->setIsActivitTimeOut(true);
    touch(ui::TouchPhase::Began);
    log->clear();

    environment->advance(299);
    EXPECT_TRUE(app->isUserLogin());
    touch(ui::TouchPhase::Began);
    environment->advance(299);
    EXPECT_TRUE(app->isUserLogin());
    environment->advance(1);

    EXPECT_FALSE(app->isUserLogin());
    EXPECT_TRUE(log->inOrder({"profile.reset", "bl.make", "bl.logOutApplication"}));
    ASSERT_NE(pinScreen(), nullptr);
}

// ---------------------------------------------------------------- loopback HTTPS

TEST_F(LaunchScenarioTest, LaunchOverLoopbackHttpsWithThePinnedCertificate) {
    // Real time: the transport works on its own thread.
    platform::Clock::resetForTests();
    platform::MainLoop::resetMain();
    platform::testing::TemporaryFolder folder("kesto-launch-https");
    platform::Sandbox::setCurrent(platform::Sandbox::create(folder / "sandbox"));

    // The app's shipped certificate for the REST host is the double's.
    const auto& pki = sim::TestPki::shared();
    std::filesystem::create_directories(folder / "resources");
    std::filesystem::copy_file(resources->path() / "ServiceURL.plist", folder / "resources" / "ServiceURL.plist");
    {
        const auto der = pki.restLeaf->der();
        std::ofstream out(folder / "resources" / (std::string(sim::TestPki::restHost) + ".der"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(der.data()), static_cast<std::streamsize>(der.size()));
    }
    platform::Resources::setMainFolder(folder / "resources");

    backend = std::make_shared<BackendDouble>(sim::DiffieHellmanGroup::modp2048());
    sim::HttpsServer server(pki.identity(pki.restLeaf));
    sim::serveBackendDouble(server, backend);
    ASSERT_TRUE(server.start());
    platform::CurlTransportConfig config;
    config.trust = platform::TrustStore::create(true, {pki.root->pem()});
    config.resolve = {std::string(sim::TestPki::restHost) + ":" + std::to_string(server.port()) + ":127.0.0.1"};
    ConnectionUtility::setTransport(std::make_shared<platform::CurlTransport>(config));
    Utils::setRestServicePort(server.port());

    launch();
    platform::MainLoop::main().runUntil(
        [&] { return walkthrough() != nullptr || !ui::AlertCenter::shared().visible().empty(); }, 60);

    ASSERT_NE(walkthrough(), nullptr) << ui::testing::dump();
    EXPECT_EQ(backend->endpointKeys(), fullChain());
    for (const auto& record : backend->records()) EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
    EXPECT_TRUE(app->isCertificatePinningSuccess());
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(std::filesystem::exists(ISPCertificatePinning::pinFilePath()));

    ConnectionUtility::setTransport(nullptr);
    server.stop();
    platform::Sandbox::resetForTests();
}

}  // namespace
}  // namespace kesto::testing
