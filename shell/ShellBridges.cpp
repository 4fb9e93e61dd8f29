/*
 * Passes the shell's calls down to the platform's user defaults and to the foundation's Utils, and
 * keeps no state of its own. Two optional results are flattened on the way: an absent text default
 * or token ID reaches the caller as "", so absent and empty look the same there. The flag reader
 * keeps that difference by answering with an optional.
 */
#include "shell/ShellBridges.h"

#include "foundation/Utils/DeviceAndText.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/UserDefaults.h"
#include "platform/Value.h"

namespace kesto::bridge {

std::string userDefaultText(const std::string& key) {
    return platform::UserDefaults::standard()->stringForKey(key).value_or("");
}

void setUserDefaultText(const std::string& key, const std::string& value) {
    platform::UserDefaults::standard()->setObject(platform::Value(value), key);
}

void setUserDefaultBool(const std::string& key, bool value) { platform::UserDefaults::standard()->setBool(value, key); }

std::optional<bool> userDefaultBool(const std::string& key) {
    auto defaults = platform::UserDefaults::standard();
    // A bool alone cannot tell an unset key from a stored false, so presence is tested first:
    // nothing stored gives nullopt, a stored false gives false.
    if (!defaults->objectForKey(key)) return std::nullopt;
    return defaults->boolForKey(key);
}

void synchronizeUserDefaults() { platform::UserDefaults::standard()->synchronize(); }

std::string getTokenID() { return Utils::getTokenID().value_or(""); }

void setDeviceTokenId(const std::string& token) { Utils::setDeviceTokenId(token); }

void setNotificationTokenInKeychain(const std::string& token) { Utils::setNotificationTokenInKeychain(token); }

int32_t getInActivityTimeoutPeriod() { return Utils::getInActivityTimeoutPeriod(); }

void setBankidAuthReqFor1026(bool required) { Utils::setBankidAuthReqFor1026(required); }

void setBankIDStatus(int32_t status) { Utils::setBankIDStatus(status); }

std::string getMobileNumberFromKeychain() { return Utils::getMobileNumberFromKeychain(); }

void setMobileNumberInKeychain(const std::string& number) { Utils::setMobileNumberInKeychain(number); }

void setMobileNumber(const std::string& number) { Utils::setMobileNumber(number); }

void resetTouchIdTokenInKeyChain() { Utils::resetTouchIdTokenInKeyChain(); }

double systemUpTime() { return Utils::systemUpTime(); }

}  // namespace kesto::bridge
