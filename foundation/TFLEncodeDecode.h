#pragma once
// The Base64 codec the whole app uses for keys, nonces, ciphertexts, MACs and the
// key-agreement numbers: standard alphabet, "=" padding, no line breaks. Decoding
// skips every character outside the alphabet (white space and line breaks too).
// Class-level only; holds no state.

#include "foundation/Types.h"

namespace kesto {

class TFLEncodeDecode {
public:
    TFLEncodeDecode() = delete;

    static std::string encodeByBase64(const Bytes& data);
    // nil for nil.
    static Text encodeByBase64(const std::optional<Bytes>& data);

    // The decoded bytes, or nil for nil and for text that does not decode once the
    // characters outside the alphabet are skipped (a count of data characters and
    // padding that is not a multiple of four, or data after the padding).
    static std::optional<Bytes> decodeBase64WithString(const Text& text);
};

}  // namespace kesto
