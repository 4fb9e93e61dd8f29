#pragma once
// The device facts the foundation reads: the vendor identifier (the device id
// the Touch ID token is bound to and the "deviceID" the server gets), the
// preferred languages and the locale. Process-wide and injectable: tests and
// the device simulator set them; resetDeviceFacts() restores the defaults.
// Defaults: a vendor id made once per process (36 upper-case hexadecimal
// characters with hyphens), languages and locale from the environment's LANG
// ("nb_NO.UTF-8" gives ["nb-NO"] and "nb_NO"), else none and "nb_NO".
// Main thread only.

#include <string>
#include <vector>

namespace kesto {

namespace deviceIdentifier {
// The current device's vendor identifier.
std::string deviceVendorIdentifier();
}  // namespace deviceIdentifier

namespace DeviceFacts {
void setVendorIdentifier(std::string vendorId);
std::vector<std::string> preferredLanguages();
void setPreferredLanguages(std::vector<std::string> languages);
std::string localeIdentifier();
void setLocaleIdentifier(std::string localeId);
void resetDeviceFacts();
}  // namespace DeviceFacts

}  // namespace kesto
