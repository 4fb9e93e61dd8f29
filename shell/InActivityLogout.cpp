/*
 * Measures idle time from the events that it passes on to the base class. sendEvent delivers an
 * event first and then decides whether resetTimer starts a new period; two notifications reach
 * resetTimer and stopTimer from elsewhere. When the one-shot timer runs out, idleTimerExceeded
 * asks the session presence whether to log out and leaves the logout itself to the shared manager.
 */
#include "shell/InActivityLogout.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellServices.h"

#include "platform/MainLoop.h"
#include "platform/WeakCallback.h"

namespace kesto {

namespace ui = platform::ui;

InActivityLogout::~InActivityLogout() = default;

void InActivityLogout::sendEvent(const ui::Event& event) {
    // Done here and not in the constructor, because shared_from_this() needs a shared_ptr that
    // already owns the object. The flag keeps later events from subscribing again.
    if (!hasNotification_) {
        auto& center = platform::NotificationCenter::defaultCenter();
        std::weak_ptr<InActivityLogout> weakSelf = std::static_pointer_cast<InActivityLogout>(shared_from_this());
        resetObserver_ =
            center.observe(kInactivityLogoutNotification, platform::whileAlive(weakSelf, &InActivityLogout::resetTimer));
        stopObserver_ =
            center.observe(kStopInactivityTimerNotification, platform::whileAlive(weakSelf, &InActivityLogout::stopTimer));
        hasNotification_ = true;
    }
    // The delivery may drop the last outside reference to the application.
    auto keep = shared_from_this();
    Application::sendEvent(event);
    if (!idleTimer_) resetTimer();
    // The platform hands over one touch of the event (its first here); only a
    // touch that begins restarts the period, so a long scroll does not.
    if (event.type == ui::Event::Type::Touches && !event.touches.empty() &&
        event.touches.front().phase == ui::TouchPhase::Began) {
        resetTimer();
    }
}

void InActivityLogout::resetTimer() {
    // The old timer is let go before the new one is scheduled, so two periods never run side by
    // side.
    idleTimer_.reset();
    ShellServices::shared().sessionPresence->setIdleSince(bridge::systemUpTime());
    std::weak_ptr<InActivityLogout> weakSelf = std::static_pointer_cast<InActivityLogout>(shared_from_this());
    idleTimer_ = platform::MainLoop::main().scheduleTimer(
        static_cast<double>(bridge::getInActivityTimeoutPeriod()), false, [weakSelf] {
            if (auto self = weakSelf.lock()) self->idleTimerExceeded();
        });
}

void InActivityLogout::stopTimer() { idleTimer_.stop(); }

void InActivityLogout::idleTimerExceeded() {
    // On false nothing is rescheduled here: the next period needs another resetTimer.
    if (!ShellServices::shared().sessionPresence->idleLogoutFires()) return;
    auto manager = AppDelegateExtension::sharedManager();
    manager->removeUIPopUpOnLogout();
    manager->logoutDueToInactivityLogout();
}

}  // namespace kesto
