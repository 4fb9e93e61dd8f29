/*
 * Turns application and screen callbacks into analytics events. A callback picks the matching
 * WTEvent factory and hands the result to WTDC::trackEvent, in most cases after a log line through
 * the shared manager. Nothing is stored between calls, so every callback that runs records its own
 * event. The number given to eventForAppLaunch tells how the app was started: 0 for a URL, 1 for a
 * remote notification, 2 for neither.
 */
#include "WTDC/WTAppDelegate.h"

#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"

#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarItem.h"

namespace kesto {

namespace {

void logLine(const std::string& text) { WTDCManager::sharedInstance()->log(text); }

}  // namespace

// Records a launch of its own, so running it together with didFinishLaunchingWithOptions gives two
// launch events.
void WTAppDelegate::applicationDidFinishLaunching(platform::ui::Application&) {
    logLine("applicationDidFinishLaunching: sending event to data collection.");
    WTDC::trackEvent(WTEvent::eventForAppLaunch(2));
}

bool WTAppDelegate::didFinishLaunchingWithOptions(platform::ui::Application&, const platform::Value& launchOptions) {
    logLine("didFinishLaunchingWithOptions: sending event to data collection.");
    int launchType = 2;
    // The URL is tested first, so options holding both keys give 0. Options that are not an
    // object, or hold neither key, leave 2.
    if (launchOptions.isObject() && launchOptions.contains(platform::ui::kLaunchOptionsURLKey)) {
        launchType = 0;
    } else if (launchOptions.isObject() && launchOptions.contains(platform::ui::kLaunchOptionsRemoteNotificationKey)) {
        launchType = 1;
    }
    WTDC::trackEvent(WTEvent::eventForAppLaunch(launchType));
    return true;
}

void WTAppDelegate::didReceiveRemoteNotification(platform::ui::Application&, const platform::Value&) {
    logLine("didReceiveRemoteNotification: sending event to data collection.");
    WTDC::trackEvent(WTEvent::eventForNotification());
}

void WTAppDelegate::applicationWillTerminate(platform::ui::Application&) {
    logLine("applicationWillTerminate: sending event to data collection.");
    WTDC::trackEvent(WTEvent::eventForAppExit());
}

void WTAppDelegate::applicationDidEnterBackground(platform::ui::Application&) {
    // A missing entry, or one that asFlag does not read as a flag, counts as false, and the
    // background event is sent.
    auto exits = platform::Resources::main().infoValue("UIApplicationExitsOnSuspend");
    if (exits && exits->asFlag().value_or(false)) {
        logLine("applicationDidEnterBackground: exiting early since multitasking is turned off.");
        return;
    }
    logLine("applicationDidEnterBackground: sending event to data collection.");
    WTDC::trackEvent(WTEvent::eventForAppBackground());
}

void WTAppDelegate::applicationWillEnterForeground(platform::ui::Application&) {
    logLine("applicationWillEnterForeground: sending event to data collection.");
    // The device always multitasks.
    WTDC::trackEvent(WTEvent::eventForAppForeground());
}

bool WTAppDelegate::openURL(platform::ui::Application&, const std::string& url, const std::optional<std::string>&,
                            const platform::Value&) {
    // The visit is taken over before the launch event is made, so that the event comes after the
    // handover.
    WTDCManager::sharedInstance()->takeVisitOver(url);
    WTDC::trackEvent(WTEvent::eventForAppLaunch(0));
    return true;
}

std::optional<std::string> WTUIViewController::screenTitle() {
    // An empty title counts as missing, so a tab item without text falls through to the navigation
    // item.
    if (auto item = tabBarItem(); item && !item->title().empty()) return item->title();
    if (!navigationItem().title().empty()) return navigationItem().title();
    return std::nullopt;
}

void WTUIViewController::viewDidAppear(bool animated) {
    platform::ui::ViewController::viewDidAppear(animated);
    logLine("screen view: sending event to data collection.");
    const auto title = screenTitle();
    // A title "Cart" gives the path "/screen/Cart". Without a title, the path ends in "Unknown"
    // and the event's title is "Unknown" too.
    const std::string path = title ? "/screen/" + *title : "/screen/Unknown";
    WTDC::trackEvent(WTEvent::eventForScreenView(path, title.value_or("Unknown"), std::string(), std::string()));
}

}  // namespace kesto
