/*
 * Packs bytes three at a time into four symbols and unpacks text one symbol at a time through a
 * small bit buffer. Both directions rest on the same order of values: valueOf() is the inverse of
 * kAlphabet, so the table and the ranges must change together. Malformed text decodes to nullopt
 * and empty text to an empty vector, so callers can tell the two apart.
 */
#include "platform/Base64.h"

namespace platform::Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

bool isAlphabet(char c) { return valueOf(c) >= 0; }

std::string encode(const uint8_t* bytes, size_t length) {
    std::string out;
    if (bytes == nullptr) return out;
    out.reserve((length + 2) / 3 * 4);
    for (size_t i = 0; i < length; i += 3) {
        // Missing bytes count as zero bits. The two bytes 4D 61 give n = 0x4D6100, hence the
        // values 19, 22 and 4 and one pad: "TWE=".
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < length ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < length ? uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < length ? kAlphabet[n & 63] : '=';
    }
    return out;
}

std::string encode(const std::vector<uint8_t>& bytes) { return encode(bytes.data(), bytes.size()); }

std::optional<std::vector<uint8_t>> decode(std::string_view text, bool skipWhitespace) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t buffer = 0;
    int bits = 0;
    int padding = 0;
    size_t symbols = 0;
    for (char c : text) {
        if (skipWhitespace && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) continue;
        if (c == '=') {
            ++padding;
            ++symbols;
            continue;
        }
        if (padding > 0) return std::nullopt;  // data after padding
        const int value = valueOf(c);
        if (value < 0) return std::nullopt;
        // Bits already written out may linger above the pending ones; the 0xFF mask below drops
        // them.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // Padding counts as symbols, so "TQ=" fails with three symbols and "A===" with too many pads.
    if (padding > 2 || symbols % 4 != 0) return std::nullopt;
    return out;
}

}  // namespace platform::Base64
