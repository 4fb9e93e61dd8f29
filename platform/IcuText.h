#pragma once
// Conversions shared by the ICU-backed text services: UTF-8 to and from ICU's
// UTF-16 strings, and locale ids in either "nb_NO" or "nb-NO" form. Internal
// to platform/; the services' own headers do not expose ICU types.

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace platform::IcuText {

inline icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

inline std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// "nb-NO" and "nb_NO" name the same locale; ICU wants the underscore form.
inline icu::Locale locale(std::string_view localeId) {
    std::string id(localeId);
    for (char& c : id) {
        if (c == '-') c = '_';
    }
    return icu::Locale(id.c_str());
}

}  // namespace platform::IcuText
