// Journeys of what comes from outside while her own payment is at the bank: a
// merchant's payment-request push right after her tap on Pay (at a till, to a
// person, on an invoice, on a split-bill "Ask for money", on a money request
// she accepted from its push), the same push opened from the phone's
// notifications after she left the app, a web shop's order pushed during her
// payment at a till, or a hotel's app opening its payment link while she pays
// a till, or, after she left the app at once and the bank paid while she was
// away, as the link that brings her back (also after she saw her outcome
// drawn in front for less than its moment). She is shown her payment's outcome
// first (back in front, for its moment); the push waits as a
// notification (the phone hands it to the app a second later, as it does in
// front) and opens the pushed request's pay screen only afterwards, the request
// still waiting at the bank; the hotel's order opens afterwards and is
// answered once (cancelled, or paid once when the link brought her back).
// The bank has her payment once. Every finger goes through the
// hit test to what the screen draws; every check reads the screen or what the
// bank recorded.
#include "sim/device/DeviceRun.h"
#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "p2p/conversation/RemoteNotificationP2p.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "sim/server/World.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kesto::sim {

namespace ui = platform::ui;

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

namespace {

constexpr PushedRequest kCafeRequest{KESTO_DEVICE_PUSHES "/kaffebrenneriet-request.json", "Kaffebrenneriet Torget",
                                     "120,00 kr", R"(label "Kr"\n\s*label "120"\n\s*label ",00"\n)", "TX-1003"};
constexpr PushedRequest kWebShopOrder{KESTO_DEVICE_PUSHES "/fjellsport-order.json", "Fjellsport Nettbutikk",
                                      "2499,00 kr", R"(label "Kr"\n\s*label "2499"\n\s*label ",00"\n)", "TX-2002"};
// How long the bank works on her payment before it answers, in milliseconds.
constexpr int kBankWorks = 2500;

// Seconds as the transcript tells them, to a tenth.
std::string tenths(double seconds) {
    const std::string text = std::to_string(seconds);
    return text.substr(0, text.find('.') + 2);
}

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

bool DeviceRun::hotelLinkBringsHerBack(const std::string& order,
                                       const std::function<bool(const std::string&)>& herOutcome) {
    if (!herOutcome(lastScreen_)) {
        note("the screen does not show her outcome while she is away");
        return false;
    }
    note("while she is away the screen shows her outcome");
    const std::string url = hotelOrderUrl("21400", order);
    note("the hotel's app opens " + url + ", which brings the app to the front");
    // Every screen drawn from her return on, until its moment has nearly passed.
    OrderOfScreens back(*this, herOutcome, [&](const std::string& screen) { return !herOutcome(screen); });
    driver_->openURL(url, std::string(kHotelApp));
    const std::string moment = tenths(OutcomeHold::kHandOnDelay - 0.1) + " s";
    if (!passesOnPhone(OutcomeHold::kHandOnDelay - 0.1, moment + " back in the app")) return false;
    // Back in front she has her outcome before her eyes for its moment:
    // nothing took its place within it.
    const bool stood = !back.otherAt && herOutcome(lastScreen_);
    note(stood ? moment + " after her return she still sees her outcome"
               : "within " + moment + " of her return her outcome is gone: " +
                     oneLine(onscreen::textOf(onscreen::screen())));
    return stood;
}

// The roads she pays on, one row each: her steps to the button that sends
// her payment, where it goes to the bank, what the bank keeps of it, and
// where its outcome shows.
struct DeviceRun::HeldRoad {
    PaymentRoad which;
    // Her steps until the button that sends her payment is before her.
    bool (DeviceRun::*toPay)();
    const char* paymentPath;
    const char* payButtonKey;
    // Her payment as the transcript tells it.
    const char* herPayment;
    // How many such payments the bank has.
    int (DeviceRun::*paidAtBank)();
    // The person whose conversation shows her outcome; null: the business's
    // outcome drawn on the pay screen, followed by its receipt.
    const char* person;
};

// What comes in while her payment is at the bank, one row each: what comes
// in, how the bank's outcome brings her back (by the hotel's link or not),
// and what she does once the other screen opened.
struct DeviceRun::HeldArrival {
    Arrival which;
    // The business's request pushed to her; null: the hotel's link instead.
    const PushedRequest* request;
    // What comes in right after her tap; null: nothing.
    bool (DeviceRun::*comesIn)(HeldPayment&);
    bool linkBringsHerBack;
    bool (DeviceRun::*afterwards)(HeldPayment&);
    // What she does as soon as her outcome is drawn; null: nothing.
    bool (DeviceRun::*onHerOutcome)(HeldPayment&) = nullptr;
};

// One played journey: its road, what comes in, and what was seen on the way.
struct DeviceRun::HeldPayment {
    const HeldRoad& road;
    const HeldArrival& arrival;
    std::function<bool(const std::string&)> outcomeShown;
    std::function<bool(const std::string&)> otherShown;
    // Her payments the bank had before her tap.
    int before = 0;
    // The push waited as a notification while her payment was on the screen.
    bool pushWaited = true;
};

const DeviceRun::HeldRoad& DeviceRun::heldRoad(PaymentRoad which) {
    using R = DeviceRun;
    static const HeldRoad rows[] = {
        {PaymentRoad::till, &R::heldTillToPay, kMerchantProcessPath, "PAY_BUTTON_TEXT", "150 kr at Fjellkaffe Torggata",
         &R::heldTillPaid, nullptr},
        {PaymentRoad::person, &R::heldPersonToPay, "/p2pMobileWebService/payment/makePaymentV02", "SEND_TEXT",
         "100 kr to Anne Larsen", &R::heldPersonPaid, "Anne Larsen"},
        {PaymentRoad::invoice, &R::heldInvoiceToPay, "/p2bMobileWebService/v1/payment/invoice/approve",
         "PAY_NOW_BUTTON_TEXT", "the invoice of 842,50 kr from Oslo Energi", &R::heldInvoicePaid, nullptr},
        {PaymentRoad::moneyRequest, &R::heldMoneyRequestToPay, "/p2pMobileWebService/payment/makePaymentV02",
         "SEND_TEXT", "Live Brekke's request of 120 kr", &R::heldMoneyRequestPaid, "Live Brekke"},
        {PaymentRoad::groupRequest, &R::heldGroupRequestToPay, "/p2pMobileWebService/splitBillPayment/requestPayment",
         "REQUEST_BUTTON_TEXT", "her request of 450 kr to Ingrid", &R::heldGroupRequestPaid, "Ingrid Berg"},
    };
    return *std::find_if(std::begin(rows), std::end(rows), [&](const HeldRoad& row) { return row.which == which; });
}

const DeviceRun::HeldArrival& DeviceRun::heldArrival(Arrival which) {
    using R = DeviceRun;
    static const HeldArrival rows[] = {
        {Arrival::requestPush, &kCafeRequest, &R::heldPushComesIn, false, &R::heldRequestStillWaits},
        {Arrival::requestPushFromOutside, &kCafeRequest, &R::heldPushComesIn, false, &R::heldRequestStillWaits},
        {Arrival::webShopPush, &kWebShopOrder, &R::heldPushComesIn, false, &R::heldRequestStillWaits},
        {Arrival::hotelLink, nullptr, &R::heldHotelLinkComesIn, false, &R::heldHotelOrderCancelled},
        {Arrival::hotelLinkOnHerReturn, nullptr, &R::heldSheLeaves, true, &R::heldHotelOrderPaid},
        {Arrival::hotelLinkAfterSheLeftHerOutcome, nullptr, nullptr, true, &R::heldHotelOrderPaid,
         &R::heldSheLeavesHerOutcome},
    };
    return *std::find_if(std::begin(rows), std::end(rows), [&](const HeldArrival& row) { return row.which == which; });
}

// The hotel's order the held journeys open.
constexpr const char* kHeldOrder = "SQ1";

bool DeviceRun::arrivalDuringPayment(PaymentRoad road, Arrival arrival) {
    HeldPayment held{heldRoad(road), heldArrival(arrival), {}, {}, 0, true};
    if (!(this->*held.road.toPay)()) return false;
    held.outcomeShown = heldOutcomeShown(held.road);
    held.before = (this->*held.road.paidAtBank)();
    if (const PushedRequest* request = held.arrival.request)
        held.otherShown = [request](const std::string& screen) { return requesterPayScreen(*request, screen); };
    else
        held.otherShown = [](const std::string& screen) {
            return onTop(screen, "P2bProcessPaymentViewController") &&
                   screenShows(screen, "label \"[^\"\\n]*: " + std::string(kHeldOrder) + "\"");
        };
    OrderOfScreens screens(*this, held.outcomeShown, held.otherShown);

    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(kBankWorks);
    slow.once = true;
    backend_->setFault(held.road.paymentPath, slow);
    note("the bank will take " + std::to_string(kBankWorks / 1000.0).substr(0, 3) + " seconds over her payment");
    const std::string payButton = bridge::localized(held.road.payButtonKey);
    if (!tapShown("^button \"" + literally(payButton) + "\"$", payButton)) return false;
    if (held.arrival.comesIn && !(this->*held.arrival.comesIn)(held)) return false;

    if (!waitFor("her payment's outcome", [&] { return screens.outcomeAt.has_value(); })) return false;
    note("her outcome: " + oneLine(onscreen::textOf(onscreen::screen())));
    if (held.arrival.onHerOutcome && !(this->*held.arrival.onHerOutcome)(held)) return false;
    // A business's payment moves on to its receipt a second after the outcome.
    const bool business = held.road.person == nullptr;
    auto receipt = [](const std::string& screen) { return onTop(screen, "P2bPaymentDetailViewController"); };
    if (business && !waitFor("the receipt of " + std::string(held.road.herPayment), [&] { return receipt(lastScreen_); }))
        return false;
    if (held.arrival.linkBringsHerBack &&
        !hotelLinkBringsHerBack(kHeldOrder, business ? std::function<bool(const std::string&)>(receipt) : held.outcomeShown))
        return false;
    const int paid = heldPaidSince(held);
    note("the bank recorded " + std::string(held.road.herPayment) + " " + std::to_string(paid) + " time" +
         (paid == 1 ? "" : "s"));
    if (paid != 1) return false;

    const PushedRequest* request = held.arrival.request;
    if (request) {
        if (!waitFor(std::string(request->requester) + "'s pay screen, with " + request->amount, [&] {
                return held.otherShown(lastScreen_) && screenAtRest(lastScreen_) &&
                       screenShows(lastScreen_, request->amountDrawn);
            }))
            return false;
    } else {
        if (!orderPayScreenAtRest(kHeldOrder)) return false;
    }
    note(orderShown(screens, request ? std::string(request->requester) + "'s pay screen" : "the hotel's order"));
    if (!screens.otherAt || *screens.otherAt <= *screens.outcomeAt) return false;
    return (this->*held.arrival.afterwards)(held);
}

std::function<bool(const std::string&)> DeviceRun::heldOutcomeShown(const HeldRoad& road) {
    // A business's outcome is drawn on its pay screen; a person's payment
    // shows in the conversation with that person.
    if (!road.person) {
        const std::string success = bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT");
        return [success](const std::string& screen) {
            return onTop(screen, "P2bProcessPaymentViewController") && screenShows(screen, literally(success));
        };
    }
    const std::string person = road.person;
    return [person](const std::string& screen) {
        return onTop(screen, "MessageViewController") && screenShows(screen, "label \"" + person + "\"") &&
               screenAtRest(screen);
    };
}

int DeviceRun::heldPaidSince(const HeldPayment& held) { return (this->*held.road.paidAtBank)() - held.before; }

// Her steps on each road until the button that sends her payment.

bool DeviceRun::heldTillToPay() {
    // No card issuer's page at this till: her Pay goes straight to the bank.
    backend_->withWorld([](World& world) { world.merchant.tillSecureAddress.clear(); });
    return toTheCafesConfirmScreen();
}

bool DeviceRun::heldPersonToPay() { return logOnByTouch() && personPreviewFromTabBar(); }

bool DeviceRun::personPreviewFromTabBar() {
    if (!waitFor("Anne Larsen's row", [] { return onscreen::rowShowing(onscreen::frontList(), "Anne Larsen") != nullptr; }))
        return false;
    note("she swipes Anne Larsen's row to the right");
    swipe(onscreen::rowShowing(onscreen::frontList(), "Anne Larsen"), 120);
    if (!tapShown(R"(button "Send")", "Send")) return false;
    if (!screenMatches("the amount entry", R"(screen InitiatePaymentViewController[^]*field \(editing\))")) return false;
    if (!typeOnKeyboard("100", "100")) return false;
    if (!tapShown(R"(bar button "Next"$)", "Next")) return false;
    return screenMatches("the preview", R"(screens: [^\n]*> PreviewViewController\n)");
}

bool DeviceRun::heldInvoiceToPay() {
    if (!openPurchasesTab()) return false;
    if (!tapDrawnRow("Kr 842,50", "she taps the row of the invoice from Oslo Energi of Kr 842,50")) return false;
    return waitFor("the invoice on the confirm-and-pay screen", [&] {
        return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
    });
}

bool DeviceRun::heldMoneyRequestToPay() {
    if (!logOnByTouch()) return false;
    // Back in the app, the request she accepted opens.
    pressLiveRequestFromAway(true, "back in the app");
    return acceptedRequestToPreview();
}

bool DeviceRun::heldGroupRequestToPay() {
    if (!earlySettlementRequest()) return false;
    if (!tapBarSide(true, "she taps " + onscreen::barCaption(true))) return false;
    return screenMatches("the preview", R"(screens: [^\n]*> PreviewViewController\n)");
}

// What the bank has of her payment on each road.

int DeviceRun::heldTillPaid() {
    return paidAtBank(*backend_, [](const MerchantPayment& payment) { return payment.saleUnitId == "8001"; });
}

int DeviceRun::heldPersonPaid() {
    int count = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& conversation : world.p2p.conversations)
            for (const auto& item : conversation.items)
                count += conversation.mobileNumber == "47561234" && item.type == "200" ? 1 : 0;
    });
    return count;
}

int DeviceRun::heldInvoicePaid() {
    return paidAtBank(*backend_, [](const MerchantPayment& payment) { return payment.kestoInvoiceId == "INV-3001"; });
}

int DeviceRun::heldMoneyRequestPaid() { return liveRequestStatus(*backend_) == "6" ? 1 : 0; }

int DeviceRun::heldGroupRequestPaid() {
    int asked = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& [id, record] : world.splitBill.settlementRecords)
            asked += record.requestTransactionId.empty() ? 0 : 1;
    });
    return asked;
}

// What comes in right after her tap, while the bank works.

bool DeviceRun::heldPushComesIn(HeldPayment& held) {
    const PushedRequest& request = *held.arrival.request;
    auto& application = *ui::Application::shared();
    const size_t notificationsBefore = application.scheduledLocalNotifications().size();
    const auto push = pushInFile(request.file);
    if (!push) {
        note(std::string("cannot read the push in ") + request.file);
        return false;
    }
    if (held.arrival.which == Arrival::requestPushFromOutside) {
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
    // The push waits as a notification while her payment is at the bank.
    const auto& scheduled = application.scheduledLocalNotifications();
    const bool stays = !held.otherShown(lastScreen_);
    if (scheduled.size() != notificationsBefore + 1) {
        held.pushWaited = false;
        note("the phone was given no notification to show: the push went on at once");
        return true;
    }
    const ui::LocalNotification notification = scheduled.back();
    note("the push waits as a notification \"" + notification.alertBody + "\"" +
         (stays ? "; her payment stays on the screen" : "; " + std::string(request.requester) + "'s pay screen took its place"));
    // In front, the phone hands the app its notification when it fires, a second later.
    if (!passesOnPhone(1.0, "a second on the phone")) return false;
    note("a second later the phone hands the app the notification, as it does while the app is in front");
    driver_->localNotification(notification);
    printIfChanged();
    held.pushWaited = stays;
    return true;
}

bool DeviceRun::heldHotelLinkComesIn(HeldPayment&) {
    const std::string url = hotelOrderUrl("21400", kHeldOrder);
    note("right after her tap, while the bank works, she leaves the app; the hotel's app opens " + url + "; she is back");
    hotelAppOpens({url});
    printIfChanged();
    return true;
}

bool DeviceRun::heldSheLeaves(HeldPayment&) {
    note("right after her tap she leaves the app");
    driver_->resignActive();
    driver_->enterBackground();
    return true;
}

// Her outcome is drawn in front, a frame of it before her eyes; she leaves
// within its moment, and the hotel's link brings her back a while later.
bool DeviceRun::heldSheLeavesHerOutcome(HeldPayment&) {
    constexpr double kInFront = 0.3;
    constexpr double kAway = 4.0;
    if (!passesOnPhone(kInFront, "her outcome " + tenths(kInFront) + " s in front")) return false;
    note(tenths(kInFront) + " s after her outcome was drawn, within its moment, she leaves the app");
    driver_->resignActive();
    driver_->enterBackground();
    return passesOnPhone(kAway, tenths(kAway) + " s away from the app");
}

// What she does once the other screen opened, and what must then hold.

bool DeviceRun::heldRequestStillWaits(HeldPayment& held) {
    // The request is still hers to decide: the bank has it waiting, not paid.
    const PushedRequest& request = *held.arrival.request;
    std::string status;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.kestoTransactionId == request.transactionId) status = std::to_string(payment.status);
    });
    note("the bank has " + std::string(request.requester) + "'s request as " +
         (status == std::to_string(PaymentStatus::due) ? "still waiting for her" : "status " + status));
    return held.pushWaited && status != std::to_string(PaymentStatus::paid) && heldPaidSince(held) == 1;
}

bool DeviceRun::heldHotelOrderCancelled(HeldPayment& held) {
    // She does not want the hotel's order now: Cancel, and yes.
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
    const std::string yes = bridge::localized("YES_TEXT");
    if (!waitFor("the cancel question",
                 [&] { return alertSays(lastScreen_, bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT")); }))
        return false;
    if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
    if (!waitFor("the hotel's answer", [] { return !hotelAnswers().empty(); })) return false;
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    const auto [orderPaid, orderAmount] = paidForOrder(kHeldOrder);
    note("the bank recorded " + (orderPaid == 0 ? std::string("no") : std::to_string(orderPaid)) + " payment" +
         (orderPaid == 1 ? "" : "s") + " for " + kHeldOrder);
    const auto answers = hotelAnswers();
    return answers.size() == 1 && answers[0].starts_with("?status=202") && orderPaid == 0 && orderAmount == 0 &&
           heldPaidSince(held) == 1;
}

bool DeviceRun::heldHotelOrderPaid(HeldPayment& held) {
    // She pays the hotel's order: the bank pays it once, its app is told once.
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (!waitOnPhone("the hotel's answer", [] { return !hotelAnswers().empty(); })) return false;
    if (!waitOnPhone("nothing of the hotel's payment left", [&] {
            return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    const auto [orderPaid, orderAmount] = paidForOrder(kHeldOrder);
    note("the bank recorded " + std::to_string(orderPaid) + " payment" + (orderPaid == 1 ? "" : "s") + " for " +
         kHeldOrder + (orderPaid ? " of " + std::to_string(orderAmount) + " øre" : std::string()));
    const auto answers = hotelAnswers();
    return answers.size() == 1 && answers[0].starts_with("?status=100&transactionId=") && orderPaid == 1 &&
           orderAmount == 21400 && heldPaidSince(held) == 1;
}

// Her Accept within her outcome's moment, with the hotel's links kept behind
// her payment (KeptLinkJourneys.cpp plays the rounds).
bool DeviceRun::keptLinkAcceptRound(PaymentRoad road, const std::vector<std::string>& orders,
                                    const std::string& requestId) {
    const HeldRoad& paying = heldRoad(road);
    const auto herOutcome = heldOutcomeShown(paying);
    const int before = (this->*paying.paidAtBank)();
    BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(kBankWorks);
    slow.once = true;
    backend_->setFault(paying.paymentPath, slow);
    note("the bank will take 2.5 seconds over " + std::string(paying.herPayment));
    const std::string payButton = bridge::localized(paying.payButtonKey);
    if (!tapShown("^button \"" + literally(payButton) + "\"$", payButton)) return false;
    std::vector<std::string> urls;
    for (const auto& order : orders) urls.push_back(hotelOrderUrl("14300", order));
    std::string told;
    for (const auto& url : urls) told += (told.empty() ? "" : ", then ") + url;
    note("at once she leaves the app, the hotel's app opens " + told + ", and she is back");
    hotelAppOpens(urls);
    printIfChanged();
    if (!waitOnPhone("her payment's outcome", [&] { return herOutcome(lastScreen_); })) return false;
    note("her outcome: " + oneLine(onscreen::textOf(onscreen::screen())));
    if (!phoneTimePasses(0.5, "half a second of her outcome")) return false;
    note("within its moment she leaves the app; a push says \"Live Brekke asks you for 120 kr\"; she presses " +
         platform::Resources::main().text("ACCEPT_TEXT") + ", and the phone brings the app to the front");
    driver_->resignActive();
    driver_->enterBackground();
    driver_->pushAction(RemoteNotificationP2p::kAcceptAction, liveRequestPushFor(requestId));
    driver_->enterForeground();
    printIfChanged();
    // Her Accept came last: it is carried out first, the hotel's order waits.
    if (!acceptedRequestToPreview()) return false;
    const std::string send = bridge::localized("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!waitOnPhone("Live's request paid at the bank", [&] { return liveRequestStatusOf(*backend_, requestId) == "6"; }))
        return false;
    if (!waitOnPhone("the conversation with Live Brekke", [&] {
            return onTop(lastScreen_, "MessageViewController") && screenShows(lastScreen_, "label \"Live Brekke\"") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    note("the bank has Live's request as \"" + liveRequestStatusOf(*backend_, requestId) + "\" (paid)");
    // Her next return opens the hotel's order that waited; she cancels it.
    note("she leaves the app and comes back");
    driver_->resignActive();
    driver_->enterBackground();
    driver_->enterForeground();
    const std::string& newest = orders.back();
    if (!orderPayScreenAtRest(newest)) return false;
    note("the hotel's order " + newest + " opens: " + oneLine(onscreen::textOf(onscreen::screen())));
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
    const std::string yes = bridge::localized("YES_TEXT");
    if (!waitOnPhone("the cancel question",
                     [&] { return alertSays(lastScreen_, bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT")); }))
        return false;
    if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
    if (!waitOnPhone("the answer for " + newest, [&] { return !answersFor(newest).empty(); })) return false;
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    const int paid = (this->*paying.paidAtBank)() - before;
    note("the bank recorded " + std::string(paying.herPayment) + " " + std::to_string(paid) + " time" +
         (paid == 1 ? "" : "s"));
    return paid == 1;
}

}  // namespace kesto::sim
