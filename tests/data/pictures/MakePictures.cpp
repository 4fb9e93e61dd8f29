// Makes the small real pictures the tests decode and the back-end double
// serves. Not part of the build; run once when the pictures change:
//   c++ -std=c++20 -I. tests/data/pictures/MakePictures.cpp platform/ImageCodec.cpp -lpng -ljpeg -o /tmp/make-pictures
//   /tmp/make-pictures .
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "platform/ImageCodec.h"

namespace {

using Pixels = std::vector<uint8_t>;

// A round face of colour (r, g, b) on a soft background, with an alpha edge.
Pixels face(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool transparentCorners) {
    // Four bytes a pixel, row by row from the top: red, green, blue, alpha. Widening w first keeps
    // the product in size_t.
    Pixels p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 4];
            const double dx = x - (w - 1) / 2.0, dy = y - (h - 1) / 2.0;
            // Distance from the centre in units of half the shorter side, so the face stays round
            // in a wide picture: at 64 x 32 its edge, 0.8, lies 12.8 pixels out.
            const double d = std::sqrt(dx * dx + dy * dy) / (std::min(w, h) / 2.0);
            if (d < 0.8) {
                px[0] = r; px[1] = g; px[2] = b;
            } else {
                // The ground brightens rightwards and downwards. As x stays below w the sum stays
                // under 250 and fits the byte: at w = 48 the last column gives 200 + 2350 / 48 =
                // 248.
                px[0] = static_cast<uint8_t>(200 + 50 * x / w);
                px[1] = static_cast<uint8_t>(200 + 50 * y / h);
                px[2] = 230;
            }
            // In a square only the corners lie beyond 1.2; at 48 x 48 the corner pixel is at about
            // 1.38.
            px[3] = (transparentCorners && d > 1.2) ? 0 : 255;
        }
    }
    return p;
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

void png(const std::string& path, int w, int h, const Pixels& rgba) {
    write(path, *platform::ImageCodec::encodePng(w, h, rgba));
}

// Takes the same four-byte pixels as png() but drops the alpha, since the JPEG is written as plain
// RGB.
void jpeg(const std::string& path, int w, int h, const Pixels& rgba) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // Null and zero make jpeg_mem_dest allocate the buffer itself; it may replace it as the output
    // grows.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (info.next_scanline < info.image_height) {
        const size_t y = info.next_scanline;
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) row[static_cast<size_t>(x) * 3 + c] = rgba[(y * w + x) * 4 + c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing flushes the last bytes and settles buffer and size, so both are read only after
    // it.
    jpeg_finish_compress(&info);
    write(path, std::vector<uint8_t>(buffer, buffer + size));
    jpeg_destroy_compress(&info);
    // Destroying the compressor leaves the output buffer to the caller.
    free(buffer);
}

}  // namespace

int main(int argc, char** argv) {
    // The picture folders must already exist under the root, as opening a file for writing does
    // not create them.
    const std::string root = argc > 1 ? argv[1] : ".";
    const std::string tests = root + "/tests/data/pictures/";
    const std::string sim = root + "/sim/server/pictures/";
    png(tests + "tiny.png", 8, 6, face(8, 6, 200, 40, 40, true));
    jpeg(tests + "tiny.jpg", 16, 8, face(16, 8, 40, 120, 200, false));
    png(sim + "photo-1.png", 48, 48, face(48, 48, 214, 96, 64, true));
    jpeg(sim + "photo-2.jpg", 48, 48, face(48, 48, 64, 140, 96, false));
    png(sim + "photo-3.png", 40, 40, face(40, 40, 120, 80, 180, false));
    png(sim + "group-1.png", 48, 48, face(48, 48, 0, 114, 114, true));
    png(sim + "logo-1.png", 64, 32, face(64, 32, 240, 180, 0, false));
    jpeg(sim + "logo-2.jpg", 64, 32, face(64, 32, 30, 30, 120, false));
    return 0;
}
