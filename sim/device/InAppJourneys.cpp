// The journeys of a payment another app on the phone asks for: the merchant's
// app (played here) opens this app's payment URL, the app checks it, has the
// merchant validated, lets the customer log on, registers the payment and
// shows it on the confirm-and-pay screen; whatever happens, the merchant app
// is answered through its fallback URL, which the transcript shows decoded.
#include <algorithm>

#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/server/HttpsServer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "onboarding/BankIDValidationViewController.h"
#include "shell/AppDelegate.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"
#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "foundation/Utils/KeychainItems.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::string paymentUrl(const std::string& amount) { return hotelPaymentUrl(amount); }

std::vector<std::string> answers() { return hotelAnswers(); }

// Whether the bank answered her last log-on as one from a phone new to it.
bool fromNewPhone(const BackendDouble& backend) {
    bool fresh = false;
    for (const auto& record : backend.records())
        if (record.endpointKey == "LOGIN_P2P_USER_URL")
            fresh = record.reply.body.find(R"("isNewDevice":"true")") != std::string::npos;
    return fresh;
}

constexpr const char* kInAppRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";
constexpr const char* kInAppProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";

}  // namespace

std::string hotelPaymentUrl(const std::string& amount) {
    return "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=" + amount +
           "&orderID=A1&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fpayment-done"
           "&message=Rom%20412&data=xyz";
}

std::string hotelOrderUrl(const std::string& amount, const std::string& order) {
    std::string url = hotelPaymentUrl(amount);
    url.replace(url.find("orderID=A1"), 10, "orderID=" + order);
    return url;
}

std::vector<std::string> hotelAnswers() {
    std::vector<std::string> found;
    for (const auto& url : ui::Application::shared()->openedURLs())
        if (auto answer = merchantAnswer(url, kHotelFallback)) found.push_back(*answer);
    return found;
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
    if (which == InAppCase::bankId || which == InAppCase::bankIdRefused) fault(kInAppRegisterPath, "9136");
    if (which == InAppCase::timeoutAfterPay) {
        // The hotel's payments may take a minute; the bank then takes its
        // time over hers: 50 s of the phone's clock, past the end of the
        // hotel's minute and within the phone's own minute for the call.
        auto configuration = backend_->configuration();
        configuration.set("timeOutConfigParam", platform::Value::object({{"INAPP", 1}, {"INSTORE", 5}, {"ECOMMERCE", 5}}));
        backend_->setConfiguration(configuration);
        BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(50000);
        slow.once = true;
        backend_->setFault(kInAppProcessPath, slow);
    }
    if (which == InAppCase::pushDuringPay || which == InAppCase::secondLink) {
        // The bank takes three seconds over her payment.
        BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(3000);
        slow.once = true;
        backend_->setFault(kInAppProcessPath, slow);
    }
    if (which == InAppCase::timeoutBankId) {
        // The hotel's payments may take a minute; the bank asks for BankID first.
        auto configuration = backend_->configuration();
        configuration.set("timeOutConfigParam", platform::Value::object({{"INAPP", 1}, {"INSTORE", 5}, {"ECOMMERCE", 5}}));
        backend_->setConfiguration(configuration);
        fault(kInAppRegisterPath, "9136");
    }
    if (which == InAppCase::unknown) {
        // The bank pays, then the connection breaks before its answer arrives.
        BackendDouble::Fault lost;
        lost.dropConnection = true;
        lost.once = true;
        backend_->setFault(kInAppProcessPath, lost);
    }
    const bool asksForBankId =
        which == InAppCase::bankId || which == InAppCase::bankIdRefused || which == InAppCase::timeoutBankId;

    const std::string url = paymentUrl(which == InAppCase::invalid ? "99" : "15000");
    note("the hotel's app opens " + url);
    ui::LifecycleDriver::LaunchOptions launch;
    launch.url = url;
    launch.sourceApplication = std::string(kHotelApp);
    driver_->launch(launch);
    auto answered = [] { return !answers().empty(); };
    const std::string noteTitle = bridge::localized("ALERT_WORD_TEXT");
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    // The app's note in front (its title "Note"), told, and her finger on its OK.
    auto answerTheNote = [&](const std::string& what) {
        if (!waitFor(what, [&] { return alertTold(lastScreen_).starts_with("\"" + noteTitle + "\": "); })) return false;
        note("the app says " + alertTold(lastScreen_));
        return tapShown("^alert button \"" + literally(ok) + "\"$", ok);
    };
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    auto pinScreenShown = [&] {
        return onTop(lastScreen_, "PasscodeNewViewController") && screenShows(lastScreen_, "label \"" + literally(pinTitle) + "\"") &&
               screenAtRest(lastScreen_);
    };

    // The bank has her payment and a count of what it paid for `order`.
    auto paidAtBank = [&](const std::string& order) {
        int paid = 0;
        backend_->withWorld([&](World& world) {
            for (const auto& payment : world.merchant.payments)
                paid += payment.orderId == order && payment.status == PaymentStatus::paid ? 1 : 0;
        });
        return paid;
    };
    auto homeTabAtRest = [&] {
        return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > \w+\n)") &&
               !onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
    };
    // While the bank works on her payment an invoice push arrives and is
    // kept as a notification; she presses its Accept. Her payment is not
    // replaced: the hotel's app gets the bank's outcome once; then the
    // notification she is shown again opens the invoice, paid at once.
    auto acceptWhileAtTheBank = [&] {
        auto& application = *ui::Application::shared();
        const size_t before = application.scheduledLocalNotifications().size();
        note("a push arrives: \"Your invoice from Oslo Energi is ready\"");
        driver_->remotePush(platform::Value::object({{"aps", platform::Value::object({{"action", "INVOICE"},
                                                                                     {"alert", "Your invoice from Oslo Energi is ready"},
                                                                                     {"transactionId", "TX-3001"},
                                                                                     {"kestoInvoiceId", "INV-3001"}})}}),
                            true);
        printIfChanged();
        if (application.scheduledLocalNotifications().size() != before + 1) {
            note("the phone was given no notification to show");
            return false;
        }
        // She presses the notification's button from outside the app, which then opens.
        auto pressAccept = [&](const ui::LocalNotification& notification) {
            driver_->resignActive();
            driver_->enterBackground();
            driver_->localAction(kAcceptAction, notification);
            driver_->enterForeground();
            driver_->becomeActive();
            printIfChanged();
        };
        const auto shown = application.scheduledLocalNotifications().back();
        note("the phone shows the notification \"" + shown.alertBody + "\"; she presses " + bridge::localized("ACCEPT_TEXT"));
        pressAccept(shown);
        const bool kept = application.scheduledLocalNotifications().size() == before + 2;
        const bool stays = onTop(lastScreen_, "P2bProcessPaymentViewController") && answers().empty();
        note(std::string(kept ? "the invoice waits as a notification again" : "the invoice is not kept") +
             (stays ? "; her payment stays on the screen, the hotel's app not answered yet"
                    : "; her payment left the screen or the hotel's app was answered"));
        if (!kept || !stays) return false;
        if (!waitFor("the answer to the hotel's app", answered)) return false;
        if (!waitFor("the home tab bar, nothing of the payment left", homeTabAtRest)) return false;
        for (const auto& answer : answers()) note("the hotel's app receives " + answer);
        const auto got = answers();
        if (got.size() != 1 || got[0].rfind("?status=100&transactionId=", 0) != 0 || paidAtBank("A1") != 1) return false;
        note("the bank recorded her payment to the hotel; she presses " + bridge::localized("ACCEPT_TEXT") +
             " on the invoice's notification");
        const std::string invoiceBefore = [&] {
            std::string status;
            backend_->withWorld([&](World& world) {
                for (const auto& payment : world.merchant.payments)
                    if (payment.kestoInvoiceId == "INV-3001") status = std::to_string(payment.status);
            });
            return status;
        }();
        pressAccept(application.scheduledLocalNotifications().back());
        if (!outcomeReceiptAndBack("the invoice paid")) return false;
        int invoicePaid = 0;
        backend_->withWorld([&](World& world) {
            for (const auto& payment : world.merchant.payments)
                invoicePaid += payment.kestoInvoiceId == "INV-3001" && payment.status == PaymentStatus::paid ? 1 : 0;
        });
        note("the bank has the invoice as paid: " + std::string(invoicePaid == 1 ? "yes" : "no") + " (it was " +
             invoiceBefore + ")");
        return invoicePaid == 1 && answers().size() == 1;
    };
    // While the bank works on order A1 she leaves the app; the hotel's app
    // opens it again with order B2. A1 finishes first: its app gets the bank's
    // outcome; then B2's pay screen opens, and she cancels it.
    auto secondLinkWhileAtTheBank = [&] {
        std::string second = paymentUrl("15000");
        second.replace(second.find("orderID=A1"), 10, "orderID=B2");
        note("she leaves the app while the bank works; the hotel's app opens " + second);
        hotelAppOpens({second});
        printIfChanged();
        if (!waitFor("the answer for A1", answered)) return false;
        const auto first = answers();
        for (const auto& answer : first) note("the hotel's app receives " + answer);
        if (first.size() != 1 || first[0].rfind("?status=100&transactionId=", 0) != 0 ||
            first[0].find("orderID=A1") == std::string::npos) {
            note("A1's app was not told the bank's outcome");
            return false;
        }
        const std::string orderB2 = "B2";
        if (!waitFor("B2's pay screen", [&] {
                return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_) &&
                       screenShows(lastScreen_, R"(label "[^"\n]*: B2")");
            }))
            return false;
        const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
        if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
        const std::string yes = bridge::localized("YES_TEXT");
        if (!waitFor("the cancel question", [&] { return alertSays(lastScreen_, bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT")); }))
            return false;
        if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
        if (!waitFor("the answer for B2", [&] { return answers().size() == 2; })) return false;
        const auto got = answers();
        note("the hotel's app receives " + got[1]);
        note("the bank recorded " + std::to_string(paidAtBank("A1")) + " payment for A1 and " +
             std::to_string(paidAtBank("B2")) + " for B2");
        return got[1].rfind("?status=202", 0) == 0 && got[1].find("orderID=B2") != std::string::npos &&
               paidAtBank("A1") == 1 && paidAtBank("B2") == 0;
    };
    // The pay screen asks for BankID; she leaves the question for a minute,
    // the hotel's time limit passes: the hotel's app is told 401 and nothing
    // of the pay screen, its question neither, stays over the home tab.
    auto timeLimitTakesTheQuestion = [&] {
        note("the app asks " + alertTold(lastScreen_) + "; she leaves the phone for a minute");
        movePhoneClock(61);
        if (!waitFor("the answer to the hotel's app", answered)) return false;
        if (!waitOnPhone("the home tab bar with nothing over it", [&] {
                return homeTabAtRest() && alertTold(lastScreen_).empty();
            }))
            return false;
        const auto got = answers();
        note("the hotel's app receives " + (got.empty() ? std::string("nothing") : got[0]));
        return got.size() == 1 && got[0].rfind("?status=401", 0) == 0 && paidAtBank("A1") == 0;
    };

    if (which == InAppCase::noProfile) {
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::invalid || which == InAppCase::refused || which == InAppCase::serviceDown) {
        if (!answerTheNote("the app's note")) return false;
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::timeout) {
        if (!waitFor("the PIN screen", pinScreenShown)) return false;
        if (!waitFor("the merchant validated", [&] {
                return callsTo(*backend_, "validate/v01/inApp") > 0 && pinScreenShown();
            }))
            return false;
        note("she leaves the phone on the PIN screen for five minutes");
        movePhoneClock(301);
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else if (which == InAppCase::locked) {
        backend_->withWorld([](World& world) { world.customerWithMobileNumber("98765432")->locked = true; });
        if (!typePinWhenAsked(pinTitle, "1357", "her PIN, but the profile is locked")) return false;
        if (!answerTheNote("the locked note")) return false;
        if (!waitFor("the answer to the hotel's app", answered)) return false;
    } else {
        if (!typePinWhenAsked(pinTitle, "1357", "her PIN")) return false;
        // On the phone's virtual clock (the time limit's journey) time passes
        // only when moved: a twentieth of a second per turn while she waits,
        // so the app's short delays (the pay screen opens half a second after
        // the registration) run as on the phone.
        auto& loop = platform::MainLoop::main();
        auto waitWhileTimePasses = [&](const std::string& what, const std::function<bool()>& shown) {
            if (which != InAppCase::timeoutAfterPay && which != InAppCase::timeoutBankId) return waitFor(what, shown);
            for (int turn = 0; turn < 2400 && !shown(); ++turn) {
                movePhoneClock(0.05);
                loop.runUntil(shown, 0.05);
                printIfChanged();
            }
            return waitFor(what, shown);
        };
        const std::string newPhone = bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
        // When the bank answered her log-on as one from a phone new to it,
        // the app asks where her notifications should go.
        if (!waitWhileTimePasses("the confirm-and-pay screen", [&] {
                return onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                       (fromNewPhone(*backend_) ? alertSays(lastScreen_, newPhone) : screenAtRest(lastScreen_));
            }))
            return false;
        if (fromNewPhone(*backend_)) {
            // Accepting it lets the pay screen ask for BankID at once.
            const std::string button = bridge::localized(asksForBankId ? "OK_BUTTON_TEXT" : "CANCEL_BUTTON_TEXT");
            note("the app asks " + alertTold(lastScreen_));
            if (!tapShown("^alert button \"" + literally(button) + "\"$", button)) return false;
        }
        if (asksForBankId) {
            const std::string limit = bridge::localized("ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
            if (!waitFor("the BankID question", [&] { return alertSays(lastScreen_, limit); })) return false;
            if (which == InAppCase::timeoutBankId) return timeLimitTakesTheQuestion();
            // The bank will refuse the payment's registration after BankID.
            if (which == InAppCase::bankIdRefused) fault(kInAppRegisterPath, "6003");
            note("the app asks " + alertTold(lastScreen_));
            const std::string bankId = bridge::localized("BANKID_SCREEN_TITLE");
            if (!tapShown("^alert button \"" + literally(bankId) + "\"$", bankId)) return false;
            if (!passBankIdPage()) return false;
            if (which == InAppCase::bankIdRefused) {
                if (!waitFor("the bank's refusal", [&] {
                        return alertTold(lastScreen_).starts_with("\"" + noteTitle + "\": ") &&
                               !screenShows(lastScreen_, R"(label "Loading\.\.\.")");
                    }))
                    return false;
                note("the app says " + alertTold(lastScreen_));
                if (onscreen::buttonSaying(bridge::localized("PAY_BUTTON_TEXT"))) {
                    note("the pay screen still offers Pay after the refusal");
                    return false;
                }
                if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
                if (!waitFor("the answer to the hotel's app", answered)) return false;
                return inAppEnded(which);
            }
            // The bank has the registration again after BankID, and she sees
            // the pay screen at rest.
            if (!waitFor("the payment registered again", [&] {
                    return callsTo(*backend_, kInAppRegisterPath) >= 2 && onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                           screenAtRest(lastScreen_);
                }))
                return false;
        }
        if (which == InAppCase::cancel) {
            const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
            if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
            const std::string question = bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT");
            if (!waitFor("the cancel question", [&] { return alertSays(lastScreen_, question); })) return false;
            note("the app asks " + alertTold(lastScreen_));
            const std::string yes = bridge::localized("YES_TEXT");
            if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
        } else {
            if (which == InAppCase::invoicePush && !invoicePushDuringPayment()) return false;
            if (which == InAppCase::pushDuringPay || which == InAppCase::secondLink) {
                const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
                if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
                const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
                if (!waitFor("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; }))
                    return false;
                return which == InAppCase::pushDuringPay ? acceptWhileAtTheBank() : secondLinkWhileAtTheBank();
            }
            if (which == InAppCase::timeoutAfterPay) {
                note("she reads the pay screen for 20 seconds");
                movePhoneClock(20);
            }
            const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
            if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
            if (which == InAppCase::timeoutAfterPay) {
                // The bank's answer and the phone's wait for it count on the
                // phone's clock: it moves on only once the bank has her payment.
                if (!waitWhileTimePasses("her payment at the bank, its answer held back",
                                         [this] { return server_->answersHeldBack() > 0; }))
                    return false;
                note("the hotel's time limit of a minute passes while the bank works on her payment");
                movePhoneClock(50);
            }
            if (which == InAppCase::unknown) {
                const std::string proceed = bridge::localized("TAP_TO_PROCEED_TEXT");
                if (!waitFor("the outcome", [&] { return onscreen::labelReading(proceed) != nullptr; })) return false;
                // The outcome's headline and its words, as drawn between the
                // business and "Tap to go on".
                const std::string told = onscreen::textOf(onscreen::screen());
                note("the screen says: " + told);
                const std::string unknown = bridge::localized("PAYMENT_OUTCOME_UNKNOWN");
                const bool saysPaidOrFailed = onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")) ||
                                              told.find(bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) != std::string::npos;
                if (!onscreen::labelReading(unknown) || saysPaidOrFailed) return false;
                note("\"" + proceed + "\": she taps the screen");
                if (!fingerOnDrawn("^label \"" + literally(proceed) + "\"$", "the screen", 0)) return false;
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
    for (const auto& record : backend_->records()) processCalls += record.path == kInAppProcessPath ? 1 : 0;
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

namespace kesto::sim {

bool DeviceRun::inAppRegisteredAmounts(bool mismatched) {
    // The hotel's app asks again, each time for 150 kr with an order of its
    // own; the bank registers it but gives the amount (in øre) as below.
    struct Ask {
        std::string told;
        std::optional<platform::Value> amount;  // nullopt: the reply has none
        bool pays;
    };
    const std::vector<Ask> unreadable = {
        {"-150", platform::Value(-150), false},          {"0", platform::Value(0), false},
        {"1.5", platform::Value(1.5), false},            {"1e30", platform::Value(1e30), false},
        {"\"NaN\"", platform::Value("NaN"), false},      {"nothing (no amount)", std::nullopt, false},
        {"null", platform::Value::null(), false},        {"the text \"15000\"", platform::Value("15000"), true},
        {"the number 15000", platform::Value(15000), true},
    };
    // Amounts a bank could mean, but not the one the hotel asked for.
    const std::vector<Ask> others = {
        {"1000", platform::Value(1000), false},
        {"the text \"1e3\"", platform::Value("1e3"), false},
        {"99999999", platform::Value(99999999), false},
        {"the number 15000", platform::Value(15000), true},
    };
    const std::vector<Ask>& asks = mismatched ? others : unreadable;
    // Played on its own, the journey starts with her PIN screen.
    if (mismatched && !launchReturningUser()) return false;
    const size_t answeredBefore = answers().size();
    const std::string noteTitle = bridge::localized("ALERT_WORD_TEXT");
    const std::string refusal = bridge::localized("SERVER_PROCESSING_ERROR");
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    bool loggedOn = false;
    for (size_t i = 0; i < asks.size(); ++i) {
        const Ask& ask = asks[i];
        const std::string order = "N" + std::to_string(i + 1);
        BackendDouble::Fault fault = registeredAmount(ask.amount);
        fault.once = true;
        backend_->setFault(kInAppRegisterPath, fault);
        const std::string url = hotelOrderUrl("15000", order);
        const size_t before = answers().size();
        note("the bank will register the hotel's next payment but give its amount as " + ask.told);
        note("the hotel's app opens " + url);
        if (!loggedOn) {
            driver_->openURL(url, std::string(kHotelApp));
            if (!typePinWhenAsked(pinTitle, "1357", "her PIN")) return false;
            loggedOn = true;
        } else {
            // She is in the hotel's app; it opens this app again.
            hotelAppOpens({url});
        }
        printIfChanged();
        auto answeredOnce = [&] { return answers().size() == before + 1; };
        if (!ask.pays) {
            if (!waitFor("the app's note", [&] { return alertSays(lastScreen_, refusal); })) return false;
            note("the app says " + alertTold(lastScreen_));
            const bool payOffered = onscreen::buttonSaying(pay) != nullptr ||
                                    onTop(lastScreen_, "P2bProcessPaymentViewController");
            if (!alertTold(lastScreen_).starts_with("\"" + noteTitle + "\": ")) return false;
            if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
            if (!waitFor("the answer to the hotel's app", answeredOnce)) return false;
            note(std::string(payOffered ? "a Pay button was offered" : "no Pay button was offered") +
                 "; the hotel's app receives " + answers().back());
            if (payOffered || answers().back().rfind("?status=999&", 0) != 0) return false;
        } else {
            if (!payScreenPastNewPhoneQuestion()) return false;
            if (!waitFor("Pay", [&] { return screenAtRest(lastScreen_) && onscreen::buttonSaying(pay) != nullptr; }))
                return false;
            const bool shown = screenShows(lastScreen_, R"(label "Kr"\n\s*label "150"\n\s*label ",00"\n)");
            note(std::string("Pay is offered for ") + (shown ? "Kr 150,00" : "another amount"));
            if (!shown || !tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
            if (!waitFor("the answer to the hotel's app", answeredOnce)) return false;
            note("the hotel's app receives " + answers().back());
            if (answers().back().rfind("?status=100&transactionId=", 0) != 0) return false;
        }
        // Whatever follows, the hotel's app hears nothing more of this order.
        if (!waitFor("the home tab bar or her purchases, nothing of the payment left", [&] {
                return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                       screenAtRest(lastScreen_);
            }))
            return false;
    }
    int paid = 0, processCalls = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += payment.orderId.starts_with("N") && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    for (const auto& record : backend_->records()) processCalls += record.path == kInAppProcessPath ? 1 : 0;
    const size_t answered = answers().size();
    note("the bank was asked to pay " + std::to_string(processCalls) + " times and recorded " + std::to_string(paid) +
         " of the hotel's payments; the hotel's app was answered " + std::to_string(answered) + " times");
    // One answer for each order.
    const int pays = static_cast<int>(std::count_if(asks.begin(), asks.end(), [](const Ask& ask) { return ask.pays; }));
    return processCalls == pays && paid == pays && answered == answeredBefore + asks.size();
}

}  // namespace kesto::sim
