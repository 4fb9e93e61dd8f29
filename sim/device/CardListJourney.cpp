// The card-list journey: a returning customer with two cards logs on with her
// passcode and, over the tab bar, the card list with edit is opened for her.
// No screen of the app opens that list, so the run opens it through its own
// test opener and says so. She deletes one of her two cards from the editing
// mode, taps the card left to open its settings and replaces it on the card
// processor's page; the settings then draw the card the bank now holds. Last,
// the test opener shows the card picker, which no screen of the app shows
// either. She acts through what the screens draw; the journey reads the rows
// as drawn and what the bank recorded.
#include "sim/device/CardJourneys.h"
#include "sim/device/JourneyCustomer.h"
#include "shell/ShellBridges.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "cards/PaymentSourceCardViewController.h"
#include "cards/views/OtherCardViews.h"

#include "shell/OnboardingServices.h"
#include "shell/ShellScreens.h"

#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "platform/ui/Application.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewCell.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The test opener: nothing in the app leads to the card list with edit.
void openCardListWithEdit() {
    auto list = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiate<PaymentSourceCardViewController>(kPaymentSourceCardViewController);
    appRootNavigation()->pushViewController(list, true);
}

// The drawn rows of the list in front that show a card (its masked number).
std::vector<std::shared_ptr<ui::TableViewCell>> drawnCardRows() {
    std::vector<std::shared_ptr<ui::TableViewCell>> rows;
    for (const auto& row : onscreen::rowsOf(onscreen::frontList()))
        if (onscreen::textOf(row).find("XXXX ") != std::string::npos) rows.push_back(row);
    return rows;
}

}  // namespace

bool DeviceRun::cardList() {
    std::string cards, defaultId, otherId;
    backend_->withWorld([&](World& world) {
        cards = cardsAtTheBank(world, kHerNumber);
        for (const auto& card : world.profile.profileOf(kHerNumber)->cards)
            (card.isDefault ? defaultId : otherId) = card.cardId;
    });
    note("Kari's cards at the bank: " + cards);
    if (!returningUser()) return false;
    // The tab bar loads her profile and then her limits; the list is opened
    // once both have answered.
    auto loaded = [this] {
        return homeTabBarInFront(lastScreen_) && callsTo(*backend_, "GET_PROFILE_URL_KEY") > 0 &&
               callsTo(*backend_, "fetchLimits") > 0;
    };
    if (!waitFor("her profile with both cards and her limits loaded by the tab bar", loaded)) return false;

    note("no screen of the app opens the card list with edit: the run's test opener pushes it over the tab bar");
    openCardListWithEdit();
    const std::string title = bridge::localized("YOUR_PAYMENT_CARD");
    const std::string addCard = bridge::localized("add card");
    // The rows she sees: one per card and the add-card row.
    auto listShows = [&](std::size_t count) {
        return [&, count] {
            return !onscreen::loaderDrawn() && drawnCardRows().size() == count &&
                   onscreen::rowsShowing(onscreen::frontList(), addCard) == 1 &&
                   onscreen::rowsOf(onscreen::frontList()).size() == count + 1;
        };
    };
    if (!waitFor("her card list with two cards and the add-card row", [&, shows = listShows(2)] {
            return onscreen::labelReading(title) && shows();
        }))
        return false;
    note("her list shows: " + onscreen::rowsTold(onscreen::frontList()));

    if (!tapShown("^bar button \"" + bridge::localized("EDIT_BUTTON_TEXT") + "\"$", "Edit")) return false;
    const std::string second = rowNumberAtTheBank(*backend_, otherId);
    auto deleteButton = [&] {
        auto row = onscreen::rowShowing(onscreen::frontList(), second);
        auto button = row ? drawnButtonPicturing(row, "icondelete") : nullptr;
        return button && takesAFingerNow(button) ? button : nullptr;
    };
    if (!waitFor("the delete buttons of the editing mode", [&] { return deleteButton() != nullptr; })) return false;
    note("she taps the delete button beside the card " + second);
    tap(deleteButton());
    const std::size_t callsBefore = backend_->records().size();
    if (!answerAlertSaying(bridge::localized("DELETE_CARD_MESSAGE"), bridge::localized("OK Button"))) return false;
    if (!waitFor("her card list with one card and the add-card row", listShows(1))) return false;
    note("the app asked the bank: " + callsSince(*backend_, callsBefore));
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kHerNumber); });
    note("her cards at the bank now: " + cards);

    if (!tapShown("^bar button \"" + bridge::localized("DONE_BUTTON_TEXT") + "\"$", "Done")) return false;
    const std::string first = rowNumberAtTheBank(*backend_, defaultId);
    if (!waitFor("her card at rest", [&] {
            auto row = onscreen::rowShowing(onscreen::frontList(), first);
            return onscreen::labelReading(bridge::localized("Your payment cards")) && row && takesAFingerNow(row);
        }))
        return false;
    if (!tapDrawnRow(first, "she taps her card " + first)) return false;
    const std::string replace = bridge::localized("REPLACE_CARD_TEXT");
    if (!waitFor("the card's settings", [&] {
            return onscreen::labelReading(bridge::localized("CARD_SETTING_TEXT")) && !onscreen::loaderDrawn() &&
                   onscreen::rowShowing(onscreen::frontList(), first) && screenAtRest(lastScreen_);
        }))
        return false;
    // The row stands at the foot of the list, partly or wholly below the
    // screen: she drags the list up until it shows whole.
    if (!rowIntoSight(replace)) return false;
    if (!tapDrawnRow(replace, "she taps " + replace)) return false;
    std::string before;
    backend_->withWorld([&](World& world) { before = cardsAtTheBank(world, kHerNumber); });
    if (!typeCardOnProcessorPage("replace her card")) return false;
    if (!cardReplaced("the page closed over her card's settings", before)) return false;
    // The page marked her profile modified: the settings read it again and
    // draw the card the bank now holds.
    const std::string replacement = rowNumberAtTheBank(*backend_, defaultId);
    if (!waitFor("her card's settings with the card the bank now holds", [&] {
            return onscreen::labelReading(bridge::localized("CARD_SETTING_TEXT")) && !onscreen::loaderDrawn() &&
                   onscreen::rowShowing(onscreen::frontList(), replacement) && !onscreen::rowShowing(onscreen::frontList(), first);
        }))
        return false;
    note("her card's settings show: " + onscreen::textOf(onscreen::rowShowing(onscreen::frontList(), replacement)));
    return cardPicker();
}

namespace {

// Takes the picker's answers as a screen that showed it would.
class PickerAnswers final : public SelectPaymentSourceCard_Popover_delegate {
public:
    std::shared_ptr<CardInfoBO> chosen;
    bool dismissed = false;
    void selectCardDetail(const std::shared_ptr<CardInfoBO>& card) override { chosen = card; }
    void disMissCardInfoView() override { dismissed = true; }
};

}  // namespace

bool DeviceRun::cardPicker() {
    note("no screen of the app shows the card picker: the run's test opener shows it over her card's settings, "
         "with her default card at the bank marked as the chosen one");
    // The card a screen showing the picker would mark: her default card, as the bank names it.
    auto marked = std::make_shared<CardInfoBO>();
    backend_->withWorld([&](World& world) {
        for (const auto& card : world.profile.profileOf(kHerNumber)->cards)
            if (card.isDefault) marked->strCardId = card.cardId;
    });
    auto window = ui::Application::shared()->keyWindow();
    auto picker = std::make_shared<SelectPaymentSourceCard_Popover>(window->bounds());
    auto answers = std::make_shared<PickerAnswers>();
    picker->setCallBackSelectCard(answers);
    picker->designTableView(marked);
    window->addSubview(picker);
    std::string last4;
    backend_->withWorld([&](World& world) {
        for (const auto& card : world.profile.profileOf(kHerNumber)->cards)
            if (card.isDefault) last4 = card.number.substr(card.number.size() - 4);
    });
    const std::string choose = bridge::localized("SELECTPAYMENTCARD_TEXT");
    auto pickerShows = [&] {
        const auto rows = onscreen::rowsOf(onscreen::frontList());
        return onscreen::labelReading(choose) && rows.size() == 1 &&
               onscreen::textOf(rows.front()).find("." + last4) != std::string::npos;
    };
    if (!waitFor("the card picker with her one card, ending " + last4, pickerShows)) return false;
    note("the picker shows: " + onscreen::rowsTold(onscreen::frontList()) + "; she taps her card");
    tap(onscreen::rowsOf(onscreen::frontList()).front());
    note(answers->chosen ? "the picker hands on her card " + answers->chosen->strCardId.value_or("")
                         : "the picker handed on no card");
    // Above the box, where the dimmed settings show through.
    const ui::Point outside{window->bounds().midX(), 100};
    auto application = ui::Application::shared();
    const auto target = application->hitTest(outside);
    note("she taps the dimmed screen above the box" +
         std::string(target.view && !target.alert ? "" : ", where nothing takes her finger"));
    application->tapAt(outside);
    note(answers->dismissed ? "the picker asks to be closed; the opener closes it" : "the picker did not ask to be closed");
    picker->removeFromSuperview();
    return answers->chosen && answers->chosen->strCardId == marked->strCardId && answers->dismissed;
}

}  // namespace kesto::sim
