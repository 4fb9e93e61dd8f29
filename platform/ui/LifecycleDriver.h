#pragma once
// Drives the application through the platform's lifecycle, for tests and the
// device simulator. Each step calls the delegate in the platform's order,
// moves the application state and then posts the matching notification:
//   launch:          [main window made from the main storyboard when the
//                    delegate has none] -> didFinishLaunchingWithOptions ->
//                    (with a URL and YES) openURL -> window key and visible
//                    -> applicationDidBecomeActive
//   resignActive:    applicationWillResignActive (state inactive)
//   enterBackground: (resignActive when active) -> applicationDidEnterBackground
//   enterForeground: applicationWillEnterForeground -> applicationDidBecomeActive
//   becomeActive:    applicationDidBecomeActive (after a resign without background)
//   terminate:       (resign, background when needed) -> applicationWillTerminate
//   openURL:         from the background: willEnterForeground -> openURL ->
//                    didBecomeActive; when active: openURL alone
// Pushes, actions, local notifications, the device token and memory warnings
// are handed to the delegate as they come.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/LocalNotification.h"

namespace platform::ui {

class Application;

class LifecycleDriver {
public:
    // Drives Application::shared() unless another application is given.
    explicit LifecycleDriver(std::shared_ptr<Application> application = nullptr);

    // The storyboard whose initial screen becomes the main window's root at
    // launch (the app's main interface); empty for none.
    void setMainStoryboardName(std::string name) { mainStoryboard_ = std::move(name); }

    // Launch options: the URL and the source application of a launch by URL,
    // or the push that launched the app.
    struct LaunchOptions {
        std::optional<std::string> url;
        std::optional<std::string> sourceApplication;
        std::optional<Value> remoteNotification;
    };
    bool launch(const LaunchOptions& options = {});
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication);
    // A remote push; with `fetchHandler` the fetch variant runs and the result
    // it reports is answered (nullopt when it never called the handler).
    std::optional<BackgroundFetchResult> remotePush(const Value& userInfo, bool fetchHandler);
    // An action button on a remote push / local notification; answers whether
    // the delegate called its completion handler.
    bool pushAction(const std::string& identifier, const Value& userInfo);
    bool localAction(const std::string& identifier, const LocalNotification& notification,
                     const Value& responseInfo = Value::object());
    void localNotification(const LocalNotification& notification);
    void deviceToken(const std::vector<uint8_t>& token);
    void memoryWarning();

private:
    void post(const char* name);

    std::shared_ptr<Application> app_;
    std::string mainStoryboard_;
};

}  // namespace platform::ui
