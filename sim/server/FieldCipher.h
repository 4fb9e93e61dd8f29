#pragma once
// The double's side of the app's field cipher: AES-256-CBC under a 32-byte
// key with the app's fixed IV, the cipher text in Base64. Every endpoint that
// receives an enciphered field (a PIN, a number, a wrapped key) reads it
// through here. Stateless.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto::sim::FieldCipher {

// The deciphered bytes; nullopt when the text is not Base64 or does not
// decipher under `key`.
std::optional<std::vector<uint8_t>> decipher(const std::vector<uint8_t>& key, const std::string& base64Text);
std::optional<std::string> decipherText(const std::vector<uint8_t>& key, const std::string& base64Text);

// The cipher bytes of `plain` under `key`, as the app enciphers a field
// before Base64; nullopt for a key of the wrong size. The reply fields the app
// deciphers (a Touch ID token, a card number) are the Base64 of these.
std::optional<std::vector<uint8_t>> encipher(const std::vector<uint8_t>& key,
                                             const std::vector<uint8_t>& plain);
// Their Base64 text, as the app reads an enciphered reply field (the numbers
// the double sends back); "" for a key of the wrong size.
std::string encipherText(const std::vector<uint8_t>& key, const std::string& plainText);

std::string base64(const std::vector<uint8_t>& bytes);
std::string base64(const std::string& text);
std::optional<std::vector<uint8_t>> unbase64(const std::string& text);

// `bytes` random bytes as lower-case hex, for tokens the double hands out;
// "" when the random source fails.
std::string randomHex(size_t bytes);

}  // namespace kesto::sim::FieldCipher
