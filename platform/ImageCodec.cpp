#include "platform/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace platform::ImageCodec {

namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool withinCap(uint64_t width, uint64_t height, uint64_t maxPixelCount) {
    return width > 0 && height > 0 && width <= maxPixelCount / height;
}

// libpng's own memory reader keeps every fault inside the library (it reports
// a failure and a message instead of calling abort or longjmp through us).
std::optional<Pixels> decodePng(const uint8_t* data, size_t size, uint64_t maxPixelCount) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (!withinCap(image.width, image.height, maxPixelCount)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    Pixels pixels;
    pixels.width = static_cast<int>(image.width);
    pixels.height = static_cast<int>(image.height);
    pixels.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return pixels;
}

// libjpeg calls error_exit on any fatal fault and expects it not to return;
// it jumps back to the decoder instead of ending the process. Warnings are
// kept quiet, except that running out of data marks the picture as broken
// (the library would otherwise fill the missing rows with grey).
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

void jpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0 && errors->manager.msg_code == JWRN_JPEG_EOF) errors->truncated = true;
}

void jpegOutputMessage(j_common_ptr) {}

// The error manager of one decode or encode: faults jump back, nothing is printed.
jpeg_error_mgr* quietErrors(JpegErrors& errors) {
    jpeg_error_mgr* manager = jpeg_std_error(&errors.manager);
    manager->error_exit = jpegErrorExit;
    manager->emit_message = jpegEmitMessage;
    manager->output_message = jpegOutputMessage;
    return manager;
}

// Everything the jump may cross lives in the caller's frame (`state`, `out`,
// `row`), so nothing in this frame changes between setjmp and longjmp and no
// destructor is skipped.
struct JpegState {
    jpeg_decompress_struct info;
    JpegErrors errors;
};

bool runJpegDecode(JpegState& state, const uint8_t* data, size_t size, uint64_t maxPixelCount, Pixels& out,
                   std::vector<uint8_t>& row) {
    if (setjmp(state.errors.jump)) return false;
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK) return false;
    if (!withinCap(state.info.image_width, state.info.image_height, maxPixelCount)) return false;
    state.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&state.info);
    if (state.info.output_components != 3) return false;
    const size_t width = state.info.output_width;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(state.info.output_height);
    out.rgba.resize(width * out.height * 4);
    row.resize(width * 3);
    while (state.info.output_scanline < state.info.output_height) {
        const size_t y = state.info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&state.info, rows, 1) != 1) return false;
        uint8_t* target = out.rgba.data() + y * width * 4;
        for (size_t x = 0; x < width; ++x) {
            target[4 * x] = row[3 * x];
            target[4 * x + 1] = row[3 * x + 1];
            target[4 * x + 2] = row[3 * x + 2];
            target[4 * x + 3] = 0xFF;
        }
    }
    jpeg_finish_decompress(&state.info);
    return !state.errors.truncated;
}

std::optional<Pixels> decodeJpeg(const uint8_t* data, size_t size, uint64_t maxPixelCount) {
    JpegState state;
    std::memset(&state, 0, sizeof state);
    state.info.err = quietErrors(state.errors);
    Pixels pixels;
    std::vector<uint8_t> row;
    const bool ok = runJpegDecode(state, data, size, maxPixelCount, pixels, row);
    jpeg_destroy_decompress(&state.info);
    if (!ok) return std::nullopt;
    return pixels;
}

}  // namespace

Format formatOf(const uint8_t* data, size_t size) {
    if (data && size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0)
        return Format::png;
    if (data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::jpeg;
    return Format::unknown;
}

std::optional<Pixels> decode(const uint8_t* data, size_t size, uint64_t maxPixelCount) {
    switch (formatOf(data, size)) {
        case Format::png:
            return decodePng(data, size, maxPixelCount);
        case Format::jpeg:
            return decodeJpeg(data, size, maxPixelCount);
        case Format::unknown:
            break;
    }
    return std::nullopt;
}

std::optional<Pixels> decode(const std::vector<uint8_t>& bytes, uint64_t maxPixelCount) {
    return decode(bytes.data(), bytes.size(), maxPixelCount);
}

namespace {

// The encoder's working memory (its deflate state alone is some 300 KB) comes
// in the same few block sizes for every picture. Taken fresh each time, it is
// grown onto the heap and handed back to the system after every picture, and
// that hand-back stops every core the process ran on to drop its mappings:
// caching a list of photos then cost several times the compression itself.
// Each thread keeps the blocks of its last encodes for the next ones.
class SpareBlocks {
public:
    SpareBlocks() = default;
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;
    ~SpareBlocks() {
        for (Header* block : spare_) std::free(block);
    }

    void* take(size_t size) {
        // The smallest kept block that fits without wasting more than its half.
        auto best = spare_.end();
        for (auto it = spare_.begin(); it != spare_.end(); ++it) {
            const size_t capacity = (*it)->capacity;
            if (capacity >= size && capacity / 2 <= size && (best == spare_.end() || capacity < (*best)->capacity))
                best = it;
        }
        Header* block = nullptr;
        if (best != spare_.end()) {
            block = *best;
            spareBytes_ -= block->capacity;
            spare_.erase(best);
        } else {
            if (size > SIZE_MAX - sizeof(Header)) return nullptr;
            block = static_cast<Header*>(std::malloc(sizeof(Header) + size));
            if (!block) return nullptr;
            block->capacity = size;
        }
        return block + 1;
    }

    void give(void* memory) {
        if (!memory) return;
        Header* block = static_cast<Header*>(memory) - 1;
        if (block->capacity > kKept) {
            std::free(block);
            return;
        }
        spare_.push_back(block);
        spareBytes_ += block->capacity;
        while (spareBytes_ > kKept) {  // the oldest go first
            spareBytes_ -= spare_.front()->capacity;
            std::free(spare_.front());
            spare_.erase(spare_.begin());
        }
    }

private:
    struct alignas(std::max_align_t) Header {
        size_t capacity;
    };
    static constexpr size_t kKept = 1u << 20;
    std::vector<Header*> spare_;
    size_t spareBytes_ = 0;
};

thread_local SpareBlocks spareBlocks;

png_voidp pngTake(png_structp, png_alloc_size_t size) { return spareBlocks.take(size); }
void pngGive(png_structp, png_voidp memory) { spareBlocks.give(memory); }

// Faults jump back to the encoder; nothing is printed.
void pngErrorJump(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngQuietWarning(png_structp, png_const_charp) {}

// The output is reserved up front for the largest PNG the pixels can make, so
// appending never allocates (nor throws through the library).
void pngAppend(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    if (out->capacity() - out->size() < length) png_error(png, "output larger than reserved");
    out->insert(out->end(), data, data + length);
}
void pngNoFlush(png_structp) {}

// Everything the jump may cross lives in the caller's frame.
struct PngEncodeState {
    png_structp png;
    png_infop info;
    std::vector<uint8_t> out;
};

// How a PNG is compressed.
struct PngStyle {
    int level = 3;
    int filters = PNG_NO_FILTERS;
    // Written without the alpha channel (every pixel is opaque).
    bool opaque = false;
};

bool runPngEncode(PngEncodeState& state, int width, int height, const std::vector<uint8_t>& rgba,
                  PngStyle style) {
    if (setjmp(png_jmpbuf(state.png))) return false;
    png_set_write_fn(state.png, &state.out, pngAppend, pngNoFlush);
    png_set_IHDR(state.png, state.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 style.opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(state.png, state.info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_filter(state.png, PNG_FILTER_TYPE_BASE, style.filters);
    png_set_compression_level(state.png, style.level);
    png_write_info(state.png, state.info);
    // The rows stay RGBA; the alpha byte is left out as they are written.
    if (style.opaque) png_set_filler(state.png, 0, PNG_FILLER_AFTER);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) png_write_row(state.png, rgba.data() + y * stride);
    png_write_end(state.png, nullptr);
    return true;
}

std::optional<std::vector<uint8_t>> encodePngAs(int width, int height, const std::vector<uint8_t>& rgba,
                                                PngStyle style) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return std::nullopt;
    PngEncodeState state{};
    state.png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngErrorJump, pngQuietWarning, nullptr,
                                          pngTake, pngGive);
    if (!state.png) return std::nullopt;
    state.info = png_create_info_struct(state.png);
    // Each row with its filter byte, deflate's worst case (stored blocks), the
    // chunk framing every 8 KB and the headers stay well inside this.
    const size_t raw = static_cast<size_t>(height) * (1 + rgba.size() / static_cast<size_t>(height));
    state.out.reserve(raw + raw / 64 + 1024);
    const bool ok = state.info && runPngEncode(state, width, height, rgba, style);
    png_destroy_write_struct(&state.png, &state.info);
    if (!ok) return std::nullopt;
    state.out.shrink_to_fit();
    return std::move(state.out);
}

}  // namespace

std::optional<std::vector<uint8_t>> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    // Cache copies are written on the main loop while lists scroll: fast
    // compression, no row filters, slightly larger files.
    return encodePngAs(width, height, rgba, PngStyle{});
}

std::optional<std::vector<uint8_t>> encodePngQuickly(int width, int height,
                                                     const std::vector<uint8_t>& rgba) {
    bool opaque = true;
    for (std::size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
    return encodePngAs(width, height, rgba, PngStyle{1, PNG_FILTER_UP, opaque});
}

namespace {

struct JpegEncodeState {
    jpeg_compress_struct info;
    JpegErrors errors;
    unsigned char* buffer;
    unsigned long size;
};

// As with decoding, everything the jump may cross lives in the caller's frame.
bool runJpegEncode(JpegEncodeState& state, int width, int height, const std::vector<uint8_t>& rgba, int quality,
                   std::vector<uint8_t>& row) {
    if (setjmp(state.errors.jump)) return false;
    jpeg_create_compress(&state.info);
    jpeg_mem_dest(&state.info, &state.buffer, &state.size);
    state.info.image_width = static_cast<JDIMENSION>(width);
    state.info.image_height = static_cast<JDIMENSION>(height);
    state.info.input_components = 3;
    state.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, quality, TRUE);
    // At the best quality colour is kept at full resolution too.
    if (quality >= 100)
        for (int c = 0; c < state.info.num_components; ++c) {
            state.info.comp_info[c].h_samp_factor = 1;
            state.info.comp_info[c].v_samp_factor = 1;
        }
    jpeg_start_compress(&state.info, TRUE);
    while (state.info.next_scanline < state.info.image_height) {
        const size_t y = state.info.next_scanline;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x)
            for (size_t c = 0; c < 3; ++c) row[x * 3 + c] = rgba[(y * static_cast<size_t>(width) + x) * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&state.info, rows, 1);
    }
    jpeg_finish_compress(&state.info);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> encodeJpeg(int width, int height, const std::vector<uint8_t>& rgba,
                                               double quality) {
    if (width <= 0 || height <= 0 || !(quality >= 0.0 && quality <= 1.0)) return std::nullopt;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return std::nullopt;
    JpegEncodeState state;
    std::memset(&state, 0, sizeof state);
    state.info.err = quietErrors(state.errors);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // libjpeg's scale is 1 to 100.
    const int scaled = std::max(1, static_cast<int>(quality * 100.0 + 0.5));
    const bool written = runJpegEncode(state, width, height, rgba, scaled, row);
    std::optional<std::vector<uint8_t>> out;
    if (written && state.buffer && state.size > 0) out.emplace(state.buffer, state.buffer + state.size);
    jpeg_destroy_compress(&state.info);
    std::free(state.buffer);
    return out;
}

}  // namespace platform::ImageCodec
