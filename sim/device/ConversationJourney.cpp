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
#include "sim/device/JourneyCustomer.h"

#include "backend/p2p/P2pPaymentType.h"

#include <cmath>
#include <string>
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/OnScreen.h"

#include "p2p/conversation/RemoteNotificationP2p.h"


#include "platform/MainLoop.h"
#include "platform/Resources.h"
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

std::string liveRequestStatus(BackendDouble& backend) {
    std::string status;
    backend.withWorld([&](World& world) {
        if (const auto* item = world.p2p.findItem(kLiveRequestId).second) status = item->status;
    });
    return status;
}

platform::Value liveRequestPush(const std::string& shownAmount) {
    return personRequestPush("Live Brekke asks you for " + shownAmount + " kr", kLiveRequestId);
}

bool DeviceRun::conversation() {
    checkBadges_ = true;
    if (!sendMoney(P2pPaymentType::sendMoney, "100", "OK")) return false;
    const std::string today = platform::Resources::main().text("TODAY_TEXT");
    const std::string sent = platform::Resources::main().text("MONEY_SENT_TEXT");
    // The newest bubble: the last row the conversation draws.
    auto newestBubble = [] {
        const auto rows = onscreen::rowsOf(onscreen::frontList());
        return rows.empty() ? nullptr : rows.back();
    };
    auto conversationAtRest = [&] {
        return onTop(lastScreen_, "MessageViewController") && screenAtRest(lastScreen_) && onscreen::labelReading(today);
    };
    auto loaded = [&] {
        auto bubble = newestBubble();
        return conversationAtRest() && bubble && onscreen::textOf(bubble).find("You sent kr 100,00") != std::string::npos;
    };
    if (!waitFor("the conversation with its bubbles", loaded)) return false;
    auto bubble = newestBubble();
    if (onscreen::textOf(bubble).find(sent) == std::string::npos) {
        note("the newest bubble is not the payment just sent: " + onscreen::textOf(bubble));
        return false;
    }
    note("under \"" + today + "\" her payment reads \"" + onscreen::textOf(bubble) + "\"");

    // The bubble is a button over the payment's words.
    const auto buttons = onscreen::drawn<ui::Button>(bubble);
    if (buttons.empty()) {
        note("the payment's bubble offers nothing to tap");
        return false;
    }
    note("she taps the payment to see its receipt");
    tap(buttons.back());
    if (!waitFor("the receipt", [&] {
            return onTop(lastScreen_, "PaymentHistoryDetailP2pViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string fee = readOff(lastScreen_, R"re(\n\s*label "\((Fee kr [^"]+)\)"\n)re");
    const bool card = screenShows(lastScreen_, R"(\n\s*label "x\.1234"\n)");
    note("the receipt shows " + (fee.empty() ? std::string("no fee") : "the fee \"" + fee + "\"") +
         (card ? " and the card \"x.1234\"" : " and no card"));
    if (fee.empty() || !card) return false;

    if (!fingerOnDrawn(R"(^image "icnShare"$)", "share", 0)) return false;
    if (!waitFor("the share sheet", [&] { return onTop(lastScreen_, "ActivityViewController"); })) return false;
    const auto sheet = topmostScreen();
    note("the share sheet offers: " + (sheet ? onscreen::textOf(sheet->view()) : std::string()));
    const std::string cancel = platform::Resources::main().text("CANCEL_BUTTON_TEXT");
    if (!tapShown("^button \"" + literally(cancel) + "\"$", cancel + " on the share sheet")) return false;
    if (!waitFor("the receipt again", [&] {
            return onTop(lastScreen_, "PaymentHistoryDetailP2pViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string back = platform::Resources::main().text("Back");
    if (!tapShown("^button \"" + literally(back) + "\"$", "the back button on the receipt's bar")) return false;
    if (!waitFor("the conversation again", conversationAtRest)) return false;

    if (!tapShown("^text box " + literally(platform::Resources::main().text("ADD_MESSAGE_TEXT")) + "$", "the message box"))
        return false;
    if (!typeOnKeyboard("Takk for maten!", "\"Takk for maten!\"")) return false;
    // The box as high as her one line, to hold against the emptied box.
    const auto box = onscreen::frontTextBox();
    const double oneLine = box ? box->frame().height() : 0;
    const std::string send = platform::Resources::main().text("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    // Sent: the newest bubble reads it and the box is empty again. The list
    // stands above the keyboard now, too short to show the day's heading
    // over her newest bubble.
    auto messageShown = [&] {
        auto newest = newestBubble();
        return onTop(lastScreen_, "MessageViewController") && screenAtRest(lastScreen_) && newest &&
               onscreen::textOf(newest).find("Takk for maten!") != std::string::npos &&
               screenShows(lastScreen_, R"(\n\s*text box( \(editing\))?\n)");
    };
    if (!waitFor("her message at the bottom of the conversation", messageShown)) return false;
    // Emptied, the box keeps a line's height: the caret stands as high as her text did.
    const double emptied = box ? box->frame().height() : 0;
    note("the emptied box is " + std::to_string(static_cast<int>(emptied + 0.5)) + " points high, as with her one line (" +
         std::to_string(static_cast<int>(oneLine + 0.5)) + ")");
    if (oneLine <= 0 || std::abs(emptied - oneLine) > 0.5) return false;
    std::string saved;
    backend_->withWorld([&](World& world) {
        const auto* conversation = world.p2p.findConversation(kOlaNumber);
        if (conversation && !conversation->items.empty()) saved = conversation->items.back().message;
    });
    note("the bank keeps the message \"" + saved + "\"");
    return saved == "Takk for maten!";
}

bool DeviceRun::pushAction(bool accept, const std::string& amount, const std::string& shownAmount) {
    prepareReturningUser();
    driver_->launch();
    const std::string pinTitle = platform::Resources::main().text("ENTER_EXISTING_PIN_TITLE");
    if (!screenMatches("the PIN screen", "label \"" + literally(pinTitle) + "\"")) return false;
    // Live's waiting request asks for the amount of this journey.
    backend_->withWorld([&](World& world) {
        if (auto* item = world.p2p.findItem(kLiveRequestId).second) item->amount = amount;
    });
    const char* button = accept ? RemoteNotificationP2p::kAcceptAction : RemoteNotificationP2p::kRejectAction;
    note("while the app is logged out, a push says \"Live Brekke asks you for " + shownAmount + " kr\"; she presses " +
         platform::Resources::main().text(accept ? "ACCEPT_TEXT" : "REJECT_TEXT"));
    driver_->pushAction(button, liveRequestPush(shownAmount));
    note("nothing is sent yet: the request " + std::string(kLiveRequestId) + " is \"" + liveRequestStatus(*backend_) + "\" at the bank");
    if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
    const auto homeAtRest = [&] {
        return screenShows(lastScreen_, R"((^|\n)screens: NavigationController > HomeTabBarController > [A-Za-z]+\n)") &&
               screenAtRest(lastScreen_);
    };
    if (!accept) {
        if (!waitFor("the request rejected at the bank", [this] { return liveRequestStatus(*backend_) == "7"; })) return false;
        if (!waitFor("the home tab bar", homeAtRest)) return false;
        note("the bank now has the request as \"" + liveRequestStatus(*backend_) + "\" (rejected)");
        return true;
    }
    if (!acceptedRequestToPreview()) return false;
    const std::string send = platform::Resources::main().text("SEND_TEXT");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    auto paid = [this] { return liveRequestStatus(*backend_) == "6"; };
    if (!waitFor("the request paid at the bank", paid)) return false;
    if (!waitFor("the conversation with Live", [&] {
            return onTop(lastScreen_, "MessageViewController") && screenAtRest(lastScreen_) &&
                   onscreen::labelReading("Live Brekke");
        }))
        return false;
    std::string paidAmount;
    for (const auto& record : backend_->records())
        if (record.path == "/p2pMobileWebService/payment/makePaymentV02" && record.json)
            if (const auto* sent = record.json->find("transactionAmount")) paidAmount = sent->describe();
    note("the bank now has the request as \"" + liveRequestStatus(*backend_) + "\" (paid), " + paidAmount + " kr");
    return paidAmount == amount;
}

void DeviceRun::pressLiveRequestFromAway(bool accept, const std::string& back) {
    note("she leaves the app; a push says \"Live Brekke asks you for 120 kr\"; she presses " +
         platform::Resources::main().text(accept ? "ACCEPT_TEXT" : "REJECT_TEXT") + " and is " + back);
    driver_->resignActive();
    driver_->enterBackground();
    driver_->pushAction(accept ? RemoteNotificationP2p::kAcceptAction : RemoteNotificationP2p::kRejectAction,
                        liveRequestPush("120"));
    driver_->enterForeground();
}

bool DeviceRun::acceptedRequestToPreview() {
    if (!waitOnPhone("the amount entry for the request she accepted", [&] {
            return onTop(lastScreen_, "InitiatePaymentViewController") && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(label "Fee kr [^"]+")");
        }))
        return false;
    const std::string locked = readOff(lastScreen_, R"re(\n\s*field "([^"]*)" \(disabled\))re");
    note("the amount is " + (locked.empty() ? std::string("not locked") : locked + " kr, locked"));
    if (locked.empty()) return false;
    // Next takes her finger: the locked amount is one the screen accepts.
    const std::string next = platform::Resources::main().text("NEXT_BUTTON_TEXT");
    if (!tapShown("^bar button \"" + literally(next) + "\"$", next)) return false;
    if (!waitOnPhone("the preview", [&] { return onTop(lastScreen_, "PreviewViewController") && screenAtRest(lastScreen_); }))
        return false;
    note("the preview reads \"" + readOff(lastScreen_, R"re(\n\s*label "([^"\n]*\d,\d\d kr)"\n)re") + "\"");
    return true;
}

}  // namespace kesto::sim
