/*
 * Answers each question from ICU, converting text through IcuText on the way in and out; a missing
 * id, country or zone gives "" or 0 instead of an error.
 */
#include "platform/LocaleNames.h"

#include "platform/IcuText.h"

#include <unicode/timezone.h>

#include <memory>

namespace platform::LocaleNames {

std::string languageDisplayName(std::string_view languageId, std::string_view inLocale) {
    if (languageId.empty()) return "";
    icu::UnicodeString name;
    IcuText::locale(languageId).getDisplayName(IcuText::locale(inLocale), name);
    return IcuText::toUtf8(name);
}

std::string countryCode(std::string_view localeId) { return IcuText::locale(localeId).getCountry(); }

std::string countryDisplayName(std::string_view localeId) {
    const icu::Locale locale = IcuText::locale(localeId);
    if (std::string(locale.getCountry()).empty()) return "";
    icu::UnicodeString name;
    locale.getDisplayCountry(locale, name);
    return IcuText::toUtf8(name);
}

int utcOffsetSeconds(std::string_view zoneId, double secondsSince1970) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(IcuText::fromUtf8(zoneId)));
    // ICU returns its unknown zone, not null, for an id it does not recognise.
    if (!zone || *zone == icu::TimeZone::getUnknown()) return 0;
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds; false means the moment is UTC, not local time.
    zone->getOffset(secondsSince1970 * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    // Oslo in summer: (3600000 + 3600000) / 1000 = 7200.
    return (raw + dst) / 1000;
}

}  // namespace platform::LocaleNames
