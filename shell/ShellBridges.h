#pragma once
// The few lower-layer operations the shell calls (texts by key, user defaults,
// session values and keychain items, the device uptime), gathered
// in one family so that the shell's code reads in the app's own terms. Main thread
// only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Localized.h"

namespace kesto::bridge {

// The localised text of a key (the key itself when the table lacks it): the
// platform's one translation, named here with the shell's other calls.
using platform::localized;

// User defaults: a text value ("" when absent or not a text), flags.
std::string userDefaultText(const std::string& key);
void setUserDefaultText(const std::string& key, const std::string& value);
void setUserDefaultBool(const std::string& key, bool value);
std::optional<bool> userDefaultBool(const std::string& key);
void synchronizeUserDefaults();

// Session values and keychain items.
std::string getTokenID();
void setDeviceTokenId(const std::string& token);
void setNotificationTokenInKeychain(const std::string& token);
int32_t getInActivityTimeoutPeriod();
void setBankidAuthReqFor1026(bool required);
void setBankIDStatus(int32_t status);
std::string getMobileNumberFromKeychain();
void setMobileNumberInKeychain(const std::string& number);
void setMobileNumber(const std::string& number);
void resetTouchIdTokenInKeyChain();

// Seconds since the device booted; -1 when it cannot be read.
double systemUpTime();

}  // namespace kesto::bridge
