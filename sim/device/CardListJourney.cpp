// The card-list journey: a returning customer with two cards logs on with her
// passcode and, over the tab bar, the card list with edit is opened for her.
// No screen of the app opens that list, so the run opens it through its own
// test opener and says so. She deletes one of her two cards from the editing
// mode, taps the card left to open its settings and replaces it on the card
// processor's page. Last, the test opener shows the card picker, which no
// screen of the app shows either.
#include "sim/device/CardJourneys.h"
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/CardDetailsViewController.h"
#include "cards/CardSettingViewController.h"
#include "cards/PaymentSourceCardViewController.h"
#include "cards/views/OtherCardViews.h"
#include "cards/views/PaymentCardListTableCell.h"

#include "model/CustomerProfile.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellScreens.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The test opener: nothing in the app leads to the card list with edit.
std::shared_ptr<PaymentSourceCardViewController> openCardListWithEdit() {
    auto list = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiate<PaymentSourceCardViewController>(kPaymentSourceCardViewController);
    appRootNavigation()->pushViewController(list, true);
    return list;
}

}  // namespace

bool DeviceRun::cardList() {
    std::string cards;
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kCardCustomer); });
    note("Kari's cards at the bank: " + cards);
    if (!returningUser()) return false;
    // The tab bar loads her profile and then her limits; the list is opened
    // once both have answered.
    auto loaded = [this] {
        return loadingOverlayGone() && callsTo(*backend_, "GET_PROFILE_URL_KEY") > 0 &&
               callsSince(*backend_, 0).find("fetchLimits") != std::string::npos;
    };
    if (!waitFor("her profile with both cards and her limits loaded by the tab bar", loaded)) return false;

    note("no screen of the app opens the card list with edit: the run's test opener pushes it over the tab bar");
    auto list = openCardListWithEdit();
    // The rows she sees: one per card and the add-card row.
    auto listShows = [list](std::size_t count) {
        return [list, count] {
            return rootStackTop<PaymentSourceCardViewController>() == list && loadingOverlayGone() &&
                   onscreen::rowsOf(list->tblCardList()).size() == count + 1 &&
                   onscreen::rowsShowing(list->tblCardList(), "Add card") == 1;
        };
    };
    if (!waitFor("her card list with two cards and the add-card row", listShows(2))) return false;

    note("she taps " + list->navigationItem().rightBarButtonItem()->title());
    tapBarButton(list->navigationItem().rightBarButtonItem());
    const auto rows = onscreen::rowsOf(list->tblCardList());
    auto second = rows.size() > 1 ? std::dynamic_pointer_cast<PaymentCardListTableCell>(rows[1]) : nullptr;
    if (!second || !waitFor("the delete buttons of the editing mode", [second] { return second->btnDelete()->frame().origin.x > 0; }))
        return false;
    note("she taps the delete button of the second card");
    tap(second->btnDelete());
    auto question = std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    if (!question || question->tag() != PaymentSourceCardViewController::kDeleteCardAlertTag) {
        note("no delete question");
        return false;
    }
    printIfChanged();
    const std::size_t callsBefore = backend_->records().size();
    note("she taps " + question->buttonTitleAtIndex(1).value_or("?"));
    pressAlertButton(question, 1);
    if (!waitFor("her card list with one card and the add-card row", listShows(1))) return false;
    note("the app asked the bank: " + callsSince(*backend_, callsBefore));
    backend_->withWorld([&](World& world) { cards = cardsAtTheBank(world, kCardCustomer); });
    note("her cards at the bank now: " + cards);

    note("she taps " + list->navigationItem().rightBarButtonItem()->title() + ", then her card");
    tapBarButton(list->navigationItem().rightBarButtonItem());
    if (onscreen::rowsOf(list->tblCardList()).empty()) return false;
    tap(onscreen::rowsOf(list->tblCardList()).front());
    if (!waitFor("the card's settings", [] { return rootStackTop<CardSettingViewController>() != nullptr; })) return false;
    auto settings = rootStackTop<CardSettingViewController>();
    const std::string replace = "Replace card";
    if (!waitFor("the row \"" + replace + "\"", [&] { return onscreen::rowShowing(settings->tblCardSetting(), replace) != nullptr; }))
        return false;
    if (!tapDrawnRow(replace, "she taps " + replace)) return false;
    if (!waitFor("the card processor's page", [] { return shownProcessorPage() != nullptr; }))
        return false;
    auto page = shownProcessorPage();
    note(std::string("the page replaces her card: mode ") + std::to_string(page->cardDetailScreenName()) +
         (page->cardDetailScreenName() == CardDetailsViewController::replace ? " (replace)" : ""));
    if (page->cardDetailScreenName() != CardDetailsViewController::replace) return false;
    std::string before;
    backend_->withWorld([&](World& world) { before = cardsAtTheBank(world, kCardCustomer); });
    note("she types the new card on the processor's page and confirms");
    if (!playTerminalPage(*page->webViewPayment(), *backend_)) return false;
    if (!cardReplaced("the page closed over her card's settings", before)) return false;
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
         "and first has the app read her profile again, as the screen that shows the picker would");
    // The replacement marked the profile modified; the picker lists the cards
    // of the profile as the app reloads it.
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    auto reloaded = std::make_shared<bool>(false);
    profile->getUserdetailfromWebservice(
        [reloaded](const BaseBO::WebserviceObject&, int32_t, int32_t) { *reloaded = true; });
    if (!waitFor("her profile reloaded with the new card", [reloaded] { return *reloaded && loadingOverlayGone(); }))
        return false;
    auto window = AppDelegate::shared()->window();
    auto picker = std::make_shared<SelectPaymentSourceCard_Popover>(window->bounds());
    auto answers = std::make_shared<PickerAnswers>();
    picker->setCallBackSelectCard(answers);
    picker->designTableView(profile->getDefaultCard());
    window->addSubview(picker);
    auto pickerShows = [picker] {
        const auto rows = onscreen::rowsOf(picker->tblCardList());
        return rows.size() == 1 && onscreen::textOf(rows.front()).find("3456") != std::string::npos;
    };
    if (!waitFor("the card picker with her one card", pickerShows)) return false;
    note("the picker shows: " + onscreen::rowsTold(picker->tblCardList()) + "; she taps her card");
    tap(onscreen::rowsOf(picker->tblCardList()).front());
    note(answers->chosen ? "the picker hands on her card " + answers->chosen->strCardId.value_or("")
                         : "the picker handed on no card");
    note("she taps outside the box");
    tap(picker->dismissArea());
    note(answers->dismissed ? "the picker asks to be closed; the opener closes it" : "the picker did not ask to be closed");
    picker->removeFromSuperview();
    return answers->chosen && answers->dismissed;
}

}  // namespace kesto::sim
