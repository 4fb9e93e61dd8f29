/*
 * Keeps a few small texts in the keychain, each in the account attribute of its own item. The
 * public functions go through writeAccount, readAccount and deleteItem, which build a wrapper for
 * that one call. Some values change form on the way: the mobile number carries a suffix, the PIN
 * item is enciphered, and some readers turn the printed forms of nil into "". The Touch ID token
 * depends on a second item, the device id, written after it and compared when it is read.
 */
#include "foundation/Utils/KeychainItems.h"

#include "foundation/KeychainItemWrapper.h"
#include "foundation/Utils/DataKey.h"
#include "platform/DeviceInfo.h"

namespace kesto {
namespace Utils {

namespace {

constexpr char kMobileItem[] = "QEL_DATA";
constexpr char kPinItem[] = "QEL_DATA_SECURE";
constexpr char kLockScreenItem[] = "QEL_DATA_SECURE_LOCKSCREEN";
constexpr char kNotificationItem[] = "NOTIFICATION_TOKEN";
constexpr char kTouchIdItem[] = "TOUCHID_TOKEN_KEY";
constexpr char kDeviceIdItem[] = "DEVICE_ID";
constexpr char kMobileSuffix[] = "+QEL_MOBILE_NUMBER";

using Attribute = KeychainItemWrapper::Attribute;

bool writeAccount(const char* item, const Text& value) {
    return KeychainItemWrapper(item, std::nullopt).setObject(value, Attribute::Account);
}

std::string readAccount(const char* item) {
    return KeychainItemWrapper(item, std::nullopt).objectForKey(Attribute::Account);
}

bool deleteItem(const char* item) { return KeychainItemWrapper(item, std::nullopt).resetKeychainItem(); }

bool readsAsNothing(const std::string& text) { return text.empty() || text == "<null>" || text == "(null)"; }

// A function-local static exists from its first use, so a sink can register at any point of
// start-up.
std::weak_ptr<MobileNumberSink>& mobileNumberSink() {
    static std::weak_ptr<MobileNumberSink> sink;
    return sink;
}

}  // namespace

void setMobileNumberSink(std::weak_ptr<MobileNumberSink> sink) { mobileNumberSink() = std::move(sink); }

bool setMobileNumberInKeychain(const Text& number) {
    // "%@" of nil is "(null)", which reads back as no number.
    const std::string account = number.value_or("(null)") + kMobileSuffix;
    if (!writeAccount(kMobileItem, account)) return false;
    // lock() keeps the sink alive for the call; one that is already gone is skipped and the write
    // still counts.
    if (const auto sink = mobileNumberSink().lock()) {
        const bool none = !number || number->empty() || *number == kNoMobileNumberPlaceholder;
        sink->setStrUserMobileNumber(none ? std::string() : *number);
    }
    return true;
}

std::string getMobileNumberFromKeychain() {
    const std::string account = readAccount(kMobileItem);
    // "98765432+QEL_MOBILE_NUMBER" gives "98765432". An account without the suffix is taken whole,
    // since find then gives npos.
    const std::string number = account.substr(0, account.find(kMobileSuffix));
    if (readsAsNothing(number) || number == kNoMobileNumberPlaceholder) return "";
    return number;
}

// Removes the item only; the sink is not called.
bool clearMobileNumberFromKeychain() { return deleteItem(kMobileItem); }

bool setPINinKeyChain(const Text& pin) { return writeAccount(kPinItem, encryptStringold(pin)); }

Text getPINFromKeyChain() { return decryptStringOld(readAccount(kPinItem)); }

bool removePinFromKeychain() { return deleteItem(kPinItem); }

bool setLockScreenToken(const Text& token) { return writeAccount(kLockScreenItem, token); }

std::string getLockScreenToken() {
    const std::string token = readAccount(kLockScreenItem);
    return readsAsNothing(token) ? "" : token;
}

bool setNotificationTokenInKeychain(const Text& token) { return writeAccount(kNotificationItem, token); }

std::string getNotificationTokenFromKeychain() { return readAccount(kNotificationItem); }

bool setTouchIdTokenInKeychain(const Text& token) {
    // True needs both writes. The token goes first, so false can also mean that it was stored but
    // the device id was not renewed.
    if (!writeAccount(kTouchIdItem, token)) return false;
    return storeDeviceID();
}

std::string getTouchIdTokenFromKeychain() {
    const std::string token = readAccount(kTouchIdItem);
    // Reading can delete: on a mismatch the token item is removed, and later reads find none until
    // a new token is set.
    if (getDeviceID() == deviceIdentifier::deviceVendorIdentifier()) return token;
    // A token never outlives the vendor id it was stored with.
    resetTouchIdTokenInKeyChain();
    return "";
}

bool resetTouchIdTokenInKeyChain() { return deleteItem(kTouchIdItem); }

bool storeDeviceID() { return writeAccount(kDeviceIdItem, deviceIdentifier::deviceVendorIdentifier()); }

std::string getDeviceID() { return readAccount(kDeviceIdItem); }

}  // namespace Utils

std::string deviceIdentifier::deviceVendorIdentifier() { return platform::DeviceInfo::current().identifierForVendor(); }

}  // namespace kesto
