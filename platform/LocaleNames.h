#pragma once
// Names of languages and countries as a locale shows them, and the offset of a
// time zone from UTC, from ICU's data. Safe from any thread.
#include <string>
#include <string_view>

namespace platform::LocaleNames {

// The display name of the language (or language and region, "nb-NO") as the
// locale `inLocale` writes it ("norsk bokmål (Norge)"); "" when unknown.
std::string languageDisplayName(std::string_view languageId, std::string_view inLocale);
// The two-letter country code of a locale id ("NO" for "nb_NO"); "" when none.
std::string countryCode(std::string_view localeId);
// The display name of the locale's own country in its own language ("Norge").
std::string countryDisplayName(std::string_view localeId);
// Offset of the zone from UTC at the given moment, in seconds (0 for an
// unknown zone).
int utcOffsetSeconds(std::string_view zoneId, double secondsSince1970);

}  // namespace platform::LocaleNames
