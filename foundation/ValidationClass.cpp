/*
 * Answers yes or no on typed text by walking its characters, matching it against fixed patterns or
 * lists, or computing mod-11 check digits. The longer number rules run as a pipeline: refuse nil
 * and a zero value, trim white space, insist on exactly eleven ASCII digits, and only then do
 * arithmetic. That order matters because the digit helpers read any other character as 0 and the
 * integer conversions throw on text without digits. Identity numbers compute both check digits and
 * compare them, while account numbers test whether the weighted sum, check digit included, divides
 * by 11. The only state kept is two compiled patterns.
 */
#include "foundation/ValidationClass.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "foundation/Utils/DeviceAndText.h"
#include "platform/Value.h"
#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/RegularExpression.h"
#include "platform/TextCompare.h"

namespace kesto {

namespace {

// Letters a name may hold besides a-z, A-Z, "-" and the space.
constexpr std::string_view kNameLetters =
    "øÊËĒĖĘŸÛÜÙÚŪÎÏÍĪĮÌÔÖÒÓŒØŌÕÅÆÀÁÂÃĀŚŠŁŽŹŻÇĆČÑŃèéêëēėęîïīłñńòóœōõöôàáãâāäåæçćčìíįßśšûùūúüÿžźżÄÈÉ";

// The contact list's index string, in its own order ("K" appears twice).
constexpr std::string_view kIndexString =
    "abcdefghijklmnopqrstuvwxyzøABCDEFGHIJKLKMNOPQRSTUVWXYZ"
    "ÅÆÀØèéêëēėęîïīłñńòóœøōõöôàáãâāäåæçćčìíįśšûùūúüÿžźżÄÈÉÖÔ#-";

// The lookahead demands at least one ASCII letter somewhere in the address. The host needs one or
// more labels ending in a dot, and the last label takes letters and digits but no hyphen.
constexpr std::string_view kEmailPattern =
    "\\A(?=[^A-Za-z]*[A-Za-z])(?:[a-z0-9!#$%&'*+=?^_-`{|}~-]+(?:\\.[a-z0-9!#$%&'*+=?^_-`{|}~-]+)*@"
    "(?:[a-z0-9](?:[a-z0-9-_]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9]*[a-z0-9])?)\\Z";

// Both sides of the point may be empty, so "5.", ".5" and "." alone match as well as "12.50"; a
// comma does not.
constexpr std::string_view kNumberPattern = "^([0-9]*|[0-9]*[.][0-9]*)$";

// Lower case with the leading dot, the form the e-mail rule looks up; an address under a suffix
// not listed here is refused. The array size must follow the list: too many entries do not
// compile, and too few leave empty ones at the end, which match no suffix.
constexpr std::array<std::string_view, 267> kEmailSuffixes = {
    ".aero", ".asia", ".biz", ".cat", ".com", ".coop", ".edu", ".gov", ".info", ".int",
    ".jobs", ".mil", ".mobi", ".museum", ".name", ".net", ".org", ".pro", ".tel", ".travel",
    ".ac", ".ad", ".ae", ".af", ".ag", ".ai", ".al", ".am", ".an", ".ao", ".aq", ".ar", ".as", ".at",
    ".au", ".aw", ".ax", ".az", ".ba", ".bb", ".bd", ".be", ".bf", ".bg", ".bh", ".bi", ".bj", ".bm",
    ".bn", ".bo", ".br", ".bs", ".bt", ".bv", ".bw", ".by", ".bz", ".ca", ".cc", ".cd", ".cf", ".cg",
    ".ch", ".ci", ".ck", ".cl", ".cm", ".cn", ".co", ".cr", ".cu", ".cv", ".cx", ".cy", ".cz", ".de",
    ".dj", ".dk", ".dm", ".do", ".dz", ".ec", ".ee", ".eg", ".er", ".es", ".et", ".eu", ".fi", ".fj",
    ".fk", ".fm", ".fo", ".fr", ".ga", ".gb", ".gd", ".ge", ".gf", ".gg", ".gh", ".gi", ".gl", ".gm",
    ".gn", ".gp", ".gq", ".gr", ".gs", ".gt", ".gu", ".gw", ".gy", ".hk", ".hm", ".hn", ".hr", ".ht",
    ".hu", ".id", ".ie", ".il", ".im", ".in", ".io", ".iq", ".ir", ".is", ".it", ".je", ".jm", ".jo",
    ".jp", ".ke", ".kg", ".kh", ".ki", ".km", ".kn", ".kp", ".kr", ".kw", ".ky", ".kz", ".la", ".lb",
    ".lc", ".li", ".lk", ".lr", ".ls", ".lt", ".lu", ".lv", ".ly", ".ma", ".mc", ".md", ".me", ".mg",
    ".mh", ".mk", ".ml", ".mm", ".mn", ".mo", ".mp", ".mq", ".mr", ".ms", ".mt", ".mu", ".mv", ".mw",
    ".mx", ".my", ".mz", ".na", ".nc", ".ne", ".nf", ".ng", ".ni", ".nl", ".no", ".np", ".nr", ".nu",
    ".nz", ".om", ".pa", ".pe", ".pf", ".pg", ".ph", ".pk", ".pl", ".pm", ".pn", ".pr", ".ps", ".pt",
    ".pw", ".py", ".qa", ".re", ".ro", ".rs", ".ru", ".rw", ".sa", ".sb", ".sc", ".sd", ".se", ".sg",
    ".sh", ".si", ".sj", ".sk", ".sl", ".sm", ".sn", ".so", ".sr", ".st", ".su", ".sv", ".sy", ".sz",
    ".tc", ".td", ".tf", ".tg", ".th", ".tj", ".tk", ".tl", ".tm", ".tn", ".to", ".tp", ".tr", ".tt",
    ".tv", ".tw", ".tz", ".ua", ".ug", ".uk", ".us", ".uy", ".uz", ".va", ".vc", ".ve", ".vg", ".vi",
    ".vn", ".vu", ".wf", ".ws", ".ye", ".yt", ".za", ".zm", ".zw",
};

// Takes one whole UTF-8 character; the size test turns away multi-byte characters, including the
// digits of other scripts.
bool isAsciiDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

int valueOf(std::string_view character) { return isAsciiDigit(character) ? character[0] - '0' : 0; }

bool inNameSet(std::string_view c) {
    // ASCII is settled by range alone, so "1" or "." is refused without a search.
    if (c.size() == 1) {
        const char ch = c[0];
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '-' || ch == ' ';
    }
    // Each name letter is one whole character of kNameLetters; UTF-8 makes a
    // whole-character match the same as a byte-substring match.
    return !c.empty() && kNameLetters.find(c) != std::string_view::npos;
}

// Reads the half-open range from..to, cut short at the end of the text; the caller has to make
// sure these are digits.
std::vector<int> digitValues(const std::vector<std::string>& characters, size_t from, size_t to) {
    std::vector<int> out;
    for (size_t i = from; i < to && i < characters.size(); ++i) out.push_back(valueOf(characters[i]));
    return out;
}

}  // namespace

bool ValidationClass::validateName(const Text& text) {
    if (!text) return false;
    // Split into characters, not bytes, because an accented letter takes several bytes in UTF-8.
    const auto characters = Utils::convertNSStringToNSArray(*text);
    return std::all_of(characters.begin(), characters.end(),
                       [](const std::string& c) { return inNameSet(c); });
}

bool ValidationClass::validateCharacterStringOrnot(const Text& text) {
    // The empty text needs its own refusal, since find would report it at position 0.
    if (!text || text->empty()) return false;
    return kIndexString.find(*text) != std::string_view::npos;
}

bool ValidationClass::validateNumber(const Text& text) {
    if (!text) return false;
    // Reading bytes is enough: every byte of a multi-byte UTF-8 character is 0x80 or above and
    // cannot pass for a digit.
    return std::any_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ValidationClass::validateNumericString(const Text& text) {
    if (!text) return false;
    return std::all_of(text->begin(), text->end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ValidationClass::numberValidation(const Text& text) {
    if (!text) return false;
    static const platform::RegularExpression pattern(kNumberPattern);
    return pattern.matchesWhole(*text);
}

bool ValidationClass::validateEmailWithString(const Text& text) {
    if (!text) return false;
    static const platform::RegularExpression pattern(kEmailPattern);
    if (!pattern.matchesWhole(*text)) return false;
    const size_t dot = text->rfind('.');
    if (dot == std::string::npos) return false;
    const std::string suffix = platform::TextCompare::lowercased(std::string_view(*text).substr(dot));
    return std::find(kEmailSuffixes.begin(), kEmailSuffixes.end(), suffix) != kEmailSuffixes.end();
}

bool ValidationClass::validateMobileNumber(const Text& text) {
    if (!text) return false;
    std::string number = *text;
    // The search resumes at the cut. "+4791234567" becomes "91234567" and passes, but "+47
    // 91234567" keeps its space in front and fails.
    for (size_t at = number.find("+47"); at != std::string::npos; at = number.find("+47", at)) {
        number.erase(at, 3);
    }
    return !number.empty() && (number[0] == '4' || number[0] == '9');
}

bool ValidationClass::isValidSSN(const Text& text) {
    if (!text) return false;
    // Eleven zeros would satisfy both check digits below, so a zero value is refused first.
    if (platform::Value::intValueOfText(*text) == 0) return false;
    if (Utils::convertNSStringToNSArray(*text).size() <= 10) return false;
    const std::string trimmed = platform::TextCompare::trimWhitespaceAndNewlines(*text);
    const auto d = Utils::convertNSStringToNSArray(trimmed);
    if (d.size() != 11) return false;
    // Only ASCII digits: a letter would otherwise count as 0 and could stand
    // where a check digit of 0 is expected.
    if (!std::all_of(d.begin(), d.end(), [](const std::string& c) { return isAsciiDigit(c); })) {
        return false;
    }
    // Nine weights cover the first nine digits; the second sum adds the first check digit with
    // weight 2. For 123456789 the sums are 219 and 195 + 2 = 197, both leaving 10, so both check
    // digits are 1 and 12345678911 passes. A result of 10 equals no single digit, so such a number
    // is refused. No birth date is checked.
    const int64_t k1 = modulusEleven(calculateSSN(trimmed, {3, 7, 6, 1, 8, 9, 4, 5, 2}));
    const int64_t k2 = modulusEleven(calculateSSN(trimmed, {5, 4, 3, 2, 7, 6, 5, 4, 3}) + 2 * k1);
    return valueOf(d[9]) == k1 && valueOf(d[10]) == k2;
}

int64_t ValidationClass::calculateSSN(const Text& digits, const std::vector<int>& weights) {
    if (!digits) return 0;
    const auto characters = Utils::convertNSStringToNSArray(*digits);
    int64_t sum = 0;
    for (size_t i = 0; i < characters.size() && i < weights.size(); ++i) {
        sum += int64_t{valueOf(characters[i])} * weights[i];
    }
    return sum;
}

int64_t ValidationClass::modulusEleven(int64_t x) {
    const int64_t rest = x % 11;
    // Without the zero case a multiple of 11 would give 11. For x of 0 or more the result is 0 to
    // 10; a negative x leaves a negative rest and gives more than 11.
    return rest == 0 ? 0 : 11 - rest;
}

int ValidationClass::daysBetweenDate(double a, double b) {
    const auto calendar = platform::Calendar::make(platform::Clock::localTimeZoneId(), Utils::currentLocaleIdentifier());
    // Without a calendar the answer is 0, which a caller cannot tell from two times on the same
    // day.
    if (!calendar) return 0;
    return calendar->daysBetween(a, b);
}

bool ValidationClass::isValidAccountNumber(const Text& text) {
    if (!text) return false;
    if (platform::Value::intValueOfText(*text) == 0) return false;
    const std::string trimmed = platform::TextCompare::trimWhitespaceAndNewlines(*text);
    if (!isAllDigits(trimmed)) return false;
    const auto c = Utils::convertNSStringToNSArray(trimmed);
    if (c.size() != 11) return false;

    // The digit and length tests must come first: stoi throws on text without digits, and substr
    // throws when the start lies past the end.
    const int bank = std::stoi(trimmed.substr(0, 4));
    const int kind = std::stoi(trimmed.substr(4, 2));
    // These combinations are accepted without a check digit: 50080312345 has bank 5008 and kind 3.
    if ((bank == 5008 || bank == 5208 || bank == 5048) && (kind == 3 || kind == 4 || kind == 59)) {
        return true;
    }
    if (valueOf(c[4]) == 0 && valueOf(c[5]) == 0) {
        // With zeros in the fifth and sixth places only the last five digits count: in 12340012343
        // the sum is 5 + 8 + 9 + 8 + 3 = 33, so it passes.
        return Modulo11Check(digitValues(c, 6, 11), {5, 4, 3, 2});
    }
    // In 12345678903 the first ten digits weigh 195, and the last digit makes it 198 = 18 x 11.
    return Modulo11Check(digitValues(c, 0, 11), {5, 4, 3, 2, 7, 6, 5, 4, 3, 2});
}

bool ValidationClass::isAllDigits(const Text& text) {
    // ASCII digits only: other scripts' digits would be valued 0 by the rules above.
    return validateNumericString(text);
}

bool ValidationClass::Modulo11Check(const std::vector<int>& digits, const std::vector<int>& weights) {
    // Also keeps back() off an empty list and the loop inside the digits.
    if (digits.size() != weights.size() + 1) return false;
    int64_t sum = digits.back();
    for (size_t i = 0; i < weights.size(); ++i) sum += int64_t{digits[i]} * weights[i];
    return sum % 11 == 0;
}

}  // namespace kesto
