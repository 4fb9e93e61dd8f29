// Big-integer text in every radix (the key-agreement numbers arrive as
// decimal text), checked against OpenSSL's big numbers. The first byte picks
// the radix (2 to 36), the rest is the text. Properties: the text is accepted
// exactly when it is an optional "-" and at least one digit of the radix; the
// number read is the one OpenSSL builds from the same digits; and it is written
// in every radix as OpenSSL's digits are, reading back as itself.
#include <openssl/bn.h>

#include <algorithm>
#include <memory>

#include "foundation/BigInteger.h"
#include "fuzz/FuzzCheck.h"

namespace {

using BigNumber = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

// The number the text spells in `radix`, or null when it spells none.
BigNumber reference(const std::string& text, int radix) {
    BigNumber number(BN_new(), BN_free);
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first) return BigNumber(nullptr, BN_free);
    for (size_t i = first; i < text.size(); ++i) {
        const int digit = digitValue(text[i]);
        if (digit >= radix) return BigNumber(nullptr, BN_free);
        BN_mul_word(number.get(), static_cast<BN_ULONG>(radix));
        BN_add_word(number.get(), static_cast<BN_ULONG>(digit));
    }
    BN_set_negative(number.get(), negative ? 1 : 0);
    return number;
}

// OpenSSL's digits of `number` in `radix`, upper case, "-" first when negative.
std::string digitsOf(const BIGNUM* number, int radix) {
    BigNumber rest(BN_dup(number), BN_free);
    BN_set_negative(rest.get(), 0);
    std::string out;
    do {
        const BN_ULONG digit = BN_div_word(rest.get(), static_cast<BN_ULONG>(radix));
        out += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[digit];
    } while (!BN_is_zero(rest.get()));
    if (BN_is_negative(number)) out += '-';
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using kesto::fuzz::check;
    // The reading time grows with the square of the length; longer texts add
    // nothing the fuzzer could not find with these.
    if (size == 0 || size > 1200) return 0;
    const int radix = 2 + data[0] % 35;
    const std::string text = kesto::fuzz::text(data + 1, size - 1);
    const auto expected = reference(text, radix);
    const auto read = kesto::BigInteger::bigintWithString(text, radix);
    check(static_cast<bool>(read) == static_cast<bool>(expected), "accepted exactly when it is digits of the radix",
          text + " in radix " + std::to_string(radix));
    if (!read) return 0;
    for (int to = 2; to <= 36; ++to) {
        const std::string digits = read->toRadix(to);
        check(digits == digitsOf(expected.get(), to), "digits agree with OpenSSL",
              text + " in radix " + std::to_string(radix) + " written in " + std::to_string(to) + ": " + digits);
        const auto back = kesto::BigInteger::bigintWithString(digits, to);
        check(back && back->compare(read) == 0, "the digits read back", digits);
    }
    return 0;
}
