#pragma once
// The app's application object. Every touch reaches the app through its event
// delivery, so this is where the idle time is measured: a touch that begins
// restarts a one-shot idle timer (and records the device uptime as the start of
// the idle period); when the timer fires while the idle logout is armed in the
// application delegate, the user is logged out. Time in the background is judged
// on return by the shell manager from the same start time.
//
// It also listens, from the first event on, to "Inactivity Logout" (restart the
// measurement) and "Stop Inactivity Timer" (the app went to the background while
// logged in).
//
// Ownership: installed once as the process's application (Application::install);
// it owns the current idle timer, whose callback holds it weakly. Main thread only.

#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"

#include <memory>

namespace kesto {

class InActivityLogout : public platform::ui::Application {
public:
    InActivityLogout() = default;
    ~InActivityLogout() override;

    // Delivers the event, then restarts the idle timer when none was made yet or
    // when a touch began.
    void sendEvent(const platform::ui::Event& event) override;
    // Restarts the idle period now.
    void resetTimer();
    // Stops the timer and keeps it, so that only a touch that begins (or a posted
    // "Inactivity Logout") starts the next period.
    void stopTimer();
    // The timer's action: logs out when the idle logout is armed.
    void idleTimerExceeded();

    const std::shared_ptr<platform::Timer>& idleTimer() const { return idleTimer_.get(); }
    bool hasNotification() const { return hasNotification_; }

private:
    platform::TimerHandle idleTimer_;
    bool hasNotification_ = false;
    platform::NotificationCenter::Subscription resetObserver_;
    platform::NotificationCenter::Subscription stopObserver_;
};

}  // namespace kesto
