#include "app/AppMain.h"

#include "app/CustomerProfileServices.h"
#include "app/PlaceholderScreens.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeNewViewController.h"

#include "model/CustomerProfile.h"
#include "model/CustomerProfileHost.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/BackendSessionChain.h"
#include "shell/InActivityLogout.h"
#include "shell/KestoDownViewController.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"

namespace kesto::AppMain {

namespace ui = platform::ui;

void registerShellScenes() {
    ui::Storyboard::registerScene(kMainStoryboard, kRootNavigationController, [] {
        auto nav = ui::NavigationController::withRoot(std::make_shared<ui::ViewController>());
        nav->setNavigationBarHidden(true, false);
        return nav;
    });
    ui::Storyboard::setInitialScene(kMainStoryboard, kRootNavigationController);
    ui::Storyboard::registerScene(kMainStoryboard, kKestoDownViewController,
                                  [] { return std::make_shared<KestoDownViewController>(); });
}

void registerPlaceholderScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kDemoViewController,
                                  [] { return std::make_shared<WalkthroughPlaceholder>(); });
    ui::Storyboard::registerScene("TabMenu", "HomeTabBarController",
                                  [] { return std::make_shared<HomeTabBarPlaceholder>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kTermConditonDetailViewController,
                                  [] { return std::make_shared<TermsPagePlaceholder>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kTermsAndConditionViewController,
                                  [] { return std::make_shared<RegistrationTermsPlaceholder>(); });
    ui::Storyboard::registerScene(kMainStoryboard, kForgotPinViewControllerIdentifier,
                                  [] { return std::make_shared<ForgotPinPlaceholder>(); });
}

void registerOnboardingScreens() {
    ui::Storyboard::registerScene(kMainStoryboard, kPasscodeNewViewController,
                                  [] { return std::make_shared<PasscodeNewViewController>(); });
}

void registerScreens() {
    registerShellScenes();
    registerPlaceholderScreens();
    registerOnboardingScreens();
}

void registerImages() {
    auto& images = ui::ImageRegistry::shared();
    images.add("Default.png", {320, 480});
    images.add("splashScreen", {320, 568});
    images.add("iPhone4_multitask image.jpg", {320, 480});
    images.add("multitask image.jpg", {320, 568});
    images.add("sad_smiley", {64, 64});
}

std::shared_ptr<InActivityLogout> installApplication() {
    auto application = std::make_shared<InActivityLogout>();
    ui::Application::install(application);
    application->setDelegate(AppDelegate::shared());
    return application;
}

void installServices() {
    AppDelegate::shared();
    ShellServices::shared().sessionChain = std::make_shared<BackendSessionChain>();
    // The shell manager keeps the picture disk-cache index: the launch builds it,
    // the picture connections keep it up to date.
    auto manager = AppDelegateExtension::sharedManager();
    ShellServices::shared().pictureCache = manager;
    LruCacheIndex::setShared(manager);
    // The customer profile: made now, so that the log-on answer's lock-screen
    // token and the keychain's mobile number reach it; the shell reaches it
    // as its profile service, and it reaches the shell through its host.
    CustomerProfile::customerProfileShareInsatnce();
    ShellServices::shared().customerProfile = std::make_shared<CustomerProfileService>();
    CustomerProfileHost::setShared(std::make_shared<ShellCustomerProfileHost>());
}

std::shared_ptr<InActivityLogout> start() {
    registerScreens();
    registerImages();
    auto application = installApplication();
    installServices();
    return application;
}

}  // namespace kesto::AppMain
