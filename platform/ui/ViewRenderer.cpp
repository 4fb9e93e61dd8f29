#include "platform/ui/ViewRenderer.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

struct Canvas {
    int width;
    int height;
    double scale;
    std::vector<uint8_t> rgba;

    // Paints `color` with opacity `alpha` over the rectangle (in points).
    void fill(Rect rect, const Color& color, double alpha) {
        const int x0 = std::clamp(static_cast<int>(std::floor(rect.origin.x * scale)), 0, width);
        const int y0 = std::clamp(static_cast<int>(std::floor(rect.origin.y * scale)), 0, height);
        const int x1 = std::clamp(static_cast<int>(std::ceil((rect.origin.x + rect.size.width) * scale)), 0, width);
        const int y1 = std::clamp(static_cast<int>(std::ceil((rect.origin.y + rect.size.height) * scale)), 0, height);
        const double a = std::clamp(color.alpha * alpha, 0.0, 1.0);
        if (a <= 0) return;
        const double source[3] = {color.red * 255.0, color.green * 255.0, color.blue * 255.0};
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint8_t* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
                const double below = pixel[3] / 255.0;
                const double outAlpha = a + below * (1 - a);
                for (int c = 0; c < 3; ++c) {
                    const double mixed = (source[c] * a + pixel[c] * below * (1 - a)) / outAlpha;
                    pixel[c] = static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0, 255.0)));
                }
                pixel[3] = static_cast<uint8_t>(std::lround(outAlpha * 255.0));
            }
        }
    }
};

// Paints `view` whose bounds origin lies at `origin` in canvas points.
void paint(Canvas& canvas, const View& view, Point origin, double inheritedAlpha) {
    if (view.isHidden()) return;
    const double alpha = inheritedAlpha * view.alpha();
    if (alpha <= 0) return;
    const Rect bounds = view.bounds();
    if (const auto& color = view.backgroundColor())
        canvas.fill(Rect{origin, bounds.size}, *color, alpha);
    for (const auto& child : view.subviews()) {
        const Rect frame = child->frame();
        const Point childOrigin{origin.x + frame.origin.x - bounds.origin.x, origin.y + frame.origin.y - bounds.origin.y};
        paint(canvas, *child, childOrigin, alpha);
    }
}

}  // namespace

ImagePtr renderView(const View& view, double scale) {
    const Size size = view.bounds().size;
    const int width = static_cast<int>(std::lround(size.width * scale));
    const int height = static_cast<int>(std::lround(size.height * scale));
    if (width <= 0 || height <= 0) return nullptr;
    Canvas canvas{width, height, scale, std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0)};
    paint(canvas, view, Point{0, 0}, 1.0);
    return Image::withPixels(width, height, std::move(canvas.rgba), scale);
}

}  // namespace platform::ui
