#pragma once
// The session data key and the field cipher built on it. Sensitive fields (PIN,
// mobile, identity, account and card numbers, SMS codes) travel as Base64 of
// AES-256-CBC under the session data key, a fresh random key the app makes at
// every request-token step and hands to the server wrapped under the channel
// key. The key lives in the session values (Base64 text) and is decoded afresh
// for every call. Class-level operations; main thread.
//
// Every operation answers nil when it cannot do its work: no usable key (not
// 32 bytes), a cipher or padding failure, deciphered bytes that are not UTF-8,
// or a failed random source. None of them ever logs its inputs or outputs.

#include <cstddef>

#include "foundation/Types.h"

namespace kesto::Utils {

// n bytes from the secure random source, or nil when it fails.
std::optional<Bytes> generateRandomData(size_t count);

// Makes a new 32-byte data key, stores it (Base64) as the session data key and
// answers it enciphered under the channel key, Base64-encoded: 48 bytes, 64
// characters. When the random source fails or the channel key is not 32 bytes
// it answers nil and the stored data key is left as it was.
Text generateEncryptionKey();

// The raw ciphertext of the text's UTF-8 bytes under the data key (nil text
// counts as "": one block of padding).
std::optional<Bytes> encryptDataToData(const Text& text);
// Base64 of encryptDataToData: the form of enciphered request fields.
Text encryptData(const Text& text);
// Base64 of the ciphertext of the bytes under the data key.
Text encryptKeyData(const Bytes& data);
// The UTF-8 text of a Base64 field enciphered under the data key; nil for nil.
Text decryptData(const Text& base64);

// The string-key cipher, kept only for the PIN keychain item (which nothing
// writes): its key is the public IV text, so it protects nothing and must never
// be used for a PIN or any other secret. nil counts as "" (one block of padding).
Text encryptStringold(const Text& text);
Text decryptStringOld(const Text& base64);

// The two fixed texts of the cipher (see DataKey.cpp for why they are fixed).
std::string getKey();
std::string getIV();

}  // namespace kesto::Utils
