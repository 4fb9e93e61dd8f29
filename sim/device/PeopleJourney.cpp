// The people tab as a returning customer uses it: after the passcode log-on
// the tab lists 10 of her 25 conversations and scrolling loads the next ten
// twice; typing "an" in the search filters the loaded people at once and the
// back end is asked 1.5 s later; tapping a row opens the conversation; a
// swiped row rejects a waiting money request (the row then offers a request);
// a row swiped the other way sends money through the amount entry and the
// preview. The phone runs on a virtual clock here, moved on while the journey
// waits, so the search's pause is measured exactly.
#include <chrono>

#include "p2p/MessageViewController.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/PreviewViewController.h"
#include "p2p/people/PeopleViewController.h"
#include "p2p/people/TransactionListCustomCell.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/LoadingOverlay.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

constexpr double kTick = 0.02;

std::shared_ptr<HomeTabBarController> homeTabs() {
    auto nav = appRootNavigation();
    return nav ? std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) : nullptr;
}

std::shared_ptr<PeopleViewController> peopleTab() {
    auto tabs = homeTabs();
    return tabs ? std::dynamic_pointer_cast<PeopleViewController>(tabs->selectedViewController()) : nullptr;
}

std::size_t peopleShown(const std::shared_ptr<PeopleViewController>& tab) {
    return tab && tab->objPeoplebl() ? tab->objPeoplebl()->arrAllRecentTransaction().size() : 0;
}

// The name her row at `index` draws (its first text); empty when the row is not drawn.
std::string nameAt(const std::shared_ptr<PeopleViewController>& tab, std::size_t index) {
    auto row = tab->personRow(index);
    const std::string text = row && onscreen::shown(*row) ? onscreen::textOf(row) : "";
    return text.substr(0, text.find(" | "));
}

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

}  // namespace

bool DeviceRun::waitOnVirtualClock(const std::string& what, const std::function<bool()>& shown) {
    auto& loop = platform::MainLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    bool done = false;
    while (!(done = shown()) && std::chrono::steady_clock::now() < deadline) {
        // Real time for the network, the same time again for the phone's clock.
        loop.runUntil([&] { return shown(); }, kTick);
        printIfChanged();
        if (shown()) continue;
        loop.advance(kTick);
    }
    printIfChanged();
    note(done ? "shown: " + what : "not shown in time: " + what);
    return done;
}

bool DeviceRun::people() {
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!waitOnVirtualClock("the people tab with her latest conversations",
                            [] { return loadingOverlayGone() && peopleShown(peopleTab()) > 0; }))
        return false;
    // Her phone is one of her devices, so no question of where notifications
    // go should come; one that came late (after the list) would cover the
    // rows she taps next, so the journey waits for it as every log-on does.
    answerNewPhoneQuestion();
    auto tab = peopleTab();
    auto list = tab->objPeoplebl();
    note("the tab lists " + std::to_string(peopleShown(tab)) + " of her " +
         std::to_string(list->totalMessageCount()) + " conversations, newest first: " + nameAt(tab, 0) +
         ", " + nameAt(tab, 1) + ", ...");
    if (peopleShown(tab) != 10 || list->totalMessageCount() != 25) return false;

    // Scrolling past the end loads the next ten, twice.
    for (const std::size_t expected : {20u, 25u}) {
        auto table = tab->tblTransaction();
        note("she scrolls to the end of the list");
        table->drag(
            {0, table->contentSize().height + PeopleViewController::kPagingPull - table->frame().height()});
        if (!waitOnVirtualClock(std::to_string(expected) + " people in the list",
                                [&] { return peopleShown(tab) == expected; }))
            return false;
    }
    tab->tblTransaction()->setContentOffset({0, 0});
    printIfChanged();

    // The search: the filter at once, the back end after the pause.
    note("she taps the search row");
    if (auto searchRow = tab->tblTransaction()->cellForRowAtIndexPath({0, 0})) tap(searchRow);
    if (!waitOnVirtualClock("the search bar",
                            [&] { return tab->isSearchStart() && !tab->viewSearchPeople()->isHidden(); }))
        return false;
    const std::size_t searchesBefore = searchCalls(*backend_);
    if (!tab->userSearchBar()->isFirstResponder()) {
        note("she taps the search bar");
        tap(tab->userSearchBar());
    }
    if (!typeOnKeyboard("an", "\"an\"")) return false;
    platform::MainLoop::main().runUntilIdle();
    printIfChanged();
    note("at once, without asking the bank, the list shows the " + std::to_string(peopleShown(tab)) +
         " people whose name or number contains \"an\"");
    if (peopleShown(tab) == 0 || peopleShown(tab) >= 25 || searchCalls(*backend_) != searchesBefore)
        return false;
    auto& loop = platform::MainLoop::main();
    loop.advance(1.4);
    if (list->isServerSearchRunning()) {
        note("the bank was asked before the pause was over");
        return false;
    }
    note("1.4 s later the app has not asked the bank yet");
    loop.advance(0.1);
    if (!list->isServerSearchRunning()) {
        note("the app did not ask the bank 1.5 s after the last key");
        return false;
    }
    note("1.5 s after her last key the app asks the bank for people matching \"an\"");
    if (!waitOnVirtualClock("the bank's matches merged into the list",
                            [&] { return !list->isServerSearchRunning(); }))
        return false;
    if (searchCalls(*backend_) != searchesBefore + 1 ||
        bodyText(listCalls(*backend_).back(), "searchText") != "an") {
        note("the bank did not see one search for \"an\"");
        return false;
    }
    note("she taps " + tab->btnCancel()->currentTitle());
    tap(tab->btnCancel());
    if (!waitOnVirtualClock("all 25 people again",
                            [&] { return tab->viewSearchPeople()->isHidden() && peopleShown(tab) == 25; }))
        return false;

    // Tapping a row opens the conversation; back on the tab the list reloads.
    tab->tblTransaction()->setContentOffset({0, PeopleViewController::kSearchRowHeight});
    const std::string tapped = nameAt(tab, 0);
    note("she taps " + tapped);
    tap(tab->personRow(0));
    if (!waitOnVirtualClock("the conversation with " + tapped, [tapped] {
            auto nav = appRootNavigation();
            auto conversation = nav ? std::dynamic_pointer_cast<MessageViewController>(nav->topViewController()) : nullptr;
            return conversation && loadingOverlayGone() && !tapped.empty() && onscreen::labelReading(tapped);
        }))
        return false;
    const std::string homeTitle = appText("HOME_SCREEN_TITLE");
    if (!tapDrawnButton(homeTitle, "she taps \"" + homeTitle + "\" to go back to the people tab")) return false;
    if (!waitOnVirtualClock("the first ten people again", [&] {
            return homeTabs() != nullptr && loadingOverlayGone() && peopleShown(tab) == 10 &&
                   !list->isServerSearchRunning() &&
                   list->peopleSearchOpearation() == PeopleListBL::kStateIdle;
        }))
        return false;

    // Rejecting a waiting request from the drawer.
    tab->tblTransaction()->setContentOffset({0, PeopleViewController::kSearchRowHeight});
    const std::string asker = nameAt(tab, 1);
    note("she swipes " + asker + "'s row to the left (" + asker + " asks her for money)");
    swipe(tab->personRow(1), -100);
    printIfChanged();
    if (tab->personRow(1)->centerView()->constant() != -140) return false;
    note("the drawer shows " + tab->personRow(1)->acceptMoneyRequest()->currentTitle() + " and " +
         tab->personRow(1)->rejectMoneyRequest()->currentTitle() + "; she taps " +
         tab->personRow(1)->rejectMoneyRequest()->currentTitle());
    tap(tab->personRow(1)->rejectMoneyRequest());
    auto confirm = std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    if (!confirm) return false;
    printIfChanged();
    note("she answers " + confirm->buttonTitleAtIndex(0).value_or(""));
    pressAlertButton(confirm, 0);
    if (!waitOnVirtualClock("the request rejected", [&] { return !tab->isCellOpen() && loadingOverlayGone(); }))
        return false;
    std::string status;
    backend_->withWorld([&](World& world) {
        if (auto found = world.p2p.findItem("7101"); found.second) status = found.second->status;
    });
    note("the bank now keeps " + asker + "'s request with status " + status);
    swipe(tab->personRow(1), -100);
    printIfChanged();
    const bool offersRequest = tab->personRow(1)->centerView()->constant() == -70;
    note(offersRequest
             ? "swiped again, the row offers " + tab->personRow(1)->requestMoneybtn()->currentTitle()
             : "swiped again, the row still offers accept and reject");
    swipe(tab->personRow(1), 100);
    if (status != "7" || !offersRequest) return false;

    // Sending money from the drawer.
    const std::string payee = nameAt(tab, 3);
    note("she swipes " + payee + "'s row to the right and taps " +
         tab->personRow(3)->sendMoneybtn()->currentTitle());
    swipe(tab->personRow(3), 100);
    tap(tab->personRow(3)->sendMoneybtn());
    auto flowOnTop = [] {
        auto tabs = homeTabs();
        return tabs ? std::dynamic_pointer_cast<ui::NavigationController>(tabs->presentedViewController())
                    : nullptr;
    };
    if (!waitOnVirtualClock("the amount entry for " + payee, [&] {
            auto flow = flowOnTop();
            return flow && std::dynamic_pointer_cast<InitiatePaymentViewController>(
                               flow->topViewController()) != nullptr;
        }))
        return false;
    auto amount = std::dynamic_pointer_cast<InitiatePaymentViewController>(flowOnTop()->topViewController());
    note("she types 100");
    if (!typeIntoDrawnField(amount->txtFiledPrice(), "100")) return false;
    if (!waitOnVirtualClock("the fee", [&] { return !amount->lblSurchargefee()->isHidden(); })) return false;
    note("she taps " + amount->navigationItem().rightBarButtonItem()->title());
    tapBarButton(amount->navigationItem().rightBarButtonItem());
    if (!waitOnVirtualClock("the preview", [&] {
            auto flow = flowOnTop();
            return flow && std::dynamic_pointer_cast<PreviewViewController>(flow->topViewController()) &&
                   loadingOverlayGone();
        }))
        return false;
    auto preview = std::dynamic_pointer_cast<PreviewViewController>(flowOnTop()->topViewController());
    note("she taps " + preview->btnMakePayment()->currentTitle());
    tap(preview->btnMakePayment());
    if (!waitOnVirtualClock("the conversation with " + payee + " after the payment", [&] {
            auto flow = flowOnTop();
            return flow && std::dynamic_pointer_cast<MessageViewController>(flow->topViewController()) &&
                   loadingOverlayGone();
        }))
        return false;
    std::string last;
    backend_->withWorld([&](World& world) {
        if (const auto* conversation = world.p2p.findConversation("90876543");
            conversation && !conversation->items.empty())
            last = conversation->items.back().type + "/" + conversation->items.back().amount;
    });
    note(last == "200/100" ? "the bank recorded her payment of 100 kr to " + payee
                           : "the bank recorded no payment to " + payee);
    return last == "200/100";
}

}  // namespace kesto::sim
