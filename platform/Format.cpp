/*
 * Expands a printf-like template into UTF-8 text. formatArgs scans the template once from left to
 * right, parses each specifier into a Spec and hands the next argument to the writer for its
 * conversion. numberOf first reduces an argument to a Number; text, and values that are no number,
 * go through describeArg instead. The writers build sign, digits and text separately, and pad
 * makes the final append to the output string. Nothing is kept between calls, but arguments hold
 * views and pointers to the caller's values, which must outlive the call.
 */
#include "platform/Format.h"

#include "platform/Unicode.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

// One parsed specifier. A width or precision of -1 means none was written, which keeps "%.0f" (no
// decimals) apart from "%f" (six).
struct Spec {
    bool left = false, plus = false, space = false, zero = false, alternate = false;
    int width = -1;
    int precision = -1;
    int lengthBits = 32;  // for wrapping negative values under unsigned conversions
    char conversion = 0;
};

// The argument as a Value-like number, when it is one.
struct Number {
    // The kind tells which one of the fields below is set. None covers nil, text and a Value
    // holding no number; both number writers print it as 0, so callers must divert text before
    // calling them.
    enum Kind { None, Signed, Unsigned, Floating, Exact } kind = None;
    int64_t s = 0;
    uint64_t u = 0;
    double f = 0;
    Decimal d;
};

Number numberOf(const FormatArg::Data& data) {
    Number n;
    if (auto p = std::get_if<bool>(&data)) n.kind = Number::Signed, n.s = *p ? 1 : 0;
    else if (auto p = std::get_if<int64_t>(&data)) n.kind = Number::Signed, n.s = *p;
    else if (auto p = std::get_if<uint64_t>(&data)) n.kind = Number::Unsigned, n.u = *p;
    else if (auto p = std::get_if<double>(&data)) n.kind = Number::Floating, n.f = *p;
    else if (auto p = std::get_if<Decimal>(&data)) n.kind = Number::Exact, n.d = *p;
    else if (auto p = std::get_if<const Value*>(&data)) {
        // The pointer is never null here: FormatArg turns a null pointer or empty optional into
        // Nil.
        const Value& v = **p;
        if (auto flag = v.asFlag()) n.kind = Number::Signed, n.s = *flag ? 1 : 0;
        else if (auto i = v.asInteger()) n.kind = Number::Signed, n.s = *i;
        else if (auto x = v.asDouble()) n.kind = Number::Floating, n.f = *x;
        else if (auto dec = v.asDecimal()) n.kind = Number::Exact, n.d = *dec;
    }
    return n;
}

std::string describeArg(const FormatArg::Data& data) {
    if (std::holds_alternative<FormatArg::Nil>(data)) return "(null)";
    if (auto p = std::get_if<std::string_view>(&data)) return std::string(*p);
    if (auto p = std::get_if<const Value*>(&data)) return (*p)->describe();
    if (auto p = std::get_if<bool>(&data)) return *p ? "1" : "0";
    if (auto p = std::get_if<int64_t>(&data)) return Value(*p).describe();
    if (auto p = std::get_if<uint64_t>(&data)) return std::to_string(*p);
    if (auto p = std::get_if<double>(&data)) return Value(*p).describe();
    // Decimal is the one alternative left, so this get cannot throw. A type added to
    // FormatArg::Data needs its own branch above.
    return std::get<Decimal>(data).toString();
}

// The length comes from the caller because width is not counted in bytes: writeText passes UTF-16
// units. A body that already fills the width is appended whole, never cut.
void pad(std::string& out, const std::string& body, const Spec& spec, size_t length) {
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    if (length >= width) {
        out += body;
    } else if (spec.left) {
        out += body;
        out.append(width - length, ' ');
    } else {
        out.append(width - length, ' ');
        out += body;
    }
}

// Sign and digits, then zero padding between them when asked.
void padNumber(std::string& out, bool negative, std::string_view prefix, std::string_view digits,
               const Spec& spec, bool zeroAllowed) {
    std::string body;
    body.reserve(prefix.size() + digits.size() + 8);
    if (negative) body.push_back('-');
    else if (spec.plus) body.push_back('+');
    else if (spec.space) body.push_back(' ');
    body.append(prefix);
    const size_t used = body.size() + digits.size();
    // Zeros go after the sign and prefix: -42 under "%06d" has used 3 of 6 places, so three zeros
    // give "-00042". The left flag overrides the zero flag. A body filled this way already has the
    // full width, so pad adds no spaces.
    if (spec.zero && !spec.left && zeroAllowed && spec.width > 0 && used < static_cast<size_t>(spec.width))
        body.append(static_cast<size_t>(spec.width) - used, '0');
    body.append(digits);
    pad(out, body, spec, body.size());
}

void writeInteger(std::string& out, const Spec& spec, const Number& n) {
    const char c = spec.conversion;
    bool negative = false;
    uint64_t magnitude = 0;
    if (n.kind == Number::Signed) {
        negative = n.s < 0;
        // Negating after the cast to unsigned keeps the lowest int64_t valid: its magnitude, 2^63,
        // does not fit the signed type.
        magnitude = negative ? 0 - static_cast<uint64_t>(n.s) : static_cast<uint64_t>(n.s);
    } else if (n.kind == Number::Unsigned) {
        magnitude = n.u;
    } else if (n.kind == Number::Floating) {
        const double t = std::trunc(n.f);
        // NaN prints as 0. The fraction is already gone, so -0.5 has become -0.0, which is not
        // below zero and prints without a minus.
        if (std::isnan(t)) {
            magnitude = 0;
        } else {
            negative = t < 0;
            const double m = std::fabs(t);
            // Converting a double of 2^64 or more to uint64_t is undefined, so such values,
            // infinity included, are held at UINT64_MAX.
            magnitude = m >= 18446744073709551616.0 ? UINT64_MAX : static_cast<uint64_t>(m);
        }
    } else if (n.kind == Number::Exact) {
        const int64_t t = n.d.truncatedInt64();
        negative = t < 0;
        magnitude = negative ? 0 - static_cast<uint64_t>(t) : static_cast<uint64_t>(t);
    }
    const bool isSigned = c == 'd' || c == 'i';
    if (!isSigned && negative) {
        // Two's complement at the width the length names, as the C library does.
        uint64_t wrapped = 0 - magnitude;
        // -1 has magnitude 1, which wraps to 64 one-bits; the mask leaves "ffffffff" under "%x"
        // and "ff" under "%hhx". At 64 bits the mask must be skipped, since shifting by the full
        // width is undefined.
        if (spec.lengthBits < 64) wrapped &= (uint64_t{1} << spec.lengthBits) - 1;
        magnitude = wrapped;
        negative = false;
    }
    const int base = (c == 'x' || c == 'X') ? 16 : (c == 'o' ? 8 : 10);
    // The longest case is a 64-bit value in octal, 22 digits. to_chars writes no terminator, so
    // the string is built from the returned end.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base).ptr;
    std::string digits(buffer, end);
    if (c == 'X')
        for (char& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (spec.precision >= 0) {
        // Precision is the least number of digits: 42 under "%.5d" gives "00042", and zero under
        // "%.0d" gives no digits at all.
        if (spec.precision == 0 && magnitude == 0) digits.clear();
        if (digits.size() < static_cast<size_t>(spec.precision))
            digits.insert(0, static_cast<size_t>(spec.precision) - digits.size(), '0');
    }
    std::string_view prefix;
    if (spec.alternate && magnitude != 0 && base == 16) prefix = c == 'X' ? "0X" : "0x";
    // This runs after the precision zeros, so 8 under "%#.3o" stays "010" without a second leading
    // zero. The empty case makes zero under "%#.0o" print "0".
    if (spec.alternate && base == 8 && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');
    if (!isSigned) {
        // A sign or space flag has no meaning for unsigned conversions, so it is cleared on a
        // copy. In both calls a given precision turns the zero flag off.
        Spec unsignedSpec = spec;
        unsignedSpec.plus = unsignedSpec.space = false;
        padNumber(out, false, prefix, digits, unsignedSpec, spec.precision < 0);
        return;
    }
    padNumber(out, negative, prefix, digits, spec, spec.precision < 0);
}

void writeFloating(std::string& out, const Spec& spec, const Number& n) {
    const char c = spec.conversion;
    int precision = spec.precision >= 0 ? spec.precision : 6;
    const bool upper = c == 'F' || c == 'E' || c == 'G';
    // Decimals skip the conversion to double here, which would round away digits. Under the e and
    // g conversions they do go through double.
    if (n.kind == Number::Exact && (c == 'f' || c == 'F')) {
        std::string text = n.d.isNaN() ? "nan" : n.d.toFixedString(precision, Decimal::Rounding::Plain);
        if (spec.alternate && precision == 0 && text != "nan") text += '.';
        const bool negative = !text.empty() && text[0] == '-';
        // The minus is split off so zero padding lands behind it: -2.5 under "%08.2f" becomes
        // "-0002.50".
        padNumber(out, negative, "", std::string_view(text).substr(negative ? 1 : 0), spec, text != "nan");
        return;
    }
    double value = 0;
    switch (n.kind) {
    case Number::Signed: value = static_cast<double>(n.s); break;
    case Number::Unsigned: value = static_cast<double>(n.u); break;
    case Number::Floating: value = n.f; break;
    case Number::Exact: value = n.d.toDouble(); break;
    case Number::None: break;
    }
    // The sign bit is used rather than a comparison, so negative zero keeps its minus; NaN never
    // shows one.
    const bool negative = std::signbit(value) && !std::isnan(value);
    const double magnitude = std::fabs(value);
    std::string digits;
    if (std::isnan(value) || std::isinf(value)) {
        digits = std::isnan(value) ? "nan" : "inf";
    } else {
        // A double has at most 309 integer digits and needs no more than 1074
        // decimals to be exact; a larger precision only adds zeros nobody asked for.
        precision = std::min(precision, 1074);
        // The longest fixed output is 309 integer digits, a point and the decimals, that is
        // precision + 310, so the buffer has room to spare.
        std::vector<char> storage(static_cast<size_t>(precision) + 340);
        char* buffer = storage.data();
        const size_t bufferSize = storage.size();
        std::to_chars_result r{};
        if (c == 'f' || c == 'F') {
            r = std::to_chars(buffer, buffer + bufferSize, magnitude, std::chars_format::fixed, precision);
        } else if (c == 'e' || c == 'E') {
            r = std::to_chars(buffer, buffer + bufferSize, magnitude, std::chars_format::scientific, precision);
        } else {
            r = std::to_chars(buffer, buffer + bufferSize, magnitude, std::chars_format::general,
                              precision == 0 ? 1 : precision);
        }
        digits.assign(buffer, r.ec == std::errc() ? r.ptr : buffer);
        if (spec.alternate && precision == 0 && digits.find('.') == std::string::npos &&
            digits.find('e') == std::string::npos)
            digits += '.';
    }
    if (upper)
        for (char& ch : digits) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Infinity and NaN are padded with spaces even under the zero flag: "%05f" gives "  inf".
    padNumber(out, negative, "", digits, spec, std::isfinite(value));
}

void writeText(std::string& out, const Spec& spec, std::string text) {
    // Precision counts bytes of UTF-8. A two-byte "é" under "%.1s" would be split at byte 1, so
    // the cut moves back to 0 and the result is empty.
    if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision)) {
        // Cut at a character boundary so the result stays valid UTF-8.
        size_t cut = static_cast<size_t>(spec.precision);
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    // Width counts UTF-16 units, unlike precision: "é" under "%3s" gets two spaces although it
    // takes two bytes.
    const size_t length = Unicode::utf16Length(text);
    pad(out, text, spec, length);
}

// A numeric specifier applied to an argument that is no number: keep the
// width, drop the precision (which would cut the text).
Spec textSpec(Spec spec) {
    spec.precision = -1;
    return spec;
}

}  // namespace

std::string formatArgs(std::string_view templateText, std::span<const FormatArg> args) {
    std::string out;
    size_t next = 0;
    const FormatArg::Data nil{};
    // Past the last argument this keeps answering nil, which must outlive the returned reference.
    // Each conversion that needs an argument calls it exactly once; "%%" and unknown conversions
    // do not, so later arguments stay in step.
    const auto take = [&]() -> const FormatArg::Data& { return next < args.size() ? args[next++].data() : nil; };
    // Moves i past all the digits but holds the value at 100000, so a huge number in a template
    // can neither overflow int nor ask for enormous padding. Without digits it answers 0, which
    // makes "%.f" mean precision 0.
    const auto digitsAt = [&](size_t& i) {
        int value = 0;
        while (i < templateText.size() && templateText[i] >= '0' && templateText[i] <= '9')
            value = std::min(value * 10 + (templateText[i++] - '0'), 100000);
        return value;
    };
    for (size_t i = 0; i < templateText.size();) {
        const char ch = templateText[i];
        if (ch != '%') {
            out += ch;
            ++i;
            continue;
        }
        const size_t start = i++;
        Spec spec;
        for (bool more = true; more && i < templateText.size();) {
            switch (templateText[i]) {
            case '-': spec.left = true, ++i; break;
            case '+': spec.plus = true, ++i; break;
            case ' ': spec.space = true, ++i; break;
            case '0': spec.zero = true, ++i; break;
            case '#': spec.alternate = true, ++i; break;
            default: more = false;
            }
        }
        // A leading 0 was already taken as a flag, so a width starts with 1 to 9: "%05d" is the
        // zero flag and width 5.
        if (i < templateText.size() && templateText[i] >= '1' && templateText[i] <= '9') spec.width = digitsAt(i);
        if (i < templateText.size() && templateText[i] == '.') {
            ++i;
            spec.precision = digitsAt(i);
        }
        for (bool more = true; more && i < templateText.size();) {
            switch (templateText[i]) {
            case 'h':
                // The first h sets 16 bits; a second one finds 16 and sets 8.
                spec.lengthBits = spec.lengthBits == 16 ? 8 : 16;
                ++i;
                break;
            case 'l': case 'q': case 'z': case 'j': case 't': case 'L':
                spec.lengthBits = 64;
                ++i;
                break;
            default: more = false;
            }
        }
        // Reached when the template ends before a conversion letter, so "100%" comes out
        // unchanged.
        if (i >= templateText.size()) {
            out.append(templateText.substr(start));  // an unfinished specifier stays as written
            break;
        }
        spec.conversion = templateText[i++];
        switch (spec.conversion) {
        case '%': out += '%'; break;
        case '@': writeText(out, spec, describeArg(take())); break;
        case 's': {
            const auto& data = take();
            writeText(out, spec, describeArg(data));
            break;
        }
        case 'c': {
            const auto& data = take();
            const Number n = numberOf(data);
            std::string text;
            if (n.kind == Number::Signed || n.kind == Number::Unsigned) {
                // Only the low 16 bits are kept, as one UTF-16 unit: 65 gives "A".
                const auto code = static_cast<char32_t>(n.kind == Number::Signed ? static_cast<uint64_t>(n.s) : n.u);
                text = Unicode::fromUtf16(std::u16string(1, static_cast<char16_t>(code)));
            } else {
                text = describeArg(data);
            }
            writeText(out, spec, text);
            break;
        }
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
            const auto& data = take();
            const Number n = numberOf(data);
            // Nil also has kind None but goes on to writeInteger, so a missing argument prints 0
            // while text under "%d" is written as itself.
            if (n.kind == Number::None && !std::holds_alternative<FormatArg::Nil>(data))
                writeText(out, textSpec(spec), describeArg(data));
            else
                writeInteger(out, spec, n);
            break;
        }
        case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': {
            const auto& data = take();
            const Number n = numberOf(data);
            // The same split as for integers: nil under "%.2f" gives "0.00".
            if (n.kind == Number::None && !std::holds_alternative<FormatArg::Nil>(data))
                writeText(out, textSpec(spec), describeArg(data));
            else
                writeFloating(out, spec, n);
            break;
        }
        default:
            // Not a conversion this helper knows: keep the text as written.
            out.append(templateText.substr(start, i - start));
            break;
        }
    }
    return out;
}

}  // namespace platform
