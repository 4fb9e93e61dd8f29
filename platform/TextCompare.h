#pragma once
// Unicode-aware text comparison, searching and small text helpers on UTF-8
// texts, backed by ICU: the comparisons the app makes with case and diacritic
// options, localized ordering for sorted lists, the predicates' LIKE matching,
// trimming, UTF-16 lengths and case mapping. Stateless free functions, safe
// from any thread.
//
// Folding rules: ignoring case uses Unicode full case folding ("ß" equals
// "SS"); ignoring diacritics removes combining marks after canonical
// decomposition, so "é" equals "e" and "Å" equals "A", while letters that are
// not composed ("Ø", "Æ") stay distinct. Texts that are canonically equivalent
// (a precomposed "é" and "e" + U+0301) always compare equal.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::TextCompare {

struct Options {
    bool ignoreCase = false;
    bool ignoreDiacritics = false;
};

// -1, 0 or 1 by code point order after the folding the options ask for.
int compare(std::string_view a, std::string_view b, Options options = {});
// compare() ignoring case.
int caseInsensitiveCompare(std::string_view a, std::string_view b);
// -1, 0 or 1 in the locale's collation order (for sorted lists of names; in
// "nb_NO" "Å" sorts after "Ø", which sorts after "Z").
int localizedCompare(std::string_view a, std::string_view b, std::string_view localeId);

// Whether `needle` occurs in `text` after folding both. An empty needle never
// occurs, as with the platform's search.
bool contains(std::string_view text, std::string_view needle, Options options = {});
// The text as the comparisons above see it after folding (UTF-8). Searching
// many texts for one needle can fold each text once and then compare bytes:
// contains(t, n, o) == (folded(n, o) non-empty and folded(t, o) contains it).
std::string folded(std::string_view text, Options options);

// Whole-text LIKE: "*" matches any run of characters (also none), "?" exactly
// one character, "\" makes the next character literal; everything else must
// match itself after folding.
bool like(std::string_view text, std::string_view pattern, Options options = {});

// Removes white space (Unicode space separators and tab, U+00A0 included) and
// line breaks (LF, VT, FF, CR, U+0085, U+2028, U+2029) from both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);

// Length in UTF-16 code units, as the platform counts text ("😀" is 2).
size_t utf16Length(std::string_view text);

// Locale-independent full case mapping ("straße" -> "STRASSE").
std::string uppercased(std::string_view text);
std::string lowercased(std::string_view text);

// True when every character is a decimal digit of any script (general
// category Nd); true for "".
bool isDecimalDigits(std::string_view text);

}  // namespace platform::TextCompare
