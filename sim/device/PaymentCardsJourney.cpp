// The payment-cards journey: a logged-on customer with one card opens "your
// cards", adds a second card on the card processor's page, makes it the
// default, deletes the other and replaces the one left. The passcode screen
// is not built yet, so the customer is logged on the way that screen will do
// it and the card list is opened from the profile as its card row does.
#include "sim/device/DeviceRun.h"
#include "sim/device/ScriptedWebPage.h"

#include "cards/CardDetailsViewController.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"

#include "backend/session/LoginP2PUserParser.h"
#include "backend/session/UtilityServiceAccess.h"

#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::NavigationController> rootNavigation() {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

std::shared_ptr<CardDetailsViewController> processorPage() {
    auto top = AppDelegate::shared()->topViewController();
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(top)) top = nav->topViewController();
    return std::dynamic_pointer_cast<CardDetailsViewController>(top);
}

bool loaderGone() { return Utils::loadingOverlayViews().dimming == nullptr; }

std::string cardsOf(World& world) {
    std::string text;
    for (const auto& card : world.profile.profileOf("98765432")->cards)
        text += (text.empty() ? "" : ", ") + card.type + " ending " + card.number.substr(card.number.size() - 4) +
                (card.isDefault ? " (default)" : "");
    return text;
}

}  // namespace

bool DeviceRun::logOnDirectly() {
    const Bytes nextKey(32, 0x3C);
    Text body;
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    const bool sent = service->loginP2PForTokenID(
        Utils::getTokenID(), Utils::encryptData(std::string("1357")), std::string("1.0"),
        platform::DeviceInfo::current().identifierForVendor(), std::nullopt,
        Utils::encryptData(std::string("98765432")), Utils::encryptKeyData(nextKey), std::string("ab12"), false,
        std::string(""), [&](const CallOutcome& answer) {
            body = answer.body();
            answered = true;
        });
    if (!sent || !platform::MainLoop::main().runUntil([&] { return answered; }, options_.patience)) return false;
    LoginP2PUserParser parser;
    parser.parseJSONResponse(body);
    if (parser.statusCode() != 9000) return false;
    Utils::setDeviceTokenId(parser.authorisedTokenID());
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(nextKey));
    AppDelegate::shared()->setIsUserLogin(true);
    return true;
}

bool DeviceRun::paymentCards() {
    backend_->withWorld([](World& world) {
        auto& cards = world.profile.profileOf("98765432")->cards;
        std::erase_if(cards, [](const PaymentCard& card) { return !card.isDefault; });
    });
    driver_->launch();
    if (!waitFor("the session with the service", [] { return !Utils::getTokenID().value_or("").empty() && loaderGone(); }))
        return false;
    if (!logOnDirectly()) {
        note("the log-on failed");
        return false;
    }
    std::string cards;
    backend_->withWorld([&](World& world) { cards = cardsOf(world); });
    note("Kari is logged on; her cards at the bank: " + cards);

    auto list = std::make_shared<PaymentSourceViewController>();
    list->setSelectScreen(3);
    rootNavigation()->pushViewController(list, true);
    auto listShows = [&](size_t count) {
        return [list, count] { return list->paymentSourceDetailsArray().size() == count && loaderGone(); };
    };
    if (!waitFor("her card list with one card", listShows(1))) return false;

    auto playPage = [&](const std::string& what) {
        if (!waitFor("the card processor's page (" + what + ")", [] { return processorPage() != nullptr; }))
            return false;
        note("she types the card on the processor's page and confirms");
        return playTerminalPage(*processorPage()->webViewPayment(), *backend_);
    };
    auto edit = [&] {
        if (!list->isEditingMode()) list->navigationItem().rightBarButtonItem()->fire();
    };
    auto confirm = [&] {
        auto alert = ui::AlertCenter::shared().frontmost();
        if (alert) alert->clickButtonAtIndex(0);
        return alert != nullptr;
    };
    auto check = [&](int row) {
        auto cell = std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
            list->addCardTable()->cellForRowAtIndexPath({0, row}));
        if (cell && cell->btnCheckCard()) tap(cell->btnCheckCard());
    };

    note("she taps Edit, then Add");
    edit();
    list->toolbarButtons().at(2)->fire();
    if (!playPage("add a card")) return false;
    if (!waitFor("her card list with two cards", listShows(2))) return false;

    note("she taps Edit, ticks the new card and taps Set as default, then OK");
    edit();
    check(1);
    list->toolbarButtons().at(2)->fire();
    if (!confirm()) return false;
    auto secondIsDefault = [list] {
        const auto& shown = list->paymentSourceDetailsArray();
        return shown.size() == 2 && shown[1]->isDefaultCard && loaderGone();
    };
    if (!waitFor("the new card marked as her default card", secondIsDefault)) return false;

    note("she taps Edit, ticks the old card and taps Delete, then OK");
    edit();
    check(0);
    list->toolbarButtons().at(0)->fire();
    if (!confirm()) return false;
    if (!waitFor("her card list with the new card only", listShows(1))) return false;

    std::string before;
    backend_->withWorld([&](World& world) { before = cardsOf(world); });
    note("she taps Edit, ticks the card and taps Replace");
    edit();
    check(0);
    list->toolbarButtons().at(4)->fire();
    if (!playPage("replace the card")) return false;
    std::string after;
    auto replaced = [&] {
        backend_->withWorld([&](World& world) { after = cardsOf(world); });
        return processorPage() == nullptr && after != before && loaderGone();
    };
    if (!waitFor("the page closed and the card replaced", replaced)) return false;
    note("her cards at the bank before the replacement: " + before + "; after: " + after);
    return true;
}

}  // namespace kesto::sim
