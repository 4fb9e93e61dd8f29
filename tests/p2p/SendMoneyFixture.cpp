/*
 * Builds a logged-on app around the in-process back-end double and gives tests the moves of a
 * payment: make a payee, open the amount screen, type, move the clock, read what the double
 * received. Setup logs on first, then installs screens and services, puts up a window with an
 * empty root and loads the customer's profile. Opening the amount screen replaces the remembered
 * screen and flow. The lookups for the top screen, the preview and its bubbles go through that
 * same flow, so they describe the latest opening.
 */
#include "SendMoneyFixture.h"

#include "foundation/Utils/KeychainItems.h"
#include "shell/AppDelegate.h"

#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {

namespace ui = platform::ui;

void SendMoneyFixture::SetUp() {
    env.setUp();
    // The log-on helper hands over a condition to wait for, but the lambda ignores it and just
    // runs what is due. A failed ASSERT here ends SetUp, and the test body is then skipped.
    ASSERT_TRUE(logOnToDouble(env, "98765432", "1357", [this](const std::function<bool()>&) { run(); }).has_value());
    AppMain::registerScreens();
    AppMain::registerImages();
    AppMain::installApplication();
    AppMain::installServices();
    app = AppDelegate::shared();
    // Her profile on this phone, as her log-on leaves it.
    platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"), kLaunchedFirstTimeKey);
    Utils::setMobileNumberInKeychain("98765432");
    app->setIsInterNetAvailbaleOrnot(true);
    app->setIsUserLogin(true);
    window = std::make_shared<ui::Window>(ui::Screen::mainBounds());
    window->makeKeyAndVisible();
    app->setWindow(window);
    root = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
    window->setRootViewController(root);
    // The customer's details and limits, as the tab bar loads them after the log-on.
    profile = CustomerProfile::customerProfileShareInsatnce();
    bool loaded = false;
    // The callback writes to a local by reference, so the reply must arrive in the run() below,
    // before SetUp returns.
    profile->getUserdetailfromWebservice([&](const BaseBO::WebserviceObject&, int32_t, int32_t) { loaded = true; });
    run();
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(profile->strCardNumber().value_or("").empty());
}

void SendMoneyFixture::TearDown() {
    // The screens and the app are let go before the environment beneath them is torn down.
    amount.reset();
    flow.reset();
    root.reset();
    window.reset();
    app.reset();
    profile.reset();
    env.tearDown();
}

void SendMoneyFixture::advance(double seconds) {
    platform::MainLoop::main().advance(seconds);
    run();
}

std::shared_ptr<P2pUser> SendMoneyFixture::person(int paymentType, const std::string& mobileNumber,
                                                  const std::string& name) {
    auto who = std::make_shared<P2pUser>();
    who->strMobileNumber = mobileNumber;
    who->strUserName = name;
    who->strProfileId = std::string("77");
    who->paymentType = paymentType;
    who->enumAplicationNavigation = 3;  // started on the people tab
    return who;
}

std::shared_ptr<InitiatePaymentViewController> SendMoneyFixture::openAmountScreen(const std::shared_ptr<P2pUser>& who) {
    amount = ui::Storyboard::storyboardWithName(kMainStoryboard)
                 ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    amount->setObjSeletedUser(who);
    flow = ui::NavigationController::withRoot(amount);
    BaseViewViewController::removeNavigationBarDefaultLine(flow);
    root->presentViewController(flow, true);
    run();
    return amount;
}

void SendMoneyFixture::typeAmount(const std::string& text) {
    // Each key is its own insertion, so the field handles every intermediate text. The loop goes
    // byte by byte, so the text must be plain ASCII.
    for (char key : text) amount->txtFiledPrice()->insertText(std::string(1, key));
    run();
}

std::vector<std::shared_ptr<PreviewTableViewCell>> SendMoneyFixture::previewBubbles() const {
    auto screen = preview();
    if (!screen) return {};
    std::vector<std::shared_ptr<PreviewTableViewCell>> shown;
    for (const auto& cell : ui::testing::findAll<PreviewTableViewCell>(screen->view()))
        if (!cell->isHidden() && cell->window()) shown.push_back(cell);
    return shown;
}

std::shared_ptr<ui::ViewController> SendMoneyFixture::topOfFlow() const {
    return flow ? flow->topViewController() : nullptr;
}

std::vector<sim::RequestRecord> SendMoneyFixture::requestsTo(const std::string& path) const {
    std::vector<sim::RequestRecord> found;
    // The path must match in full, and matches keep the order of the double's records.
    for (const auto& record : env.backend->records())
        if (record.path == std::string("/p2pMobileWebService/") + path) found.push_back(record);
    return found;
}

std::string SendMoneyFixture::alertShown() const {
    auto top = ui::AlertCenter::shared().frontmost();
    return top ? top->message() : "";
}

}  // namespace kesto::testing
