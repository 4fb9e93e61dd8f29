#pragma once
// Dates as the server writes them and as the conversation and receipt lists
// show them. Server date texts are read and written with the en_US locale (so
// month and weekday names are English) in the device's time zone; times are
// seconds since 1970. Stateless; main thread. "Now" is the process clock, so
// tests move it.

#include <string>

#include "foundation/Types.h"

namespace kesto::Utils {

// The date the text denotes in the format, or nil when it does not parse.
std::optional<double> dateFromString(const Text& text, const std::string& format);

// The date as text in the format (nil only for a format that cannot be used).
Text relativeDateStringForDate(double date, const std::string& format);

// The localised "TODAY_TEXT" for a date (read with inputFormat) on the current
// day or later, "YESTERDAY_TEXT" for one calendar day back, otherwise the date
// in outputFormat. Only what the output format shows takes part: the date and
// now are both passed through it first. A date text that does not parse gives "".
std::string relativeDateStringForDate(const Text& dateText, const std::string& inputFormat,
                                      const std::string& outputFormat);

// A date as a short day line in the device's language: the device locale's
// short weekday name without "." and in lower case, read as a text key; the
// month's text key ("JAN_TEXT" .. "DEC_TEXT"); and the day of the month, in
// the device's time zone. "%@, %@ %ld." (weekday, month, day) when the first
// preferred language is exactly "en", else "%@, %ld. %@" (weekday, day, month).
// Nothing in the app calls it.
std::string getDateFromString(double date);

}  // namespace kesto::Utils
