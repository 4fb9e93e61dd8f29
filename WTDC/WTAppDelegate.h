#pragma once
// Optional bases that record lifecycle and screen events by themselves: an
// application delegate (launch, notification, terminate, background,
// foreground, and a visit handed over by an opening URL) and a screen that
// records a screen view each time it appears. The app's own delegate and
// screens do not derive from them; they are part of the library's interface.
// Main thread only.
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"

namespace kesto {

class WTAppDelegate : public platform::ui::ApplicationDelegate {
public:
    // Nothing in the app calls it.
    void applicationDidFinishLaunching(platform::ui::Application& application);
    bool didFinishLaunchingWithOptions(platform::ui::Application& application,
                                       const platform::Value& launchOptions) override;
    void didReceiveRemoteNotification(platform::ui::Application& application, const platform::Value& userInfo) override;
    void applicationWillTerminate(platform::ui::Application& application) override;
    void applicationDidEnterBackground(platform::ui::Application& application) override;
    void applicationWillEnterForeground(platform::ui::Application& application) override;
    bool openURL(platform::ui::Application& application, const std::string& url,
                 const std::optional<std::string>& sourceApplication, const platform::Value& annotation) override;
};

class WTUIViewController : public platform::ui::ViewController {
public:
    // Upright portrait only.
    // Nothing in the app calls it.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }
    void viewDidAppear(bool animated) override;
    // The title its screen views carry: the tab item's, the navigation item's,
    // else none.
    std::optional<std::string> screenTitle();
};

}  // namespace kesto
