#include "RegistrationFixture.h"

#include "app/AppMain.h"

#include "shell/AppDelegate.h"
#include "shell/ShellUtilities.h"

#include "backend/profile/ProfileServiceAccess.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/session/UtilityServiceAccess.h"

#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Json.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiTestKit.h"

#include "sim/server/InProcessTransport.h"

namespace kesto::testing {

namespace ui = platform::ui;

void RegistrationFixture::SetUp() {
    network = std::make_shared<SimulatedNetwork>();
    backend = std::make_shared<sim::BackendDouble>(sim::DiffieHellmanGroup::modp768());
    AppEnvironment::Options options;
    options.network = network;
    environment = std::make_unique<AppEnvironment>(options);
    executor = std::make_shared<platform::ManualExecutor>();
    platform::BackgroundExecutor::setShared(executor);
    ConnectionUtility::setTransport(std::make_shared<sim::InProcessTransport>(backend));
    application = AppMain::start();
    driver = std::make_unique<ui::LifecycleDriver>(application);
    driver->setMainStoryboardName(kMainStoryboard);
    driver->launch();
    for (int i = 0; i < 400 && Utils::getTokenID().value_or("").empty(); ++i) step(0.01);
    settle();
    ASSERT_FALSE(Utils::getTokenID().value_or("").empty()) << "the session chain did not open";
    backend->clearRecords();
}

void RegistrationFixture::TearDown() {
    driver.reset();
    ConnectionUtility::setTransport(nullptr);
    environment.reset();
}

void RegistrationFixture::step(double seconds) {
    executor->drain();
    environment->advance(seconds);
    executor->drain();
    environment->advance(0);
}

std::shared_ptr<ui::NavigationController> RegistrationFixture::nav() const {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

std::shared_ptr<ui::ViewController> RegistrationFixture::makeScreen(const char* identifier) {
    return Utils::getViewControllerObjectFromStoryBoard(identifier);
}

void RegistrationFixture::push(const std::shared_ptr<ui::ViewController>& screen) {
    nav()->pushViewController(screen, false);
    settle();
}

std::vector<sim::RequestRecord> RegistrationFixture::recordsFor(const std::string& endpointKey) const {
    std::vector<sim::RequestRecord> found;
    for (const auto& record : backend->records())
        if (record.endpointKey == endpointKey) found.push_back(record);
    return found;
}

std::vector<platform::Value> RegistrationFixture::bodiesFor(const std::string& endpointKey) const {
    std::vector<platform::Value> bodies;
    for (const auto& record : recordsFor(endpointKey)) {
        auto read = platform::Json::read(record.body);
        bodies.push_back(read.ok() ? *read.value : platform::Value());
    }
    return bodies;
}

std::string RegistrationFixture::frontAlertMessage() const {
    const auto alert = ui::testing::frontmostAlert();
    return alert ? alert->message : "";
}

void RegistrationFixture::passIdentityCheck() {
    bool answered = false;
    auto service = std::make_shared<ProfileServiceAccess>();
    service->validateSSNAndMobileNumForTokenID(Utils::getTokenID(), Utils::encryptData(std::string(kIdentityNumber)),
                                               Utils::encryptData(std::string(kMobileNumber)), std::string("Nora"),
                                               std::string("Dahl"), [&](const CallOutcome&) { answered = true; });
    for (int i = 0; i < 100 && !answered; ++i) step(0.01);
    ASSERT_TRUE(answered);
    Utils::setMobileNumber(std::string(kMobileNumber));
    backend->clearRecords();
}

void RegistrationFixture::confirmSmsCode() {
    passIdentityCheck();
    std::string code;
    backend->withWorld([&](sim::World& world) { code = world.registration.lastCodeSentTo(kMobileNumber); });
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    ASSERT_TRUE(service->validateOTPforTokenID(Utils::getTokenID(), Utils::encryptData(code),
                                               Utils::encryptData(std::string(kMobileNumber)),
                                               [&](const CallOutcome&) { answered = true; }));
    for (int i = 0; i < 100 && !answered; ++i) step(0.01);
    ASSERT_TRUE(answered);
    backend->clearRecords();
}

}  // namespace kesto::testing
