/*
 * Checks the cryptographic functions against published answers and pins what they return for input
 * they cannot use. Inputs and expected values are written as text or hex and turned into Bytes by
 * small helpers, and most tests walk a table of cases. The ciphers report failure through a status
 * with empty bytes, while the key derivation gives an empty optional. The functions keep no state
 * between calls that these tests rely on, so the tests can run in any order.
 */
#include "platform/Crypto.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>

#include <string>
#include <vector>

namespace {

using platform::Crypto::Bytes;
using platform::Crypto::CipherStatus;

// Reads two digits at a time. An odd last digit is dropped, so "0b1" gives the single byte 0x0b,
// and the form i + 1 < size also holds for an empty string, where size - 1 would wrap round. Text
// that is not hex makes std::stoi throw.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

Bytes fromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The value comes first and the count second. Both are integers, so a swapped call still compiles:
// repeated(0x0b, 20) is 20 bytes of 0x0b, but repeated(20, 0x0b) is 11 bytes of 0x14.
Bytes repeated(uint8_t byte, size_t count) { return Bytes(count, byte); }

// FIPS-197 C.3 (one block, so CBC with a zero IV gives the cipher's own output
// as the first block) and SP 800-38A F.2.5 (four chained blocks). PKCS#7 adds
// one full block of padding after whole-block plaintext.
TEST(Crypto, Aes256CbcMatchesPublishedVectorsAndRoundTrips) {
    struct Case {
        const char* name;
        // The published ciphertexts have no padding block, so they are only the beginning of what
        // the encryption returns.
        std::string key, iv, plaintext, cipherPrefix;
    };
    const std::vector<Case> cases = {
        {"FIPS-197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "00000000000000000000000000000000", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
        {"SP 800-38A F.2.5", "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "000102030405060708090a0b0c0d0e0f",
         "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
         "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes key = fromHex(c.key), iv = fromHex(c.iv), plain = fromHex(c.plaintext);
        const auto enc = platform::Crypto::aes256CbcEncrypt(key, iv, plain);
        ASSERT_TRUE(enc.ok());
        const Bytes prefix = fromHex(c.cipherPrefix);
        // 16 bytes of plaintext give 32 and 64 give 80. This has to be an ASSERT, because the next
        // line steps prefix.size() bytes into the result and would run past the end of a shorter
        // one.
        ASSERT_EQ(enc.bytes.size(), plain.size() + 16);
        EXPECT_EQ(Bytes(enc.bytes.begin(), enc.bytes.begin() + prefix.size()), prefix);

        const auto dec = platform::Crypto::aes256CbcDecrypt(key, iv, enc.bytes);
        ASSERT_TRUE(dec.ok());
        // Decryption takes the padding block off again, so the plaintext comes back at its first
        // length.
        EXPECT_EQ(dec.bytes, plain);
    }
}

TEST(Crypto, Aes256CbcCiphertextLengthIsOneBlockPastTheWholeBlocks) {
    // The text has 16 characters, one byte each, which is exactly the length an IV must have.
    const Bytes key = repeated(0x42, 32), iv = fromText("mxqzrvkwtlpjyhsn");
    // The sizes lie on both sides of the block limits. At 16 the plaintext is 16 bytes of 0x10,
    // the same as the padding block that follows it, so decryption must remove one block and leave
    // the equal one before it.
    for (size_t n : {0u, 1u, 11u, 15u, 16u, 17u, 32u, 100u}) {
        SCOPED_TRACE(n);
        const Bytes plain = repeated(static_cast<uint8_t>(n), n);
        const auto enc = platform::Crypto::aes256CbcEncrypt(key, iv, plain);
        ASSERT_TRUE(enc.ok());
        // Padding is added even when the blocks are full: 15 gives 16, 16 gives 32 and 100 gives
        // 112. Empty plaintext still gives one block.
        EXPECT_EQ(enc.bytes.size(), (n / 16 + 1) * 16);
        const auto dec = platform::Crypto::aes256CbcDecrypt(key, iv, enc.bytes);
        ASSERT_TRUE(dec.ok());
        EXPECT_EQ(dec.bytes, plain);
    }
}

TEST(Crypto, Aes256CbcReportsBadInputInsteadOfAnsweringBytes) {
    const Bytes key = repeated(0x11, 32), iv = repeated(0x22, 16);
    // Eleven characters leave room for five padding bytes, so the message fills one block, with
    // the padding at bytes 11 to 15. The changes to the IV below count on that layout.
    const Bytes good = platform::Crypto::aes256CbcEncrypt(key, iv, fromText("12345678901")).bytes;
    ASSERT_EQ(good.size(), 16u);

    // Flipping the IV's last byte flips the last plaintext byte of the only
    // block, i.e. the padding length byte: 5 becomes 0xFA, which is invalid.
    Bytes flippedIv = iv;
    // In CBC the first decrypted block is XORed with the IV, so a changed IV bit changes the same
    // plaintext bit and leaves the ciphertext as it was.
    flippedIv[15] ^= 0xFF;
    // Flipping a bit of byte 12 breaks one of the five 0x05 padding bytes.
    Bytes innerFlippedIv = iv;
    // The byte becomes 0x04 while the last one still says 5, so this is caught only if all the
    // padding bytes are compared, not just the length.
    innerFlippedIv[12] ^= 0x01;

    struct Case {
        const char* name;
        bool encrypt;
        Bytes key, iv, data;
        CipherStatus expected;
    };
    // Each row spoils one argument and keeps the others valid, so the expected status can have
    // only one cause. Wrong key and IV lengths have a status of their own, in both directions;
    // whatever is wrong with the ciphertext, its length or its padding, is a DecodeError.
    const std::vector<Case> cases = {
        {"key of 16 bytes", true, repeated(1, 16), iv, fromText("x"), CipherStatus::InvalidKeyLength},
        {"key of 33 bytes", true, repeated(1, 33), iv, fromText("x"), CipherStatus::InvalidKeyLength},
        {"empty key", false, {}, iv, good, CipherStatus::InvalidKeyLength},
        {"short iv", true, key, repeated(0, 8), fromText("x"), CipherStatus::InvalidIvLength},
        {"empty iv", false, key, {}, good, CipherStatus::InvalidIvLength},
        {"ciphertext not whole blocks", false, key, iv, Bytes(good.begin(), good.end() - 1),
         CipherStatus::DecodeError},
        {"empty ciphertext", false, key, iv, {}, CipherStatus::DecodeError},
        {"corrupted padding length", false, key, flippedIv, good, CipherStatus::DecodeError},
        {"corrupted padding byte", false, key, innerFlippedIv, good, CipherStatus::DecodeError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.encrypt ? platform::Crypto::aes256CbcEncrypt(c.key, c.iv, c.data)
                                      : platform::Crypto::aes256CbcDecrypt(c.key, c.iv, c.data);
        EXPECT_EQ(result.status, c.expected);
        EXPECT_FALSE(result.ok());
        // A failed call must hand out no bytes, not even the part it had decrypted before it met
        // the bad padding.
        EXPECT_TRUE(result.bytes.empty());
    }
}

TEST(Crypto, HmacSha512MatchesRfc4231) {
    struct Case {
        const char* name;
        Bytes key, message;
        std::string mac;
    };
    // SHA-512 works on blocks of 128 bytes. The keys of 131 bytes are longer than that, so HMAC
    // hashes them first; the shorter keys are filled up with zeros.
    const std::vector<Case> cases = {
        {"1", repeated(0x0b, 20), fromText("Hi There"),
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cde"
         "daa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854"},
        {"2", fromText("Jefe"), fromText("what do ya want for nothing?"),
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
         "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737"},
        {"3", repeated(0xaa, 20), repeated(0xdd, 50),
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39"
         "bf3e848279a722c806b485a47e67c807b946a337bee8942674278859e13292fb"},
        {"4", fromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), repeated(0xcd, 50),
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3db"
         "a91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd"},
        {"6", repeated(0xaa, 131), fromText("Test Using Larger Than Block-Size Key - Hash Key First"),
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f352"
         "6b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598"},
        {"7", repeated(0xaa, 131),
         fromText("This is a test using a larger than block-size key and a larger than "
                  "block-size data. The key needs to be hashed before being used by the HMAC "
                  "algorithm."),
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944"
         "b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58"},
    };
    for (const auto& c : cases) {
        // The std::string is needed because two character pointers cannot be added.
        SCOPED_TRACE(std::string("RFC 4231 test case ") + c.name);
        EXPECT_EQ(platform::Crypto::hmacSha512(c.key, c.message), fromHex(c.mac));
    }
    // Key and message are not interchangeable.
    EXPECT_NE(platform::Crypto::hmacSha512(fromText("Hi There"), repeated(0x0b, 20)),
              fromHex(cases[0].mac));
    // An empty key is a valid HMAC key (padded with zeros), not an error.
    EXPECT_EQ(platform::Crypto::hmacSha512({}, fromText("m")).size(), 64u);
}

TEST(Crypto, Sha512MatchesFips180) {
    struct Case {
        std::string message, digest;
    };
    // The last message has 112 bytes. The marker byte and the 16-byte length that SHA-512 appends
    // bring it to 129, one more than a block holds, so it needs a second block. The other messages
    // fit in one, and the empty one shows that no input is still valid input.
    const std::vector<Case> cases = {
        {"abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        {"",
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
         "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "204a8fc6dda82f0a0ced7beb8e08a41657c16ef468b228a8279be331a703c335"
         "96fd15c13b1b07f9aa1d3bea57789ca031ad85c7a71dd70354ec631238ca3445"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrl"
         "mnopqrsmnopqrstnopqrstu",
         "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
         "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(platform::Crypto::sha512(fromText(c.message)), fromHex(c.digest));
    }
}

TEST(Crypto, Pbkdf2HmacSha1MatchesRfc6070) {
    struct Case {
        Bytes password, salt;
        uint32_t rounds;
        // Counted in bytes, as the number of key bytes wanted; the digest behind it does not limit
        // it.
        size_t length;
        std::string key;
    };
    // SHA-1 gives 20 bytes at a time, so a key of 25 takes one whole block and 5 bytes of a
    // second, and a key of 16 is a block cut short. The last password and salt contain a zero
    // byte, at which a string made from a literal would end, so they are written in hex.
    const std::vector<Case> cases = {
        {fromText("password"), fromText("salt"), 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {fromText("password"), fromText("salt"), 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {fromText("password"), fromText("salt"), 4096, 20,
         "4b007901b765489abead49d926f721d065a429c1"},
        {fromText("passwordPASSWORDpassword"), fromText("saltSALTsaltSALTsaltSALTsaltSALTsalt"),
         4096, 25, "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {fromHex("7061737300776f7264"), fromHex("7361006c74"), 4096, 16,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the expected key tells which one failed.
        SCOPED_TRACE(c.key);
        const auto key = platform::Crypto::pbkdf2HmacSha1(c.password, c.salt, c.rounds, c.length);
        // The optional must hold a value before it is dereferenced below, so a refusal ends the
        // test here.
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(*key, fromHex(c.key));
    }
    // No rounds, or below a length of 0, is refused with an empty optional; an empty key would
    // look like a result.
    EXPECT_FALSE(platform::Crypto::pbkdf2HmacSha1(fromText("p"), fromText("s"), 0, 32));
    EXPECT_FALSE(platform::Crypto::pbkdf2HmacSha1(fromText("p"), fromText("s"), 256, 0));
}

TEST(Crypto, ConstantTimeEqualComparesContentAndLength) {
    EXPECT_TRUE(platform::Crypto::constantTimeEqual(fromText("abc"), fromText("abc")));
    EXPECT_TRUE(platform::Crypto::constantTimeEqual({}, {}));
    EXPECT_FALSE(platform::Crypto::constantTimeEqual(fromText("abc"), fromText("abd")));
    // The first three bytes agree, so only the length tells these two apart.
    EXPECT_FALSE(platform::Crypto::constantTimeEqual(fromText("abc"), fromText("abcd")));
}

TEST(Crypto, PublishedDiffieHellmanPrimesAreRecognisedAndNothingElse) {
    // Takes over the number and frees it. The text from BN_bn2dec is a separate allocation with
    // its own release function, so it is copied into the string before both are let go.
    auto decimal = [](BIGNUM* number) {
        char* text = BN_bn2dec(number);
        std::string digits(text);
        OPENSSL_free(text);
        BN_free(number);
        return digits;
    };
    // Given nullptr, the OpenSSL getters allocate a new number for the caller, which is why
    // decimal may free it.
    const std::string p768 = decimal(BN_get_rfc2409_prime_768(nullptr));
    const std::string p2048 = decimal(BN_get_rfc3526_prime_2048(nullptr));
    const std::string p8192 = decimal(BN_get_rfc3526_prime_8192(nullptr));
    EXPECT_TRUE(platform::Crypto::isPublishedDiffieHellmanPrime(p768));
    EXPECT_TRUE(platform::Crypto::isPublishedDiffieHellmanPrime(p2048));
    EXPECT_TRUE(platform::Crypto::isPublishedDiffieHellmanPrime(p8192));
    EXPECT_TRUE(platform::Crypto::isPublishedDiffieHellmanPrime("000" + p2048));  // leading zeros: the same number
    std::string nearby = p2048;
    // Only the last digit changes, so a comparison of length or of the leading digits would
    // wrongly accept this number.
    nearby.back() = nearby.back() == '9' ? '7' : '9';  // the prime minus 2, or plus 2
    // Being prime is not enough, as 2^521 - 1 and 5 show; the number has to be on the list. Empty
    // text, a sign and a trailing blank are refused too, although leading zeros are accepted
    // above. The 3000 nines are longer than the 8192-bit prime, which has fewer than 2500 digits.
    for (const std::string& other :
         {nearby, std::string("6864797660130609714981900799081393217269435300143305409394463459185543183397656052122559640661454554977296311391480858037121987999716643812574028291115057151"),  // 2^521 - 1: prime, not published
          std::string("5"), std::string(""), std::string("-") + p2048, p2048 + " ", std::string(3000, '9')})
        EXPECT_FALSE(platform::Crypto::isPublishedDiffieHellmanPrime(other)) << other.substr(0, 40);
}

}  // namespace
