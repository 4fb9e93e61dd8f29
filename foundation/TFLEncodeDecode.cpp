#include "foundation/TFLEncodeDecode.h"

namespace kesto {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string TFLEncodeDecode::encodeByBase64(const Bytes& data) {
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= data.size(); i += 3) {
        const uint32_t v = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const size_t rest = data.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t{data[i]} << 16;
        if (rest == 2) v |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

Text TFLEncodeDecode::encodeByBase64(const std::optional<Bytes>& data) {
    if (!data) return std::nullopt;
    return encodeByBase64(*data);
}

std::optional<Bytes> TFLEncodeDecode::decodeBase64WithString(const Text& text) {
    if (!text) return std::nullopt;
    // Keep the alphabet and the padding; everything else is skipped.
    std::string kept;
    kept.reserve(text->size());
    for (const char c : *text) {
        if (valueOf(static_cast<unsigned char>(c)) >= 0 || c == '=') kept += c;
    }
    if (kept.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    while (padding < kept.size() && kept[kept.size() - 1 - padding] == '=') ++padding;
    if (padding > 2) return std::nullopt;
    const size_t dataChars = kept.size() - padding;
    for (size_t i = 0; i < dataChars; ++i) {
        if (kept[i] == '=') return std::nullopt;  // data after padding
    }

    Bytes out;
    out.reserve(kept.size() / 4 * 3);
    uint32_t acc = 0;
    int bits = 0;
    for (size_t i = 0; i < dataChars; ++i) {
        acc = (acc << 6) | static_cast<uint32_t>(valueOf(static_cast<unsigned char>(kept[i])));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace kesto
