// The journeys of sending money to a person and asking for money, played as
// she plays them: a returning customer logs on with her PIN, scrolls her
// people to Ola Hansen and swipes his row to the right for Send (to the left
// for Request), types the amount and a message into the fields she tapped,
// sees the fee, goes on to the preview and sends; a payment of 5000 kr or
// more passes the card issuer's 3-D Secure page first. Every finger goes
// through the hit test to what the screen draws, every check reads the
// screen's text or what the bank recorded.
#include "sim/device/DeviceRun.h"

#include "backend/p2p/P2pPaymentType.h"

#include <cmath>
#include <optional>
#include <string>

#include "sim/server/HttpsServer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyWorld.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/device/OnScreen.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/Unicode.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Geometry.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellBridges.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"


namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// How long the phone waits for the bank's answer to a payment (the request
// road's time-out).
constexpr double kPhoneWaitsForTheBank = 60;
// How far past the end of her people she pulls the list for the next ones
// (the tab asks the bank for more from 70 points on).
constexpr double kPull = 80;

constexpr const char* kPayee = kOlaNumber;
constexpr const char* kPayeeName = kOlaName;
constexpr const char* kMessage = "Middag";

// The last item the double keeps of the conversation with the payee.
std::string lastItemWithPayee(World& world) {
    const auto* conversation = world.p2p.findConversation(kPayee);
    if (!conversation || conversation->items.empty()) return "";
    return describeP2pItem(conversation->items.back());
}

}  // namespace

bool DeviceRun::badgesAgreeWithTheLists() {
    int64_t unread = 0;
    backend_->withWorld([&](World& world) {
        for (const auto& conversation : world.p2p.conversations) unread += conversation.unreadCount;
    });
    const std::string expected = unread > 0 ? std::to_string(unread) : "";
    if (!waitFor("the people tab's badge", [&] { return tabBadge(lastScreen_, "People") == expected; })) {
        note("the people badge says \"" + tabBadge(lastScreen_, "People") + "\"; her conversations hold " +
             std::to_string(unread) + " unread");
        return false;
    }
    const std::string groups = tabBadge(lastScreen_, "Groups");
    note("the people badge says " + (expected.empty() ? std::string("nothing") : expected) +
         ", as many unread items as her conversations hold; the groups badge says " +
         (groups.empty() ? std::string("nothing, as her groups hold no unread messages") : groups));
    return groups.empty();
}

bool DeviceRun::logOnForPayments() {
    if (!logOnByTouch()) return false;
    // The tab bar reads her profile and cards from the bank under the loader;
    // she goes on once her name heads the tab and nothing covers it.
    if (!waitFor("her profile read and the tab at rest", [&] {
            return callsTo(*backend_, "GET_PROFILE_URL_KEY") > 0 && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(screen PeopleViewController\n[^]*label "Kari Nordmann")");
        }))
        return false;
    return !checkBadges_ || badgesAgreeWithTheLists();
}

bool DeviceRun::scrollPeopleTo(const std::string& name) {
    // She moves the list up half a screen at a time until the person's row
    // shows whole; at the end of the people shown she pulls past it, and the
    // next people come from the bank.
    for (int turn = 0; turn < 40; ++turn) {
        auto table = onscreen::frontList();
        if (!table) return false;
        const ui::Rect list = onscreen::windowRect(*table);
        if (auto row = onscreen::rowShowing(table, name)) {
            const ui::Rect at = onscreen::windowRect(*row);
            if (at.minY() >= list.minY() && at.maxY() <= list.maxY() && takesAFingerNow(row)) return true;
        }
        const double most = std::max(0.0, table->contentSize().height - table->bounds().height());
        const double offset = table->contentOffset().y;
        if (offset < most - 0.5) {
            if (!dragList(table, std::min(table->bounds().height() / 2, most - offset))) return false;
            printIfChanged();
            continue;
        }
        const double height = table->contentSize().height;
        note("she pulls the list past its end");
        if (!dragList(table, most - offset + kPull)) return false;
        if (!waitFor("more of her people", [&] {
                return table->contentSize().height > height && screenAtRest(lastScreen_);
            })) {
            note("the list ends without " + name);
            return false;
        }
    }
    return false;
}

bool DeviceRun::payOrAskByTouch(bool asks, const std::string& amount, std::string& shownAmount) {
    note("Kari looks for " + std::string(kPayeeName) + " to " + (asks ? "ask him for money" : "pay him"));
    if (!scrollPeopleTo(kPayeeName)) return false;
    auto row = onscreen::rowShowing(onscreen::frontList(), kPayeeName);
    note("his row reads \"" + onscreen::textOf(row) + "\"; she swipes it to the " + (asks ? "left" : "right"));
    swipe(row, asks ? -100 : 100);
    const std::string open = bridge::localized(asks ? "REQUEST_TEXT" : "SEND_TEXT");
    if (!tapShown("^button \"" + literally(open) + "\"$", open)) return false;
    if (!screenMatches("the amount screen for " + std::string(kPayeeName),
                       R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*label ")" + literally(kPayeeName) +
                           "\""))
        return false;

    if (!tapShown(R"(^field( |$))", "the amount")) return false;
    if (!typeOnKeyboard(amount, amount)) return false;
    if (!asks && !screenMatches("the fee, half a second after she stopped typing", R"(label "Fee kr [^"]+")"))
        return false;
    if (!tapShown("^text box " + literally(bridge::localized("ADD_MESSAGE_TEXT")) + "$", "the message box")) return false;
    if (!typeOnKeyboard(kMessage, std::string("\"") + kMessage + "\"")) return false;
    if (typesLongMessage_ && !typeALongMessage()) return false;
    if (!asks && reachesCardLine_ && !reachTheCardLine()) return false;
    note("the amount screen shows " + readOff(lastScreen_, R"re(\n\s*field "([^"]*)")re") + " kr to " + kPayeeName +
         (asks ? std::string() : ", " + readOff(lastScreen_, R"re(label "(Fee kr [^"]+)")re") + ", from her card " +
                                     readOff(lastScreen_, R"re(label "(X\.\d+)")re")));
    if (!tapShown(R"(^bar button "Next"$)", "Next")) return false;
    printIfChanged();
    if (ui::Keyboard::isVisible()) {
        note("the keyboard stays up after Next");
        return false;
    }
    note("the keyboard goes as she taps Next");

    const std::string confirm = bridge::localized(asks ? "REQUEST_BUTTON_TEXT" : "SEND_TEXT");
    if (!screenMatches("the preview",
                       R"(screens: [^\n]*> PreviewViewController\n[^]*button ")" + literally(confirm) + "\"\n"))
        return false;
    shownAmount = readOff(lastScreen_, R"re(\n\s*label "[^"\n]*?(\d[^"\n]*,\d\d) kr"\n)re");
    note("the preview reads \"" + readOff(lastScreen_, R"re(\n\s*label "([^"\n]*\d,\d\d kr)"\n)re") + "\"" +
         (asks ? std::string() : ", " + readOff(lastScreen_, R"re(label "(Fee kr [^"]+)")re")));
    if (shownAmount.empty()) return false;
    return tapShown("^button \"" + literally(confirm) + "\"$", confirm);
}

bool DeviceRun::typeALongMessage() {
    const auto box = onscreen::frontTextBox();
    if (!box) {
        note("the amount screen draws no message box");
        return false;
    }
    const std::string added = "\nto\ntre\nfire\nfem\nseks\nsju";
    for (const char* line : {"to", "tre", "fire", "fem", "seks", "sju"})
        if (!pressReturnKey() || !typeOnKeyboard(line)) return false;
    note("she writes six more lines, \"to\" to \"sju\", past the box's largest height");
    printIfChanged();
    // What the screen draws: the box's text, its letters where they are inked.
    std::optional<ui::Rect> ink;
    for (const auto& piece : ui::recordApplication())
        if (piece.kind == ui::DrawnPiece::Kind::Text && piece.view == box.get()) ink = piece.ink;
    const ui::Rect border = onscreen::windowRect(*box);
    if (!ink) {
        note("the box draws no text");
        return false;
    }
    // Unscrolled, her last lines would run past the border.
    const double room = border.maxY() - ink->maxY();
    note("her line \"sju\" ends " + std::to_string(static_cast<int>(std::lround(room))) +
         " points above the box's lower border; her first line's letters start " +
         std::to_string(static_cast<int>(std::lround(ink->minY() - border.minY()))) + " points below its top");
    if (room < -0.5) return false;
    // She deletes the lines again, back to her one line.
    const auto deleteKey = keyFor("\u232B");
    for (size_t key = 0; key < platform::Unicode::utf16Length(added); ++key)
        if (!deleteKey || !tapKey(deleteKey)) return false;
    note("she deletes them again");
    return screenMatches("her one line in the box again",
                         R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*text ")" + std::string(kMessage) +
                             R"(" \(editing\)\n)");
}

bool DeviceRun::reachTheCardLine() {
    std::shared_ptr<ui::ScrollView> content;
    for (const auto& scroll : onscreen::drawn<ui::ScrollView>(onscreen::screen()))
        if (!std::dynamic_pointer_cast<ui::TextView>(scroll)) {
            content = scroll;
            break;
        }
    const auto card = onscreen::labelStarting("X.");
    if (!content || !card) {
        note("the amount screen draws no card line");
        return false;
    }
    const auto aboveTheKeyboard = [&] {
        return onscreen::windowRect(*card).maxY() <= ui::Keyboard::frame().minY() + 0.5;
    };
    // The text of a screen tells no places: a drag that only moves the
    // content is printed again for its picture.
    const auto printMoved = [&] {
        lastScreen_.clear();
        printIfChanged();
    };
    printIfChanged();
    note(std::string("as she types, the card line ") + (aboveTheKeyboard() ? "stands above" : "lies under") +
         " the keyboard");
    if (options_.screen.height <= 480) {
        // Dragged down, the box she types in would go under the keyboard.
        note("on the 3.5-inch phone " + std::string(kPayeeName) +
             "'s picture and her message do not fit above the keyboard together: "
             "she leaves the screen as it scrolled");
    } else {
        note("she drags the amount screen down to see " + std::string(kPayeeName) + "'s picture whole");
        if (!dragList(content, -120)) return false;
        printMoved();
        note(std::string("the card line ") + (aboveTheKeyboard() ? "stands above" : "lies under") + " the keyboard");
        note("she drags the amount screen up");
        if (!dragList(content, 120)) return false;
        printMoved();
    }
    if (!aboveTheKeyboard()) {
        note("the card line lies under the keyboard");
        return false;
    }
    note("the card line \"" + card->text() + "\" stands above the keyboard");
    if (!fingerOnDrawn("^label " + literally("\"" + card->text() + "\"") + "$", "the card line", 0)) return false;
    if (!waitFor("her payment cards", [&] {
            return onTop(lastScreen_, "PaymentSourceViewController") && screenAtRest(lastScreen_) &&
                   screenShows(lastScreen_, R"(\n\s*row 0\.0\n)");
        }))
        return false;
    note("the payment-source list shows " + onscreen::rowsTold(onscreen::frontList()));
    if (!tapShown(R"(^bar button "Cancel"$)", "Cancel")) return false;
    return screenMatches("the amount screen again, the keyboard back on her message",
                         R"(screens: [^\n]*> InitiatePaymentViewController\n[^]*text ")" + std::string(kMessage) +
                             R"(" \(editing\)\n[^]*\nkeyboard letters)");
}

bool DeviceRun::sendMoney(int paymentType, const std::string& amount, const std::string& issuerOutcome) {
    backend_->withWorld([&](World& world) {
        world.p2p.surchargeFee = "2.50";
        world.p2p.threeDSecureFrom = 5000;
    });
    std::string before;
    backend_->withWorld([&](World& world) { before = lastItemWithPayee(world); });
    if (!logOnForPayments()) return false;
    const bool asks = paymentType == P2pPaymentType::requestMoney;
    std::string shownAmount;
    if (!payOrAskByTouch(asks, amount, shownAmount)) return false;

    bool leftWithCancel = false;
    if (!asks && amount.size() >= 4) {
        if (!screenMatches("the card issuer's 3-D Secure page",
                           R"(screens: [^\n]*> D3SecureVerifyViewController\n[^]*web page ")"))
            return false;
        // The issuer's page is the issuer's: the double plays it.
        const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
        note("she answers her card issuer; the issuer's page ends with \"" + issuerOutcome + "\"");
        if (pages.empty() || !playCardPage(*pages.back(), *backend_, issuerOutcome)) {
            note("the issuer page did not send the browser on");
            return false;
        }
        if (issuerOutcome != "OK") {
            if (!screenMatches("the provider's page with the issuer's answer",
                               "web page \"[^\"]*responseCode=" + issuerOutcome + "\"\n"))
                return false;
            note("the page shows the issuer's answer and reports no payment");
            if (!tapShown(R"(bar button "Cancel")", "Cancel")) return false;
            leftWithCancel = true;
            if (!screenMatches("the payment flow closed, her people again",
                               R"(screens: NavigationController > HomeTabBarController > PeopleViewController\n)"))
                return false;
        }
    }
    if (timesOut_) {
        const std::string unknown = bridge::localized("PAYMENT_OUTCOME_UNKNOWN");
        if (!waitOutThePhonesMinute([&] { return alertSays(lastScreen_, unknown); })) {
            note("no alert said the outcome is unknown");
            return false;
        }
        note("the app says: " + unknown);
        if (!tapShown(R"(^alert button ")" + literally(bridge::localized("OK_BUTTON_TEXT")) + "\"$", "OK")) return false;
    }
    // The conversation ends with today's item of the amount and her message.
    const std::string newest = R"re(screens: [^\n]*> MessageViewController\n[^]*label "Today"[^]*\n\s*label "([^"\n]*kr ))re" +
                               literally(shownAmount) + "\"\\n\\s*label \"" + kMessage + "\"";
    if (!leftWithCancel) {
        if (!waitFor("the conversation with " + std::string(kPayeeName) + ", today's item last",
                     [&] { return screenShows(lastScreen_, newest) && screenAtRest(lastScreen_); }))
            return false;
        note("the conversation's newest item reads \"" + readOff(lastScreen_, newest) + shownAmount + "\", \"" +
             kMessage + "\"");
    }

    std::string after;
    backend_->withWorld([&](World& world) { after = lastItemWithPayee(world); });
    const bool recorded = after != before;
    note(recorded ? "the bank recorded " + after + " with " + kPayeeName
                  : "the bank recorded nothing new with " + std::string(kPayeeName));
    return recorded == !leftWithCancel;
}

bool DeviceRun::waitOutThePhonesMinute(const std::function<bool()>& told) {
    // The phone's clock is virtual: the bank's late answer and the phone's
    // time-out both count on it. Once the bank holds its answer back, the
    // clock moves on by the phone's whole wait at once and then stands still
    // while she looks, so the time-out comes before the answer however busy
    // the machine.
    if (!waitOnPhone("her payment handled at the bank, its answer held back",
                     [&] { return server_->answersHeldBack() > 0; }))
        return false;
    note("the bank has not answered; the phone waits its full minute");
    movePhoneClock(kPhoneWaitsForTheBank);
    return waitFor("what the app says after its minute", told);
}

bool DeviceRun::sendMoneyTimeout() {
    // The payment is handled at once but answered only after the phone's
    // time-out.
    BackendDouble::Fault late;
    late.delay = std::chrono::milliseconds(static_cast<int>(kPhoneWaitsForTheBank * 1000) + 5000);
    late.once = true;
    backend_->setFault("/p2pMobileWebService/payment/makePaymentV02", late);
    timesOut_ = true;
    const size_t before = callsTo(*backend_, "/payment/makePaymentV02");
    if (!sendMoney(P2pPaymentType::sendMoney, "100", "OK")) return false;
    const size_t payments = callsTo(*backend_, "/payment/makePaymentV02") - before;
    note("the bank has " + std::to_string(payments) + " payment" + (payments == 1 ? "" : "s") + " from her");
    return payments == 1;
}

}  // namespace kesto::sim
