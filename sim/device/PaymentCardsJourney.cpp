// The payment-cards journey: a returning customer whose only card has expired
// logs on with her passcode. She switched the card-expiry alert on earlier, so
// the tab bar tells her that her default card has expired; she answers Yes and
// lands on her card list. There she adds a second card on the card processor's
// page, makes it the default, deletes the expired one and replaces the one
// left.
#include "sim/device/CardJourneys.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/CardDetailsViewController.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include "shell/AppDelegate.h"
#include "shell/BaseTabViewController.h"
#include "shell/LoadingOverlay.h"

#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

}  // namespace

std::shared_ptr<CardDetailsViewController> shownProcessorPage() {
    auto top = AppDelegate::shared()->topViewController();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) top = nav->topViewController();
    return std::dynamic_pointer_cast<CardDetailsViewController>(top);
}

std::string cardsAtTheBank(World& world, const std::string& mobileNumber) {
    std::string text;
    for (const auto& card : world.profile.profileOf(mobileNumber)->cards) {
        std::string marks;
        if (card.isDefault) marks = "default";
        if (card.isExpired) marks += marks.empty() ? "expired" : ", expired";
        text += (text.empty() ? "" : ", ") + card.type + " ending " + card.number.substr(card.number.size() - 4) +
                (marks.empty() ? "" : " (" + marks + ")");
    }
    return text.empty() ? "none" : text;
}

std::string callsSince(const BackendDouble& backend, std::size_t from) {
    const auto records = backend.records();
    std::string text;
    for (std::size_t i = from; i < records.size(); ++i)
        text += (text.empty() ? "" : ", ") + (records[i].endpointKey.empty() ? records[i].path : records[i].endpointKey);
    return text;
}

std::string lastCallFields(const BackendDouble& backend, const std::string& endpointKey,
                           const std::vector<std::string>& keys) {
    const auto records = backend.records();
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->endpointKey != endpointKey) continue;
        std::string text;
        for (const auto& key : keys) {
            const auto* value = record->json ? record->json->find(key) : nullptr;
            text += (text.empty() ? "" : ", ") + key + "=" + (value ? value->describe() : "(absent)");
        }
        return text;
    }
    return "(no call)";
}

bool DeviceRun::paymentCards() {
    backend_->withWorld([](World& world) {
        auto& cards = world.profile.profileOf(kCardCustomer)->cards;
        std::erase_if(cards, [](const PaymentCard& card) { return !card.isDefault; });
        cards.front().isExpired = true;
    });
    // On an earlier visit to her cards she asked to be told when a card expires.
    platform::UserDefaults::standard()->setBool(true, BaseTabViewController::kCardExpiryState);
    std::string cards;
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kCardCustomer); });
    note("Kari's cards at the bank: " + cards + "; she has the card-expiry alert switched on");

    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    // The tab bar loads her profile and tells her about the expired card; a
    // first log-on from this phone also asks the new-phone question, which she
    // answers as it comes.
    auto noticeShown = [this] {
        if (auto question = alertTagged(AppDelegate::kNewDeviceAlertTag)) {
            note("the app asks: " + question->message() + " She taps " +
                 question->buttonTitleAtIndex(0).value_or("Cancel"));
            pressAlertButton(question, 0);
        }
        return alertTagged(BaseTabViewController::kExpiredCardAlertTag) != nullptr && loadingOverlayGone();
    };
    if (!waitFor("the notice that her default card has expired", noticeShown)) return false;
    auto notice = alertTagged(BaseTabViewController::kExpiredCardAlertTag);
    note("she taps " + notice->buttonTitleAtIndex(0).value_or("?"));
    pressAlertButton(notice, 0);

    auto listOnTop = [] {
        auto nav = appRootNavigation();
        return nav ? std::dynamic_pointer_cast<PaymentSourceViewController>(nav->topViewController()) : nullptr;
    };
    if (!waitFor("her card list", [&] { return listOnTop() != nullptr; })) return false;
    auto list = listOnTop();
    // The table is read, so laid out, before the screen is printed: a person
    // sees the rows the list holds.
    auto listShows = [list](std::size_t count) {
        return [list, count] {
            return list->paymentSourceDetailsArray().size() == count && loadingOverlayGone() &&
                   list->addCardTable()->numberOfRowsInSection(0) == static_cast<int>(count) &&
                   list->addCardTable()->visibleCells().size() >= count;
        };
    };
    if (!waitFor("her card list with the expired card", listShows(1))) return false;

    auto playPage = [&](const std::string& what) {
        if (!waitFor("the card processor's page (" + what + ")", [] { return shownProcessorPage() != nullptr; }))
            return false;
        note("she types the card on the processor's page and confirms");
        return playTerminalPage(*shownProcessorPage()->webViewPayment(), *backend_);
    };
    auto edit = [&] {
        if (!list->isEditingMode()) tapBarButton(list->navigationItem().rightBarButtonItem());
        // She looks at the toolbar the edit mode shows before she taps in it.
        printIfChanged();
    };
    auto confirm = [&] {
        auto alert = ui::AlertCenter::shared().frontmost();
        if (alert) pressAlertButton(alert, 0);
        return alert != nullptr;
    };
    auto check = [&](int row) {
        auto cell = std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
            list->addCardTable()->cellForRowAtIndexPath({0, row}));
        if (cell && cell->btnCheckCard()) tap(cell->btnCheckCard());
        printIfChanged();
    };

    note("she taps Edit, then Add");
    edit();
    tapBarButton(list->toolbarButtons().at(2));
    if (!playPage("add a card")) return false;
    if (!waitFor("her card list with two cards", listShows(2))) return false;

    note("she taps Edit, ticks the new card and taps Set as default, then OK");
    edit();
    check(1);
    tapBarButton(list->toolbarButtons().at(2));
    if (!confirm()) return false;
    auto secondIsDefault = [list, shows = listShows(2)] {
        return shows() && list->paymentSourceDetailsArray()[1]->isDefaultCard;
    };
    if (!waitFor("the new card marked as her default card", secondIsDefault)) return false;

    note("she taps Edit, ticks the expired card and taps Delete, then OK");
    edit();
    check(0);
    tapBarButton(list->toolbarButtons().at(0));
    if (!confirm()) return false;
    if (!waitFor("her card list with the new card only", listShows(1))) return false;

    std::string before;
    backend_->withWorld([&](World& world) { before = cardsAtTheBank(world, kCardCustomer); });
    note("she taps Edit, ticks the card and taps Replace");
    edit();
    check(0);
    tapBarButton(list->toolbarButtons().at(4));
    if (!playPage("replace the card")) return false;
    if (!cardReplaced("the page closed and the card replaced", before)) return false;
    // The list reads the bank again: the last screen shows the card the bank
    // now has, not the one replaced.
    std::string atTheBank;
    backend_->withWorld([&](World& world) {
        const auto& cards = world.profile.profileOf(kCardCustomer)->cards;
        if (cards.size() == 1 && cards[0].number.size() >= 4) atTheBank = cards[0].number.substr(cards[0].number.size() - 4);
    });
    auto listReadAgain = [list, atTheBank, shows = listShows(1)] {
        if (!shows()) return false;
        const auto& card = *list->paymentSourceDetailsArray()[0];
        const std::string number = card.strCardNumber.value_or("");
        return !atTheBank.empty() && (card.strLast4CardNumber.value_or("") == atTheBank ||
                                      (number.size() >= 4 && number.substr(number.size() - 4) == atTheBank));
    };
    return waitFor("her card list with the replacement card, read from the bank again", listReadAgain);
}

bool DeviceRun::cardReplaced(const std::string& what, const std::string& before) {
    std::string after;
    auto replaced = [&] {
        backend_->withWorld([&](World& world) { after = cardsAtTheBank(world, kCardCustomer); });
        return shownProcessorPage() == nullptr && after != before && loadingOverlayGone();
    };
    if (!waitFor(what, replaced)) return false;
    note("the app reported the replacement with " +
         lastCallFields(*backend_, "UPDATE_CREDIT_CARD_URL", {"paymentCardDetailID", "isDefault", "isExpired"}));
    note("her cards at the bank before the replacement: " + before + "; after: " + after);
    return true;
}

}  // namespace kesto::sim
