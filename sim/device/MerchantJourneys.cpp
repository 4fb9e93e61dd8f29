// The journeys of paying a business: a customer finds a café in the contact
// picker's business search, types the amount, sees the confirm-and-pay screen
// with the business, amount, fee and card, pays through her card issuer's
// 3-D Secure page (and a BankID check when the back end says the limit is
// reached), watches the outcome and lands on the receipt, which she checks
// out and shares; or the back end refuses and she is back on the tab screen.
#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"
#include "sim/device/ScriptedWebPage.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The screen as the phone draws it shows `text` somewhere.
bool drawsText(const std::string& text) { return ui::TextDump::ofApplication().find(text) != std::string::npos; }

// The café's fee below a krone, as every screen shows it.
constexpr const char* kSmallFeeShown = "kr 0,50";

// The tab screen in front again, at rest.
bool tabScreenAgain(const std::string& screen) {
    return screenShows(screen, R"((^|\n)screens: NavigationController > HomeTabBarController > [A-Za-z]+\n)") &&
           screenAtRest(screen);
}

// How many payments the bank recorded as paid at the café.
int paidAtTheCafe(BackendDouble& backend) {
    int paid = 0;
    backend.withWorld([&](World& world) {
        for (const auto& payment : world.merchant.payments)
            paid += payment.saleUnitId == "8001" && payment.status == PaymentStatus::paid ? 1 : 0;
    });
    return paid;
}

}  // namespace

bool DeviceRun::payTill(TillOutcome outcome) {
    tillBankDoes(outcome);
    // The café's fee is below a krone: it must show before she pays, as the receipt shows it after.
    const bool smallFee = outcome == TillOutcome::smallFee;
    if (!tillToTheConfirmScreen(smallFee) || !tillPaysAtTheIssuer(outcome == TillOutcome::bankIdFirst)) return false;
    if (outcome == TillOutcome::declined) return tillRefusedBackOnTheTab();
    if (!tillReceiptCheckedOut(smallFee) || !tillReceiptSharedAndClosed()) return false;
    int processCalls = 0;
    for (const auto& record : backend_->records()) processCalls += record.path == kMerchantProcessPath ? 1 : 0;
    const int paid = paidAtTheCafe(*backend_);
    note("the bank was asked to complete the payment " + std::to_string(processCalls) + " times and has " +
         std::to_string(paid) + " payment" + (paid == 1 ? "" : "s") + " at the café");
    // The first try with BankID still to come is refused; the second pays.
    return paid == 1 && processCalls == (outcome == TillOutcome::bankIdFirst ? 2 : 1);
}

void DeviceRun::tillBankDoes(TillOutcome outcome) {
    backend_->withWorld([&](World& world) {
        world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till";
        world.merchant.tillBankIdRefusals = outcome == TillOutcome::bankIdFirst ? 1 : 0;
    });
    if (outcome == TillOutcome::declined)
        backend_->withWorld([](World& world) { world.merchant.tillProcessRefusal = "6003"; });
    if (outcome == TillOutcome::smallFee)
        backend_->withWorld([](World& world) { world.merchant.tillSurchargeFee = "0.50"; });
}

bool DeviceRun::tillToTheConfirmScreen(bool smallFee) {
    if (!openContactPicker()) return false;
    // The café the double serves for "fjell", as its row reads.
    const std::string cafe = kCafeName;
    if (!tapShown(R"(^field( \(editing\))? placeholder )", "the search field")) return false;
    if (!typeOnKeyboard("fjell", "\"fjell\" to find the café")) return false;
    if (!waitFor("the business search's answer", [&] {
            return onscreen::rowShowing(onscreen::frontList(), cafe) && screenAtRest(lastScreen_);
        }))
        return false;
    if (!tapDrawnRow(cafe, "she picks " + cafe)) return false;
    if (!screenMatches("the amount screen for the café",
                       R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*label ")" + literally(cafe) +
                           R"("[^]*field \(editing\))"))
        return false;
    if (!typeOnKeyboard("150", "150")) return false;
    if (!screenMatches("the fee", R"(label "Fee kr [^"]+")")) return false;
    if (smallFee && !drawsText(kSmallFeeShown)) {
        note("the amount screen does not show the fee of 0,50 kr");
        return false;
    }
    if (!tapShown("^text box " + literally(bridge::localized("ADD_MESSAGE_TEXT")) + "$", "the message box")) return false;
    if (!typeOnKeyboard("Kaffe og kanelbolle", "\"Kaffe og kanelbolle\"")) return false;
    const std::string next = bridge::localized("NEXT_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(next) + "\"$", next)) return false;
    if (!waitFor("the confirm-and-pay screen", [&] {
            return onTop(lastScreen_, "P2bProcessPaymentViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    if (!smallFee) return true;
    if (!drawsText(kSmallFeeShown)) {
        note("the confirm screen does not show the fee of 0,50 kr");
        return false;
    }
    note("the fee of 0,50 kr shows before she pays");
    return true;
}

bool DeviceRun::tillPaysAtTheIssuer(bool bankIdFirst) {
    const std::string pay = bridge::localized("PAY_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(pay) + "\"$", pay)) return false;
    for (int round = 0; round < 2; ++round) {
        if (!waitFor("the card issuer's 3-D Secure page", [&] {
                return onTop(lastScreen_, "D3SecureVerifyViewController") &&
                       !onscreen::drawn<ui::WebView>(onscreen::screen()).empty();
            }))
            return false;
        // The issuer's page is the issuer's: the double plays it.
        auto page = onscreen::drawn<ui::WebView>(onscreen::screen()).back();
        note("she answers her card issuer; the issuer's page ends with \"OK\"");
        if (!playCardPage(*page, *backend_, "OK")) {
            note("the issuer page did not send the browser on");
            return false;
        }
        if (!bankIdFirst || round == 1) break;
        const std::string limit = bridge::localized("ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
        if (!waitFor("the BankID question", [&] { return alertSays(lastScreen_, limit); })) return false;
        note("the bank says the limit is reached: " + alertTold(lastScreen_));
        const std::string bankId = bridge::localized("BANKID_SCREEN_TITLE");
        if (!tapShown("^alert button \"" + literally(bankId) + "\"$", bankId)) return false;
        if (!passBankIdPage()) return false;
    }
    return true;
}

bool DeviceRun::tillRefusedBackOnTheTab() {
    const std::string failed = bridge::localized("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT");
    if (!waitFor("the refusal", [&] { return onscreen::labelReading(failed) != nullptr; })) return false;
    note("the screen says: " + onscreen::textOf(onscreen::screen()));
    // The failure stands until she taps the screen, as it asks her to.
    if (!outcomeStandsUntilHerTap(failed)) return false;
    if (!waitFor("the tab screen again, the picker closed", [&] { return tabScreenAgain(lastScreen_); })) return false;
    const bool paid = paidAtTheCafe(*backend_) > 0;
    note(paid ? "the bank recorded a payment" : "the bank recorded no payment");
    return !paid;
}

bool DeviceRun::tillReceiptCheckedOut(bool smallFee) {
    if (!waitFor("the outcome", [&] {
            return onscreen::labelReading(bridge::localized("IN_APP_PAYMENT_SUCCESS_MESSAGE_TEXT")) ||
                   onTop(lastScreen_, "P2bPaymentDetailViewController");
        }))
        return false;
    if (!businessReceipt("the café")) return false;
    if (smallFee) {
        if (!drawsText(kSmallFeeShown)) {
            note("the receipt does not show the fee of 0,50 kr");
            return false;
        }
        note("the receipt shows the same fee of 0,50 kr");
    }
    const std::string checkOut = bridge::localized("CHECKOUT_TEXT");
    if (!onscreen::buttonSaying(checkOut)) {
        note("the receipt offers no check-out");
        return false;
    }
    if (!tapShown("^button \"" + literally(checkOut) + "\"$", checkOut)) return false;
    const std::string question = bridge::localized("CONFIRM_CHECK_OUT_TEXT");
    if (!waitFor("the check-out question", [&] { return alertSays(lastScreen_, question); })) return false;
    note("the app asks " + alertTold(lastScreen_));
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    if (!tapShown("^alert button \"" + literally(ok) + "\"$", ok)) return false;
    const auto checkedOutAtBank = [&] {
        bool done = false;
        backend_->withWorld([&](World& world) {
            for (const auto& payment : world.merchant.payments)
                done = done || (payment.saleUnitId == "8001" && payment.checkOut == CheckOut::done &&
                                !payment.checkOutTime.empty());
        });
        return done;
    };
    if (!waitFor("the receipt checked out", [&] {
            return onTop(lastScreen_, "P2bPaymentDetailViewController") && screenAtRest(lastScreen_) &&
                   !onscreen::buttonSaying(checkOut) && checkedOutAtBank();
        }))
        return false;
    note("the bank has the payment checked out; the receipt no longer offers " + checkOut);
    return true;
}

bool DeviceRun::tillReceiptSharedAndClosed() {
    if (!fingerOnDrawn(R"(^image "icnShare"$)", "share", 0)) return false;
    if (!waitFor("the share sheet", [&] { return onTop(lastScreen_, "ActivityViewController"); })) return false;
    const auto sheet = topmostScreen();
    note("the share sheet offers: " + (sheet ? onscreen::textOf(sheet->view()) : std::string()));
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(cancel) + "\"$", cancel + " on the share sheet")) return false;
    if (!waitFor("the receipt again", [&] {
            return onTop(lastScreen_, "P2bPaymentDetailViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string done = bridge::localized("PAYMENT_DONE_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(done) + "\"$", done)) return false;
    return waitFor("the tab screen, the picker closed", [&] { return tabScreenAgain(lastScreen_); });
}

}  // namespace kesto::sim
