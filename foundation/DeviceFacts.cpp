/*
 * Answers each device fact from one process-wide record of optional values, where a value that was
 * set wins over the default. Default languages and locale are worked out from LANG on each call
 * and not stored, while the vendor id is generated on first request and kept. A reset replaces the
 * whole record, so the next request generates a new vendor id.
 */
#include "foundation/DeviceFacts.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/SecureRandom.h"

namespace kesto {

namespace {

struct Facts {
    std::optional<std::string> vendorId;
    std::optional<std::vector<std::string>> languages;
    std::optional<std::string> locale;
};

Facts& facts() {
    static Facts f;
    return f;
}

// "nb_NO.UTF-8" -> "nb_NO"; "" when LANG is unset, "C" or "POSIX".
std::string localeFromEnvironment() {
    const char* lang = std::getenv("LANG");
    if (!lang) return "";
    std::string id(lang);
    // Cuts at the first dot or at sign; with neither, find_first_of gives npos and the whole text
    // stays.
    id = id.substr(0, id.find_first_of(".@"));
    if (id == "C" || id == "POSIX") return "";
    return id;
}

std::string newVendorId() {
    auto bytes = platform::SecureRandom::bytes(16).value_or(std::vector<uint8_t>(16, 0));
    // Sets the UUID version 4 and variant bits: 0xAB in byte 6 becomes 0x4B, and 0xFF in byte 8
    // becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string out;
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        out += hex;
    }
    return out;
}

}  // namespace

std::string deviceIdentifier::deviceVendorIdentifier() {
    if (!facts().vendorId) facts().vendorId = newVendorId();
    return *facts().vendorId;
}

namespace DeviceFacts {

void setVendorIdentifier(std::string vendorId) { facts().vendorId = std::move(vendorId); }

std::vector<std::string> preferredLanguages() {
    // An empty list that was set still counts as set and is returned without consulting LANG.
    if (facts().languages) return *facts().languages;
    std::string locale = localeFromEnvironment();
    if (locale.empty()) return {};
    for (char& c : locale) {
        if (c == '_') c = '-';
    }
    return {locale};
}

void setPreferredLanguages(std::vector<std::string> languages) { facts().languages = std::move(languages); }

std::string localeIdentifier() {
    if (facts().locale) return *facts().locale;
    const std::string locale = localeFromEnvironment();
    return locale.empty() ? "nb_NO" : locale;
}

void setLocaleIdentifier(std::string localeId) { facts().locale = std::move(localeId); }

void resetDeviceFacts() { facts() = Facts{}; }

}  // namespace DeviceFacts
}  // namespace kesto
