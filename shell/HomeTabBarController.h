#pragma once
// The main screen after a log-on: a tab bar of three tabs (0 people, 1 groups,
// 2 purchases; each a BaseTabViewController) with an unread count on each.
// Loading it marks the customer as logged in and arms the idle-time logout;
// then, driven by notifications, it reloads the user details, checks the
// received pending payments, starts the notice chain of the selected tab and
// keeps the badges up to date.
//
// The log-on screens make it from the storyboard "TabMenu", set
// homeActionSelector (0 just after the profile was made, 1 a log-on, 2 back
// home after a payment started outside the app) and push it onto the root
// navigation controller, which owns it. It observes "removeNotification",
// "LoadLoginInfo", "getPeningTransaction" and the return to the foreground
// until "removeNotification" or its end. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/ui/TabBarController.h"
#include "shell/ShellScreens.h"

namespace kesto {

class BaseTabViewController;
class PendingTransactionBL;

class HomeTabBarController : public platform::ui::TabBarController,
                             public platform::ui::TabBarControllerDelegate,
                             public HomeTabBarScreen {
public:
    HomeTabBarController() = default;

    int homeActionSelector() const { return homeActionSelector_; }
    void setHomeActionSelector(int selector) { homeActionSelector_ = selector; }
    bool isCallPendingTransaction() const { return isCallPendingTransaction_; }
    const std::shared_ptr<PendingTransactionBL>& objPendingTarnsaction() const {
        return objPendingTarnsaction_;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void refreshUnReadCount();
    void loadLoginUserInfo();
    void updateLoginUserInfo();
    void getReceivePendingTransactionDetail();
    void chekMemoryForPendingTransactionBL();
    void showActiveCards();
    void showCardExpireCard();
    void getUserLimitDetails();
    void removeAllnotificaton();
    void didSelectViewController(platform::ui::TabBarController&,
                                 const std::shared_ptr<platform::ui::ViewController>&) override {}

    // The tab images shown while a tab is selected, by index.
    static const char* selectedImageName(std::size_t index);

private:
    std::shared_ptr<BaseTabViewController> selectedTab() const;
    void observe(const std::string& name, void (HomeTabBarController::*handler)());

    int homeActionSelector_ = 0;
    std::shared_ptr<PendingTransactionBL> objPendingTarnsaction_;
    bool isCallPendingTransaction_ = false;
    std::vector<platform::NotificationCenter::Subscription> observers_;
};

}  // namespace kesto
