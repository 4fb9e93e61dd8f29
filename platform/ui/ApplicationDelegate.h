#pragma once
// The application's delegate: the platform calls it at each lifecycle step
// and for URLs, pushes, notification actions and the device token. Every
// method is optional; the defaults do nothing (launch and URL opening answer
// YES/NO as the platform's defaults do). The application holds its delegate
// for the whole process.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/LocalNotification.h"

namespace platform::ui {

class Application;
class Window;

// What a background fetch reports back.
enum class BackgroundFetchResult { NewData, NoData, Failed };

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // The delegate's main window (the platform sets it when it makes one).
    virtual std::shared_ptr<Window> window() const { return window_; }
    virtual void setWindow(std::shared_ptr<Window> w) { window_ = std::move(w); }

    virtual bool didFinishLaunchingWithOptions(Application&, const Value& /*launchOptions*/) { return true; }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}
    virtual bool openURL(Application&, const std::string& /*url*/,
                         const std::optional<std::string>& /*sourceApplication*/, const Value& /*annotation*/) {
        return false;
    }
    virtual bool shouldAllowExtensionPointIdentifier(Application&, const std::string& /*identifier*/) {
        return true;
    }

    virtual void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings&) {}
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&) {}
    // A remote push without a fetch handler.
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/) {}
    // A remote push with a fetch handler; the handler must be called once.
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/,
                                              std::function<void(BackgroundFetchResult)> completionHandler) {
        if (completionHandler) completionHandler(BackgroundFetchResult::NoData);
    }
    // A notification action button pressed on a remote push.
    virtual void handleActionWithIdentifier(Application&, const std::string& /*identifier*/,
                                            const Value& /*remoteUserInfo*/, std::function<void()> completionHandler) {
        if (completionHandler) completionHandler();
    }
    // A notification action button pressed on a local notification. The
    // variant with response information forwards to the plain one unless it
    // is overridden, as the platform calls whichever the delegate has.
    virtual void handleActionWithIdentifier(Application&, const std::string& /*identifier*/,
                                            const LocalNotification&, std::function<void()> completionHandler) {
        if (completionHandler) completionHandler();
    }
    virtual void handleActionWithIdentifier(Application& app, const std::string& identifier,
                                            const LocalNotification& notification, const Value& /*responseInfo*/,
                                            std::function<void()> completionHandler) {
        handleActionWithIdentifier(app, identifier, notification, std::move(completionHandler));
    }
    virtual void didReceiveLocalNotification(Application&, const LocalNotification&) {}

private:
    std::shared_ptr<Window> window_;
};

}  // namespace platform::ui
