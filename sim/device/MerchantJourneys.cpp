// The journeys of paying a business: a customer finds a café in the contact
// picker's business search, types the amount, sees the confirm-and-pay screen
// with the business, amount, fee and card, pays through her card issuer's
// 3-D Secure page (and a BankID check when the back end says the limit is
// reached), watches the outcome and lands on the receipt, which she checks
// out and shares; or the back end refuses and she is back on the tab screen.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/D3SecureVerifyViewController.h"
#include "merchant/P2bPaymentDetailViewController.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "p2p/ContactListViewController.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/contacts/ContactSection.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/Window.h"
#include "onboarding/BankIDValidationViewController.h"
#include "shell/HomeTabBarController.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr const char* kProcessPath = "/p2bMobileWebService/v1/payment/process";

// The screen as the phone draws it shows `text` somewhere.
bool screenShows(const std::string& text) { return ui::TextDump::ofApplication().find(text) != std::string::npos; }

}  // namespace

bool DeviceRun::payTill(TillOutcome outcome) {
    backend_->withWorld([&](World& world) {
        world.merchant.tillSecureAddress = "https://3ds.kesto.test/acs/till";
        world.merchant.tillIssuerOutcome = "OK";
        world.merchant.tillBankIdRefusals = outcome == TillOutcome::bankIdFirst ? 1 : 0;
    });
    if (outcome == TillOutcome::declined)
        backend_->withWorld([](World& world) { world.merchant.tillProcessRefusal = "6003"; });
    // The café's fee is below a krone: it must show before she pays, as the receipt shows it after.
    const bool smallFee = outcome == TillOutcome::smallFee;
    const std::string feeShown = "kr 0,50";
    if (smallFee) backend_->withWorld([](World& world) { world.merchant.tillSurchargeFee = "0.50"; });
    if (!openContactPicker()) return false;
    auto list = screenInFront<ContactListViewController>();
    if (!list) {
        note("the contact picker is not shown");
        return false;
    }
    // The café the double serves for "fjell", as its row reads.
    const std::string cafe = "Fjellkaffe Torggata";
    note("she types \"fjell\" to find the café");
    if (!typeIntoDrawnField(list->textFieldSearch(), "fjell")) return false;
    if (!waitFor("the business search's answer", [&] {
            return onscreen::rowShowing(onscreen::frontList(), cafe) && loadingOverlayGone();
        }))
        return false;
    if (!tapDrawnRow(cafe, "she picks " + cafe)) return false;
    if (!waitFor("the amount screen for the café", [] { return screenInFront<InitiatePaymentViewController>() != nullptr; }))
        return false;
    auto amount = screenInFront<InitiatePaymentViewController>();
    note("she types 150");
    if (!typeIntoDrawnField(amount->txtFiledPrice(), "150")) return false;
    if (!waitFor("the fee", [amount] { return !amount->lblSurchargefee()->isHidden(); })) return false;
    printIfChanged();
    if (smallFee && !screenShows(feeShown)) {
        note("the amount screen does not show the fee of 0,50 kr");
        return false;
    }
    note("she writes \"Kaffe og kanelbolle\" and taps " + amount->navigationItem().rightBarButtonItem()->title());
    if (!typeIntoDrawnField(amount->textviewMessage(), "Kaffe og kanelbolle")) return false;
    tapBarButton(amount->navigationItem().rightBarButtonItem());
    if (!waitFor("the confirm-and-pay screen",
                 [] { return screenInFront<P2bProcessPaymentViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    auto confirm = screenInFront<P2bProcessPaymentViewController>();
    printIfChanged();
    if (smallFee) {
        if (!screenShows(feeShown)) {
            note("the confirm screen does not show the fee of 0,50 kr");
            return false;
        }
        note("the fee of 0,50 kr shows before she pays");
    }
    note("she taps " + confirm->btnPay()->currentTitle());
    tap(confirm->btnPay());

    for (int round = 0; round < 2; ++round) {
        if (!waitFor("the card issuer's 3-D Secure page", [] { return screenInFront<D3SecureVerifyViewController>() != nullptr; }))
            return false;
        auto page = screenInFront<D3SecureVerifyViewController>();
        note("she answers her card issuer; the issuer's page ends with \"OK\"");
        if (!playTillIssuerPage(*page->webView3DSecure(), *backend_)) {
            note("the issuer page did not send the browser on");
            return false;
        }
        if (outcome != TillOutcome::bankIdFirst || round == 1) break;
        if (!waitFor("the BankID question", [] { return alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag) != nullptr; }))
            return false;
        printIfChanged();
        auto question = alertTagged(P2bProcessPaymentViewController::kBankIdAlertTag);
        note("the bank says the limit is reached; she chooses " + question->buttonTitleAtIndex(2).value_or("?"));
        pressAlertButton(question, 2);
        if (!passBankIdPage()) return false;
    }

    if (outcome == TillOutcome::declined) {
        if (!waitFor("the refusal", [confirm] { return confirm->failedTransactionProceedLabel() != nullptr; })) return false;
        printIfChanged();
        note("the screen says: " + confirm->viewInapp()->paymentStatusLabel()->text() + " " +
             confirm->viewInapp()->lblErrorWhilemakePayment()->text());
        if (!waitFor("the tab screen again, the picker closed", homeTabBarInFront)) return false;
        bool paid = true;
        backend_->withWorld([&](World& world) {
            paid = false;
            for (const auto& payment : world.merchant.payments)
                paid = paid || (payment.saleUnitId == "8001" && payment.status == PaymentStatus::paid);
        });
        note(paid ? "the bank recorded a payment" : "the bank recorded no payment");
        return !paid;
    }

    // The receipt view is let go once the receipt page is pushed a second later.
    if (!waitFor("the outcome", [confirm] {
            return (confirm->viewInapp() && confirm->viewInapp()->paymentStatusLabel()->text() != "" &&
                    !confirm->viewInapp()->paymentProgressView()->isAnimating()) ||
                   screenInFront<P2bPaymentDetailViewController>() != nullptr;
        }))
        return false;
    printIfChanged();
    auto receipt = businessReceipt("the café");
    if (!receipt) return false;
    if (smallFee) {
        if (!screenShows(feeShown)) {
            note("the receipt does not show the fee of 0,50 kr");
            return false;
        }
        note("the receipt shows the same fee of 0,50 kr");
    }
    if (!receipt->btnCheckOut() || receipt->btnCheckOut()->isHidden()) {
        note("the receipt offers no check-out");
        return false;
    }
    note("she taps " + receipt->btnCheckOut()->currentTitle());
    tap(receipt->btnCheckOut());
    if (!waitFor("the check-out question", [] { return alertTagged(P2bPaymentDetailViewController::kCheckOutAlertTag) != nullptr; }))
        return false;
    auto question = alertTagged(P2bPaymentDetailViewController::kCheckOutAlertTag);
    note("she answers " + question->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(question, 1);
    if (!waitFor("the receipt checked out", [receipt] {
            return receipt->btnCheckOut()->isHidden() && loadingOverlayGone() &&
                   receipt->transactionBMO()->transaction->checkOutStatus == CheckOutStatus::checkedOut &&
                   !receipt->transactionBMO()->transaction->checkOutTime.empty();
        }))
        return false;
    printIfChanged();
    note("she taps share");
    tap(receipt->btnShare());
    if (!waitFor("the share sheet", [] { return screenInFront<ui::ActivityViewController>() != nullptr; })) return false;
    note("the share sheet offers the receipt as a JPEG picture of " + std::to_string(receipt->capturedScreen().size()) +
         " bytes");
    note("she taps " + screenInFront<ui::ActivityViewController>()->cancelButton()->currentTitle() + " on the share sheet");
    tap(screenInFront<ui::ActivityViewController>()->cancelButton());
    if (!waitFor("the receipt again", [] { return screenInFront<P2bPaymentDetailViewController>() != nullptr; })) return false;
    note("she taps " + receipt->navigationItem().leftBarButtonItem()->title());
    tapBarButton(receipt->navigationItem().leftBarButtonItem());
    if (!waitFor("the tab screen, the picker closed", homeTabBarInFront)) return false;
    int processCalls = 0;
    for (const auto& record : backend_->records()) processCalls += record.path == kProcessPath ? 1 : 0;
    note("the bank was asked to complete the payment " + std::to_string(processCalls) + " times");
    return true;
}

}  // namespace kesto::sim
