#pragma once
// The table-driven Base64 codec kept for the SHA-512 digest operation
// (Utils::encryptWithSHA512). Unlike TFLEncodeDecode it is strict about length
// (a multiple of four) but lenient about content: a character outside the
// alphabet decodes as 0. Class-level only; the decoding table is built once.

#include <cstddef>

#include "foundation/Types.h"

namespace kesto {

class Base64 {
public:
    Base64() = delete;

    // Builds the 128-entry decoding table; safe to call any number of times.
    static void initialize();

    static std::string encode(const uint8_t* bytes, size_t length);
    static std::string encode(const Bytes& data);

    // nil for a missing text, a length that is not a multiple of four, or a
    // character that is not ASCII.
    static std::optional<Bytes> decode(const char* characters, size_t length);
    // The text is taken as an ASCII C string (it ends at its first NUL).
    static std::optional<Bytes> decode(const Text& text);
};

}  // namespace kesto
