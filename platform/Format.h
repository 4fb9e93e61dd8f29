#pragma once
// printf-style text formatting for the app's "%@"/"%d"/"%.2f" templates,
// type-safe and independent of the C locale (the decimal point is always ".").
//
//   format("%@ kr", amount)            format("%02X", byte)
//   format("%d of %lu", i, count)      format("%0.2lf", 12.5)  -> "12.50"
//
// Specifiers: %[flags -+ 0#][width][.precision][length hh h l ll q z j t L]
// conversion, conversions @ d i u x X o c f F e E g G s %.
// - "%@" writes a Value as Value::describe() does, nil (std::nullopt, a null
//   pointer) as "(null)", a number as its Value would, text as itself.
// - Integer conversions take any integer, flag, double (truncated), decimal
//   (truncated) or number Value. A negative value under u/x/X/o wraps to the
//   width its length gives (none: 32 bits, hh: 8, h: 16, l and longer: 64).
// - Floating conversions take any number; a decimal under %f keeps every
//   digit (rounded half away from zero at the precision).
// - An argument that the conversion cannot take (text under %d, say) is
//   written as "%@" would write it; a missing argument as "(null)" for %@
//   and %s, as 0 for numbers. Extra arguments are ignored.

#include "platform/Decimal.h"
#include "platform/Value.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// One argument of format(); built implicitly from the supported types.
class FormatArg {
public:
    struct Nil {};
    using Data = std::variant<Nil, bool, int64_t, uint64_t, double, Decimal, std::string_view, const Value*>;

    FormatArg(std::nullptr_t) {}
    FormatArg(const Value& value) : data_(&value) {}
    FormatArg(const std::optional<Value>& value) {
        if (value) data_ = &*value;
    }
    FormatArg(const Value* value) {
        if (value) data_ = value;
    }
    FormatArg(const std::string& text) : data_(std::string_view(text)) {}
    FormatArg(std::string_view text) : data_(text) {}
    FormatArg(const char* text) {
        if (text) data_ = std::string_view(text);
    }
    FormatArg(const std::optional<std::string>& text) {
        if (text) data_ = std::string_view(*text);
    }
    FormatArg(const Decimal& number) : data_(number) {}
    template <typename T>
        requires std::same_as<T, bool>
    FormatArg(T flag) : data_(flag) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    FormatArg(T number) {
        if constexpr (std::is_signed_v<T>) data_ = static_cast<int64_t>(number);
        else data_ = static_cast<uint64_t>(number);
    }
    template <std::floating_point T>
    FormatArg(T number) : data_(static_cast<double>(number)) {}

    const Data& data() const { return data_; }

private:
    Data data_;
};

// Formats with the arguments in order.
std::string formatArgs(std::string_view templateText, std::span<const FormatArg> args);

template <typename... Args>
std::string format(std::string_view templateText, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return formatArgs(templateText, std::span<const FormatArg>(list.data(), list.size()));
}

}  // namespace platform
