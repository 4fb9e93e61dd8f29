#include "foundation/Utils/DataKey.h"

#include "foundation/ServiceValueConverter.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/TFLEncryptDecrypt.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/SecureRandom.h"

namespace kesto::Utils {

namespace {

// The key currently held as Base64 text, or nil when there is none.
std::optional<Bytes> decodedKey(const Text& base64) { return TFLEncodeDecode::decodeBase64WithString(base64); }

Bytes ivBytes() { return bytesOf(getIV()); }

std::optional<Bytes> encipherUnderDataKey(const Bytes& data) {
    const auto key = decodedKey(getRandomKey());
    if (!key) return std::nullopt;
    return TFLEncryptDecrypt::AES128EncryptWith256Key(*key, data, ivBytes());
}

}  // namespace

// The initialisation vector is one fixed value for every cipher call, the same
// in every installation. It is part of the wire protocol: the back end
// deciphers every field with this very IV, so it cannot be made random per
// message without a matching server change. Keep it here and nowhere else.
std::string getIV() { return "mxqzrvkwtlpjyhsn"; }

// A second fixed text that belongs with the IV; nothing in the app uses it.
std::string getKey() { return "gwpqlrtmzkvxbsyhnfaudcjeiotwpqlr"; }

std::optional<Bytes> generateRandomData(size_t count) { return platform::SecureRandom::bytes(count); }

Text generateEncryptionKey() {
    const auto newKey = generateRandomData(32);
    if (!newKey) return std::nullopt;  // never store or send a key made of unfilled bytes
    const auto channelKey = decodedKey(getSHA512EncryptedKey());
    if (!channelKey) return std::nullopt;
    const auto wrapped = TFLEncryptDecrypt::AES128EncryptWith256Key(*channelKey, *newKey, ivBytes());
    if (!wrapped) return std::nullopt;  // the server could never learn this key: keep the old one
    setRandomKey(TFLEncodeDecode::encodeByBase64(*newKey));
    return TFLEncodeDecode::encodeByBase64(*wrapped);
}

std::optional<Bytes> encryptDataToData(const Text& text) { return encipherUnderDataKey(bytesOf(text.value_or(""))); }

Text encryptData(const Text& text) { return TFLEncodeDecode::encodeByBase64(encryptDataToData(text)); }

Text encryptKeyData(const Bytes& data) { return TFLEncodeDecode::encodeByBase64(encipherUnderDataKey(data)); }

Text decryptData(const Text& base64) {
    if (!base64) return std::nullopt;
    const auto ciphertext = TFLEncodeDecode::decodeBase64WithString(base64);
    const auto key = decodedKey(getRandomKey());
    if (!ciphertext || !key) return std::nullopt;
    const auto plain = TFLEncryptDecrypt::AES128DecryptWith256Key(*key, *ciphertext, ivBytes());
    return ServiceValueConverter::toString(plain);
}

// The string-key cipher enciphers under the IV text itself (zero-padded to 32
// bytes). It is kept exactly as the stored PIN item was written, in this one
// place; it offers no secrecy, so nothing may call it for a PIN.
Text encryptStringold(const Text& text) {
    // nil has no bytes, like "": one block of padding, as the data-key pair does.
    return TFLEncodeDecode::encodeByBase64(
        TFLEncryptDecrypt::AES128EncryptWith256KeyOld(getIV(), bytesOf(text.value_or("")), ivBytes()));
}

Text decryptStringOld(const Text& base64) {
    if (!base64) return std::nullopt;
    const auto ciphertext = TFLEncodeDecode::decodeBase64WithString(base64);
    if (!ciphertext) return std::nullopt;
    return ServiceValueConverter::toString(
        TFLEncryptDecrypt::AES128DecryptWith256KeyOldEncreption(getIV(), *ciphertext, ivBytes()));
}

}  // namespace kesto::Utils
