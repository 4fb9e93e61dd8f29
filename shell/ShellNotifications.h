#pragma once
// The names of the notifications the shell posts or observes as its own, for the
// feature screens above it that post or observe them too. A feature's own
// notifications are named in its own folder.

namespace kesto {

// Restarts the idle-logout measurement (observed by the application object).
inline constexpr const char* kInactivityLogoutNotification = "Inactivity Logout";
// The app went to the background while logged in: the idle timer stops.
inline constexpr const char* kStopInactivityTimerNotification = "Stop Inactivity Timer";
// Leave what is on screen for the home tabs (observed by the passcode log-on).
inline constexpr const char* kGotoHomeNotification = "gotoHome";
// The home tabs load the customer's profile again.
inline constexpr const char* kLoadLoginInfoNotification = "LoadLoginInfo";
// The home tabs fetch the payments waiting for the customer.
inline constexpr const char* kGetPeningTransactionNotification = "getPeningTransaction";
// The customer is logged out: the home tabs stop observing.
inline constexpr const char* kRemoveNotificationNotification = "removeNotification";
// A payment screen started from the contact list was dismissed: the list closes too.
inline constexpr const char* kDismissviewValueNotification = "dismissviewValue";
// The contact list puts its keyboard away.
inline constexpr const char* kHidekeyBoardValueNotification = "hidekeyBoardValue";
// A payment another app asked for timed out while the customer was logged in.
inline constexpr const char* kTimeOutNotification = "timeOut";
// The customer agreed to use this new device: a merchant payment waiting for
// that checks whether BankID is needed.
inline constexpr const char* kBankidAutheticationNotification = "bankidAuthetication";
// A BankID check succeeded (observed by the log-on and the terms).
inline constexpr const char* kBankIDNotification = "BankID_Notification";
// A person was picked from the contact list for the watch's favourites.
inline constexpr const char* kAddParticipantNotification = "AddParticipant";

}  // namespace kesto
