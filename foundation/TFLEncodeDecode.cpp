/*
 * Passes bytes and texts to the platform's Base64 codec, answering nil for nil and filtering a
 * text before it is decoded.
 */
#include "foundation/TFLEncodeDecode.h"

#include "platform/Base64.h"

namespace kesto {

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
        // "=" is tested separately to keep the padding: "QUI=" with a line break inside still
        // decodes as "QUI=".
        if (platform::Base64::isAlphabet(c) || c == '=') kept += c;
    }
    return platform::Base64::decode(kept);
}

}  // namespace kesto
