#include "CardsFixture.h"

#include "app/AppMain.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/OnboardingServices.h"

#include "model/CustomerProfile.h"

#include "backend/road/ConnectionUtility.h"
#include "backend/session/LoginP2PUserParser.h"
#include "backend/session/UtilityServiceAccess.h"

#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/DeviceInfo.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiTestKit.h"

#include "sim/device/ScriptedWebPage.h"
#include "sim/server/InProcessTransport.h"

namespace kesto::testing {

namespace ui = platform::ui;

void CardsFixture::SetUp() {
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

    // The customer logs on as the passcode screen does.
    const Bytes nextKey(32, 0x3C);
    Text body;
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    ASSERT_TRUE(service->loginP2PForTokenID(
        Utils::getTokenID(), Utils::encryptData(std::string("1357")), std::string("1.0"),
        platform::DeviceInfo::current().identifierForVendor(), std::nullopt,
        Utils::encryptData(std::string("98765432")), Utils::encryptKeyData(nextKey), std::string("ab12"), false,
        std::string(""), [&](const CallOutcome& answer) {
            body = answer.body();
            answered = true;
        }));
    for (int i = 0; i < 100 && !answered; ++i) step(0.01);
    LoginP2PUserParser parser;
    parser.parseJSONResponse(body);
    ASSERT_EQ(parser.statusCode(), 9000) << body.value_or("(no body)");
    Utils::setDeviceTokenId(parser.authorisedTokenID());
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(nextKey));
    AppDelegate::shared()->setIsUserLogin(true);
    backend->clearRecords();
}

void CardsFixture::TearDown() {
    driver.reset();
    ConnectionUtility::setTransport(nullptr);
    environment.reset();
}

void CardsFixture::step(double seconds) {
    executor->drain();
    environment->advance(seconds);
    executor->drain();
    environment->advance(0);
}

std::shared_ptr<ui::NavigationController> CardsFixture::nav() const {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

void CardsFixture::reloadProfile() {
    bool answered = false;
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [&](const BaseBO::WebserviceObject&, int32_t, int32_t) { answered = true; });
    settle();
    ASSERT_TRUE(answered);
    backend->clearRecords();
}

void CardsFixture::keepOnlyDefaultCard() {
    backend->withWorld([](sim::World& world) {
        auto& cards = world.profile.profileOf("98765432")->cards;
        std::erase_if(cards, [](const sim::PaymentCard& card) { return !card.isDefault; });
    });
}

void CardsFixture::push(const std::shared_ptr<ui::ViewController>& screen) {
    nav()->pushViewController(screen, false);
    settle();
}

std::vector<std::string> CardsFixture::bodiesFor(const std::string& endpointKey) const {
    std::vector<std::string> bodies;
    for (const auto& record : backend->records()) {
        const bool named = record.endpointKey == endpointKey ||
                           (record.path.size() >= endpointKey.size() &&
                            record.path.compare(record.path.size() - endpointKey.size(), endpointKey.size(),
                                                endpointKey) == 0);
        if (named) bodies.push_back(record.body);
    }
    return bodies;
}

bool CardsFixture::playTerminal(ui::WebView& web) {
    const bool played = sim::playTerminalPage(web, *backend);
    settle();
    return played;
}

std::string CardsFixture::frontAlertMessage() const {
    const auto alert = ui::testing::frontmostAlert();
    return alert ? alert->message : "";
}

}  // namespace kesto::testing
