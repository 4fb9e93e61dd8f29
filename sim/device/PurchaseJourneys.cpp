// The journeys of the purchases tab and of merchant pushes: a returning
// customer opens the purchases tab, pulls the due list to have it fetched
// again (the band above the rows says it is updating until the bank has
// answered), and works through what merchants ask her to pay (the calendar
// badges, pay an invoice from the drawer, reject a web shop's order, remove
// an expired invoice), looks at the merchants she has
// paid and the history with one of them by month, and pays a request still
// pending there; an invoice opened from the due list and paid; a payment
// request's push accepted while she is logged out, paid at once after her
// passcode; and an invoice push that arrives while she pays in another
// app's flow, put back to her as a local notification. Every finger goes
// through the hit test to what the screen draws; every check reads the
// screen or what the bank recorded.
#include <chrono>

#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/CollectionView.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "shell/HomeTabBarController.h"

namespace kesto::sim {

namespace ui = platform::ui;

std::string statusAtBank(BackendDouble& backend, const std::string& id) {
    std::string status = "unknown";
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.kestoTransactionId == id || payment.kestoInvoiceId == id) status = std::to_string(payment.status);
    });
    return status;
}

namespace {

constexpr const char* kInvoicePaid = "/payment/invoice/approve";

// What the bank counts as due for her.
std::string dueAtBank(BackendDouble& backend) {
    int64_t count = 0;
    backend.withWorld([&](World& world) { count = world.merchant.dueCount(kHerNumber); });
    return count > 0 ? std::to_string(count) : "";
}

// A web shop's order, a payment request or an invoice as its push carries it.
platform::Value merchantPush(const std::string& action, const std::string& alert, const std::string& transactionId,
                             const std::string& invoiceId = "") {
    auto aps = platform::Value::object({{"action", action}, {"alert", alert}, {"transactionId", transactionId}});
    if (!invoiceId.empty()) aps.set("kestoInvoiceId", invoiceId);
    return platform::Value::object({{"aps", aps}});
}

// The drawn row of the list in front that shows `text`, told on one line.
std::string rowTold(const std::string& text) {
    auto row = onscreen::rowShowing(onscreen::frontList(), text);
    return row ? oneLine(onscreen::textOf(row)) : "";
}

// The purchases tab in front at rest, with its due list or its merchants.
constexpr const char* kPurchasesTab = "P2PPurchaseBaseViewController";

// The cell of a collection that holds the drawn `label`, for her finger.
std::shared_ptr<ui::View> cellHolding(const std::shared_ptr<ui::Label>& label) {
    for (auto view = label ? label->superview() : nullptr; view; view = view->superview())
        if (std::dynamic_pointer_cast<ui::CollectionViewCell>(view)) return view;
    return nullptr;
}

}  // namespace

bool DeviceRun::openPurchasesTab() {
    if (!logOnForPayments()) return false;
    if (!tapTab("Purchases", "Kari taps the Purchases tab")) return false;
    if (!waitFor("her due payments", [&] {
            return onTop(lastScreen_, kPurchasesTab) && screenAtRest(lastScreen_) &&
                   !onscreen::rowsOf(onscreen::frontList()).empty();
        }))
        return false;
    noteDueRows();
    return true;
}

void DeviceRun::noteDueRows() {
    for (const auto& row : onscreen::rowsOf(onscreen::frontList())) note("  " + oneLine(onscreen::textOf(row)));
    const std::string badge = tabBadge(lastScreen_, "Purchases");
    note("the Purchases tab's badge: " + (badge.empty() ? std::string("(none)") : badge));
}

bool DeviceRun::dueDrawerButton(const std::string& text, const std::string& title) {
    std::shared_ptr<ui::Button> button;
    std::string offered;
    // The drawer is open when its buttons, slid out from under the row, take her finger.
    const auto drawerOpen = [&] {
        button = nullptr;
        offered.clear();
        auto row = onscreen::rowShowing(onscreen::frontList(), text);
        for (const auto& shown : row ? onscreen::drawn<ui::Button>(row) : std::vector<std::shared_ptr<ui::Button>>{}) {
            if (shown->currentTitle().empty() || !takesAFingerNow(shown)) continue;
            offered += (offered.empty() ? "" : ", ") + shown->currentTitle();
            if (shown->currentTitle() == title) button = shown;
        }
        return button != nullptr;
    };
    auto row = onscreen::rowShowing(onscreen::frontList(), text);
    if (!row) {
        note("no row of her due list shows \"" + text + "\"");
        return false;
    }
    note("she swipes the row \"" + oneLine(onscreen::textOf(row)) + "\" to the left");
    swipe(row, -100);
    // The list may be drawn again from the bank's answer meanwhile; her open
    // row stays open.
    if (!waitFor("the drawer of the row \"" + text + "\" open", drawerOpen) || !drawerOpen()) {
        note("the drawer offers no \"" + title + "\"" + (offered.empty() ? "" : ", only " + offered));
        return false;
    }
    note("the drawer offers: " + offered + "; she taps " + title);
    tap(button);
    return true;
}

bool DeviceRun::businessReceipt(const std::string& what) {
    // The receipt names the payment's ID once its details are in.
    return waitOnPhone(what + ": the receipt, a second after the outcome", [&] {
        return onTop(lastScreen_, "P2bPaymentDetailViewController") && screenAtRest(lastScreen_) &&
               screenShows(lastScreen_, R"(\n\s*label "ID: [^"]+")");
    });
}

bool DeviceRun::outcomeReceiptAndBack(const std::string& what) {
    if (!businessReceipt(what)) return false;
    const std::string done = bridge::localized("PAYMENT_DONE_BUTTON_TEXT");
    return tapShown("^bar button \"" + literally(done) + "\"$", done);
}

bool DeviceRun::payOnConfirmScreen(const std::string& what, const std::string& pay) {
    if (!waitFor(what + " on the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    return outcomeReceiptAndBack(what + " paid");
}

bool DeviceRun::purchases() {
    if (!openPurchasesTab()) return false;
    const std::string badgeBefore = tabBadge(lastScreen_, "Purchases");
    if (badgeBefore != dueAtBank(*backend_)) {
        note("the bank counts " + dueAtBank(*backend_) + " payments due");
        return false;
    }
    // She pulls the list down to have it fetched again. The bank takes two
    // seconds to answer; meanwhile the band above her rows says so.
    BackendDouble::Fault slowly;
    slowly.delay = std::chrono::seconds(2);
    slowly.once = true;
    backend_->setFault("/p2bMobileWebService/v2/merchant/transaction/due", slowly);
    note("she pulls her due list down and lets go");
    if (!dragList(onscreen::frontList(), -150)) return false;
    const std::string updating = bridge::localized("UPDATE_TEXT");
    if (!waitFor("the band reading \"" + updating + "\" above her rows", [&] {
            return onscreen::labelReading(updating) && !onscreen::rowsOf(onscreen::frontList()).empty();
        }))
        return false;
    if (!waitFor("her due list again, the band put away", [&] {
            return !onscreen::labelReading(updating) && screenAtRest(lastScreen_) &&
                   onscreen::frontList()->contentOffset().y == 0 && !onscreen::rowsOf(onscreen::frontList()).empty();
        }))
        return false;

    // The tab screen with its due list at rest, `gone` no longer drawn and
    // the tab's badge counting what the bank has as due.
    const auto dueListWithout = [&](const std::string& gone) {
        return onTop(lastScreen_, kPurchasesTab) && screenAtRest(lastScreen_) &&
               !onscreen::rowsOf(onscreen::frontList()).empty() &&
               !onscreen::rowShowing(onscreen::frontList(), gone) &&
               tabBadge(lastScreen_, "Purchases") == dueAtBank(*backend_);
    };

    // The invoice from Oslo Energi, paid from the drawer.
    const std::string invoice = "Kr 842,50";
    if (!dueDrawerButton(invoice, bridge::localized("ACCEPT_TEXT"))) return false;
    if (!waitFor("the invoice on the confirm-and-pay screen, paid at once", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController");
        }))
        return false;
    if (!outcomeReceiptAndBack("the invoice paid")) return false;
    if (!waitFor("the due list fetched again, without the paid invoice", [&] { return dueListWithout(invoice); }))
        return false;
    note("the bank has the invoice as " + statusAtBank(*backend_, "INV-3001") + " (paid); it is no longer in her list");
    noteDueRows();

    // The web shop's order rejected from the drawer.
    const std::string order = "Fjellsport Nettbutikk";
    if (!dueDrawerButton(order, bridge::localized("REJECT_TEXT"))) return false;
    const std::string question = bridge::localized("REJECT_PAYMENT_REQUEST_SUBTITLE");
    if (!waitFor("the question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks " + alertTold(lastScreen_));
    const std::string yes = bridge::localized("YES_TEXT");
    if (!tapShown("^alert button \"" + literally(yes) + "\"$", yes)) return false;
    if (!outcomeReceiptAndBack("the order rejected")) return false;
    if (!waitFor("the due list fetched again, without the order", [&] { return dueListWithout(order); })) return false;
    note("the bank has the order as " + statusAtBank(*backend_, "TX-2002") + " (rejected)");

    // The expired invoice removed.
    const std::string expired = "Kr 799,00";
    if (!dueDrawerButton(expired, bridge::localized("REMOVE_TEXT"))) return false;
    const std::string removal = bridge::localized("REMOVE_ALERT_MESSAGE");
    if (!waitFor("the removal question", [&] { return alertSays(lastScreen_, removal); })) return false;
    note("the app asks " + alertTold(lastScreen_));
    const std::string remove = bridge::localized("REMOVE_CONFIRM");
    if (!tapShown("^alert button \"" + literally(remove) + "\"$", remove)) return false;
    if (!waitFor("the due list fetched again without the expired invoice", [&] { return dueListWithout(expired); }))
        return false;
    note("the bank has the expired invoice as " + statusAtBank(*backend_, "INV-3002") + " (archived)");
    noteDueRows();

    // The merchants she has paid.
    const std::string purchasesTitle = bridge::localized("PURCHASES_SEGMENT_TEXT");
    const auto [pivots, purchasesSegment] = onscreen::segmentTitled(purchasesTitle);
    if (!pivots) {
        note("no drawn segment reads \"" + purchasesTitle + "\"");
        return false;
    }
    note("she taps " + purchasesTitle);
    tapSegment(pivots, purchasesSegment);
    const std::string cafe = "Kaffebrenneriet Torget";
    if (!waitFor("the merchants she has paid", [&] {
            return screenAtRest(lastScreen_) && onscreen::rowShowing(onscreen::frontList(), cafe) &&
                   !onscreen::rowShowing(onscreen::frontList(), bridge::localized("DUE"));
        }))
        return false;
    for (const auto& row : onscreen::rowsOf(onscreen::frontList())) note("  " + oneLine(onscreen::textOf(row)));
    if (!tapDrawnRow(cafe, "she opens " + cafe)) return false;
    const std::string pending = bridge::localized("PENDING_REQUEST_TEXT");
    if (!waitFor("the history with the café", [&] {
            return onTop(lastScreen_, "P2bPurchaseHistoryViewController") && screenAtRest(lastScreen_) &&
                   onscreen::labelReading(pending);
        }))
        return false;
    const auto history = onscreen::drawn<ui::CollectionView>(onscreen::screen());
    if (history.empty()) return false;
    note("the history reads: " + oneLine(onscreen::textOf(history.back())));
    auto request = cellHolding(onscreen::labelReading(pending));
    if (!request) return false;
    note("she taps the request that reads \"" + oneLine(onscreen::textOf(request)) + "\"");
    tap(request);
    if (!payOnConfirmScreen("the request", bridge::localized("PAY_BUTTON_TEXT"))) return false;
    if (!waitFor("the history again, fetched from the start, the request paid", [&] {
            const auto shown = onscreen::drawn<ui::CollectionView>(onscreen::screen());
            return onTop(lastScreen_, "P2bPurchaseHistoryViewController") && screenAtRest(lastScreen_) &&
                   !shown.empty() && onscreen::textOf(shown.back()).find("120") != std::string::npos &&
                   !onscreen::labelReading(pending);
        }))
        return false;
    note("the history reads: " + oneLine(onscreen::textOf(onscreen::drawn<ui::CollectionView>(onscreen::screen()).back())));
    note("the bank has the café's request as " + statusAtBank(*backend_, "TX-1003") + " (paid)");
    const std::string home = bridge::localized("HOME_SCREEN_TITLE");
    if (!tapShown("^button \"" + literally(home) + "\"$", home)) return false;
    if (!waitFor("the purchases tab", [&] { return onTop(lastScreen_, kPurchasesTab) && screenAtRest(lastScreen_); }))
        return false;
    return statusAtBank(*backend_, "TX-1003") == "3" && statusAtBank(*backend_, "INV-3001") == "3";
}

bool DeviceRun::payInvoice() {
    if (!openPurchasesTab()) return false;
    // Two invoices from Oslo Energi stand in the list: she pays the one still
    // due, of 842,50 kr; the expired one offers only Remove and cannot be paid.
    const std::string amount = "Kr 842,50";
    const std::string said = rowTold(amount);
    if (said.find("Oslo Energi") == std::string::npos || said.find(bridge::localized("EXPIRED_BY")) != std::string::npos) {
        note("no row shows the invoice from Oslo Energi of " + amount + " as still due");
        return false;
    }
    const std::string before = statusAtBank(*backend_, "INV-3001");
    const size_t paidBefore = callsTo(*backend_, kInvoicePaid);
    if (!tapDrawnRow(amount, "she taps the row \"" + said + "\"")) return false;
    // The row only opens the invoice: nothing is paid before her finger is on Pay.
    const std::string pay = bridge::localized("PAY_NOW_BUTTON_TEXT");
    if (!waitFor("the invoice on the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    // The amount is drawn as its krone and its øre.
    const auto button = onscreen::buttonSaying(pay);
    const bool offered = onscreen::labelReading("842") && onscreen::labelReading(",50") && button && takesAFingerNow(button);
    const size_t paidEarly = callsTo(*backend_, kInvoicePaid) - paidBefore;
    note(std::string("the screen ") + (offered ? "shows 842,50 kr and offers \"" + pay + "\"" : "does not offer the invoice to pay") +
         "; the bank was asked to pay it " + std::to_string(paidEarly) + " times and has it as " +
         statusAtBank(*backend_, "INV-3001"));
    if (!offered || paidEarly != 0 || statusAtBank(*backend_, "INV-3001") != before) {
        note("the invoice did not wait for her finger on " + pay);
        return false;
    }
    if (!payOnConfirmScreen("the invoice", pay)) return false;
    if (!waitFor("the due list without the invoice", [&] {
            const auto due = onscreen::frontList();
            return onTop(lastScreen_, kPurchasesTab) && screenAtRest(lastScreen_) && !onscreen::rowShowing(due, amount) &&
                   onscreen::rowShowing(due, "Fjellsport Nettbutikk");
        }))
        return false;
    const size_t paid = callsTo(*backend_, kInvoicePaid) - paidBefore;
    note("the bank was asked to pay the invoice " + std::to_string(paid) + " time" + (paid == 1 ? "" : "s") +
         " and has it as " + statusAtBank(*backend_, "INV-3001") + " (paid)");
    return paid == 1 && statusAtBank(*backend_, "INV-3001") == "3";
}

bool DeviceRun::pushMerchantAccept() {
    prepareReturningUser();
    driver_->launch();
    if (!screenMatches("the PIN screen", R"(label "Enter your PIN")")) return false;
    note(std::string("while the app is logged out, a push says \"Kaffebrenneriet Torget asks you for 120,00 kr\"; she presses ") +
         bridge::localized("ACCEPT_TEXT"));
    driver_->pushAction(kAcceptAction, merchantPush(kPushActionP2b, "Kaffebrenneriet Torget asks you for 120,00 kr", "TX-1003"));
    note("nothing is sent yet: the request is " + statusAtBank(*backend_, "TX-1003") + " (waiting) at the bank");
    if (!typeOnKeyboard(kHerPin, "her PIN")) return false;
    if (!waitFor("the request paid at once", [this] { return statusAtBank(*backend_, "TX-1003") == "3"; })) return false;
    if (!outcomeReceiptAndBack("the request paid")) return false;
    if (!waitFor("the home tab bar", [&] {
            return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > )") &&
                   screenAtRest(lastScreen_);
        }))
        return false;
    note("the bank has the request as " + statusAtBank(*backend_, "TX-1003") + " (paid)");
    return true;
}

bool DeviceRun::invoicePushDuringPayment() {
    const size_t before = ui::Application::shared()->scheduledLocalNotifications().size();
    printIfChanged();
    const std::string screenBefore = lastScreen_;
    note("while she looks at the hotel's payment, a push arrives: \"Your invoice from Oslo Energi is ready\"");
    driver_->remotePush(merchantPush(kPushActionInvoice, "Your invoice from Oslo Energi is ready", "TX-3001", "INV-3001"), true);
    printIfChanged();
    const auto& scheduled = ui::Application::shared()->scheduledLocalNotifications();
    if (scheduled.size() != before + 1) {
        note("the phone was given no notification to show");
        return false;
    }
    const auto& notification = scheduled.back();
    const bool stays = lastScreen_ == screenBefore;
    note("the phone shows the push as a notification \"" + notification.alertBody + "\" of category " +
         notification.category + (stays ? "; the hotel's payment stays on the screen" : "; the screen changed"));
    return notification.category == kCategoryInvoiceRequestPayment && stays;
}

bool DeviceRun::purchaseListed(const std::string& merchant) {
    if (!tapTab("Purchases", "she taps the Purchases tab")) return false;
    if (!waitFor("the purchases tab", [&] { return onTop(lastScreen_, kPurchasesTab) && screenAtRest(lastScreen_); }))
        return false;
    const std::string purchasesTitle = bridge::localized("PURCHASES_SEGMENT_TEXT");
    const auto [pivots, segment] = onscreen::segmentTitled(purchasesTitle);
    if (!pivots) {
        note("no drawn segment reads \"" + purchasesTitle + "\"");
        return false;
    }
    note("she taps " + purchasesTitle);
    tapSegment(pivots, segment);
    if (!waitFor("the merchants she has paid, " + merchant + " among them", [&] {
            return screenAtRest(lastScreen_) && onscreen::rowShowing(onscreen::frontList(), merchant);
        }))
        return false;
    note("her purchases show: " + rowTold(merchant));
    return true;
}

bool DeviceRun::payInvoiceAnswerLost() {
    if (!openPurchasesTab()) return false;
    const std::string amount = "Kr 842,50";
    if (!tapDrawnRow(amount, "she taps the row \"" + rowTold(amount) + "\"")) return false;
    const std::string pay = bridge::localized("PAY_NOW_BUTTON_TEXT");
    if (!waitFor("the invoice on the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    BackendDouble::Fault lost;
    lost.status = 500;
    lost.once = true;
    backend_->setFault("/p2bMobileWebService/v1/payment/invoice/approve", lost);
    note("the bank will pay the invoice, then answer 500");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    if (!outcomeDrawnUnknown()) return false;
    const std::string proceed = bridge::localized("TAP_TO_PROCEED_TEXT");
    if (!fingerOnDrawn("^label \"" + literally(proceed) + "\"$", "the screen", 0)) return false;
    // Her tap leads to her purchases with Oslo Energi, where the invoice paid stands.
    if (!waitFor("her purchases with Oslo Energi, the invoice among them", [&] {
            const auto shown = onscreen::drawn<ui::CollectionView>(onscreen::screen());
            return onTop(lastScreen_, "P2bPurchaseHistoryViewController") && screenAtRest(lastScreen_) &&
                   !shown.empty() && onscreen::textOf(shown.back()).find("842") != std::string::npos;
        }))
        return false;
    note("the history reads: " + oneLine(onscreen::textOf(onscreen::drawn<ui::CollectionView>(onscreen::screen()).back())));
    const size_t asked = callsTo(*backend_, kInvoicePaid);
    note("the bank was asked to pay the invoice " + std::to_string(asked) + " time" + (asked == 1 ? "" : "s") +
         " and has it as " + statusAtBank(*backend_, "INV-3001") + " (paid)");
    return asked == 1 && statusAtBank(*backend_, "INV-3001") == "3";
}

}  // namespace kesto::sim
