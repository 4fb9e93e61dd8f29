/*
 * Implements a value that holds one of ten kinds, from null and numbers to arrays and objects,
 * with its conversions, description, equality and editing. Arrays and objects sit behind shared
 * pointers; each edit first passes through mutableElements or mutableObject, which copies the
 * storage if another value shares it. Conversions switch on the kind and throw
 * UnrecognisedSelector for kinds they do not cover, while the lookups by key or index mostly
 * answer empty instead. Objects keep their entries in the order first set and add a hash index
 * once they outgrow a plain scan.
 */
#include "platform/Value.h"

#include <cctype>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale.h>

namespace platform {

namespace {

// Written out rather than using std::isspace, whose answer depends on the C locale.
bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

size_t skipSpace(std::string_view text, size_t i) {
    while (i < text.size() && isAsciiSpace(text[i])) ++i;
    return i;
}

int32_t saturate32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t truncateDouble(double d) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    // The bound is 2^63, which a double holds exactly and int64 does not, hence `>=`; -2^63 does
    // fit, hence the strict `<` on the other side.
    if (d >= 9223372036854775808.0) return INT64_MAX;
    if (d < -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(d);  // truncates toward zero
}

// The shortest text that reads back as `d`, in the style of "%g" with a
// switch to exponent form outside 10^-4 .. 10^17.
std::string describeDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
    // Negative zero is not `< 0`, so further down its sign would be taken for a digit.
    if (d == 0) return std::signbit(d) ? "-0" : "0";
    char buffer[64];
    // Without a precision, to_chars writes the shortest digits that read back the same; 64 bytes
    // hold any double in this form.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific).ptr;
    const std::string sci(buffer, end);
    const size_t ePos = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    // 0.0001 has exponent -4 and stays plain, while 0.00001 comes out as "1e-05" and 10^17 as
    // "1e+17".
    if (exponent < -4 || exponent >= 17) return sci;
    std::string out = d < 0 ? "-" : "";
    std::string digits;
    // Collects the digits without sign and point: -1234.5 is "-1.2345e+03" and leaves "12345" with
    // exponent 3.
    for (size_t i = d < 0 ? 1 : 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    const int n = static_cast<int>(digits.size());
    // Whole numbers: 1500 has digits "15" and exponent 3, so 3 - 1 = 2 zeros are added.
    if (exponent >= n - 1) {
        out += digits + std::string(static_cast<size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        // The point falls inside the digits: "12345" with exponent 3 splits after four digits into
        // "1234.5".
        out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
               digits.substr(static_cast<size_t>(exponent) + 1);
    } else {
        out += "0.";
        // 0.00123 has exponent -3, so two zeros go between the point and "123".
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out += digits;
    }
    return out;
}

std::string describeDate(double seconds) {
    // Rounding down keeps times before 1970 in the right second: -0.5 becomes -1, shown as
    // 23:59:59 on 1969-12-31, where a cast would give 0.
    const auto whole = static_cast<std::time_t>(std::floor(seconds));
    std::tm parts{};
    // gmtime_r fails when the year does not fit its field; the raw number of seconds is shown
    // then.
    if (!gmtime_r(&whole, &parts)) return describeDouble(seconds);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return buffer;
}

// Text in a container description is quoted unless it is a plain word.
std::string describeWord(const std::string& text) {
    // An empty text is not plain, so it shows as a pair of quotes rather than as nothing.
    bool plain = !text.empty();
    for (unsigned char c : text) {
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '$' || c == '/' || c == ':' || c == '-'))
            plain = false;
    }
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        // Quotes, backslashes and newlines are escaped; other bytes, UTF-8 sequences included,
        // pass unchanged.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// A lasting empty list lets elements() return a reference for kinds that are not arrays.
const Value::Elements& emptyElements() {
    static const Value::Elements empty;
    return empty;
}

const Value::Entries& emptyEntries() {
    static const Value::Entries empty;
    return empty;
}

// Objects up to this many keys are scanned; larger ones keep a hash index.
constexpr size_t kScanLimit = 8;

}  // namespace

// Finds the slot holding `key`, or the free slot where it would go, stepping to the next slot on a
// collision. A slot stores the entry's position plus one, and 0 means free. The table size must be
// a power of two for the mask to work, and the table must not be empty. The search ends because at
// least half of the slots are free.
size_t Value::Object::slotOf(std::string_view key) const {
    const size_t mask = slots.size() - 1;
    for (size_t i = std::hash<std::string_view>{}(key) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots[i];
        if (slot == 0 || entries[slot - 1].first == key) return i;
    }
}

void Value::Object::reindex() {
    slots.clear();
    // With eight keys or fewer the table stays empty, which is how the other methods know to scan.
    if (entries.size() <= kScanLimit) return;
    // Nine keys need 18 slots, so the capacity goes from 16 to 32.
    size_t capacity = 16;
    while (capacity < 2 * entries.size()) capacity *= 2;  // at most half full
    slots.assign(capacity, 0);
    // Keys in `entries` are unique, so each search ends at a free slot.
    for (size_t e = 0; e < entries.size(); ++e) slots[slotOf(entries[e].first)] = static_cast<uint32_t>(e + 1);
}

size_t Value::Object::indexOf(std::string_view key) const {
    if (slots.empty()) {
        for (size_t e = 0; e < entries.size(); ++e)
            if (entries[e].first == key) return e;
        return npos;
    }
    const uint32_t slot = slots[slotOf(key)];
    return slot ? slot - 1 : npos;
}

const Value* Value::Object::find(std::string_view key) const {
    const size_t e = indexOf(key);
    return e == npos ? nullptr : &entries[e].second;
}

Value* Value::Object::find(std::string_view key) {
    const size_t e = indexOf(key);
    return e == npos ? nullptr : &entries[e].second;
}

void Value::Object::set(std::string key, Value value) {
    // Replacing in place keeps the key's position, so the order stays that of the first set.
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries.emplace_back(std::move(key), std::move(value));
    // The new entry is already counted: the ninth key builds the first table of 32 slots, and the
    // seventeenth (34 > 32) makes it grow to 64.
    if (slots.empty() ? entries.size() > kScanLimit : 2 * entries.size() > slots.size()) {
        reindex();
    } else if (!slots.empty()) {
        // The new key is not in the table yet, so slotOf gives a free slot; the entry count is the
        // last position plus one.
        slots[slotOf(entries.back().first)] = static_cast<uint32_t>(entries.size());
    }
}

bool Value::Object::remove(std::string_view key) {
    const size_t e = indexOf(key);
    if (e == npos) return false;
    // Removal shifts the later entries, so the index is rebuilt.
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(e));
    // This also drops the table once the object is back to eight keys.
    reindex();
    return true;
}

void Value::Object::clear() {
    entries.clear();
    slots.clear();
}

// The base class is initialised before the members, so the message is built from both texts before
// they are moved from.
UnrecognisedSelector::UnrecognisedSelector(std::string selector, std::string receiverKind)
    : ValueException("unrecognised selector " + selector + " sent to a " + receiverKind),
      selector_(std::move(selector)),
      receiverKind_(std::move(receiverKind)) {}

IndexOutOfRange::IndexOutOfRange(size_t index, size_t count)
    : ValueException("index " + std::to_string(index) + " beyond bounds of " + std::to_string(count) +
                     " elements") {}

Value Value::fromBytes(Bytes bytes) {
    Value v;
    v.data_ = std::move(bytes);
    return v;
}

Value Value::fromDate(double secondsSince1970) {
    Value v;
    // The box keeps a date apart from a plain double inside the variant, since both hold a double.
    v.data_ = DateBox{secondsSince1970};
    return v;
}

Value Value::array(std::initializer_list<Value> elements) { return array(Elements(elements)); }

Value Value::array(Elements elements) {
    Value v;
    v.data_ = std::make_shared<Elements>(std::move(elements));
    return v;
}

Value Value::object(std::initializer_list<Entry> entries) { return object(Entries(entries)); }

Value Value::object(Entries entries) {
    Value v;
    auto object = std::make_shared<Object>();
    object->entries.reserve(entries.size());
    // Going through set() settles repeated keys: a=1, b=2, a=3 ends as a=3, b=2, with the first
    // place and the last value.
    for (auto& [key, value] : entries) object->set(std::move(key), std::move(value));
    v.data_ = std::move(object);
    return v;
}

Value::Kind Value::kind() const {
    // Indexed by the variant's alternative, so this table must follow the order in which `data_`
    // declares them; a new kind has to go into both at the same place.
    static constexpr Kind kinds[] = {Kind::Null,  Kind::Flag,  Kind::Integer, Kind::Double, Kind::Decimal,
                                     Kind::Text, Kind::Bytes, Kind::Date,    Kind::Array,  Kind::Object};
    return kinds[data_.index()];
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Flag: return "flag";
    case Kind::Integer: return "integer";
    case Kind::Double: return "double";
    case Kind::Decimal: return "decimal";
    case Kind::Text: return "text";
    case Kind::Bytes: return "bytes";
    case Kind::Date: return "date";
    case Kind::Array: return "array";
    case Kind::Object: return "object";
    }
    return "?";
}

// Flags count as numbers here, unlike in isEqual().
bool Value::isNumber() const {
    const Kind k = kind();
    return k == Kind::Flag || k == Kind::Integer || k == Kind::Double || k == Kind::Decimal;
}

// The as... readers never convert: an integer 1 gives nullopt here, where boolValue() gives true.
std::optional<bool> Value::asFlag() const {
    if (auto p = std::get_if<bool>(&data_)) return *p;
    return std::nullopt;
}

std::optional<int64_t> Value::asInteger() const {
    if (auto p = std::get_if<int64_t>(&data_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::asDouble() const {
    if (auto p = std::get_if<double>(&data_)) return *p;
    return std::nullopt;
}

// The pointers returned by these three lead into this value and hold only until it is changed or
// destroyed.
const Decimal* Value::asDecimal() const { return std::get_if<Decimal>(&data_); }
const std::string* Value::asText() const { return std::get_if<std::string>(&data_); }
const Value::Bytes* Value::asBytes() const { return std::get_if<Bytes>(&data_); }

std::optional<double> Value::asDate() const {
    if (auto p = std::get_if<DateBox>(&data_)) return p->seconds;
    return std::nullopt;
}

std::string Value::describe() const {
    std::string out;
    describeInto(out, 0);
    return out;
}

// Appends to `out` so that nested containers build one string. `indent` is the nesting depth, four
// spaces a level, and 0 marks the value describe() was called on.
void Value::describeInto(std::string& out, int indent) const {
    const auto pad = [&](int level) { out.append(static_cast<size_t>(level) * 4, ' '); };
    switch (kind()) {
    case Kind::Null: out += "<null>"; return;
    case Kind::Flag: out += *asFlag() ? "1" : "0"; return;
    case Kind::Integer: out += std::to_string(*asInteger()); return;
    case Kind::Double: out += describeDouble(*asDouble()); return;
    case Kind::Decimal: out += asDecimal()->toString(); return;
    case Kind::Text:
        // A text on its own is given as is; inside a container it is quoted when it is not a plain
        // word.
        out += indent > 0 ? describeWord(*asText()) : *asText();
        return;
    case Kind::Bytes: {
        static const char hex[] = "0123456789abcdef";
        out += '<';
        const Bytes& bytes = *asBytes();
        for (size_t i = 0; i < bytes.size(); ++i) {
            // Bytes are grouped in fours: 01 02 03 04 05 gives "<01020304 05>".
            if (i > 0 && i % 4 == 0) out += ' ';
            out += hex[bytes[i] >> 4];
            out += hex[bytes[i] & 0xF];
        }
        out += '>';
        return;
    }
    case Kind::Date: out += describeDate(*asDate()); return;
    case Kind::Array: {
        const Elements& items = elements();
        out += "(\n";
        for (size_t i = 0; i < items.size(); ++i) {
            pad(indent + 1);
            items[i].describeInto(out, indent + 1);
            // Array items are separated by commas, with none after the last, while each object
            // entry ends in a semicolon.
            if (i + 1 < items.size()) out += ',';
            out += '\n';
        }
        pad(indent);
        out += ')';
        return;
    }
    case Kind::Object: {
        out += "{\n";
        for (const auto& [key, value] : entries()) {
            pad(indent + 1);
            out += describeWord(key);
            out += " = ";
            value.describeInto(out, indent + 1);
            out += ";\n";
        }
        pad(indent);
        out += '}';
        return;
    }
    }
}

// Always throws, which is why callers need no return after it.
void Value::unrecognised(const char* selector) const {
    throw UnrecognisedSelector(selector, kindName(kind()));
}

int32_t Value::intValue() const {
    if (auto t = asText()) return intValueOfText(*t);
    // The kinds are tested here, not left to integerValue(), so that the exception names
    // "intValue".
    if (kind() == Kind::Double || kind() == Kind::Decimal || kind() == Kind::Integer || kind() == Kind::Flag)
        return saturate32(integerValue());
    unrecognised("intValue");
}

int64_t Value::integerValue() const {
    switch (kind()) {
    case Kind::Flag: return *asFlag() ? 1 : 0;
    case Kind::Integer: return *asInteger();
    case Kind::Double: return truncateDouble(*asDouble());
    case Kind::Decimal: return asDecimal()->truncatedInt64();
    case Kind::Text: return integerValueOfText(*asText());
    default: unrecognised("integerValue");
    }
}

bool Value::boolValue() const {
    switch (kind()) {
    case Kind::Flag: return *asFlag();
    case Kind::Integer: return *asInteger() != 0;
    case Kind::Double: return *asDouble() != 0;
    // A decimal that is not a number reads as false, like zero.
    case Kind::Decimal: return !asDecimal()->isZero() && !asDecimal()->isNaN();
    case Kind::Text: return boolValueOfText(*asText());
    default: unrecognised("boolValue");
    }
}

double Value::doubleValue() const {
    switch (kind()) {
    case Kind::Flag: return *asFlag() ? 1 : 0;
    // Integers beyond 2^53 in size may be rounded to the nearest double.
    case Kind::Integer: return static_cast<double>(*asInteger());
    case Kind::Double: return *asDouble();
    case Kind::Decimal: return asDecimal()->toDouble();
    case Kind::Text: return doubleValueOfText(*asText());
    default: unrecognised("doubleValue");
    }
}

Decimal Value::decimalValue() const {
    switch (kind()) {
    case Kind::Flag: return Decimal::fromInteger(*asFlag() ? 1 : 0);
    case Kind::Integer: return Decimal::fromInteger(*asInteger());
    case Kind::Double: return Decimal::fromDouble(*asDouble());
    case Kind::Decimal: return *asDecimal();
    case Kind::Text: return Decimal::fromString(*asText());
    default: unrecognised("decimalValue");
    }
}

int32_t Value::intValueOfText(std::string_view text) { return saturate32(integerValueOfText(text)); }

// Reads spaces, one optional sign and then digits, and ignores the rest: " -12abc" gives -12, and
// "abc" gives 0.
int64_t Value::integerValueOfText(std::string_view text) {
    size_t i = skipSpace(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate the magnitude up to one past the int64 limit, then saturate.
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(INT64_MAX);
    uint64_t magnitude = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(text[i++] - '0');
        // Tested before multiplying so that nothing overflows. For 9223372036854775808 the
        // magnitude before the last digit is 922337203685477580; the positive limit allows
        // 922337203685477579 here and saturates, while the negative limit allows exactly that
        // magnitude and takes the 8.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // A magnitude of 2^63 has no positive int64 to negate, so it is mapped to INT64_MIN directly.
    if (negative) return magnitude == (uint64_t{1} << 63) ? INT64_MIN : -static_cast<int64_t>(magnitude);
    return static_cast<int64_t>(magnitude);
}

// The first character after spaces, one sign and leading zeros decides: "007" and "yes" are true,
// while "no", "000" and "0.5" (which stops at the point) are false.
bool Value::boolValueOfText(std::string_view text) {
    size_t i = skipSpace(text, 0);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

double Value::doubleValueOfText(std::string_view text) {
    // Only decimal notation is read (no hexadecimal, no "inf" or "nan" words):
    // take the longest prefix of that shape, then let the C library convert it
    // in the C locale so the decimal point is always ".".
    size_t i = skipSpace(text, 0);
    // The spaces are left out of the number but the sign is kept.
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    // A sign or a point alone is no number, though ".5" and "5." are.
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is scanned with a second index and taken only if it has a digit, so "2e+"
        // reads as 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    // Made once and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The copy ends the text exactly at the accepted prefix, so strtod_l sees "0" for "0x10" and
    // cannot read it as hexadecimal.
    const std::string number(text.substr(start, i - start));
    return strtod_l(number.c_str(), nullptr, cLocale);
}

bool Value::isEqual(const Value& other) const {
    const Kind a = kind(), b = other.kind();
    // Flags are left out on purpose of the comparison across kinds: true does not equal the
    // integer 1, though the integer 1 equals the double 1.0.
    const auto numeric = [](Kind k) { return k == Kind::Integer || k == Kind::Double || k == Kind::Decimal; };
    if (numeric(a) && numeric(b)) {
        if (a == Kind::Integer && b == Kind::Integer) return *asInteger() == *other.asInteger();
        if (a == Kind::Double && b == Kind::Double) return *asDouble() == *other.asDouble();
        // Mixed number kinds meet as decimals, so an integer is not first cast to a double; NaN
        // equals nothing.
        const Decimal x = decimalValue(), y = other.decimalValue();
        return !x.isNaN() && !y.isNaN() && x == y;
    }
    if (a != b) return false;
    switch (a) {
    case Kind::Null: return true;
    case Kind::Flag: return *asFlag() == *other.asFlag();
    case Kind::Text: return *asText() == *other.asText();
    case Kind::Bytes: return *asBytes() == *other.asBytes();
    case Kind::Date: return *asDate() == *other.asDate();
    case Kind::Array: return elements() == other.elements();
    case Kind::Object: {
        // Keys are unique, so equal counts and a match for each key here are enough; the order of
        // the entries does not matter.
        if (count() != other.count()) return false;
        for (const auto& [key, value] : entries()) {
            const Value* theirs = other.find(key);
            if (!theirs || !value.isEqual(*theirs)) return false;
        }
        return true;
    }
    default: return false;
    }
}

// `forms` is a set of bits naming the forms that count as null. The texts must match exactly, and
// a form whose bit is not set gives false.
bool Value::isNullLike(unsigned forms) const {
    if (isNull()) return (forms & NullLikeNull) != 0;
    const std::string* text = asText();
    if (!text) return false;
    if (*text == "<null>") return (forms & NullLikeNullText) != 0;
    if (*text == "(null)") return (forms & NullLikeNilText) != 0;
    if (text->empty()) return (forms & NullLikeEmptyText) != 0;
    return false;
}

// Counts items of arrays and objects only; a text gives 0 whatever its length.
size_t Value::count() const {
    if (auto p = std::get_if<ArrayBox>(&data_)) return (*p)->size();
    if (auto p = std::get_if<ObjectBox>(&data_)) return (*p)->entries.size();
    return 0;
}

const Value::Elements& Value::elements() const {
    if (auto p = std::get_if<ArrayBox>(&data_)) return **p;
    return emptyElements();
}

const Value::Entries& Value::entries() const {
    if (auto p = std::get_if<ObjectBox>(&data_)) return (*p)->entries;
    return emptyEntries();
}

std::vector<std::string> Value::keys() const {
    std::vector<std::string> out;
    for (const auto& entry : entries()) out.push_back(entry.first);
    return out;
}

// Gives the array for editing. `selector` only names the operation in the exception raised for
// other kinds.
Value::Elements& Value::mutableElements(const char* selector) {
    auto p = std::get_if<ArrayBox>(&data_);
    if (!p) unrecognised(selector);
    // Copies the list when another value shares it, so the edit stays invisible there. Nested
    // arrays and objects are not copied until they are edited themselves.
    if (p->use_count() > 1) *p = std::make_shared<Elements>(**p);
    return **p;
}

// The same for objects; the copy carries the hash index along, so it needs no rebuild.
Value::Object& Value::mutableObject(const char* selector) {
    auto p = std::get_if<ObjectBox>(&data_);
    if (!p) unrecognised(selector);
    if (p->use_count() > 1) *p = std::make_shared<Object>(**p);
    return **p;
}

const Value* Value::find(std::string_view key) const {
    if (auto p = std::get_if<ObjectBox>(&data_)) return (*p)->find(key);
    return nullptr;
}

// The caller may write through the pointer, so shared storage is copied first, even when the key
// turns out to be missing. The pointer holds until the object is next changed.
Value* Value::find(std::string_view key) {
    if (!isObject()) return nullptr;
    return mutableObject("find").find(key);
}

const Value* Value::elementAt(size_t index) const {
    const Elements& items = elements();
    return index < items.size() ? &items[index] : nullptr;
}

Value* Value::elementAt(size_t index) {
    // The bounds are checked before mutableElements, so a miss copies nothing and does not throw.
    if (!isArray() || index >= count()) return nullptr;
    return &mutableElements("elementAt")[index];
}

std::optional<Value> Value::get(std::string_view key) const {
    if (const Value* v = find(key)) return *v;
    return std::nullopt;
}

std::optional<Value> Value::at(size_t index) const {
    if (const Value* v = elementAt(index)) return *v;
    return std::nullopt;
}

// Treats a stored null like a missing key, where get() would return the null.
std::optional<Value> Value::getIfPresent(std::string_view key) const {
    const Value* v = find(key);
    if (!v || v->isNull()) return std::nullopt;
    return *v;
}

// Stricter than get(): a receiver that is not an object throws, and only a missing key gives
// nullopt.
std::optional<Value> Value::objectForKey(std::string_view key) const {
    if (!isObject()) unrecognised("objectForKey:");
    return get(key);
}

Value Value::objectAtIndex(size_t index) const {
    if (!isArray()) unrecognised("objectAtIndex:");
    if (index >= count()) throw IndexOutOfRange(index, count());
    return elements()[index];
}

// Throws on anything but an object; a null value does not turn into one.
void Value::set(std::string key, Value value) { mutableObject("setObject:forKey:").set(std::move(key), std::move(value)); }

bool Value::remove(std::string_view key) { return mutableObject("removeObjectForKey:").remove(key); }

void Value::push(Value value) { mutableElements("addObject:").push_back(std::move(value)); }

void Value::insertAt(size_t index, Value value) {
    Elements& items = mutableElements("insertObject:atIndex:");
    // An index equal to the count is allowed and appends.
    if (index > items.size()) throw IndexOutOfRange(index, items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void Value::removeAt(size_t index) {
    Elements& items = mutableElements("removeObjectAtIndex:");
    if (index >= items.size()) throw IndexOutOfRange(index, items.size());
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void Value::removeAll() {
    // Kinds other than array and object take the second branch and throw there.
    if (isArray()) mutableElements("removeAllObjects").clear();
    else mutableObject("removeAllObjects").clear();
}


// An absent value shows as "(null)", a stored null as "<null>"; isNullLike() knows both texts.
std::string describe(const std::optional<Value>& value) { return value ? value->describe() : "(null)"; }
std::string describe(const Value* value) { return value ? value->describe() : "(null)"; }
// In these four, absent reads as zero or false, but a value that is present and of an unsupported
// kind, null included, still throws.
int32_t intValue(const std::optional<Value>& value) { return value ? value->intValue() : 0; }
int64_t integerValue(const std::optional<Value>& value) { return value ? value->integerValue() : 0; }
bool boolValue(const std::optional<Value>& value) { return value ? value->boolValue() : false; }
double doubleValue(const std::optional<Value>& value) { return value ? value->doubleValue() : 0.0; }

bool isNullLike(const std::optional<Value>& value, unsigned forms) {
    // Only this overload can meet an absent value, so the NullLikeAbsent bit is tested here and
    // not in the method.
    return value ? value->isNullLike(forms) : (forms & NullLikeAbsent) != 0;
}

}  // namespace platform
