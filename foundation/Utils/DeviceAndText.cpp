/*
 * Reads facts about the device and its clock through the platform layer, and cuts texts into
 * pieces. Missing answers become plain fallback values, such as "en" or -1, so callers need not
 * handle an empty result.
 */
#include "foundation/Utils/DeviceAndText.h"

#include "platform/DeviceInfo.h"
#include "platform/Clock.h"

#include <string>

namespace kesto::Utils {

namespace {

// Length of the UTF-8 sequence starting with `lead` when the following bytes
// complete it; 1 otherwise (a stray byte is a character of its own).
size_t sequenceLength(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 1;
    // The lead byte announces the length: "é" is C3 A9, and C3 & E0 is C0, so 2.
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    // A sequence cut off by the end of the text must not be read past it.
    if (at + length > text.size()) return 1;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
    }
    return length;
}

}  // namespace

std::string getCurrentLanguageCode() {
    const auto languages = platform::DeviceInfo::current().preferredLanguages();
    if (languages.empty()) return "en";
    // Without a "-" find gives npos and substr keeps the whole code; "-NO" leaves nothing and
    // falls back to "en".
    const std::string code = languages.front().substr(0, languages.front().find('-'));
    return code.empty() ? "en" : code;
}

std::string currentLocaleIdentifier() { return platform::DeviceInfo::current().localeIdentifier(); }

std::string generateRandomString() {
    std::string unique = platform::DeviceInfo::globallyUniqueString();
    std::erase(unique, '-');
    return unique.substr(0, 32);
}

bool is2GNetwork() {
    using Radio = platform::DeviceInfo::RadioAccessTechnology;
    const Radio radio = platform::DeviceInfo::current().currentRadioAccessTechnology();
    return radio == Radio::gprs || radio == Radio::edge;
}

double systemUpTime() {
    const auto uptime = platform::Clock::current()->uptime();
    return uptime ? *uptime : -1.0;
}

std::vector<std::string> convertNSStringToNSArray(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t at = 0; at < text.size();) {
        const size_t length = sequenceLength(text, at);
        characters.push_back(text.substr(at, length));
        // The length is at least 1, so the loop ends, and joining the pieces gives the text back.
        at += length;
    }
    return characters;
}

}  // namespace kesto::Utils
