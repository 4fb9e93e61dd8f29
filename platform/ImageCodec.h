#pragma once
// Picture bytes to pixels and back: PNG and JPEG decoding (the format is told
// by the file signature, not trusted from anywhere else) and PNG encoding.
// Pictures arrive from the network, so decoding never aborts and never trusts
// the header: the decoders' error hooks turn every fault (truncated data, bad
// checksums, corrupt Huffman tables) into "no picture", and a picture whose
// width times height is above the pixel cap is refused before any pixel
// memory is taken. Safe on any thread: the only state is the PNG encoder's
// working memory, which each thread keeps for its next encode.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform::ImageCodec {

// 4096 x 4096 pixels: far above any picture the app shows, far below what
// would exhaust memory (64 MiB of RGBA).
inline constexpr uint64_t kDefaultMaxPixelCount = 4096ull * 4096ull;

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // 4 bytes per pixel, row by row, not premultiplied
};

enum class Format { unknown, png, jpeg };

// The format the bytes start like.
Format formatOf(const uint8_t* data, size_t size);

// Decodes PNG or JPEG bytes into RGBA pixels (grey, palette and 16-bit PNGs
// are expanded; JPEG gets an opaque alpha). Nullopt for anything that is not a
// whole, valid picture of at most `maxPixelCount` pixels.
std::optional<Pixels> decode(const uint8_t* data, size_t size, uint64_t maxPixelCount = kDefaultMaxPixelCount);
std::optional<Pixels> decode(const std::vector<uint8_t>& bytes, uint64_t maxPixelCount = kDefaultMaxPixelCount);

// A PNG (8-bit RGBA) of the pixels; nullopt when the size does not match the
// pixel count or the encoder fails.
std::optional<std::vector<uint8_t>> encodePng(int width, int height, const std::vector<uint8_t>& rgba);

// The same for a picture that is shown at once and thrown away (a screen sent
// to the browser page): the fastest compression, each row told as its
// difference from the row above (a screen's rows mostly repeat), and no alpha
// channel when every pixel is opaque. Three to four times faster than
// encodePng on a screen, the file about as small. Decodes to the same pixels.
std::optional<std::vector<uint8_t>> encodePngQuickly(int width, int height, const std::vector<uint8_t>& rgba);

// A baseline JPEG of the pixels at `quality` from 0 to 1 (1 is the best the
// encoder offers); alpha is dropped. Nullopt when the size does not match the
// pixel count, the quality is outside 0 to 1 or the encoder fails.
std::optional<std::vector<uint8_t>> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba,
                                               double quality);

}  // namespace platform::ImageCodec
