/*
 * Runs AES-256-CBC through the platform and turns its result into bytes or nil. The two pairs
 * differ only in the key: key bytes go through unchanged, a key text is first padded to full
 * length. Data must be decrypted with the same key bytes and initial vector that encrypted it.
 */
#include "foundation/TFLEncryptDecrypt.h"

#include "platform/Crypto.h"

namespace kesto {

namespace {

std::optional<Bytes> answer(platform::Crypto::CipherResult result) {
    if (!result.ok()) return std::nullopt;
    return std::move(result.bytes);
}

// The key text's UTF-8 bytes followed by zeros up to 32 bytes; nil when the
// text is longer than a key.
std::optional<Bytes> paddedKey(const std::string& key) {
    // Checked before the copy, which would otherwise write past the 32 bytes of the buffer. The
    // size counts bytes, so a letter outside ASCII takes more than one.
    if (key.size() > platform::Crypto::kAes256KeyLength) return std::nullopt;
    Bytes out(platform::Crypto::kAes256KeyLength, 0);
    std::copy(key.begin(), key.end(), out.begin());
    return out;
}

}  // namespace

std::optional<Bytes> TFLEncryptDecrypt::AES128EncryptWith256Key(const Bytes& key, const Bytes& data,
                                                                const Bytes& initialVector) {
    // The platform takes the initial vector before the data, the reverse of this method's order;
    // both are Bytes, so a swap would still compile.
    return answer(platform::Crypto::aes256CbcEncrypt(key, initialVector, data));
}

std::optional<Bytes> TFLEncryptDecrypt::AES128DecryptWith256Key(const Bytes& key, const Bytes& data,
                                                                const Bytes& initialVector) {
    return answer(platform::Crypto::aes256CbcDecrypt(key, initialVector, data));
}

std::optional<Bytes> TFLEncryptDecrypt::AES128EncryptWith256KeyOld(const std::string& key, const Bytes& data,
                                                                   const Bytes& initialVector) {
    const auto keyBytes = paddedKey(key);
    if (!keyBytes) return std::nullopt;
    return answer(platform::Crypto::aes256CbcEncrypt(*keyBytes, initialVector, data));
}

std::optional<Bytes> TFLEncryptDecrypt::AES128DecryptWith256KeyOldEncreption(const std::string& key,
                                                                             const Bytes& data,
                                                                             const Bytes& initialVector) {
    const auto keyBytes = paddedKey(key);
    if (!keyBytes) return std::nullopt;
    return answer(platform::Crypto::aes256CbcDecrypt(*keyBytes, initialVector, data));
}

}  // namespace kesto
