#pragma once
// The application delegate: the one object that lives for the whole process and
// that every screen reaches. It holds the process-wide state: the waiting
// person-to-person payment, the screen scale factors, the one alert and action
// sheet on screen, the push token, the keyboard height. Her log-on with the
// idle-time logout (SessionPresence) and the waiting merchant payment
// (WaitingPayment) are the shell services' (ShellServices), read and written
// there by this delegate as by everyone else. It chooses the first screen, runs
// the forced logouts that service codes trigger, shows the app-wide one-button
// alert and answers the alerts whose delegate it is. It answers the platform's launch and lifecycle events: the launch
// sets up the shell and opens the session, the launch image and the task-switcher
// cover hide the screen while the session opens or while the app is in the
// background, and becoming active decides whether the session is opened again and
// whether the idle time is checked (AppDelegateLifecycle.cpp).
//
// It is also what the back-end layer reaches for the pinning flags, the app-wide
// alerts and the forced logouts, and what the session chain reaches for the loader,
// the start-up state and its closing actions (registered with both when the shared
// instance is made).
//
// Ownership: one shared instance (shared()), reset between tests. It owns the
// window, the shared alert and action sheet, the waiting person-to-person
// payment and the last PIN screen it made. Screens hold it weakly where they
// keep it. Main thread only.

#include "shell/LaunchServices.h"
#include "shell/MerchantServices.h"
#include "shell/OnboardingServices.h"
#include "shell/PersonToPersonServices.h"
#include "shell/SessionServices.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/ReplyCodes.h"
#include "backend/session/SessionHost.h"

#include "foundation/Types.h"

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Geometry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class ActionSheet;
class NavigationController;
class View;
class ViewController;
class Window;
}  // namespace platform::ui

namespace kesto {

// The stored flag of a push token still to be sent to the bank: its key, and
// its value while the upload is due (the launch sets it, a successful upload
// clears it).
inline constexpr const char* kRegisterForNotificationsKey = "Application Regster for Notifications";
inline constexpr const char* kRegisterForNotificationsValue = "RegisterforNotificaions";
// The stored mark of a profile set up on this phone: its key, and its value
// once a log-on has adopted the profile (empty or missing: the first launch,
// or the profile was deleted).
inline constexpr const char* kLaunchedFirstTimeKey = "Application Launched First Time";
inline constexpr const char* kLaunchedFirstTimeValue = "Already Launched First";

// The phone holds a customer's profile: she registered (or logged on) on it
// and her number is kept. Not after her deletion, nor before a first
// registration. The one place of the rule, for whatever must tell.
bool phoneHoldsAProfile();

class AlertView;
class LocationUpdates;
class Reachability;

class AppDelegate : public std::enable_shared_from_this<AppDelegate>,
                    public platform::ui::ApplicationDelegate,
                    public AppDelegateServices,
                    public SessionHost,
                    public bankIDValidationDelegate,
                    public platform::ui::AlertViewDelegate {
public:
    // Alert tags the application delegate answers.
    static constexpr int kForcedUpdateAlertTag = 100101;
    static constexpr int kOtherDeviceAlertTag = 100104;
    static constexpr int kBankIdFor1026AlertTag = ReplyCode::bankIdRequired;
    // Our own choice, apart from every other tag answered here.
    static constexpr int kNewDeviceAlertTag = 100105;
    // The launch image and the task-switcher cover carry this view tag.
    static constexpr int kCoverImageTag = 100103;

    AppDelegate();
    ~AppDelegate() override;

    static std::shared_ptr<AppDelegate> shared();
    // Drops the shared instance; the next shared() makes a fresh one.
    static void resetForTests();

    // ---- log-on and the idle-time logout
    // The names the screens and handlers know them by; they forward to the
    // services' SessionPresence and keep nothing here. What only tests read,
    // they ask of the services' SessionPresence.
    bool isUserLogin() const;
    void setIsUserLogin(bool v);
    void setIsActivitTimeOut(bool v);
    void setStartTime(double t);
    void setIsLoginFromWatch(bool v);

    // ---- process-wide flags
    bool isFromBackGround() const { return isFromBackGround_; }
    void setIsFromBackGround(bool v) { isFromBackGround_ = v; }
    bool isKestoDown() const { return isKestoDown_; }
    void setIsKestoDown(bool v) { isKestoDown_ = v; }
    bool isPhoneDeactivated() const { return isPhoneDeactivated_; }
    void setIsPhoneDeactivated(bool v) { isPhoneDeactivated_ = v; }
    bool isLoginFromNewDevice() const { return isLoginFromNewDevice_; }
    void setIsLoginFromNewDevice(bool v) { isLoginFromNewDevice_ = v; }
    bool isBankIdRequired() const { return isBankIdRequired_; }
    void setIsBankIdRequired(bool v) { isBankIdRequired_ = v; }
    bool applicationIsActiveIwatch() const { return applicationIsActiveIwatch_; }
    void setApplicationIsActiveIwatch(bool v) { applicationIsActiveIwatch_ = v; }
    bool isFromApplicationLunch() const { return isFromApplicationLunch_; }
    void setIsFromApplicationLunch(bool v);
    // Opens the session for the launch (the launch's own run, or a return's
    // before a first screen was chosen); the launch ends with its token.
    void openLaunchSession();
    // A link came while the app is in front and its launch is unfinished,
    // every run for it having failed (no network, an answer lost): the session
    // is opened again, as a return to the app would, or nothing would ever
    // serve the order the link made. Nothing while a run is still under way.
    void resumeFailedLaunch();
    bool isP2bRequired() const { return isP2bRequired_; }
    void setIsP2bRequired(bool v) override { isP2bRequired_ = v; }
    bool isAppNewDownload() const override { return isAppNewDownload_; }
    void setIsAppNewDownload(bool v) override { isAppNewDownload_ = v; }
    bool IsInterNetAvailbaleOrnot() const override { return IsInterNetAvailbaleOrnot_; }
    void setIsInterNetAvailbaleOrnot(bool v) { IsInterNetAvailbaleOrnot_ = v; }
    bool isApplicationOnForeGround() const { return isApplicationOnForeGround_; }
    void setIsApplicationOnForeGround(bool v) { isApplicationOnForeGround_ = v; }
    bool isRefreshRequiredForPurchaseList() const { return isRefreshRequiredForPurchaseList_; }
    void setIsRefreshRequiredForPurchaseList(bool v) { isRefreshRequiredForPurchaseList_ = v; }
    bool isRefreshRequiredForArchivedInvoice() const { return isRefreshRequiredForArchivedInvoice_; }
    void setIsRefreshRequiredForArchivedInvoice(bool v) override { isRefreshRequiredForArchivedInvoice_ = v; }
    bool isApplicationDidEnterBackGround() const { return isApplicationDidEnterBackGround_; }
    void setIsApplicationDidEnterBackGround(bool v) { isApplicationDidEnterBackGround_ = v; }
    bool isOlderCertificate() const override { return isOlderCertificate_; }
    void setIsOlderCertificate(bool v) override { isOlderCertificate_ = v; }
    bool isCertificatePinningSuccess() const override { return isCertificatePinningSuccess_; }
    void setIsCertificatePinningSuccess(bool v) override { isCertificatePinningSuccess_ = v; }
    // The first screen has been chosen at least once.
    bool isLuanchedApp() const override { return isLuanchedApp_; }
    void setIsLuanchedApp(bool v) { isLuanchedApp_ = v; }

    // ---- windows, screens, alerts (the main window is the platform delegate's window())
    // Makes `root` the main window's first screen. What the old one presents
    // goes first: the window keeps a presented screen's view otherwise, and a
    // pay screen left under the new root could still be read and drawn.
    void replaceRootViewController(const std::shared_ptr<platform::ui::ViewController>& root);
    // The main window's width; `withoutWindow` before the platform has made one.
    double windowWidth(double withoutWindow) const;
    std::shared_ptr<platform::ui::NavigationController> navigationController() const { return navigationController_; }
    void setNavigationController(std::shared_ptr<platform::ui::NavigationController> nav) {
        navigationController_ = std::move(nav);
    }
    std::shared_ptr<platform::ui::View> currentTextField() const { return currentTextField_; }
    void setCurrentTextField(std::shared_ptr<platform::ui::View> v) { currentTextField_ = std::move(v); }
    std::shared_ptr<platform::ui::View> currentView() const { return currentView_; }
    void setCurrentView(std::shared_ptr<platform::ui::View> v) { currentView_ = std::move(v); }
    // The session's alert that a logout or a link takes away: the last one the
    // shell's `AlertView::make` made, which alone sets it.
    std::shared_ptr<platform::ui::AlertView> sharedAlertView() const { return sharedAlertView_; }
    std::shared_ptr<platform::ui::ActionSheet> sharedActionSheet() const { return sharedActionSheet_; }
    void setSharedActionSheet(std::shared_ptr<platform::ui::ActionSheet> sheet) {
        sharedActionSheet_ = std::move(sheet);
    }
    // The dimming view laid over the window while the app is inactive.
    std::shared_ptr<platform::ui::View> windowBGView() const { return windowBGView_; }
    void setWindowBGView(std::shared_ptr<platform::ui::View> view) { windowBGView_ = std::move(view); }
    // The last PIN screen the first-screen choice made.
    std::shared_ptr<platform::ui::ViewController> pinScreen() const { return pinScreen_; }
    // An in-window message overlay; nothing in the app sets it, so closing it
    // (crossButtonclick, removeMessageView) has no effect in the app.
    std::shared_ptr<platform::ui::View> viewMessageView() const { return viewMessageView_; }
    void setViewMessageView(std::shared_ptr<platform::ui::View> view) { viewMessageView_ = std::move(view); }
    // Declared, never used by the app.
    std::shared_ptr<platform::Timer> timerhideMessageView() const { return timerhideMessageView_.get(); }
    void setTimerhideMessageView(std::shared_ptr<platform::Timer> timer) { timerhideMessageView_ = std::move(timer); }

    // ---- keyboard, screen table
    platform::ui::Size sizeKeyboard() const { return sizeKeyboard_; }
    void setSizeKeyboard(platform::ui::Size size) { sizeKeyboard_ = size; }
    float HeightOfkeyBoard() const { return HeightOfkeyBoard_; }
    void setHeightOfkeyBoard(float height) { HeightOfkeyBoard_ = height; }
    // Declared, never used by the app.
    bool keyboardVisible() const { return keyboardVisible_; }
    void setKeyboardVisible(bool v) { keyboardVisible_ = v; }
    // "iPhone4s", "iPhone5s" or nil.
    std::optional<std::string> iPhoneType() const { return iPhoneType_; }
    void setIPhoneType(std::optional<std::string> type) { iPhoneType_ = std::move(type); }
    float ratioHeight() const { return ratioHeight_; }
    void setRatioHeight(float v) { ratioHeight_ = v; }
    float ratioWidth() const { return ratioWidth_; }
    void setRatioWidth(float v) { ratioWidth_ = v; }

    // ---- waiting outside payments
    // The names the merchant handlers know the waiting merchant payment by:
    // they forward to the services' WaitingPayment and keep nothing here.
    // Her waiting answer on a person's request lives in the services'
    // WaitingAnswer alone.
    std::shared_ptr<ExternalMerchantPayment> objExternalPaymentRequest() const;
    void setObjExternalPaymentRequest(std::shared_ptr<ExternalMerchantPayment> p);

    // ---- other values
    std::string strDeviceToken() const { return strDeviceToken_; }
    void setStrDeviceToken(std::string token) { strDeviceToken_ = std::move(token); }
    std::string strReceiptValidationTime() const { return strReceiptValidationTime_; }
    void setStrReceiptValidationTime(const std::string& v) override { strReceiptValidationTime_ = v; }
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };
    Coordinate currentCoordinate() const { return currentCoordinate_; }
    void setCurrentCoordinate(Coordinate c) { currentCoordinate_ = c; }
    // The store page of a forced update.
    void setAppDownloadURL(const std::string& url) override { appDownloadURL_ = url; }

    // ---- launch and lifecycle
    bool didFinishLaunchingWithOptions(platform::ui::Application& application,
                                       const platform::Value& launchOptions) override;
    void applicationWillResignActive(platform::ui::Application& application) override;
    void applicationDidEnterBackground(platform::ui::Application& application) override;
    void applicationWillEnterForeground(platform::ui::Application& application) override;
    void applicationDidBecomeActive(platform::ui::Application& application) override;
    void applicationWillTerminate(platform::ui::Application& application) override;
    // Custom keyboards are refused everywhere in the app.
    bool shouldAllowExtensionPointIdentifier(platform::ui::Application& application,
                                             const std::string& identifier) override;
    // The launch image with the loading overlay, over the root screen.
    void addDefaultProcessingImage();
    // A copy of the launch image behind everything in the window.
    void adddefaultBackGroundImage();
    // Hides the loading overlay and takes the launch image off the root screen.
    void removeDefaultProcessingImage() override;
    // Makes the location manager once (the installed location service) and
    // starts the device's location updates (20 m apart) into currentCoordinate.
    void updateMyLocation();
    // Starts the updates again on the manager updateMyLocation made; nothing
    // before it made one. Nothing in the app calls it.
    void startUpdateLocation();
    std::shared_ptr<ApplicationBMOAccess> applicationBMO() const { return applicationBMO_; }
    void setApplicationBMO(std::shared_ptr<ApplicationBMOAccess> bmo) { applicationBMO_ = std::move(bmo); }
    // The phone side of the watch link was activated at launch.
    bool watchKitSession() const { return watchKitSession_; }

    // ---- pushes (AppDelegatePush.cpp)
    void didRegisterUserNotificationSettings(platform::ui::Application& application,
                                             const platform::ui::UserNotificationSettings& settings) override;
    // Keeps the token's text in memory and in the keychain; the upload comes later.
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::ui::Application& application,
                                                          const std::vector<uint8_t>& token) override;
    void didReceiveRemoteNotification(platform::ui::Application& application, const platform::Value& userInfo) override;
    void didReceiveRemoteNotification(
        platform::ui::Application& application, const platform::Value& userInfo,
        std::function<void(platform::ui::BackgroundFetchResult)> completionHandler) override;
    void handleActionWithIdentifier(platform::ui::Application& application, const std::string& identifier,
                                    const platform::Value& remoteUserInfo,
                                    std::function<void()> completionHandler) override;
    void handleActionWithIdentifier(platform::ui::Application& application, const std::string& identifier,
                                    const platform::ui::LocalNotification& notification,
                                    std::function<void()> completionHandler) override;
    void handleActionWithIdentifier(platform::ui::Application& application, const std::string& identifier,
                                    const platform::ui::LocalNotification& notification,
                                    const platform::Value& responseInfo,
                                    std::function<void()> completionHandler) override;
    void didReceiveLocalNotification(platform::ui::Application& application,
                                     const platform::ui::LocalNotification& notification) override;

    // ---- what the session chain asks of the app
    void showActivityIndicator(bool show, const std::string& message) override;
    std::optional<MerchantType> externalPaymentRequestMerchantType() const override;
    // To the inter-app coordinator and the in-app payment state.
    void checkErrorForInapp(int code, const std::string& message) override;
    void setInAppTransactionTimeout(int seconds) override;
    // The installed in-app payment state's texts; all nil without one.
    InAppPaymentRequestTexts inAppPaymentRequest() const override;
    // To the shell manager and the watch link.
    void validateMerchantForInappAfterUnuthKey() override;
    void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) override;

    // ---- operations
    // Walks the key window's views and asks each to resign first responder.
    // Nothing in the app calls it.
    static void globalResignFirstResponder();
    // Chooses and installs the first screen: walkthrough or PIN log-on.
    void applicationFirstLaunchActivity() override;
    // Deletes the Touch ID token and clears the pending Touch ID notice.
    void clearStoredData();
    // The Touch ID log-on and set-up MACs (HMAC-SHA512): the message first, the key
    // second, as key bytes or as a key text's UTF-8 bytes; the text forms are Base64
    // (88 characters). Nothing here is logged.
    Bytes doHmacSha512ToData(const Bytes& message, const Bytes& keyData) const;
    Bytes doHmacSha512ToData(const Bytes& message, const std::string& key) const;
    std::string doHmacSha512ToString(const Bytes& message, const Bytes& keyData) const;
    std::string doHmacSha512ToString(const Bytes& message, const std::string& key) const;
    // Nothing in the app calls it.
    std::string convertHMACToString(const Bytes& mac) const;
    // The app-wide one-button alert (no delegate; the button is the cancel button).
    void customAlert(const std::string& title, const std::string& message, const std::string& button) override;
    // An alert answered here by its tag, stored as the shared alert and shown.
    void showAlert(const AppAlert& alert) override;
    // The error alert widget (type 0); `onDismiss` runs when the user dismisses it.
    void showErrorAlert(const std::string& message, bool fromResource, std::function<void()> onDismiss) override;
    // Code 1031 (YES: used on another device) or 1003 (NO: session expired).
    void logoutAppDueToOtherDevice(bool otherDevice) override;
    // Code 4060: the service-down screen.
    void logoutAppDueToServerDown() override;
    // Code 4002 in the log-on reply.
    void removeUserDetailsFromDevice();
    // alertView:clickedButtonAtIndex: of the alerts whose delegate it is.
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void moveToAppStore();
    void showAlertForNewDeviceLogin();
    void updateNotificationToken();
    std::string getDevicetoken() const { return strDeviceToken_; }
    void setupBankIDForMobile(bool bankIdMobile, std::shared_ptr<platform::ui::ViewController> presenter,
                              int screenDetails, std::weak_ptr<bankIDValidationDelegate> delegate);
    void navigateBankIdAutheicationPageWithScreenDetail(int screenDetails,
                                                        std::weak_ptr<bankIDValidationDelegate> delegate,
                                                        const std::string& bankIdUrl,
                                                        std::shared_ptr<platform::ui::ViewController> presenter);
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;
    void initilizeApplicationBO();
    void removeApplicationBO();
    // Nothing in the app calls it.
    bool holdsApplicationBO() const { return static_cast<bool>(objApplicationBL_); }
    // No navigation bar of the app draws its bottom hairline (the argument is unused).
    static void removeNavigationBarDefaultLine(const std::shared_ptr<platform::ui::NavigationController>& nav);
    std::shared_ptr<platform::ui::ViewController> topViewController() const;
    static std::shared_ptr<platform::ui::ViewController> topViewController(
        const std::shared_ptr<platform::ui::ViewController>& screen);
    // The app's long-lived internet monitor and the flag that follows it.
    void configureReachability();
    void reachabilityChanged(const platform::Notification& notification);
    // Network status: 1 or 2 reachable, 0 not, anything else leaves the flag.
    void updateInterfaceWithReachability(int status);
    std::shared_ptr<Reachability> serverReachability() const { return serverReachability_; }
    void addKeyboardDidShowNotification();
    void removeKeyboardDidShowNotification();
    void keyboardDidShow(const platform::Notification& notification);
    void keyboardDidHide(const platform::Notification& notification);
    // The cover laid over the app while it is in the background.
    void showDefaultimage();
    void removeSpalshImage();
    // Both close the message overlay: it fades to alpha 0 over 0.3 s, then
    // loses its subviews and is dropped. Nothing without an overlay.
    // Nothing in the app calls them.
    void crossButtonclick();
    void removeMessageView();
    // A URL opened by another app; always answers true.
    bool openURL(const std::string& url, const std::string& sourceApplication);
    bool openURL(platform::ui::Application& application, const std::string& url,
                 const std::optional<std::string>& sourceApplication, const platform::Value& annotation) override;
    // The launch passes its own URL on through here, so that the platform's second
    // delivery of the same URL is not handled twice.
    void openLaunchURL(const std::string& url, const std::string& sourceApplication);

private:
    friend class kesto::AlertView;
    void setSharedAlertView(std::shared_ptr<platform::ui::AlertView> alert) {
        sharedAlertView_ = std::move(alert);
    }

    std::shared_ptr<platform::ui::ViewController> makeWalkthroughRoot();
    // The first screen the launch chooses: the walkthrough or the passcode screen.
    void chooseFirstScreen();
    // Asks `view`'s subviews, depth first, to resign first responder.
    static void globalResignFirstResponderRec(const std::shared_ptr<platform::ui::View>& view);

    bool isFromBackGround_ = false;
    bool isKestoDown_ = false;
    bool isPhoneDeactivated_ = false;
    bool isLoginFromNewDevice_ = false;
    bool isBankIdRequired_ = false;
    // Set from the watch link's thread, read on the main thread.
    std::atomic<bool> applicationIsActiveIwatch_ = false;
    bool isFromApplicationLunch_ = false;
    // Runs of the chain for the launch that have neither reached a token nor
    // been given up by the chain.
    int launchRunsUnderWay_ = 0;
    bool isP2bRequired_ = false;
    bool isAppNewDownload_ = false;
    bool IsInterNetAvailbaleOrnot_ = false;
    bool isApplicationOnForeGround_ = false;
    bool isRefreshRequiredForPurchaseList_ = false;
    bool isRefreshRequiredForArchivedInvoice_ = false;
    bool isApplicationDidEnterBackGround_ = false;
    bool isOlderCertificate_ = false;
    bool isCertificatePinningSuccess_ = false;
    bool isLuanchedApp_ = false;
    bool watchKitSession_ = false;

    std::shared_ptr<platform::ui::NavigationController> navigationController_;
    std::shared_ptr<platform::ui::View> currentTextField_;
    std::shared_ptr<platform::ui::View> currentView_;
    std::shared_ptr<platform::ui::AlertView> sharedAlertView_;
    std::shared_ptr<platform::ui::ActionSheet> sharedActionSheet_;
    std::shared_ptr<platform::ui::View> windowBGView_;
    std::shared_ptr<platform::ui::ViewController> pinScreen_;
    std::shared_ptr<platform::ui::View> viewMessageView_;
    platform::TimerHandle timerhideMessageView_;

    platform::ui::Size sizeKeyboard_{};
    float HeightOfkeyBoard_ = 0;
    bool keyboardVisible_ = false;
    std::optional<std::string> iPhoneType_;
    float ratioHeight_ = 0;
    float ratioWidth_ = 0;


    std::string strDeviceToken_;
    std::string strReceiptValidationTime_;
    Coordinate currentCoordinate_;
    std::string appDownloadURL_;
    std::shared_ptr<ApplicationCalls> objApplicationBL_;
    // The URL the launch passed on itself; ignored once when it comes again while
    // the launch is in progress.
    std::optional<std::string> launchURL_;
    platform::NotificationCenter::Subscription keyboardDidShowObserver_;
    platform::NotificationCenter::Subscription keyboardDidHideObserver_;
    std::shared_ptr<ApplicationBMOAccess> applicationBMO_;
    std::shared_ptr<Reachability> serverReachability_;
    platform::NotificationCenter::Subscription reachabilityObserver_;
    std::shared_ptr<LocationUpdates> locationManager_;
    // Declared and never used.
    [[maybe_unused]] std::optional<std::string> requestId_;
    [[maybe_unused]] int intValue_ = 0;
    [[maybe_unused]] std::optional<std::string> openURL_;
    [[maybe_unused]] std::optional<std::string> sourceAppIdentifierString_;
};

}  // namespace kesto
