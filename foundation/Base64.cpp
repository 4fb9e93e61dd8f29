/*
 * Encodes through the platform codec and decodes with a lookup table of its own, built on first
 * use and then shared. Both decode overloads end in the pointer version, which checks the input,
 * strips the padding and turns each group of four characters into three bytes.
 */
#include "foundation/Base64.h"

#include "platform/Base64.h"

#include <array>
#include <cstring>

namespace kesto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const std::array<uint8_t, 128>& decodingTable() {
    static const std::array<uint8_t, 128> table = [] {
        std::array<uint8_t, 128> t{};  // every entry 0: unknown characters decode as 0
        for (uint8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
        return t;
    }();
    return table;
}

}  // namespace

void Base64::initialize() { (void)decodingTable(); }

std::string Base64::encode(const uint8_t* bytes, size_t length) { return platform::Base64::encode(bytes, length); }

std::string Base64::encode(const Bytes& data) { return encode(data.data(), data.size()); }

std::optional<Bytes> Base64::decode(const char* characters, size_t length) {
    if (characters == nullptr || length % 4 != 0) return std::nullopt;
    // The table has 128 entries, so this check must come before the loop that indexes it with the
    // characters.
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(characters[i]) >= 128) return std::nullopt;
    }
    const auto& table = decodingTable();
    size_t stripped = length;
    while (stripped > 0 && characters[stripped - 1] == '=') --stripped;
    // Each character carries six bits, so "QQ==" with two characters left gives (12 - 6) / 4 = 1
    // byte.
    const size_t outLength = (3 * length - 3 * (length - stripped)) / 4;

    Bytes out;
    // The loop writes whole groups of three, so the buffer needs room beyond the final length.
    out.reserve(outLength + 3);
    for (size_t i = 0; i < stripped; i += 4) {
        uint32_t v = 0;
        for (size_t j = 0; j < 4; ++j) {
            // A short last group is completed with "A" (value 0).
            const unsigned char c = i + j < stripped ? static_cast<unsigned char>(characters[i + j]) : 'A';
            v = (v << 6) | table[c];
        }
        out.push_back(static_cast<uint8_t>(v >> 16));
        out.push_back(static_cast<uint8_t>(v >> 8));
        out.push_back(static_cast<uint8_t>(v));
    }
    // Cuts off the bytes that came from the filler: "QQ==" is read as "QQAA" and gives 0x41, 0, 0,
    // of which only the first stays.
    out.resize(outLength);
    return out;
}

std::optional<Bytes> Base64::decode(const Text& text) {
    if (!text) return std::nullopt;
    return decode(text->c_str(), std::strlen(text->c_str()));
}

}  // namespace kesto
