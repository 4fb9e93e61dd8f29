/*
 * Wraps the BIGINT routines in an immutable number object: an operation reads the operands' bn_,
 * computes into a fresh local BIGINT and hands that to make, which moves it into a shared object.
 * A value is a sign flag and a magnitude in 16-bit digits, least significant first; length 0 means
 * zero, and the methods count on a nonzero top digit. Bad arguments and impossible arithmetic
 * throw, whereas malformed text, missing random bytes and a missing inverse give a null pointer.
 * The modular methods bring negative remainders into 0 to m-1 through liftInto.
 */
#include "foundation/BigInteger.h"

#include "foundation/Exceptions.h"
#include "platform/SecureRandom.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace kesto {

namespace {

const char* const kNullPointer = "Null pointer";
const char* const kOutOfBounds = "One or more parameters are out of bounds";
const char* const kInvalidOperation = "Invalid arithmetic operation";
const char* const kOnlyKeyed = "Only keyed archivers are supported";

void requireArgument(const BigInteger::Ptr& p) {
    if (!p) throw NSInvalidArgumentException(kNullPointer);
}

// Ten digits and 26 letters make 36 symbols, the limit for both digitValue and the symbol table in
// toRadix.
void requireRadix(int radix) {
    if (radix < 2 || radix > 36) throw NSInvalidArgumentException(kOutOfBounds);
}

// The largest power of the radix that fits 64 bits, and its exponent: text is
// read and written that many characters at a time on 64-bit words.
std::pair<uint64_t, int> radixChunk(uint64_t radix) {
    uint64_t power = radix;
    int count = 1;
    // Dividing the limit tests the next product without overflowing. For radix 10 the loop ends at
    // 10^19 with a count of 19, since 10^20 no longer fits.
    while (power <= UINT64_MAX / radix) {
        power *= radix;
        ++count;
    }
    return {power, count};
}

// Bits per character for the radices that are powers of two, else 0: their
// text maps straight onto the bits, in linear time.
int bitsPerCharacter(int radix) {
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 16 gives 4 bits,
    // while 10 & 9 is 8 and gives 0.
    return (radix & (radix - 1)) == 0 ? std::countr_zero(static_cast<unsigned>(radix)) : 0;
}

// Knows nothing of the radix: 'G' gives 16 even for hexadecimal text, so callers must also reject
// values at or above their radix.
int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return -1;
}

// words[0 .. used) = words * factor + addend; a carry out grows `used` by a word.
void multiplyAdd(std::vector<uint64_t>& words, size_t& used, uint64_t factor, uint64_t addend) {
    uint64_t carry = addend;
    for (size_t i = 0; i < used; ++i) {
        // The sum cannot overflow 128 bits, since (2^64 - 1)^2 + 2^64 - 1 is below 2^128; the
        // carry therefore fits one word.
        const unsigned __int128 t = static_cast<unsigned __int128>(words[i]) * factor + carry;
        words[i] = static_cast<uint64_t>(t);
        carry = static_cast<uint64_t>(t >> 64);
    }
    // With used at 0 the loop above does nothing and the addend becomes the first word; a zero
    // addend then leaves the number empty.
    if (carry) {
        if (used == words.size()) words.push_back(0);
        words[used++] = carry;
    }
}

// The top digit counts as one byte when its high half is empty: a single digit 0x0041 gives 1,
// 0x0141 gives 2. This needs a nonzero top digit.
int32_t significantBytes(const BIGINT& bn) {
    if (bn.length == 0) return 0;
    return 2 * bn.length - (bn.digits[bn.length - 1] < 0x100 ? 1 : 0);
}

// Byte 0 is the least significant, so byte 3 is the high half of digit 1. The index must stay
// below twice the length.
uint8_t byteAt(const BIGINT& bn, int32_t i) {
    return static_cast<uint8_t>(bn.digits[i / 2] >> (8 * (i % 2)));
}

}  // namespace

// Numbers have to live in a shared_ptr, because copyWithZone and abs hand out shared_from_this.
BigInteger::Ptr BigInteger::make(BIGINT&& value) {
    return std::make_shared<const BigInteger>(Private{}, std::move(value));
}

BigInteger::Ptr BigInteger::bigintWithInt32(int32_t value) {
    BIGINT bn;
    // Subtracting from unsigned 0 also works for the smallest int32_t, whose magnitude 0x80000000
    // has no positive int32_t.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    bigint_set_uint32(&bn, magnitude, value < 0 ? 1 : 0);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::bigintWithUnsignedInt32(uint32_t value) {
    BIGINT bn;
    bigint_set_uint32(&bn, value, 0);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::bigintWithBigInteger(const Ptr& value) {
    requireArgument(value);
    BIGINT bn;
    bigint_copy(&bn, &value->bn_, 0);
    return make(std::move(bn));
}

// Missing text throws, but empty text, a lone "-" or a character outside the radix returns null.
// Only a leading minus is understood, so a plus sign or a space makes the text invalid.
BigInteger::Ptr BigInteger::bigintWithString(const std::optional<std::string>& text, int radix) {
    if (!text) throw NSInvalidArgumentException(kNullPointer);
    requireRadix(radix);
    const std::string& s = *text;
    size_t pos = 0;
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) pos = 1;
    if (pos >= s.size()) return nullptr;

    const int bitsEach = bitsPerCharacter(radix);
    const double bits = static_cast<double>(s.size() - pos) * std::log2(radix);
    // Twenty decimal characters need about 66.4 bits, which gives two words.
    std::vector<uint64_t> words(static_cast<size_t>(std::min(bits / 64 + 1, 1e9)), 0);
    if (bitsEach) {
        // Characters from the last (least significant) backwards, straight into bits.
        size_t bit = 0;
        for (size_t i = s.size(); i-- > pos; bit += static_cast<size_t>(bitsEach)) {
            const int d = digitValue(static_cast<unsigned char>(s[i]));
            if (d < 0 || d >= radix) return nullptr;
            words[bit / 64] |= static_cast<uint64_t>(d) << (bit % 64);
            // With 3 or 5 bits per character one character can straddle two words: for radix 8 at
            // bit 63, one bit goes into this word and the other two into the next.
            if (bit % 64 + static_cast<size_t>(bitsEach) > 64) words[bit / 64 + 1] |= static_cast<uint64_t>(d) >> (64 - bit % 64);
        }
    } else {
        const int chunkCount = radixChunk(static_cast<uint64_t>(radix)).second;
        size_t used = 0;
        while (pos < s.size()) {
            // The factor grows with the characters really read, so a short last chunk is scaled
            // correctly: 21 decimal characters are taken as 19 and then 2, the second time with
            // factor 100.
            uint64_t factor = 1, chunk = 0;
            for (int k = 0; k < chunkCount && pos < s.size(); ++k, ++pos) {
                const int d = digitValue(static_cast<unsigned char>(s[pos]));
                if (d < 0 || d >= radix) return nullptr;
                chunk = chunk * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
                factor *= static_cast<uint64_t>(radix);
            }
            multiplyAdd(words, used, factor, chunk);
        }
    }
    BIGINT bn;
    bigint_from_words(&bn, words.data(), words.size(), negative ? 1 : 0);
    return make(std::move(bn));
}

// The size is in bits. For 20 bits, two digits are drawn and the upper one is masked to 4 bits, so
// the result lies below 2^20; with exact, bit 19 is set as well and the result is at least 2^19.
BigInteger::Ptr BigInteger::bigintWithRandomNumberOfSize(int size, bool exact) {
    if (size <= 1) throw NSInvalidArgumentException(kOutOfBounds);
    const int32_t n = (size - 1) / 16 + 1;
    const auto bytes = platform::SecureRandom::bytes(2 * static_cast<size_t>(n));
    if (!bytes) return nullptr;
    BIGINT bn;
    bigint_resize(&bn, n, false);
    for (int32_t i = 0; i < n; ++i)
        bn.digits[i] = static_cast<uint16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    if (exact) bn.digits[n - 1] |= static_cast<uint16_t>(1u << ((size - 1) % 16));
    const int topBits = size - 16 * (n - 1);
    if (topBits < 16) bn.digits[n - 1] &= static_cast<uint16_t>((1u << topBits) - 1);
    // The top digits may have come out as 0, and other methods rely on the length ending at a
    // nonzero digit.
    bigint_normalize(&bn, false);
    return make(std::move(bn));
}

// Reads what encodeWithCoder wrote. A length of zero or below, or missing bytes, gives the number
// zero.
BigInteger::Ptr BigInteger::initWithCoder(Coder& coder) {
    if (!coder.allowsKeyedCoding()) throw NSInvalidArchiveOperationException(kOnlyKeyed);
    const int64_t length = coder.decodeInteger("length");
    BIGINT bn;
    if (length > 0) {
        // Only the bytes the archive really holds are read, so a damaged
        // length cannot ask for an arbitrary amount of memory.
        const auto bytes = coder.decodeBytes("digits");
        const size_t count = bytes ? std::min<size_t>(bytes->size(), static_cast<uint64_t>(length)) : 0;
        if (count > 0) {
            // Rounds up to whole digits: 3 bytes need 2 digits, the upper one half filled.
            bigint_resize(&bn, static_cast<int32_t>((count - 1) / 2 + 1), false);
            for (size_t i = 0; i < count; ++i)
                bn.digits[i / 2] = static_cast<uint16_t>(bn.digits[i / 2] | ((*bytes)[i] << (8 * (i % 2))));
            bn.sign = coder.decodeBool("sign") ? 1 : 0;
        }
        // The archived bytes may end in zeros, so the length is settled again before the number is
        // used.
        bigint_normalize(&bn, true);
    }
    return make(std::move(bn));
}

// The object never changes, so a copy can be the object itself.
BigInteger::Ptr BigInteger::copyWithZone() const { return shared_from_this(); }

// Writes the magnitude byte by byte, least significant first, so the archive does not depend on
// the byte order of the machine. Zero is stored as length 0 without "digits", which initWithCoder
// accepts.
void BigInteger::encodeWithCoder(Coder& coder) const {
    if (!coder.allowsKeyedCoding()) throw NSInvalidArchiveOperationException(kOnlyKeyed);
    const int32_t length = significantBytes(bn_);
    coder.encodeBool(bn_.sign != 0, "sign");
    coder.encodeInteger(length, "length");
    if (length != 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = byteAt(bn_, i);
        coder.encodeBytes(bytes, "digits");
    }
}

// Bytes appear in hexadecimal from the most significant down: -0x1234 reads "- 12 34".
std::string BigInteger::description() const {
    if (bn_.length == 0) return "00";
    static const char hex[] = "0123456789ABCDEF";
    std::string out = bn_.sign ? "- " : "";
    for (int32_t i = significantBytes(bn_) - 1; i >= 0; --i) {
        const uint8_t b = byteAt(bn_, i);
        out += hex[b >> 4];
        out += hex[b & 15];
        if (i) out += ' ';
    }
    return out;
}

std::string BigInteger::toRadix(int radix) const {
    requireRadix(radix);
    if (bn_.length == 0) return "0";
    static const char symbols[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<uint64_t> work = bigint_to_words(&bn_);
    if (const int bitsEach = bitsPerCharacter(radix)) {
        // Straight from the bits into their places, least significant last.
        const int64_t bits = bigint_bit_length(&bn_);
        // Rounds up, so a number of 10 bits takes 4 characters in radix 8.
        const size_t count = static_cast<size_t>((bits + bitsEach - 1) / bitsEach);
        const size_t sign = bn_.sign ? 1 : 0;
        // Filling with '-' puts the sign in place already; the loop overwrites all positions after
        // it.
        std::string out(sign + count, '-');
        const uint64_t mask = static_cast<uint64_t>(radix) - 1;
        for (size_t k = 0; k < count; ++k) {
            const size_t bit = k * static_cast<size_t>(bitsEach), word = bit / 64, offset = bit % 64;
            uint64_t v = work[word] >> offset;
            // Picks up the rest of a character that straddles two words; at the top word there is
            // nothing more to fetch.
            if (offset + static_cast<size_t>(bitsEach) > 64 && word + 1 < work.size()) v |= work[word + 1] << (64 - offset);
            out[sign + count - 1 - k] = symbols[v & mask];
        }
        return out;
    }
    // Other radices: repeated division by the largest power of the radix
    // that fits a word, one chunk of characters per division.
    std::string reversed;
    const auto [chunkPower, chunkCount] = radixChunk(static_cast<uint64_t>(radix));
    // Only an estimate that saves regrowth, with a few characters to spare for rounding and the
    // sign.
    reversed.reserve(static_cast<size_t>(static_cast<double>(bigint_bit_length(&bn_)) / std::log2(radix)) + 5);
    size_t used = work.size();
    while (used > 0 && work[used - 1] == 0) --used;
    while (used > 0) {
        // The quotient stays in work for the next round, and the remainder holds the next lowest
        // characters.
        uint64_t rem = bigint_words_divide(work.data(), used, chunkPower);
        while (used > 0 && work[used - 1] == 0) --used;
        // A full chunk of characters, except that the most significant one
        // carries no leading zeros.
        for (int k = 0; k < chunkCount && (rem || used > 0); ++k) {
            // Zeros inside the number must be written: a decimal remainder of 5 with words still
            // left gives a 5 followed by 18 zeros in the reversed text.
            reversed += symbols[rem % static_cast<uint64_t>(radix)];
            rem /= static_cast<uint64_t>(radix);
        }
    }
    // The text is built backwards, so the sign goes last.
    if (bn_.sign) reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

// Writes the magnitude without its sign, least significant byte first. 0x0102 fills four bytes as
// 02 01 00 00, while a buffer that is too short receives just the low bytes.
void BigInteger::getBytes(uint8_t* buffer, int64_t length) const {
    if (!buffer) throw NSInvalidArgumentException(kNullPointer);
    if (length < 0) throw NSInvalidArgumentException(kOutOfBounds);
    const int64_t copied = std::min<int64_t>(length, 2 * static_cast<int64_t>(bn_.length));
    for (int64_t i = 0; i < copied; ++i) buffer[i] = byteAt(bn_, static_cast<int32_t>(i));
    std::memset(buffer + copied, 0, static_cast<size_t>(length - copied));
}

// Throws when the value does not fit. A magnitude of 0x80000000 is accepted only with a minus
// sign, and is returned directly because it cannot be formed by negating a positive int32_t.
int32_t BigInteger::intValue() const {
    if (bn_.length > 2) throw NSGenericException(kInvalidOperation);
    uint32_t magnitude = 0;
    for (int32_t i = bn_.length - 1; i >= 0; --i) magnitude = (magnitude << 16) | bn_.digits[i];
    if (magnitude >= 0x80000000u) {
        if (bn_.sign && magnitude == 0x80000000u) return std::numeric_limits<int32_t>::min();
        throw NSGenericException(kInvalidOperation);
    }
    const auto v = static_cast<int32_t>(magnitude);
    return bn_.sign ? -v : v;
}

// Works like intValue with up to four digits; here 2^63 is the magnitude that is accepted only
// when negative.
int64_t BigInteger::longValue() const {
    if (bn_.length > 4) throw NSGenericException(kInvalidOperation);
    uint64_t magnitude = 0;
    for (int32_t i = bn_.length - 1; i >= 0; --i) magnitude = (magnitude << 16) | bn_.digits[i];
    if (magnitude >= (uint64_t{1} << 63)) {
        if (bn_.sign && magnitude == (uint64_t{1} << 63)) return std::numeric_limits<int64_t>::min();
        throw NSGenericException(kInvalidOperation);
    }
    const auto v = static_cast<int64_t>(magnitude);
    return bn_.sign ? -v : v;
}

int BigInteger::compare(const Ptr& other) const {
    requireArgument(other);
    return bigint_compare(&bn_, &other->bn_);
}

// A null argument counts as unequal here, whereas compare throws for it.
bool BigInteger::isEqualToBigInteger(const Ptr& other) const {
    return other && bigint_compare(&bn_, &other->bn_) == 0;
}

// The rotation makes the order of the digits count, and the complement separates a number from its
// negative: 5 hashes to 5, -5 to 0xFFFFFFFA.
uint32_t BigInteger::hash() const {
    uint32_t h = 0;
    for (int32_t i = 0; i < bn_.length; ++i) h = bn_.digits[i] + ((h >> 1) | (h << 31));
    return bn_.sign ? ~h : h;
}

int BigInteger::sign() const { return bn_.length == 0 ? 0 : (bn_.sign ? -1 : 1); }

// A number that is not negative is returned as it is, without a copy.
BigInteger::Ptr BigInteger::abs() const {
    if (!bn_.sign) return shared_from_this();
    BIGINT bn;
    bigint_copy(&bn, &bn_, 0);
    bn.sign = 0;
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::negate() const {
    BIGINT bn;
    bigint_copy(&bn, &bn_, 0);
    // Zero must not receive a sign, or methods that look at the flag alone, such as abs, would
    // treat it as negative.
    bn.sign = static_cast<int8_t>(bn.length && !bn_.sign ? 1 : 0);
    return make(std::move(bn));
}

bool BigInteger::isEven() const { return bn_.length == 0 || !(bn_.digits[0] & 1); }
bool BigInteger::isOdd() const { return !isEven(); }
bool BigInteger::isZero() const { return bn_.length == 0; }

BigInteger::Ptr BigInteger::add(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_add(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::sub(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_sub(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::multiply(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_mul(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

namespace {
// r + m when r is negative: lifts a truncated remainder into 0 to m-1.
void liftInto(BIGINT* r, const BIGINT* m) {
    if (r->sign) bigint_add(r, r, m);
}
}  // namespace

// Negative factors are welcome: -3 * 5 modulo 7 leaves the truncated remainder -1, which is lifted
// to 6. The modulus must be positive for the lift to land in range.
BigInteger::Ptr BigInteger::multiply(const Ptr& a, const Ptr& modulo) const {
    requireArgument(a);
    requireArgument(modulo);
    if (modulo->sign() <= 0) throw NSGenericException(kInvalidOperation);
    BIGINT product, r;
    bigint_mul(&product, &bn_, &a->bn_);
    bigint_divmod(&product, &modulo->bn_, nullptr, &r);
    liftInto(&r, &modulo->bn_);
    return make(std::move(r));
}

BigInteger::Ptr BigInteger::divide(const Ptr& a) const {
    requireArgument(a);
    if (a->isZero()) throw NSGenericException(kInvalidOperation);
    BIGINT q;
    bigint_divmod(&bn_, &a->bn_, &q, nullptr);
    return make(std::move(q));
}

// The remainder is not lifted as in the modular methods: -7 divided by 2 gives -3 and leaves -1.
BigInteger::Ptr BigInteger::divide(const Ptr& a, Ptr& remainder) const {
    requireArgument(a);
    if (a->isZero()) throw NSGenericException(kInvalidOperation);
    BIGINT q, r;
    bigint_divmod(&bn_, &a->bn_, &q, &r);
    // Assigned after the last use of a, so one pointer may serve as both divisor and remainder.
    // When the method throws, the caller's pointer is unchanged.
    remainder = make(std::move(r));
    return make(std::move(q));
}

BigInteger::Ptr BigInteger::exp(uint32_t exponent) const {
    BIGINT bn;
    bigint_pow(&bn, &bn_, exponent);
    return make(std::move(bn));
}

// A negative base is allowed and its result lifted, but a negative exponent throws instead of
// being taken as an inverse.
BigInteger::Ptr BigInteger::exp(const Ptr& exponent, const Ptr& modulo) const {
    requireArgument(exponent);
    requireArgument(modulo);
    if (exponent->sign() < 0 || modulo->sign() <= 0) throw NSGenericException(kInvalidOperation);
    BIGINT bn;
    // Every value is 0 modulo 1, x^0 included: the answer stays within 0 to m-1.
    if (!(modulo->bn_.length == 1 && modulo->bn_.digits[0] == 1)) {
        bigint_modpow(&bn, &bn_, &exponent->bn_, &modulo->bn_);
        liftInto(&bn, &modulo->bn_);
    }
    return make(std::move(bn));
}

// A negative count throws here and in shiftRight; it does not reverse the direction.
BigInteger::Ptr BigInteger::shiftLeft(int n) const {
    if (n < 0) throw NSInvalidArgumentException(kOutOfBounds);
    BIGINT bn;
    bigint_shift_left(&bn, &bn_, n);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::shiftRight(int n) const {
    if (n < 0) throw NSInvalidArgumentException(kOutOfBounds);
    BIGINT bn;
    bigint_shift_right(&bn, &bn_, n);
    return make(std::move(bn));
}

int64_t BigInteger::bitCount() const { return bigint_bit_length(&bn_); }

BigInteger::Ptr BigInteger::bitwiseNotUsingWidth(int width) const {
    if (width < 1) throw NSInvalidArgumentException(kInvalidOperation);
    BIGINT bn;
    bigint_not(&bn, &bn_, width);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::bitwiseAnd(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_and(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::bitwiseOr(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_or(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

BigInteger::Ptr BigInteger::bitwiseXor(const Ptr& a) const {
    requireArgument(a);
    BIGINT bn;
    bigint_xor(&bn, &bn_, &a->bn_);
    return make(std::move(bn));
}

// Both numbers must be above zero, so zero throws as well. The null pointers tell the routine that
// the two factors are not wanted.
BigInteger::Ptr BigInteger::greatestCommonDivisor(const Ptr& a) const {
    requireArgument(a);
    if (sign() <= 0 || a->sign() <= 0) throw NSGenericException(kInvalidOperation);
    BIGINT g;
    bigint_gcd_ext(&bn_, &a->bn_, &g, nullptr, nullptr);
    return make(std::move(g));
}

// Extended Euclid gives s * a + t * m = g, so with g = 1 the factor s is the inverse modulo m. For
// 3 modulo 7, 1 = 7 - 2 * 3 makes s = -2, which is lifted to 5. Null means that the two share a
// factor.
BigInteger::Ptr BigInteger::inverseModulo(const Ptr& modulo) const {
    requireArgument(modulo);
    if (modulo->sign() <= 0) throw NSInvalidArgumentException(kInvalidOperation);
    BIGINT g, s, t;
    bigint_gcd_ext(&bn_, &modulo->bn_, &g, &s, &t);
    // Euclid on truncated remainders ends on -1 instead of 1 for some negative
    // receivers (-1 itself, for one); s * a = -1 then, so -s is the inverse.
    if (!(g.length == 1 && g.digits[0] == 1)) return nullptr;
    if (g.sign && s.length) s.sign = static_cast<int8_t>(1 - s.sign);
    BIGINT r;
    bigint_divmod(&s, &modulo->bn_, nullptr, &r);
    liftInto(&r, &modulo->bn_);
    return make(std::move(r));
}

// The test runs on the magnitude, so -7 counts as prime just as 7 does.
bool BigInteger::isProbablePrime() const {
    BIGINT magnitude;
    bigint_copy(&magnitude, &bn_, 0);
    magnitude.sign = 0;
    return bigint_is_probable_prime(&magnitude);
}

// The search includes the starting value: 7 stays 7, 8 moves through 9 to 11, and -8 gives -11.
// The number 2 becomes 3, because only odd candidates are tried.
BigInteger::Ptr BigInteger::nextProbablePrime() const {
    BIGINT candidate, two;
    bigint_copy(&candidate, &bn_, 1);
    candidate.sign = 0;
    // Zero has no digits, so one must exist before its low bit is set.
    if (candidate.length == 0) bigint_set_uint32(&candidate, 1, 0);
    candidate.digits[0] |= 1;
    bigint_set_uint32(&two, 2, 0);
    while (!bigint_is_probable_prime(&candidate)) bigint_add(&candidate, &candidate, &two);
    // The sign returns only after the search, because adding two has to increase the magnitude.
    candidate.sign = bn_.sign;
    return make(std::move(candidate));
}

}  // namespace kesto
