// The journeys of a payment another app on the phone asks for: the merchant's
// app (played here) opens this app's payment URL, the app checks it, has the
// merchant validated, lets the customer log on, registers the payment and
// shows it on the confirm-and-pay screen; whatever happens, the merchant app
// is answered through its fallback URL, which the transcript shows decoded.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "onboarding/BankIDValidationViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "shell/AppDelegate.h"
#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "foundation/Utils/KeychainItems.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::string paymentUrl(const std::string& amount) { return hotelPaymentUrl(amount); }

// The answers the merchant app received, decoded.
std::vector<std::string> answers() {
    std::vector<std::string> found;
    for (const auto& url : ui::Application::shared()->openedURLs())
        if (auto answer = merchantAnswer(url, kHotelFallback)) found.push_back(*answer);
    return found;
}

// The passcode screen waits for her passcode.
bool pinScreenShown() {
    auto pin = std::dynamic_pointer_cast<PasscodeNewViewController>(topmostScreen());
    return pin && pin->selectScreen() == kPasscodeSelectScreenLogOn && loadingOverlayGone();
}

std::shared_ptr<ui::AlertView> alertTagged(int tag) {
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    return alert && alert->tag() == tag ? alert : nullptr;
}

}  // namespace

std::string hotelPaymentUrl(const std::string& amount) {
    return "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=" + amount +
           "&orderID=A1&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fpayment-done"
           "&message=Rom%20412&data=xyz";
}

std::optional<std::string> merchantAnswer(const std::string& opened, const std::string& fallback) {
    if (fallback.empty() || opened.rfind(fallback, 0) != 0) return std::nullopt;
    return InAppPaymentProcessManager::decodeURLString(opened.substr(fallback.size())).value_or("(not decodable)");
}

bool DeviceRun::inApp(InAppCase which) {
    const bool returning = which != InAppCase::noProfile;
    if (returning) {
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        Utils::setMobileNumberInKeychain("98765432");
    }
    backend_->withWorld([&](World& world) {
        world.merchant.tillSecureAddress.clear();
    });
    auto fault = [&](const std::string& path, const char* code) {
        BackendDouble::Fault refusal;
        refusal.errorCode = platform::Value(code);
        refusal.once = true;
        backend_->setFault(path, refusal);
    };
    if (which == InAppCase::refused) fault("/p2bMobileWebService/validate/v01/inApp", "8107");
    if (which == InAppCase::serviceDown) fault("/p2bMobileWebService/validate/v01/inApp", "4060");
    if (which == InAppCase::bankId) fault("/p2bMobileWebService/v1/payment/inapp/register", "9136");

    const std::string url = paymentUrl(which == InAppCase::invalid ? "99" : "15000");
    note("the hotel's app opens " + url);
    ui::LifecycleDriver::LaunchOptions launch;
    launch.url = url;
    launch.sourceApplication = std::string(kHotelApp);
    driver_->launch(launch);
    auto answered = [] { return !answers().empty(); };

    if (which == InAppCase::noProfile) {
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::invalid || which == InAppCase::refused || which == InAppCase::serviceDown) {
        if (!waitFor("the app's alert", [] { return alertTagged(100121) != nullptr; })) return false;
        printIfChanged();
        note("she taps " + alertTagged(100121)->buttonTitleAtIndex(0).value_or("?"));
        pressAlertButton(alertTagged(100121), 0);
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::timeout) {
        if (!waitFor("the PIN screen", pinScreenShown)) return false;
        if (!waitFor("the merchant validated", [this] {
                for (const auto& record : backend_->records())
                    if (record.path.ends_with("validate/v01/inApp")) return loadingOverlayGone();
                return false;
            }))
            return false;
        printIfChanged();
        note("she leaves the phone on the PIN screen for five minutes");
        platform::MainLoop::main().advance(301);
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::locked) {
        backend_->withWorld([](World& world) { world.customerWithMobileNumber("98765432")->locked = true; });
        if (!waitFor("the PIN screen", pinScreenShown)) return false;
        typePasscode("1357", "her PIN, but the profile is locked");
        if (!waitFor("the locked alert", [] { return alertTagged(100121) != nullptr; })) return false;
        printIfChanged();
        pressAlertButton(alertTagged(100121), 0);
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else {
        if (!waitFor("the PIN screen", pinScreenShown)) return false;
        typePasscode("1357", "her PIN");
        if (!waitFor("the confirm-and-pay screen",
                     [] { return std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen()) && loadingOverlayGone(); }))
            return false;
        auto confirm = std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen());
        printIfChanged();
        // A first log-on from this install asks about notifications on this
        // phone; accepting it lets the pay screen ask for BankID at once.
        platform::MainLoop::main().runUntil([] { return alertTagged(AppDelegate::kNewDeviceAlertTag) != nullptr; }, 3);
        if (auto question = alertTagged(AppDelegate::kNewDeviceAlertTag)) {
            const int button = which == InAppCase::bankId ? 1 : 0;
            note("the app asks: " + question->message() + " She taps " + question->buttonTitleAtIndex(button).value_or("?"));
            pressAlertButton(question, button);
            printIfChanged();
        }
        if (which == InAppCase::bankId) {
            if (!waitFor("the BankID question", [] { return alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag) != nullptr; }))
                return false;
            note("she chooses " + alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag)->buttonTitleAtIndex(2).value_or("?"));
            pressAlertButton(alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag), 2);
            if (!waitFor("the BankID page", [] { return std::dynamic_pointer_cast<BankIDValidationViewController>(topmostScreen()) != nullptr; }))
                return false;
            auto bankId = std::dynamic_pointer_cast<BankIDValidationViewController>(topmostScreen());
            bankId->webViewBankID()->finishLoad();
            if (!waitFor("the BankID page loaded", loadingOverlayGone)) return false;
            note("she proves who she is on the BankID page; the page reports success to the app");
            bankId->webViewBankID()->navigate(ui::WebRequest(bankIdPageReport(R"({"functionname":"done","args":["1","ok"]})")));
            if (!waitFor("the payment registered again", [confirm] {
                    return std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen()) == confirm &&
                           loadingOverlayGone() && !confirm->isBankIdRequired();
                }))
                return false;
        }
        if (which == InAppCase::cancel) {
            note("she taps " + confirm->navigationItem().leftBarButtonItem()->title());
            tapBarButton(confirm->navigationItem().leftBarButtonItem());
            if (!waitFor("the cancel question", [] { return alertTagged(P2bProcessPaymentViewController::kCancelPaymentAlertTag) != nullptr; }))
                return false;
            note("she answers " + alertTagged(P2bProcessPaymentViewController::kCancelPaymentAlertTag)->buttonTitleAtIndex(0).value_or("?"));
            pressAlertButton(alertTagged(P2bProcessPaymentViewController::kCancelPaymentAlertTag), 0);
        } else {
            if (which == InAppCase::invoicePush && !invoicePushDuringPayment(confirm)) return false;
            note("she taps " + confirm->btnPay()->currentTitle());
            tap(confirm->btnPay());
        }
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    }
    printIfChanged();
    for (const auto& answer : answers()) note("the hotel's app receives " + answer);
    const std::string expected = which == InAppCase::noProfile     ? "?status=302"
                                 : which == InAppCase::invalid     ? "?status=201"
                                 : which == InAppCase::refused     ? "?status=301"
                                 : which == InAppCase::timeout     ? "?status=401"
                                 : which == InAppCase::serviceDown ? "?status=999"
                                 : which == InAppCase::locked      ? "?status=303"
                                 : which == InAppCase::cancel      ? "?status=202"
                                                                   : "?status=100&transactionId=";
    const auto got = answers();
    const bool ok = got.size() == 1 && got[0].rfind(expected, 0) == 0;
    if (which == InAppCase::pay || which == InAppCase::bankId || which == InAppCase::invoicePush)
        return ok && got[0].find("&data=xyz&orderID=A1") != std::string::npos;
    return ok;
}

}  // namespace kesto::sim
