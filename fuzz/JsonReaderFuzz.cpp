// The platform's JSON reader (every reply body goes through it). Property:
// what it reads, the platform writer writes (unless it holds a number that is
// not finite), and the written text reads back as the same value and writes
// as the same text again.
#include <cmath>

#include "fuzz/FuzzCheck.h"
#include "platform/Json.h"

namespace {

bool holdsNonFinite(const platform::Value& value) {
    if (const auto number = value.asDouble()) return !std::isfinite(*number);
    if (value.isDecimal()) return value.asDecimal()->isNaN();
    for (const auto& element : value.elements())
        if (holdsNonFinite(element)) return true;
    for (const auto& entry : value.entries())
        if (holdsNonFinite(entry.second)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::Json;
    const std::vector<uint8_t> bytes(data, data + size);
    const auto strict = Json::read(bytes);
    const auto fragments = Json::read(bytes, Json::ReadOptions{true});
    // Fragments only widen what is accepted.
    if (strict.ok()) kesto::fuzz::check(fragments.ok() && *fragments.value == *strict.value, "fragments widen only");
    if (!strict.ok()) return 0;
    const platform::Value& value = *strict.value;
    const auto written = Json::write(value);
    if (!written) {
        kesto::fuzz::check(holdsNonFinite(value), "a value read is written");
        return 0;
    }
    const auto again = Json::read(*written);
    kesto::fuzz::check(again.ok(), "written text reads", *written);
    kesto::fuzz::check(*again.value == value, "round trip keeps the value", *written);
    // The text settles after one trip (-0.0 is written "-0", which reads as
    // the integer 0 and is then written "0").
    const auto rewritten = Json::write(*again.value);
    kesto::fuzz::check(rewritten.has_value(), "the value read back is written", *written);
    const auto third = Json::read(*rewritten);
    kesto::fuzz::check(third.ok() && *third.value == value, "the second trip keeps the value", *rewritten);
    kesto::fuzz::check(Json::write(*third.value) == rewritten, "writing is stable", *rewritten);
    return 0;
}
