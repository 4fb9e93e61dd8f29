/*
 * Gives the tab screens their common frame: the user header, the navigation bar items, the sliding
 * "+" menu and the notices. Bar items and menu go to the tab bar controller when there is one, so
 * the tabs share them, and otherwise to the screen itself. A "+" tap opens or closes the menu by
 * isSelectPopOver_, and a chosen row opens its screen if contacts may be read. The card check
 * leads on, card or no card, to the new-device, BankID and Touch ID notices. Service answers hold
 * the screen weakly, so a late one finds it gone and does nothing.
 */
#include "shell/BaseTabViewController.h"

#include <cmath>
#include <numbers>

#include "backend/road/BaseBO.h"
#include "foundation/Utils/KeychainItems.h"
#include "model/AsyncImageView.h"
#include "model/InvoiceChoice.h"
#include "foundation/Utils/SessionValues.h"
#include "model/Look.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

// May be null, so each caller tests it; the returned copy keeps the profile alive while the caller
// works with it.
std::shared_ptr<CustomerProfileAccess> profile() { return ShellServices::shared().customerProfile; }

// The profile picture's type for the picture loader.
constexpr int kProfilePictureType = 7;

}  // namespace

// The screen comes back as a plain ViewController. Callers reach its set-up interface by a dynamic
// cast; when that gives null they either open the screen without the set-up or go on without it.
std::shared_ptr<ui::ViewController> BaseTabViewController::fetchViewControllerWithIdentifier(
    const std::string& identifier, const std::string& storyboard) {
    return ui::Storyboard::storyboardWithName(storyboard)
        ->instantiateViewControllerWithIdentifier(identifier);
}

// ---------------------------------------------------------------- look and header

void BaseTabViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    // The bar belongs to the navigation controller around the tab bar, so its look is set once for
    // the tabs together. A screen outside a tab bar leaves its bar untouched.
    if (auto tabs = tabBarController()) {
        if (auto nav = tabs->navigationController()) {
            auto& bar = nav->navigationBar();
            bar->setBarTintColor(barTintColor());
            bar->setTranslucent(false);
            ui::TextAttributes title;
            title.font = look::medium(18);
            title.foregroundColor = ui::Color::white(1, 0.7);
            bar->setTitleTextAttributes(title);
        }
    }
    ui::TextAttributes white;
    white.foregroundColor = ui::Color::whiteColor();
    if (auto left = navigationItem().leftBarButtonItem())
        left->setTitleTextAttributes(white, ui::ControlStateNormal);
    if (auto right = navigationItem().rightBarButtonItem())
        right->setTitleTextAttributes(white, ui::ControlStateNormal);

    // The user header, as the tab screens' layout has it.
    const double width = view()->frame().width();
    // The header is 50 points high. On a view 320 points wide the picture covers x 10 to 50, with
    // 5 points free above and below, and the name starts at 60 and is 320 - 70 = 250 wide, ending
    // 10 points before the edge.
    profileNameBGImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, 50});
    if (auto background = ui::Image::named("profilenameBg"))
        profileNameBGImageView_->setImage(background->resizable({0, 10, 0, 0}));
    view()->addSubview(profileNameBGImageView_);
    userImageBtn_ = std::make_shared<AsyncImageView>(ui::Rect{10, 5, 40, 40});
    userImageBtn_->setTag(kUserImageTag);
    // The view owns the recognizer and the screen owns the view, so a strong reference in the tap
    // block would keep the screen alive for good.
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    userImageBtn_->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->userInfoClick();
        }));
    view()->addSubview(userImageBtn_);
    userNameLabel_ = std::make_shared<ui::Label>(ui::Rect{60, 15, width - 70, 20});
    view()->addSubview(userNameLabel_);
    // Comes last because it works on userImageBtn_, made just above. It hides the picture until
    // updateUserInfo has a customer to show.
    designScreen();
}

void BaseTabViewController::viewDidAppear(bool animated) {
    BaseViewViewController::viewDidAppear(animated);
    // Half the width turns the square into a circle: 40 points wide gives a radius of 20. The
    // clipping set in designScreen is what cuts the picture to that shape.
    if (userImageBtn_) userImageBtn_->layer().cornerRadius = userImageBtn_->frame().width() / 2;
}

void BaseTabViewController::viewDidDisappear(bool animated) {
    BaseViewViewController::viewDidDisappear(animated);
    // Out of sight the menu has nothing left to slide for: it goes at once,
    // so the screen comes back with the menu closed and "+" ready.
    removePopOver();
}

// Does nothing here; tableViewDidselectIndexpath calls it before it opens the chosen screen, so a
// tab can clear its own state there.
void BaseTabViewController::resetOperation() {}
// Does nothing here; reached from clickedButtonAtIndex when the first button of the reject alert
// is pressed.
void BaseTabViewController::rejectTransaction() {}
void BaseTabViewController::dataRefreshInitiatedFromTabController() {}

void BaseTabViewController::designScreen() {
    if (!userImageBtn_) return;
    userImageBtn_->setHidden(true);
    userImageBtn_->setClipsToBounds(true);
    userImageBtn_->layer().borderWidth = 1.5;
    userImageBtn_->layer().borderColor = ui::Color::whiteColor();
}

// Fills the header from the profile. A loaded picture is read from its file; otherwise the default
// picture stands in, and the loader is asked for the real one if the customer has any. Without a
// header (before viewDidLoad) or without a profile nothing changes.
void BaseTabViewController::updateUserInfo() {
    auto customer = profile();
    if (!userImageBtn_ || !customer) return;
    userImageBtn_->setHidden(false);
    const auto path = customer->getProfileImage();
    if (customer->isImageLoaded() && path) {
        userImageBtn_->setImage(ui::Image::withContentsOfFile(*path));
    } else {
        userImageBtn_->setImage(ui::Image::named("kesto_homepage_default_image"));
        if (customer->isImageAvailable()) {
            // The loader may answer after the profile has been replaced or dropped; held weakly,
            // the profile is not kept alive by a running load.
            std::weak_ptr<CustomerProfileAccess> weakProfile = customer;
            userImageBtn_->getProfileImagefromCache(
                customer->profilePhotoId(), kProfilePictureType, customer->ProfilePhotoUpdatedTime(),
                [weakProfile](const std::shared_ptr<AsyncImageView>&, const Text& loaded) {
                    // No path means nothing was loaded, and the profile then keeps what it had.
                    if (auto owner = weakProfile.lock(); owner && loaded) owner->setProfileImage(*loaded);
                });
        }
    }
    userImageBtn_->setUserInteractionEnabled(true);
    userNameLabel_->setFont(look::light(14));
    // "%@ %@": a missing first name leaves the blank before the last name.
    userNameLabel_->setText(customer->firstName() + " " + customer->lastName());
}

void BaseTabViewController::userInfoClick() {
    // The screen reports back to this one through the callback set below, which therefore has to
    // be in place before the push. A screen of another type is still pushed, only without the
    // callback.
    auto screen = fetchViewControllerWithIdentifier(kMyProfileVC, kMainStoryboard);
    if (auto profileScreen = std::dynamic_pointer_cast<MyProfileScreen>(screen))
        profileScreen->setCallBackMyprofile(sharedAs<profileViewController_delegate>());
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// ---------------------------------------------------------------- bar items

std::shared_ptr<ui::ViewController> BaseTabViewController::barOwner() {
    // Inside a tab bar the navigation controller holds the tab bar controller, not the single tab,
    // so the bar shows the tab bar controller's item. Items set on the tab's own navigation item
    // would not be seen.
    if (auto tabs = tabBarController()) return tabs;
    return shared_from_this();
}

ui::NavigationItem& BaseTabViewController::barItem() { return barOwner()->navigationItem(); }

// The tabs share one navigation item, so whatever one tab put there stays for the next until it is
// cleared or replaced.
void BaseTabViewController::removeNavigationBarItem() {
    barItem().setLeftBarButtonItem(nullptr);
    barItem().setRightBarButtonItem(nullptr);
    barItem().setTitleView(nullptr);
}

// Only the settings button comes from the common builder. The "+" is built by hand because
// btnSelectOption_ must be kept for rotateBarButtonItem to turn.
void BaseTabViewController::addNigationBarItemForPeopleGroupAndPurchase() {
    createCustomNavigationBarWithBackButton(true, "settings", false, "");
    setWhiteNavigationTitleImage();
    auto self = sharedAs<BaseTabViewController>();
    // The container is a button with the same action as the "+" inside it, which starts at x 35. A
    // touch in the empty 35 points to its left therefore opens the menu too.
    auto container = std::make_shared<ui::Button>(ui::Rect{0, 0, 60, 64}, ui::ButtonType::Custom);
    container->setExclusiveTouch(true);
    container->setBackgroundColor(ui::Color::clear());
    container->addTarget(self, &BaseTabViewController::rightButtonClick, ui::ControlEventTouchUpInside);
    btnSelectOption_ = std::make_shared<ui::Button>(ui::Rect{35, 0, 30, container->frame().height()},
                                                    ui::ButtonType::Custom);
    btnSelectOption_->setExclusiveTouch(true);
    btnSelectOption_->setImage(ui::Image::named("plussbutton"), ui::ControlStateNormal);
    btnSelectOption_->setAccessibilityLabel("plus");
    btnSelectOption_->addTarget(self, &BaseTabViewController::rightButtonClick,
                                ui::ControlEventTouchUpInside);
    container->addSubview(btnSelectOption_);
    barItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(container));
}

// Each side is set only when its flag is true; with false the item already there stays, so callers
// that want an empty side call removeNavigationBarItem first. The image name doubles as the
// accessibility label.
void BaseTabViewController::createCustomNavigationBarWithBackButton(bool leftButton,
                                                                    const std::string& leftImage,
                                                                    bool rightButton,
                                                                    const std::string& rightImage) {
    barItem().setHidesBackButton(true);
    auto self = sharedAs<BaseTabViewController>();
    auto imageButton = [](const std::string& image, ui::EdgeInsets insets) {
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40}, ui::ButtonType::Custom);
        button->setExclusiveTouch(true);
        button->setImage(ui::Image::named(image), ui::ControlStateNormal);
        button->setAccessibilityLabel(image);
        button->setImageEdgeInsets(insets);
        return button;
    };
    if (leftButton) {
        // The negative inset draws the image 25 points nearer the screen's left edge without
        // moving the button; the right button does the same with 20 points on its side.
        auto button = imageButton(leftImage, {0, -25, 0, 0});
        button->addTarget(self, &BaseTabViewController::leftBtnClick, ui::ControlEventTouchUpInside);
        barItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }
    if (rightButton) {
        auto button = imageButton(rightImage, {0, 0, 0, -20});
        button->addTarget(self, &BaseTabViewController::rightButtonClick, ui::ControlEventTouchUpInside);
        barItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }
}

void BaseTabViewController::setWhiteNavigationTitleImage() {
    // Centres the 107-point logo on the window's width: at 320 points x is (320 - 107) / 2 =
    // 106.5.
    const double width = AppDelegate::shared()->windowWidth(view()->frame().width());
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{(width - 107) / 2, 20, 107, 24});
    logo->setImage(ui::Image::named("kestologo_top"));
    logo->setAccessibilityLabel("logo");
    barItem().setTitleView(logo);
}

void BaseTabViewController::presentInNavigation(const std::shared_ptr<ui::ViewController>& screen,
                                                bool removeHairline) {
    // A presented screen gets a navigation controller of its own, so the items it sets do not
    // touch the bar the tabs share.
    auto nav = ui::NavigationController::withRoot(screen);
    if (removeHairline) removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

void BaseTabViewController::leftBtnClick() {
    // The menu lies in the tab bar's view and would still be open when she comes back from the
    // settings. With no menu up this merely turns the "+" upright.
    dismissPopover();
    presentInNavigation(fetchViewControllerWithIdentifier(kQEL_Setting_ViewController, kMainStoryboard),
                        false);
}

// ---------------------------------------------------------------- plus menu

std::shared_ptr<ui::View> BaseTabViewController::popOverHost() {
    return tabBarController() ? tabBarController()->view() : view();
}

// The closed frame is the open one moved up by its full height, just out of sight. With a width of
// 320 and a height of 568, open is {0, 0, 320, 568} and closed is {0, -568, 320, 568}. The height
// is that of the host from popOverHost, so the menu covers the tab bar as well.
ui::Rect BaseTabViewController::popOverFrame(bool open) {
    const double width = view()->frame().width();
    auto tabs = tabBarController();
    const double height = tabs ? tabs->view()->frame().height() : view()->frame().height();
    return {0, open ? 0 : -height, width, height};
}

// Does nothing here. The menu animations call it with true as a slide starts and with false when
// it ends, so a tab can block its own buttons meanwhile.
void BaseTabViewController::disableButtons(bool) {}

void BaseTabViewController::rightButtonClick() {
    // The "+" is a toggle. The flag, not viewPopOver_, decides, because a menu that is sliding
    // away still exists but already counts as closed.
    if (isSelectPopOver_) {
        isSelectPopOver_ = false;
        dismissPopover();
        return;
    }
    if (auto group = ShellServices::shared().splitBillGroup) {
        group->removeMessageandSettlement();
        group->removeShareInstanceBO();
    }
    checkContactListAccess();
    rotateBarButtonItem(true);
    // An earlier menu may still be on its way out; it is taken down at once, so that no two menus
    // lie over each other.
    removePopOver();
    showPopOver({localized("SEND_MONEY_TEXT"), localized("REQUEST_MONEY_TEXT"), localized("SPLIT_BILL_TITLE")},
                {"sendarrow", "requestarrow", "split_bill"}, kPopOverHeight);
}

// Builds the menu at its open size, so its rows are laid out for that, then moves it above the
// screen and slides it down. The background stays clear during the slide and is dimmed when it
// ends.
void BaseTabViewController::showPopOver(const std::vector<std::string>& titles,
                                        const std::vector<std::string>& images, double heightOfPopover) {
    const ui::Rect open = popOverFrame(true);
    viewPopOver_ = std::make_shared<QEL_MoneyTransferPopOver>(ui::Rect{0, 0, open.width(), open.height()});
    viewPopOver_->designPopOverScreen(titles, images, heightOfPopover);
    viewPopOver_->setClipsToBounds(true);
    viewPopOver_->setCallBackPopover(sharedAs<QEL_MoneyTransferPopOver_delegate>());
    viewPopOver_->setAlpha(1);
    viewPopOver_->setFrame(popOverFrame(false));
    popOverHost()->addSubview(viewPopOver_);
    viewPopOver_->imgBackground()->setAlpha(0);

    // The blocks hold the menu itself, so it lives to the end of the slide even if removePopOver
    // drops it meanwhile. The screen is held weakly.
    auto menu = viewPopOver_;
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    ui::View::animateWithDuration(
        0.3,
        [weakSelf, menu, open] {
            if (auto self = weakSelf.lock()) self->disableButtons(true);
            menu->setFrame(open);
        },
        [weakSelf, menu](bool) {
            if (auto self = weakSelf.lock()) self->disableButtons(false);
            auto background = menu->imgBackground();
            background->setBackgroundColor(ui::Color::black());
            background->setAlpha(menu->lessIos8() ? kPopOverDimmingBeforeVersion8 : kPopOverDimming);
        });
    // Set when the slide starts, not when it ends: a second "+" within the 0.3 seconds closes this
    // menu instead of opening another.
    isSelectPopOver_ = true;
}

// Turns the "+" by 45 degrees, so that it looks like a cross, or back upright. The transform is
// set outright and not added to the present one, so repeated calls with the same value do not turn
// it further. Before the bar item is made there is nothing to turn.
void BaseTabViewController::rotateBarButtonItem(bool open) {
    auto button = btnSelectOption_;
    if (!button) return;
    ui::View::animateWithDuration(
        0.4, 0, ui::AnimationOptionCurveLinear,
        [button, open] {
            button->setTransform(open ? ui::Transform::rotation(std::numbers::pi / 4)
                                      : ui::Transform::identity());
        },
        nullptr);
}

void BaseTabViewController::dismissPopover() {
    rotateBarButtonItem(false);
    // The menu is closed from the moment it starts to slide away: the next
    // "+" opens a new one (dropping this one at once), and the rows on their
    // way out take no more touches.
    isSelectPopOver_ = false;
    auto menu = viewPopOver_;
    // Callers need not check for a menu first: with none up, turning the button back was all there
    // was to do.
    if (!menu) return;
    menu->setUserInteractionEnabled(false);
    menu->setBackgroundColor(ui::Color::clear());
    menu->imgBackground()->setBackgroundColor(ui::Color::clear());
    const ui::Rect closed = popOverFrame(false);
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    ui::View::animateWithDuration(
        0.3,
        [weakSelf, menu, closed] {
            if (auto self = weakSelf.lock()) self->disableButtons(true);
            menu->setFrame(closed);
        },
        [weakSelf, menu](bool) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Only the menu that was closing: one opened meanwhile stays.
            if (self->viewPopOver_ == menu) self->removePopOver();
            self->disableButtons(false);
        });
}

// Takes the menu down without animation and may be called with none up. It leaves the turn of the
// "+" alone; dismissPopover and rightButtonClick see to that themselves.
void BaseTabViewController::removePopOver() {
    if (viewPopOver_) {
        // A copy of the list, since removing a subview changes the menu's own list while the loop
        // runs.
        auto subviews = viewPopOver_->subviews();
        for (const auto& subview : subviews) subview->removeFromSuperview();
        // An animation block can hold the menu past this point; without its callback it can no
        // longer report a row to this screen.
        viewPopOver_->setCallBackPopover({});
        viewPopOver_->removeFromSuperview();
        viewPopOver_.reset();
    }
    isSelectPopOver_ = false;
}

// The rows follow the titles given in rightButtonClick: 0 sends money, 1 requests it, 2 splits a
// bill. Sending and requesting share the contact list, which is told type 1 for row 0 and type 2
// for row 1. Without access to the contacts no screen opens and an alert says why; the menu closes
// either way.
void BaseTabViewController::tableViewDidselectIndexpath(int row) {
    if (isContactAccessPermissionGranted()) {
        resetOperation();
        std::shared_ptr<ui::ViewController> screen;
        if (row == 2) {
            screen = fetchViewControllerWithIdentifier(kSplitBillViewController, kMainStoryboard);
            if (auto splitBill = std::dynamic_pointer_cast<SplitBillScreen>(screen)) {
                splitBill->setParentScreen(1);
                splitBill->setGroupScreenStatus(1);
            }
        } else {
            screen = fetchViewControllerWithIdentifier(kContactListViewController, kMainStoryboard);
            if (auto contacts = std::dynamic_pointer_cast<ContactListScreen>(screen))
                contacts->setRequestMoneyScreenType(row == 0 ? 1 : 2);
        }
        presentInNavigation(screen, true);
    } else {
        ShowAlertView(localized("NOT_HAVE_ACCESS_TO_CONTACTS"), true, kNoContactsAlertTag, "");
    }
    dismissPopover();
}

// ---------------------------------------------------------------- notices

void BaseTabViewController::checkForActiveInfoOrActionCard() {
    // A customer who has not yet chosen about invoices is shown that card, and the information
    // card is not looked up this time. With a choice made, or with no profile, the lookup runs.
    auto customer = profile();
    if (customer && customer->invoiceStatus() == InvoiceChoice::notChosen) {
        processSelectiveInvoice();
    } else {
        auto& make = ShellServices::shared().makeInfoCardLookup;
        // Kept in the member because the answer comes later; processActiveInfoCard lets it go. A
        // new check replaces the one held.
        infoCardLookup_ = make ? make() : nullptr;
        if (infoCardLookup_) {
            std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
            infoCardLookup_->checkAndfetchActiveInfoCardWithCompletionHandler(
                [weakSelf](const std::shared_ptr<Response>& answer) {
                    if (auto self = weakSelf.lock()) self->processActiveInfoCard(answer);
                });
        } else {
            // With no lookup to ask, a null answer takes the same way as a failed one, so the
            // notices after the card are still shown.
            processActiveInfoCard(nullptr);
        }
    }
    // Independent of the cards: a removal that is still due is tried again at each check. A flag
    // never set counts as false.
    if (bridge::userDefaultBool(kTouchIdDeleteRequired).value_or(false)) disableTouchId();
}

void BaseTabViewController::loadInfoCardView() {
    // Without an active card there is nothing to fetch.
    const Text cardId = Utils::getInfoCardId();
    if (!cardId || cardId->empty()) return;
    // Ids of cards not to be shown again. If the list holds "12" and the active card is "12", the
    // method ends before any request; entries that are not text are passed over.
    const auto closed = platform::UserDefaults::standard()->objectForKey("infoCardArray");
    if (closed && closed->isArray())
        for (const auto& id : closed->elements())
            if (id.isText() && *id.asText() == *cardId) return;
    auto& make = ShellServices::shared().makeInfoCardManager;
    // The member keeps the manager alive until its reply. Without a factory nothing is fetched and
    // no card is shown.
    infoCardManager_ = make ? make() : nullptr;
    if (!infoCardManager_) return;
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    infoCardManager_->getActiveInfoCardDetailsgetActiveInfoCardDetailsForTokenID(
        Utils::getTokenID(), cardId, [weakSelf](const std::any& reply, int32_t code, int32_t) {
            auto self = weakSelf.lock();
            if (!self) return;
            // Taken out of the member before the reply is judged, so a failed fetch leaves no
            // manager behind either. The local pointer keeps it alive to the end of the block.
            auto reader = std::move(self->infoCardManager_);
            const auto* dictionary = std::any_cast<platform::Value>(&reply);
            // A card that could not be fetched is not shown, as after a log-on.
            if (code != 0 || !dictionary || !reader) return;
            // The manager has to read the dictionary before the pager takes its cards from it, and
            // the pager needs them before it is presented.
            reader->initWithInfoCardsDictionary(*dictionary);
            auto screen = fetchViewControllerWithIdentifier(kInfoCardViewController, kMainStoryboard);
            auto pager = std::dynamic_pointer_cast<OlderInfoCardScreen>(screen);
            if (!pager) return;
            pager->setCardArrayFrom(*reader);
            self->presentViewController(screen, true);
        });
}

// Every way out leads to showAlertForNewDeviceNotificaton: at once when there is no successful
// answer or the screen is not an information card, and otherwise through the card's completion
// block. A new early return must call it too, or the notices after the card are lost.
void BaseTabViewController::processActiveInfoCard(const std::shared_ptr<Response>& answer) {
    infoCardLookup_.reset();
    if (!answer || !answer->isSuccess()) {
        showAlertForNewDeviceNotificaton();
        return;
    }
    auto screen = fetchViewControllerWithIdentifier(kInfoCardViewController, kTabMenuStoryboard);
    auto card = std::dynamic_pointer_cast<InfoCardScreen>(screen);
    if (!card) {
        showAlertForNewDeviceNotificaton();
        return;
    }
    card->setMainBusinessCumDataModel(answer->result());
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    card->showActiveInfoCardDetailsOnViewController(shared_from_this(), [weakSelf] {
        if (auto self = weakSelf.lock()) self->showAlertForNewDeviceNotificaton();
    });
}

// Follows the same rule as processActiveInfoCard: a screen of the wrong type goes straight to the
// notices, a shown card reaches them through its completion block.
void BaseTabViewController::processSelectiveInvoice() {
    auto screen = fetchViewControllerWithIdentifier(kActionCardViewController, kTabMenuStoryboard);
    auto card = std::dynamic_pointer_cast<ActionCardScreen>(screen);
    if (!card) {
        showAlertForNewDeviceNotificaton();
        return;
    }
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    card->showActiveActionCardDetailsOnViewController(shared_from_this(), [weakSelf] {
        if (auto self = weakSelf.lock()) self->showAlertForNewDeviceNotificaton();
    });
}

// The common end of both card paths. The three notices are checked separately, so one call can
// raise more than one. The BankID flag is cleared once its alert is raised, while the new-device
// flag is only read here.
void BaseTabViewController::showAlertForNewDeviceNotificaton() {
    auto app = AppDelegate::shared();
    if (app->isLoginFromNewDevice()) app->showAlertForNewDeviceLogin();
    if (app->isBankIdRequired()) {
        showBankIdAutheticationForPendingTransaction();
        app->setIsBankIdRequired(false);
    }
    touchIdSecurityMessage();
}

void BaseTabViewController::showBankIdAutheticationForPendingTransaction() {
    // Cleared before she answers, so pressing Cancel counts too: the question is not raised again
    // until the flag is set anew. The button order below, Cancel, mobile BankID, BankID, gives the
    // indexes 0, 1 and 2 that clickedButtonAtIndex reads.
    AppDelegate::shared()->setIsBankIdRequired(false);
    showAlert(localized("ALERT_RECEIVED_LIMIT_EXCEEDED_HEADING"),
              localized("ALERT_RECEIVED_LIMIT_EXCEEDED_TEXT"), localized("CANCEL_BUTTON_TEXT"),
              localized("BANKID_MOBILE_SCREEN_TITLE"), localized("BANKID_SCREEN_TITLE"),
              kPendingBankIdAlertTag);
}

// Shown once for each time the switch is set: the flag is cleared before the message goes up. The
// message appears whatever the removal of the PIN answers.
void BaseTabViewController::touchIdSecurityMessage() {
    if (!bridge::userDefaultBool(kSwitchKey).value_or(false)) return;
    bridge::setUserDefaultBool(kSwitchKey, false);
    (void)Utils::removePinFromKeychain();
    showSharedAlert(localized("MESSAGES_TEXT"), localized("TOUCHID_SECURITY_MESSAGE_TEXT"),
                    localized("OK_BUTTON_TEXT"), {});
}

// Needs both the stored expiry flag and a profile whose card has expired. The "yes" button is
// index 0, on which clickedButtonAtIndex opens the card list.
void BaseTabViewController::expireCardMessage() {
    auto customer = profile();
    if (!bridge::userDefaultBool(kCardExpiryState).value_or(false) || !customer || !customer->isCardExpire())
        return;
    showSharedAlert(localized("MESSAGE_TEXT"), localized("EXPIRED_DEFAULT_CARD_MESSAGE"),
                    localized("YES_TEXT"), {localized("CANCEL_BUTTON_TEXT")}, kExpiredCardAlertTag);
}

void BaseTabViewController::navigatePaymentSource() {
    auto screen = fetchViewControllerWithIdentifier(kPaymentSourceViewController, kMainStoryboard);
    if (auto cards = std::dynamic_pointer_cast<PaymentSourceScreen>(screen))
        cards->setSelectScreen(PaymentSourceMode::profileCards);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// The alerts share this one handler and are told apart by tag, so each needs a tag of its own; an
// unknown tag does nothing.
void BaseTabViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    switch (alert.tag()) {
        case kExpiredCardAlertTag:
            if (buttonIndex == 0) navigatePaymentSource();
            break;
        case kPendingBankIdAlertTag:
            // Index 0 is Cancel and starts nothing. Index 1 passes true for BankID on this phone's
            // app, index 2 passes false; the result comes back to
            // bankIDValidationCompletedWithSuccess.
            if (buttonIndex == 1 || buttonIndex == 2)
                AppDelegate::shared()->setupBankIDForMobile(buttonIndex == 1, shared_from_this(), 2,
                                                            sharedAs<bankIDValidationDelegate>());
            break;
        case kRejectAlertTag:
            if (buttonIndex == 0) rejectTransaction();
            break;
        default:
            break;
    }
}

// A failed identification ends with an alert: neither the limits nor the pending transactions are
// asked for again.
void BaseTabViewController::bankIDValidationCompletedWithSuccess(bool success, bool /*clickOnCancelButton*/) {
    if (!success) {
        AppDelegate::shared()->customAlert("", localized("BANK_ID_AUTHENTICATION_FAILED"),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    if (auto customer = profile()) {
        std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
        // The reply goes on to the screen's result dispatch with the code.
        customer->getUserLimitsdetailfromWebservice([weakSelf](const std::any& answer, int code) {
            if (auto self = weakSelf.lock())
                self->checkWebservicewithResponce(answer, code, ServiceTag::fetchLimits);
        });
    }
    // Posted at once, without waiting for the limits, and also when there is no profile to fetch
    // them for.
    platform::NotificationCenter::defaultCenter().post(kGetPeningTransactionNotification);
}

// With no server access the method simply returns. The due flag then stays set, so
// checkForActiveInfoOrActionCard comes back to it.
void BaseTabViewController::disableTouchId() {
    auto server = ShellServices::shared().touchIdServer;
    if (!server) return;
    std::weak_ptr<BaseTabViewController> weakSelf = sharedAs<BaseTabViewController>();
    server->disableTouchIdWithCompletionHandler([weakSelf](const std::shared_ptr<Response>& answer) {
        if (auto self = weakSelf.lock()) self->processDisableTokenIdResponse(answer);
    });
}

void BaseTabViewController::processDisableTokenIdResponse(const std::shared_ptr<Response>& answer) {
    // On failure the flag stays and the next check tries again.
    if (!answer || !answer->isSuccess()) return;
    // Cleared only after a confirmed success, and written out at once so that the removal is not
    // asked for again after a restart.
    bridge::setUserDefaultBool(kTouchIdDeleteRequired, false);
    bridge::synchronizeUserDefaults();
}

// ---------------------------------------------------------------- leaving

void BaseTabViewController::logoutDeleteApplication(const std::string& reason) {
    // The tab bar that owns this screen goes with the old root.
    auto self = sharedAs<BaseTabViewController>();
    // The payment is given up and the observers are told while the old screens still stand; the
    // root is replaced further down.
    AppDelegateExtension::sharedManager()->dropExternalPayment(PaymentDrop::abandoned);
    platform::NotificationCenter::defaultCenter().post(kRemoveNotificationNotification);
    if (auto nav = navigationController()) nav->popToRootViewControllerAnimated(false);
    auto app = AppDelegate::shared();
    app->setIsUserLogin(false);
    // Compared exactly: "Logout" leads to the passcode screen in log-on mode, while any other
    // text, even "logout", leads to the demo screen.
    const bool logout = reason == "Logout";
    auto root = Utils::getViewControllerObjectFromStoryBoard(logout ? kPasscodeNewViewController
                                                                    : kDemoViewController);
    if (logout) {
        if (auto pin = std::dynamic_pointer_cast<PasscodeScreen>(root))
            pin->setSelectScreen(PasscodeMode::logOn);
    }
    auto nav = ui::NavigationController::withRoot(root);
    // The delegate's navigation controller and the window's root are set to the same object, so
    // that neither keeps pointing at the old screens.
    app->setNavigationController(nav);
    app->replaceRootViewController(nav);
    if (logout) removeNavigationBarDefaultLine(nav);
    // Runs last, when the new root is in place; the strong reference taken at the top keeps this
    // screen alive until here.
    removeMemory();
}

}  // namespace kesto
