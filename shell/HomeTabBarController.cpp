/*
 * Runs the tab bar of a logged-on customer as a chain of service answers. Loading the view
 * subscribes the handlers; the log-in notification then fetches the user details, whose answer
 * redraws the selected tab and leads either to the pending-payment check or straight to the tab's
 * cards. homeActionSelector_ and isCallPendingTransaction_ choose the branch, so the selector must
 * be set before the view loads. Handlers that touch the controller hold it weakly and do nothing
 * once it is gone.
 */
#include "shell/HomeTabBarController.h"

#include "backend/p2p/PendingTransactionBL.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/TabBarItemBadge.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }
std::shared_ptr<CustomerProfileAccess> tabProfile() { return ShellServices::shared().customerProfile; }

}  // namespace

// Gives null from index 3 on, so a caller must stay below 3 before making an image of the name, as
// the badge loop does.
const char* HomeTabBarController::selectedImageName(std::size_t index) {
    static const char* const names[] = {"navIcnPeopleActive", "navIcnGroupsActive", "navIcnPurchaseActive"};
    return index < 3 ? names[index] : nullptr;
}

// The subscription lasts as long as its entry in observers_.
void HomeTabBarController::observe(const std::string& name, void (HomeTabBarController::*handler)()) {
    observers_.push_back(center().observe(name, platform::whileAlive(sharedAs<HomeTabBarController>(), handler)));
}

void HomeTabBarController::viewDidLoad() {
    TabBarController::viewDidLoad();
    auto app = AppDelegate::shared();
    ShellServices::shared().sessionPresence->armIdleLogout();
    setDelegate(sharedAs<ui::TabBarControllerDelegate>());
    isCallPendingTransaction_ = true;
    // Marks the details as stale, so the first loadLoginUserInfo goes to the service instead of
    // only redrawing.
    if (auto customer = tabProfile()) customer->setIsUserdetailmodified(true);
    observe(kRemoveNotificationNotification, &HomeTabBarController::removeAllnotificaton);
    observe(kLoadLoginInfoNotification, &HomeTabBarController::loadLoginUserInfo);
    observe(kGetPeningTransactionNotification, &HomeTabBarController::getReceivePendingTransactionDetail);
    ShellServices::shared().sessionPresence->setLoggedOn(true);
    // 0 is also the member's initial value, so a controller whose selector was not set shows this
    // alert too.
    if (homeActionSelector_ == 0)
        app->customAlert(localized("PROFILE_CREATION_MESSAGE_HEADING"),
                         localized("PROFILE_CREATION_MESSAGE_TEXT"), localized("OK_BUTTON_TEXT"));
    // Tab titles: orange when selected, grey otherwise.
    ui::TextAttributes selected;
    selected.foregroundColor = badgeBackground::selectedColor();
    ui::TextAttributes normal;
    normal.foregroundColor = badgeBackground::unselectedColor();
    // Taken by reference: the writes below change the shared appearance, not a copy.
    auto& look = ui::Appearance::shared().tabBarItem;
    look.titleTextAttributes[ui::ControlStateSelected] = selected;
    look.titleTextAttributes[ui::ControlStateNormal] = normal;
    observe(ui::kApplicationWillEnterForegroundNotification, &HomeTabBarController::refreshUnReadCount);
}

void HomeTabBarController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    refreshUnReadCount();
}

void HomeTabBarController::refreshUnReadCount() {
    auto counts = AppDelegate::shared()->applicationBMO();
    if (!counts) return;
    std::weak_ptr<HomeTabBarController> weakSelf = sharedAs<HomeTabBarController>();
    // Weak, so that a handler kept by the counts object would not keep that object alive.
    std::weak_ptr<ApplicationBMOAccess> weakCounts = counts;
    // Whatever the answer, the badges show the counts the object holds.
    counts->fetchUnreadCountForAllTabsWithCompletionHandler(
        [weakSelf, weakCounts](const std::shared_ptr<Response>&) {
            auto self = weakSelf.lock();
            auto held = weakCounts.lock();
            if (!self || !held) return;
            const auto& items = self->tabBar()->items();
            // Bounded both by the items present and by 3, the number of image names and counts.
            for (std::size_t i = 0; i < items.size() && i < 3; ++i) {
                items[i]->setSelectedImage(ui::Image::named(selectedImageName(i)));
                const auto count = i == 0   ? held->peopleUnreadCount()
                                   : i == 1 ? held->groupUnreadCount()
                                            : held->duePaymentsUnreadCount();
                // The last argument marks the selected tab: with index 1 selected, items 0, 1 and
                // 2 get false, true and false.
                badgeBackground::showCustomBadgeCount(*items[i], count, i == self->selectedIndex());
            }
        });
}

// Null when nothing is selected or the selected screen is not a BaseTabViewController; callers
// test for it.
std::shared_ptr<BaseTabViewController> HomeTabBarController::selectedTab() const {
    return std::dynamic_pointer_cast<BaseTabViewController>(selectedViewController());
}

void HomeTabBarController::loadLoginUserInfo() {
    auto customer = tabProfile();
    if (!customer) return;
    // With unchanged details the tab is only redrawn: the pending-payment check, the cards and the
    // limits are all skipped.
    if (!customer->isUserdetailmodified()) {
        updateLoginUserInfo();
        return;
    }
    Utils::showActivityIndicator(true, localized("Loading..."));
    std::weak_ptr<HomeTabBarController> weakSelf = sharedAs<HomeTabBarController>();
    customer->getUserdetailfromWebservice([weakSelf](int code) {
        // Comes before the early return, so the indicator also goes away after a failure or when
        // the controller no longer exists.
        Utils::showActivityIndicator(false, localized("Loading..."));
        auto self = weakSelf.lock();
        if (!self || code != 0) return;
        self->updateLoginUserInfo();
        auto details = tabProfile();
        // Selector 0 checks pending payments whatever the flag says. With selector 1, a first load
        // without BankID runs the check, which clears the flag, so the next load goes directly to
        // the cards. Missing details count as not BankID-authenticated.
        if (self->homeActionSelector_ == 0)
            self->getReceivePendingTransactionDetail();
        else if (!self->isCallPendingTransaction_)
            self->showActiveCards();
        // A BankID-authenticated customer is not asked about pending payments.
        else if (details && details->isBankIDAuthenticated())
            self->showActiveCards();
        else
            self->getReceivePendingTransactionDetail();
        // Started on every branch, without waiting for the pending-payment answer.
        self->getUserLimitDetails();
    });
}

void HomeTabBarController::updateLoginUserInfo() {
    if (auto tab = selectedTab()) {
        tab->updateUserInfo();
        tab->dataRefreshInitiatedFromTabController();
        tab->removeNavigationBarItem();
        if (dynamic_cast<PeopleTabScreen*>(tab.get()) || dynamic_cast<GroupTabScreen*>(tab.get()) ||
            dynamic_cast<PurchaseTabScreen*>(tab.get()))
            tab->addNigationBarItemForPeopleGroupAndPurchase();
    }
    if (homeActionSelector_ == 1 || homeActionSelector_ == 2) showCardExpireCard();
}

// Made on first use and then kept, so the answer handler can read the result from the same object
// that made the call.
void HomeTabBarController::chekMemoryForPendingTransactionBL() {
    if (!objPendingTarnsaction_) objPendingTarnsaction_ = std::make_shared<PendingTransactionBL>();
}

void HomeTabBarController::getReceivePendingTransactionDetail() {
    chekMemoryForPendingTransactionBL();
    std::weak_ptr<HomeTabBarController> weakSelf = sharedAs<HomeTabBarController>();
    objPendingTarnsaction_->callPendingTransactionWithBlock(
        [weakSelf](const std::any&, int32_t code, int32_t) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Cleared before the code is examined, so a failed check also counts as done. The
            // failure shows its error, and the cards still follow.
            self->isCallPendingTransaction_ = false;
            if (code != 0) {
                AppDelegateExtension::sharedManager()->showErrorInWebservice(code, "");
            } else if (self->objPendingTarnsaction_ &&
                       self->objPendingTarnsaction_->isBankIdRequiredForPeningTransaction()) {
                // Only ever raised here; an answer that needs no BankID leaves the earlier value
                // standing.
                AppDelegate::shared()->setIsBankIdRequired(true);
            }
            self->showActiveCards();
            auto tab = self->selectedTab();
            if (tab && dynamic_cast<PeopleTabScreen*>(tab.get()))
                tab->dataRefreshInitiatedFromTabController();
        });
}

void HomeTabBarController::showActiveCards() {
    // After a return from an outside payment (2) no cards are shown.
    if (homeActionSelector_ != 0 && homeActionSelector_ != 1) return;
    if (auto tab = selectedTab()) tab->checkForActiveInfoOrActionCard();
}

void HomeTabBarController::showCardExpireCard() {
    if (auto tab = selectedTab()) tab->expireCardMessage();
}

void HomeTabBarController::getUserLimitDetails() {
    auto customer = tabProfile();
    if (!customer) return;
    // Captures nothing, so a failure is reported even if the controller has gone; the limits
    // themselves are not read from the answer here.
    customer->getUserLimitsdetailfromWebservice([](const std::any&, int code) {
        if (code != 0) AppDelegateExtension::sharedManager()->showErrorInWebservice(code, "");
    });
}

// Ends every subscription at once, the foreground refresh included. Only viewDidLoad subscribes,
// so afterwards the badges are refreshed just by viewWillAppear or a direct call.
void HomeTabBarController::removeAllnotificaton() { observers_.clear(); }

}  // namespace kesto
