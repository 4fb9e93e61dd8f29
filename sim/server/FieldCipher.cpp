#include "sim/server/FieldCipher.h"

#include <openssl/rand.h>

#include "platform/Base64.h"
#include "platform/Crypto.h"

namespace kesto::sim::FieldCipher {

namespace {

// The app's field cipher runs AES-256-CBC with this fixed IV; the double must
// use the same one to read what the app sends.
constexpr char kFieldCipherIv[] = "mxqzrvkwtlpjyhsn";

}  // namespace

std::optional<std::vector<uint8_t>> decipher(const std::vector<uint8_t>& key, const std::string& base64Text) {
    auto cipher = unbase64(base64Text);
    if (!cipher) return std::nullopt;
    const std::string iv = kFieldCipherIv;
    auto plain = platform::Crypto::aes256CbcDecrypt(key, std::vector<uint8_t>(iv.begin(), iv.end()), *cipher);
    if (!plain.ok()) return std::nullopt;
    return plain.bytes;
}

std::optional<std::string> decipherText(const std::vector<uint8_t>& key, const std::string& base64Text) {
    auto plain = decipher(key, base64Text);
    if (!plain) return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

std::optional<std::vector<uint8_t>> encipher(const std::vector<uint8_t>& key,
                                             const std::vector<uint8_t>& plain) {
    const std::string iv = kFieldCipherIv;
    auto cipher = platform::Crypto::aes256CbcEncrypt(key, std::vector<uint8_t>(iv.begin(), iv.end()), plain);
    if (!cipher.ok()) return std::nullopt;
    return cipher.bytes;
}

std::string encipherText(const std::vector<uint8_t>& key, const std::string& plainText) {
    auto cipher = encipher(key, std::vector<uint8_t>(plainText.begin(), plainText.end()));
    return cipher ? base64(*cipher) : std::string();
}

std::string base64(const std::vector<uint8_t>& bytes) { return platform::Base64::encode(bytes); }

std::string base64(const std::string& text) { return base64(std::vector<uint8_t>(text.begin(), text.end())); }

std::optional<std::vector<uint8_t>> unbase64(const std::string& text) { return platform::Base64::decode(text); }

std::string randomHex(size_t bytes) {
    // The double's own source, not the app's: tests replace the app's source
    // (with one that fails, say) and the double must keep working.
    std::vector<uint8_t> raw(bytes);
    if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : raw) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

}  // namespace kesto::sim::FieldCipher
