// The journeys of the conversation with one person and of the buttons of a
// money-request push. In the first the returning customer pays Ola Hansen,
// sees the payment as a sent bubble in their conversation, opens its receipt
// (fee and card), shares it, goes back and writes a message, which shows at
// the bottom under today. In the other two Live Brekke's request for 120 kr
// arrives as a push while the app is logged out: accepting it leads through
// the passcode to the amount entry with 120 kr, and paying it marks the
// request paid; rejecting it marks the request rejected. A fourth accepts a
// request of 1 200,50 kr, whose locked amount shows with a thousands space.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "model/P2pUser.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/MessageCustomTableViewCell.h"
#include "p2p/MessageViewController.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "p2p/PreviewViewController.h"
#include "p2p/conversation/RemoteNotificationP2p.h"

#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr const char* kRequestId = "7003";  // Live's request of 120 kr, waiting

std::string requestStatus(BackendDouble& backend) {
    std::string status;
    backend.withWorld([&](World& world) {
        if (const auto* item = world.p2p.findItem(kRequestId).second) status = item->status;
    });
    return status;
}

platform::Value requestPush(const std::string& shownAmount) {
    return platform::Value::object(
        {{"aps", platform::Value::object({{"alert", "Live Brekke asks you for " + shownAmount + " kr"},
                                          {"category", "REQUEST_PAYMENT_FLOW"},
                                          {"requestId", kRequestId}})}});
}

}  // namespace

bool DeviceRun::conversation() {
    checkBadges_ = true;
    if (!sendMoney(1, "100", "OK")) return false;
    const std::string today = platform::Resources::main().text("TODAY_TEXT");
    const std::string sent = platform::Resources::main().text("MONEY_SENT_TEXT");
    // The newest bubble: the last row the conversation draws.
    auto newestBubble = [] {
        const auto rows = onscreen::rowsOf(onscreen::frontList());
        return rows.empty() ? nullptr : std::dynamic_pointer_cast<MessageCustomTableViewCell>(rows.back());
    };
    auto loaded = [&] {
        auto bubble = newestBubble();
        return screenInFront<MessageViewController>() && loadingOverlayGone() && onscreen::labelReading(today) &&
               bubble && onscreen::textOf(bubble).find("You sent kr 100,00") != std::string::npos;
    };
    if (!waitFor("the conversation with its bubbles", loaded)) return false;
    auto chat = screenInFront<MessageViewController>();
    auto bubble = newestBubble();
    if (onscreen::textOf(bubble).find(sent) == std::string::npos) {
        note("the newest bubble is not the payment just sent: " + onscreen::textOf(bubble));
        return false;
    }
    note("under \"" + today + "\" her payment reads \"" + onscreen::textOf(bubble) + "\"");

    note("she taps the payment to see its receipt");
    tap(bubble->btnMessageDetail());
    if (!waitFor("the receipt", [] { return screenInFront<PaymentHistoryDetailP2pViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    auto receipt = screenInFront<PaymentHistoryDetailP2pViewController>();
    note("the receipt shows the fee \"" + receipt->lblFee()->text() + "\" and the card \"" + receipt->lblMeans()->text() + "\"");
    if (receipt->lblFee()->isHidden() || receipt->lblMeans()->text() != "x.1234") return false;

    note("she shares the receipt");
    tap(receipt->btnShare());
    if (!waitFor("the share sheet", [] { return screenInFront<ui::ActivityViewController>() != nullptr; })) return false;
    const auto& shared = ui::ActivityViewController::sharedItems();
    if (shared.empty()) return false;
    note("the share sheet offers one JPEG picture of " + std::to_string(shared.back().data.size()) + " bytes");
    note("she taps " + screenInFront<ui::ActivityViewController>()->cancelButton()->currentTitle() +
         " on the share sheet and goes back");
    tap(screenInFront<ui::ActivityViewController>()->cancelButton());
    if (!waitFor("the receipt again", [] { return screenInFront<PaymentHistoryDetailP2pViewController>() != nullptr; })) return false;
    note("she taps the back button on the receipt's bar");
    if (!tapBarButton(receipt->navigationItem().leftBarButtonItem())) return false;
    if (!waitFor("the conversation again", [] { return screenInFront<MessageViewController>() != nullptr; })) return false;

    note("she writes \"Takk for maten!\" and taps " + chat->btnSendMessage()->currentTitle());
    if (!typeIntoDrawnField(chat->textViwMessage(), "Takk for maten!")) return false;
    tap(chat->btnSendMessage());
    auto messageShown = [&] {
        auto bubble = newestBubble();
        return bubble && onscreen::textOf(bubble).find("Takk for maten!") != std::string::npos &&
               onscreen::labelReading(today) && chat->textViwMessage()->text().empty();
    };
    if (!waitFor("her message at the bottom under \"" + today + "\"", messageShown)) return false;
    std::string saved;
    backend_->withWorld([&](World& world) {
        const auto* conversation = world.p2p.findConversation("48123456");
        if (conversation && !conversation->items.empty()) saved = conversation->items.back().message;
    });
    note("the bank keeps the message \"" + saved + "\"");
    return saved == "Takk for maten!";
}

bool DeviceRun::pushAction(bool accept, const std::string& amount, const std::string& shownAmount) {
    if (!launchReturningUser()) return false;
    // Live's waiting request asks for the amount of this journey.
    backend_->withWorld([&](World& world) {
        if (auto* item = world.p2p.findItem(kRequestId).second) item->amount = amount;
    });
    const char* button = accept ? RemoteNotificationP2p::kAcceptAction : RemoteNotificationP2p::kRejectAction;
    note("while the app is logged out, a push says \"Live Brekke asks you for " + shownAmount + " kr\"; she presses " +
         platform::Resources::main().text(accept ? "ACCEPT_TEXT" : "REJECT_TEXT"));
    driver_->pushAction(button, requestPush(shownAmount));
    note("nothing is sent yet: the request " + std::string(kRequestId) + " is \"" + requestStatus(*backend_) + "\" at the bank");
    typePasscode("1357", "her PIN");
    if (!accept) {
        auto rejected = [this] { return requestStatus(*backend_) == "7" && loadingOverlayGone(); };
        if (!waitFor("the request rejected at the bank", rejected)) return false;
        auto home = [] { return homeTabBarInFront(); };
        if (!waitFor("the home tab bar", home)) return false;
        note("the bank now has the request as \"" + requestStatus(*backend_) + "\" (rejected)");
        return true;
    }
    auto amountShown = [] {
        auto screen = screenInFront<InitiatePaymentViewController>();
        return screen && !screen->lblSurchargefee()->isHidden() && loadingOverlayGone();
    };
    if (!waitFor("the amount entry for Live's request", amountShown)) return false;
    auto amountScreen = screenInFront<InitiatePaymentViewController>();
    note("the amount is " + amountScreen->txtFiledPrice()->text() + " kr, locked; she taps " +
         amountScreen->navigationItem().rightBarButtonItem()->title());
    if (!amountScreen->navigationItem().rightBarButtonItem()->isEnabled()) {
        note(amountScreen->navigationItem().rightBarButtonItem()->title() + " cannot be tapped");
        return false;
    }
    tapBarButton(amountScreen->navigationItem().rightBarButtonItem());
    if (!waitFor("the preview", [] { return screenInFront<PreviewViewController>() != nullptr && loadingOverlayGone(); })) return false;
    auto preview = screenInFront<PreviewViewController>();
    note("the preview reads \"" + preview->bubbleHeader()->text() + "\"; she taps " + preview->btnMakePayment()->currentTitle());
    tap(preview->btnMakePayment());
    auto paid = [this] { return requestStatus(*backend_) == "6" && loadingOverlayGone(); };
    if (!waitFor("the request paid at the bank", paid)) return false;
    if (!waitFor("the conversation with Live", [] { return screenInFront<MessageViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    std::string paidAmount;
    for (const auto& record : backend_->records())
        if (record.path == "/p2pMobileWebService/payment/makePaymentV02" && record.json)
            if (const auto* sent = record.json->find("transactionAmount")) paidAmount = sent->describe();
    note("the bank now has the request as \"" + requestStatus(*backend_) + "\" (paid), " + paidAmount + " kr");
    return paidAmount == amount;
}

}  // namespace kesto::sim
