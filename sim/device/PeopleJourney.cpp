// The people tab as a returning customer uses it: after the passcode log-on
// the tab lists 10 of her 25 conversations and scrolling loads the next ten
// twice; tapping a row opens the conversation, someone writes to her
// meanwhile, and back on the tab the list starts again from the bank's first
// ten, the writer on top; typing "Dahl" in the search shows at once the one
// Dahl of her ten, and 1.5 s later the bank is asked and its other Dahl joins
// the list; a swiped row rejects a waiting money request (the row then offers
// a request); a row swiped the other way sends money through the amount entry
// and the preview. She acts through the hit test and reads the rows as drawn;
// what the bank sent and keeps is read from its records. The phone runs on a
// virtual clock here, moved on while the journey waits, so the search's pause
// is measured exactly.
#include <chrono>

#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/TextCompare.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Window.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr double kTick = 0.02;

std::vector<BackendDouble::Record> listCalls(const BackendDouble& backend) {
    std::vector<BackendDouble::Record> out;
    for (const auto& record : backend.records())
        if (record.path == "/p2pMobileWebService/chatV01/getAllRecentMessagesV01") out.push_back(record);
    return out;
}

std::string bodyText(const BackendDouble::Record& record, const char* key) {
    const auto* value = record.json ? record.json->find(key) : nullptr;
    return value ? value->describe() : "";
}

std::size_t searchCalls(const BackendDouble& backend) {
    std::size_t count = 0;
    for (const auto& record : listCalls(backend)) count += bodyText(record, "searchText").empty() ? 0 : 1;
    return count;
}

// How many pages of her list from `startIndex` the bank was asked for.
std::size_t pageCalls(const BackendDouble& backend, const std::string& startIndex) {
    std::size_t count = 0;
    for (const auto& record : listCalls(backend))
        count += bodyText(record, "searchText").empty() && bodyText(record, "startIndex") == startIndex;
    return count;
}

// The bank's answer to the latest list call from `startIndex` (with
// `searchText`, or none), as it sent it; null before there is one.
std::optional<platform::Value> latestAnswer(const BackendDouble& backend, const std::string& startIndex,
                                            const std::string& searchText = "") {
    std::optional<platform::Value> answer;
    for (const auto& record : listCalls(backend))
        if (bodyText(record, "startIndex") == startIndex && bodyText(record, "searchText") == searchText)
            answer = platform::Json::read(record.reply.body).value;
    return answer;
}

// The names of the people in a list answer of the bank, in its order.
std::vector<std::string> namesSent(const std::optional<platform::Value>& answer) {
    std::vector<std::string> names;
    const auto* users = answer ? answer->find("users") : nullptr;
    if (users && users->isArray())
        for (const auto& user : users->elements())
            if (const auto* name = user.find("name")) names.push_back(name->describe());
    return names;
}

// Now as the bank stamps a conversation's item: "dd.MM.yyyy hh:mm:ss a" in
// the phone's time zone.
std::string stampNow() {
    const platform::DateFormatter formatter("dd.MM.yyyy hh:mm:ss a", "en_US", platform::Clock::localTimeZoneId());
    return formatter.format(platform::Clock::current()->now()).value_or("");
}

// "a, b, c"
std::string told(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// The button reading `title` in the open drawer of the row of `name`, when
// it takes a finger now.
std::shared_ptr<ui::Button> drawerOffers(const std::string& name, const std::string& title) {
    auto button = onscreen::buttonInRow(onscreen::rowShowing(onscreen::frontList(), name), title);
    return button && takesAFingerNow(button) ? button : nullptr;
}

}  // namespace

bool DeviceRun::waitOnVirtualClock(const std::string& what, const std::function<bool()>& shown, bool printsOnTheWay) {
    auto& loop = platform::MainLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    // With the bank answering on the phone's clock no network runs in real
    // time: the loop only has to turn, and the patience is counted on the
    // phone's clock, so a wait that gives up moves it as far on every machine
    // (a seed of the explorer plays the same however fast it runs).
    const bool phoneTime = options_.answersOnPhoneTime;
    const long ticksAllowed = static_cast<long>(options_.patience / kTick);
    bool done = false;
    // `shown` is asked between the loop's turns, not by the loop: a look
    // that scrolls a list posts the list's layout, and a loop asking it
    // would run those tasks for ever instead of giving up in time.
    for (long tick = 0; !(done = shown()); ++tick) {
        if (phoneTime ? tick >= ticksAllowed : std::chrono::steady_clock::now() >= deadline) break;
        // Real time for the network, the same time again for the phone's clock.
        if (phoneTime)
            loop.runUntilIdle();
        else
            loop.runUntil(nullptr, kTick);
        if (printsOnTheWay) printIfChanged();
        movePhoneClock(kTick);
    }
    printIfChanged();
    note(done ? "shown: " + what : "not shown in time: " + what);
    return done;
}

bool DeviceRun::people() {
    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "her PIN");
    std::vector<std::string> sent;
    if (!peopleFirstTen(sent) || !peopleScrolledToTheEnd(sent)) return false;
    std::vector<std::string> firstTen;
    if (!peopleAfterAConversation(sent.front(), firstTen) || !peopleSearched(firstTen)) return false;
    return peopleRequestRejectedFromTheDrawer() && peopleMoneySentFromTheDrawer();
}

bool DeviceRun::readPeople(std::vector<std::string>& names) {
    if (!readDrawnList(names)) return false;
    std::erase(names, bridge::localized("SEARCH_NAME_MOBILE_NUMBER_TEXT"));
    return true;
}

bool DeviceRun::peopleFirstTen(std::vector<std::string>& sent) {
    std::vector<std::string> names;
    if (!waitOnVirtualClock("the people tab with her latest conversations", [&] {
            const auto first = namesSent(latestAnswer(*backend_, "0"));
            return !onscreen::loaderDrawn() && onscreen::selectedTab() == "People" && !first.empty() &&
                   onscreen::rowShowing(onscreen::frontList(), first.front());
        }))
        return false;
    // Her phone is one of her devices, so no question of where notifications
    // go should come; one that came late (after the list) would cover the
    // rows she taps next, so the journey waits for it as every log-on does.
    answerNewPhoneQuestion();
    std::optional<platform::Value> firstAnswer;
    // Every row of the bank's first page drawn, in its order.
    const bool firstPageRead = waitOnVirtualClock("her first ten people as the bank sent them", [&] {
        firstAnswer = latestAnswer(*backend_, "0");
        sent = namesSent(firstAnswer);
        return readPeople(names) && names == sent;
    });
    const auto* total = firstAnswer ? firstAnswer->find("total") : nullptr;
    note("the tab lists " + std::to_string(names.size()) + " of the " + (total ? total->describe() : "?") +
         " conversations the bank keeps for her, newest first: " + told(names));
    return firstPageRead && names.size() == 10 && total && total->describe() == "25";
}

// Scrolling past the end loads the next ten, twice: she reads every person
// as the bank `sent` them.
bool DeviceRun::peopleScrolledToTheEnd(std::vector<std::string>& sent) {
    std::vector<std::string> names = sent;
    for (const std::size_t expected : {20u, 25u}) {
        const std::string from = std::to_string(names.size());
        auto table = onscreen::frontList();
        // Past its last row she pulls on by half the list's height, a
        // generous thumb's way.
        note("she scrolls to the end of the list and pulls on past it");
        const double toEnd = table->contentSize().height - table->frame().height() - table->contentOffset().y;
        if (!dragList(table, toEnd + table->frame().height() / 2)) return false;
        if (!waitOnVirtualClock(std::to_string(expected) + " people in the list", [&] {
                return pageCalls(*backend_, from) > 0 && readPeople(names) && names.size() == expected;
            }))
            return false;
        for (const auto& name : namesSent(latestAnswer(*backend_, from))) sent.push_back(name);
    }
    note("she scrolls back to the top");
    if (!dragList(onscreen::frontList(), -onscreen::frontList()->contentOffset().y)) return false;
    printIfChanged();
    note("she reads " + std::to_string(names.size()) + " people, down to " + names.back());
    if (names != sent) {
        note("the list does not read as the bank sent it: " + told(sent));
        return false;
    }
    return true;
}

// Tapping the row of `tapped` opens the conversation; back on the tab the
// list starts again from the bank's `firstTen`.
bool DeviceRun::peopleAfterAConversation(const std::string& tapped, std::vector<std::string>& firstTen) {
    if (!scrollListTo(tapped) || !tapDrawnRow(tapped, "she taps " + tapped)) return false;
    const std::string history = bridge::localized("TRANSACTION_HISTORY_TITLE_TEXT");
    if (!waitOnVirtualClock("the conversation with " + tapped, [&] {
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == history && onscreen::labelReading(tapped);
        }))
        return false;
    // Meanwhile Anne Larsen writes to her: the list the bank sends when she
    // is back on the tab begins with Anne.
    const std::string writer = "Anne Larsen", written = "Takk for sist!";
    note("meanwhile " + writer + " writes to her: \"" + written + "\"");
    backend_->withWorld([&](World& world) {
        for (auto& conversation : world.p2p.conversations) {
            if (conversation.mobileNumber != "47561234") continue;
            P2pItem item;
            item.transactionId = world.p2p.newId();
            item.category = "Received";
            item.type = "100";
            item.message = written;
            item.timeStamp = stampNow();
            conversation.items.push_back(item);
            ++conversation.unreadCount;
        }
    });
    const std::size_t firstPagesBefore = pageCalls(*backend_, "0");
    const std::string homeTitle = bridge::localized("HOME_SCREEN_TITLE");
    if (!tapDrawnButton(homeTitle, "she taps \"" + homeTitle + "\" to go back to the people tab")) return false;
    // The list starts again from the bank's first ten. (The people badge is
    // told beside the bank's count: the phone's mark of her read
    // conversation may reach the bank after its answer.)
    std::vector<std::string> names;
    std::string unread;
    if (!waitOnVirtualClock("the bank's first ten again, " + writer + " first", [&] {
            if (pageCalls(*backend_, "0") <= firstPagesBefore || !!onscreen::loaderDrawn() ||
                onscreen::selectedTab() != "People")
                return false;
            const auto answer = latestAnswer(*backend_, "0");
            const auto* total = answer ? answer->find("totalUnreadCount") : nullptr;
            unread = total ? total->describe() : "";
            firstTen = namesSent(answer);
            return !firstTen.empty() && firstTen.front() == writer && readPeople(names) && names == firstTen;
        }))
        return false;
    note("the list reads " + told(names) + "; the people badge reads " + tabBadge(lastScreen_, "People") +
         " (the bank counts " + unread + " unread)");
    return true;
}

// The search: she looks for a Dahl. At once the list shows the one of her
// ten; after the pause the bank's answer brings the one she had not scrolled
// to.
bool DeviceRun::peopleSearched(const std::vector<std::string>& firstTen) {
    const std::string hint = bridge::localized("SEARCH_NAME_MOBILE_NUMBER_TEXT");
    const std::string searched = "Dahl";
    std::vector<std::string> names;
    note("she pulls the list down to the search row and taps it");
    if (!scrollListTo(hint) || !tapDrawnRow(hint, "")) return false;
    // The search opens in a short animation; once it has opened the header's
    // picture is gone and the search bar has the keyboard. She types then.
    std::shared_ptr<ui::SearchBar> bar;
    if (!waitOnVirtualClock(
            "the search open, the search bar with the keyboard",
            [&] {
                auto bars = onscreen::drawn<ui::SearchBar>(onscreen::screen());
                bar = bars.empty() ? nullptr : bars.back();
                if (!bar || !bar->isFirstResponder() || !ui::Keyboard::view()) return false;
                // At rest where she sees it: a finger at its middle lands in it.
                const ui::Rect at = onscreen::windowRect(*bar);
                const auto target = ui::Application::shared()->hitTest({at.midX(), at.midY()});
                return !target.alert && target.view && (target.view == bar || target.view->isDescendantOfView(*bar));
            },
            false))
        return false;
    const std::size_t searchesBefore = searchCalls(*backend_);
    if (!typeOnKeyboard(searched, "\"" + searched + "\"")) return false;
    auto& loop = platform::MainLoop::main();
    std::vector<std::string> hits;
    for (const auto& name : firstTen)
        if (platform::TextCompare::contains(name, searched, {true, true})) hits.push_back(name);
    // She looks at once: the phone's clock stands still while she does, so
    // the pause of the search has not begun to run out.
    const auto lookDeadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    bool filtered = false;
    while (!(filtered = readPeople(names) && names == hits) && std::chrono::steady_clock::now() < lookDeadline) {
        loop.runUntil(nullptr, kTick);
        printIfChanged();
    }
    printIfChanged();
    note("at once, without asking the bank, the list shows those of her ten named \"" + searched + "\": " +
         told(names));
    if (!filtered || hits.empty() || searchCalls(*backend_) != searchesBefore) return false;
    // From here the phone's clock moves only as the journey says: the pause
    // is the phone's own timer. (A call sent too early might still be on its
    // way at 1.4 s; the bank cannot have one the phone did not send.)
    movePhoneClock(1.4);
    loop.runUntilIdle();
    if (searchCalls(*backend_) != searchesBefore) {
        note("the bank was asked before the pause was over");
        return false;
    }
    note("1.4 s later the app has not asked the bank yet");
    movePhoneClock(0.1);
    if (!waitFor("the app asking the bank for people named \"" + searched + "\" 1.5 s after her last key",
                 [&] { return searchCalls(*backend_) == searchesBefore + 1; }))
        return false;
    const auto matches = namesSent(latestAnswer(*backend_, "0", searched));
    std::vector<std::string> merged = hits;
    for (const auto& name : matches)
        if (std::find(merged.begin(), merged.end(), name) == merged.end()) merged.push_back(name);
    note("the bank answers with " + told(matches));
    if (merged.size() == hits.size()) return false;
    if (!waitOnVirtualClock("the bank's matches in the list", [&] { return readPeople(names) && names == merged; }))
        return false;
    note("the list now shows " + told(names));
    const std::string cancel = bridge::localized("CANCEL_BUTTON_TEXT");
    if (!tapDrawnButton(cancel, "she taps " + cancel)) return false;
    return waitOnVirtualClock("her ten people again", [&] {
        return onscreen::drawn<ui::SearchBar>(onscreen::screen()).empty() && readPeople(names) && names == firstTen;
    });
}

// Rejecting a waiting request from the drawer: the row then offers a request.
bool DeviceRun::peopleRequestRejectedFromTheDrawer() {
    const std::string asker = "Hanna Dahl";
    const std::string accept = bridge::localized("ACCEPT_TEXT"), reject = bridge::localized("REJECT_TEXT"),
                      request = bridge::localized("REQUEST_TEXT");
    if (!scrollListTo(asker)) return false;
    note("she swipes " + asker + "'s row to the left (" + asker + " asks her for money)");
    swipe(onscreen::rowShowing(onscreen::frontList(), asker), -100);
    if (!settle("the drawer of " + asker + "'s row",
                [&] { return drawerOffers(asker, accept) && drawerOffers(asker, reject); }))
        return false;
    note("the drawer shows " + accept + " and " + reject + "; she taps " + reject);
    tap(drawerOffers(asker, reject));
    if (!answerAlertSaying(bridge::localized("REJECT_PAYMENT_REQUEST_TITLE"), bridge::localized("YES_TEXT"))) return false;
    std::string status;
    if (!waitOnVirtualClock("the request rejected at the bank and the row closed", [&] {
            backend_->withWorld([&](World& world) {
                if (auto found = world.p2p.findItem("7101"); found.second) status = found.second->status;
            });
            return status == "7" && !onscreen::loaderDrawn() && onscreen::rowShowing(onscreen::frontList(), asker) &&
                   !drawerOffers(asker, reject);
        }))
        return false;
    note("the bank now keeps " + asker + "'s request with status " + status);
    note("she swipes " + asker + "'s row to the left again");
    swipe(onscreen::rowShowing(onscreen::frontList(), asker), -100);
    if (!settle("the drawer offering " + request, [&] { return drawerOffers(asker, request) != nullptr; })) return false;
    note("the row offers " + request + " and no longer " + accept);
    if (drawerOffers(asker, accept)) return false;
    swipe(onscreen::rowShowing(onscreen::frontList(), asker), 100);
    return settle(asker + "'s row closed", [&] { return !drawerOffers(asker, request); });
}

// Sending money from the drawer, through the amount entry and the preview.
bool DeviceRun::peopleMoneySentFromTheDrawer() {
    const std::string payee = "Jan Olsen", send = bridge::localized("SEND_TEXT");
    if (!scrollListTo(payee)) return false;
    note("she swipes " + payee + "'s row to the right and taps " + send);
    swipe(onscreen::rowShowing(onscreen::frontList(), payee), 100);
    if (!settle("the drawer offering " + send, [&] { return drawerOffers(payee, send) != nullptr; })) return false;
    tap(drawerOffers(payee, send));
    const std::string sendMoney = bridge::localized("SEND_MONEY_TEXT");
    if (!waitOnVirtualClock("the amount entry for " + payee, [&] {
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == sendMoney && amountScreenFor(payee);
        }))
        return false;
    auto fields = onscreen::fieldsOf(topmostScreen()->view());
    note("she types 100");
    if (fields.empty() || !typeIntoDrawnField(fields.front(), "100")) return false;
    const std::string fee = bridge::localized("INITIAL_TRANSACTION_FEE_TEXT") + " kr";
    if (!waitOnVirtualClock("the fee", [&] { return onscreen::labelStarting(fee) != nullptr; })) return false;
    if (!tapBarSide(true, "she taps " + onscreen::barCaption(true))) return false;
    const std::string preview = bridge::localized("PREVIEW_SCREEN_TITLE"), pay = bridge::localized("KESTO_IT_BUTTON_TEXT");
    if (!waitOnVirtualClock("the preview", [&] {
            auto button = onscreen::buttonSaying(pay);
            return !onscreen::loaderDrawn() && onscreen::screenTitle() == preview && button && takesAFingerNow(button);
        }))
        return false;
    if (!tapDrawnButton(pay, "she taps " + pay)) return false;
    const std::string history = bridge::localized("TRANSACTION_HISTORY_TITLE_TEXT");
    std::string last;
    if (!waitOnVirtualClock("the conversation with " + payee + " after the payment", [&] {
            backend_->withWorld([&](World& world) {
                if (const auto* conversation = world.p2p.findConversation("90876543");
                    conversation && !conversation->items.empty())
                    last = conversation->items.back().type + "/" + conversation->items.back().amount;
            });
            return last == "200/100" && !onscreen::loaderDrawn() && onscreen::screenTitle() == history &&
                   onscreen::labelReading(payee);
        })) {
        note(last == "200/100" ? "the bank recorded her payment, the screen did not follow"
                               : "the bank recorded no payment to " + payee);
        return false;
    }
    note("the bank recorded her payment of 100 kr to " + payee);
    return true;
}

}  // namespace kesto::sim
