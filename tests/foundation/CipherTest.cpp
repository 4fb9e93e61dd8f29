/*
 * Pins the ciphers, the HMAC, the digest and the session-key operations to known answers, round
 * trips and failures. The low-level tests pass key and IV with each call. The session tests first
 * store a key as Base64 text in the process-wide session values, then call Utils functions that
 * find it there, so the order of the setters and calls inside a test matters. Failure is expected
 * as an empty optional, never as an empty or garbled result.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/HmacSha512.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/TFLEncryptDecrypt.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Digest.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/SecureRandom.h"

namespace kesto {
namespace {

// Reads two digits per byte, so "87aa" gives 0x87, 0xAA; a single digit left over at the end is
// dropped.
Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Gives recognisable test keys: sequence(0, 32) is 0 to 31, and sequence(1, 32) differs from it in
// every byte. The cast wraps values past 255 back to 0.
Bytes sequence(uint8_t from, size_t count) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(from + i);
    return out;
}

// Sixteen ASCII characters, exactly one AES block. It has to equal what Utils::getIV() answers,
// because the session tests compare fields made by Utils with ciphertexts made here under this IV.
const Bytes kIv = bytesOf("mxqzrvkwtlpjyhsn");

// Session values and the random source are process-wide: every test starts
// from an empty store and the system random source.
class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override { Utils::resetSessionValues(); }
    // Runs even when an ASSERT ends a test early, so a fake random source installed by one test
    // cannot reach the next.
    void TearDown() override {
        Utils::resetSessionValues();
        platform::SecureRandom::setSource(nullptr);
    }
    // The store takes the Base64 text, not the raw bytes. The length is not checked here, which
    // lets a test store a 16-byte key on purpose.
    static void useDataKey(const Bytes& key) { Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(key)); }
};

// Despite the 128 in the names, the key has 32 bytes; the block is what has 128 bits. Padding adds
// 1 to 16 bytes, so 0 and 11 bytes fill one block, while 16 bytes need a second block holding
// nothing but padding.
TEST(TFLEncryptDecrypt, KnownAnswersWithTheFixedIv) {
    // Expected ciphertexts from an independent AES-256-CBC implementation.
    const struct {
        std::string plain;
        std::string cipherBase64;
    } cases[] = {
        {"", "QBCyZE/uDdXtHazMVTteTg=="},
        {"12345678901", "EUb1AofgDoXhbemJJ3ReVy=="},
        {"abcdefghijklmnop", "AwuwWjWQHNjvQ6KWufhxD0Q1B4KVtJKpZc1xv1XdBrM="},
    };
    // The session tests store this same key, which is why the ciphertext of the 11 digits turns up
    // there again.
    const Bytes key = sequence(0, 32);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        const auto cipher = TFLEncryptDecrypt::AES128EncryptWith256Key(key, bytesOf(c.plain), kIv);
        ASSERT_TRUE(cipher);
        EXPECT_EQ(TFLEncodeDecode::encodeByBase64(*cipher), c.cipherBase64);
        EXPECT_EQ(TFLEncryptDecrypt::AES128DecryptWith256Key(key, *cipher, kIv), bytesOf(c.plain));
    }
    // The string-key pair: the key text's bytes padded with zeros to 32.
    const auto old = TFLEncryptDecrypt::AES128EncryptWith256KeyOld("mxqzrvkwtlpjyhsn", bytesOf("1234"), kIv);
    ASSERT_TRUE(old);
    EXPECT_EQ(TFLEncodeDecode::encodeByBase64(*old), "VRBYpLlhkOvjKDQVENIxZA==");
    EXPECT_EQ(TFLEncryptDecrypt::AES128DecryptWith256KeyOldEncreption("mxqzrvkwtlpjyhsn", *old, kIv), bytesOf("1234"));
}

// Each row breaks one thing. Key lengths 31 and 33 show that the bytes-key pair neither pads nor
// cuts a key to 32, while the string-key pair pads a short text and refuses only one that is too
// long.
TEST(TFLEncryptDecrypt, UnusableKeysAndBrokenCiphertextAnswerNil) {
    const Bytes key = sequence(0, 32);
    const Bytes cipher = TFLEncryptDecrypt::AES128EncryptWith256Key(key, bytesOf("secret"), kIv).value_or(Bytes(16));
    ASSERT_EQ(cipher.size(), 16u);
    const Bytes truncated(cipher.begin(), cipher.begin() + 15);
    // Flipping one cipher bit scrambles the whole deciphered block, so the padding comes out
    // invalid only for most combinations of key, text and IV. All three are fixed here, which
    // makes the result repeatable; after changing one of them, check this row again, as about 1 in
    // 256 combinations still ends in a valid padding.
    Bytes badPadding = cipher;
    badPadding[15] ^= 0x01;  // with one block, this changes the deciphered padding byte
    const struct {
        const char* name;
        std::optional<Bytes> result;
    } cases[] = {
        {"short key encrypt", TFLEncryptDecrypt::AES128EncryptWith256Key(sequence(0, 16), bytesOf("x"), kIv)},
        {"empty key encrypt", TFLEncryptDecrypt::AES128EncryptWith256Key(Bytes{}, bytesOf("x"), kIv)},
        {"long key encrypt", TFLEncryptDecrypt::AES128EncryptWith256Key(sequence(0, 33), bytesOf("x"), kIv)},
        {"short key decrypt", TFLEncryptDecrypt::AES128DecryptWith256Key(sequence(0, 31), cipher, kIv)},
        {"short iv", TFLEncryptDecrypt::AES128EncryptWith256Key(key, bytesOf("x"), sequence(0, 8))},
        {"not whole blocks", TFLEncryptDecrypt::AES128DecryptWith256Key(key, truncated, kIv)},
        {"empty ciphertext", TFLEncryptDecrypt::AES128DecryptWith256Key(key, Bytes{}, kIv)},
        {"bad padding", TFLEncryptDecrypt::AES128DecryptWith256Key(key, badPadding, kIv)},
        {"key text over 32 bytes", TFLEncryptDecrypt::AES128EncryptWith256KeyOld(std::string(33, 'k'), bytesOf("x"), kIv)},
        {"old pair bad padding", TFLEncryptDecrypt::AES128DecryptWith256KeyOldEncreption("k", badPadding, kIv)},
    };
    // An optional holding empty Bytes would fail this comparison, so a failure cannot be mistaken
    // for a deciphered empty text.
    for (const auto& c : cases) EXPECT_EQ(c.result, std::nullopt) << c.name;
}

TEST(HmacSha512, PublishedVectorsAndTextForms) {
    const struct {
        Bytes key;
        std::string message;
        std::string macHex;
    } cases[] = {
        {Bytes(20, 0x0b), "Hi There",
         "87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d"
         "914eeb61f1702e696c203a126854"},
        {bytesOf("Jefe"), "what do ya want for nothing?",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdca"
         "eab1a34d4a6b4b636e070a38bce737"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Message first, key second.
        EXPECT_EQ(HmacSha512::doHmacSha512ToData(bytesOf(c.message), c.key), fromHex(c.macHex));
        const std::string text = HmacSha512::doHmacSha512ToString(bytesOf(c.message), c.key);
        // A MAC has 64 bytes, 21 groups of three and one byte over. That makes 22 Base64 groups,
        // or 88 characters, the last group ending in "==".
        EXPECT_EQ(text.size(), 88u);
        EXPECT_EQ(text.substr(86), "==");
        EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(text), fromHex(c.macHex));
        EXPECT_EQ(HmacSha512::convertHMACToString(fromHex(c.macHex)), text);
    }
    // The overloads with a string key use the characters' bytes as the key, so they must give the
    // same MAC as the Bytes form.
    EXPECT_EQ(HmacSha512::doHmacSha512ToString(bytesOf(cases[0].message), std::string(20, '\x0b')),
              "h6p83qXvYZ1P8LQkGh1ssCN59OLOTsJ4etCzBUXhfN7aqDO31rinAgOLJ06uo/Tkvp2RTuth8XAuaWwgOhJoVA==");
    EXPECT_EQ(HmacSha512::doHmacSha512ToData(bytesOf("what do ya want for nothing?"), std::string("Jefe")),
              fromHex(cases[1].macHex));
}

// Thirty-two Base64 characters carry 24 bytes, so the result holds the first 24 bytes of the
// digest and the cut falls between groups, with no "=" at the end.
TEST(Digest, EncryptWithSha512IsTheFirst32CharactersOfTheTruncatedDigest) {
    // SHA-512("abc") from the published vectors; its first 32 bytes in Base64.
    EXPECT_EQ(Utils::encryptWithSHA512("abc"), "3a81oZNherrMQXNJriBBMRLm+k6JqX6i");
    // The length must not depend on the input: the empty text and one that spans several hash
    // blocks both give 32 characters.
    for (const std::string& text : std::vector<std::string>{"", "a", "1234", std::string(1000, 'x')}) {
        EXPECT_EQ(Utils::encryptWithSHA512(text).size(), 32u) << text.size();
    }
    EXPECT_NE(Utils::encryptWithSHA512("1234"), Utils::encryptWithSHA512("1235"));
}

TEST_F(SessionFixture, EncryptDataLengthsAndRoundTrips) {
    useDataKey(sequence(0, 32));
    // For n plain bytes the cipher length is (n / 16 + 1) * 16, and Base64 turns every started
    // group of 3 bytes into 4 characters: 11 bytes give 16, then 24.
    const struct {
        Text plain;
        size_t cipherLength;
        size_t base64Length;
    } cases[] = {
        {std::nullopt, 16, 24},            // nil counts as "": one block of padding
        {"", 16, 24},
        {"12345678901", 16, 24},           // 11 digits: one block
        {"abcdefghijklmnop", 32, 44},      // 16 characters: two blocks
        {"Ærlig talt, blåbær ø", 32, 44},  // its 25 UTF-8 bytes are what is enciphered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain.value_or("(nil)"));
        const auto raw = Utils::encryptDataToData(c.plain);
        ASSERT_TRUE(raw);
        EXPECT_EQ(raw->size(), c.cipherLength);
        const Text field = Utils::encryptData(c.plain);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->size(), c.base64Length);
        // A nil that was enciphered comes back as "", since both encipher no bytes. A nil field
        // given to decryptData stays nil, as checked below.
        EXPECT_EQ(Utils::decryptData(field), c.plain.value_or(""));
    }
    // The fixed IV makes the field form deterministic under one key.
    EXPECT_EQ(Utils::encryptData("12345678901"), Text{"EUb1AofgDoXhbemJJ3ReVy=="});
    EXPECT_EQ(Utils::encryptKeyData(bytesOf("12345678901")), Text{"EUb1AofgDoXhbemJJ3ReVy=="});
    EXPECT_EQ(Utils::decryptData(std::nullopt), std::nullopt);
    // Line breaks and spaces in a received field are skipped before deciphering.
    EXPECT_EQ(Utils::decryptData("EUn3ZzdzJnOr\r\ncliWP8InMg=="), Text{"12345678901"});
}

TEST_F(SessionFixture, ANewDataKeyDoesNotDecipherOldFields) {
    useDataKey(sequence(0, 32));
    const Text field = Utils::encryptData("98765432");
    useDataKey(sequence(1, 32));
    // Only the old plain text is ruled out: a wrong key may end in nil or, by chance, in other
    // text.
    EXPECT_NE(Utils::decryptData(field), Text{"98765432"});
    // Storing the first key again makes the field readable, so the key is looked up on each call
    // and not remembered from the encryption.
    useDataKey(sequence(0, 32));
    EXPECT_EQ(Utils::decryptData(field), Text{"98765432"});
}

TEST_F(SessionFixture, DataKeyOperationsAnswerNilInsteadOfGarbage) {
    // No data key yet, a key of the wrong length, and a field that fails.
    EXPECT_EQ(Utils::encryptData("1234"), std::nullopt);
    EXPECT_EQ(Utils::encryptDataToData("1234"), std::nullopt);
    // The data to encipher is a well-formed 32-byte key, so the missing data key alone causes the
    // nil.
    EXPECT_EQ(Utils::encryptKeyData(sequence(0, 32)), std::nullopt);
    EXPECT_EQ(Utils::decryptData("EUb1AofgDoXhbemJJ3ReVy=="), std::nullopt);

    useDataKey(sequence(0, 16));
    EXPECT_EQ(Utils::encryptData("1234"), std::nullopt);
    EXPECT_EQ(Utils::decryptData("EUb1AofgDoXhbemJJ3ReVy=="), std::nullopt);

    useDataKey(sequence(0, 32));
    const Bytes key = sequence(0, 32);
    // Sixteen plain bytes encipher to a data block and a padding block. Cutting the result to 16
    // bytes drops the padding block, leaving a ciphertext that deciphers exactly to the given
    // bytes.
    const auto firstBlockOf = [&](const Bytes& plain) {
        Bytes cipher = *TFLEncryptDecrypt::AES128EncryptWith256Key(key, plain, kIv);
        cipher.resize(16);
        return TFLEncodeDecode::encodeByBase64(cipher);
    };
    // The rows fail at successive stages: Base64, block length (20 characters give 15 bytes),
    // padding, and text. In the last row the padding is valid, but 0xC3 must be followed by a
    // continuation byte and 0x28 is none.
    const struct {
        const char* name;
        Text field;
    } failing[] = {
        {"not Base64", "@@@"},
        {"not whole blocks", "EUn3ZzdzJnOrcliWP8In"},
        {"bad padding", firstBlockOf(Bytes(16, 0x00))},  // deciphers to 16 zero bytes: no valid padding
        {"deciphers to bytes that are not UTF-8",
         TFLEncodeDecode::encodeByBase64(*TFLEncryptDecrypt::AES128EncryptWith256Key(key, Bytes{0xC3, 0x28, 0xFF}, kIv))},
    };
    for (const auto& c : failing) EXPECT_EQ(Utils::decryptData(c.field), std::nullopt) << c.name;
}

// The new 32-byte key is stored as the data key and also returned, enciphered under the channel
// key. Padding adds a full block, so 32 bytes become 48, which are 64 Base64 characters.
TEST_F(SessionFixture, GenerateEncryptionKeyWrapsANewKeyUnderTheChannelKey) {
    const Bytes channelKey = sequence(100, 32);
    Utils::setSHA512EncryptedKey(TFLEncodeDecode::encodeByBase64(channelKey));

    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        const Text wrapped = Utils::generateEncryptionKey();
        ASSERT_TRUE(wrapped);
        EXPECT_EQ(wrapped->size(), 64u);
        const auto wrappedBytes = TFLEncodeDecode::decodeBase64WithString(wrapped);
        ASSERT_TRUE(wrappedBytes);
        EXPECT_EQ(wrappedBytes->size(), 48u);
        // The server's side: unwrap with the channel key and the fixed IV.
        const auto unwrapped = TFLEncryptDecrypt::AES128DecryptWith256Key(channelKey, *wrappedBytes, kIv);
        ASSERT_TRUE(unwrapped);
        EXPECT_EQ(unwrapped->size(), 32u);
        EXPECT_EQ(TFLEncodeDecode::encodeByBase64(*unwrapped), Utils::getRandomKey());
        EXPECT_TRUE(seen.insert(*Utils::getRandomKey()).second) << "the data key changes on every call";
    }

    // A known random source gives a known wrap (an independent implementation's answer).
    struct Counting : platform::RandomSource {
        // Fills with 0, 1, 2 and so on, so the generated key equals sequence(0, 32) and its
        // wrapped form can be a constant.
        bool fill(uint8_t* out, size_t count) override {
            for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(i);
            return true;
        }
    };
    platform::SecureRandom::setSource(std::make_shared<Counting>());
    EXPECT_EQ(Utils::generateEncryptionKey(),
              Text{"+RkmCqxdYb+WNn3WWwyELRmCWyvLQDjNf57YxA6/cab5VHozf+XZQWcvQSfyWYa1"});
    EXPECT_EQ(Utils::getRandomKey(), TFLEncodeDecode::encodeByBase64(sequence(0, 32)));
}

TEST_F(SessionFixture, NoKeyIsStoredOrSentWhenRandomBytesOrTheChannelKeyFail) {
    Utils::setSHA512EncryptedKey(TFLEncodeDecode::encodeByBase64(sequence(100, 32)));
    // A data key is stored first so that "left unchanged" can be told from "cleared" after each
    // failed call.
    useDataKey(sequence(0, 32));
    const Text before = Utils::getRandomKey();

    platform::SecureRandom::setSource(std::make_shared<platform::FailingRandomSource>());
    EXPECT_EQ(Utils::generateRandomData(32), std::nullopt);
    EXPECT_EQ(Utils::generateEncryptionKey(), std::nullopt);
    EXPECT_EQ(Utils::getRandomKey(), before);

    // Back to the system source, so that the failures in the loop come from the channel key alone:
    // nil, empty, or 16 bytes long.
    platform::SecureRandom::setSource(nullptr);
    for (const Text& channel : {Text{}, Text{""}, Text{TFLEncodeDecode::encodeByBase64(sequence(0, 16))}}) {
        Utils::setSHA512EncryptedKey(channel);
        EXPECT_EQ(Utils::generateEncryptionKey(), std::nullopt);
        EXPECT_EQ(Utils::getRandomKey(), before);
    }
    EXPECT_EQ(Utils::generateRandomData(5)->size(), 5u);
}

// No session value is set here: this pair works without a data key, unlike encryptData and
// decryptData.
TEST_F(SessionFixture, StringKeyCipherRoundTripsUnderTheIvText) {
    EXPECT_EQ(Utils::encryptStringold("1234"), Text{"VRBYpLlhkOvjKDQVENIxZA=="});
    EXPECT_EQ(Utils::decryptStringOld("VRBYpLlhkOvjKDQVENIxZA=="), Text{"1234"});
    // nil and "" both encipher no bytes: one block of padding, as the data-key pair.
    for (const Text& empty : {Text{}, Text{""}}) {
        EXPECT_EQ(Utils::encryptStringold(empty), Text{"P49UVTPQ4ulfhmXp/po8bA=="}) << empty.has_value();
    }
    EXPECT_EQ(Utils::decryptStringOld("P49UVTPQ4ulfhmXp/po8bA=="), Text{""});
    EXPECT_EQ(Utils::decryptStringOld(std::nullopt), std::nullopt);
    EXPECT_EQ(Utils::decryptStringOld("QUFBQQ=="), std::nullopt);  // not whole blocks
    EXPECT_EQ(Utils::getIV(), "mxqzrvkwtlpjyhsn");
    EXPECT_EQ(Utils::getKey().size(), 32u);
}

}  // namespace
}  // namespace kesto
