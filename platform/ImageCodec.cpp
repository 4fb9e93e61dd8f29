#include "platform/ImageCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>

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

std::optional<std::vector<uint8_t>> encodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return std::nullopt;
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return std::nullopt;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Cache copies are written on the main loop while lists scroll: fast
    // compression, slightly larger files.
    image.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    png.resize(size);
    return png;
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
