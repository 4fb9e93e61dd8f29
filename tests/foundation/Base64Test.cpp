/*
 * Holds two Base64 codecs to one set of RFC vectors, then to the ways they part on malformed text.
 * TFLEncodeDecode drops characters outside the alphabet first and answers nil if what remains is
 * not well formed. Base64 judges the raw length first, then lets unknown characters count as zero
 * bits. Nil passes through both as nil, while empty text is a valid encoding of no bytes.
 */
#include <gtest/gtest.h>

#include "foundation/Base64.h"
#include "foundation/TFLEncodeDecode.h"

namespace kesto {
namespace {

// RFC 4648 section 10 vectors, run through both codecs.
struct Vector {
    std::string plain;
    std::string encoded;
};
const Vector kRfcVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(TFLEncodeDecode, StandardVectorsEncodeAndDecode) {
    for (const auto& v : kRfcVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(TFLEncodeDecode::encodeByBase64(bytesOf(v.plain)), v.encoded);
        EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(v.encoded), bytesOf(v.plain));
    }
    // Every byte value and both alphabet extras ("+" and "/") survive a round trip.
    Bytes all(256);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i) all[i] = static_cast<uint8_t>(i);
    const std::string text = TFLEncodeDecode::encodeByBase64(all);
    // 256 bytes make 85 full groups of three and one byte over, so 86 groups of four characters:
    // 344.
    EXPECT_EQ(text.size(), 344u);
    EXPECT_NE(text.find('+'), std::string::npos);
    EXPECT_NE(text.find('/'), std::string::npos);
    EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(text), all);
    // The bits 11111011 11111111 split into 62, 63 and, filled with two zero bits, 60: "+", "/"
    // and "8", with one "=" for the missing byte.
    EXPECT_EQ(TFLEncodeDecode::encodeByBase64(Bytes{0xFB, 0xFF}), "+/8=");
}

TEST(TFLEncodeDecode, NilInNilOut) {
    EXPECT_EQ(TFLEncodeDecode::encodeByBase64(std::optional<Bytes>{}), std::nullopt);
    EXPECT_EQ(TFLEncodeDecode::encodeByBase64(std::optional<Bytes>{Bytes{1, 2, 3}}), Text{"AQID"});
    EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(std::nullopt), std::nullopt);
}

TEST(TFLEncodeDecode, DecodingSkipsCharactersOutsideTheAlphabet) {
    const struct {
        std::string text;
        std::string plain;
    } cases[] = {
        {"Zm9v\nYmFy", "foobar"},
        {"  Zm 9v Ym Fy \r\n", "foobar"},
        {"Zm9v*YmE=", "fooba"},
        {"Z\tg\t=\t=", "f"},
        {"\xC3\xA5Zg==", "f"},  // a non-ASCII letter is skipped too
        {"!!!", ""},
    };
    // Padding may be broken up by skipped characters as well. "!!!" leaves nothing after skipping,
    // which gives empty bytes and not nil.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(c.text), bytesOf(c.plain));
    }
}

// Skipping does not repair structure: missing padding, a lone character in the last group, "="
// between data characters and data after the padding all give nil.
TEST(TFLEncodeDecode, TextThatStillDoesNotDecodeAnswersNil) {
    for (const std::string text : {"Zm9", "Zg", "Z", "Zg=", "A===", "Zg==Zg==", "Z=g=", "Zm9vY"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TFLEncodeDecode::decodeBase64WithString(text), std::nullopt);
    }
}

TEST(Base64TableCodec, StandardVectors) {
    Base64::initialize();
    for (const auto& v : kRfcVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(Base64::encode(bytesOf(v.plain)), v.encoded);
        const Bytes plain = bytesOf(v.plain);
        // For the empty vector data() may be null; with length 0 that still has to encode to "".
        EXPECT_EQ(Base64::encode(plain.data(), plain.size()), v.encoded);
        EXPECT_EQ(Base64::decode(Text{v.encoded}), plain);
        EXPECT_EQ(Base64::decode(v.encoded.data(), v.encoded.size()), plain);
    }
}

TEST(Base64TableCodec, StrictLengthLenientContent) {
    const struct {
        Text text;
        std::optional<Bytes> expected;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"Zm9", std::nullopt},                // three characters
        {"Zm9vY", std::nullopt},              // five characters
        {"Zm 9v", std::nullopt},              // white space counts towards the length
        {"Zg==", Bytes{'f'}},                 // "==" gives one byte
        {"xx==", Bytes{0xC7}},                // one byte whatever the data characters
        {"Zm8=", bytesOf("fo")},
        {"====", Bytes{}},
        {"****", Bytes{0, 0, 0}},             // unknown characters decode as 0
        {"Zg*=", Bytes{'f', 0}},         // "*" decodes as 0, "=" strips one
        {"\xC3\xA5Zm", std::nullopt},         // not ASCII
        {"", Bytes{}},
    };
    // In "xx==" each x is worth 49 (110001). The first eight bits are 11000111, or 0xC7, and the
    // four left over are dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("(nil)"));
        EXPECT_EQ(Base64::decode(c.text), c.expected);
    }
    EXPECT_EQ(Base64::decode(nullptr, 4), std::nullopt);
}

}  // namespace
}  // namespace kesto
