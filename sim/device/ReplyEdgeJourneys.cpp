// Journeys at the edges of the bank's replies, played as a person plays them:
// every finger goes through the hit test to a control found by what the
// screen draws, every key to what is being edited, and every check reads the
// screen's text. The double only decides how the bank answers.
//   pay-till-no-code, send-money-no-code: the bank makes the payment but
//   answers 200 with JSON that carries no reply code; the app must say the
//   outcome is unknown (never "failed", never "try again"), and the bank has
//   the one payment.
//   pay-till-bad-amount: the till's registration answers amounts no bank
//   could mean (-150, 0, 1.5 øre, 1e30, "NaN"), or none at all (left out,
//   null): no payment is offered, and the bank is never asked to pay; 15000
//   øre given as text is paid.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/OnScreen.h"

#include "app/AppEnvironment.h"

#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "shell/HomeTabBarController.h"
#include "platform/ui/Window.h"

#include <utility>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr const char* kTillRegisterPath = "/p2bMobileWebService/payment/register";
constexpr const char* kSendPath = "/p2pMobileWebService/payment/makePaymentV02";
// What a bank's gateway may answer when the bank did its work but the answer
// was lost on the way: JSON, status 200, no reply code.
constexpr const char* kNoCodeReply = R"({"error":"upstream timeout"})";

double number(const platform::Value& control, const char* key) {
    const platform::Value* v = control.find(key);
    if (!v) return 0;
    if (auto whole = v->asInteger()) return static_cast<double>(*whole);
    return v->asDouble().value_or(0);
}

// The middle of the control whose "what" and texts match `pattern`; of
// several (a list and its row), the smallest, as a finger aims at the row.
std::optional<ui::Point> controlMatching(const ScreenPattern& pattern) {
    const platform::Value controls = controlsOnScreen(true);
    std::optional<ui::Point> found;
    double area = 0;
    for (std::size_t i = 0; i < controls.count(); ++i) {
        const platform::Value& control = *controls.elementAt(i);
        auto textOf = [](const platform::Value* value) {
            return value && value->asText() ? *value->asText() : std::string();
        };
        std::string described = textOf(control.find("what"));
        if (const platform::Value* texts = control.find("texts"))
            // Appended in turn: GCC 12 at -O3 takes " " + text for an
            // oversized copy.
            for (std::size_t j = 0; j < texts->count(); ++j)
                described.append(" ").append(textOf(texts->elementAt(j)));
        const double size = number(control, "width") * number(control, "height");
        if (pattern.foundIn(described) && (!found || size < area)) {
            found = ui::Point{number(control, "x") + number(control, "width") / 2,
                              number(control, "y") + number(control, "height") / 2};
            area = size;
        }
    }
    return found;
}

size_t requestsTo(const BackendDouble& backend, const std::string& path) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.path == path ? 1 : 0;
    return count;
}

}  // namespace

bool DeviceRun::waitOnPhone(const std::string& what, const std::function<bool()>& shown) {
    // On a virtual clock the phone's time moves with real time while she
    // looks; otherwise nothing on the screen would ever move on.
    return environment_->clock() ? waitOnVirtualClock(what, shown) : waitFor(what, shown);
}

bool DeviceRun::tapShown(const std::string& pattern, const std::string& what) {
    const ScreenPattern wanted(pattern);
    // She aims once the control stands still (a screen or menu sliding in
    // moves it): found at the same place on two looks a beat apart.
    std::optional<ui::Point> at;
    std::optional<ui::Point> before;
    auto beat = platform::MainLoop::main().scheduleTimer(0.05, true, [] {});
    const bool still = waitOnPhone(what, [&] {
        before = std::exchange(at, controlMatching(wanted));
        return at && before && at->x == before->x && at->y == before->y;
    });
    beat->invalidate();
    if (!still) {
        const platform::Value controls = controlsOnScreen();
        std::string reachable;
        for (std::size_t i = 0; i < controls.count(); ++i)
            reachable += (i ? "; " : "") + platform::Json::write(*controls.elementAt(i)).value_or("");
        note("a finger can reach: " + reachable);
        return false;
    }
    auto application = ui::Application::shared();
    note("she taps " + what + ": " + describeTarget(application->hitTest(*at)));
    application->tapAt(*at);
    return true;
}

namespace {

// The middle of the first view drawn as `pattern` (its line in the screen's
// text) whose middle lies on the screen, in window points.
std::optional<ui::Point> drawnAt(const ui::View& view, const ScreenPattern& pattern, const ui::Rect& screen) {
    if (view.isHidden() || view.alpha() < 0.01) return std::nullopt;
    const ui::Rect b = view.bounds();
    const ui::Point middle = view.convertToWindow({b.midX(), b.origin.y + b.size.height / 2});
    if (pattern.foundIn(view.dumpLine()) && screen.contains(middle)) return middle;
    for (const auto& sub : view.subviews())
        if (auto found = drawnAt(*sub, pattern, screen)) return found;
    return std::nullopt;
}

}  // namespace

bool DeviceRun::fingerOnDrawn(const std::string& pattern, const std::string& what, double dx) {
    const ScreenPattern wanted(pattern);
    auto application = ui::Application::shared();
    // Found at the same place on two looks a beat apart: it stands still.
    std::optional<ui::Point> at;
    std::optional<ui::Point> before;
    auto beat = platform::MainLoop::main().scheduleTimer(0.05, true, [] {});
    const bool still = waitOnPhone(what, [&] {
        auto window = application->keyWindow();
        before = std::exchange(at, window ? drawnAt(*window, wanted, window->bounds()) : std::nullopt);
        return at && before && at->x == before->x && at->y == before->y;
    });
    beat->invalidate();
    if (!still) return false;
    // A stroke is centred on the view: it starts half of it to the other side.
    at->x -= dx / 2;
    const auto target = application->hitTest(*at);
    if (dx == 0) {
        note("she taps " + what + ": " + describeTarget(target));
        application->tapAt(*at);
        return true;
    }
    note("she flicks " + what + (dx < 0 ? " to the left: " : " to the right: ") + describeTarget(target));
    if (!target.view || target.alert) return false;
    // A quick finger, let go at speed in the direction it moved.
    return application->drag(target.view, target.view->convertFromWindow(*at), {dx, 0}, {dx < 0 ? -800.0 : 800.0, 0});
}

bool DeviceRun::screenMatches(const std::string& what, const std::string& pattern) {
    const ScreenPattern wanted(pattern);
    return waitOnPhone(what, [&] { return wanted.foundIn(lastScreen_); });
}

bool DeviceRun::logOnByTouch() {
    prepareReturningUser();
    driver_->launch();
    return pinByTouch();
}

bool DeviceRun::pinByTouch() {
    if (!screenMatches("the PIN screen", R"(label "Enter your PIN")")) return false;
    if (!typeOnKeyboard(kHerPin, "her PIN")) return false;
    if (!screenMatches("the home tab bar", R"(tab "People" \(selected\))")) return false;
    return screenMatches("the people tab with her conversations", R"(label "Anne Larsen")");
}

bool DeviceRun::tillPaymentByTouch(bool badAmount) {
    // No card issuer's page at this till: the payment goes straight to the bank.
    backend_->withWorld([](World& world) { world.merchant.tillSecureAddress.clear(); });
    if (badAmount) return tillAmountsByTouch();
    BackendDouble::Fault fault;
    fault.once = true;
    note("the bank will make the payment but answer it with " + std::string(kNoCodeReply));
    fault.rawBody = kNoCodeReply;
    backend_->setFault(kMerchantProcessPath, fault);
    if (!toTheCafesConfirmScreen()) return false;

    if (!tapShown(R"(button "Pay")", "Pay")) return false;
    if (!screenMatches("the outcome", literally(bridge::localized("PAYMENT_OUTCOME_UNKNOWN")))) return false;
    if (!outcomeDrawnUnknown()) return false;
    const bool saysFailed = lastScreen_.find(bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) != std::string::npos ||
                            lastScreen_.find("try again") != std::string::npos;
    size_t paid = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += payment.saleUnitId == "8001" && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    note(std::string(saysFailed ? "the screen says the payment failed" : "the screen does not say it failed") +
         "; the bank has " + std::to_string(paid) + " payment" + (paid == 1 ? "" : "s") + " at the café");
    return !saysFailed && paid == 1;
}

bool DeviceRun::tillAmountsByTouch() {
    // The bank registers her 150 kr at the café each time she taps Next, but
    // gives the registration's amount (in øre) as below.
    auto registeredAs = [&](const std::string& told, const BackendDouble::Fault& amount) {
        note("the bank will register the payment but give its amount as " + told);
        BackendDouble::Fault fault = amount;
        fault.once = true;
        backend_->setFault(kTillRegisterPath, fault);
    };
    const std::string next = R"(bar button "Next"$)";
    const std::vector<std::pair<std::string, BackendDouble::Fault>> noAmounts = {
        {"-150", registeredAmount(platform::Value(-150))},  {"0", registeredAmount(platform::Value(0))},
        {"1.5", registeredAmount(platform::Value(1.5))},    {"1e30", registeredAmount(platform::Value(1e30))},
        {"\"NaN\"", registeredAmount(platform::Value("NaN"))}, {"nothing (no amount)", registeredAmount(std::nullopt)},
        {"null", registeredAmount(platform::Value::null())},
    };
    bool first = true;
    for (const auto& [told, amount] : noAmounts) {
        registeredAs(told, amount);
        if (first ? !toTheCafesConfirmScreen() : !tapShown(next, "Next")) return false;
        first = false;
        if (!screenMatches("the answer to the registration", "alert .*" + literally(bridge::localized("SERVER_PROCESSING_ERROR"))))
            return false;
        note("the app says " + alertTold(lastScreen_));
        const bool payOffered = lastScreen_.find("Pay\"") != std::string::npos ||
                                lastScreen_.find("P2bProcessPaymentViewController") != std::string::npos;
        if (!tapShown(R"(alert button "OK")", "OK")) return false;
        if (!screenMatches("the amount screen again", R"(screen InitiatePaymentViewController)")) return false;
        const size_t payments = requestsTo(*backend_, kMerchantProcessPath);
        note(std::string(payOffered ? "a Pay button was offered" : "no Pay button was offered") +
             "; the bank was asked to pay " + std::to_string(payments) + " times");
        if (payOffered || payments != 0) return false;
    }

    // 15000 øre is her 150 kr: Pay is offered, and she pays.
    auto confirmShowsPay = [&] {
        const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
        if (!waitFor("the confirm-and-pay screen", [&] {
                return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
            }))
            return false;
        const bool offered = onscreen::buttonSaying(pay) != nullptr;
        const bool shown = screenShows(lastScreen_, R"(label "Kr"\n\s*label "150"\n\s*label ",00"\n)");
        note(std::string(offered ? "Pay is offered" : "no Pay is offered") + " for " +
             (shown ? "Kr 150,00" : "another amount"));
        return offered && shown;
    };
    // (As a number it is the bank's own answer, which the till's other journeys pay.)
    registeredAs("the text \"15000\"", registeredAmount(platform::Value("15000")));
    if (!tapShown(next, "Next") || !confirmShowsPay()) return false;
    if (!tapShown(R"(button "Pay")", "Pay")) return false;
    if (!waitFor("the outcome", [&] {
            return onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")) ||
                   onTop(lastScreen_, "P2bPaymentDetailViewController");
        }))
        return false;
    size_t paid = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += payment.saleUnitId == "8001" && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    const size_t asked = requestsTo(*backend_, kMerchantProcessPath);
    note("the bank was asked to pay " + std::to_string(asked) + " time" + (asked == 1 ? "" : "s") + " and has " +
         std::to_string(paid) + " payment" + (paid == 1 ? "" : "s") + " at the café");
    return asked == 1 && paid == 1;
}

bool DeviceRun::sendMoneyByTouch() {
    note("the bank will make her payment but answer it with " + std::string(kNoCodeReply));
    BackendDouble::Fault fault;
    fault.once = true;
    fault.rawBody = kNoCodeReply;
    backend_->setFault(kSendPath, fault);
    std::size_t before = 0;
    auto paymentsToAnne = [&] {
        std::size_t count = 0;
        backend_->withWorld([&](World& world) {
            for (const auto& conversation : world.p2p.conversations)
                for (const auto& item : conversation.items)
                    count += conversation.mobileNumber == "47561234" && item.type == "200" ? 1 : 0;
        });
        return count;
    };
    before = paymentsToAnne();
    if (!logOnByTouch()) return false;
    const ScreenPattern row(R"(^row .*Anne Larsen)");
    std::optional<ui::Point> at;
    if (!waitFor("Anne Larsen's row", [&] { return (at = controlMatching(row)).has_value(); })) return false;
    note("she swipes Anne Larsen's row to the right");
    ui::Application::shared()->tapAt(*at, {120, 0});
    if (!tapShown(R"(button "Send")", "Send")) return false;
    if (!screenMatches("the amount entry", R"(screen InitiatePaymentViewController[^]*field \(editing\))")) return false;
    if (!typeOnKeyboard("100", "100")) return false;
    if (!tapShown(R"(bar button "Next"$)", "Next")) return false;
    if (!tapShown(R"(button "Send")", "Send on the preview")) return false;
    // A notice, not an error: the payment may well have gone through.
    if (!screenMatches("the answer to her payment", "alert \"" + literally(bridge::localized("ALERT_TITLE_TEXT")) + "\": \"" +
                                                        literally(bridge::localized("PAYMENT_OUTCOME_UNKNOWN")) + "\""))
        return false;
    note("the alert reads " + alertTold(lastScreen_));
    const bool saysTryAgain = lastScreen_.find("try again") != std::string::npos ||
                              lastScreen_.find(bridge::localized("SERVER_ERROR_MESSAGE")) != std::string::npos;
    if (!tapShown(R"(alert button "OK")", "OK")) return false;
    const std::size_t paid = paymentsToAnne() - before;
    note(std::string(saysTryAgain ? "the app told her to try again" : "the app did not tell her to try again") +
         "; the bank has " + std::to_string(paid) + " new payment" + (paid == 1 ? "" : "s") + " to Anne Larsen");
    return !saysTryAgain && paid == 1;
}

bool DeviceRun::payTillAnswerLost() {
    backend_->withWorld([](World& world) { world.merchant.tillSecureAddress.clear(); });
    BackendDouble::Fault lost;
    lost.dropConnection = true;
    lost.once = true;
    backend_->setFault(kMerchantProcessPath, lost);
    note("the bank will make the payment, then the connection ends before its answer");
    if (!toTheCafesConfirmScreen()) return false;
    if (!tapShown(R"(button "Pay")", "Pay")) return false;
    if (!outcomeDrawnUnknown()) return false;
    const size_t asked = requestsTo(*backend_, kMerchantProcessPath);
    // The outcome stands until her tap; then she looks at her purchases, as it told her to.
    if (!outcomeStandsUntilHerTap(bridge::localized("PAYMENT_OUTCOME_UNKNOWN"))) return false;
    if (!waitFor("the tab bar again", [&] {
            return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > \w+\n)") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    if (!purchaseListed("Fjellkaffe")) return false;
    note("the bank was asked to pay " + std::to_string(asked) + " time" + (asked == 1 ? "" : "s"));
    return asked == 1;
}

bool DeviceRun::toTheCafesConfirmScreen() {
    seedAddressBook();
    if (!logOnByTouch()) return false;
    if (!tapShown(R"(image "plussbutton")", "the plus button")) return false;
    if (!tapShown(literally(bridge::localized("SEND_MONEY_TEXT")), bridge::localized("SEND_MONEY_TEXT"))) return false;
    if (!tapShown(R"(field placeholder "Search for people and businesses")", "the search field")) return false;
    if (!typeOnKeyboard("fjell", "\"fjell\" to find the café")) return false;
    // The answers are listed under the keyboard: her return key puts it away.
    if (!pressReturnKey()) return false;
    if (!tapShown(literally(kCafeName), kCafeName)) return false;
    if (!screenMatches("the amount screen for the café",
                       "label \"" + literally(kCafeMerchantLabel) + R"("[^]*field \(editing\))"))
        return false;
    if (!typeOnKeyboard("150", "150")) return false;
    if (!screenMatches("the fee", R"(label "Fee kr)")) return false;
    if (!tapShown(R"(bar button "Next"$)", "Next")) return false;
    return true;
}

bool DeviceRun::outcomeStandsUntilHerTap(const std::string& shown) {
    if (!passesOnPhone(3.0, "3 seconds with the outcome in front")) return false;
    if (!onscreen::labelReading(shown)) {
        note("the outcome went before her tap");
        return false;
    }
    note("3 seconds later the outcome still stands");
    const std::string proceed = bridge::localized("TAP_TO_PROCEED_TEXT");
    return fingerOnDrawn("^label \"" + literally(proceed) + "\"$", "the screen", 0);
}

bool DeviceRun::outcomeDrawnUnknown() {
    // The outcome stands once the dots have stopped and a picture is drawn.
    std::vector<std::string> pictures;
    std::shared_ptr<ui::Label> message;
    const std::string unknown = bridge::localized("PAYMENT_OUTCOME_UNKNOWN");
    const bool shown = waitFor("the outcome drawn", [&] {
        pictures.clear();
        for (const auto& image : onscreen::drawn<ui::ImageView>(onscreen::screen()))
            if (image->image() && image->image()->name().starts_with("InAppPaymentProgress"))
                pictures.push_back(image->image()->name());
        message = onscreen::labelReading(unknown);
        return !pictures.empty() && message;
    });
    if (!shown) return false;
    const auto frame = message->frame();
    const double needed =
        ui::TextMeasure::boundingSize(message->text(), message->font(), ui::Size{frame.width(), 100000}).height;
    const bool whole = needed <= frame.height() + 0.5;
    const bool failureHeadline = onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")) != nullptr;
    std::string drawnPictures;
    for (const auto& name : pictures) drawnPictures += (drawnPictures.empty() ? "" : ", ") + name;
    note("the outcome is drawn with the picture " + drawnPictures + "; its message " +
         (whole ? "is drawn whole" : "is cut to " + std::to_string(static_cast<int>(frame.height())) + " points") +
         (failureHeadline ? "; a failure headline is drawn" : ""));
    return whole && !failureHeadline && pictures == std::vector<std::string>{"InAppPaymentProgressUnknown"};
}

}  // namespace kesto::sim
