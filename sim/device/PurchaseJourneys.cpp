// The journeys of the purchases tab and of merchant pushes: a returning
// customer opens the purchases tab and works through what merchants ask her
// to pay (the calendar badges, pay an invoice from the drawer, reject a web
// shop's order, remove an expired invoice), looks at the merchants she has
// paid and the history with one of them by month, and pays a request still
// pending there; an invoice opened from the due list and paid; a payment
// request's push accepted while she is logged out, paid at once after her
// passcode; and an invoice push that arrives while she pays in another
// app's flow, put back to her as a local notification.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "merchant/P2bPaymentDetailViewController.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/purchases/P2PDuePaymentViewController.h"
#include "merchant/purchases/P2PPurchaseBaseViewController.h"
#include "merchant/purchases/P2bPurchaseHistoryViewController.h"
#include "merchant/purchases/PurchaseViewController.h"
#include "merchant/purchases/TransactionHistoryCells.h"
#include "p2p/people/TransactionListCustomCell.h"
#include "platform/Resources.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "shell/HomeTabBarController.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::shared_ptr<P2PPurchaseBaseViewController> purchasesTab() {
    auto tabs = homeTabBar();
    return tabs ? std::dynamic_pointer_cast<P2PPurchaseBaseViewController>(tabs->selectedViewController()) : nullptr;
}

std::shared_ptr<P2PDuePaymentViewController> dueList() {
    auto tab = purchasesTab();
    return tab ? tab->paymentViewController() : nullptr;
}

// The row of the due list showing the payment with that invoice or transaction id.
std::optional<int> dueRowOf(const std::string& id) {
    auto due = dueList();
    if (!due) return std::nullopt;
    const auto& items = due->groupedPaymentListArray();
    for (size_t row = 0; row < items.size(); ++row)
        if (items[row]->transaction->kestoInvoiceId == id || items[row]->transaction->kestoTransactionId == id)
            return static_cast<int>(row);
    return std::nullopt;
}

std::string statusAtBank(BackendDouble& backend, const std::string& id) {
    std::string status = "unknown";
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            if (payment.kestoTransactionId == id || payment.kestoInvoiceId == id) status = std::to_string(payment.status);
    });
    return status;
}

// What the bank counts as due for her.
std::string dueAtBank(BackendDouble& backend) {
    int64_t count = 0;
    backend.withWorld([&](World& world) { count = world.merchant.dueCount("98765432"); });
    return std::to_string(count);
}

// A web shop's order, a payment request or an invoice as its push carries it.
platform::Value merchantPush(const std::string& action, const std::string& alert, const std::string& transactionId,
                             const std::string& invoiceId = "") {
    auto aps = platform::Value::object({{"action", action}, {"alert", alert}, {"transactionId", transactionId}});
    if (!invoiceId.empty()) aps.set("kestoInvoiceId", invoiceId);
    return platform::Value::object({{"aps", aps}});
}

}  // namespace

bool DeviceRun::openPurchasesTab() {
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on")) return false;
    auto tabs = homeTabBar();
    if (!tabs) return false;
    note("Kari taps the Purchases tab");
    tabs->userSelectedIndex(2);
    if (!waitFor("her due payments", [] {
            auto due = dueList();
            return due && !due->groupedPaymentListArray().empty() && loadingOverlayGone();
        }))
        return false;
    noteDueRows();
    return true;
}

void DeviceRun::noteDueRows() {
    auto due = dueList();
    if (!due) return;
    const auto& items = due->groupedPaymentListArray();
    for (size_t row = 0; row < items.size(); ++row) {
        auto cell = due->rowAt(static_cast<int>(row));
        if (!cell) continue;
        std::string badge = cell->paymentDueDateLabel()->text();
        for (auto& c : badge) c = c == '\n' ? '/' : c;
        note("  row " + std::to_string(row) + ": " + cell->paymentNameLabel()->text() + ", " + cell->paymentAmountLabel()->text() +
             ", badge [" + cell->paymentStatusLabel()->text() + " " + badge + "], " + cell->transactionTimeStampLabel()->text());
    }
    if (auto tab = purchasesTab())
        note("the Purchases tab's badge: " + tab->tabBarItem()->badgeValue().value_or("(none)"));
}

// Swipes the row to the left and taps the drawer button `tag`.
bool DeviceRun::dueDrawerButton(int row, int tag) {
    auto due = dueList();
    auto cell = due ? due->rowAt(row) : nullptr;
    if (!cell) return false;
    note("she swipes the row of " + cell->paymentNameLabel()->text() + " to the left");
    swipe(cell, -100);
    if (!due->openDrawerRow() || cell->mainView()->frame().origin.x == 0) {
        note("the drawer did not open");
        return false;
    }
    auto button = tag == 1 ? cell->rightFirstButton() : cell->rightSecondButton();
    std::string shownButtons;
    for (const auto& b : {cell->rightFirstButton(), cell->rightSecondButton()})
        if (!b->isHidden()) shownButtons += (shownButtons.empty() ? "" : ", ") + b->currentTitle();
    note("the drawer offers: " + shownButtons + "; she taps " + button->currentTitle());
    tap(button);
    return true;
}

// From the confirm-and-pay screen on: the outcome, the receipt, and back.
std::shared_ptr<P2bPaymentDetailViewController> DeviceRun::businessReceipt(const std::string& what) {
    if (!waitFor(what + ": the receipt, a second after the outcome",
                 [] { return screenInFront<P2bPaymentDetailViewController>() != nullptr && loadingOverlayGone(); }))
        return nullptr;
    auto receipt = screenInFront<P2bPaymentDetailViewController>();
    if (!waitFor("the receipt's details", [receipt] { return receipt->viewInappDetail() != nullptr && loadingOverlayGone(); }))
        return nullptr;
    printIfChanged();
    return receipt;
}

bool DeviceRun::outcomeReceiptAndBack(const std::string& what) {
    auto receipt = businessReceipt(what);
    if (!receipt) return false;
    note("she taps " + receipt->navigationItem().leftBarButtonItem()->title());
    tapBarButton(receipt->navigationItem().leftBarButtonItem());
    return true;
}

bool DeviceRun::payOnConfirmScreen(const std::string& what) {
    if (!waitFor(what + " on the confirm-and-pay screen", [] {
            auto confirm = screenInFront<P2bProcessPaymentViewController>();
            return confirm && loadingOverlayGone();
        }))
        return false;
    auto confirm = screenInFront<P2bProcessPaymentViewController>();
    note("she taps " + confirm->btnPay()->currentTitle());
    tap(confirm->btnPay());
    return outcomeReceiptAndBack(what + " paid");
}

bool DeviceRun::purchases() {
    if (!openPurchasesTab()) return false;

    // An invoice paid from the drawer.
    const auto invoiceRow = dueRowOf("INV-3001");
    if (!invoiceRow || !dueDrawerButton(*invoiceRow, 2)) return false;
    if (!waitFor("the invoice on the confirm-and-pay screen, paid at once",
                 [] { return screenInFront<P2bProcessPaymentViewController>() != nullptr; }))
        return false;
    if (!outcomeReceiptAndBack("the invoice paid")) return false;
    if (!waitFor("the due list fetched again, without the paid invoice", [this] {
            return homeTabBarInFront() && !dueRowOf("INV-3001") && dueList() &&
                   dueList()->unReadCountSting() == dueAtBank(*backend_);
        }))
        return false;
    note("the bank has the invoice as " + statusAtBank(*backend_, "INV-3001") + " (paid); it is no longer in her list");
    noteDueRows();

    // A web shop's order rejected from the drawer.
    const auto orderRow = dueRowOf("TX-2002");
    if (!orderRow || !dueDrawerButton(*orderRow, 1)) return false;
    if (!waitFor("the question", [] {
            auto alert = frontAlert();
            return alert && alert->tag() == BaseTabViewController::kRejectAlertTag;
        }))
        return false;
    printIfChanged();
    auto question = std::dynamic_pointer_cast<ui::AlertView>(frontAlert());
    note("the app asks \"" + question->message() + "\" (alert " + std::to_string(question->tag()) + "); she answers " +
         question->buttonTitleAtIndex(0).value_or("?"));
    pressAlertButton(question, 0);
    if (!outcomeReceiptAndBack("the order rejected")) return false;
    if (!waitFor("the due list fetched again, without the order", [this] {
            return homeTabBarInFront() && !dueRowOf("TX-2002") && dueList()->unReadCountSting() == dueAtBank(*backend_);
        }))
        return false;
    note("the bank has the order as " + statusAtBank(*backend_, "TX-2002") + " (rejected)");

    // An expired invoice removed.
    const auto expiredRow = dueRowOf("INV-3002");
    if (!expiredRow || !dueDrawerButton(*expiredRow, 1)) return false;
    if (!waitFor("the removal question", [] { return frontAlert() != nullptr; })) return false;
    printIfChanged();
    auto removal = std::dynamic_pointer_cast<ui::AlertView>(frontAlert());
    note("the app asks \"" + removal->title() + ": " + removal->message() + "\"; she answers " +
         removal->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(removal, 1);
    if (!waitFor("the due list fetched again without the expired invoice",
                 [] { return !dueRowOf("INV-3002") && loadingOverlayGone(); }))
        return false;
    note("the bank has the expired invoice as " + statusAtBank(*backend_, "INV-3002") + " (archived)");
    noteDueRows();

    // The merchants she has paid.
    auto tab = purchasesTab();
    const std::string purchasesTitle = appText("PURCHASES_SEGMENT_TEXT");
    const auto [pivots, purchasesSegment] = onscreen::segmentTitled(purchasesTitle);
    if (!pivots) {
        note("no drawn segment reads \"" + purchasesTitle + "\"");
        return false;
    }
    note("she taps " + purchasesTitle);
    tapSegment(pivots, purchasesSegment);
    auto list = tab->historyViewController();
    if (!waitFor("the merchants she has paid", [list] { return !list->purchaseInfoArray().empty() && loadingOverlayGone(); }))
        return false;
    int cafe = -1;
    for (size_t row = 0; row < list->purchaseInfoArray().size(); ++row) {
        auto cell = list->rowAt(static_cast<int>(row));
        if (!cell) continue;
        note("  " + cell->userName()->text() + ": " + cell->lastTransactionInfoLable()->text() + ", " +
             cell->transactionTimeLabel()->text() +
             (cell->unreadCountView()->isHidden() ? "" : ", " + cell->unreadCount()->text() + " waiting"));
        if (list->purchaseInfoArray()[row]->merchant->saleUnitId == "SU-1001") cafe = static_cast<int>(row);
    }
    if (cafe < 0) return false;
    note("she opens " + list->purchaseInfoArray()[static_cast<size_t>(cafe)]->merchant->saleUnitName);
    tap(list->rowAt(cafe));
    if (!waitFor("the history with the café", [] {
            auto history = screenInFront<P2bPurchaseHistoryViewController>();
            return history && !history->transactionHistoryArray().empty() && loadingOverlayGone();
        }))
        return false;
    auto history = screenInFront<P2bPurchaseHistoryViewController>();
    std::optional<ui::IndexPath> pending;
    for (size_t s = 0; s < history->transactionHistoryArray().size(); ++s) {
        const auto& [month, transactions] = history->transactionHistoryArray()[s];
        std::string line = "  " + month + ":";
        for (size_t r = 0; r < transactions.size(); ++r) {
            line += " " + transactions[r]->amount + " kr (" + transactions[r]->transactionTimeStamp + ")";
            if (transactions[r]->kestoTransactionStatus == MerchantTransactionStatus::pending) {
                line += " pending";
                pending = ui::IndexPath{static_cast<int>(s), static_cast<int>(r)};
            }
        }
        note(line);
    }
    if (!pending) return false;
    note("she taps the pending request");
    history->collectionViewTransactionView()->userSelectItem(*pending);
    if (!payOnConfirmScreen("the request")) return false;
    if (!waitFor("the history again, fetched from the start, the request paid", [history] {
            if (screenInFront<P2bPurchaseHistoryViewController>() != history || !loadingOverlayGone()) return false;
            for (const auto& [month, transactions] : history->transactionHistoryArray())
                for (const auto& t : transactions)
                    if (t->kestoTransactionStatus == MerchantTransactionStatus::pending) return false;
            return true;
        }))
        return false;
    note("the bank has the café's request as " + statusAtBank(*backend_, "TX-1003") + " (paid)");
    auto back = std::dynamic_pointer_cast<ui::Button>(history->navigationItem().leftBarButtonItem()->customView());
    if (!back) return false;
    note("she taps " + back->currentTitle());
    tap(back);
    if (!waitFor("the purchases tab", homeTabBarInFront)) return false;
    return statusAtBank(*backend_, "TX-1003") == "3" && statusAtBank(*backend_, "INV-3001") == "3";
}

bool DeviceRun::payInvoice() {
    if (!openPurchasesTab()) return false;
    // Two invoices from Oslo Energi stand in the list: she pays the one still
    // due, of 842,50 kr; the expired one offers only Remove and cannot be paid.
    const std::string amount = "Kr 842,50";
    const auto row = onscreen::rowShowing(onscreen::frontList(), amount);
    const std::string said = row ? onscreen::textOf(row) : "";
    if (!row || said.find("Oslo Energi") == std::string::npos || said.find(appText("EXPIRED_BY")) != std::string::npos) {
        note("no row shows the invoice from Oslo Energi of " + amount + " as still due");
        return false;
    }
    const std::string before = statusAtBank(*backend_, "INV-3001");
    note("she taps the row \"" + said + "\"");
    tap(row);
    // The row only opens the invoice: nothing is paid before her finger is on Pay.
    if (!waitFor("the invoice on the confirm-and-pay screen", [] {
            return screenInFront<P2bProcessPaymentViewController>() != nullptr && loadingOverlayGone();
        }))
        return false;
    const auto pay = screenInFront<P2bProcessPaymentViewController>()->btnPay();
    // The amount is drawn as its krone and its øre.
    const bool offered =
        onscreen::labelReading("842") && onscreen::labelReading(",50") && onscreen::buttonSaying(pay->currentTitle()) == pay;
    note(std::string("the screen ") + (offered ? "shows 842,50 kr and offers \"" + pay->currentTitle() + "\""
                                               : "does not offer the invoice to pay") +
         "; the bank has the invoice as " + statusAtBank(*backend_, "INV-3001"));
    if (!offered || statusAtBank(*backend_, "INV-3001") != before) {
        note("the invoice did not wait for her finger on Pay");
        return false;
    }
    if (!payOnConfirmScreen("the invoice")) return false;
    if (!waitFor("the due list without the invoice", [&] {
            const auto due = onscreen::frontList();
            return homeTabBarInFront() && !onscreen::rowShowing(due, amount) && onscreen::rowShowing(due, "Fjellsport Nettbutikk");
        }))
        return false;
    note("the bank has the invoice as " + statusAtBank(*backend_, "INV-3001") + " (paid)");
    return statusAtBank(*backend_, "INV-3001") == "3";
}

bool DeviceRun::pushMerchantAccept() {
    if (!launchReturningUser()) return false;
    note(std::string("while the app is logged out, a push says \"Kaffebrenneriet Torget asks you for 120,00 kr\"; she presses ") +
         appText("ACCEPT_TEXT"));
    driver_->pushAction(kAcceptAction, merchantPush(kPushActionP2b, "Kaffebrenneriet Torget asks you for 120,00 kr", "TX-1003"));
    note("nothing is sent yet: the request is " + statusAtBank(*backend_, "TX-1003") + " (waiting) at the bank");
    typePasscode("1357", "her PIN");
    if (!waitFor("the request paid at once", [this] { return statusAtBank(*backend_, "TX-1003") == "3"; })) return false;
    // Her first log-on on this phone asks where notifications should go.
    answerNewPhoneQuestion();
    if (!outcomeReceiptAndBack("the request paid")) return false;
    if (!waitFor("the home tab bar", homeTabBarInFront)) return false;
    note("the bank has the request as " + statusAtBank(*backend_, "TX-1003") + " (paid)");
    return true;
}

bool DeviceRun::invoicePushDuringPayment(const std::shared_ptr<P2bProcessPaymentViewController>& confirm) {
    const size_t before = ui::Application::shared()->scheduledLocalNotifications().size();
    note("while she looks at the hotel's payment, a push arrives: \"Your invoice from Oslo Energi is ready\"");
    driver_->remotePush(merchantPush(kPushActionInvoice, "Your invoice from Oslo Energi is ready", "TX-3001", "INV-3001"), true);
    const auto& scheduled = ui::Application::shared()->scheduledLocalNotifications();
    if (scheduled.size() != before + 1) {
        note("no local notification was scheduled");
        return false;
    }
    const auto& notification = scheduled.back();
    note("the push becomes a local notification \"" + notification.alertBody + "\" of category " + notification.category +
         "; the hotel's payment stays on the screen");
    printIfChanged();
    return notification.category == kCategoryInvoiceRequestPayment && screenInFront<P2bProcessPaymentViewController>() == confirm;
}

}  // namespace kesto::sim
