#pragma once
// The AES-256-CBC wrappers (PKCS#7 padding) every enciphered field of the app
// goes through. Class-level only, no state.
//
// Two pairs exist. The byte-key pair takes the 32 key bytes as they are; the
// string-key pair takes a key text whose UTF-8 bytes are zero-padded to 32.
// Both answer nil when the key is not usable (not 32 bytes, or a key text
// longer than 32 bytes), when the IV is not 16 bytes, and on any cipher or
// padding failure: a caller never receives partial or garbage bytes.

#include <string>

#include "foundation/Types.h"

namespace kesto {

class TFLEncryptDecrypt {
public:
    TFLEncryptDecrypt() = delete;

    static std::optional<Bytes> AES128EncryptWith256Key(const Bytes& key, const Bytes& data,
                                                        const Bytes& initialVector);
    static std::optional<Bytes> AES128DecryptWith256Key(const Bytes& key, const Bytes& data,
                                                        const Bytes& initialVector);

    static std::optional<Bytes> AES128EncryptWith256KeyOld(const std::string& key, const Bytes& data,
                                                           const Bytes& initialVector);
    static std::optional<Bytes> AES128DecryptWith256KeyOldEncreption(const std::string& key,
                                                                     const Bytes& data,
                                                                     const Bytes& initialVector);
};

}  // namespace kesto
