#include "platform/ui/ImageDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::ui {

namespace {

// Source pixel span [first, last) that an output pixel from `from` to `to`
// (in source pixels) covers; at least one pixel, clamped to the picture.
void span(double from, double to, int limit, int& first, int& last) {
    first = std::clamp(static_cast<int>(std::floor(from)), 0, limit - 1);
    last = std::clamp(static_cast<int>(std::ceil(to)), first + 1, limit);
}

}  // namespace

ImagePtr drawImageInNewContext(const ImagePtr& image, Rect rect, Size size, bool opaque, double scale) {
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0)) return nullptr;
    const int width = std::max(1, static_cast<int>(std::lround(size.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * scale)));
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
    if (opaque) {
        for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    }
    const bool drawable = image && !image->pixels().empty() && rect.size.width > 0 && rect.size.height > 0;
    if (drawable) {
        const int sourceWidth = image->pixelWidth();
        const int sourceHeight = image->pixelHeight();
        const auto& source = image->pixels();
        // Source pixels per output pixel, and where the drawn rectangle starts
        // in output pixels.
        const double stepX = sourceWidth / (rect.size.width * scale);
        const double stepY = sourceHeight / (rect.size.height * scale);
        const double originX = rect.origin.x * scale;
        const double originY = rect.origin.y * scale;
        for (int y = 0; y < height; ++y) {
            const double fromY = (y - originY) * stepY;
            const double toY = (y + 1 - originY) * stepY;
            if (toY <= 0 || fromY >= sourceHeight) continue;
            int firstY = 0, lastY = 0;
            span(fromY, toY, sourceHeight, firstY, lastY);
            for (int x = 0; x < width; ++x) {
                const double fromX = (x - originX) * stepX;
                const double toX = (x + 1 - originX) * stepX;
                if (toX <= 0 || fromX >= sourceWidth) continue;
                int firstX = 0, lastX = 0;
                span(fromX, toX, sourceWidth, firstX, lastX);
                uint64_t sum[4] = {0, 0, 0, 0};
                for (int sy = firstY; sy < lastY; ++sy) {
                    const uint8_t* row = source.data() + (static_cast<size_t>(sy) * sourceWidth + firstX) * 4;
                    for (int sx = firstX; sx < lastX; ++sx, row += 4) {
                        for (int c = 0; c < 4; ++c) sum[c] += row[c];
                    }
                }
                const uint64_t count = static_cast<uint64_t>(lastY - firstY) * (lastX - firstX);
                uint8_t* pixel = out.data() + (static_cast<size_t>(y) * width + x) * 4;
                for (int c = 0; c < 4; ++c) pixel[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
                if (opaque) pixel[3] = 255;
            }
        }
    }
    return Image::withPixels(width, height, std::move(out), scale);
}

}  // namespace platform::ui
