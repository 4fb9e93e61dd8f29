// The journeys of merchant orders that meet on the phone: two orders from the
// hotel's app before she pays, the same order's link again (before Pay,
// while the bank has it, after its answer, after an end of the app, after
// she cancelled it), the watch asking her to log on while an order waits
// on the pay screen or at the bank, and an order whose link was kept behind
// her payment that her later Accept on an invoice takes the place of. Each order is answered on its own
// fallback URL for what the bank did with that order (a link that repeats
// an order the bank was asked to pay is told the same again), and the bank
// pays it at most once.
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"
#include "shell/PushPayload.h"
#include "sim/server/HttpsServer.h"

#include "platform/WatchSession.h"
#include "platform/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/WebView.h"
#include "sim/server/World.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Counted on the bank's double by invoiceAcceptOnPinLinkKept, which passes only with no call to
// this path: an order whose link was merely kept must not have been registered.
constexpr const char* kOrderRegisterPath = "/p2bMobileWebService/v1/payment/inapp/register";

}  // namespace

// Matches on the end of each answer, so the order number has to be its last parameter and is
// compared whole: "&orderID=W1" does not pick up an order W12. The result keeps the order of
// hotelAnswers() and is empty until the order is answered, so callers wait for an answer before
// they use front().
std::vector<std::string> answersFor(const std::string& order) {
    std::vector<std::string> found;
    for (const auto& answer : hotelAnswers())
        if (answer.ends_with("&orderID=" + order)) found.push_back(answer);
    return found;
}

// What the bank recorded as paid for `order`, in øre, and how many payments.
std::pair<int, int64_t> DeviceRun::paidForOrder(const std::string& order) {
    // Payments in another status are passed over, so an order registered but not paid gives {0,
    // 0}. One paid twice shows in both numbers: two payments of 13000 give {2, 26000}, which is
    // why the journeys check the count and the amount.
    int count = 0;
    int64_t amount = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.orderId == order && payment.status == PaymentStatus::paid) {
                ++count;
                amount += payment.amount;
            }
    });
    return {count, amount};
}

// Opens the links in one absence from the app. Each is handed over while the app is in the
// background and before it becomes active, so with two links the second arrives before she can act
// on the first.
void DeviceRun::hotelAppOpens(const std::vector<std::string>& urls) {
    driver_->resignActive();
    driver_->enterBackground();
    for (const auto& url : urls) driver_->openURL(url, std::string(kHotelApp));
    driver_->enterForeground();
    driver_->becomeActive();
}

// True means the question is absent or its cancel button has been tapped; it does not wait for the
// alert to go. orderPayScreenAtRest therefore waits for the screen again by itself.
bool DeviceRun::payScreenPastNewPhoneQuestion() {
    // When the bank took her log-on as one from a phone new to it, the app
    // asks first where her notifications should go; she keeps them.
    const std::string newPhone = bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
    // Either state ends the wait, because the question comes on some log-ons and not on others.
    // The alert is looked for again afterwards to tell which of the two it was.
    if (!waitOnPhone("the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") &&
                   (alertSays(lastScreen_, newPhone) || screenAtRest(lastScreen_));
        }))
        return false;
    if (!alertSays(lastScreen_, newPhone)) return true;
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    note("the app asks " + alertTold(lastScreen_));
    return tapShown("^alert button \"" + literally(cancel) + "\"$", cancel);
}

// The pay screen alone does not say whose order it shows, so a label must end in the order's
// number. For W2 the pattern takes a label such as "x: W2" but not "x: W21", since the closing
// quote has to follow the number at once.
bool DeviceRun::orderPayScreenAtRest(const std::string& order) {
    if (!payScreenPastNewPhoneQuestion()) return false;
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    return waitOnPhone("Pay for order " + order, [&] {
        return screenAtRest(lastScreen_) && onscreen::buttonSaying(pay) != nullptr &&
               screenShows(lastScreen_, "label \"[^\"\\n]*: " + order + "\"");
    });
}

// Two different orders reach the app before she pays. The later one takes the pay screen; the
// earlier is answered 999 without any touch of hers and must leave no payment at the bank.
bool DeviceRun::twoOrdersBeforePay() {
    if (!logOnByTouch()) return false;
    const std::string first = hotelOrderUrl("30000", "W1");
    std::string second = hotelOrderUrl("40000", "W2");
    // The 17 is the length of the text searched for: 8 for "message=", 3 for "Rom", 3 for "%20"
    // and 3 for "412". The link from hotelOrderUrl has to contain it, since replace throws when
    // find returns npos.
    second.replace(second.find("message=Rom%20412"), 17, "message=second");
    note("she leaves the app; the hotel's app opens " + first + ", then " + second);
    hotelAppOpens({first, second});
    printIfChanged();
    // W1's answer is awaited before W2's pay screen is looked at, so that an order displaced but
    // never told fails here, under its own name.
    if (!waitOnPhone("the answer for W1", [] { return !answersFor("W1").empty(); })) return false;
    note("the hotel's app receives " + answersFor("W1").front());
    if (!orderPayScreenAtRest("W2")) return false;
    // The amount is drawn as three labels in a row, so the pattern spans three lines of the told
    // screen. W2's 40000 øre reads "Kr", "400", ",00"; W1's 30000 would read "300" and end the
    // journey before Pay is tapped.
    const bool fourHundred = screenShows(lastScreen_, R"(label "Kr"\n\s*label "400"\n\s*label ",00"\n)");
    const bool named = screenShows(lastScreen_, "label \"" + literally(kHotelName) + "\"");
    note(std::string("the pay screen shows ") + (fourHundred ? "Kr 400,00" : "another amount") + " for " +
         (named ? std::string(kHotelName) : "no hotel's name"));
    if (!fourHundred || !named) return false;
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (!waitOnPhone("the answer for W2", [] { return !answersFor("W2").empty(); })) return false;
    // The answer can be there while the pay screen is still closing. Counting starts only once
    // that screen and any alert are gone.
    if (!waitOnPhone("nothing of the payment left", [&] {
            return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    // W1's registration may or may not reach the bank before W2 takes its
    // place, as a request already on its way does, so the number the bank
    // gives W2 differs from run to run: it is told as what it is.
    std::string w2Id;
    // Takes the number from the bank's own record, so that the answer can be checked against it.
    // It stays empty when no payment for W2 is paid, and the last check refuses that.
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.orderId == "W2" && payment.status == PaymentStatus::paid) w2Id = payment.kestoTransactionId;
    });
    // The "&" on both sides makes the number match as a whole parameter, not as the beginning of a
    // longer one.
    const std::string w2IdAnswered = "&transactionId=" + w2Id + "&";
    // Each answer is copied, since the number is replaced only for the transcript, which then
    // reads the same on every run. The checks below fetch the answers again, unaltered.
    for (auto answer : hotelAnswers()) {
        // With no number found, the text searched for would be "&transactionId=&", which could
        // match an answer that carries an empty one, hence the test for an empty w2Id.
        if (const auto at = answer.find(w2IdAnswered); !w2Id.empty() && at != std::string::npos)
            answer.replace(at, w2IdAnswered.size(), "&transactionId=<the bank's id of W2's payment>&");
        note("the hotel's app receives " + answer);
    }
    const auto [w1Count, w1Amount] = paidForOrder("W1");
    const auto [w2Count, w2Amount] = paidForOrder("W2");
    note("the bank recorded " + std::to_string(w1Count) + " payment for W1 and " + std::to_string(w2Count) +
         " for W2, of " + std::to_string(w2Amount) + " øre");
    const auto w1 = answersFor("W1");
    const auto w2 = answersFor("W2");
    // The total of two is checked beside the one answer per order, so an answer that names neither
    // W1 nor W2 also fails the journey. The sizes are tested before the first elements are read.
    return hotelAnswers().size() == 2 && w1.size() == 1 && w1[0].starts_with("?status=999&") && w2.size() == 1 &&
           !w2Id.empty() && w2[0].starts_with("?status=100" + w2IdAnswered) && w1Count == 0 && w2Count == 1 && w2Amount == 40000 &&
           w1Amount == 0;
}

// The same link comes twice, and `when` sets the moment of the second: in the same absence as the
// first, while the payment is under way, or after the answer. In each case the bank must hold one
// payment of 21400 øre; only the last case expects a second answer.
bool DeviceRun::sameOrderAgain(SameOrder when) {
    if (!logOnByTouch()) return false;
    const std::string url = hotelOrderUrl("21400", "SQ1");
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    const auto leavesAndComesBack = [&](int times) {
        note(std::string("she leaves the app; the hotel's app opens ") + url + (times == 2 ? " twice" : ""));
        hotelAppOpens(std::vector<std::string>(times, url));
        printIfChanged();
    };
    // Inside this lambda `when` is a phrase for the transcript and hides the function's own
    // parameter of that name, so the moment cannot be tested here.
    const auto sameLinkAgain = [&](const std::string& when) {
        note("she leaves the app " + when + "; the hotel's app opens the same link for SQ1 again");
        hotelAppOpens({url});
        printIfChanged();
    };
    leavesAndComesBack(when == SameOrder::beforePay ? 2 : 1);
    if (!orderPayScreenAtRest("SQ1")) return false;
    if (when == SameOrder::whileAtTheBank) {
        // The bank takes three seconds over her payment.
        BackendDouble::Fault slow;
        // The delay opens the gap in which the second link can arrive. It has to be set before Pay
        // is tapped, or the call would already have left without it.
        slow.delay = std::chrono::milliseconds(3000);
        slow.once = true;
        backend_->setFault(kOrderProcessPath, slow);
    }
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (when == SameOrder::whileAtTheBank) {
        const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
        // The processing text shows that Pay has taken effect. A link opened before it appears
        // would test the case before Pay instead.
        if (!waitOnPhone("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; })) return false;
        sameLinkAgain("at once, while the bank has her payment");
    }
    if (!waitOnPhone("the answer for SQ1", [] { return !answersFor("SQ1").empty(); })) return false;
    // Used twice: after the first answer, and again once the clock has moved on, when a pay screen
    // opened late by the repeated link would be caught.
    const auto nothingLeft = [&] {
        return waitOnPhone("nothing of the payment left", [&] {
            return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                   screenAtRest(lastScreen_);
        });
    };
    if (!nothingLeft()) return false;
    if (when == SameOrder::afterTheAnswer) {
        sameLinkAgain("after the hotel's app was told");
        // The first answer is still in the list, so the wait is for a count of two; waiting for a
        // list that is not empty would end at once.
        if (!waitOnPhone("the answer to the same link", [] { return answersFor("SQ1").size() == 2; })) return false;
    }
    // A link held for an order at the bank opens a second after its answer;
    // the phone is given that time and more before anything is counted.
    movePhoneClock(5);
    printIfChanged();
    if (!nothingLeft()) return false;
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    const auto [count, amount] = paidForOrder("SQ1");
    note("the bank recorded " + std::to_string(count) + " payment for SQ1" +
         (count ? " of " + std::to_string(amount) + " øre" : std::string()));
    // The hotel's app asking after its answer hears the same word again.
    const size_t answered = when == SameOrder::afterTheAnswer ? 2 : 1;
    const auto told = answersFor("SQ1");
    // Where two answers are expected they must be equal to the letter, transaction number
    // included. With one answer told.back() is told[0] and that comparison is met by itself.
    return hotelAnswers().size() == answered && told.size() == answered &&
           told[0].starts_with("?status=100&transactionId=") && told.back() == told[0] && count == 1 && amount == 21400;
}

// Returns right after the tap without waiting for an outcome, so that a caller can step in while
// the bank has the payment, as sameOrderAfterAStart does.
bool DeviceRun::paysTheHotelsOrder(const std::string& order) {
    if (!orderPayScreenAtRest(order)) return false;
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    return tapShown("^button \"" + literally(pay) + "\"$", pay);
}

// Meant for an order not answered before: an earlier answer would satisfy the first wait at once.
// It accepts whatever the answer says, so the caller has to check the status itself.
bool DeviceRun::paysTheHotelsOrderUntilAnswered(const std::string& order) {
    if (!paysTheHotelsOrder(order)) return false;
    if (!waitOnPhone("the answer for " + order, [&] { return !answersFor(order).empty(); })) return false;
    return waitOnPhone("nothing of the hotel's payment left", [&] {
        return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
               screenAtRest(lastScreen_);
    });
}

// The app is ended and started between the two openings of one link. R1 was answered before the
// end and must be told the same words again; L1 was paid, but the app ended before it heard so. In
// both cases the bank may be asked to pay only once.
bool DeviceRun::sameOrderAfterAStart(AcrossAnEnd when) {
    if (!logOnByTouch()) return false;
    const bool late = when == AcrossAnEnd::lateAnswer;
    const std::string order = late ? "L1" : "R1";
    const std::string url = hotelOrderUrl("13000", order);
    if (late) {
        // The bank pays at once and answers 70 s later, past the phone's own minute.
        BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(70000);
        slow.once = true;
        backend_->setFault(kOrderProcessPath, slow);
        note("the bank will pay the hotel's next payment but answer 70 s late");
    }
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!paysTheHotelsOrder(order)) return false;
    std::vector<std::string> before;
    if (late) {
        // Both halves are needed: the payment is recorded, and its answer is still held back.
        // Closing the app earlier could leave the order unpaid, and later the app would know the
        // outcome.
        if (!waitOnPhone("her payment at the bank, its answer on its way",
                         [&] { return server_->answersHeldBack() > 0 && paidForOrder(order).first == 1; }))
            return false;
        note("the bank has paid " + order + "; before its answer comes she closes the app");
    } else {
        if (!waitOnPhone("the answer for " + order, [&] { return !answersFor(order).empty(); })) return false;
        if (!waitOnPhone("nothing of the payment left", [&] {
                return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                       screenAtRest(lastScreen_);
            }))
            return false;
        // Set aside before the app ends, because the last check compares it with the answer given
        // after the new start. In the late case it stays empty and is not read.
        before = answersFor(order);
        note("the hotel's app receives " + before.front());
    }
    if (!restartApp()) return false;
    driver_->launch();
    if (!pinByTouch()) return false;
    if (late) {
        note("the bank's late answer goes to the ended app");
        // As many seconds as the delay of 70000 ms, so the held answer falls due before the link
        // is opened again.
        movePhoneClock(70);
        printIfChanged();
    }
    note(std::string("she leaves the app; the hotel's app") + (late ? ", never told," : "") + " opens the same link for " +
         order + " again");
    hotelAppOpens({url});
    printIfChanged();
    if (!waitOnPhone("the answer for " + order, [&] { return !answersFor(order).empty(); })) return false;
    // Whatever would open meanwhile has had its time.
    movePhoneClock(5);
    printIfChanged();
    if (!waitOnPhone("the home tab bar, no pay screen", [this] { return inAppHomeTabAtRest() && alertTold(lastScreen_).empty(); }))
        return false;
    const auto told = answersFor(order);
    for (const auto& answer : told) note("the hotel's app receives " + answer);
    int processCalls = 0;
    // Counts requests, not payments, so a second request that the bank turned down would show as
    // well. The call made before the app was ended is included, so 1 means the repeated link
    // caused none.
    for (const auto& record : backend_->records()) processCalls += record.path == kOrderProcessPath ? 1 : 0;
    const auto [count, amount] = paidForOrder(order);
    note("the bank was asked to pay " + std::to_string(processCalls) + " time(s) and recorded " +
         std::to_string(count) + " payment for " + order + (count ? " of " + std::to_string(amount) + " øre" : std::string()));
    if (told.size() != 1 || processCalls != 1 || count != 1 || amount != 13000) return false;
    // The app never heard the outcome, so the order is told as an error, 401, although the bank
    // has recorded its payment of 13000 øre.
    if (late) return told[0].starts_with("?status=401&errorMessage=") && told[0].ends_with("&orderID=" + order);
    return told[0] == before.front() && told[0].starts_with("?status=100&transactionId=");
}

// Cancelling before Pay does not close the order for good. The first opening ends in 202, the same
// link then brings the pay screen back, and paying it adds a second answer with 100.
bool DeviceRun::cancelledOrderAgain() {
    if (!logOnByTouch()) return false;
    const std::string url = hotelOrderUrl("13000", "C1");
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!orderPayScreenAtRest("C1")) return false;
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(cancel) + "\"$", cancel)) return false;
    const std::string question = bridge::localized("IN_APP_PAYMENT_CANCEL_MESSAGE_TEXT");
    if (!waitOnPhone("the cancel question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks " + alertTold(lastScreen_));
    const std::string yes = bridge::localized("YES_TEXT");
    if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
    if (!waitOnPhone("the answer for C1", [] { return !answersFor("C1").empty(); })) return false;
    note("the hotel's app receives " + answersFor("C1").front());
    if (!answersFor("C1").front().starts_with("?status=202&")) return false;
    // The first pay screen has to be gone before the link is opened again; both show C1, so a
    // screen left over could be taken for the new one.
    if (!waitOnPhone("nothing of the payment left", [&] {
            return !onTop(lastScreen_, "P2bProcessPaymentViewController") && alertTold(lastScreen_).empty() &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    note("she changes her mind; the hotel's app opens the same link for C1 again");
    hotelAppOpens({url});
    printIfChanged();
    if (!paysTheHotelsOrder("C1")) return false;
    // The 202 from the cancelling is already in the list, so the payment's answer is the second
    // one. This is why paysTheHotelsOrderUntilAnswered is not used here.
    if (!waitOnPhone("the answer for C1's payment", [] { return answersFor("C1").size() == 2; })) return false;
    movePhoneClock(5);
    printIfChanged();
    const auto told = answersFor("C1");
    note("the hotel's app receives " + told.back());
    const auto [count, amount] = paidForOrder("C1");
    note("the bank recorded " + std::to_string(count) + " payment for C1" +
         (count ? " of " + std::to_string(amount) + " øre" : std::string()));
    return hotelAnswers().size() == 2 && told.back().starts_with("?status=100&transactionId=") && count == 1 &&
           amount == 13000;
}

// The watch's request brings up the PIN screen over an order. Before Pay the order is given up:
// 999 and no payment. After Pay it is left to finish, and the bank's outcome, 100, reaches the
// hotel's app though she is no longer on the pay screen.
bool DeviceRun::watchLogOnDuringOrder(bool afterPay) {
    pairWatch();
    if (!logOnByTouch()) return false;
    if (afterPay) {
        // The bank takes three seconds over her payment.
        BackendDouble::Fault slow;
        // Leaves time for the watch's request to arrive while the payment is still under way;
        // without the delay the outcome could come first.
        slow.delay = std::chrono::milliseconds(3000);
        slow.once = true;
        backend_->setFault(kOrderProcessPath, slow);
    }
    const std::string url = hotelOrderUrl("33100", "K1");
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    if (!orderPayScreenAtRest("K1")) return false;
    if (afterPay) {
        const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
        if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
        const std::string paying = bridge::localized("IN_APP_PAYMENT_PROCESSING_TEXT");
        if (!waitOnPhone("her payment at the bank", [&] { return onscreen::labelReading(paying) != nullptr; })) return false;
    }
    note("the watch asks her to log on");
    watch_->sendToPhone(platform::Value::object({{"dataType", "loginFromiWatch"}}), false);
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!waitOnPhone("the PIN screen in log-on mode", [&] { return pinKeyboardUp(lastScreen_, pinTitle); })) return false;
    // Both branches wait for the answer before she types her PIN, so the order has to be told
    // without her logging on again.
    if (!afterPay) {
        if (!waitOnPhone("the answer for K1", [] { return !answersFor("K1").empty(); })) return false;
    } else {
        // The bank's outcome comes while she is on the PIN screen.
        if (!waitOnPhone("the bank's outcome for K1", [&] { return paidForOrder("K1").first == 1; })) return false;
        if (!waitOnPhone("the answer for K1", [] { return !answersFor("K1").empty(); })) return false;
    }
    note("she logs on again with her PIN");
    typePasscode(kHerPin, "her PIN");
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    // Whatever follows (the hotel's time limit included), the order is told once.
    movePhoneClock(400);
    printIfChanged();
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    const auto [count, amount] = paidForOrder("K1");
    note("the bank recorded " + std::to_string(count) + " payment for K1" +
         (count ? " of " + std::to_string(amount) + " øre" : std::string()));
    const auto told = answersFor("K1");
    // One answer in all and one for K1: a second one, for instance from a time limit that ran on
    // after the log-on, fails the journey.
    if (hotelAnswers().size() != 1 || told.size() != 1) return false;
    if (!afterPay) return told[0].starts_with("?status=999&") && count == 0;
    return told[0].starts_with("?status=100&transactionId=") && count == 1 && amount == 33100;
}

// Her web shop's payment waits on her card issuer's page; the hotel's app
// opens its link A7, kept behind her payment; an invoice's push waits as a
// notification; the watch asks her to log on, and on the PIN screen she
// presses Accept on the invoice's notification. Her Accept came after the
// link: the invoice is what she chose last, so it is carried out after her
// log-on, and the hotel's order it takes the place of is answered 999 once.
bool DeviceRun::invoiceAcceptOnPinLinkKept() {
    pairWatch();
    if (!logOnByTouch()) return false;
    auto& application = *ui::Application::shared();
    if (!openPurchasesTab()) return false;
    if (!tapDrawnRow("Fjellsport Nettbutikk", "she taps the row of Fjellsport Nettbutikk's order on the due list"))
        return false;
    if (!waitOnPhone("Fjellsport Nettbutikk's order on the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    // The controller can be on top before its page is drawn, so a web view must be on the screen
    // as well.
    if (!waitOnPhone("the card issuer's 3-D Secure page", [&] {
            return onTop(lastScreen_, "D3SecureVerifyViewController") &&
                   !onscreen::drawn<ui::WebView>(onscreen::screen()).empty();
        }))
        return false;
    note("her card issuer's page waits for her answer");
    const std::string url = hotelOrderUrl("11100", "A7");
    note("she leaves the app; the hotel's app opens " + url);
    hotelAppOpens({url});
    printIfChanged();
    note(std::string(onTop(lastScreen_, "D3SecureVerifyViewController") ? "the issuer's page stays in front"
                                                                        : "the issuer's page is gone") +
         (hotelAnswers().empty() ? "; the hotel's app has no answer yet" : "; the hotel's app was answered"));
    // The rest of the journey needs the link to be kept: the issuer's page still in front and the
    // order not yet answered. Otherwise there would be nothing for her Accept to displace.
    if (!onTop(lastScreen_, "D3SecureVerifyViewController") || !hotelAnswers().empty()) return false;
    if (!invoicePushWaitsAsANotification()) return false;
    // Copied while it is scheduled, since it is handed back to the app later as the notification
    // she pressed. The check above comes first because back() needs a list that is not empty.
    const ui::LocalNotification invoice = application.scheduledLocalNotifications().back();
    note("the push waits as a notification \"" + invoice.alertBody + "\"");
    note("the watch asks her to log on");
    watch_->sendToPhone(platform::Value::object({{"dataType", "loginFromiWatch"}}), false);
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    // She presses at once, before the phone's clock moves on: what was kept
    // for her payment is still waiting to be handed on.
    if (!waitFor("the PIN screen", [&] { return onTop(lastScreen_, "PasscodeNewViewController"); })) return false;
    if (!hotelAnswers().empty()) {
        note("the hotel's app was answered before she could press anything");
        return false;
    }
    note("she leaves the app, presses " + bridge::localized("ACCEPT_TEXT") + " on the notification \"" +
         invoice.alertBody + "\" and is back on the PIN screen");
    // The same steps as in hotelAppOpens, with the notification's action in place of a link: it is
    // delivered in the background, before the app becomes active.
    driver_->resignActive();
    driver_->enterBackground();
    driver_->localAction(kAcceptAction, invoice);
    driver_->enterForeground();
    driver_->becomeActive();
    printIfChanged();
    // A7 has to be answered while she is still on the PIN screen; her log-on afterwards is only
    // for the invoice.
    if (!waitOnPhone("the answer for A7", [] { return !answersFor("A7").empty(); })) return false;
    for (const auto& answer : hotelAnswers()) note("the hotel's app receives " + answer);
    if (!waitOnPhone("the PIN screen at rest", [&] { return pinKeyboardUp(lastScreen_, pinTitle) && screenAtRest(lastScreen_); }))
        return false;
    note("she logs on with her PIN");
    typePasscode(kHerPin, "her PIN");
    // Pay is not tapped here: the Accept itself must carry the invoice through from its pay screen
    // to the receipt.
    if (!waitOnPhone("the invoice from Oslo Energi on its pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenShows(lastScreen_, "Oslo Energi");
        }))
        return false;
    note("her Accept pays the invoice at once: " + oneLine(onscreen::textOf(onscreen::screen())));
    if (!waitOnPhone("the invoice's receipt, a second after the outcome", [&] {
            return onTop(lastScreen_, "P2bPaymentDetailViewController") && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(\n\s*label "ID: [^"]+")");
        }))
        return false;
    const std::string done = bridge::localized("PAYMENT_DONE_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(done) + "\"$", done)) return false;
    if (!waitOnPhone("the home tab bar", [this] { return homeTabBarDrawn(lastScreen_) && screenAtRest(lastScreen_); }))
        return false;
    // Whatever follows (the hotel's time limit included), the order is told once.
    movePhoneClock(400);
    printIfChanged();
    const size_t answered = hotelAnswers().size();
    note("400 s later, the hotel's app has received " + std::to_string(answered) + " answer" +
         (answered == 1 ? "" : "s") + " in all");
    int invoicePaid = 0;
    std::string webShopStatus;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments) {
            // The condition covers both comparisons, as && binds tighter than ?:, so only a paid
            // record of this invoice adds 1. A second payment would give 2 and fail the check for
            // exactly one.
            invoicePaid += payment.kestoInvoiceId == "INV-3001" && payment.status == PaymentStatus::paid ? 1 : 0;
            if (payment.kestoTransactionId == "TX-2002") webShopStatus = std::to_string(payment.status);
        }
    });
    const auto [orderPaid, orderAmount] = paidForOrder("A7");
    const size_t registered = callsTo(*backend_, kOrderRegisterPath);
    note("the bank recorded the invoice paid " + std::to_string(invoicePaid) + " time" + (invoicePaid == 1 ? "" : "s") +
         ", " + std::to_string(orderPaid) + " payment" + (orderPaid == 1 ? "" : "s") + " for A7 (" +
         std::to_string(registered) + " registration" + (registered == 1 ? "" : "s") +
         "), and Fjellsport's order as status " + webShopStatus);
    const auto told = answersFor("A7");
    // Three payments are judged together: the invoice is paid once, A7 is neither registered nor
    // paid and is told 999 once, and the web shop's order is not paid, since she never answered
    // the issuer's page.
    return answered == 1 && told.size() == 1 && told[0].starts_with("?status=999&") && orderPaid == 0 &&
           orderAmount == 0 && registered == 0 && invoicePaid == 1 &&
           webShopStatus != std::to_string(PaymentStatus::paid);
}

}  // namespace kesto::sim
