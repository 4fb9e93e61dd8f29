#include "foundation/TFLEncodeDecode.h"

#include "platform/Base64.h"

namespace kesto {

namespace {

int valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string TFLEncodeDecode::encodeByBase64(const Bytes& data) { return platform::Base64::encode(data); }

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
    return platform::Base64::decode(kept);
}

}  // namespace kesto
