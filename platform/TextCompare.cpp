/*
 * Compares, searches and maps UTF-8 text by converting it to ICU's UTF-16 strings. compare(),
 * contains(), folded() and like() share fold(), so they agree on which texts are equal under the
 * same options. localizedCompare() uses a collator instead and falls back to compare() when ICU
 * reports an error. The only state kept between calls is the per-thread collator cache, which
 * needs no lock.
 */
#include "platform/TextCompare.h"

#include "platform/IcuText.h"

#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::TextCompare {
namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// Folds a text for comparison: case folding, then canonical decomposition so
// accents become separate marks, the marks dropped when diacritics are
// ignored, and recomposition so canonically equal texts are the same units.
icu::UnicodeString fold(const icu::UnicodeString& text, Options options) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString work(text);
    if (options.ignoreCase) work.foldCase(U_FOLD_CASE_DEFAULT);
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // Without the normalizers the text is returned with case folding alone, so comparisons still
    // give an answer.
    if (U_FAILURE(status)) return work;
    icu::UnicodeString decomposed = nfd->normalize(work, status);
    if (U_FAILURE(status)) return work;
    if (options.ignoreDiacritics) {
        icu::UnicodeString stripped;
        for (int32_t i = 0; i < decomposed.length();) {
            const UChar32 c = decomposed.char32At(i);
            // Decomposed "é" is "e" followed by U+0301, a non-spacing mark, so only the "e" is
            // kept. Spacing marks are of another category and stay.
            if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
            // Characters above U+FFFF take two UTF-16 units, so the index moves by the character's
            // length, not by one.
            i += U16_LENGTH(c);
        }
        decomposed = stripped;
    }
    icu::UnicodeString composed = nfc->normalize(decomposed, status);
    return U_FAILURE(status) ? decomposed : composed;
}

icu::UnicodeString fold(std::string_view text, Options options) {
    return fold(IcuText::fromUtf8(text), options);
}

std::vector<UChar32> codePoints(const icu::UnicodeString& text) {
    std::vector<UChar32> out;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        out.push_back(c);
        i += U16_LENGTH(c);
    }
    return out;
}

bool isTrimmed(UChar32 c) {
    // The range 0x09 to 0x0D covers tab to carriage return, which Unicode classes as controls and
    // not as space separators. The zero-width space U+200B is in neither group and is not trimmed.
    return u_charType(c) == U_SPACE_SEPARATOR || (c >= 0x09 && c <= 0x0D) || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

}  // namespace

int compare(std::string_view a, std::string_view b, Options options) {
    // Code point order differs from plain UTF-16 order above the surrogates: U+FF5E sorts before
    // U+1F600 here, though its unit 0xFF5E is larger than the leading 0xD83D.
    return sign(fold(a, options).compareCodePointOrder(fold(b, options)));
}

int caseInsensitiveCompare(std::string_view a, std::string_view b) {
    Options options;
    options.ignoreCase = true;
    return compare(a, b, options);
}

int localizedCompare(std::string_view a, std::string_view b, std::string_view localeId) {
    // Collators are costly to open; keep one per locale and thread.
    thread_local std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> collators;
    // The std::less<> comparator lets the map be searched by string_view, so a cache hit builds no
    // string.
    auto it = collators.find(localeId);
    if (it == collators.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(IcuText::locale(localeId), status));
        // A failure is cached as a null entry, so a locale that cannot be opened is not tried
        // again on this thread and goes straight to compare().
        if (U_FAILURE(status)) collator.reset();
        it = collators.emplace(std::string(localeId), std::move(collator)).first;
    }
    if (!it->second) return compare(a, b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result = it->second->compareUTF8(
        icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status)) return compare(a, b);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

bool contains(std::string_view text, std::string_view needle, Options options) {
    if (needle.empty()) return false;
    const icu::UnicodeString foldedNeedle = fold(needle, options);
    // A needle made only of combining marks folds to nothing when diacritics are ignored, and is
    // then treated like an empty one.
    if (foldedNeedle.isEmpty()) return false;
    return fold(text, options).indexOf(foldedNeedle) >= 0;
}

std::string folded(std::string_view text, Options options) { return IcuText::toUtf8(fold(text, options)); }

bool like(std::string_view text, std::string_view pattern, Options options) {
    // Split the pattern into wildcards and literal runs before folding, so an
    // escaped "*" stays a literal and folding never invents a wildcard.
    constexpr UChar32 kAnyRun = -1, kAnyOne = -2;
    // Holds folded code points mixed with the two wildcard markers, which are negative and so
    // cannot equal a real character.
    std::vector<UChar32> tokens;
    icu::UnicodeString literal;
    // Folds a literal run as a whole, so that a letter and a combining mark after it compose into
    // one token, as they do in the subject.
    auto flushLiteral = [&] {
        if (literal.isEmpty()) return;
        for (UChar32 c : codePoints(fold(literal, options))) tokens.push_back(c);
        literal.remove();
    };
    const std::vector<UChar32> raw = codePoints(IcuText::fromUtf8(pattern));
    for (size_t i = 0; i < raw.size(); ++i) {
        // An escape needs a character after it; a lone backslash at the end of the pattern is
        // taken as a literal backslash.
        if (raw[i] == '\\' && i + 1 < raw.size()) {
            literal.append(raw[++i]);
        } else if (raw[i] == '*' || raw[i] == '?') {
            flushLiteral();
            tokens.push_back(raw[i] == '*' ? kAnyRun : kAnyOne);
        } else {
            literal.append(raw[i]);
        }
    }
    flushLiteral();

    const std::vector<UChar32> subject = codePoints(fold(text, options));
    // Greedy match with a single backtrack point per "*": linear in practice
    // and never exponential.
    size_t t = 0, p = 0;
    // SIZE_MAX means that no "*" has been met yet, so a mismatch is final.
    size_t starToken = SIZE_MAX, starSubject = 0;
    while (t < subject.size()) {
        if (p < tokens.size() && (tokens[p] == kAnyOne || tokens[p] == subject[t])) {
            ++t;
            ++p;
        } else if (p < tokens.size() && tokens[p] == kAnyRun) {
            // The star first matches nothing. Remembering only the latest star is enough, because
            // the tokens before it have already matched at their earliest place.
            starToken = p++;
            starSubject = t;
        } else if (starToken != SIZE_MAX) {
            // Lets the last star take one more character and retries what follows it. For "abcbd"
            // against "a*bd", the first try matches "b" and fails on "c"; the star then grows to
            // "b" and to "bc", after which "bd" matches the end.
            p = starToken + 1;
            t = ++starSubject;
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p] == kAnyRun) ++p;
    // The text is used up here, so any token left other than "*" means no match. An empty text
    // therefore matches "*" but not "?".
    return p == tokens.size();
}

std::string trimWhitespaceAndNewlines(std::string_view text) {
    const icu::UnicodeString input = IcuText::fromUtf8(text);
    int32_t start = 0, end = input.length();
    while (start < end) {
        const UChar32 c = input.char32At(start);
        if (!isTrimmed(c)) break;
        start += U16_LENGTH(c);
    }
    while (end > start) {
        // char32At gives the whole character even when the index falls on its second unit, so
        // looking at end - 1 is enough for surrogate pairs.
        const UChar32 c = input.char32At(end - 1);
        if (!isTrimmed(c)) break;
        end -= U16_LENGTH(c);
    }
    // When everything was trimmed, start equals end and the result is empty.
    return IcuText::toUtf8(input.tempSubStringBetween(start, end));
}

size_t utf16Length(std::string_view text) {
    return static_cast<size_t>(IcuText::fromUtf8(text).length());
}

std::string uppercased(std::string_view text) {
    icu::UnicodeString s = IcuText::fromUtf8(text);
    // The root locale avoids language-specific rules, such as Turkish, where "i" becomes a dotted
    // capital.
    s.toUpper(icu::Locale::getRoot());
    return IcuText::toUtf8(s);
}

std::string lowercased(std::string_view text) {
    icu::UnicodeString s = IcuText::fromUtf8(text);
    s.toLower(icu::Locale::getRoot());
    return IcuText::toUtf8(s);
}

bool isDecimalDigits(std::string_view text) {
    for (UChar32 c : codePoints(IcuText::fromUtf8(text))) {
        // Digits such as U+0663 pass, while a sign, a decimal point or "½" does not. A text that
        // passes may thus still be unreadable to an ASCII number parser.
        if (u_charType(c) != U_DECIMAL_DIGIT_NUMBER) return false;
    }
    return true;
}

}  // namespace platform::TextCompare
