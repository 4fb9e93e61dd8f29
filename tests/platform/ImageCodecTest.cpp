// The picture codec: real small PNG and JPEG files decode to the right
// pixels, PNG encoding reads back exactly, and broken or oversized pictures
// are refused without ending the process.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "KestoTestData.h"
#include "platform/FileSystem.h"
#include "platform/ImageCodec.h"

namespace {

namespace codec = platform::ImageCodec;
using Bytes = std::vector<uint8_t>;

// Uses EXPECT because gtest's ASSERT macros only work in functions that return void. A file that
// cannot be read fails the test here and yields an empty buffer, which the caller then tries to
// decode.
Bytes picture(const std::string& name) {
    auto bytes = platform::FileSystem::readAll(std::string(KESTO_TEST_DATA_DIR) + "/data/pictures/" + name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(Bytes{});
}

struct Rgba {
    int r, g, b, a;
};

// Rows follow one another without padding, four bytes a pixel: in the 8-wide tiny.png, (4, 3)
// starts at byte (3 * 8 + 4) * 4 = 112. Nothing checks the range, so x and y must lie inside the
// picture.
Rgba pixelAt(const codec::Pixels& p, int x, int y) {
    const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
    return {px[0], px[1], px[2], px[3]};
}

// The tolerance covers the colours only; alpha must match exactly. A tolerance of 0 makes the
// colour check exact too.
void expectNear(Rgba actual, Rgba expected, int tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, expected.a);
}

TEST(ImageCodecTest, DecodesRealPicturesOfEveryKind) {
    struct Case {
        const char* file;
        codec::Format format;
        int width, height;
        int x, y;
        Rgba expected;
        int tolerance;
    } cases[] = {
        // A face of (200, 40, 40) with transparent corners.
        {"tiny.png", codec::Format::png, 8, 6, 4, 3, {200, 40, 40, 255}, 0},
        {"tiny.png", codec::Format::png, 8, 6, 0, 0, {200, 200, 230, 0}, 0},
        // JPEG is lossy and has no alpha: near the colour, always opaque.
        {"tiny.jpg", codec::Format::jpeg, 16, 8, 8, 4, {40, 120, 200, 255}, 24},
        // A palette with a transparent fourth entry, expanded to RGBA.
        {"palette.png", codec::Format::png, 4, 4, 0, 0, {255, 0, 0, 255}, 0},
        {"palette.png", codec::Format::png, 4, 4, 1, 0, {0, 255, 0, 255}, 0},
        {"palette.png", codec::Format::png, 4, 4, 3, 0, {255, 255, 255, 0}, 0},
        // 16-bit grey: black stays black, grey becomes equal channels.
        {"grey16.png", codec::Format::png, 5, 4, 0, 0, {0, 0, 0, 255}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        const Bytes bytes = picture(c.file);
        EXPECT_EQ(codec::formatOf(bytes.data(), bytes.size()), c.format);
        auto decoded = codec::decode(bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        // Stops here on a wrong size, since pixelAt could then read outside the buffer.
        ASSERT_EQ(decoded->rgba.size(), static_cast<size_t>(c.width * c.height * 4));
        expectNear(pixelAt(*decoded, c.x, c.y), c.expected, c.tolerance);
    }
    auto grey = codec::decode(picture("grey16.png"));
    ASSERT_TRUE(grey.has_value());
    // The bottom right pixel of the 5 by 4 picture, a light grey, where the table checked the
    // black one at the top left.
    const Rgba last = pixelAt(*grey, 4, 3);
    EXPECT_GT(last.r, 150);
    EXPECT_EQ(last.r, last.g);
    EXPECT_EQ(last.g, last.b);
}

TEST(ImageCodecTest, PngEncodingReadsBackExactly) {
    auto original = codec::decode(picture("tiny.jpg"));
    ASSERT_TRUE(original.has_value());
    // Byte 3 is the alpha of the first pixel. A decoded JPEG is opaque throughout, so without this
    // change the round trip would say nothing about alpha.
    original->rgba[3] = 17;  // a translucent pixel survives too
    auto png = codec::encodePng(original->width, original->height, original->rgba);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(codec::formatOf(png->data(), png->size()), codec::Format::png);
    auto again = codec::decode(*png);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->width, original->width);
    EXPECT_EQ(again->height, original->height);
    EXPECT_EQ(again->rgba, original->rgba);

    // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes, so 15 are too few. In the last case -1 * -4 * 4
    // is also 16 and matches the buffer, so comparing the product with the buffer size is not
    // enough to refuse it.
    EXPECT_FALSE(codec::encodePng(2, 2, Bytes(15)).has_value());
    EXPECT_FALSE(codec::encodePng(0, 0, Bytes{}).has_value());
    EXPECT_FALSE(codec::encodePng(-1, -4, Bytes(16)).has_value());
}

// Encodes of different sizes follow one another on a thread (the encoder keeps
// its working memory between them): each reads back exactly, noise that does
// not compress at all included, by both encoders; the quick one leaves out the
// alpha channel of an opaque picture and keeps it when a pixel is not.
TEST(ImageCodecTest, PngEncodingsOfManySizesInTurnReadBackExactly) {
    struct Case {
        int width, height;
        bool noise;
        bool opaque;
    };
    // Large and small pictures alternate, so memory kept from one encode can be larger or smaller
    // than the next one needs. The 96 by 96 gradient returns near the end, after much bigger
    // pictures.
    const Case cases[] = {{96, 96, false, false}, {1, 1, true, false},    {2000, 3, true, true},
                          {3, 2000, true, false}, {96, 96, true, true},   {700, 500, true, false},
                          {1, 1, false, true},    {96, 96, false, false}, {640, 1136, false, true}};
    struct Encoder {
        const char* name;
        std::optional<Bytes> (*encode)(int, int, const Bytes&);
    };
    const Encoder encoders[] = {{"encodePng", codec::encodePng},
                                {"encodePngQuickly", codec::encodePngQuickly}};
    // The fixed start makes the noise the same in each run. The seed is not reset between cases,
    // so their noise differs.
    uint32_t seed = 2016;
    for (const auto& c : cases) {
        Bytes rgba(static_cast<size_t>(c.width) * c.height * 4);
        for (size_t i = 0; i < rgba.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The noise takes the top byte since the low bits of such a generator repeat after
            // short periods. The gradient gives the four bytes of a pixel the same value, its
            // index modulo 251: pixel 300 becomes 49 in all four, alpha included.
            rgba[i] = c.noise ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>(i / 4 % 251);
            if (c.opaque && i % 4 == 3) rgba[i] = 255;
        }
        for (const auto& encoder : encoders) {
            SCOPED_TRACE(std::string(encoder.name) + " " + std::to_string(c.width) + " x " +
                         std::to_string(c.height) + (c.noise ? " noise" : " gradient") +
                         (c.opaque ? ", opaque" : ""));
            const auto png = encoder.encode(c.width, c.height, rgba);
            ASSERT_TRUE(png.has_value());
            const auto again = codec::decode(*png);
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->width, c.width);
            EXPECT_EQ(again->height, c.height);
            // Holds for the quick encoder's opaque pictures as well: the alpha it left out has to
            // come back as 255.
            EXPECT_EQ(again->rgba, rgba);
        }
    }
    EXPECT_FALSE(codec::encodePngQuickly(2, 2, Bytes(15)).has_value());
    EXPECT_FALSE(codec::encodePngQuickly(0, 0, Bytes{}).has_value());
}

TEST(ImageCodecTest, JpegEncodingAtBestQualityReadsBackClose) {
    // Two flat halves, red over blue, with an alpha the JPEG drops.
    const int width = 32, height = 16;
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows 0 to 7 are (200, 20, 30) and rows 8 to 15 are (10, 20, 220), so the halves meet
            // on an edge of JPEG's 8 by 8 blocks.
            const bool top = y < height / 2;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(top ? 200 : 10), 20, static_cast<uint8_t>(top ? 30 : 220), 128});
        }
    auto jpeg = codec::encodeJpeg(width, height, rgba, 1.0);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_EQ(codec::formatOf(jpeg->data(), jpeg->size()), codec::Format::jpeg);
    auto again = codec::decode(*jpeg);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->width, width);
    ASSERT_EQ(again->height, height);
    for (size_t i = 0; i < again->rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(again->rgba[i + c], rgba[i + c], 8) << "pixel " << i / 4;
        EXPECT_EQ(again->rgba[i + 3], 255);
    }
    // A lower quality makes a smaller file of the same picture.
    auto rough = codec::encodeJpeg(width, height, rgba, 0.1);
    ASSERT_TRUE(rough.has_value());
    EXPECT_LT(rough->size(), jpeg->size());

    // The first three break the size rules also tested for PNG. The last two have a fitting buffer
    // and fail only on quality, which must lie between 0 and 1.
    const struct {
        int width, height;
        size_t bytes;
        double quality;
    } refused[] = {{2, 2, 15, 1.0}, {0, 0, 0, 1.0}, {-1, -4, 16, 1.0}, {2, 2, 16, 1.5}, {2, 2, 16, -0.1}};
    for (const auto& r : refused)
        EXPECT_FALSE(codec::encodeJpeg(r.width, r.height, Bytes(r.bytes), r.quality).has_value())
            << r.width << "x" << r.height << " " << r.bytes << " q" << r.quality;
}

TEST(ImageCodecTest, BrokenPicturesAreRefused) {
    const Bytes png = picture("tiny.png");
    const Bytes jpeg = picture("tiny.jpg");
    auto firstBytes = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
    // Takes its buffer by value, so the picture stays whole for the later rows. XOR with a value
    // other than zero is certain to change the byte.
    auto flipped = [](Bytes b, size_t at) {
        b[at] ^= 0x5A;
        return b;
    };
    // A PNG ends with a 12-byte IEND chunk. Cutting 16 bytes therefore also removes the 4-byte
    // checksum of the chunk before it, and position size - 20 falls on the data in front of that
    // checksum. Position 18 lies in the width field of the header.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"nothing", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"png signature only", firstBytes(png, 8)},
        {"png cut in the middle", firstBytes(png, png.size() / 2)},
        {"png cut inside its last data chunk", firstBytes(png, png.size() - 16)},
        {"png with a damaged data chunk", flipped(png, png.size() - 20)},
        {"png with a damaged header", flipped(png, 18)},
        {"jpeg start marker only", firstBytes(jpeg, 3)},
        {"jpeg cut in the middle", firstBytes(jpeg, jpeg.size() / 2)},
        {"jpeg cut before the last rows", firstBytes(jpeg, jpeg.size() - 40)},
        {"jpeg header then noise", [&] {
             Bytes b = firstBytes(jpeg, 20);
             for (int i = 0; i < 200; ++i) b.push_back(static_cast<uint8_t>(i * 37 + 11));
             return b;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(codec::decode(c.bytes).has_value());
    }
    EXPECT_FALSE(codec::decode(nullptr, 0).has_value());
}

TEST(ImageCodecTest, PixelCapIsCheckedBeforeDecoding) {
    const Bytes png = picture("tiny.png");   // 8 x 6 = 48 pixels
    const Bytes jpeg = picture("tiny.jpg");  // 16 x 8 = 128 pixels
    // The cap is inclusive: 48 pixels pass a cap of 48 and fail one of 47.
    EXPECT_TRUE(codec::decode(png, 48).has_value());
    EXPECT_FALSE(codec::decode(png, 47).has_value());
    EXPECT_TRUE(codec::decode(jpeg, 128).has_value());
    EXPECT_FALSE(codec::decode(jpeg, 127).has_value());

    // A header that claims 60000 x 60000 pixels is refused under the default
    // cap without taking memory for them.
    Bytes huge = png;
    // Width and height as big-endian 32-bit numbers: 0xEA60 is 60000. They start at offset 16,
    // after the 8-byte signature and the chunk's 4-byte length and 4-byte type. At four bytes a
    // pixel the picture would take 14.4 GB.
    const uint8_t size[] = {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60};
    std::copy(std::begin(size), std::end(size), huge.begin() + 16);
    // The changed header needs a matching checksum. Otherwise it could be refused as damaged, and
    // the test would not show that the cap works.
    const uLong crc = crc32(0, huge.data() + 12, 17);  // over "IHDR" and its 13 bytes
    // The checksum sits at offsets 29 to 32, highest byte first: i = 0 shifts by 24, i = 3 by 0.
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    EXPECT_FALSE(codec::decode(huge).has_value());
}

}  // namespace
