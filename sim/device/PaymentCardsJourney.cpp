// The payment-cards journey: a returning customer whose only card has expired
// logs on with her passcode. She switched the card-expiry alert on earlier, so
// the tab bar tells her that her default card has expired; she answers Yes and
// lands on her card list. There she adds a second card on the card processor's
// page, makes it the default, deletes the expired one and replaces the one
// left. She acts through what the list draws (its bar and toolbar buttons, the
// check boxes of its rows, the confirmations' buttons); the journey reads the
// rows as drawn and what the bank recorded.
#include "sim/device/CardJourneys.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/ScriptedWebPage.h"
#include "sim/device/OnScreen.h"

#include "shell/BaseTabViewController.h"

#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"

#include <cmath>

namespace kesto::sim {

namespace ui = platform::ui;

std::shared_ptr<ui::WebView> drawnTerminalPage(BackendDouble& backend) {
    std::string terminal;
    backend.withWorld([&](World& world) { terminal = world.profile.terminalURL; });
    std::shared_ptr<ui::WebView> found;
    for (const auto& web : onscreen::drawn<ui::WebView>(onscreen::screen())) {
        const auto& request = web->currentRequest();
        if (request && request->url.rfind(terminal, 0) == 0) found = web;
    }
    return found;
}

std::shared_ptr<ui::Button> drawnButtonPicturing(const std::shared_ptr<ui::View>& root, const std::string& picture) {
    for (const auto& button : onscreen::drawn<ui::Button>(root))
        if (button->dumpLine().find("image \"" + picture + "\"") != std::string::npos) return button;
    return nullptr;
}

bool rowOutlinedIn(const std::shared_ptr<ui::TableViewCell>& row, unsigned rgb) {
    auto near = [](double part, unsigned byte) { return std::abs(part * 255 - byte) < 0.5; };
    for (const auto& view : onscreen::drawn<ui::View>(row)) {
        const auto& layer = view->layer();
        if (layer.borderWidth <= 0 || !layer.borderColor) continue;
        const auto& colour = *layer.borderColor;
        if (near(colour.red, rgb >> 16) && near(colour.green, (rgb >> 8) & 0xff) && near(colour.blue, rgb & 0xff))
            return true;
    }
    return false;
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

std::string rowNumberAtTheBank(BackendDouble& backend, const std::string& cardId) {
    std::string number;
    backend.withWorld([&](World& world) {
        for (const auto& card : world.profile.profileOf(kHerNumber)->cards)
            if (cardId.empty() ? card.isDefault : card.cardId == cardId) number = card.number;
    });
    if (number.size() < 2) return "";
    return "XXXX XXXX XXXX XX" + number.substr(number.size() - 2);
}

std::string callsSince(const BackendDouble& backend, std::size_t from) {
    const auto records = backend.records();
    std::string text;
    for (std::size_t i = from; i < records.size(); ++i) {
        // The pictures the lists behind load late are not what she asked for.
        if (records[i].path.ends_with("fetchRequestedImage")) continue;
        text += (text.empty() ? "" : ", ") + (records[i].endpointKey.empty() ? records[i].path : records[i].endpointKey);
    }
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

bool DeviceRun::typeCardOnProcessorPage(const std::string& what) {
    if (!waitFor("the card processor's page (" + what + ")", [this] { return drawnTerminalPage(*backend_) != nullptr; }))
        return false;
    note("she types the card on the processor's page and confirms");
    return playCardPage(*drawnTerminalPage(*backend_), *backend_, "OK");
}

bool DeviceRun::paymentCards() {
    backend_->withWorld([](World& world) {
        auto& cards = world.profile.profileOf(kHerNumber)->cards;
        std::erase_if(cards, [](const PaymentCard& card) { return !card.isDefault; });
        cards.front().expire(todayOnThePhone());
    });
    // On an earlier visit to her cards she asked to be told when a card expires.
    platform::UserDefaults::standard()->setBool(true, BaseTabViewController::kCardExpiryState);
    std::string cards;
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kHerNumber); });
    note("Kari's cards at the bank: " + cards + "; she has the card-expiry alert switched on");

    if (!launchReturningUser()) return false;
    typePasscode(kHerPin, "her PIN");
    // The tab bar loads her profile and tells her about the expired card.
    if (!answerAlertSaying(bridge::localized("EXPIRED_DEFAULT_CARD_MESSAGE"), bridge::localized("YES_TEXT"))) return false;

    // The card rows she sees: each draws its masked number.
    auto cardRows = [] {
        std::vector<std::shared_ptr<ui::TableViewCell>> rows;
        for (const auto& row : onscreen::rowsOf(onscreen::frontList()))
            if (onscreen::textOf(row).find("XXXX ") != std::string::npos) rows.push_back(row);
        return rows;
    };
    const std::string title = bridge::localized("PAYMENT_SOURCE_SCREEN_TITLE");
    // The list drawn at rest with `count` card rows, once it has read the
    // bank's cards since the `listsBefore`-th list request.
    auto listShows = [&](std::size_t count, std::size_t listsBefore) {
        return [&, count, listsBefore] {
            return onscreen::labelReading(title) && screenAtRest(lastScreen_) &&
                   callsTo(*backend_, "GET_ALL_PAYMENT_SOURCE") > listsBefore && cardRows().size() == count;
        };
    };
    if (!waitFor("her card list with the expired card", listShows(1, 0))) return false;
    note("her list shows: " + onscreen::rowsTold(onscreen::frontList()));

    auto edit = [&] {
        // The list stays in its editing mode after a change it makes itself.
        printIfChanged();
        const bool editing = screenShows(lastScreen_, "\n\\s*bar button \"" + literally(bridge::localized("DONE_BUTTON_TEXT")) + "\"\n");
        if (!editing && !tapShown("^bar button \"" + bridge::localized("EDIT_BUTTON_TEXT") + "\"$", "Edit")) return false;
        // She looks at the check boxes and the toolbar the edit mode shows
        // before she taps in them.
        return settle("the check boxes and the toolbar", [&] {
            const auto rows = cardRows();
            return !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const auto& row) {
                auto box = drawnButtonPicturing(row, "unchecked.png");
                return box && takesAFingerNow(box);
            });
        });
    };
    auto toolbar = [&](const char* key) {
        return tapShown("^bar button \"" + bridge::localized(key) + "\"$", bridge::localized(key));
    };
    // She ticks the card whose row draws `number`.
    auto tick = [&](const std::string& number) {
        auto row = onscreen::rowShowing(onscreen::frontList(), number);
        auto box = row ? drawnButtonPicturing(row, "unchecked.png") : nullptr;
        if (!box) {
            note("no check box beside the card " + number);
            return false;
        }
        note("she ticks the card " + number);
        tap(box);
        return settle("the card " + number + " ticked", [&] {
            auto ticked = onscreen::rowShowing(onscreen::frontList(), number);
            return ticked && drawnButtonPicturing(ticked, "checked_orange.png");
        });
    };
    const std::string ok = bridge::localized("OK_BUTTON_TEXT");
    const std::string expired = rowNumberAtTheBank(*backend_, "");

    size_t lists = callsTo(*backend_, "GET_ALL_PAYMENT_SOURCE");
    if (!edit() || !toolbar("ADD_TEXT")) return false;
    if (!typeCardOnProcessorPage("add a card")) return false;
    if (!waitFor("her card list with two cards", listShows(2, lists))) return false;
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kHerNumber); });
    note("her list shows: " + onscreen::rowsTold(onscreen::frontList()) + "; her cards at the bank: " + cards);
    // The card the bank added, as its row draws it.
    std::string addedId;
    backend_->withWorld([&](World& world) {
        for (const auto& card : world.profile.profileOf(kHerNumber)->cards)
            if (!card.isDefault) addedId = card.cardId;
    });
    const std::string fresh = rowNumberAtTheBank(*backend_, addedId);
    if (fresh.empty() || !onscreen::rowShowing(onscreen::frontList(), fresh)) {
        note("the list does not draw the card the bank added");
        return false;
    }

    lists = callsTo(*backend_, "GET_ALL_PAYMENT_SOURCE");
    if (!edit() || !tick(fresh) || !toolbar("SET_AS_DEFAULT_TEXT")) return false;
    if (!answerAlertSaying(bridge::localized("SET_AS_DEFAULT_CARD_TEXT"), ok)) return false;
    // The default card is drawn with a teal outline.
    auto outlinedAsDefault = [&](const std::string& number) {
        return [&, number, shows = listShows(2, lists)] {
            auto row = onscreen::rowShowing(onscreen::frontList(), number);
            return shows() && row && rowOutlinedIn(row, 0x2f8991);
        };
    };
    if (!waitFor("the new card outlined as her default card", outlinedAsDefault(fresh))) return false;
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kHerNumber); });
    note("her cards at the bank: " + cards);

    lists = callsTo(*backend_, "GET_ALL_PAYMENT_SOURCE");
    if (!edit() || !tick(expired) || !toolbar("DELETE_BUTTON_TEXT")) return false;
    if (!answerAlertSaying(bridge::localized("DELETE_CARD_TEXT"), ok)) return false;
    if (!waitFor("her card list with the new card only", [&, shows = listShows(1, lists)] {
            return shows() && onscreen::rowShowing(onscreen::frontList(), fresh);
        }))
        return false;
    note("her list shows: " + onscreen::rowsTold(onscreen::frontList()));

    std::string before;
    backend_->withWorld([&](World& world) { before = cardsAtTheBank(world, kHerNumber); });
    lists = callsTo(*backend_, "GET_ALL_PAYMENT_SOURCE");
    if (!edit() || !tick(fresh) || !toolbar("REPLACE_TEXT")) return false;
    if (!typeCardOnProcessorPage("replace the card")) return false;
    if (!cardReplaced("the page closed and the card replaced", before)) return false;
    // The list reads the bank again: the last screen shows the card the bank
    // now has, not the one replaced.
    const std::string replacement = rowNumberAtTheBank(*backend_, "");
    if (!waitFor("her card list with the replacement card, read from the bank again", [&, shows = listShows(1, lists)] {
            return shows() && !replacement.empty() && onscreen::rowShowing(onscreen::frontList(), replacement);
        }))
        return false;
    note("her list shows: " + onscreen::rowsTold(onscreen::frontList()));
    return true;
}

bool DeviceRun::cardReplaced(const std::string& what, const std::string& before) {
    std::string after;
    auto replaced = [&] {
        backend_->withWorld([&](World& world) { after = cardsAtTheBank(world, kHerNumber); });
        return drawnTerminalPage(*backend_) == nullptr && after != before && !onscreen::loaderDrawn();
    };
    if (!waitFor(what, replaced)) return false;
    note("the app reported the replacement with " +
         lastCallFields(*backend_, "UPDATE_CREDIT_CARD_URL", {"paymentCardDetailID", "isDefault", "isExpired"}));
    note("her cards at the bank before the replacement: " + before + "; after: " + after);
    return true;
}

}  // namespace kesto::sim
