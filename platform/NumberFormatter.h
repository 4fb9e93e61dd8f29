#pragma once
// Locale-aware decimal number formatting and parsing, backed by ICU. A
// NumberFormatter is a plain value holding its settings (locale id, fraction
// digits, grouping, rounding, an optional decimal separator); it owns its ICU
// objects and is meant for one thread at a time.
//
// Money is formatted from exact decimal text ("1234.50") so that it never
// passes through a double; the double overload exists for values that already
// are doubles. Display output keeps the locale's own symbols: in "nb_NO" the
// group separator is U+00A0 NO-BREAK SPACE and a negative number starts with
// U+2212 MINUS SIGN, not "-". Callers that need a server-safe text must not
// use a display form.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class NumberFormatter {
public:
    enum class RoundingMode {
        HalfEven,  // the platform's default: 0.125 -> 0.12
        HalfUp,    // 0.125 -> 0.13
        Down,      // toward zero: 1.239 -> 1.23, -1.239 -> -1.23
    };

    // `localeId` in either "nb_NO" or "nb-NO" form. Defaults match the
    // platform's decimal style: 0 to 3 fraction digits, grouping on,
    // half-even rounding, the locale's own decimal separator.
    explicit NumberFormatter(std::string localeId);
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter& other);
    NumberFormatter& operator=(const NumberFormatter& other);
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;

    const std::string& localeId() const { return localeId_; }

    // Raising the minimum above the maximum raises the maximum too, and
    // lowering the maximum below the minimum lowers the minimum, as the
    // platform's formatter does.
    void setMinimumFractionDigits(int digits);
    void setMaximumFractionDigits(int digits);
    int minimumFractionDigits() const { return minFraction_; }
    int maximumFractionDigits() const { return maxFraction_; }

    void setUsesGrouping(bool on);
    bool usesGrouping() const { return grouping_; }

    void setRoundingMode(RoundingMode mode);
    RoundingMode roundingMode() const { return rounding_; }

    // nullopt restores the locale's own separator.
    void setDecimalSeparator(std::optional<std::string> separator);
    const std::optional<std::string>& decimalSeparator() const { return decimalSeparator_; }

    // The locale's text for a value that is not a number.
    std::string notANumberSymbol() const;

    // Formats exact decimal text: an optional sign, digits with at most one
    // "." ("1234.5", "-0.29", ".5", "12."), or "NaN", which gives
    // notANumberSymbol(). nullopt for anything else (also "1,5" or "1e3").
    std::optional<std::string> formatDecimal(std::string_view decimalText) const;

    // Formats a double (NaN gives notANumberSymbol(); infinities the locale's
    // infinity sign).
    std::string format(double value) const;

    // Parses localised text leniently (either minus sign, a plain space for
    // the no-break space, missing grouping) back to plain decimal text with
    // "." and no exponent ("1 234,50" in nb_NO gives "1234.5"). The whole
    // text must be a number: trailing junk or an empty text gives nullopt.
    std::optional<std::string> parseToDecimal(std::string_view text) const;

private:
    struct Impl;
    const Impl& impl() const;

    std::string localeId_;
    int minFraction_ = 0;
    int maxFraction_ = 3;
    bool grouping_ = true;
    RoundingMode rounding_ = RoundingMode::HalfEven;
    std::optional<std::string> decimalSeparator_;
    // Built on first use from the settings above and dropped when one changes.
    mutable std::unique_ptr<Impl> impl_;
};

}  // namespace platform
