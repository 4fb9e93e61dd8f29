// The journeys of sending money to a person and asking for money: a returning
// customer logs on with her passcode and lands on the tab bar, opens the
// amount screen for a person, types the amount, sees the fee, goes on to the
// preview and sends; a payment of 5000 kr or more passes the card issuer's
// 3-D Secure page first. The amount screen is opened over the tab bar for the
// chosen person directly, as the people tab's Send and Request buttons do.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/D3SecureVerifyViewController.h"
#include "model/CustomerProfile.h"
#include "model/P2pUser.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/MessageViewController.h"
#include "p2p/PreviewViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellScreens.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// How long the phone waits for the bank's answer to a payment (the request
// road's time-out).
constexpr double kPhoneWaitsForTheBank = 60;

constexpr const char* kPayee = "48123456";

// The screen on top of the payment flow while the flow is presented.
template <class Screen>
std::shared_ptr<Screen> onTop(const std::shared_ptr<ui::NavigationController>& flow) {
    if (!flow->presentingViewController()) return nullptr;
    return std::dynamic_pointer_cast<Screen>(flow->topViewController());
}

bool loaderGone() { return Utils::loadingOverlayViews().dimming == nullptr; }

// The last item the double keeps of the conversation with the payee.
std::string lastItemWithPayee(World& world) {
    const auto* conversation = world.p2p.findConversation(kPayee);
    if (!conversation || conversation->items.empty()) return "";
    return describeP2pItem(conversation->items.back());
}

// The payments the bank was asked to make.
size_t paymentsAnswered(const BackendDouble& backend) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.path.ends_with("/payment/makePaymentV02") ? 1 : 0;
    return count;
}

}  // namespace

bool DeviceRun::badgesAgreeWithTheLists() {
    auto tabs = [] {
        auto key = ui::Application::shared()->keyWindow();
        auto nav = key ? std::dynamic_pointer_cast<ui::NavigationController>(key->rootViewController()) : nullptr;
        return nav ? std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) : nullptr;
    };
    auto badge = [&](size_t index) {
        auto bar = tabs();
        if (!bar || bar->tabBar()->items().size() <= index) return std::string();
        const auto value = bar->tabBar()->items()[index]->badgeValue().value_or("");
        const auto end = value.find_last_not_of(' ');
        return end == std::string::npos ? std::string() : value.substr(0, end + 1);
    };
    int64_t unread = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& conversation : world.p2p.conversations) unread += conversation.unreadCount;
    });
    const std::string expected = unread > 0 ? std::to_string(unread) : "";
    if (!waitFor("the people tab's badge", [&] { return badge(0) == expected; })) {
        note("the people badge says \"" + badge(0) + "\"; her conversations hold " + std::to_string(unread) + " unread");
        return false;
    }
    note("the people badge says " + (expected.empty() ? std::string("nothing") : expected) +
         ", as many unread items as her conversations hold; the groups badge says " +
         (badge(1).empty() ? std::string("nothing, as her groups hold no unread messages") : badge(1)));
    return badge(1).empty();
}

bool DeviceRun::logOnForPayments() {
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    auto tabBarShown = [] {
        auto key = ui::Application::shared()->keyWindow();
        auto nav = key ? std::dynamic_pointer_cast<ui::NavigationController>(key->rootViewController()) : nullptr;
        return nav && std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) && loaderGone();
    };
    if (!waitFor("the home tab bar after the log-on", tabBarShown)) return false;
    answerNewPhoneQuestion();
    if (checkBadges_ && !badgesAgreeWithTheLists()) return false;
    bool profileLoaded = false;
    CustomerProfile::customerProfileShareInsatnce()->getUserdetailfromWebservice(
        [&](const BaseBO::WebserviceObject&, int32_t, int32_t) { profileLoaded = true; });
    return waitFor("her profile and cards loaded", [&] { return profileLoaded; });
}

bool DeviceRun::sendMoney(int paymentType, const std::string& amount, const std::string& issuerOutcome) {
    backend_->withWorld([&](World& world) {
        world.p2p.surchargeFee = "2.50";
        world.p2p.threeDSecureFrom = 5000;
        world.p2p.threeDSecureOutcome = issuerOutcome;
    });
    std::string before;
    backend_->withWorld([&](World& world) { before = lastItemWithPayee(world); });
    if (!logOnForPayments()) return false;

    auto person = std::make_shared<P2pUser>();
    person->strMobileNumber = std::string(kPayee);
    person->strUserName = std::string("Ola Hansen");
    person->strProfileId = std::string("502");
    person->paymentType = paymentType;
    person->enumAplicationNavigation = 3;
    note(std::string("Kari chooses to ") + (paymentType == 2 ? "ask Ola Hansen for money" : "pay Ola Hansen"));
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiate<InitiatePaymentViewController>(kInitiatePaymentViewController);
    screen->setObjSeletedUser(person);
    auto flow = ui::NavigationController::withRoot(screen);
    BaseViewViewController::removeNavigationBarDefaultLine(flow);
    auto key = ui::Application::shared()->keyWindow();
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(key->rootViewController())->topViewController();
    home->presentViewController(flow, true);
    if (!waitFor("the amount screen", [flow] { return onTop<InitiatePaymentViewController>(flow) != nullptr; })) return false;

    note("she types " + amount);
    if (!typeIntoDrawnField(screen->txtFiledPrice(), amount)) return false;
    if (paymentType != 2) {
        if (!waitFor("the fee, half a second after she stopped typing",
                     [screen] { return !screen->lblSurchargefee()->isHidden(); }))
            return false;
    }
    note("she writes \"Middag\" and taps " + screen->navigationItem().rightBarButtonItem()->title());
    if (!typeIntoDrawnField(screen->textviewMessage(), "Middag")) return false;
    tapBarButton(screen->navigationItem().rightBarButtonItem());
    if (!waitFor("the preview", [flow] { return onTop<PreviewViewController>(flow) != nullptr && loaderGone(); })) return false;

    auto preview = onTop<PreviewViewController>(flow);
    note("she taps " + preview->btnMakePayment()->currentTitle());
    tap(preview->btnMakePayment());
    bool leftWithCancel = false;
    if (paymentType != 2 && amount.size() >= 4) {
        if (!waitFor("the card issuer's 3-D Secure page", [flow] { return onTop<D3SecureVerifyViewController>(flow) != nullptr; }))
            return false;
        auto page = onTop<D3SecureVerifyViewController>(flow);
        note("she answers her card issuer; the issuer's page ends with \"" + issuerOutcome + "\"");
        if (!playIssuerPage(*page->webView3DSecure(), *backend_)) {
            note("the issuer page did not send the browser on");
            return false;
        }
        if (issuerOutcome != "OK") {
            if (!screenMatches("the provider's page with the issuer's answer",
                               "web page \"[^\"]*responseCode=" + issuerOutcome + "\"\n"))
                return false;
            note("the page shows the issuer's answer and reports no payment");
            if (!tapShown(R"(bar button "Cancel")", "Cancel")) return false;
            leftWithCancel = true;
            if (!waitFor("the payment flow closed", [flow] { return flow->presentingViewController() == nullptr; }))
                return false;
        }
    }
    if (timesOut_) {
        note("the bank has not answered; the phone waits its full minute");
        if (!answerAlert("PAYMENT_OUTCOME_UNKNOWN", 0, kPhoneWaitsForTheBank)) return false;
    }
    if (!leftWithCancel &&
        !waitFor("the conversation with Ola Hansen", [flow] { return onTop<MessageViewController>(flow) != nullptr && loaderGone(); }))
        return false;

    std::string after;
    backend_->withWorld([&](World& world) { after = lastItemWithPayee(world); });
    const bool recorded = after != before;
    note(recorded ? "the bank recorded " + after + " with Ola Hansen" : "the bank recorded nothing new with Ola Hansen");
    return recorded == !leftWithCancel;
}

bool DeviceRun::sendMoneyTimeout() {
    // The payment is handled at once but answered only after the phone's
    // time-out.
    BackendDouble::Fault late;
    late.delay = std::chrono::milliseconds(static_cast<int>(kPhoneWaitsForTheBank * 1000) + 5000);
    late.once = true;
    backend_->setFault("/p2pMobileWebService/payment/makePaymentV02", late);
    timesOut_ = true;
    const size_t before = paymentsAnswered(*backend_);
    if (!sendMoney(1, "100", "OK")) return false;
    const size_t payments = paymentsAnswered(*backend_) - before;
    note("the bank has " + std::to_string(payments) + " payment" + (payments == 1 ? "" : "s") + " from her");
    return payments == 1;
}

}  // namespace kesto::sim
