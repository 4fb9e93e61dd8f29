// The journeys of a payment another app on the phone asks for: the merchant's
// app (played here) opens this app's payment URL, the app checks it, has the
// merchant validated, lets the customer log on, registers the payment and
// shows it on the confirm-and-pay screen; whatever happens, the merchant app
// is answered through its fallback URL, which the transcript shows decoded.
#include <algorithm>

#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/server/HttpsServer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "app/AppEnvironment.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "onboarding/BankIDValidationViewController.h"
#include "shell/AppDelegate.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"
#include "platform/MainLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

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

// The cases of a payment the hotel's app asks for, one row each: what is
// on the phone, what the hotel asks, what the bank does, what she does, and
// what the hotel's app must be told. Every case plays the same road
// (`inApp`).
const DeviceRun::InAppRow& DeviceRun::inAppRow(InAppCase which) {
    using C = InAppCase;
    using R = DeviceRun;
    // What the bank does.
    const InAppBank asItIs{};
    const InAppBank refusesTheHotel{.validateRefuses = "8107"};
    const InAppBank down{.validateRefuses = "4060"};
    const InAppBank bankIdFirst{.bankIdFirst = true};
    // The hotel's payments may take a minute; the bank then takes its time
    // over hers: 50 s of the phone's clock, past the end of the hotel's
    // minute and within the phone's own minute for the call.
    const InAppBank slowPastTheHotelsMinute{.hotelMinute = true, .paysAfter = std::chrono::milliseconds(50000)};
    // The bank takes three seconds over her payment.
    const InAppBank slow{.paysAfter = std::chrono::milliseconds(3000)};
    // The hotel's payments may take a minute; the bank asks for BankID first.
    const InAppBank bankIdFirstWithinTheHotelsMinute{.bankIdFirst = true, .hotelMinute = true};
    // The bank pays, then the connection breaks before its answer arrives.
    const InAppBank answerLost{.answerLost = true};
    static const std::vector<InAppRow> rows = {
        // case, her profile on the phone, amount (øre), the bank, until the pay screen, on it,
        // the answer's start (none: her last step reads the answers), the bank paid
        {C::noProfile, false, "15000", asItIs, nullptr, nullptr, "?status=302", false},
        {C::invalid, true, "99", asItIs, &R::inAppReadsTheNote, nullptr, "?status=201", false},
        {C::refused, true, "15000", refusesTheHotel, &R::inAppReadsTheNote, nullptr, "?status=301", false},
        {C::timeout, true, "15000", asItIs, &R::inAppLeavesThePinScreen, nullptr, "?status=401", false},
        {C::serviceDown, true, "15000", down, &R::inAppReadsTheNote, nullptr, "?status=999", false},
        {C::locked, true, "15000", asItIs, &R::inAppLogsOnLocked, nullptr, "?status=303", false},
        {C::pay, true, "15000", asItIs, &R::inAppToThePayScreen, &R::inAppPays, "?status=100&transactionId=", true},
        {C::cancel, true, "15000", asItIs, &R::inAppToThePayScreen, &R::inAppCancels, "?status=202", false},
        {C::bankId, true, "15000", bankIdFirst, &R::inAppToThePayScreen, &R::inAppPassesBankIdAndPays,
         "?status=100&transactionId=", true},
        {C::invoicePush, true, "15000", asItIs, &R::inAppToThePayScreen, &R::inAppInvoicePushThenPays,
         "?status=100&transactionId=", true},
        {C::timeoutAfterPay, true, "15000", slowPastTheHotelsMinute, &R::inAppToThePayScreen,
         &R::inAppPaysAsTheHotelsMinutePasses, "?status=100&transactionId=", true},
        {C::unknown, true, "15000", answerLost, &R::inAppToThePayScreen, &R::inAppPaysOutcomeUnknown, "?status=401&",
         true},
        {C::bankIdRefused, true, "15000", bankIdFirst, &R::inAppToThePayScreen, &R::inAppBankIdThenRefused,
         "?status=402&", false},
        {C::pushDuringPay, true, "15000", slow, &R::inAppToThePayScreen, &R::inAppPaysThenAcceptsAnInvoice, nullptr,
         true},
        {C::secondLink, true, "15000", slow, &R::inAppToThePayScreen, &R::inAppPaysThenOpensAgain, nullptr, true},
        {C::timeoutBankId, true, "15000", bankIdFirstWithinTheHotelsMinute, &R::inAppToThePayScreen,
         &R::inAppLeavesTheBankIdQuestion, nullptr, false},
        {C::requestAnswerWaits, true, "15000", asItIs, &R::inAppRejectsARequestAndLeavesThePinScreen, nullptr,
         "?status=401", false},
    };
    return *std::find_if(rows.begin(), rows.end(), [&](const InAppRow& row) { return row.which == which; });
}

bool DeviceRun::inApp(InAppCase which) {
    const InAppRow& row = inAppRow(which);
    if (row.returning) prepareReturningProfile();
    backend_->withWorld([&](World& world) { world.merchant.tillSecureAddress.clear(); });
    inAppBankDoes(row.bank);

    const std::string url = paymentUrl(row.amount);
    note("the hotel's app opens " + url);
    ui::LifecycleDriver::LaunchOptions launch;
    launch.url = url;
    launch.sourceApplication = std::string(kHotelApp);
    driver_->launch(launch);

    if (row.untilPayScreen && !(this->*row.untilPayScreen)(row)) return false;
    if (row.onPayScreen && !(this->*row.onPayScreen)(row)) return false;
    // Her last step read what the hotel's app was told; the bank's record
    // of order A1 is the table's all the same.
    if (!row.told) return paidForOrder("A1").first == (row.paid ? 1 : 0);
    if (!waitFor("the answer to the hotel's app", [] { return !answers().empty(); })) return false;
    return inAppEnded(row);
}

void DeviceRun::inAppBankDoes(const InAppBank& bank) {
    if (bank.validateRefuses) refuseOnce("/p2bMobileWebService/validate/v01/inApp", bank.validateRefuses);
    if (bank.bankIdFirst) refuseOnce(kInAppRegisterPath, "9136");
    if (bank.hotelMinute) {
        auto configuration = backend_->configuration();
        configuration.set("timeOutConfigParam", platform::Value::object({{"INAPP", 1}, {"INSTORE", 5}, {"ECOMMERCE", 5}}));
        backend_->setConfiguration(configuration);
    }
    if (bank.paysAfter.count() > 0 || bank.answerLost) {
        BackendDouble::Fault fault;
        fault.delay = bank.paysAfter;
        fault.dropConnection = bank.answerLost;
        fault.once = true;
        backend_->setFault(kInAppProcessPath, fault);
    }
}

void DeviceRun::refuseOnce(const std::string& path, const char* code) {
    BackendDouble::Fault refusal;
    refusal.errorCode = platform::Value(code);
    refusal.once = true;
    backend_->setFault(path, refusal);
}

bool DeviceRun::inAppAnswersTheNote(const std::string& what) {
    // The app's note in front (its title "Note"), told, and her finger on its OK.
    const std::string noteTitle = bridge::localized("ALERT_WORD_TEXT");
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    if (!waitFor(what, [&] { return alertTold(lastScreen_).starts_with("\"" + noteTitle + "\": "); })) return false;
    note("the app says " + alertTold(lastScreen_));
    return tapShown("^alert button \"" + literally(ok) + "\"$", ok);
}

bool DeviceRun::inAppReadsTheNote(const InAppRow&) { return inAppAnswersTheNote("the app's note"); }

// Her Reject on Live Brekke's request, pressed while the hotel's order waits
// for her log-on, is hers and not the order's: the order's time limit answers
// the hotel and leaves her Reject waiting, and her log-on carries it out.
bool DeviceRun::inAppRejectsARequestAndLeavesThePinScreen(const InAppRow& row) {
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!waitFor("the merchant validated on the PIN screen", [&] {
            return callsTo(*backend_, "validate/v01/inApp") > 0 && onTop(lastScreen_, "PasscodeNewViewController") &&
                   screenShows(lastScreen_, "label \"" + literally(pinTitle) + "\"") && screenAtRest(lastScreen_);
        }))
        return false;
    pressLiveRequestFromAway(false, "back on the PIN screen");
    driver_->becomeActive();
    note("nothing is sent yet: the request " + std::string(kLiveRequestId) + " is \"" + liveRequestStatus(*backend_) +
         "\" at the bank");
    if (!inAppLeavesThePinScreen(row)) return false;
    if (!waitFor("the answer to the hotel's app", [] { return !answers().empty(); })) return false;
    for (const auto& answer : answers()) note("the hotel's app receives " + answer);
    if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
    if (!inAppWaitsAsTimePasses("the request rejected at the bank",
                                [this] { return liveRequestStatus(*backend_) == "7"; }))
        return false;
    note("the bank now has the request as \"" + liveRequestStatus(*backend_) + "\" (rejected)");
    return inAppWaitsAsTimePasses("the home tab bar", [&] {
        return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > [A-Za-z]+\n)") &&
               screenAtRest(lastScreen_);
    });
}

bool DeviceRun::inAppLeavesThePinScreen(const InAppRow&) {
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    auto pinScreenShown = [&] {
        return onTop(lastScreen_, "PasscodeNewViewController") && screenShows(lastScreen_, "label \"" + literally(pinTitle) + "\"") &&
               screenAtRest(lastScreen_);
    };
    if (!waitFor("the PIN screen", pinScreenShown)) return false;
    if (!waitFor("the merchant validated", [&] {
            return callsTo(*backend_, "validate/v01/inApp") > 0 && pinScreenShown();
        }))
        return false;
    note("she leaves the phone on the PIN screen for five minutes");
    movePhoneClock(301);
    return true;
}

bool DeviceRun::inAppLogsOnLocked(const InAppRow&) {
    backend_->withWorld([](World& world) { world.customerWithMobileNumber(kHerNumber)->locked = true; });
    if (!typePinWhenAsked(bridge::localized("ENTER_EXISTING_PIN_TITLE"), kHerPin, "her PIN, but the profile is locked"))
        return false;
    return inAppAnswersTheNote("the locked note");
}

bool DeviceRun::inAppWaitsAsTimePasses(const std::string& what, const std::function<bool()>& shown) {
    // On the phone's virtual clock (the time limit's journeys) time passes
    // only when moved: a twentieth of a second per turn while she waits,
    // so the app's short delays (the pay screen opens half a second after
    // the registration) run as on the phone.
    if (!environment_->clock()) return waitFor(what, shown);
    auto& loop = platform::MainLoop::main();
    for (int turn = 0; turn < 2400 && !shown(); ++turn) {
        movePhoneClock(0.05);
        loop.runUntil(shown, 0.05);
        printIfChanged();
    }
    return waitFor(what, shown);
}

bool DeviceRun::inAppToThePayScreen(const InAppRow& row) {
    if (!typePinWhenAsked(bridge::localized("ENTER_EXISTING_PIN_TITLE"), kHerPin, "her PIN")) return false;
    const std::string newPhone = bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
    // When the bank answered her log-on as one from a phone new to it,
    // the app asks where her notifications should go.
    if (!inAppWaitsAsTimePasses("the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                   (fromNewPhone(*backend_) ? alertSays(lastScreen_, newPhone) : screenAtRest(lastScreen_));
        }))
        return false;
    if (!fromNewPhone(*backend_)) return true;
    // Accepting it lets the pay screen ask for BankID at once.
    const std::string button = bridge::localized(row.bank.bankIdFirst ? "OK_BUTTON_TEXT" : "CANCEL_BUTTON_TEXT");
    note("the app asks " + alertTold(lastScreen_));
    return tapShown("^alert button \"" + literally(button) + "\"$", button);
}

bool DeviceRun::inAppTapsPay() {
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    return tapShown("^button \"" + literally(pay) + "\"$", pay);
}

bool DeviceRun::inAppPays(const InAppRow&) { return inAppTapsPay(); }

bool DeviceRun::inAppCancels(const InAppRow&) {
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
    const std::string question = bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT");
    if (!waitFor("the cancel question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks " + alertTold(lastScreen_));
    const std::string yes = bridge::localized("YES_TEXT");
    return tapShown("^alert button \"" + literally(yes) + "\"$", yes);
}

bool DeviceRun::inAppBankIdAsked() {
    const std::string limit = bridge::localized("ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
    return waitFor("the BankID question", [&] { return alertSays(lastScreen_, limit); });
}

bool DeviceRun::inAppPassesBankId() {
    note("the app asks " + alertTold(lastScreen_));
    const std::string bankId = bridge::localized("BANKID_SCREEN_TITLE");
    if (!tapShown("^alert button \"" + literally(bankId) + "\"$", bankId)) return false;
    return passBankIdPage();
}

bool DeviceRun::inAppPassesBankIdAndPays(const InAppRow&) {
    if (!inAppBankIdAsked() || !inAppPassesBankId()) return false;
    // The bank has the registration again after BankID, and she sees
    // the pay screen at rest.
    if (!waitFor("the payment registered again", [&] {
            return callsTo(*backend_, kInAppRegisterPath) >= 2 && onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    return inAppTapsPay();
}

bool DeviceRun::inAppBankIdThenRefused(const InAppRow&) {
    if (!inAppBankIdAsked()) return false;
    // The bank will refuse the payment's registration after BankID.
    refuseOnce(kInAppRegisterPath, "6003");
    if (!inAppPassesBankId()) return false;
    const std::string noteTitle = bridge::localized("ALERT_WORD_TEXT");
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
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    return tapShown("^alert button \"" + literally(ok) + "\"$", ok);
}

bool DeviceRun::inAppInvoicePushThenPays(const InAppRow&) { return invoicePushDuringPayment() && inAppTapsPay(); }

bool DeviceRun::inAppPaysAsTheHotelsMinutePasses(const InAppRow&) {
    note("she reads the pay screen for 20 seconds");
    movePhoneClock(20);
    if (!inAppTapsPay()) return false;
    // The bank's answer and the phone's wait for it count on the
    // phone's clock: it moves on only once the bank has her payment.
    if (!inAppWaitsAsTimePasses("her payment at the bank, its answer held back",
                                [this] { return server_->answersHeldBack() > 0; }))
        return false;
    note("the hotel's time limit of a minute passes while the bank works on her payment");
    movePhoneClock(50);
    return true;
}

bool DeviceRun::inAppPaysOutcomeUnknown(const InAppRow&) {
    if (!inAppTapsPay()) return false;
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
    return fingerOnDrawn("^label \"" + literally(proceed) + "\"$", "the screen", 0);
}

bool DeviceRun::inAppPaysUntilAtTheBank() {
    if (!inAppTapsPay()) return false;
    const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
    return waitFor("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; });
}

bool DeviceRun::inAppHomeTabAtRest() const {
    return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > \w+\n)") &&
           !onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
}

// While the bank works on her payment an invoice push arrives and is kept as
// a notification; she presses its Accept. Her payment is not replaced: the
// hotel's app gets the bank's outcome once; then the notification she is
// shown again opens the invoice, paid at once.
bool DeviceRun::invoicePushWaitsAsANotification() {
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
    return true;
}

bool DeviceRun::inAppPaysThenAcceptsAnInvoice(const InAppRow&) {
    if (!inAppPaysUntilAtTheBank()) return false;
    auto& application = *ui::Application::shared();
    const size_t before = application.scheduledLocalNotifications().size();
    if (!invoicePushWaitsAsANotification()) return false;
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
    if (!waitFor("the answer to the hotel's app", [] { return !answers().empty(); })) return false;
    if (!waitFor("the home tab bar, nothing of the payment left", [this] { return inAppHomeTabAtRest(); })) return false;
    for (const auto& answer : answers()) note("the hotel's app receives " + answer);
    const auto got = answers();
    if (got.size() != 1 || got[0].rfind("?status=100&transactionId=", 0) != 0 || paidForOrder("A1").first != 1)
        return false;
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
}

// While the bank works on order A1 she leaves the app; the hotel's app opens
// it again with order B2. A1 finishes first: its app gets the bank's outcome;
// then B2's pay screen opens, and she cancels it.
bool DeviceRun::inAppPaysThenOpensAgain(const InAppRow& row) {
    if (!inAppPaysUntilAtTheBank()) return false;
    const std::string second = hotelOrderUrl(row.amount, "B2");
    note("she leaves the app while the bank works; the hotel's app opens " + second);
    hotelAppOpens({second});
    printIfChanged();
    if (!waitFor("the answer for A1", [] { return !answers().empty(); })) return false;
    const auto first = answers();
    for (const auto& answer : first) note("the hotel's app receives " + answer);
    if (first.size() != 1 || first[0].rfind("?status=100&transactionId=", 0) != 0 ||
        first[0].find("orderID=A1") == std::string::npos) {
        note("A1's app was not told the bank's outcome");
        return false;
    }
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
    note("the bank recorded " + std::to_string(paidForOrder("A1").first) + " payment for A1 and " +
         std::to_string(paidForOrder("B2").first) + " for B2");
    return got[1].rfind("?status=202", 0) == 0 && got[1].find("orderID=B2") != std::string::npos &&
           paidForOrder("A1").first == 1 && paidForOrder("B2").first == 0;
}

// The pay screen asks for BankID; she leaves the question for a minute, the
// hotel's time limit passes: the hotel's app is told 401 and nothing of the
// pay screen, its question neither, stays over the home tab.
bool DeviceRun::inAppLeavesTheBankIdQuestion(const InAppRow&) {
    if (!inAppBankIdAsked()) return false;
    note("the app asks " + alertTold(lastScreen_) + "; she leaves the phone for a minute");
    movePhoneClock(61);
    if (!waitFor("the answer to the hotel's app", [] { return !answers().empty(); })) return false;
    if (!waitOnPhone("the home tab bar with nothing over it",
                     [&] { return inAppHomeTabAtRest() && alertTold(lastScreen_).empty(); }))
        return false;
    const auto got = answers();
    note("the hotel's app receives " + (got.empty() ? std::string("nothing") : got[0]));
    return got.size() == 1 && got[0].rfind("?status=401", 0) == 0 && paidForOrder("A1").first == 0;
}

bool DeviceRun::inAppEnded(const InAppRow& row) {
    printIfChanged();
    for (const auto& answer : answers()) note("the hotel's app receives " + answer);
    const int paid = paidForOrder("A1").first;
    int processCalls = 0;
    for (const auto& record : backend_->records()) processCalls += record.path == kInAppProcessPath ? 1 : 0;
    note(paid ? "the bank recorded her payment to the hotel" : "the bank recorded no payment to the hotel");
    if (paid != (row.paid ? 1 : 0)) return false;
    if (!row.paid && processCalls != 0) {
        note("the app asked the bank to pay, which the case never lets it");
        return false;
    }
    const auto got = answers();
    const bool ok = got.size() == 1 && got[0].rfind(row.told, 0) == 0;
    // The answer of a payment made gives the hotel back its data and its order.
    if (got.size() == 1 && got[0].starts_with("?status=100&"))
        return ok && got[0].find("&data=xyz&orderID=A1") != std::string::npos;
    return ok;
}

}  // namespace kesto::sim

namespace kesto::sim {

bool DeviceRun::inAppRefusesAControlCharacter() {
    const size_t before = answers().size();
    const size_t validations = callsTo(*backend_, "validate/v01/inApp");
    const std::string url = hotelOrderUrl("15000", "B11%00X");
    note("the hotel's app opens " + url);
    driver_->openURL(url, std::string(kHotelApp));
    const std::string invalid = bridge::localized("IN_APP_INPUT_IS_NOT_VALID");
    if (!waitFor("the app's note on order B11", [&] { return alertSays(lastScreen_, invalid); })) return false;
    const bool payOffered = onscreen::buttonSaying(bridge::localized("PAY_BUTTON_TEXT")) != nullptr ||
                            onTop(lastScreen_, "P2bProcessPaymentViewController");
    if (!inAppAnswersTheNote("the app's note on order B11")) return false;
    if (!waitFor("the answer to the hotel's app", [&] { return answers().size() == before + 1; })) return false;
    const std::string answer = answers().back();
    const size_t validated = callsTo(*backend_, "validate/v01/inApp") - validations;
    note(std::string(payOffered ? "a Pay button was offered" : "no Pay button was offered") + ", the merchant was " +
         (validated ? "validated" : "not validated") + "; the hotel's app receives " + answer);
    // The answer gives the hotel back its own order id, NUL and all.
    return !payOffered && validated == 0 && answer.starts_with("?status=201&") &&
           answer.ends_with("&orderID=B11" + std::string(1, '\0') + "X");
}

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
            if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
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
