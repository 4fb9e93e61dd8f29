// The cards after a log-on. info-card: the bank announces a card at log-on;
// it shows once over the tab screen with its pictures fetched in the
// background, she pages through it and closes it, and at her next log-on it
// does not come back. invoice-opt-in: a customer who has not said whether
// she wants invoices in the app gets the two-page action card, chooses to
// receive them and sends her answer; the bank records it and the app reads
// her profile again. info-card-older: the older info-card pager, which no
// screen of the app starts (a test opener calls the tab screen's
// loadInfoCardView and the transcript says so): she swipes through it, pages
// on with its button and finishes it, and it is not fetched again.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "merchant/infocards/P2BInfoCardBMO.h"
#include "shell/BaseTabViewController.h"
#include "shell/HomeTabBarController.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/UserDefaults.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

size_t requestsEndingWith(const BackendDouble& backend, const std::string& path) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.path.ends_with(path) ? 1 : 0;
    return count;
}

// The card screen `name` in front on page `page` of `pages`, its picture
// drawn (a picture fetched at run time, no spinner in its place).
bool cardPageDrawn(const std::string& screen, const std::string& name, int page, int pages) {
    return onTop(screen, name) &&
           screenShows(screen, "\n\\s*page " + std::to_string(page) + " of " + std::to_string(pages) + "\n") &&
           screenShows(screen, R"(\n\s*picture \d+ x \d+\n)") && !screenShows(screen, R"(\n\s*spinner\n)");
}

// The first text the card screen `name` draws: its page's title.
std::string cardTitle(const std::string& screen, const std::string& name) {
    return readOff(screen, "screen " + name + R"re(\n(?:[^\n]*\n)*?\s*label "([^"]+)")re");
}

// The caption of the card's page button (the bank's text: "Next", "Done").
std::string pageButton(const std::string& screen) { return readOff(screen, R"re(\n\s*button "([^"]+)"\n)re"); }

// The people tab in front at rest, no card over it (the question of a first
// log-on on this phone, where her notifications should go, may stand over it).
bool peopleTabAtRest(const std::string& screen) {
    static const std::string newPhone = platform::Resources::main().text("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
    return onTop(screen, "HomeTabBarController > PeopleViewController") &&
           (screenAtRest(screen) || alertSays(screen, newPhone));
}

}  // namespace

bool DeviceRun::infoCard() {
    backend_->withWorld([](World& world) { world.application.activeInfoCard->namedAtLogOn = true; });
    note("the bank has published info card 17 and names it at every log-on");
    prepareReturningUser();
    driver_->launch();
    const std::string pinTitle = bridge::localized("ENTER_EXISTING_PIN_TITLE");
    if (!typePinWhenAsked(pinTitle, kHerPin, "her PIN")) return false;
    const std::string card = "P2BInfoCardViewController";
    if (!waitFor("the info card over the tab screen, its first picture fetched", [&] {
            return cardPageDrawn(lastScreen_, card, 1, 2) && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string next = pageButton(lastScreen_);
    note("she reads \"" + cardTitle(lastScreen_, card) + "\"");
    if (!tapShown("^button \"" + literally(next) + "\"$", next)) return false;
    if (!waitFor("the second page, its picture fetched", [&] { return cardPageDrawn(lastScreen_, card, 2, 2); }))
        return false;
    note("she has read \"" + cardTitle(lastScreen_, card) + "\" too and closes the card");
    if (!tapShown(R"(^button image "InfoCard_CloseButtonImage"$)", "the card's close button")) return false;
    if (!waitFor("the tab screen again", [&] { return peopleTabAtRest(lastScreen_); })) return false;
    answerNewPhoneQuestion();

    const size_t fetchedBefore = requestsEndingWith(*backend_, "login/getActiveInfoCardDetails");
    if (!restartAndLogOn(kHerPin, "her PIN, the next day")) return false;
    // The tab bar looks for a card once it has read her profile: by the time
    // the tab is at rest with her name, and the phone has done what it had
    // to do, a card she had not seen would have been asked for.
    if (!waitFor("the tab at rest with her profile read", [&] {
            return peopleTabAtRest(lastScreen_) && screenShows(lastScreen_, R"(label "Kari Nordmann")");
        }))
        return false;
    platform::MainLoop::main().runUntilIdle();
    printIfChanged();
    const bool none = !onTop(lastScreen_, card) &&
                      requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") == fetchedBefore;
    note(none ? "the card she has seen is neither fetched nor shown again"
              : "the card came back after she had closed it");
    return none;
}

bool DeviceRun::infoCardOlder() {
    backend_->withWorld([](World& world) { world.application.activeInfoCard->namedAtLogOn = true; });
    note("the bank names info card 17 at every log-on; this phone closed it after an earlier log-on");
    prepareReturningUser();
    platform::UserDefaults::standard()->setObject(platform::Value::object({{kInfoCardIdsKey, "17"}}),
                                                  kInfoCardStoreKey);
    driver_->launch();
    if (!typePinWhenAsked(bridge::localized("ENTER_EXISTING_PIN_TITLE"), kHerPin, "her PIN")) return false;
    if (!waitFor("the tab screen, without the card she has seen", [&] {
            return peopleTabAtRest(lastScreen_) && screenShows(lastScreen_, R"(label "Kari Nordmann")");
        }))
        return false;
    answerNewPhoneQuestion();
    if (!waitFor("the people tab in front, nothing asking over it", [&] {
            return onTop(lastScreen_, "HomeTabBarController > PeopleViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    auto tab = homeTabBar();
    auto opener = tab ? std::dynamic_pointer_cast<BaseTabViewController>(tab->selectedViewController()) : nullptr;
    if (!opener) return false;
    note("no screen of the app starts the older info card: a test opener calls the tab screen's loadInfoCardView");
    const size_t fetchedBefore = requestsEndingWith(*backend_, "login/getActiveInfoCardDetails");
    opener->loadInfoCardView();
    const std::string pager = "InfoCardViewController";
    if (!waitFor("the older pager, its first page and picture",
                 [&] { return cardPageDrawn(lastScreen_, pager, 1, 2) && screenAtRest(lastScreen_); }))
        return false;
    const std::string first = cardTitle(lastScreen_, pager);
    // A page as she sees it: the dots on `page` and the page's own title and picture.
    auto pageShown = [&](int page) {
        return cardPageDrawn(lastScreen_, pager, page, 2) && (cardTitle(lastScreen_, pager) == first) == (page == 1);
    };
    // Her finger swipes across the page that holds the title she reads.
    auto swipePage = [&](const std::string& title, double dx) {
        auto words = onscreen::labelReading(title);
        auto page = words ? words->superview() : nullptr;
        if (!page) return false;
        swipe(page, dx);
        return true;
    };
    note("she reads \"" + first + "\" and swipes to the next page");
    if (!swipePage(first, -150)) return false;
    if (!waitFor("the second page, the dots following", [&] { return pageShown(2); })) return false;
    const std::string second = cardTitle(lastScreen_, pager);
    note("she reads \"" + second + "\" and swipes back to the first page");
    if (!swipePage(second, 150)) return false;
    if (!waitFor("the first page again", [&] { return pageShown(1); })) return false;
    const std::string next = pageButton(lastScreen_);
    if (!tapShown("^button \"" + literally(next) + "\"$", next)) return false;
    if (!waitFor("the second page", [&] { return pageShown(2); })) return false;
    const std::string done = pageButton(lastScreen_);
    if (!tapShown("^button \"" + literally(done) + "\"$", done + " on the last page")) return false;
    if (!waitFor("the tab screen again", [&] { return peopleTabAtRest(lastScreen_); })) return false;
    if (requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") != fetchedBefore + 1) return false;

    note("the test opener calls loadInfoCardView again");
    opener->loadInfoCardView();
    // The closed card is looked up on the phone: nothing is asked of the
    // bank, and the phone has nothing left to do.
    platform::MainLoop::main().runUntilIdle();
    printIfChanged();
    const bool none = !onTop(lastScreen_, pager) && peopleTabAtRest(lastScreen_) &&
                      requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") == fetchedBefore + 1;
    note(none ? "the card she has closed is neither fetched nor shown again" : "the closed card came back");
    return none;
}

bool DeviceRun::invoiceOptIn() {
    backend_->withWorld([](World& world) { world.profile.profileOf(kHerNumber)->invoiceOpted = ""; });
    note("she has never said whether she wants invoices in the app");
    prepareReturningUser();
    driver_->launch();
    if (!typePinWhenAsked(bridge::localized("ENTER_EXISTING_PIN_TITLE"), kHerPin, "her PIN")) return false;
    const std::string card = "P2PActionCardViewController";
    if (!waitFor("the invoice card over the tab screen", [&] {
            return onTop(lastScreen_, card) && screenShows(lastScreen_, "\n\\s*page 1 of 2\n") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string next = pageButton(lastScreen_);
    note("she reads \"" + cardTitle(lastScreen_, card) + "\"");
    if (!tapShown("^button \"" + literally(next) + "\"$", next)) return false;
    const std::string optIn = bridge::localized("ACTION_CARD_OPT_IN_TEXT");
    const std::string send = bridge::localized("ACTION_CARD_SUBMIT_TEXT");
    if (!waitFor("the page with the choice", [&] {
            return onTop(lastScreen_, card) && screenShows(lastScreen_, "\n\\s*page 2 of 2\n") &&
                   onscreen::labelReading(optIn) && onscreen::buttonSaying(send);
        }))
        return false;
    note("she taps " + send + " before choosing: nothing happens");
    const size_t answersBefore = requestsEndingWith(*backend_, "profile/invoice/true") +
                                 requestsEndingWith(*backend_, "profile/invoice/false");
    tapExpectingNothing(onscreen::buttonSaying(send));
    platform::MainLoop::main().runUntilIdle();
    printIfChanged();
    if (!onTop(lastScreen_, card) || !screenShows(lastScreen_, "\n\\s*page 2 of 2\n") ||
        requestsEndingWith(*backend_, "profile/invoice/true") + requestsEndingWith(*backend_, "profile/invoice/false") !=
            answersBefore)
        return false;
    // Her choice is the box drawn on the line of its words.
    const auto words = onscreen::labelReading(optIn);
    std::shared_ptr<ui::Button> box;
    const double line = onscreen::windowRect(*words).midY();
    for (const auto& button : onscreen::drawn<ui::Button>(onscreen::screen())) {
        const ui::Rect at = onscreen::windowRect(*button);
        if (button->currentTitle().empty() && at.minY() <= line && at.maxY() >= line) box = button;
    }
    if (!box) {
        note("no box to tick beside \"" + optIn + "\"");
        return false;
    }
    note("she ticks \"" + optIn + "\"");
    tap(box);
    const size_t profilesBefore = requestsEndingWith(*backend_, "profile/getProfileInfoV02");
    if (!tapShown("^button \"" + literally(send) + "\"$", send)) return false;
    if (!waitFor("her answer at the bank and her profile read again", [&] {
            return peopleTabAtRest(lastScreen_) && requestsEndingWith(*backend_, "profile/invoice/true") == 1 &&
                   requestsEndingWith(*backend_, "profile/getProfileInfoV02") > profilesBefore;
        }))
        return false;
    answerNewPhoneQuestion();
    std::string opted;
    backend_->withWorld([&](World& world) { opted = world.profile.profileOf(kHerNumber)->invoiceOpted; });
    note("the bank sends her invoices to the app (invoiceOpted \"" + opted + "\")");
    return opted == "Y";
}

}  // namespace kesto::sim
