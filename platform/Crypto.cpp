/*
 * Wraps OpenSSL for AES-256-CBC, HMAC, hashing, PBKDF2, comparison, a lookup of known primes and
 * the wiping of strings. Both cipher directions run through runCipher(), which checks lengths
 * before it calls OpenSSL and reports the cause of a failure as a status. The digests signal
 * failure with empty bytes and the key derivation with nullopt. Where OpenSSL takes a length as
 * int, the size is checked against INT_MAX first, since the cast could otherwise turn it negative.
 */
#include "platform/Crypto.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <climits>
#include <memory>

namespace platform::Crypto {
namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

CipherResult failure(CipherStatus status) { return CipherResult{status, {}}; }

CipherResult runCipher(bool encrypt, ByteView key, ByteView iv, ByteView input) {
    if (key.size() != kAes256KeyLength) return failure(CipherStatus::InvalidKeyLength);
    if (iv.size() != kAesBlockLength) return failure(CipherStatus::InvalidIvLength);
    // EVP_CipherUpdate() counts in int, and up to one block more than the input can come out.
    if (input.size() > static_cast<size_t>(INT_MAX) - kAesBlockLength) {
        return failure(CipherStatus::CipherError);
    }
    // CBC decryption needs whole blocks; a short or empty ciphertext cannot
    // carry the padding block.
    if (!encrypt && (input.empty() || input.size() % kAesBlockLength != 0)) {
        return failure(CipherStatus::DecodeError);
    }

    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return failure(CipherStatus::CipherError);
    // Padding stays at OpenSSL's default, PKCS#7, so encryption adds 1 to 16 bytes: 16 bytes in
    // give 32 out, and 20 bytes also give 32.
    if (EVP_CipherInit_ex2(ctx.get(), EVP_aes_256_cbc(), key.data(), iv.data(), encrypt ? 1 : 0,
                           nullptr) != 1) {
        return failure(CipherStatus::CipherError);
    }

    // The spare block leaves room for the padding when the input already fills whole blocks.
    Bytes out(input.size() + kAesBlockLength);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(),
                         static_cast<int>(input.size())) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        return failure(CipherStatus::CipherError);
    }
    int finalWritten = 0;
    // Decryption checks the padding here, so a wrong key or damaged ciphertext usually ends as
    // DecodeError. The padding can fit by chance, so Success alone does not prove that the key was
    // right.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalWritten) != 1) {
        // Decryption output may already hold plaintext blocks: wipe it so no
        // half-deciphered secret lingers.
        OPENSSL_cleanse(out.data(), out.size());
        return failure(encrypt ? CipherStatus::CipherError : CipherStatus::DecodeError);
    }
    // Cut to what was produced: 32 bytes of ciphertext that hold 20 bytes of text give 16 from the
    // update and 4 from the final step.
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(finalWritten));
    return CipherResult{CipherStatus::Success, std::move(out)};
}

}  // namespace

CipherResult aes256CbcEncrypt(ByteView key, ByteView iv, ByteView plaintext) {
    return runCipher(true, key, iv, plaintext);
}

CipherResult aes256CbcDecrypt(ByteView key, ByteView iv, ByteView ciphertext) {
    return runCipher(false, key, iv, ciphertext);
}

Bytes hmacSha512(ByteView key, ByteView message) {
    Bytes out(kSha512Length);
    unsigned int length = 0;
    // HMAC() wants a non-null key pointer even for an empty key.
    static const uint8_t emptyKey = 0;
    const uint8_t* keyData = key.empty() ? &emptyKey : key.data();
    // The key size is tested first, so the cast to int is reached only when it fits.
    if (key.size() > static_cast<size_t>(INT_MAX) ||
        HMAC(EVP_sha512(), keyData, static_cast<int>(key.size()), message.data(), message.size(),
             out.data(), &length) == nullptr ||
        length != kSha512Length) {
        // SHA-512 over memory does not fail short of allocation failure; an
        // empty result lets a caller notice rather than use zero bytes.
        return {};
    }
    return out;
}

Bytes sha512(ByteView data) {
    Bytes out(kSha512Length);
    unsigned int length = 0;
    // Empty data is valid and gives the 64-byte digest of no bytes, so an empty result can only
    // mean failure.
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, EVP_sha512(), nullptr) != 1 ||
        length != kSha512Length) {
        return {};
    }
    return out;
}

std::optional<Bytes> pbkdf2HmacSha1(ByteView password, ByteView salt, uint32_t rounds,
                                    size_t length) {
    // Zero rounds or a zero length is refused here; the other limits guard the casts to int below.
    if (rounds == 0 || length == 0 || rounds > static_cast<uint32_t>(INT_MAX) ||
        length > static_cast<size_t>(INT_MAX) || password.size() > static_cast<size_t>(INT_MAX) ||
        salt.size() > static_cast<size_t>(INT_MAX)) {
        return std::nullopt;
    }
    static const uint8_t empty = 0;
    Bytes out(length);
    // An empty password or salt is allowed: its pointer is swapped for a valid one while the
    // length passed stays 0.
    if (PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.empty() ? &empty
                                                                             : password.data()),
                               static_cast<int>(password.size()),
                               salt.empty() ? &empty : salt.data(), static_cast<int>(salt.size()),
                               static_cast<int>(rounds), static_cast<int>(length),
                               out.data()) != 1) {
        return std::nullopt;
    }
    return out;
}

bool constantTimeEqual(ByteView a, ByteView b) {
    // Lengths are compared openly. For equal lengths, the time taken does not depend on where the
    // first difference lies, as it could with memcmp().
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isPublishedDiffieHellmanPrime(std::string_view decimalDigits) {
    // The longest published prime has 2467 digits; anything longer is none of them.
    if (decimalDigits.empty() || decimalDigits.size() > 2500) return false;
    // BN_dec2bn() accepts a leading minus and stops at the first character that is no digit, so
    // the text is screened beforehand.
    for (char c : decimalDigits)
        if (c < '0' || c > '9') return false;
    const std::string digits(decimalDigits);
    BIGNUM* number = nullptr;
    // The return value is the number of characters used, so any other count means a failed
    // conversion. number may still be null then, which BN_free() accepts.
    if (BN_dec2bn(&number, digits.c_str()) != static_cast<int>(digits.size())) {
        BN_free(number);
        return false;
    }
    using Maker = BIGNUM* (*)(BIGNUM*);
    static constexpr Maker kPublished[] = {
        BN_get_rfc2409_prime_768,  BN_get_rfc2409_prime_1024, BN_get_rfc3526_prime_1536,
        BN_get_rfc3526_prime_2048, BN_get_rfc3526_prime_3072, BN_get_rfc3526_prime_4096,
        BN_get_rfc3526_prime_6144, BN_get_rfc3526_prime_8192,
    };
    bool published = false;
    for (Maker make : kPublished) {
        // Given null, the maker allocates a new number, which has to be freed in each round and
        // before the break.
        BIGNUM* prime = make(nullptr);
        // Compared by value, so leading zeros in the text do not hide a match.
        published = prime != nullptr && BN_cmp(prime, number) == 0;
        BN_free(prime);
        if (published) break;
    }
    BN_free(number);
    return published;
}

void wipe(std::string& secret) {
    // clear() alone would reset the length and leave the characters in memory, and a plain
    // memset() before it could be optimised away.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

}  // namespace platform::Crypto
