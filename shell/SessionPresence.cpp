/*
 * Holds two latches: an armed idle logout fires once and must be armed again, and a forced logout
 * starts once until loggedOff clears it.
 */
#include "shell/SessionPresence.h"

#include "shell/ShellNotifications.h"

#include "platform/NotificationCenter.h"

namespace kesto {

void SessionPresence::armIdleLogout() {
    idleLogoutArmed_ = true;
    // idleSince_ is not set here; the period restarts only through what answers this notification.
    platform::NotificationCenter::defaultCenter().post(kInactivityLogoutNotification);
}

bool SessionPresence::idleLogoutFires() {
    if (!idleLogoutArmed_) return false;
    idleLogoutArmed_ = false;
    return true;
}

float SessionPresence::idleSecondsAt(double now) {
    lastIdleCheck_ = now;
    return static_cast<float>(lastIdleCheck_) - static_cast<float>(idleSince_);
}

bool SessionPresence::beginForcedLogout() {
    if (forcedLogoutUnderway_) return false;
    forcedLogoutUnderway_ = true;
    return true;
}

void SessionPresence::loggedOff() {
    forcedLogoutUnderway_ = false;
    loggedOn_ = false;
}

}  // namespace kesto
