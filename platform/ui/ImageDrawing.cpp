#include "platform/ui/ImageDrawing.h"

#include "platform/ui/Canvas.h"

namespace platform::ui {

namespace {
// A drawing is kept at a handful of sizes and inks at most (a tab icon in its
// two colours, a picture at two scales); more would only grow without use.
constexpr std::size_t kKeptPictures = 8;
}  // namespace

ImagePtr ImageDrawing::picture(Size size, int pixelWidth, int pixelHeight, const std::optional<Color>& ink) const {
    if (pixelWidth <= 0 || pixelHeight <= 0 || !(size.width > 0) || !(size.height > 0)) return nullptr;
    const Color colour = ink.value_or(ownInk_);
    {
        MutexLock lock(mutex_);
        for (const auto& kept : kept_)
            if (kept.width == pixelWidth && kept.height == pixelHeight && kept.ink == colour) return kept.picture;
    }
    // Points of the context that come out at exactly the pixels asked for.
    const double scale = pixelWidth / size.width;
    const Size points{size.width, pixelHeight / scale};
    auto drawn = drawInNewContext(points, scale, [&](Canvas& canvas) { draw_(canvas, Rect{{0, 0}, points}, colour); });
    if (!drawn) return nullptr;
    MutexLock lock(mutex_);
    if (kept_.size() >= kKeptPictures) kept_.erase(kept_.begin());
    kept_.push_back(Kept{pixelWidth, pixelHeight, colour, drawn});
    return drawn;
}

}  // namespace platform::ui
