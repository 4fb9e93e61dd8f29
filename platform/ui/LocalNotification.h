#pragma once
// What the app hands the platform about notifications: a local notification
// to schedule, and the notification settings it registers (types and
// categories of action buttons). Plain values.

#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace platform::ui {

struct LocalNotification {
    std::string alertBody;
    std::string alertAction;
    std::string category;
    Value userInfo;  // an object value, or null
    // Wall-clock seconds since 1970; nullopt: deliver now.
    std::optional<double> fireDate;
    int repeatInterval = 0;
    std::string soundName;
    int applicationIconBadgeNumber = 0;
};

enum UserNotificationType : unsigned {
    UserNotificationTypeNone = 0,
    UserNotificationTypeBadge = 1u << 0,
    UserNotificationTypeSound = 1u << 1,
    UserNotificationTypeAlert = 1u << 2,
};

struct NotificationAction {
    std::string identifier;
    std::string title;
    int activationMode = 0;  // 0 foreground, 1 background
    bool destructive = false;
    bool authenticationRequired = false;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;  // default context, in order
};

struct UserNotificationSettings {
    unsigned types = UserNotificationTypeNone;
    std::vector<NotificationCategory> categories;
};

}  // namespace platform::ui
