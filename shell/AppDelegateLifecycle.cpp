// The application delegate's launch and lifecycle handlers, and the launch image.
#include "shell/AppDelegate.h"

#include "model/Look.h"
#include "shell/AppDelegateExtension.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"
#include "shell/ShellServices.h"
#include "shell/ShellUtilities.h"

#include "backend/road/ISPCertificatePinning.h"
#include "backend/road/SSLPinsTestUtility.h"

#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/WeakCallback.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cctype>

namespace kesto {

namespace ui = platform::ui;

namespace {

ui::ImagePtr launchImage() {
    return ui::Image::named(Utils::isIphone4or4s() ? "Default.png" : "splashScreen");
}

void openSession(bool indicator, std::function<void()> completion) {
    if (auto chain = ShellServices::shared().sessionChain) chain->openChannelforDHA(indicator, std::move(completion));
}

}  // namespace

// ---------------------------------------------------------------- launch

void AppDelegate::openLaunchSession() {
    // The run counts until the chain is done with its completion: run after
    // the token, or let go of unrun after a failure it reported. The last
    // copy of the completion going tells that.
    struct RunUnderWay {
        std::weak_ptr<AppDelegate> app;
        ~RunUnderWay() {
            if (auto self = app.lock()) --self->launchRunsUnderWay_;
        }
    };
    ++launchRunsUnderWay_;
    auto run = std::make_shared<RunUnderWay>();
    run->app = weak_from_this();
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    openSession(true, [weakSelf, run] {
        if (auto self = weakSelf.lock()) self->setIsFromApplicationLunch(false);
    });
}

void AppDelegate::resumeFailedLaunch() {
    if (isLuanchedApp_ || !isFromApplicationLunch_ || launchRunsUnderWay_ > 0) return;
    removeSpalshImage();
    openLaunchSession();
}

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application& application, const platform::Value& launchOptions) {
    // A deletion she confirmed ends before anything of hers is read or shown:
    // the first screen is then the walkthrough, never her passcode screen.
    if (auto deletion = ShellServices::shared().profileDeletion; deletion && deletion->isDeletionUnderway())
        deletion->finishDeletion();

    // No navigation bar draws a background or a hairline of its own.
    auto& bar = ui::Appearance::shared().navigationBar;
    bar.backgroundImage = ui::Image::withSize(ui::Size{0, 0});
    bar.shadowImage = ui::Image::withSize(ui::Size{0, 0});
    if (Utils::compareNumerically(platform::DeviceInfo::current().systemVersion(), "8.0") >= 0) bar.translucent = false;

    application.cancelAllLocalNotifications();

    if (auto url = launchOptions.get(ui::kLaunchOptionsURLKey)) {
        auto source = launchOptions.get(ui::kLaunchOptionsSourceApplicationKey);
        openLaunchURL(url->describe(), source ? source->describe() : "");
    }

    auto manager = AppDelegateExtension::sharedManager();
    if (auto pictureCache = ShellServices::shared().pictureCache) pictureCache->intilizeLruChache();
    manager->getFrameOfscreenSize(application);

    configureReachability();

    auto& services = ShellServices::shared();
    applicationBMO_ = services.makeApplicationBMO ? services.makeApplicationBMO() : nullptr;
    sharedActionSheet_ = nullptr;

    if (auto watch = services.watchLink) watchKitSession_ = watch->activateWatchSession();

    isP2bRequired_ = false;
    isLuanchedApp_ = false;
    services.sessionPresence->setLogOnAskedByWatch(false);
    isKestoDown_ = false;
    services.sessionPresence->setLoggedOn(false);

    // A pin file that cannot be written keeps its earlier pins; the launch goes
    // on, and a connection the old pins do not cover is refused by the pin check.
    [[maybe_unused]] const bool pinsWritten =
        ISPCertificatePinning::setupSSLPinsUsingDictionnary(SSLPinsTestUtility::setupTestSSLPinsDictionnary());

    isFromBackGround_ = false;

    if (application.offersUserNotificationSettings()) {
        manager->registerForNotification();
    } else {
        application.registerForRemoteNotificationTypes(ui::UserNotificationTypeBadge | ui::UserNotificationTypeSound |
                                                       ui::UserNotificationTypeAlert);
    }

    navigationController_ =
        window() ? std::dynamic_pointer_cast<ui::NavigationController>(window()->rootViewController()) : nullptr;

    addKeyboardDidShowNotification();
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    keyboardDidHideObserver_ = platform::NotificationCenter::defaultCenter().observe(
        ui::kKeyboardDidHideNotification, platform::whileAlive(weakSelf, &AppDelegate::keyboardDidHide));

    if (window()) window()->setBackgroundColor(look::kBrand);

    addDefaultProcessingImage();
    adddefaultBackGroundImage();

    // The first screen is chosen when the chain's configuration step answers.
    isFromApplicationLunch_ = true;
    openLaunchSession();

    updateMyLocation();
    return true;
}

bool AppDelegate::shouldAllowExtensionPointIdentifier(ui::Application& /*application*/,
                                                      const std::string& identifier) {
    return identifier != ui::kKeyboardExtensionPointIdentifier;
}

// ---------------------------------------------------------------- launch image

void AppDelegate::addDefaultProcessingImage() {
    Utils::showActivityIndicator(true, bridge::localized("Loading..."));
    if (!window()) return;
    auto root = window()->rootViewController();
    if (!root) return;
    auto image = std::make_shared<ui::ImageView>(window()->frame());
    image->setTag(kCoverImageTag);
    image->setImage(launchImage());
    root->view()->addSubview(image);
}

void AppDelegate::adddefaultBackGroundImage() {
    if (!window()) return;
    // No tag: the window never shows bare between screens.
    auto image = std::make_shared<ui::ImageView>(window()->frame());
    image->setImage(launchImage());
    window()->addSubview(image);
    window()->sendSubviewToBack(image);
}

void AppDelegate::removeDefaultProcessingImage() {
    Utils::showActivityIndicator(false, bridge::localized("Loading..."));
    if (!window()) return;
    auto root = window()->rootViewController();
    if (!root) return;
    // Only the first one: the root's view holds no other.
    if (auto image = root->view()->subviewWithTag(kCoverImageTag)) image->removeFromSuperview();
}

// ---------------------------------------------------------------- lifecycle

void AppDelegate::applicationWillResignActive(ui::Application& /*application*/) {
    isFromBackGround_ = true;
    ShellServices::shared().sessionPresence->setIdleLogoutArmed(false);
    if (!window()) return;
    if (!windowBGView_) {
        const ui::Rect frame = window()->frame();
        windowBGView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, frame.size});
        windowBGView_->setBackgroundColor(ui::Color::black());
        windowBGView_->setAlpha(0.5);
    }
    window()->addSubview(windowBGView_);
}

void AppDelegate::applicationDidEnterBackground(ui::Application& /*application*/) {
    isApplicationDidEnterBackGround_ = true;
    isApplicationOnForeGround_ = false;
    isFromBackGround_ = true;
    if (auto& presence = *ShellServices::shared().sessionPresence; presence.loggedOn()) {
        presence.setIdleLogoutArmed(true);
        platform::NotificationCenter::defaultCenter().post(kStopInactivityTimerNotification);
    }
    // The service-down screen has nothing to hide.
    if (!isKestoDown_) showDefaultimage();
}

void AppDelegate::applicationWillEnterForeground(ui::Application& /*application*/) {
    isApplicationOnForeGround_ = false;
}

void AppDelegate::applicationDidBecomeActive(ui::Application& application) {
    application.setApplicationIconBadgeNumber(0);
    isApplicationOnForeGround_ = true;
    if (windowBGView_) windowBGView_->removeFromSuperview();

    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    if (dynamic_cast<ServiceDownScreen*>(topViewController().get())) {
        // Leaving the service-down screen: it goes, and the session is opened again
        // whether or not the service is back. The screen hangs off the window's
        // current root, which is no longer the launch's navigation controller once
        // a first screen was chosen.
        auto root = window() ? window()->rootViewController() : navigationController_;
        if (root) root->dismissViewControllerAnimated(true);
        openSession(true, [weakSelf] {
            auto self = weakSelf.lock();
            if (!self) return;
            self->isKestoDown_ = false;
            self->applicationFirstLaunchActivity();
        });
        return;
    }

    platform::MainLoop::main().post([weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (self->isLuanchedApp_) {
            // A session that was opened stays in use.
            self->removeSpalshImage();
        } else if (self->isApplicationDidEnterBackGround_) {
            // The first screen was never chosen: the whole chain runs again.
            self->removeSpalshImage();
            self->openLaunchSession();
        }
        if (!self->isFromApplicationLunch_) AppDelegateExtension::sharedManager()->chekInActivityLogout();
        self->isApplicationDidEnterBackGround_ = false;
    });
    if (auto watch = ShellServices::shared().watchLink) watch->removeDataFromIwatch();
}

void AppDelegate::applicationWillTerminate(ui::Application& /*application*/) {
    // Responses are never cached on this platform, so no URL cache is left to empty.
    if (auto analytics = ShellServices::shared().analytics) analytics->trackEvent(analytics->eventForAppExit());
}

// ---------------------------------------------------------------- location

void AppDelegate::updateMyLocation() {
    if (!locationManager_) locationManager_ = ShellServices::shared().location;
    startUpdateLocation();
}

void AppDelegate::startUpdateLocation() {
    if (!locationManager_) return;
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    locationManager_->startUpdatingLocation(20, [weakSelf](double latitude, double longitude) {
        if (auto self = weakSelf.lock()) self->currentCoordinate_ = Coordinate{latitude, longitude};
    });
}

}  // namespace kesto
