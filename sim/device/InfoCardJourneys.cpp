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
#include "sim/device/JourneySupport.h"

#include "merchant/infocards/InfoCardViewController.h"
#include "merchant/infocards/P2BInfoCardBMO.h"
#include "merchant/infocards/P2BInfoCardViewController.h"
#include "merchant/infocards/P2PActionCardViewController.h"
#include "model/CustomerProfile.h"
#include "shell/BaseTabViewController.h"
#include "shell/HomeTabBarController.h"

#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The card presented over the app's root stack, when it is one of `Card`.
template <class Card>
std::shared_ptr<Card> cardShown() {
    auto nav = appRootNavigation();
    return nav ? std::dynamic_pointer_cast<Card>(nav->presentedViewController()) : nullptr;
}

bool tabBarUnder() {
    auto nav = appRootNavigation();
    return nav && std::dynamic_pointer_cast<HomeTabBarController>(nav->topViewController()) != nullptr;
}

size_t requestsEndingWith(const BackendDouble& backend, const std::string& path) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.path.ends_with(path) ? 1 : 0;
    return count;
}

// The page of the info card now on screen, with its picture fetched.
bool pageShownWithPicture(P2BInfoCardViewController& card, int page) {
    auto cell = card.cellForPage(page);
    return card.newPage() == page && cell && cell->infocardImageView->image() &&
           !cell->infoImageLoaderIndicator->isAnimating();
}

std::string seenCards() {
    const auto store = platform::UserDefaults::standard()->objectForKey(kInfoCardStoreKey);
    const auto* ids = store && store->isObject() ? store->find(kInfoCardIdsKey) : nullptr;
    return ids && ids->isText() ? *ids->asText() : "(nothing)";
}

}  // namespace

bool DeviceRun::infoCard() {
    backend_->withWorld([](World& world) { world.application.activeInfoCard->namedAtLogOn = true; });
    note("the bank has published info card 17 and names it at every log-on");
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!waitFor("the info card over the tab screen, its first picture fetched", [] {
            auto card = cardShown<P2BInfoCardViewController>();
            return tabBarUnder() && card && pageShownWithPicture(*card, 0) && loadingOverlayGone();
        }))
        return false;
    auto card = cardShown<P2BInfoCardViewController>();
    auto first = card->cellForPage(0);
    note("she reads \"" + first->infocardTitleLabel->text() + "\" and taps " +
         first->infocardCloseOrAcceptButton->currentTitle());
    tap(first->infocardCloseOrAcceptButton);
    if (!waitFor("the second page, its picture fetched", [card] { return pageShownWithPicture(*card, 1); }))
        return false;
    note("she has read both pages and closes the card");
    tap(card->closeButton());
    if (!waitFor("the tab screen again", [] { return !cardShown<P2BInfoCardViewController>() && tabBarUnder(); }))
        return false;
    answerNewPhoneQuestion();
    note("this phone now keeps the cards seen under \"INFOCARD\": " + seenCards());
    if (seenCards() != "17") return false;

    const size_t fetchedBefore = requestsEndingWith(*backend_, "login/getActiveInfoCardDetails");
    if (!restartAndLogOn("1357", "her PIN, the next day")) return false;
    // The tab bar's checks after the log-on run once her details are in: two
    // seconds leave them time to show a card, were there one to show.
    platform::MainLoop::main().runUntil([] { return false; }, 2.0);
    printIfChanged();
    const bool none = !cardShown<P2BInfoCardViewController>() && tabBarUnder() &&
                      requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") == fetchedBefore;
    note(none ? "the card she has seen is neither fetched nor shown again"
              : "the card came back after she had closed it");
    return none;
}

// The older pager presented over the app, when it shows.
std::shared_ptr<InfoCardViewController> olderPagerShown() {
    auto nav = appRootNavigation();
    auto top = nav ? nav->presentedViewController() : nullptr;
    return std::dynamic_pointer_cast<InfoCardViewController>(top);
}

std::string closedOnThisPhone() {
    const auto list = platform::UserDefaults::standard()->objectForKey(kInfoCardArrayKey);
    if (!list || !list->isArray()) return "(nothing)";
    std::string out;
    for (const auto& id : list->elements()) out += (out.empty() ? "" : ", ") + id.describe();
    return out.empty() ? "(nothing)" : out;
}

bool DeviceRun::infoCardOlder() {
    backend_->withWorld([](World& world) { world.application.activeInfoCard->namedAtLogOn = true; });
    note("the bank names info card 17 at every log-on; this phone closed it after an earlier log-on");
    if (!launchReturningUser()) return false;
    platform::UserDefaults::standard()->setObject(platform::Value::object({{kInfoCardIdsKey, "17"}}),
                                                  kInfoCardStoreKey);
    typePasscode("1357", "her PIN");
    if (!waitFor("the tab screen, without the card she has seen", [] {
            return tabBarUnder() && !cardShown<P2BInfoCardViewController>() && loadingOverlayGone();
        }))
        return false;
    answerNewPhoneQuestion();
    auto tabs = std::dynamic_pointer_cast<HomeTabBarController>(appRootNavigation()->topViewController());
    auto tab = tabs ? std::dynamic_pointer_cast<BaseTabViewController>(tabs->selectedViewController()) : nullptr;
    if (!tab) return false;
    note("no screen of the app starts the older info card: a test opener calls the tab screen's loadInfoCardView");
    const size_t fetchedBefore = requestsEndingWith(*backend_, "login/getActiveInfoCardDetails");
    tab->loadInfoCardView();
    // The page the dots show, its title and its picture drawn.
    std::string firstTitle;
    auto pictureShown = [&firstTitle](const std::shared_ptr<InfoCardViewController>& pager, int page) {
        auto shown = pager ? pager->pageShown() : nullptr;
        if (!shown || !shown->titleLabel() || !shown->cardImageView() || !shown->cardImageView()->image()) return false;
        const bool firstPage = shown->titleLabel()->text() == firstTitle;
        return pager->pageControl()->currentPage() == page && (page == 0 ? firstPage : !firstPage);
    };
    if (!waitFor("the older pager, its first page and picture", [&] {
            auto shown = olderPagerShown();
            if (shown && shown->pageShown() && shown->pageShown()->titleLabel())
                firstTitle = shown->pageShown()->titleLabel()->text();
            return pictureShown(shown, 0) && loadingOverlayGone();
        }))
        return false;
    auto pager = olderPagerShown();
    note("she reads \"" + pager->pageShown()->titleLabel()->text() + "\" and swipes to the next page");
    swipe(pager->pageShown()->view(), -150);
    if (!waitFor("the second page, the dots following", [&] { return pictureShown(pager, 1); })) return false;
    note("she swipes back to the first page");
    swipe(pager->pageShown()->view(), 150);
    if (!waitFor("the first page again", [&] { return pictureShown(pager, 0); })) return false;
    note("she taps " + pager->pageShown()->cardButton()->currentTitle());
    tap(pager->pageShown()->cardButton());
    if (!waitFor("the second page", [&] { return pictureShown(pager, 1); })) return false;
    note("on the last page she taps " + pager->pageShown()->cardButton()->currentTitle());
    tap(pager->pageShown()->cardButton());
    if (!waitFor("the tab screen again", [] { return !olderPagerShown() && tabBarUnder(); })) return false;
    note("this phone keeps the cards the older pager closed under \"infoCardArray\": " + closedOnThisPhone());
    if (closedOnThisPhone() != "17") return false;
    if (requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") != fetchedBefore + 1) return false;

    note("the test opener calls loadInfoCardView again");
    tab->loadInfoCardView();
    platform::MainLoop::main().runUntil([] { return false; }, 1.0);
    printIfChanged();
    const bool none =
        !olderPagerShown() && requestsEndingWith(*backend_, "login/getActiveInfoCardDetails") == fetchedBefore + 1;
    note(none ? "the card she has closed is neither fetched nor shown again" : "the closed card came back");
    return none;
}

bool DeviceRun::invoiceOptIn() {
    backend_->withWorld([](World& world) { world.profile.profileOf("98765432")->invoiceOpted = ""; });
    note("she has never said whether she wants invoices in the app");
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!waitFor("the invoice card over the tab screen", [] {
            return tabBarUnder() && cardShown<P2PActionCardViewController>() && loadingOverlayGone();
        }))
        return false;
    auto card = cardShown<P2PActionCardViewController>();
    auto first = std::dynamic_pointer_cast<P2PActionCardCollectionViewCell>(card->cellForPage(0));
    note("she reads \"" + first->titleLabel->text() + "\" and taps " + first->actionCardNextOrSubmitButton->currentTitle());
    tap(first->actionCardNextOrSubmitButton);
    std::shared_ptr<P2PActionCardCollectionViewCellAction> choice;
    if (!waitFor("the page with the choice", [&] {
            choice = std::dynamic_pointer_cast<P2PActionCardCollectionViewCellAction>(card->cellForPage(1));
            return card->newPage() == 1 && choice;
        }))
        return false;
    note("she taps " + choice->actionCardNextOrSubmitButton->currentTitle() + " before choosing: nothing happens");
    tapExpectingNothing(choice->actionCardNextOrSubmitButton);
    if (cardShown<P2PActionCardViewController>() != card) return false;
    note("she chooses to receive invoices in the app");
    tap(choice->invoiceOptInButton);
    printIfChanged();
    const size_t profilesBefore = requestsEndingWith(*backend_, "profile/getProfileInfoV02");
    note("she taps " + choice->actionCardNextOrSubmitButton->currentTitle());
    tap(choice->actionCardNextOrSubmitButton);
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    if (!waitFor("her answer at the bank and her profile read again", [&] {
            return !cardShown<P2PActionCardViewController>() &&
                   requestsEndingWith(*backend_, "profile/invoice/true") == 1 &&
                   requestsEndingWith(*backend_, "profile/getProfileInfoV02") > profilesBefore &&
                   profile->invoiceStatus() == 1 && loadingOverlayGone();
        }))
        return false;
    answerNewPhoneQuestion();
    std::string opted;
    backend_->withWorld([&](World& world) { opted = world.profile.profileOf("98765432")->invoiceOpted; });
    note("the bank sends her invoices to the app (invoiceOpted \"" + opted + "\"); the app knows it too");
    return opted == "Y";
}

}  // namespace kesto::sim
