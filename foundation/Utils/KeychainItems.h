#pragma once
// The six keychain items that outlive the process and the app's own storage,
// one pair of class-level operations per item. Each call makes its own
// KeychainItemWrapper and drops it at once; nothing is cached between calls.
//   "QEL_DATA"                    the registered mobile number ("%@+QEL_MOBILE_NUMBER";
//                                 "123456789" stands for no number)
//   "QEL_DATA_SECURE"             a PIN under the string-key cipher (nothing writes it)
//   "QEL_DATA_SECURE_LOCKSCREEN"  a lock-screen token
//   "NOTIFICATION_TOKEN"          the push device token as hexadecimal text
//   "TOUCHID_TOKEN_KEY"           the Touch ID token the server issued
//   "DEVICE_ID"                   the vendor id the Touch ID token belongs to
// Writes answer whether the keychain took them; a failed write leaves the item
// as it was. Nothing here logs a value. Main thread only.

#include <memory>
#include <string>

#include "foundation/Types.h"

namespace kesto {

namespace deviceIdentifier {
// The current device's vendor identifier (36 upper-case hexadecimal characters
// with hyphens): the id the Touch ID token is bound to and the "deviceID" the
// server gets.
std::string deviceVendorIdentifier();
}  // namespace deviceIdentifier

namespace Utils {

// What the keychain holds for "no mobile number".
inline constexpr char kNoMobileNumberPlaceholder[] = "123456789";

// Writes the number ("(null)" for nil) followed by "+QEL_MOBILE_NUMBER", then
// hands the number to the registered mobile-number sink ("" for the
// placeholder "123456789" or an empty number). The sink is told only when the
// write succeeded.
bool setMobileNumberInKeychain(const Text& number);
// The stored number, or "" for no item, the placeholder, "<null>" or "(null)".
std::string getMobileNumberFromKeychain();
bool clearMobileNumberFromKeychain();

// Stores encryptStringold of the PIN; getPINFromKeyChain answers
// decryptStringOld of the stored text. Kept for the item's format only: the
// cipher's key is public, so nothing may call setPINinKeyChain with a PIN.
// Nothing in the app calls it.
bool setPINinKeyChain(const Text& pin);
Text getPINFromKeyChain();
bool removePinFromKeychain();

bool setLockScreenToken(const Text& token);
// "<null>", "(null)" and "" all read as "".
std::string getLockScreenToken();

bool setNotificationTokenInKeychain(const Text& token);
std::string getNotificationTokenFromKeychain();

// Writes the token, then the current vendor id beside it (storeDeviceID).
bool setTouchIdTokenInKeychain(const Text& token);
// The token when the stored device id is the current vendor id; otherwise the
// token item is deleted and the answer is "".
std::string getTouchIdTokenFromKeychain();
bool resetTouchIdTokenInKeyChain();

bool storeDeviceID();
std::string getDeviceID();

// Where setMobileNumberInKeychain hands the number: the customer profile
// registers itself here. Held weakly; no sink means nobody is told.
class MobileNumberSink {
public:
    virtual ~MobileNumberSink() = default;
    virtual void setStrUserMobileNumber(const std::string& number) = 0;
};
void setMobileNumberSink(std::weak_ptr<MobileNumberSink> sink);

}  // namespace Utils
}  // namespace kesto
