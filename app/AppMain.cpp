/*
 * Puts the app together out of process-wide registries: scene factories go to ui::Storyboard,
 * pictures to AppPictures, the application object to ui::Application, and the services mostly into
 * the slots of ShellServices. start() runs the four steps in order: screens, pictures,
 * application, services. Nothing here shows a screen or launches the app; the register functions
 * hand over lambdas that build a controller when its scene is asked for. The functions keep no
 * state of their own, so what they set lives and ends with those registries. An AppEnvironment has
 * to be made before start(), because making one installs the same registries afresh.
 */
#include "app/AppMain.h"
#include "app/AppPictures.h"

#include "app/CustomerProfileServices.h"
#include "app/DeviceServices.h"
#include "app/WTDCAnalytics.h"

#include "cards/CardScreens.h"
#include "merchant/P2bPaymentDetailViewController.h"
#include "merchant/inapp/InterAppCommunicationManager.h"
#include "merchant/infocards/InfoCardManager.h"
#include "merchant/infocards/InfoCardViewController.h"
#include "merchant/infocards/P2BInfoCardBMO.h"
#include "platform/ui/PageViewController.h"
#include "merchant/infocards/P2BInfoCardViewController.h"
#include "merchant/infocards/P2PActionCardViewController.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "merchant/purchases/P2PPurchaseBaseViewController.h"
#include "merchant/purchases/P2bPurchaseHistoryViewController.h"

#include "model/CustomerProfile.h"
#include "model/CustomerProfileHost.h"
#include "onboarding/BankIDValidationViewController.h"
#include "onboarding/DemoViewController.h"
#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/VerifyPasscodeViewController.h"
#include "onboarding/TouchIdUnlock.h"
#include "onboarding/registration/AccountNumberViewController.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/TermsAndConditionViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"
#include "onboarding/recovery/ForGotPinViewController.h"
#include "onboarding/recovery/ReactivateViewContoller.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ApplicationBL.h"
#include "shell/ApplicationBMO.h"
#include "shell/FeatureScreens.h"
#include "shell/HomeTabBarController.h"
#include "shell/BackendSessionChain.h"
#include "shell/InActivityLogout.h"
#include "shell/KestoDownViewController.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "splitbill/GroupBO.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/GroupViewController.h"
#include "splitbill/screens/SplitBillMessageViewController.h"
#include "splitbill/screens/ExpensesViewController.h"
#include "splitbill/screens/GroupMemberStatuslistViewController.h"
#include "splitbill/screens/SplitAmountViewController.h"
#include "splitbill/screens/SplitBillViewController.h"
#include "splitbill/screens/SplitBillScreens.h"

#include "profile/ChangeEmail_IdViewController.h"
#include "profile/MyProfileAccountViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile/ProfileDeletion.h"
#include "profile/QEL_Setting_ViewController.h"
#include "profile/TermConditonDetailViewController.h"
#include "profile/loyalty/EditAddLoyaltyViewController.h"
#include "profile/loyalty/LoyaltyViewController.h"
#include "profile/watch/AddMessageTemplateViewController.h"
#include "profile/watch/FovoriteContactsViewController.h"
#include "profile/watch/SetMaximumPriceViewController.h"
#include "profile/watch/WatchScreens.h"
#include "profile/watch/WatchSessionLink.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "p2p/ContactListViewController.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/MessageViewController.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "p2p/conversation/RemoteNotificationP2p.h"
#include "p2p/people/PeopleViewController.h"
#include "p2p/PreviewViewController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

namespace kesto::AppMain {

namespace ui = platform::ui;

// Enough for a caller that wants only the frame of the app: the first scene and the service-down
// screen become available without the screens of the other subsystems.
void registerShellScenes() {
    ui::Storyboard::registerScene(kMainStoryboard, kRootNavigationController, [] {
        // The navigation controller gets a plain, empty ViewController as its root, so its stack
        // already holds one screen before the real first screen is chosen.
        auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        // Hidden at once and without animation (the second argument), so no bar shows above the
        // empty root.
        nav->setNavigationBarHidden(true, false);
        return nav;
    });
    // The initial scene is given by identifier and not as an object, so this has to name the scene
    // registered just above; change the two together.
    ui::Storyboard::setInitialScene(kMainStoryboard, kRootNavigationController);
    ui::Storyboard::registerScene(kMainStoryboard, kKestoDownViewController,
                                  [] { return std::make_shared<KestoDownViewController>(); });
}

// All of these go into the main storyboard. The lambdas capture nothing and use the default
// constructors, so a screen carries no data from here; whatever it needs, such as a phone number,
// must come from the code that instantiates it or from the shared services.
void registerOnboardingScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kDemoViewController,
                                  [] { return std::make_shared<DemoViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kPasscodeNewViewController,
                                  [] { return std::make_shared<PasscodeNewViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kBankIDValidationViewController,
                                  [] { return std::make_shared<BankIDValidationViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kVerifyPasscodeViewController,
                                  [] { return std::make_shared<VerifyPasscodeViewController>(); });
    // The registration.
    ui::Storyboard::registerScene(kMainStoryboard, kCustomerIdentificationViewController,
                                  [] { return std::make_shared<CustomerIdentificationViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kVeriFyMobileNumberViewController,
                                  [] { return std::make_shared<VeriFyMobileNumberViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kAccountNumberViewController,
                                  [] { return std::make_shared<AccountNumberViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kTermsAndConditionViewController,
                                  [] { return std::make_shared<TermsAndConditionViewController>(); });
    // The roads of a customer without her passcode or on a new phone.
    ui::Storyboard::registerScene(kMainStoryboard, kForGotPinViewController,
                                  [] { return std::make_shared<ForGotPinViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kReactivateViewContoller,
                                  [] { return std::make_shared<ReactivateViewContoller>(); });
}

// Two storyboards are in play: the people screen belongs to "TabMenu", the other five to the main
// storyboard. A scene is found only under the storyboard it was registered with, so code that
// opens one has to ask the matching board.
void registerP2pScreens() {
    // Has to stay in "TabMenu" under this identifier, because the tab bar's lambda in
    // registerTabBar looks up its first tab there.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kPeopleViewController,
                                  [] { return std::make_shared<PeopleViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kInitiatePaymentViewController,
                                  [] { return std::make_shared<InitiatePaymentViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kPreviewViewController,
                                  [] { return std::make_shared<PreviewViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kContactListViewController,
                                  [] { return std::make_shared<ContactListViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kMessageViewController,
                                  [] { return std::make_shared<MessageViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kPaymentHistoryDetailP2pViewController,
                                  [] { return std::make_shared<PaymentHistoryDetailP2pViewController>(); });
}

// AppMain.h does not declare this function, nor registerMerchantScreens; registerScreens further
// down calls both, so keep their definitions above it.
void registerSplitBillScreens() {
    // The second tab of the home tab bar, looked up by registerTabBar in "TabMenu"; the remaining
    // split-bill screens are in the main storyboard.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kGroupViewController,
                                  [] { return std::make_shared<GroupViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kSplitBillMessageViewController,
                                  [] { return std::make_shared<SplitBillMessageViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kExpencesDetailViewController,
                                  [] { return std::make_shared<ExpencesDetailViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kExpensesViewController,
                                  [] { return std::make_shared<ExpensesViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kSplitAmountViewController,
                                  [] { return std::make_shared<SplitAmountViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kGroupMemberStatuslistViewController,
                                  [] { return std::make_shared<GroupMemberStatuslistViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kSplitBillViewController,
                                  [] { return std::make_shared<SplitBillViewController>(); });
}

// The identifier kInfoCardViewController is registered twice here, for different classes: in
// "TabMenu" it gives a P2BInfoCardViewController, in the main storyboard the older
// InfoCardViewController. The storyboard alone tells them apart, so moving either registration to
// the other board would make the two collide.
void registerMerchantScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kP2bProcessPaymentViewController,
                                  [] { return std::make_shared<P2bProcessPaymentViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kP2bPaymentDetailViewController,
                                  [] { return std::make_shared<P2bPaymentDetailViewController>(); });
    // The info and invoice action cards the tab screen shows after a log-on.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kInfoCardViewController,
                                  [] { return std::make_shared<P2BInfoCardViewController>(); });
    ui::Storyboard::registerScene(kTabMenuStoryboard, kActionCardViewController,
                                  [] { return std::make_shared<P2PActionCardViewController>(); });
    // The older info-card pager and its pages.
    ui::Storyboard::registerScene(kMainStoryboard, kInfoCardViewController,
                                  [] { return std::make_shared<InfoCardViewController>(); });
    // The pager needs no class of its own: the platform's PageViewController is used as it is, and
    // the content of a page is the CardContentViewController registered next.
    ui::Storyboard::registerScene(kMainStoryboard, kInfoCardPageViewController,
                                  [] { return std::make_shared<ui::PageViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kCardContentViewController,
                                  [] { return std::make_shared<CardContentViewController>(); });
    // The third tab of the home tab bar, so it goes into "TabMenu", while the purchase history
    // below is a main storyboard scene.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kP2PPurchaseBaseViewController,
                                  [] { return std::make_shared<P2PPurchaseBaseViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kP2bPurchaseHistoryViewController,
                                  [] { return std::make_shared<P2bPurchaseHistoryViewController>(); });
}

// Registered whether or not the phone has a watch session; the link to the watch is set
// separately, in installServices.
void registerWatchScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kFovoriteContactsViewController,
                                  [] { return std::make_shared<FovoriteContactsViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kAddMessageTemplateViewController,
                                  [] { return std::make_shared<AddMessageTemplateViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kSetMaximumPriceViewController,
                                  [] { return std::make_shared<SetMaximumPriceViewController>(); });
}

// Most constants here are the class name with a leading k, but kMyProfileVC stands for
// MyProfileViewController and kChangeEmail_Id for ChangeEmail_IdViewController, so search for the
// constant when looking for the code that opens these two.
void registerProfileScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kMyProfileVC,
                                  [] { return std::make_shared<MyProfileViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kChangeEmail_Id,
                                  [] { return std::make_shared<ChangeEmail_IdViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kMyProfileAccountViewController,
                                  [] { return std::make_shared<MyProfileAccountViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kQEL_Setting_ViewController,
                                  [] { return std::make_shared<QEL_Setting_ViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kTermConditonDetailViewController,
                                  [] { return std::make_shared<TermConditonDetailViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kLoyaltyViewController,
                                  [] { return std::make_shared<LoyaltyViewController>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kEditAddLoyaltyViewController,
                                  [] { return std::make_shared<EditAddLoyaltyViewController>(); });
}

// Registers the bar alone, not the screens in it. A caller that uses this without registerScreens
// must also register the people, groups and purchases scenes, which come from registerP2pScreens,
// registerSplitBillScreens and registerMerchantScreens, before the bar is instantiated.
void registerTabBar() {
    // The home tab bar with its three tabs, as the storyboard "TabMenu" holds it.
    ui::Storyboard::registerScene(kTabMenuStoryboard, kHomeTabBarController, [] {
        auto tabs = std::make_shared<HomeTabBarController>();
        // The look-ups of board, screens and pictures sit inside the lambda, so they happen when
        // the bar is built and not when it is registered. That is why start() can register the
        // pictures after the screens.
        const auto board = ui::Storyboard::storyboardWithName(kTabMenuStoryboard);
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        // The order of this array is the order of the tabs: People is index 0, Groups 1 and
        // Purchases 2. Code that selects a tab by index depends on it.
        const std::pair<const char*, const char*> tabsInOrder[] = {
            {kPeopleViewController, "People"}, {kGroupViewController, "Groups"}, {kP2PPurchaseBaseViewController, "Purchases"}};
        for (const auto& [identifier, title] : tabsInOrder) {
            // The result is used at once without a check, so the three identifiers must already be
            // registered in "TabMenu" when this runs.
            auto screen = board->instantiateViewControllerWithIdentifier(identifier);
            // The title serves twice, as the tab's text and as the end of its picture's name:
            // "People" gives "navIcnPeople", "Groups" gives "navIcnGroups". Changing or
            // translating a title therefore also changes which picture is asked for.
            screen->setTabBarItem(std::make_shared<ui::TabBarItem>(title, ui::Image::named(std::string("navIcn") + title)));
            screens.push_back(screen);
        }
        // The bar receives its screens in one call, after each has its tab item.
        tabs->setViewControllers(std::move(screens));
        return tabs;
    });
}

// The order of these calls matters little, since the tab bar finds its screens only when it is
// built. registerCardScreens belongs to the cards subsystem and is defined outside this file.
void registerScreens() {
    registerShellScenes();
    registerOnboardingScreens();
    registerCardScreens();
    registerP2pScreens();
    registerMerchantScreens();
    registerWatchScreens();
    registerProfileScreens();
    registerSplitBillScreens();
    registerTabBar();
}

// Must have run before the home tab bar is instantiated, because the bar fetches its icons by name
// at that moment.
void registerImages() { AppPictures::registerAll(); }

// The caller gets the concrete InActivityLogout and not just the base application, so it can use
// the idle timer's own interface without a cast.
std::shared_ptr<InActivityLogout> installApplication() {
    auto application = std::make_shared<InActivityLogout>();
    ui::Application::install(application);
    // The delegate is the process's shared one, the same object installServices asks for, so the
    // two functions can be used apart and still agree on it.
    application->setDelegate(AppDelegate::shared());
    return application;
}

// Fills two kinds of slots: plain ones hold one object made now, while those whose names begin
// with make hold a function that builds an object on each call. A second run would put new objects
// into the slots filled by make_shared, so a test that wants a fake in a slot should set it after
// this call.
void installServices() {
    // The result is dropped on purpose: the call makes sure the delegate exists, since it
    // registers itself with the back end when it is made. After installApplication it is already
    // there; a caller that skips that step relies on this line.
    AppDelegate::shared();
    ShellServices::shared().sessionChain = std::make_shared<BackendSessionChain>();
    // The shell manager keeps the picture disk-cache index: the launch builds it,
    // the picture connections keep it up to date.
    auto manager = AppDelegateExtension::sharedManager();
    // The same manager goes to LruCacheIndex::setShared below. Both must stay one object,
    // otherwise the index the launch builds and the one the picture connections update would drift
    // apart.
    ShellServices::shared().pictureCache = manager;
    // The application business objects: one per older-road request, one for
    // the whole process on the newer road.
    ShellServices::shared().makeApplicationCalls = [] { return std::make_shared<ApplicationBL>(); };
    // This function keeps no instance: called twice, it gives two objects. Having one for the
    // whole process depends on the caller holding on to the first.
    ShellServices::shared().makeApplicationBMO = [] { return std::make_shared<ApplicationBMO>(); };
    // The tab screen's look-up of the unseen info card: one card object per check.
    ShellServices::shared().makeInfoCardLookup = [] { return std::make_shared<P2BInfoCardBMO>(); };
    // Unlike the shared managers set elsewhere in this function, an InfoCardManager is made anew
    // on each call, so nothing carries over from one to the next through this slot.
    ShellServices::shared().makeInfoCardManager = [] { return std::make_shared<InfoCardManager>(); };
    LruCacheIndex::setShared(manager);
    // The customer profile: made now, so that the log-on answer's lock-screen
    // token and the keychain's mobile number reach it; the shell reaches it
    // as its profile service, and it reaches the shell through its host.
    CustomerProfile::customerProfileShareInsatnce();
    // Set only after the profile itself has been made. This adapter is the way from the shell to
    // the profile, and the host on the next line is the way back; replacing one leaves the other
    // direction as it was.
    ShellServices::shared().customerProfile = std::make_shared<CustomerProfileService>();
    CustomerProfileHost::setShared(std::make_shared<ShellCustomerProfileHost>());
    // The fingerprint log-on's switch-off at the back end, for the tab screens.
    ShellServices::shared().touchIdServer = TouchIdUnlock::shareInstance();
    // The address book and the position, from the platform's stand-ins.
    DeviceServices::install();
    // The accept and reject buttons of money-request pushes.
    ShellServices::shared().p2pPushHandler = RemoteNotificationP2p::sharedNotificationManagerP2P();
    // Web-shop orders, payment requests and invoices that arrive as pushes.
    ShellServices::shared().merchantPushHandler = RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b();
    // Payments other apps ask for by URL: the coordinator, the request it
    // holds, and what the pay screen tells it.
    auto coordinator = std::make_shared<InterAppCommunicationManager>();
    // One coordinator fills three roles: the shell hands it the URL request, the payment state is
    // read from it, and the pay screen's answer goes to it. With separate objects the answer would
    // reach one that holds no request, so a test that replaces it should replace all three.
    ShellServices::shared().interAppCoordinator = coordinator;
    ShellServices::shared().inAppPaymentState = coordinator;
    InAppPaymentAnswer::setShared(coordinator);
    // The watch link, over the platform's watch session when the phone has one.
    ShellServices::shared().watchLink = WatchSessionLink::shared();
    // The launch finishes a profile deletion a killed app left half done.
    ShellServices::shared().profileDeletion = std::make_shared<ProfileDeletion>();
    // The open split-bill group: the group calls read its id, the shell drops it.
    GroupBO::install();
    // The analytics library: the exit event and the screens' events.
    ShellServices::shared().analytics = std::make_shared<WTDCAnalytics>();
}

// Leaves the launch to the caller. The services come last but must be complete before the launch,
// which already uses several of them, such as the picture index and the unfinished profile
// deletion.
std::shared_ptr<InActivityLogout> start() {
    registerScreens();
    registerImages();
    auto application = installApplication();
    installServices();
    return application;
}

}  // namespace kesto::AppMain
