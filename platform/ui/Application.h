#pragma once
// The application object: one per process (shared()), holding the delegate,
// the windows in order and the key window, the application state, the icon
// badge number, the status-bar style, the URLs asked to open (the answer is
// scriptable), notification registrations and scheduled local notifications.
// Every touch goes through sendEvent, which a subclass may override to see
// all touches (it must call the base to deliver them). install() puts an
// application (or subclass) in place; reset() drops it between tests.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Event.h"
#include "platform/ui/LocalNotification.h"

namespace platform::ui {

class Window;
class View;
class Alert;

// Where a finger put down on the screen lands: an alert's button (the alerts
// and action sheets shown cover everything below them), else the frontmost
// view that takes touches; neither when nothing takes it (the window does not
// take touches, or the alert's box has no button there).
struct TouchTarget {
    std::shared_ptr<View> view;
    std::shared_ptr<Alert> alert;
    int alertButton = -1;
};

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };
enum class StatusBarStyle { Default = 0, LightContent = 1 };

// Names of the notifications the application posts, after the matching
// delegate call (the sender is the application).
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
// Keys of the launch options.
inline constexpr const char* kLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* kLaunchOptionsSourceApplicationKey = "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
inline constexpr const char* kLaunchOptionsAnnotationKey = "UIApplicationLaunchOptionsAnnotationKey";
// The extension point of custom keyboards (asked of the delegate's
// shouldAllowExtensionPointIdentifier).
inline constexpr const char* kKeyboardExtensionPointIdentifier = "UIApplicationKeyboardExtensionPointIdentifier";

class Application : public std::enable_shared_from_this<Application> {
public:
    Application() = default;
    virtual ~Application() = default;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The process's application; a plain Application is made on first use.
    static std::shared_ptr<Application> shared();
    // The process's application when one was made or installed, else null.
    static std::shared_ptr<Application> existing();
    static void install(std::shared_ptr<Application> application);
    static void reset();

    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> d) { delegate_ = std::move(d); }

    // Windows in the order they were first made key or visible.
    const std::vector<std::shared_ptr<Window>>& windows() const { return windows_; }
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }
    void makeWindowKey(const std::shared_ptr<Window>& window);

    ApplicationState applicationState() const { return state_; }
    void setApplicationState(ApplicationState s) { state_ = s; }
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long n) { badge_ = n; }
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }

    // URL opening: every request is recorded; the answer is scripted per URL
    // (setCanOpenURL) with a default for the rest (setOpensURLsByDefault).
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    void setCanOpenURL(const std::string& url, bool answer) { urlAnswers_[url] = answer; }
    void setOpensURLsByDefault(bool answer) { opensByDefault_ = answer; }

    // Notification registration. Whether the newer settings registration is
    // offered (system version 8 and later) is a device fact tests can set.
    bool offersUserNotificationSettings() const { return offersSettings_; }
    void setOffersUserNotificationSettings(bool o) { offersSettings_ = o; }
    // Recorded; the delegate hears back on the main loop.
    void registerUserNotificationSettings(const UserNotificationSettings& settings);
    const std::vector<UserNotificationSettings>& registeredSettings() const { return registeredSettings_; }
    void registerForRemoteNotifications() { ++remoteRegistrations_; }
    void registerForRemoteNotificationTypes(unsigned types) { legacyRegistrations_.push_back(types); }
    int remoteNotificationRegistrations() const { return remoteRegistrations_; }
    const std::vector<unsigned>& remoteNotificationTypeRegistrations() const { return legacyRegistrations_; }

    // Local notifications waiting to be delivered, in scheduling order.
    void scheduleLocalNotification(const LocalNotification& n) { scheduled_.push_back(n); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return scheduled_; }
    void cancelAllLocalNotifications();
    int cancelAllCount() const { return cancelAllCount_; }

    // System sounds played (4095 is the vibration), in order. Recorded only.
    void playSystemSound(unsigned soundId) { systemSounds_.push_back(soundId); }
    const std::vector<unsigned>& playedSystemSounds() const { return systemSounds_; }

    // Event delivery: hands each touch to its view (controls, cells and gesture
    // recognisers react to it). Override to watch touches; call the base.
    virtual void sendEvent(const Event& event);
    // What a finger at `point` (the key window's coordinates) lands on.
    TouchTarget hitTest(Point point) const;
    // A finger put down at `point` (the key window's coordinates), moved by
    // `translation` in `steps` moves and lifted there at `velocity` (points
    // per second), on what the hit test finds there (an alert's button acts
    // when the finger lifts on it). Answers what it landed on. The touches go
    // through sendEvent to the view found, and stay with it as a touch does.
    // A finger that moves is taken by the nearest of these on the view or an
    // ancestor, inmost first:
    // - a pan recogniser that receives the touch and begins: it reports
    //   Began, Changed at each move and Ended, after which the view hears
    //   that its touch was cancelled (when the recogniser cancels touches);
    // - a scroll view that scrolls along the move's main direction (mostly
    //   up or down, or mostly sideways): the view hears that its touch was
    //   cancelled and the content follows the finger on the axes it scrolls
    //   (see ScrollView's dragging).
    // Otherwise the touch ends where the finger lifts, and the recognisers
    // that know the stroke (a tap, a swipe) take it.
    TouchTarget dragAt(Point point, Point translation, Point velocity = {}, int steps = 4);
    // A finger put down at `point` and lifted at `point + lift`: a tap when
    // the lift is within what a tap may wander (no move in between), else a
    // stroke of one move (a swipe).
    TouchTarget tapAt(Point point, Point lift = {0, 0});
    // The same stroke on `view` at `location` (the view's coordinates),
    // whatever covers it there, as the test kit touches a view it names.
    // Answers whether a pan recogniser or a scroll view took the move.
    bool drag(const std::shared_ptr<View>& view, Point location, Point translation, Point velocity, int steps = 4);

private:
    void deliverTouch(const Touch& touch);
    bool stroke(const std::shared_ptr<View>& view, Point location, Point translation, Point velocity, int steps);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    ApplicationState state_ = ApplicationState::Inactive;
    long badge_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    std::vector<std::string> openedURLs_;
    std::map<std::string, bool> urlAnswers_;
    bool opensByDefault_ = true;
    bool offersSettings_ = true;
    std::vector<UserNotificationSettings> registeredSettings_;
    int remoteRegistrations_ = 0;
    std::vector<unsigned> legacyRegistrations_;
    std::vector<LocalNotification> scheduled_;
    int cancelAllCount_ = 0;
    std::vector<unsigned> systemSounds_;
    // Where each touch sequence began, by view, for swipes.
    std::map<const View*, Touch> began_;
};

}  // namespace platform::ui
