/*
 * Converts reply texts, values and bytes by exact matching, with a fixed fallback for input that
 * fits no case, such as false, "", 3 or 300. The readers of optional values first narrow the value
 * to a text, through ReplyText where a text is the result, and then compare it, so a kind that is
 * not accepted takes the same path as an unknown text. Amounts stay in decimal arithmetic from
 * parsing to rounding.
 */
#include "foundation/ServiceValueConverter.h"

#include "foundation/ReplyText.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "foundation/Utils/Amounts.h"
#include "platform/RegularExpression.h"
#include "platform/TextCompare.h"
#include "platform/Unicode.h"

namespace kesto::ServiceValueConverter {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps at the end of the text, so a text shorter than the prefix compares unequal
    // instead of reading past it.
    return text.substr(0, prefix.size()) == prefix;
}

// The leading number of a text as a decimal text, read the way the platform
// reads a text's double value (white space, sign, digits, point, exponent);
// "0" when the text does not start with one.
std::string leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    // Digits on either side of the point count: ".5" and "5." go on, while "", "-" and "." have
    // none and give "0".
    if (digits == 0) return "0";
    // The end is set before the exponent is tried and moves only when the exponent has a digit:
    // "12e3" is kept whole, "12e+" gives "12".
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t expStart = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
        if (j > expStart) end = j;
    }
    return std::string(text.substr(start, end - start));
}

std::string replaceAll(std::string text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

}  // namespace

bool toBool(std::string_view text) {
    // Only the letter case is evened out; white space is not trimmed, so " yes" gives false.
    const std::string lower = platform::TextCompare::lowercased(text);
    return lower == "true" || lower == "yes" || lower == "1" || lower == "y";
}

bool isEqualToStringCaseInsencitive(std::string_view text, const Text& other) {
    if (!other) return false;
    return platform::TextCompare::caseInsensitiveCompare(text, *other) == 0;
}

std::string getNorwaygianMobileNumber(const std::string& text) {
    const auto accepted = [&](std::initializer_list<std::string_view> prefixes) {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](std::string_view p) { return startsWith(text, p); });
    };
    bool ok = false;
    // The length picks the prefixes, so "47412345" passes as an eight-character number beginning
    // with "4", not as one with a country code.
    switch (platform::TextCompare::utf16Length(text)) {
        case 8: ok = accepted({"4", "9"}); break;
        case 10: ok = accepted({"474", "479"}); break;
        case 11: ok = accepted({"+474", "+479"}); break;
        case 12: ok = accepted({"00474", "00479"}); break;
        default: break;
    }
    return ok ? text : std::string();
}

std::string convertOerAmountToDecimal(std::string_view oere) {
    // Hundredths to units by moving the point: exact, no binary double on the way.
    const platform::Decimal value = platform::Decimal::fromString(leadingNumber(oere)).multipliedByPowerOf10(-2);
    const std::string twoDigits = Utils::convertStringToTwoDigit(value.toFixedString(2, platform::Decimal::Rounding::Bankers));
    // The order matters: commas already in the text become spaces before the point becomes a
    // comma, otherwise the decimal comma would turn into a space as well. "1,234.56" would come
    // out as "1 234,56".
    return replaceAll(replaceAll(twoDigits, ',', ' '), '.', ',');
}

int toCheckOutStatus(std::string_view text) {
    if (text == "ITEM_ALREADY_CHECKED_OUT") return 0;
    if (text == "ITEM_NOT_CHECKED_OUT") return 1;
    if (text == "CHECKOUT_NOT_APPLICABLE") return 2;
    return 3;
}

bool validateUrl(std::string_view text) {
    static const platform::RegularExpression pattern(
        "(http|https)://((\\w)*|([0-9]*)|([-|_])*)+([\\.|/]((\\w)*|([0-9]*)|([-|_])*))+");
    return pattern.matchesWhole(text);
}

platform::Decimal decimalNumberWithString(std::string_view text) { return platform::Decimal::fromString(text); }

Bytes convertToData(std::string_view text) { return Bytes(text.begin(), text.end()); }

bool getBoolValue(const std::optional<platform::Value>& value) {
    // The number 1 gives false although the text "1" gives true, because a value that is not text
    // never reaches toBool.
    if (!value || !value->isText()) return false;
    return toBool(*value->asText());
}

Text getStringValue(const std::optional<platform::Value>& value) {
    if (!value) return std::nullopt;
    // The inner nil means "not a text" and becomes "", which leaves nil to mean only that the
    // value is missing.
    return ReplyText::textOnly(&*value).value_or("");
}

std::string getIdentifierText(const std::optional<platform::Value>& value) {
    // A flag is a number to the platform, but names nothing.
    if (!value || value->isFlag()) return "";
    const std::string shown = ReplyText::numberAsText(&*value).value_or("");
    // Lowered only for the comparison; the result keeps its own letter case.
    std::string lower = shown;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // Checked for texts and numbers alike, so a text "INF" gives "" just as an infinite number
    // does.
    static constexpr std::string_view kNoValue[] = {"nan", "<null>", "(null)", "inf", "-inf"};
    return std::find(std::begin(kNoValue), std::end(kNoValue), lower) != std::end(kNoValue) ? "" : shown;
}

int getAccountStatus(const std::optional<platform::Value>& value) {
    // The number 100 is not a text, so it becomes "" here and ends at 300.
    const std::string status = getStringValue(value).value_or("");
    if (status == "100") return 100;
    if (status == "400") return 200;
    if (status == "200") return 400;
    return 300;
}

Text toStringWithEncoding(const std::optional<Bytes>& data, StringEncoding encoding) {
    if (!data) return std::nullopt;
    // The bytes are copied unchanged; the encoding only decides whether the copy is returned.
    std::string text(data->begin(), data->end());
    switch (encoding) {
        case StringEncoding::UTF8:
            if (!platform::Unicode::isValidUtf8(text)) return std::nullopt;
            break;
        case StringEncoding::ASCII:
            if (std::any_of(data->begin(), data->end(), [](uint8_t b) { return b >= 0x80; })) return std::nullopt;
            break;
    }
    return text;
}

Text toString(const std::optional<Bytes>& data) { return toStringWithEncoding(data, StringEncoding::UTF8); }

}  // namespace kesto::ServiceValueConverter
