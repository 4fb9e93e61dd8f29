/*
 * Ties the card screens to their storyboard identifiers and opens the card processor page for the
 * screens that need it. registerCardScreens has to run before presentCardProcessorPage, because
 * the latter obtains its page by identifier and gives up when it gets none. The page is filled
 * completely before it is presented, since it reads its address as its view loads.
 */
#include "cards/CardScreens.h"

#include <memory>

#include "cards/BalanceViewController.h"
#include "cards/CardDetailsViewController.h"
#include "cards/D3SecureVerifyViewController.h"
#include "cards/CardSettingViewController.h"
#include "cards/PaymentSourceCardViewController.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/SettingQELVisaCardViewController.h"

#include "shell/OnboardingServices.h"
#include "shell/ShellScreens.h"

#include "shell/BaseViewViewController.h"
#include "shell/ShellUtilities.h"

#include "foundation/ReplyText.h"
#include "foundation/ServiceValueConverter.h"

#include "platform/Value.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace kesto {

namespace ui = platform::ui;

// Registers factories, not screens: each lambda makes a new object when it is run, so two openings
// do not share state.
void registerCardScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kPaymentSourceViewController,
                                  [] { return std::make_shared<PaymentSourceViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kCardDetailsViewController,
                                  [] { return std::make_shared<CardDetailsViewController>(); });
    // The constructor of this screen takes an outcome hold, so an instance may be made only when a
    // payment really needs the page, never in advance.
    ui::Storyboard::registerScene(kMainStoryboard, kD3SecureVerifyViewController,
                                  [] { return std::make_shared<D3SecureVerifyViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kPaymentSourceCardViewController,
                                  [] { return std::make_shared<PaymentSourceCardViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kCardSettingViewController,
                                  [] { return std::make_shared<CardSettingViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kBalanceViewController,
                                  [] { return std::make_shared<BalanceViewController>(); });
    // Opened by nothing in the app; registered so that it can be shown on its own.
    ui::Storyboard::registerScene(kMainStoryboard, kSettingQELVisaCardViewController,
                                  [] { return std::make_shared<SettingQELVisaCardViewController>(); });
}

void presentCardProcessorPage(BaseViewViewController& from, int mode, const std::shared_ptr<CardInfoBO>& card,
                              const BaseBO::WebserviceObject& answer) {
    // Comes first so that the loader is gone even when no page can be made and the function
    // returns early.
    from.hideLoader();
    auto page = std::dynamic_pointer_cast<CardDetailsViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kCardDetailsViewController));
    if (!page) return;
    // Either value may come as a number: each is taken as its text.
    const auto* reply = std::any_cast<platform::Value>(&answer);
    // The pointer form of any_cast gives null instead of throwing when the answer holds another
    // type; each key then reads as an empty string.
    auto text = [reply](const char* key) {
        return reply ? ReplyText::described.textOrEmpty(*reply, key) : std::string();
    };
    // The number must be one of the page's modes, for example 1 for replace; it later selects the
    // service call.
    page->setCardDetailScreenName(static_cast<CardDetailsViewController::Mode>(mode));
    // Without a card the page's own pointer stays null, which its replace call covers with a blank
    // card.
    if (card) page->setObjCard(card);
    page->setStrPspTransactionId(text("pspTransactionId"));
    page->setStrPspTransactUrlForPayment(text("terminalURL"));
    // As the root of a controller of its own, the page leaves by dismissal, which is what its
    // close() does.
    auto pageNav = ui::NavigationController::withRoot(page);
    BaseViewViewController::removeNavigationBarDefaultLine(pageNav);
    from.presentViewController(pageNav, true);
}

}  // namespace kesto
