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
#include "sim/server/World.h"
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

constexpr const char* kRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";
constexpr const char* kProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";

std::shared_ptr<P2bProcessPaymentViewController> payScreen() {
    return std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen());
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
    if (which == InAppCase::bankId || which == InAppCase::bankIdRefused) fault(kRegisterPath, "9136");
    if (which == InAppCase::timeoutAfterPay) {
        // The hotel's payments may take a minute; the bank then takes its
        // time over hers.
        auto configuration = backend_->configuration();
        configuration.set("timeOutConfigParam", platform::Value::object({{"INAPP", 1}, {"INSTORE", 5}, {"ECOMMERCE", 5}}));
        backend_->setConfiguration(configuration);
        BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(3000);
        slow.once = true;
        backend_->setFault(kProcessPath, slow);
    }
    if (which == InAppCase::unknown) {
        // The bank pays, then the connection breaks before its answer arrives.
        BackendDouble::Fault lost;
        lost.dropConnection = true;
        lost.once = true;
        backend_->setFault(kProcessPath, lost);
    }
    const bool asksForBankId = which == InAppCase::bankId || which == InAppCase::bankIdRefused;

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
        // On the phone's virtual clock (the time limit's journey) time passes
        // only when moved: a twentieth of a second per turn while she waits,
        // so the app's short delays (the pay screen opens half a second after
        // the registration) run as on the phone.
        auto& loop = platform::MainLoop::main();
        auto waitWhileTimePasses = [&](const std::string& what, const std::function<bool()>& shown) {
            if (which != InAppCase::timeoutAfterPay) return waitFor(what, shown);
            for (int turn = 0; turn < 2400 && !shown(); ++turn) {
                loop.advance(0.05);
                loop.runUntil(shown, 0.05);
                printIfChanged();
            }
            return waitFor(what, shown);
        };
        if (!waitWhileTimePasses("the confirm-and-pay screen", [] {
                return std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen()) && loadingOverlayGone();
            }))
            return false;
        auto confirm = std::dynamic_pointer_cast<P2bProcessPaymentViewController>(topmostScreen());
        printIfChanged();
        // A first log-on from this install asks about notifications on this
        // phone; accepting it lets the pay screen ask for BankID at once.
        if (which == InAppCase::timeoutAfterPay)
            waitWhileTimePasses("the question about notifications on this phone",
                                [] { return alertTagged(AppDelegate::kNewDeviceAlertTag) != nullptr; });
        else
            loop.runUntil([] { return alertTagged(AppDelegate::kNewDeviceAlertTag) != nullptr; }, 3);
        if (auto question = alertTagged(AppDelegate::kNewDeviceAlertTag)) {
            const int button = asksForBankId ? 1 : 0;
            note("the app asks: " + question->message() + " She taps " + question->buttonTitleAtIndex(button).value_or("?"));
            pressAlertButton(question, button);
            printIfChanged();
        }
        if (asksForBankId) {
            if (!waitFor("the BankID question", [] { return alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag) != nullptr; }))
                return false;
            // The bank will refuse the payment's registration after BankID.
            if (which == InAppCase::bankIdRefused) fault(kRegisterPath, "6003");
            note("she chooses " + alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag)->buttonTitleAtIndex(2).value_or("?"));
            pressAlertButton(alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag), 2);
            if (!passBankIdPage()) return false;
            if (which == InAppCase::bankIdRefused) {
                if (!waitFor("the bank's refusal", [] { return alertTagged(100121) != nullptr && loadingOverlayGone(); }))
                    return false;
                printIfChanged();
                note("the app says: " + alertTagged(100121)->message());
                if (payScreen()) {
                    note("the pay screen still offers Pay after the refusal");
                    return false;
                }
                note("she taps " + alertTagged(100121)->buttonTitleAtIndex(0).value_or("?"));
                pressAlertButton(alertTagged(100121), 0);
                if (!waitFor("the answer to the hotel's app", answered)) return false;
                return inAppEnded(which);
            }
            // The bank has the registration again after BankID, and she sees
            // the pay screen at rest with its Pay button taking her finger.
            if (!waitFor("the payment registered again", [this, confirm] {
                    return callsTo(*backend_, kRegisterPath) >= 2 && payScreen() == confirm && loadingOverlayGone() &&
                           takesAFingerNow(confirm->btnPay());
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
            if (which == InAppCase::timeoutAfterPay) {
                note("the hotel's time limit of a minute passes while the bank works on her payment");
                loop.advance(61);
            }
            if (which == InAppCase::unknown) {
                if (!waitFor("the outcome", [confirm] { return confirm->failedTransactionProceedLabel() != nullptr; }))
                    return false;
                printIfChanged();
                const std::string headline = confirm->viewInapp()->paymentStatusLabel()->text();
                note("the screen says: " + (headline.empty() ? "" : headline + " / ") +
                     confirm->viewInapp()->lblErrorWhilemakePayment()->text());
                if (!headline.empty()) return false;
                note("\"" + confirm->failedTransactionProceedLabel()->text() + "\": she taps the screen");
                tap(confirm->viewInapp());
            }
        }
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    }
    return inAppEnded(which);
}

bool DeviceRun::inAppEnded(InAppCase which) {
    printIfChanged();
    for (const auto& answer : answers()) note("the hotel's app receives " + answer);
    int paid = 0, processCalls = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += payment.orderId == "A1" && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    for (const auto& record : backend_->records()) processCalls += record.path == kProcessPath ? 1 : 0;
    note(paid ? "the bank recorded her payment to the hotel" : "the bank recorded no payment to the hotel");
    const bool paidExpected = which == InAppCase::pay || which == InAppCase::bankId ||
                              which == InAppCase::invoicePush || which == InAppCase::timeoutAfterPay ||
                              which == InAppCase::unknown;
    if (paid != (paidExpected ? 1 : 0)) return false;
    if (which == InAppCase::bankIdRefused && processCalls != 0) {
        note("the app asked the bank to pay after the refusal");
        return false;
    }
    const std::string expected = which == InAppCase::noProfile     ? "?status=302"
                                 : which == InAppCase::invalid     ? "?status=201"
                                 : which == InAppCase::refused     ? "?status=301"
                                 : which == InAppCase::timeout     ? "?status=401"
                                 : which == InAppCase::serviceDown ? "?status=999"
                                 : which == InAppCase::locked      ? "?status=303"
                                 : which == InAppCase::cancel      ? "?status=202"
                                 : which == InAppCase::unknown     ? "?status=401&"
                                 : which == InAppCase::bankIdRefused ? "?status=402&"
                                                                   : "?status=100&transactionId=";
    const auto got = answers();
    const bool ok = got.size() == 1 && got[0].rfind(expected, 0) == 0;
    if (which == InAppCase::pay || which == InAppCase::bankId || which == InAppCase::invoicePush ||
        which == InAppCase::timeoutAfterPay)
        return ok && got[0].find("&data=xyz&orderID=A1") != std::string::npos;
    return ok;
}

}  // namespace kesto::sim
