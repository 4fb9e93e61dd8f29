#pragma once
// The base of the screens shown inside the home tab bar (people, groups,
// purchases). On top of the base screen it holds what every tab shares:
//   - the tab bar's navigation bar: settings on the left, the white logo,
//     and a plus button that drops the pop-over menu (send money, request
//     money, split bill);
//   - the user header: the round profile picture and the customer's name;
//   - the notices after a log-on, in a fixed chain: the info card or the
//     invoice action card, then the new-device question, the pending-payment
//     BankID question and the Touch ID security message; and the expired-card
//     question;
//   - the switch of the whole app back to the PIN screen or the walkthrough
//     after a log-out or a deleted profile;
//   - the clean-up of a Touch ID token the server must forget.
//
// The tab bar owns its tab screens; the menu, the profile screen and the
// BankID screen refer back weakly. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "backend/road/Response.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"
#include "shell/OnboardingServices.h"
#include "shell/widgets/QEL_MoneyTransferPopOver.h"

namespace platform::ui {
class GestureRecognizer;
class NavigationItem;
}  // namespace platform::ui

namespace kesto {

class AsyncImageView;

class BaseTabViewController : public BaseViewViewController,
                              public profileViewController_delegate,
                              public QEL_MoneyTransferPopOver_delegate,
                              public bankIDValidationDelegate {
public:
    // Alert tags.
    static constexpr int kExpiredCardAlertTag = 78787;
    static constexpr int kPendingBankIdAlertTag = 100026;
    static constexpr int kRejectAlertTag = 54321;
    static constexpr int kNoContactsAlertTag = 9999;
    // The profile picture's view tag (the tap that opens the profile).
    static constexpr int kUserImageTag = 98654;
    // The menu's height and the owner's dimming behind it (0.2 before system
    // version 8).
    static constexpr double kPopOverHeight = 165;
    static constexpr double kPopOverDimming = 0.7;
    static constexpr double kPopOverDimmingBeforeVersion8 = 0.2;

    // User-default keys.
    static constexpr const char* kCardExpiryState = "cardExpiryState";
    static constexpr const char* kSwitchKey = "switchKey";
    static constexpr const char* kTouchIdDeleteRequired = "TOUCHID_TOKEN_KEY_DELETE_REQUIRED_FROM_SERVER";

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- hooks (empty here)
    virtual void resetOperation();
    virtual void rejectTransaction();
    virtual void dataRefreshInitiatedFromTabController();

    // ---- header
    void designScreen();
    void updateUserInfo();
    void userInfoClick();
    const std::shared_ptr<AsyncImageView>& userImageBtn() const { return userImageBtn_; }
    const std::shared_ptr<platform::ui::Label>& userNameLabel() const { return userNameLabel_; }

    // ---- bar items (on the tab bar controller's navigation item)
    void removeNavigationBarItem();
    void addNigationBarItemForPeopleGroupAndPurchase();
    void createCustomNavigationBarWithBackButton(bool leftButton, const std::string& leftImage,
                                                 bool rightButton, const std::string& rightImage) override;
    void setWhiteNavigationTitleImage() override;
    void leftBtnClick();

    // ---- plus menu
    void rightButtonClick() override;
    // Turns the plus into a cross while the menu is open, and back.
    virtual void rotateBarButtonItem(bool open);
    void dismissPopover() override;
    void removePopOver();
    void tableViewDidselectIndexpath(int row) override;
    const std::shared_ptr<QEL_MoneyTransferPopOver>& viewPopOver() const { return viewPopOver_; }
    bool isSelectPopOver() const { return isSelectPopOver_; }
    const std::shared_ptr<platform::ui::Button>& btnSelectOption() const { return btnSelectOption_; }

    // ---- notices
    void checkForActiveInfoOrActionCard();
    void processActiveInfoCard(const std::shared_ptr<Response>& answer);
    void processSelectiveInvoice();
    // The older start of the info card, which no screen of the app calls: a
    // card not in the user-defaults list "infoCardArray" is fetched through
    // the older reader and its pages shown in the older pager.
    // Nothing in the app calls it.
    void loadInfoCardView();
    void showAlertForNewDeviceNotificaton();
    void showBankIdAutheticationForPendingTransaction();
    void touchIdSecurityMessage();
    void expireCardMessage();
    void navigatePaymentSource();
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;
    void disableTouchId();
    void processDisableTokenIdResponse(const std::shared_ptr<Response>& answer);

    // ---- leaving
    void logoutDeleteApplication(const std::string& reason) override;

    static std::shared_ptr<platform::ui::ViewController> fetchViewControllerWithIdentifier(
        const std::string& identifier, const std::string& storyboard);

protected:
    // Drops a new menu of these rows (titles, their icons' image names, the
    // list's height) from above the screen into place, dimming what lies
    // under it once it is there; the one road of every "+" of the tab
    // screens.
    void showPopOver(const std::vector<std::string>& titles, const std::vector<std::string>& images,
                     double heightOfPopover);
    // Where the menu lies: the tab bar's view, over the tabs' shared bar and
    // tab bar, or the screen's own view where no tab bar holds the screen.
    virtual std::shared_ptr<platform::ui::View> popOverHost();
    // The menu's frame in its host, open or closed (one height above).
    virtual platform::ui::Rect popOverFrame(bool open);
    // Switches the screen's controls off while the menu slides (YES) and on
    // again once it has (NO); nothing here.
    virtual void disableButtons(bool disable);

private:
    // The navigation item the customer sees above every tab: the tab bar's.
    platform::ui::NavigationItem& barItem();
    std::shared_ptr<platform::ui::ViewController> barOwner();
    void presentInNavigation(const std::shared_ptr<platform::ui::ViewController>& screen,
                             bool removeHairline);

    std::shared_ptr<AsyncImageView> userImageBtn_;
    std::shared_ptr<platform::ui::Label> userNameLabel_;
    std::shared_ptr<platform::ui::ImageView> profileNameBGImageView_;
    std::shared_ptr<platform::ui::Button> btnSelectOption_;
    std::shared_ptr<QEL_MoneyTransferPopOver> viewPopOver_;
    bool isSelectPopOver_ = false;
    // The info-card look-up while it runs.
    std::shared_ptr<InfoCardLookup> infoCardLookup_;
    // The older reader while its call runs.
    std::shared_ptr<OlderInfoCardReader> infoCardManager_;
};

}  // namespace kesto
