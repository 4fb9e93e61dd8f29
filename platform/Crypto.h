#pragma once
// The crypto primitives the app's own cipher, MAC and key-derivation code is
// built on, backed by OpenSSL's EVP interfaces. Stateless free functions: they
// own nothing, keep nothing between calls and may be called from any thread.
// Every failure is reported to the caller; a failed cipher call never hands
// back partial or garbage bytes. Nothing here logs, since every input may be a
// key, a PIN or a card number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::Crypto {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline constexpr size_t kAes256KeyLength = 32;
inline constexpr size_t kAesBlockLength = 16;
inline constexpr size_t kSha512Length = 64;

enum class CipherStatus {
    Success,
    InvalidKeyLength,  // the key is not exactly 32 bytes
    InvalidIvLength,   // the IV is not exactly 16 bytes
    DecodeError,       // ciphertext is not whole blocks, or its padding is wrong
    CipherError,       // the cipher library failed for another reason
};

struct CipherResult {
    CipherStatus status = CipherStatus::CipherError;
    Bytes bytes;  // empty unless status is Success
    bool ok() const { return status == CipherStatus::Success; }
};

// AES-256 in CBC mode with PKCS#7 padding. The ciphertext is always one block
// longer than the whole blocks of the plaintext (16 bytes give 32).
CipherResult aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext);
// Inverse of the above. Note that a wrong key passes the padding check about
// once in 256 tries and then yields wrong bytes with Success: padding is not
// authentication.
CipherResult aes256CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext);

// HMAC with SHA-512 of `message` under `key` (any key length): 64 bytes.
Bytes hmacSha512(ByteView key, ByteView message);

// SHA-512 digest: 64 bytes.
Bytes sha512(ByteView data);

// PBKDF2 with HMAC-SHA1: `length` bytes derived from the password and salt in
// `rounds` iterations. nullopt when rounds or length is 0 or the library fails.
std::optional<Bytes> pbkdf2HmacSha1(ByteView password, ByteView salt, uint32_t rounds,
                                    size_t length);

// Constant-time equality, for comparing MACs.
bool constantTimeEqual(ByteView a, ByteView b);

// True when `decimalDigits` (digits only, no sign) is the prime of one of the
// published Diffie-Hellman groups (768 to 8192 bits): a server that uses one
// needs no primality test, which costs several full powers of that size.
bool isPublishedDiffieHellmanPrime(std::string_view decimalDigits);

// Overwrites the text's bytes in a way the compiler keeps, then empties it:
// for secrets that are done with.
void wipe(std::string& secret);

}  // namespace platform::Crypto
