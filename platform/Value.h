#pragma once
// The dynamic value that replies, request bodies, property lists, user
// defaults and push payloads are made of: null, flag, integer, double,
// decimal, text (UTF-8), bytes, date, array and object (text keys in
// insertion order).
//
// Conventions:
// - nil (a missing key, a missing element, no value at all) is not a Value:
//   it is std::nullopt in std::optional<Value> (or a null pointer from find).
//   Lookups of a missing key or index answer nullopt and never throw. The free
//   functions at the end answer for nil as messaging nil does ("(null)", 0, NO).
// - Flags are kept apart from numbers; integers apart from doubles.
// - Values have value semantics: a copy is independent. Arrays and objects are
//   shared between copies until one of them is changed (copy on write), so
//   copying a large reply is cheap. To change a nested container in place,
//   take it with the non-const find()/elementAt() and change it through the
//   pointer (valid until the container holding it changes).
// - Asking a value for something its kind cannot answer (the integer value of
//   a null, an array or bytes; a key of a text) raises UnrecognisedSelector,
//   which reply readers catch; the strict lookups raise IndexOutOfRange.
// A Value is not synchronised: one thread at a time.

#include "platform/Decimal.h"

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class ValueException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A message the receiver does not answer, e.g. "intValue" sent to a null.
class UnrecognisedSelector : public ValueException {
public:
    UnrecognisedSelector(std::string selector, std::string receiverKind);
    const std::string& selector() const { return selector_; }
    const std::string& receiverKind() const { return receiverKind_; }

private:
    std::string selector_;
    std::string receiverKind_;
};

// An element index past the end of an array in a strict lookup.
class IndexOutOfRange : public ValueException {
public:
    IndexOutOfRange(size_t index, size_t count);
};

// Which forms count as "null-like" for Value::isNullLike; combine with |.
enum NullLike : unsigned {
    NullLikeNull = 1u << 0,       // the null value
    NullLikeNullText = 1u << 1,   // the text "<null>"
    NullLikeNilText = 1u << 2,    // the text "(null)"
    NullLikeEmptyText = 1u << 3,  // the text ""
    NullLikeAbsent = 1u << 4,     // nil (for the std::optional overload)
};

class Value {
public:
    enum class Kind { Null, Flag, Integer, Double, Decimal, Text, Bytes, Date, Array, Object };
    using Bytes = std::vector<uint8_t>;
    using Entry = std::pair<std::string, Value>;
    using Elements = std::vector<Value>;
    using Entries = std::vector<Entry>;

    // Null.
    Value() = default;
    static Value null() { return Value(); }
    // Flag. Only a real bool converts, so a pointer never becomes a flag.
    template <typename T>
        requires std::same_as<T, bool>
    Value(T flag) : data_(flag) {}
    // Integer (64-bit). An unsigned value above the int64 range becomes a decimal.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T number) : data_(fromIntegral(number)) {}
    // Double.
    template <std::floating_point T>
    Value(T number) : data_(static_cast<double>(number)) {}
    Value(const Decimal& number) : data_(number) {}
    // Text (UTF-8).
    Value(std::string text) : data_(std::move(text)) {}
    Value(std::string_view text) : data_(std::string(text)) {}
    Value(const char* text) : data_(std::string(text ? text : "")) {}

    static Value fromBytes(Bytes bytes);
    // A date as seconds since 1 January 1970 UTC.
    static Value fromDate(double secondsSince1970);
    static Value array(std::initializer_list<Value> elements = {});
    static Value array(Elements elements);
    static Value object(std::initializer_list<Entry> entries = {});
    static Value object(Entries entries);

    Kind kind() const;
    // "null", "flag", "integer", "double", "decimal", "text", "bytes", "date",
    // "array", "object".
    static const char* kindName(Kind kind);

    bool isNull() const { return kind() == Kind::Null; }
    bool isFlag() const { return kind() == Kind::Flag; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isDecimal() const { return kind() == Kind::Decimal; }
    // Any kind the platform's number class covers: flag, integer, double, decimal.
    bool isNumber() const;
    bool isText() const { return kind() == Kind::Text; }
    bool isBytes() const { return kind() == Kind::Bytes; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }

    // The payload when the kind matches, else nullopt / nullptr. Never throw.
    std::optional<bool> asFlag() const;
    std::optional<int64_t> asInteger() const;
    std::optional<double> asDouble() const;
    const Decimal* asDecimal() const;
    const std::string* asText() const;
    const Bytes* asBytes() const;
    std::optional<double> asDate() const;

    // "%@": text as itself; integer in decimal; double in the shortest text
    // that reads back (fixed notation for decimal exponents -4..16, else
    // "1e+21"; no trailing ".0": 100.0 gives "100"); flag "1"/"0"; decimal plain
    // digits; null "<null>"; bytes "<0a0b0c0d 0e>"; date
    // "2015-03-12 09:15:00 +0000"; arrays and objects in the platform's
    // property-list description (multi-line, four-space indent).
    std::string describe() const;

    // The platform's number answers. Text follows the text rules below; a
    // double truncates toward zero and saturates; a flag is 0 or 1; a decimal
    // truncates toward zero. Null, bytes, date, array and object raise
    // UnrecognisedSelector.
    int32_t intValue() const;
    int64_t integerValue() const;
    int64_t longLongValue() const { return integerValue(); }
    bool boolValue() const;
    double doubleValue() const;
    // The number as a decimal (a double through its shortest text); text is
    // read with Decimal::fromString (NaN when it is not a number). Other kinds
    // raise UnrecognisedSelector.
    Decimal decimalValue() const;

    // Text-to-number rules of the platform's text class:
    // intValue / integerValue: skip leading white space, an optional sign, then
    // decimal digits up to the first non-digit; 0 when there are none;
    // saturated at the 32-bit (intValue) or 64-bit limits.
    static int32_t intValueOfText(std::string_view text);
    static int64_t integerValueOfText(std::string_view text);
    // After white space, an optional sign and leading zeros: true when the
    // next character is Y, y, T, t or a digit 1-9.
    static bool boolValueOfText(std::string_view text);
    // strtod in the C locale on the leading number; 0 when there is none.
    static double doubleValueOfText(std::string_view text);

    // Kind-sensitive equality: the number 7 is not the text "7". Integer,
    // double and decimal compare by numeric value; a flag equals only a flag;
    // texts compare exactly; arrays and objects element by element (objects
    // regardless of key order).
    bool isEqual(const Value& other) const;
    friend bool operator==(const Value& a, const Value& b) { return a.isEqual(b); }

    // True when this value is one of the forms selected by `forms`.
    bool isNullLike(unsigned forms) const;

    // Containers. Number of elements or entries; 0 for other kinds.
    size_t count() const;
    // Lenient lookups: nullopt for a missing key or index and for a receiver
    // of another kind. Never throw.
    std::optional<Value> get(std::string_view key) const;
    std::optional<Value> at(size_t index) const;
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    const Value* elementAt(size_t index) const;
    Value* elementAt(size_t index);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value for `key` when present and not null ("present and not null").
    std::optional<Value> getIfPresent(std::string_view key) const;
    // Strict lookups as the platform answers them: a receiver that is not an
    // object (array) raises UnrecognisedSelector; a missing key gives nullopt;
    // an index past the end raises IndexOutOfRange.
    std::optional<Value> objectForKey(std::string_view key) const;
    Value objectAtIndex(size_t index) const;

    // Read access to the contents (empty for other kinds).
    const Elements& elements() const;
    const Entries& entries() const;
    std::vector<std::string> keys() const;

    // Changes. On a receiver of another kind these raise UnrecognisedSelector.
    // set replaces the value of an existing key in place (the key keeps its
    // position) or appends a new key.
    void set(std::string key, Value value);
    bool remove(std::string_view key);
    void push(Value value);
    void insertAt(size_t index, Value value);  // index > count raises IndexOutOfRange
    void removeAt(size_t index);                // index >= count raises IndexOutOfRange
    void removeAll();

private:
    struct DateBox {
        double seconds;
        bool operator==(const DateBox&) const = default;
    };
    // An object's entries in insertion order, with a hash index over the keys
    // once there are enough of them that a scan costs more than a lookup.
    struct Object {
        Entries entries;
        std::vector<uint32_t> slots;  // open addressing: entry index + 1, 0 = free
        const Value* find(std::string_view key) const;
        Value* find(std::string_view key);
        void set(std::string key, Value value);
        bool remove(std::string_view key);
        void clear();
    private:
        static constexpr size_t npos = static_cast<size_t>(-1);
        size_t indexOf(std::string_view key) const;  // npos when absent
        size_t slotOf(std::string_view key) const;
        void reindex();
    };
    using ArrayBox = std::shared_ptr<Elements>;
    using ObjectBox = std::shared_ptr<Object>;
    using Data = std::variant<std::monostate, bool, int64_t, double, Decimal, std::string, Bytes,
                              DateBox, ArrayBox, ObjectBox>;

    template <std::integral T>
    static Data fromIntegral(T number) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (number > static_cast<T>(INT64_MAX)) return Decimal::fromUnsigned(number);
        }
        return static_cast<int64_t>(number);
    }

    [[noreturn]] void unrecognised(const char* selector) const;
    Elements& mutableElements(const char* selector);
    Object& mutableObject(const char* selector);
    void describeInto(std::string& out, int indent) const;

    Data data_;
};

// Answers for a value that may be nil, as messaging nil does.
// "%@" of nil is "(null)".
std::string describe(const std::optional<Value>& value);
std::string describe(const Value* value);
// 0 / NO for nil; otherwise the value's own answer (which may raise).
int32_t intValue(const std::optional<Value>& value);
int64_t integerValue(const std::optional<Value>& value);
bool boolValue(const std::optional<Value>& value);
double doubleValue(const std::optional<Value>& value);
// Nil is null-like when `forms` includes NullLikeAbsent.
bool isNullLike(const std::optional<Value>& value, unsigned forms);

}  // namespace platform
