#pragma once
// Device facts and small text operations: the request language, the uptime
// clock the idle and in-app timers use, the split of a text into its
// characters that the validation rules use, a random identifier text and
// whether the phone's data connection is of the slowest kind. Stateless;
// main thread.

#include <string>
#include <vector>

#include "foundation/Types.h"

namespace kesto::Utils {

// The request language: the device's first preferred language up to its first
// "-" ("nb-NO" gives "nb"); "en" when the device lists none or that part is empty.
std::string getCurrentLanguageCode();

// Seconds since the device booted; -1 when the boot time cannot be read.
double systemUpTime();

// The text's characters, in order, each as a one-character text; [] for "".
// A byte that is not part of valid UTF-8 counts as one character.
std::vector<std::string> convertNSStringToNSArray(const std::string& text);

// The device's locale id ("nb_NO"), which the device-locale formatting and the
// device calendar follow.
std::string currentLocaleIdentifier();

// 32 upper-case hexadecimal digits, different at every call: the start of the
// process's globally unique string with its "-" removed.
// Nothing in the app calls it.
std::string generateRandomString();

// YES when the phone's cellular data connection is GPRS or EDGE.
// Nothing in the app calls it.
bool is2GNetwork();

}  // namespace kesto::Utils
