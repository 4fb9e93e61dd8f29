/*
 * Formats numbers for a locale through ICU and parses localised text back to plain decimal text.
 * The settings live in the object and the ICU objects in a cached Impl: a changed setting drops
 * the cache and impl() rebuilds it at the next use, so formatting and parsing work from the same
 * symbols. Decimal text is screened by isPlainDecimal before ICU gets it, and what ICU parses
 * comes back through toPlainDecimal. Const methods fill the cache without a lock, so even calls
 * that look read-only must not overlap on one object.
 */
#include "platform/NumberFormatter.h"

#include "platform/IcuText.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/numberformatter.h>
#include <unicode/parsepos.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Accepts what the app's exact decimal values print as: an optional sign, then
// digits with at most one "." and at least one digit.
bool isPlainDecimal(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A bare sign or point gets through the loop; with no digit seen, "", "-" and "." are refused
    // here.
    return digit;
}

// ICU answers parsed numbers in scientific form when that is shorter
// ("1.2345E+19"); the app's decimal texts are plain, so spell it out.
std::optional<std::string> toPlainDecimal(std::string_view text) {
    // Collects the digits without their point and remembers where it stood, so that an exponent
    // just moves that position. "1.2345E+19" gives digits "12345" and position 1, the exponent
    // makes it 20, and fifteen zeros are appended: "12345000000000000000".
    bool negative = false;
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string digits;
    long pointPosition = -1;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c == '.' && pointPosition < 0) {
            pointPosition = static_cast<long>(digits.size());
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty()) return std::nullopt;
    if (pointPosition < 0) pointPosition = static_cast<long>(digits.size());
    if (i < text.size()) {
        const std::string exponent(text.substr(i + 1));
        // Six characters, sign included, cap the exponent at 999999, so the zeros filled in below
        // stay under about a million.
        if (exponent.empty() || exponent.size() > 6) return std::nullopt;
        size_t used = 0;
        long value = 0;
        try {
            value = std::stol(exponent, &used);
        } catch (...) {
            return std::nullopt;
        }
        if (used != exponent.size()) return std::nullopt;
        pointPosition += value;
    }
    // The point lies before the first digit: "5E-3" has position 1 - 3 = -2, three zeros go in
    // front, and "0005" split after one digit reads 0.005.
    if (pointPosition <= 0) {
        digits.insert(0, static_cast<size_t>(-pointPosition) + 1, '0');
        pointPosition = 1;
    } else if (pointPosition > static_cast<long>(digits.size())) {
        digits.append(static_cast<size_t>(pointPosition) - digits.size(), '0');
    }
    std::string integer = digits.substr(0, static_cast<size_t>(pointPosition));
    std::string fraction = digits.substr(static_cast<size_t>(pointPosition));
    // Leading zeros go but the last digit stays: for "000" find_first_not_of gives npos and the
    // minimum leaves "0". The integer part has at least one digit here, so size() - 1 cannot wrap.
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    // With nothing but zeros, npos + 1 wraps to 0 and the whole fraction is erased: "1234.50" ends
    // as "1234.5" and "7.00" as "7".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string out;
    // A zero result carries no sign: "-0.00" becomes "0".
    if (negative && (integer != "0" || !fraction.empty())) out.push_back('-');
    out.append(integer);
    if (!fraction.empty()) {
        out.push_back('.');
        out.append(fraction);
    }
    return out;
}

UNumberFormatRoundingMode icuRounding(NumberFormatter::RoundingMode mode) {
    switch (mode) {
    case NumberFormatter::RoundingMode::HalfUp: return UNUM_ROUND_HALFUP;
    case NumberFormatter::RoundingMode::Down: return UNUM_ROUND_DOWN;
    case NumberFormatter::RoundingMode::HalfEven: break;
    }
    return UNUM_ROUND_HALFEVEN;
}

}  // namespace

// Built whole by impl(). The symbols are kept beside the formatter because notANumberSymbol()
// reads them directly. A null parser means ICU gave no decimal format; parsing then returns
// nullopt while formatting does not depend on it.
struct NumberFormatter::Impl {
    icu::Locale locale;
    icu::DecimalFormatSymbols symbols;
    icu::number::LocalizedNumberFormatter formatter;
    std::unique_ptr<icu::DecimalFormat> parser;
};

NumberFormatter::NumberFormatter(std::string localeId) : localeId_(std::move(localeId)) {}
NumberFormatter::~NumberFormatter() = default;
// Copies the settings and leaves impl_ null, so the copy builds its own ICU objects at first use.
// A new setting must be added to this list, or copies would silently take its default.
NumberFormatter::NumberFormatter(const NumberFormatter& other)
    : localeId_(other.localeId_),
      minFraction_(other.minFraction_),
      maxFraction_(other.maxFraction_),
      grouping_(other.grouping_),
      rounding_(other.rounding_),
      decimalSeparator_(other.decimalSeparator_) {}
NumberFormatter& NumberFormatter::operator=(const NumberFormatter& other) {
    if (this != &other) {
        NumberFormatter copy(other);
        *this = std::move(copy);
    }
    return *this;
}
NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;

void NumberFormatter::setMinimumFractionDigits(int digits) {
    // Limits the count to 0 to 100 and lifts the maximum when needed, so the minimum never exceeds
    // it: with the default maximum of 3, a minimum of 5 makes both 5.
    minFraction_ = std::clamp(digits, 0, 100);
    maxFraction_ = std::max(maxFraction_, minFraction_);
    impl_.reset();
}

void NumberFormatter::setMaximumFractionDigits(int digits) {
    maxFraction_ = std::clamp(digits, 0, 100);
    minFraction_ = std::min(minFraction_, maxFraction_);
    impl_.reset();
}

void NumberFormatter::setUsesGrouping(bool on) {
    grouping_ = on;
    impl_.reset();
}

void NumberFormatter::setRoundingMode(RoundingMode mode) {
    rounding_ = mode;
    impl_.reset();
}

void NumberFormatter::setDecimalSeparator(std::optional<std::string> separator) {
    decimalSeparator_ = std::move(separator);
    impl_.reset();
}

const NumberFormatter::Impl& NumberFormatter::impl() const {
    if (impl_) return *impl_;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = IcuText::locale(localeId_);
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing while status holds a failure, so it must be cleared before the root
        // locale's symbols are asked for.
        status = U_ZERO_ERROR;
        locale = icu::Locale::getRoot();
        symbols = icu::DecimalFormatSymbols(locale, status);
    }
    if (decimalSeparator_) {
        const icu::UnicodeString separator = IcuText::fromUtf8(*decimalSeparator_);
        symbols.setSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol, separator);
        symbols.setSymbol(icu::DecimalFormatSymbols::kMonetarySeparatorSymbol, separator);
    }
    // Always group by thousands when grouping is on, as the platform's
    // decimal style does (1234 is "1 234" in nb_NO).
    auto formatter = icu::number::NumberFormatter::withLocale(locale)
                         .precision(icu::number::Precision::minMaxFraction(minFraction_, maxFraction_))
                         .roundingMode(icuRounding(rounding_))
                         .grouping(grouping_ ? UNUM_GROUPING_ON_ALIGNED : UNUM_GROUPING_OFF)
                         .symbols(symbols);

    status = U_ZERO_ERROR;
    std::unique_ptr<icu::DecimalFormat> parser(
        dynamic_cast<icu::DecimalFormat*>(icu::NumberFormat::createInstance(locale, UNUM_DECIMAL, status)));
    if (parser && U_SUCCESS(status)) {
        parser->setDecimalFormatSymbols(symbols);
        parser->setLenient(true);
        parser->setGroupingUsed(grouping_);
        parser->setParseIntegerOnly(false);
    } else {
        parser.reset();
    }
    impl_ = std::make_unique<Impl>(Impl{locale, symbols, std::move(formatter), std::move(parser)});
    return *impl_;
}

std::string NumberFormatter::notANumberSymbol() const {
    return IcuText::toUtf8(impl().symbols.getConstSymbol(icu::DecimalFormatSymbols::kNaNSymbol));
}

std::optional<std::string> NumberFormatter::formatDecimal(std::string_view decimalText) const {
    if (decimalText == "NaN") return notANumberSymbol();
    if (!isPlainDecimal(decimalText)) return std::nullopt;
    // A leading "+" or "." is plain decimal text to us; ICU's decimal reader
    // wants neither, and "12." is fine for it.
    std::string normalized(decimalText);
    if (!normalized.empty() && normalized[0] == '+') normalized.erase(0, 1);
    // The zero goes after the sign: "-.5" becomes "-0.5", and "+.5" first loses its plus and then
    // becomes "0.5".
    const size_t signLength = (!normalized.empty() && normalized[0] == '-') ? 1 : 0;
    if (normalized.size() > signLength && normalized[signLength] == '.') {
        normalized.insert(normalized.begin() + static_cast<std::ptrdiff_t>(signLength), '0');
    }

    UErrorCode status = U_ZERO_ERROR;
    // Decimal-string input keeps every digit: money never becomes a double.
    const auto result = impl().formatter.formatDecimal(
        icu::StringPiece(normalized.data(), static_cast<int32_t>(normalized.size())), status);
    // Every call sets U_USING_DEFAULT_WARNING; only a failure counts.
    if (U_FAILURE(status)) return std::nullopt;
    const icu::UnicodeString text = result.toString(status);
    if (U_FAILURE(status)) return std::nullopt;
    return IcuText::toUtf8(text);
}

std::string NumberFormatter::format(double value) const {
    if (std::isnan(value)) return notANumberSymbol();
    UErrorCode status = U_ZERO_ERROR;
    const auto result = impl().formatter.formatDouble(value, status);
    const icu::UnicodeString text = result.toString(status);
    // toString leaves an earlier failure in status, so one check covers both calls. With no
    // optional to return, a failure shows as the not-a-number text.
    if (U_FAILURE(status)) return notANumberSymbol();
    return IcuText::toUtf8(text);
}

std::optional<std::string> NumberFormatter::parseToDecimal(std::string_view text) const {
    const Impl& state = impl();
    if (!state.parser || text.empty()) return std::nullopt;
    const icu::UnicodeString input = IcuText::fromUtf8(text);
    icu::Formattable number;
    icu::ParsePosition position(0);
    state.parser->parse(input, number, position);
    // The parser stops quietly at the first character it cannot use, so the end position must be
    // compared with the whole length, counted in UTF-16 units of input rather than bytes of text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece decimal = number.getDecimalNumber(status);
    if (U_FAILURE(status)) return std::nullopt;
    const std::string_view digits(decimal.data(), static_cast<size_t>(decimal.size()));
    if (digits == "NaN") return std::string("NaN");
    return toPlainDecimal(digits);
}

}  // namespace platform
