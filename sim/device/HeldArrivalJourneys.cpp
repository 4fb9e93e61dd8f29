// Journeys of what comes from outside while her own payment is at the bank: a
// merchant's payment-request push right after her tap on Pay (at a till, to a
// person, on an invoice, on a split-bill "Ask for money", on a money request
// she accepted from its push), the same push opened from the phone's
// notifications after she left the app, a web shop's order pushed during her
// payment at a till, or a hotel's app opening its payment link while she pays
// a till. She is shown her payment's outcome first; the push waits as a
// notification (the phone hands it to the app a second later, as it does in
// front) and opens the pushed request's pay screen only afterwards, the request
// still waiting at the bank; the hotel's order opens afterwards and is
// answered once. The bank has her payment once. Every finger goes through the
// hit test to what the screen draws; every check reads the screen or what the
// bank recorded.
#include "sim/device/DeviceRun.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "p2p/conversation/RemoteNotificationP2p.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "sim/server/World.h"

#include "platform/MainLoop.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TableViewCell.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// A business's request pushed to her (the push as the bank sends it, in
// sim/device/pushes): who asks, the amount its pay screen draws, and the
// transaction the bank keeps waiting for her.
struct PushedRequest {
    const char* file;
    const char* requester;
    const char* amount;       // as she reads it
    const char* amountDrawn;  // the pay screen's labels of that amount
    const char* transactionId;
};
constexpr PushedRequest kCafeRequest{KESTO_DEVICE_PUSHES "/kaffebrenneriet-request.json", "Kaffebrenneriet Torget",
                                     "120,00 kr", R"(label "Kr"\n\s*label "120"\n\s*label ",00"\n)", "TX-1003"};
constexpr PushedRequest kWebShopOrder{KESTO_DEVICE_PUSHES "/fjellsport-order.json", "Fjellsport Nettbutikk",
                                      "2499,00 kr", R"(label "Kr"\n\s*label "2499"\n\s*label ",00"\n)", "TX-2002"};
// How long the bank works on her payment before it answers, in milliseconds.
constexpr int kBankWorks = 2500;

// How many payments to a business the bank has paid among those `which` picks.
int paidAtBank(BackendDouble& backend, const std::function<bool(const MerchantPayment&)>& which) {
    int paid = 0;
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += which(payment) && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    return paid;
}

// The screen in front is the pay screen of `request`'s business.
bool requesterPayScreen(const PushedRequest& request, const std::string& screen) {
    return onTop(screen, "P2bProcessPaymentViewController") && screenShows(screen, literally(request.requester));
}

// Follows the screens printed: which showed her outcome first, and which
// showed the requester's pay screen (or the hotel's order) first.
class OrderOfScreens : public Narration::Watcher {
public:
    OrderOfScreens(Narration& narration, std::function<bool(const std::string&)> outcome,
                   std::function<bool(const std::string&)> other)
        : narration_(narration), outcome_(std::move(outcome)), other_(std::move(other)) {
        narration_.addWatcher(*this);
    }
    ~OrderOfScreens() { narration_.removeWatcher(*this); }
    OrderOfScreens(const OrderOfScreens&) = delete;
    OrderOfScreens& operator=(const OrderOfScreens&) = delete;

    void noted(const std::string&) override {}
    void printed(int number, const std::string& shown) override {
        if (!outcomeAt && outcome_(shown)) outcomeAt = number;
        if (!otherAt && other_(shown)) otherAt = number;
    }

    std::optional<int> outcomeAt;
    std::optional<int> otherAt;

private:
    Narration& narration_;
    std::function<bool(const std::string&)> outcome_;
    std::function<bool(const std::string&)> other_;
};

// The order in which her outcome and `other` came on screen, told without
// the screens' numbers: which screens a run happens to print varies, the
// order does not.
std::string orderShown(const OrderOfScreens& screens, const std::string& other) {
    if (!screens.outcomeAt) return other + " opened and she was never shown her outcome";
    if (!screens.otherAt) return "she was shown her outcome, and " + other + " never opened";
    if (*screens.otherAt > *screens.outcomeAt) return "she was shown her outcome first, then " + other + " opened";
    if (*screens.otherAt == *screens.outcomeAt) return other + " opened on the screen that showed her outcome";
    return other + " opened before she was shown her outcome";
}

}  // namespace

bool DeviceRun::arrivalDuringPayment(PaymentRoad road, Arrival arrival) {
    // Where her payment goes to the bank on each road, what she taps to send
    // it, and how its outcome shows.
    std::string paymentPath;
    std::string payButton;
    std::function<bool(const std::string&)> outcomeShown;
    std::function<int()> herPayments;
    std::string herPayment;
    switch (road) {
        case PaymentRoad::till:
            // No card issuer's page at this till: her Pay goes straight to the bank.
            backend_->withWorld([](World& world) { world.merchant.tillSecureAddress.clear(); });
            if (!toTheCafesConfirmScreen()) return false;
            paymentPath = kMerchantProcessPath;
            payButton = bridge::localized("PAY_BUTTON_TEXT");
            herPayment = "150 kr at Fjellkaffe Torggata";
            herPayments = [this] {
                return paidAtBank(*backend_, [](const MerchantPayment& payment) { return payment.saleUnitId == "8001"; });
            };
            break;
        case PaymentRoad::person: {
            if (!logOnByTouch()) return false;
            if (!waitFor("Anne Larsen's row", [] { return onscreen::rowShowing(onscreen::frontList(), "Anne Larsen") != nullptr; }))
                return false;
            note("she swipes Anne Larsen's row to the right");
            swipe(onscreen::rowShowing(onscreen::frontList(), "Anne Larsen"), 120);
            if (!tapShown(R"(button "Send")", "Send")) return false;
            if (!screenMatches("the amount entry", R"(screen InitiatePaymentViewController[^]*field \(editing\))"))
                return false;
            if (!typeOnKeyboard("100", "100")) return false;
            if (!tapShown(R"(bar button "Next"$)", "Next")) return false;
            if (!screenMatches("the preview", R"(screens: [^\n]*> PreviewViewController\n)")) return false;
            paymentPath = "/p2pMobileWebService/payment/makePaymentV02";
            payButton = bridge::localized("SEND_TEXT");
            herPayment = "100 kr to Anne Larsen";
            herPayments = [this] {
                int count = 0;
                backend_->withWorld([&](World& world) {
                    for (const auto& conversation : world.p2p.conversations)
                        for (const auto& item : conversation.items)
                            count += conversation.mobileNumber == "47561234" && item.type == "200" ? 1 : 0;
                });
                return count;
            };
            break;
        }
        case PaymentRoad::invoice: {
            if (!openPurchasesTab()) return false;
            if (!tapDrawnRow("Kr 842,50", "she taps the row of the invoice from Oslo Energi of Kr 842,50")) return false;
            if (!waitFor("the invoice on the confirm-and-pay screen", [&] {
                    return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
                }))
                return false;
            paymentPath = "/p2bMobileWebService/v1/payment/invoice/approve";
            payButton = bridge::localized("PAY_NOW_BUTTON_TEXT");
            herPayment = "the invoice of 842,50 kr from Oslo Energi";
            herPayments = [this] {
                return paidAtBank(*backend_, [](const MerchantPayment& payment) { return payment.kestoInvoiceId == "INV-3001"; });
            };
            break;
        }
        case PaymentRoad::moneyRequest: {
            if (!logOnByTouch()) return false;
            // Away from the app, she presses Accept on the request's push; back in
            // the app, the request opens.
            note("she leaves the app; a push says \"Live Brekke asks you for 120 kr\"; she presses " +
                 bridge::localized("ACCEPT_TEXT") + " and is back in the app");
            driver_->resignActive();
            driver_->enterBackground();
            driver_->pushAction(RemoteNotificationP2p::kAcceptAction, liveRequestPush("120"));
            driver_->enterForeground();
            if (!acceptedRequestToPreview()) return false;
            paymentPath = "/p2pMobileWebService/payment/makePaymentV02";
            payButton = bridge::localized("SEND_TEXT");
            herPayment = "Live Brekke's request of 120 kr";
            herPayments = [this] { return liveRequestStatus(*backend_) == "6" ? 1 : 0; };
            break;
        }
        case PaymentRoad::groupRequest: {
            if (!earlySettlementRequest()) return false;
            if (!tapBarSide(true, "she taps " + onscreen::barCaption(true))) return false;
            if (!screenMatches("the preview", R"(screens: [^\n]*> PreviewViewController\n)")) return false;
            paymentPath = "/p2pMobileWebService/splitBillPayment/requestPayment";
            payButton = bridge::localized("REQUEST_BUTTON_TEXT");
            herPayment = "her request of 450 kr to Ingrid";
            herPayments = [this] {
                int asked = 0;
                backend_->withWorld([&](World& world) {
                    for (const auto& [id, record] : world.splitBill.settlementRecords)
                        asked += record.requestTransactionId.empty() ? 0 : 1;
                });
                return asked;
            };
            break;
        }
    }
    // How each road shows her its outcome: the business's outcome drawn on
    // the pay screen; the conversation with the person.
    const std::string success = bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT");
    switch (road) {
        case PaymentRoad::till:
        case PaymentRoad::invoice:
            outcomeShown = [success](const std::string& screen) {
                return onTop(screen, "P2bProcessPaymentViewController") && screenShows(screen, literally(success));
            };
            break;
        case PaymentRoad::person:
        case PaymentRoad::moneyRequest:
        case PaymentRoad::groupRequest: {
            const std::string person = road == PaymentRoad::person         ? "Anne Larsen"
                                       : road == PaymentRoad::moneyRequest ? "Live Brekke"
                                                                           : "Ingrid Berg";
            outcomeShown = [person](const std::string& screen) {
                return onTop(screen, "MessageViewController") && screenShows(screen, "label \"" + person + "\"") &&
                       screenAtRest(screen);
            };
            break;
        }
    }
    const int before = herPayments();
    const std::string order = "SQ1";
    auto hotelOrderShown = [order](const std::string& screen) {
        return onTop(screen, "P2bProcessPaymentViewController") && screenShows(screen, "label \"[^\"\\n]*: " + order + "\"");
    };
    const bool pushed = arrival != Arrival::hotelLink;
    const PushedRequest& request = arrival == Arrival::webShopPush ? kWebShopOrder : kCafeRequest;
    auto requestShown = [&request](const std::string& screen) { return requesterPayScreen(request, screen); };
    OrderOfScreens screens(*this, outcomeShown,
                           pushed ? std::function<bool(const std::string&)>(requestShown) : hotelOrderShown);

    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(kBankWorks);
    slow.once = true;
    backend_->setFault(paymentPath, slow);
    note("the bank will take " + std::to_string(kBankWorks / 1000.0).substr(0, 3) + " seconds over her payment");
    if (!tapShown("^button \"" + literally(payButton) + "\"$", payButton)) return false;

    auto& application = *ui::Application::shared();
    const size_t notificationsBefore = application.scheduledLocalNotifications().size();
    // The push waits as a notification while her payment is at the bank.
    bool pushWaited = true;
    if (pushed) {
        const auto push = pushInFile(request.file);
        if (!push) {
            note(std::string("cannot read the push in ") + request.file);
            return false;
        }
        if (arrival == Arrival::requestPushFromOutside) {
            // The phone shows a push to an app in the background; her tap on it
            // hands the app the push and brings it to the front.
            note("right after her tap she leaves the app; while the bank works, a push arrives: \"" +
                 pushAlertText(*push) + "\"; she taps it among the phone's notifications");
            driver_->resignActive();
            driver_->enterBackground();
            driver_->remotePush(*push, true);
            driver_->enterForeground();
        } else {
            note("right after her tap, while the bank works, a push arrives: \"" + pushAlertText(*push) + "\"");
            driver_->remotePush(*push, true);
        }
        printIfChanged();
        const auto& scheduled = application.scheduledLocalNotifications();
        const bool stays = !requestShown(lastScreen_);
        if (scheduled.size() == notificationsBefore + 1) {
            const ui::LocalNotification notification = scheduled.back();
            note("the push waits as a notification \"" + notification.alertBody + "\"" +
                 (stays ? "; her payment stays on the screen" : "; " + std::string(request.requester) + "'s pay screen took its place"));
            // In front, the phone hands the app its notification when it fires, a second later.
            bool fired = false;
            auto fires = platform::MainLoop::main().scheduleTimer(1.0, false, [&fired] { fired = true; });
            const bool waited = waitFor("a second on the phone", [&fired] { return fired; });
            fires->invalidate();
            if (!waited) return false;
            note("a second later the phone hands the app the notification, as it does while the app is in front");
            driver_->localNotification(notification);
            printIfChanged();
            pushWaited = stays;
        } else {
            pushWaited = false;
            note("the phone was given no notification to show: the push went on at once");
        }
    } else {
        const std::string url = hotelOrderUrl("21400", order);
        note("right after her tap, while the bank works, she leaves the app; the hotel's app opens " + url +
             "; she is back");
        hotelAppOpens({url});
        printIfChanged();
    }

    if (!waitFor("her payment's outcome", [&] { return screens.outcomeAt.has_value(); })) return false;
    note("her outcome: " + oneLine(onscreen::textOf(onscreen::screen())));
    // A business's payment moves on to its receipt a second after the outcome.
    if ((road == PaymentRoad::till || road == PaymentRoad::invoice) &&
        !waitFor("the receipt of " + herPayment, [&] { return onTop(lastScreen_, "P2bPaymentDetailViewController"); }))
        return false;
    const int paid = herPayments() - before;
    note("the bank recorded " + herPayment + " " + std::to_string(paid) + " time" + (paid == 1 ? "" : "s"));
    if (paid != 1) return false;

    if (pushed) {
        if (!waitFor(std::string(request.requester) + "'s pay screen, with " + request.amount, [&] {
                return requestShown(lastScreen_) && screenAtRest(lastScreen_) &&
                       screenShows(lastScreen_, request.amountDrawn);
            }))
            return false;
    } else {
        if (!orderPayScreenAtRest(order)) return false;
    }
    note(orderShown(screens, pushed ? std::string(request.requester) + "'s pay screen" : "the hotel's order"));
    if (!screens.otherAt || *screens.otherAt <= *screens.outcomeAt) return false;

    if (arrival == Arrival::hotelLink) {
        // She does not want the hotel's order now: Cancel, and yes.
        const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
        if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
        const std::string yes = bridge::localized("YES_TEXT");
        if (!waitFor("the cancel question", [&] {
                return alertSays(lastScreen_, bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT"));
            }))
            return false;
        if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
        if (!waitFor("the hotel's answer", [] { return !hotelAnswers().empty(); })) return false;
        for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
        const auto [orderPaid, orderAmount] = paidForOrder(order);
        note("the bank recorded " + (orderPaid == 0 ? std::string("no") : std::to_string(orderPaid)) + " payment" +
             (orderPaid == 1 ? "" : "s") + " for " + order);
        const auto answers = hotelAnswers();
        return answers.size() == 1 && answers[0].starts_with("?status=202") && orderPaid == 0 && orderAmount == 0 &&
               herPayments() - before == 1;
    }
    // The request is still hers to decide: the bank has it waiting, not paid.
    std::string status;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.kestoTransactionId == request.transactionId) status = std::to_string(payment.status);
    });
    note("the bank has " + std::string(request.requester) + "'s request as " +
         (status == std::to_string(PaymentStatus::due) ? "still waiting for her" : "status " + status));
    return pushWaited && status != std::to_string(PaymentStatus::paid) && herPayments() - before == 1;
}

}  // namespace kesto::sim
