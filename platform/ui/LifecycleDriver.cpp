/*
 * Plays application events onto an Application and its delegate. A state change is made first,
 * then the delegate is called, then the notification is posted, so both find the new state. The
 * steps build on each other: launch, enterForeground and openURL end in becomeActive, and
 * terminate begins with enterBackground. Guards on the current state keep a repeated step from
 * telling the delegate twice. A missing delegate skips its calls, while states and notifications
 * go on.
 */
#include "platform/ui/LifecycleDriver.h"

#include <functional>

#include "platform/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

LifecycleDriver::LifecycleDriver(std::shared_ptr<Application> application)
    : app_(application ? std::move(application) : Application::shared()) {}

void LifecycleDriver::post(const char* name) { NotificationCenter::defaultCenter().post(name, app_.get()); }

bool LifecycleDriver::launch(const LaunchOptions& options) {
    auto delegate = app_->delegate();
    // Made before didFinishLaunchingWithOptions, so the delegate already has its window there.
    // Without a delegate there is nothing to hold a window, so none is made.
    if (delegate && !delegate->window() && !mainStoryboard_.empty()) {
        auto window = std::make_shared<Window>();
        window->setRootViewController(Storyboard::storyboardWithName(mainStoryboard_)->instantiateInitialViewController());
        delegate->setWindow(window);
    }
    // Set whatever the state was before, so that becomeActive at the end does not return early,
    // even when launch runs again on an active application.
    app_->setApplicationState(ApplicationState::Inactive);
    Value launchOptions = Value::object();
    // Only the options that are present become keys; a plain launch passes an empty object.
    if (options.url) launchOptions.set(kLaunchOptionsURLKey, *options.url);
    if (options.sourceApplication) launchOptions.set(kLaunchOptionsSourceApplicationKey, *options.sourceApplication);
    if (options.remoteNotification) launchOptions.set(kLaunchOptionsRemoteNotificationKey, *options.remoteNotification);
    bool answer = true;
    if (delegate) answer = delegate->didFinishLaunchingWithOptions(*app_, launchOptions);
    post(kApplicationDidFinishLaunchingNotification);
    // An answer of false keeps the URL from being opened, but the window is still shown and the
    // application still becomes active.
    if (delegate && answer && options.url) {
        delegate->openURL(*app_, *options.url, options.sourceApplication, Value::object());
    }
    if (delegate) {
        // The window is asked for again because the delegate may have set or replaced it while
        // launching. One that already shows is left alone.
        if (auto window = delegate->window(); window && window->isHidden()) window->makeKeyAndVisible();
    }
    becomeActive();
    return answer;
}

void LifecycleDriver::resignActive() {
    if (app_->applicationState() != ApplicationState::Active) return;
    app_->setApplicationState(ApplicationState::Inactive);
    if (auto d = app_->delegate()) d->applicationWillResignActive(*app_);
    post(kApplicationWillResignActiveNotification);
}

void LifecycleDriver::enterBackground() {
    if (app_->applicationState() == ApplicationState::Background) return;
    // Does nothing when the application is already inactive, so a resignActive followed by
    // enterBackground announces the resigning once.
    resignActive();
    app_->setApplicationState(ApplicationState::Background);
    if (auto d = app_->delegate()) d->applicationDidEnterBackground(*app_);
    post(kApplicationDidEnterBackgroundNotification);
}

void LifecycleDriver::enterForeground() {
    // An inactive application that never reached the background skips this block and only becomes
    // active.
    if (app_->applicationState() == ApplicationState::Background) {
        app_->setApplicationState(ApplicationState::Inactive);
        if (auto d = app_->delegate()) d->applicationWillEnterForeground(*app_);
        post(kApplicationWillEnterForegroundNotification);
    }
    becomeActive();
}

void LifecycleDriver::becomeActive() {
    if (app_->applicationState() == ApplicationState::Active) return;
    app_->setApplicationState(ApplicationState::Active);
    if (auto d = app_->delegate()) d->applicationDidBecomeActive(*app_);
    post(kApplicationDidBecomeActiveNotification);
}

void LifecycleDriver::terminate() {
    enterBackground();
    if (auto d = app_->delegate()) d->applicationWillTerminate(*app_);
    post(kApplicationWillTerminateNotification);
}

bool LifecycleDriver::openURL(const std::string& url, const std::optional<std::string>& sourceApplication) {
    // The foreground steps are repeated here instead of calling enterForeground, because that
    // would make the application active before the delegate gets the URL.
    const bool fromBackground = app_->applicationState() == ApplicationState::Background;
    if (fromBackground) {
        app_->setApplicationState(ApplicationState::Inactive);
        if (auto d = app_->delegate()) d->applicationWillEnterForeground(*app_);
        post(kApplicationWillEnterForegroundNotification);
    }
    bool answer = false;
    if (auto d = app_->delegate()) answer = d->openURL(*app_, url, sourceApplication, Value::object());
    // Runs even when the delegate refused the URL or there is none; an application that is already
    // active is left as it is.
    becomeActive();
    return answer;
}

std::optional<BackgroundFetchResult> LifecycleDriver::remotePush(const Value& userInfo, bool fetchHandler) {
    auto d = app_->delegate();
    if (!d) return std::nullopt;
    if (!fetchHandler) {
        d->didReceiveRemoteNotification(*app_, userInfo);
        return std::nullopt;
    }
    // The result is held by a shared pointer that the handler copies, so a delegate may keep the
    // handler and call it after this method has returned. Such a late answer is not in the
    // returned value; of several calls made in time, the last counts.
    auto result = std::make_shared<std::optional<BackgroundFetchResult>>();
    d->didReceiveRemoteNotification(*app_, userInfo, [result](BackgroundFetchResult r) { *result = r; });
    return *result;
}

bool LifecycleDriver::pushAction(const std::string& identifier, const Value& userInfo) {
    auto d = app_->delegate();
    if (!d) return false;
    // Shared with the handler as in remotePush: only a call made before handleActionWithIdentifier
    // returns is answered as true.
    auto called = std::make_shared<bool>(false);
    d->handleActionWithIdentifier(*app_, identifier, userInfo, [called] { *called = true; });
    return *called;
}

bool LifecycleDriver::localAction(const std::string& identifier, const LocalNotification& notification,
                                  const Value& responseInfo) {
    auto d = app_->delegate();
    if (!d) return false;
    auto called = std::make_shared<bool>(false);
    d->handleActionWithIdentifier(*app_, identifier, notification, responseInfo, [called] { *called = true; });
    return *called;
}

void LifecycleDriver::localNotification(const LocalNotification& notification) {
    if (auto d = app_->delegate()) d->didReceiveLocalNotification(*app_, notification);
}

void LifecycleDriver::deviceToken(const std::vector<uint8_t>& token) {
    if (auto d = app_->delegate()) d->didRegisterForRemoteNotificationsWithDeviceToken(*app_, token);
}

void LifecycleDriver::memoryWarning() {
    if (auto d = app_->delegate()) d->applicationDidReceiveMemoryWarning(*app_);
    post(kApplicationDidReceiveMemoryWarningNotification);
    // Then every controller of every window: roots, their children and what they present.
    std::function<void(const std::shared_ptr<ViewController>&)> visit = [&](const std::shared_ptr<ViewController>& c) {
        if (!c) return;
        c->didReceiveMemoryWarning();
        for (const auto& child : c->childViewControllers()) visit(child);
        // Presented screens are followed only from a controller without a parent, and only when
        // they name it as their presenter. Should a child report the same presentation, it is not
        // visited a second time.
        if (!c->parentViewController()) {
            if (auto p = c->presentedViewController(); p && p->presentingViewController() == c) visit(p);
        }
    };
    for (const auto& w : app_->windows()) visit(w->rootViewController());
}

}  // namespace platform::ui
